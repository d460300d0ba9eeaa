/*
 * Collects the run's action lines in memory and prints them to stderr, with the seed and the
 * action count, once the run fails. Fail, the signal handler, the sanitizer callback and the
 * watchdog thread all end in PrintLog, and the terminate handler gets there through Fail. StartLog
 * belongs before the first Log, since the seed and the echo switch are plain variables outside the
 * mutex. The action count is atomic because the watchdog reads it from its own thread.
 */
#include "ActionLog.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace monkey {

namespace {

std::mutex logMutex;
std::vector<std::string> lines;
std::uint64_t runSeed = 0;
bool echoLines = false;
std::atomic<long> started{0};

void PrintLog(const char* reason)
{
    // No lock: a crash may come while it is held; lines are only ever appended.
    const auto seed = static_cast<unsigned long long>(runSeed);
    const long count = started.load();
    std::fprintf(stderr, "\nmonkey: FAILED with seed %llu after %ld actions: %s\n", seed, count, reason);
    std::fprintf(stderr, "monkey: the actions (replay: scripts/monkey %ld --seed %llu --replay):\n", count, seed);
    for (const std::string& line : lines)
        std::fputs(line.c_str(), stderr);
    std::fprintf(stderr, "monkey: FAILED with seed %llu: %s\n", seed, reason);
    std::fflush(stderr);
}

void OnDeath() { PrintLog("the process died (sanitizer report or signal above)"); }

void OnSignal(int signal)
{
    // With the default action back in place, a second fault of this kind during printing cannot
    // start the report again, and the raise below ends the process by the signal itself.
    std::signal(signal, SIG_DFL);
    OnDeath();
    std::raise(signal);
}

} // namespace

void StartLog(std::uint64_t seed, bool echo)
{
    runSeed = seed;
    echoLines = echo;
}

void Log(std::string line)
{
    if (line.empty() || line.back() != '\n')
        line += '\n';
    if (echoLines) {
        std::fputs(line.c_str(), stdout);
        std::fflush(stdout);
    }
    std::lock_guard<std::mutex> lock(logMutex);
    lines.push_back(std::move(line));
}

void ActionStarted(long count) { started.store(count); }

void Fail(const std::string& reason)
{
    PrintLog(reason.c_str());
    // No destructors or exit handlers run, so a failure inside nested event loops ends at once.
    std::_Exit(1);
}

void InstallFailureHandlers()
{
    for (int signal : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL})
        std::signal(signal, OnSignal);
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(OnDeath);
#endif
    std::set_terminate([] {
        std::string what = "an exception escaped";
        // The pointer is null when terminate was called with no exception in flight; the plain
        // text then stands.
        if (std::exception_ptr e = std::current_exception()) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                what += std::string(": ") + ex.what();
            } catch (...) {
            }
        }
        Fail(what);
    });
    // A hang is a failure too: no new action for five minutes (a slow sanitizer build on a busy
    // machine takes well under a second per action).
    std::thread([] {
        long last = -1;
        int still = 0;
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(10));
            const long now = started.load();
            // Thirty equal readings in a row, ten seconds apart, make the five minutes; one new
            // action sets the count back to 0.
            still = now == last ? still + 1 : 0;
            last = now;
            if (still >= 30) {
                PrintLog("no new action for five minutes: the window hangs");
                std::_Exit(3);
            }
        }
    }).detach();
}

} // namespace monkey
