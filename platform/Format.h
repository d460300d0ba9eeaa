#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// printf-style formatting in the "C" locale whatever the user's locale is (Qt sets the
// process locale from the environment, which would turn decimal points into commas).
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// strtod in the "C" locale: leading blanks skipped, the number ends at the first character
// that cannot continue it, text with no number reads as 0. Decimal only: "nan", "inf" and "0x1"
// read as 0, and so does a number too large for a double: the result is always finite.
double ParseDouble(std::string_view text);

// Truncation toward zero that is defined for every double: NaN gives 0, values beyond the
// type's range saturate at its ends.
std::int32_t TruncToInt32(double value);
std::int64_t TruncToInt64(double value);

} // namespace platform
