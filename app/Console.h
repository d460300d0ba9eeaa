#pragma once
#include <string>
#include <string_view>

// What the program writes to a terminal or a script: data on stdout, one line per message on stderr.
namespace console {

// A file name (or any text) kept on one line and one tab-separated field, and harmless to a terminal:
// tab, CR, LF and backslash become \t, \r, \n and \\, ESC \e, every other control character (C0,
// DEL, C1) \xNN per byte; bytes that are not UTF-8 become U+FFFD, and `replaced` says so.
std::string Escaped(std::string_view text, bool* replaced = nullptr);

// "ondrix: <text>" on stderr as one line (the text escaped as above).
void Say(std::string_view text);
// "ondrix: <job>: <text>".
void Say(std::string_view job, std::string_view text);

// Writes all of `data` to stdout and flushes it; on failure (a full disk, a closed pipe) says so on
// stderr, naming `what` and the reason, and returns false.
bool WriteStdout(std::string_view data, std::string_view what);

enum class Access { Read, Write };
// The reason of a failed file operation as a short Russian phrase ("нет прав на запись").
std::string ErrorPhrase(int error, Access access);

} // namespace console
