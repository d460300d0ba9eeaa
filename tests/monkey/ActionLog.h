#pragma once
#include <cstdint>
#include <string>

namespace monkey {

// The run's seed, and whether each line is also printed as it comes (--replay).
void StartLog(std::uint64_t seed, bool echo);
// One line: an action, a dialog's answer, a file written.
void Log(std::string line);
// Counts actions as they start, for the failure report and the watchdog.
void ActionStarted(long count);
// Prints the seed and the whole log, then ends the process with status 1.
[[noreturn]] void Fail(const std::string& reason);
// A signal, a sanitizer report, an escaped exception or a stalled run prints the log too.
void InstallFailureHandlers();

} // namespace monkey
