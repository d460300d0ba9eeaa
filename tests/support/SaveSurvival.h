#pragma once
#include <functional>
#include <string>

namespace testsupport {

// Windows has no fork and no per-process file-size limit: the helpers below need both.
#ifdef _WIN32
inline constexpr bool kCanFork = false;
#else
inline constexpr bool kCanFork = true;
#endif
#define ONDRIX_SKIP_WITHOUT_FORK()                                                                 \
    if (!testsupport::kCanFork)                                                                     \
    GTEST_SKIP() << "needs fork and a file-size limit (no such thing on Windows)"

// Whether a case of a failing write can be made here: a full disk needs a file-size limit, and a
// case that permission bits make needs a user they stop. Prints why a case is skipped.
bool FailureCaseRuns(const char* name, bool fullDisk, bool stopsRootToo = true);

// One way the program rewrites a file, for the tests that kill a save half-way or let it fail.
struct SaveCase {
    const char* name;
    const char* fileName;                                   // inside the case's folder
    std::function<void(const std::string& folder)> prepare; // writes the first version
    // Performs save number `round` (1, 2, ...) as the program does; true when it reports success.
    std::function<bool(const std::string& folder, int round)> save;
    // Empty when `bytes` is a whole version of the file (the first or one a save writes),
    // otherwise what is wrong with it.
    std::function<std::string(const std::string& bytes)> check;
};

// Starts saves in a child process and SIGKILLs it at `kills` different moments; after each kill
// the file must pass `check`. Returns the number of distinct versions seen, so a caller can tell
// that saves really took place between the kills. Failures are reported through gtest.
int KillDuringSaves(const SaveCase& c, const std::string& folder, int kills);

// Runs `body` in a child process where files cannot grow beyond a few bytes (a full disk to the
// writer; the write fails with EFBIG) and gives what it returned (0 … 255), or -1 when it died.
int RunOnFullDisk(const std::function<int()>& body);

// Runs save round 1 in a child process where files cannot grow beyond a few bytes (a full
// disk to the writer). True when the save reported failure.
bool SaveFailsOnFullDisk(const SaveCase& c, const std::string& folder);

// Runs save round 1 in a child process that may not write into `folder` (made read-only, and
// the child without root rights). True when the save reported failure.
bool SaveFailsInReadOnlyFolder(const SaveCase& c, const std::string& folder);

} // namespace testsupport
