#pragma once
// The few POSIX calls the tests use, on Windows: chmod there only sets or clears the read-only
// mark, permission bits stop nobody (the tests' cases for root skip), and the environment is set
// with _putenv_s.
// Why a case that needs the permission bits to stop this user skips.
#ifdef _WIN32
inline constexpr const char* kModeBitsDoNotHold = "Windows decides access by ACLs, not by mode bits";
#else
inline constexpr const char* kModeBitsDoNotHold = "permission bits do not stop root";
#endif

#ifdef _WIN32
#include <cstdlib>
#include <direct.h>
#include <io.h>
#include <sys/stat.h>

inline int geteuid() { return 0; }
inline int setenv(const char* name, const char* value, int /*overwrite*/) { return _putenv_s(name, value); }
inline int unsetenv(const char* name) { return _putenv_s(name, ""); }
inline int mkdir(const char* path, int /*mode*/) { return _mkdir(path); }
// Windows has no FIFOs: the listing tests run without one to refuse.
inline int mkfifo(const char* /*path*/, int /*mode*/) { return 0; }
#endif
