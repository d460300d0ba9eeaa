/*
 * Converts strings, error codes and file times between Win32's forms and the program's. Both
 * string conversions ask the system for the length first, then fill a string of exactly that size;
 * a failed first call gives an empty string. Separators become '\\' on the way to the system and
 * '/' on the way back.
 */
#include "platform/windows/Win32.h"

#include <cerrno>
#include <cstdint>

namespace platform::win32 {

std::wstring WidePath(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    // Given an explicit size, the call counts no terminator, so the result carries no trailing
    // null.
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (n <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    for (wchar_t& c : wide)
        if (c == L'/')
            c = L'\\';
    return wide;
}

std::string Utf8(const std::wstring& wide)
{
    if (wide.empty())
        return {};
    // With flags 0 an unpaired surrogate becomes U+FFFD instead of failing, so such a name does
    // not convert back to itself.
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string ProgramPath(const std::wstring& wide)
{
    std::string path = Utf8(wide);
    // In UTF-8 the byte '\\' never occurs inside a multi-byte character, so swapping single bytes
    // cannot damage one.
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

int ErrnoFromWin32(DWORD error)
{
    switch (error) {
    case ERROR_SUCCESS:
        return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME: // a name the system cannot hold ("a:b", "a?") names nothing there
        return ENOENT;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_INVALID_ACCESS:
        return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
        return EBUSY; // open in another program
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILE_TOO_LARGE:
        return EFBIG;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
        return ENAMETOOLONG;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
        return EPIPE;
    case ERROR_NOT_READY:
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_DEV_NOT_EXIST:
        return EIO;
    // An unlisted code is still an error: only ERROR_SUCCESS gives 0.
    default:
        return EIO;
    }
}

int LastErrno()
{
    // Call this right after the failing call, before another API call replaces the thread's last
    // error.
    return ErrnoFromWin32(GetLastError());
}

std::int64_t UnixSeconds(const FILETIME& time)
{
    // The division drops fractions: 116444736015000000 ticks give 11644473601 whole seconds, so
    // the result is 1.
    const std::uint64_t ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    // 100 ns ticks since 1601-01-01.
    return static_cast<std::int64_t>(ticks / 10000000ULL) - 11644473600LL;
}

} // namespace platform::win32
