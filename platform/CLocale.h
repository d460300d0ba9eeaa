#pragma once
#include <cstdarg>
#include <cstddef>

// The two calls that must never see the user's locale, each system's way (posix/, windows/).
namespace platform::clocale {

// vsnprintf in the "C" locale: the length the whole text needs, or a negative value for a bad format.
int FormatV(char* out, std::size_t size, const char* fmt, va_list args);

// strtod in the "C" locale.
double ParseNumber(const char* text);

} // namespace platform::clocale
