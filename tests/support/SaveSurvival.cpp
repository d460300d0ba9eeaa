#include "support/SaveSurvival.h"

#include "platform/Files.h"

#include <cstdio>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif
#include "support/WinShims.h"

namespace testsupport {

bool FailureCaseRuns(const char* name, bool fullDisk, bool stopsRootToo)
{
    if (fullDisk && !kCanFork) {
        std::printf("skipped \"%s\": no file-size limit on Windows\n", name);
        return false;
    }
    if (!stopsRootToo && geteuid() == 0) {
        std::printf("skipped \"%s\": %s\n", name, kModeBitsDoNotHold);
        return false;
    }
    return true;
}

} // namespace testsupport

#ifdef _WIN32

// No fork and no file-size limit: the tests that need them skip (kCanFork).
namespace testsupport {
int KillDuringSaves(const SaveCase&, const std::string&, int) { return -1; }
int RunOnFullDisk(const std::function<int()>&) { return -1; }
bool SaveFailsOnFullDisk(const SaveCase&, const std::string&) { return false; }
bool SaveFailsInReadOnlyFolder(const SaveCase&, const std::string&) { return false; }
} // namespace testsupport

#else

#include <csignal>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {
namespace {

std::string Current(const std::string& path)
{
    std::string bytes;
    platform::ReadFileBytes(path, bytes);
    return bytes;
}

// Runs `body` in a child and gives its exit status; -1 when it died.
int InChild(const std::function<int()>& body)
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    if (pid < 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

int KillDuringSaves(const SaveCase& c, const std::string& folder, int kills)
{
    c.prepare(folder);
    const std::string path = folder + c.fileName;
    std::set<std::string> versions{Current(path)};
    int round = 1;
    for (int k = 0; k < kills; ++k) {
        const int firstRound = round;
        // The child reports each finished save, so kills come after a known number of saves
        // (0, 1 or 2) plus a varying delay that lands on every stage of the next one.
        int progress[2];
        if (pipe(progress) != 0) {
            ADD_FAILURE() << "pipe";
            break;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            close(progress[0]);
            for (int r = firstRound;; ++r) {
                c.save(folder, r);
                if (write(progress[1], "s", 1) != 1)
                    _exit(1);
            }
        }
        close(progress[1]);
        if (pid < 0) {
            close(progress[0]);
            ADD_FAILURE() << "fork";
            break;
        }
        char done;
        for (int waited = 0; waited < k % 3 && read(progress[0], &done, 1) == 1; ++waited) {
        }
        usleep(static_cast<useconds_t>((k * 337) % 3000));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        close(progress[0]);
        const std::string bytes = Current(path);
        const std::string problem = c.check(bytes);
        EXPECT_EQ(problem, "") << c.name << ", kill " << k;
        if (!problem.empty())
            break;
        versions.insert(bytes);
        round += 1000; // the next child writes versions not seen before
    }
    return static_cast<int>(versions.size());
}

int RunOnFullDisk(const std::function<int()>& body)
{
    return InChild([&] {
        signal(SIGXFSZ, SIG_IGN); // writes beyond the limit fail with EFBIG instead
        const rlimit limit{8, 8};
        setrlimit(RLIMIT_FSIZE, &limit);
        return body();
    });
}

bool SaveFailsOnFullDisk(const SaveCase& c, const std::string& folder)
{
    c.prepare(folder);
    return RunOnFullDisk([&] { return c.save(folder, 1) ? 0 : 1; }) == 1;
}

bool SaveFailsInReadOnlyFolder(const SaveCase& c, const std::string& folder)
{
    c.prepare(folder);
    const std::string path = folder + c.fileName;
    chmod(path.c_str(), 0644);
    chmod(folder.c_str(), 0555);
    const int status = InChild([&] {
        // Root ignores permission bits: the save runs as nobody, who may still read the file.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            return 2;
        return c.save(folder, 1) ? 0 : 1;
    });
    chmod(folder.c_str(), 0755);
    EXPECT_NE(status, 2) << "could not give up root rights";
    return status == 1;
}

} // namespace testsupport

#endif
