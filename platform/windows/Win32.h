#pragma once
#include <cstdint>
#include <string>
#include <windows.h>

// What the Windows side of the platform layer shares: UTF-8 inside, UTF-16 at the Win32 API.
namespace platform::win32 {

// UTF-8 path to UTF-16 with the system's separators; an ill-formed name gives an empty one.
std::wstring WidePath(const std::string& utf8);
std::string Utf8(const std::wstring& wide);
// A path the system gave, in the program's form ('/' between folders).
std::string ProgramPath(const std::wstring& wide);

// The errno that stands for a Win32 error, so one table of reasons serves both systems.
int ErrnoFromWin32(DWORD error);
int LastErrno();

// Seconds since the epoch (UTC).
std::int64_t UnixSeconds(const FILETIME& time);

} // namespace platform::win32
