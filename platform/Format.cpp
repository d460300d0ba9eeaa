/*
 * Formats and parses numbers independently of the process locale by going through clocale, and
 * converts doubles to integers with a defined result for every input. ParseDouble lets
 * DecimalPrefix measure the plain decimal text first, so the C parser is handed nothing else.
 */
#include "platform/Format.h"

#include "platform/CLocale.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace platform {
namespace {

template <typename T> T Trunc(double value)
{
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    // For a 64-bit T the largest value has no exact double, so hi rounds up to 2^63, which T
    // cannot hold. Hence the tests include equality.
    constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
    if (value <= lo)
        return std::numeric_limits<T>::min();
    if (value >= hi)
        return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the leading blanks and decimal number; "nan", "inf" and hex are no numbers in our files.
std::size_t DecimalPrefix(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
        ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    std::size_t digits = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i)
        ++digits;
    if (i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && IsDigit(s[i]); ++i)
            ++digits;
    }
    if (digits == 0)
        return 0;
    // An exponent counts only when a digit follows: "12e+" has length 2, "12e+5" has length 5.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (j < s.size() && IsDigit(s[j])) {
            while (j < s.size() && IsDigit(s[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

} // namespace

std::string Format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    va_list copy;
    // The first pass uses up args, so a second pass needs its own copy.
    va_copy(copy, args);
    char small[256];
    const int n = clocale::FormatV(small, sizeof small, fmt, args);
    va_end(args);
    std::string out;
    if (n < 0) {
        va_end(copy);
        return out;
    }
    // n leaves out the terminator: 255 characters still fit, 256 take the second pass.
    if (static_cast<size_t>(n) < sizeof small) {
        out.assign(small, static_cast<size_t>(n));
    } else {
        out.resize(static_cast<size_t>(n) + 1);
        clocale::FormatV(out.data(), out.size(), fmt, copy);
        out.resize(static_cast<size_t>(n));
    }
    va_end(copy);
    return out;
}

double ParseDouble(std::string_view text)
{
    const std::size_t length = DecimalPrefix(text);
    if (length == 0)
        return 0;
    const std::string s(text.substr(0, length)); // strtod needs a terminator
    const double value = clocale::ParseNumber(s.c_str());
    // An overflow reads like any other text that gives no usable number.
    return std::isfinite(value) ? value : 0.0;
}

std::int32_t TruncToInt32(double value) { return Trunc<std::int32_t>(value); }
std::int64_t TruncToInt64(double value) { return Trunc<std::int64_t>(value); }

} // namespace platform
