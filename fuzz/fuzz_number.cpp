// Decimal numbers as settings, grids and velocity tables store them.
#include "FuzzCheck.h"
#include "platform/Format.h"

#include <cmath>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double value = platform::ParseDouble(text);
    FUZZ_CHECK(std::isfinite(value), "ParseDouble gave a non-finite value");
    // What we write for a number reads back as the same number.
    FUZZ_CHECK(platform::ParseDouble(platform::Format("%.17g", value)) == value,
               "number does not survive writing");
    platform::TruncToInt32(value);
    platform::TruncToInt64(value);
    return 0;
}
