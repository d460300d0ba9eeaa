// Start-up: the program beside a bare Qt main window (bench/bare_window), started in turn several
// times each on the offscreen platform (or the display QT_QPA_PLATFORM names, e.g. under xvfb-run).
// Each reports the moment its first frame was painted (ONDRIX_FIRST_FRAME_MARK); the time from
// launch to that moment and the resident memory some seconds after launch are measured, and the
// medians and their ratios printed with the load the machine had.
//   startup_bench [--rounds=N (5)] [--settle=SECONDS (4)]
#include "bench/Median.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

long long NowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

std::string LoadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string a, b, c;
    file >> a >> b >> c;
    return a + " " + b + " " + c;
}

double RssMb(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(file, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

struct Run {
    bool ok = false;
    double firstFrameMs = 0, rssMb = 0;
};

// Starts `program`, waits for its first-frame line on stderr, reads its memory `settle` seconds after
// the launch, and ends it.
Run Launch(const std::string& program, double settle)
{
    Run run;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        env.emplace_back(*e);
    env.emplace_back("ONDRIX_FIRST_FRAME_MARK=1");
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        env.emplace_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string arg0 = program;
    char* argv[] = {arg0.data(), nullptr};
    pid_t pid = 0;
    const long long start = NowNs();
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return run;
    }
    std::string text;
    long long mark = 0;
    const long long end = start + static_cast<long long>(settle * 1e9);
    for (;;) {
        const long long left = std::max(0LL, (end - NowNs()) / 1000000);
        pollfd p{pipeFds[0], POLLIN, 0};
        if (left == 0 || poll(&p, 1, static_cast<int>(left)) <= 0)
            break;
        char buffer[4096];
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
        const auto at = text.find("first-frame ");
        if (mark == 0 && at != std::string::npos && text.find('\n', at) != std::string::npos)
            mark = std::atoll(text.c_str() + at + 12);
    }
    const long long wait = end - NowNs();
    if (wait > 0)
        std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
    run.rssMb = RssMb(pid);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    close(pipeFds[0]);
    run.ok = mark > 0;
    run.firstFrameMs = static_cast<double>(mark - start) / 1e6;
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    int rounds = 5;
    double settle = 4.0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--rounds=", 0) == 0)
            rounds = std::max(1, std::atoi(arg.c_str() + 9));
        else if (arg.rfind("--settle=", 0) == 0)
            settle = std::max(0.5, std::atof(arg.c_str() + 9));
        else {
            std::fprintf(stderr, "usage: startup_bench [--rounds=N] [--settle=SECONDS]\n");
            return 2;
        }
    }
    const std::string programs[2] = {ONDRIX_PROGRAM, BARE_WINDOW_PROGRAM};
    const char* names[2] = {"ondrix", "bare window"};
    // One start of each first: the program's first start fills its folders, and files come into the cache.
    for (const std::string& program : programs)
        if (!Launch(program, 1.0).ok) {
            std::fprintf(stderr, "%s reported no first frame\n", program.c_str());
            return 1;
        }
    const std::string loadBefore = LoadAverage();
    std::vector<double> frame[2], rss[2];
    for (int round = 0; round < rounds; ++round)
        for (int k = 0; k < 2; ++k) {
            const Run run = Launch(programs[k], settle);
            if (!run.ok) {
                std::fprintf(stderr, "%s reported no first frame\n", programs[k].c_str());
                return 1;
            }
            frame[k].push_back(run.firstFrameMs);
            rss[k].push_back(run.rssMb);
        }
    std::printf("Start-up, medians of %d starts each, taken in turn (load average %s before, %s after)\n", rounds,
                loadBefore.c_str(), LoadAverage().c_str());
    const std::string rssTitle = "resident MB after " + std::to_string(settle).substr(0, 3) + " s";
    std::printf("%-12s %16s %22s   %s\n", "", "first frame ms", rssTitle.c_str(), "first frame: fastest - slowest");
    for (int k = 0; k < 2; ++k) {
        const auto [fastest, slowest] = std::minmax_element(frame[k].begin(), frame[k].end());
        std::printf("%-12s %16.1f %22.1f   %.1f - %.1f\n", names[k], bench::Median(frame[k]), bench::Median(rss[k]), *fastest,
                    *slowest);
    }
    const double frameRatio = bench::Median(frame[0]) / bench::Median(frame[1]), rssRatio = bench::Median(rss[0]) / bench::Median(rss[1]);
    std::printf("%-12s %16.2f %22.2f   (target 1.30 or less)\n", "ratio", frameRatio, rssRatio);
    return 0;
}
