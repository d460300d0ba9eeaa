#pragma once
#include "platform/Files.h"

#include <cstdint>
#include <string>

// How reflectogram header values are written wherever they are shown. A value that cannot be
// shown as a number (a non-finite range or marker, a KU that is not finite and positive) is
// written as kNoValueText, never as "inf" or "nan".
inline constexpr const char* kNoValueText = "—";
std::string FormatRange(double range);                   // "%.3f"
std::string FormatPulse(double pulse);                   // "%d", without decimals
std::string FormatInteger(std::int32_t value);           // "%d": averaging, gain, matching
std::string FormatSpeed(double ku, bool velocityMode);   // "%.1f" of 150 / ku, or "%.3f" of ku
std::string FormatMarkerDistance(double marker, double ku); // "%.3f" metres with the file's own KU
// `value` through the printf format `fmt` (one double), or kNoValueText when it is not finite.
std::string FormatFiniteValue(const char* fmt, double value);
// "dd.mm.yy", or "dd.mm.yyyy" with the full year.
std::string FormatDate(const platform::LocalTime& time, bool fullYear);
std::string FormatTime(const platform::LocalTime& time); // "hh:mm:ss"
