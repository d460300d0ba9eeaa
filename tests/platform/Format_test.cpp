/*
 * Checks number parsing, truncation to integers and printf-style formatting at the edges of their
 * ranges. Parsing takes the longest plain decimal number at the start of the text and gives 0 when
 * there is none. Truncation goes toward zero, clamps to the limits of the target type and turns
 * NaN into 0.
 */
#include "platform/Format.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace std::string_literals;

TEST(ParseDouble, ReadsTheLeadingDecimalNumberOnly)
{
    const struct {
        // A std::string keeps the case with a zero byte at full length, showing that parsing stops
        // there.
        std::string text;
        double value;
    } cases[] = {
        {"1.520", 1.52},     {"  \t-2.5e1x", -25},  {"+.5", 0.5},     {"5.", 5},
        {"1,5", 1},          {"1e", 1},              {"1e+", 1},       {"2E-2", 0.02},
        {"", 0},             {".", 0},               {"-", 0},         {"abc", 0},
        {"1\0" "5"s, 1},
        // Too large for a double: no usable number, like the words below.
        {"1e999", 0},        {"-1e999", 0},          {"1" + std::string(309, '0'), 0},
        // Words and hexadecimal are no numbers to the runtime our files come from.
        {"nan", 0},          {"-NaN(1)", 0},         {"inf", 0},       {"Infinity", 0},
        {"0x1A", 0},         {"0x1p3", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::ParseDouble(c.text), c.value) << c.text;
}

TEST(Format, TruncationAndFormattingAreDefinedForEveryValue)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double value;
        std::int32_t to32;
        std::int64_t to64;
    } cases[] = {
        {2.9, 2, 2},
        {-2.9, -2, -2},
        {nan, 0, 0},
        {inf, INT32_MAX, INT64_MAX},
        {-inf, INT32_MIN, INT64_MIN},
        {3e9, INT32_MAX, 3000000000},
        {-1e300, INT32_MIN, INT64_MIN},
        {9.3e18, INT32_MAX, INT64_MAX},
    };
    // For example, 3e9 is clamped to INT32_MAX in 32 bits but stays exact in 64.
    for (const auto& c : cases) {
        EXPECT_EQ(platform::TruncToInt32(c.value), c.to32) << c.value;
        EXPECT_EQ(platform::TruncToInt64(c.value), c.to64) << c.value;
    }
    EXPECT_EQ(platform::Format("%.3f|%d|%2.2d", 1.5, -7, 3), "1.500|-7|03");
    // The result must grow with its arguments and not be cut at a fixed length.
    EXPECT_EQ(platform::Format("%s", std::string(1000, 'x').c_str()).size(), 1000u);
}
