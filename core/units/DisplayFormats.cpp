#include "core/units/DisplayFormats.h"

#include "core/units/Velocity.h"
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

// What "%2.2d" writes (at least two digits, a minus before them) at the end of `out`.
void AppendTwoDigits(std::string& out, int value)
{
    long long v = value;
    if (v < 0) {
        out += '-';
        v = -v;
    }
    if (v < 10)
        out += '0';
    char buffer[16];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
}

// Three fields in "%2.2d" joined by `separator`: the dates and times of every listed file.
std::string ThreeFields(int a, int b, int c, char separator)
{
    std::string out;
    AppendTwoDigits(out, a);
    out += separator;
    AppendTwoDigits(out, b);
    out += separator;
    AppendTwoDigits(out, c);
    return out;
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
    return ThreeFields(time.day, time.month, year, '.');
}

std::string FormatTime(const platform::LocalTime& time)
{
    return ThreeFields(time.hour, time.minute, time.second, ':');
}
