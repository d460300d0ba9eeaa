#include "core/DisplayFormats.h"

#include "core/Velocity.h"
#include "platform/Format.h"

#include <charconv>
#include <cmath>

namespace {

// A listing formats tens of thousands of values: std::to_chars writes exactly what "%.Nf" and "%d"
// write in the "C" locale, at a fraction of printf's cost.
std::string Chars(double value, int decimals)
{
    char buffer[512]; // the largest double has 309 digits before the point
    const std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return r.ec == std::errc{} ? std::string(buffer, r.ptr) : platform::Format("%.*f", decimals, value);
}

std::string Chars(std::int32_t value)
{
    char buffer[16];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

} // namespace

std::string FormatFiniteValue(const char* fmt, double value)
{
    if (!std::isfinite(value))
        return kNoValueText;
    // "%.Nf", the one form the header values take.
    if (fmt[0] == '%' && fmt[1] == '.' && fmt[2] >= '0' && fmt[2] <= '9' && fmt[3] == 'f' && fmt[4] == '\0')
        return Chars(value, fmt[2] - '0');
    return platform::Format(fmt, value);
}

std::string FormatRange(double range) { return FormatFiniteValue("%.3f", range); }

std::string FormatPulse(double pulse) { return Chars(platform::TruncToInt32(pulse)); }

std::string FormatInteger(std::int32_t value) { return Chars(value); }

std::string FormatSpeed(double ku, bool velocityMode)
{
    if (!IsValidKu(ku))
        return kNoValueText;
    return FormatFiniteValue(velocityMode ? "%.1f" : "%.3f", SpeedFromKu(ku, velocityMode));
}

std::string FormatMarkerDistance(double marker, double ku)
{
    if (!IsValidKu(ku))
        return kNoValueText;
    return FormatFiniteValue("%.3f", marker / ku * 1.5);
}

std::string FormatDate(const platform::LocalTime& time, bool fullYear)
{
    const int year = fullYear ? time.year : time.year % 100;
    return platform::Format("%2.2d.%2.2d.%2.2d", time.day, time.month, year);
}

std::string FormatTime(const platform::LocalTime& time)
{
    return platform::Format("%2.2d:%2.2d:%2.2d", time.hour, time.minute, time.second);
}
