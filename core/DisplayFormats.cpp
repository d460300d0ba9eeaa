#include "core/DisplayFormats.h"

#include "core/Velocity.h"
#include "platform/Format.h"

#include <cmath>

std::string FormatFiniteValue(const char* fmt, double value)
{
    if (!std::isfinite(value))
        return kNoValueText;
    return platform::Format(fmt, value);
}

std::string FormatRange(double range) { return FormatFiniteValue("%.3f", range); }

std::string FormatPulse(double pulse) { return platform::Format("%d", platform::TruncToInt32(pulse)); }

std::string FormatInteger(std::int32_t value) { return platform::Format("%d", value); }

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
