#pragma once
#include "platform/Files.h"

#include <cstdint>
#include <string>

// How reflectogram header values are written wherever they are shown.
std::string FormatRange(double range);                   // "%.3f"
std::string FormatPulse(double pulse);                   // "%d", without decimals
std::string FormatInteger(std::int32_t value);           // "%d": averaging, gain, matching
std::string FormatSpeed(double ku, bool velocityMode);   // "%.1f" of 150 / ku, or "%.3f" of ku
std::string FormatMarkerDistance(double marker, double ku); // "%.3f" metres with the file's own KU
// "dd.mm.yy", or "dd.mm.yyyy" with the full year.
std::string FormatDate(const platform::LocalTime& time, bool fullYear);
std::string FormatTime(const platform::LocalTime& time); // "hh:mm:ss"
