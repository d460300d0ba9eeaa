/*
 * Checks the texts the display formatters produce and the conversion between KU and speed. Tables
 * of actual and wanted strings cover ordinary values as well as values that have no sensible text.
 * A further test runs edge-case numbers through the formatters and through platform::Format, whose
 * output is the reference there. The last test pins the entry limits, both directions of the
 * conversion and the fallback for an unusable KU. The tests share no state.
 */
#include "core/units/DisplayFormats.h"
#include "core/units/Velocity.h"
#include "platform/Format.h"

#include <gtest/gtest.h>
#include <limits>

TEST(DisplayFormats, HeaderValuesAsTheListAndTableShowThem)
{
    // Every field but the year has one digit, so a lost leading zero shows up in the date and time
    // rows.
    const platform::LocalTime t{2024, 3, 7, 9, 5, 2};
    // With true the speed is 150 / KU: 150 / 1.5 gives 100.0 and 150 / 2.0 gives 75.0. With false
    // the KU itself is shown. The marker rows fit distance * 1.5 / KU, so 100 stays 100.000 at 1.5
    // and becomes 75.000 at 2.0.
    const struct {
        std::string got, want;
    } cases[] = {
        {FormatRange(1000), "1000.000"},
        {FormatRange(15.625), "15.625"},
        {FormatPulse(20.0), "20"},
        {FormatPulse(-7.0), "-7"},
        {FormatInteger(-3), "-3"},
        {FormatSpeed(1.5, true), "100.0"},
        {FormatSpeed(2.0, true), "75.0"},
        {FormatSpeed(1.5, false), "1.500"},
        {FormatMarkerDistance(100, 1.5), "100.000"},
        {FormatMarkerDistance(100, 2.0), "75.000"},
        {FormatDate(t, true), "07.03.2024"},
        {FormatDate(t, false), "07.03.24"},
        {FormatTime(t), "09:05:02"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want);
}

// The fast path writes what printf writes: ties, signs, huge and tiny values, every precision used.
TEST(DisplayFormats, FixedValuesMatchPrintf)
{
    // 2.5 and 0.0625 are exact in binary and so are true ties at no decimals and at three; 0.0005
    // and 1.0005 only look like ties, as no double holds them exactly. The largest double needs
    // 309 digits before the point.
    const double values[] = {0.0,
                             -0.0,
                             0.0625,
                             0.0005,
                             2.5,
                             -2.5,
                             0.1 + 0.2,
                             1.0005,
                             1e-300,
                             123456789.987654321,
                             -1e17,
                             1e300,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::denorm_min()};
    for (const double v : values)
        for (const char* format : {"%.0f", "%.1f", "%.3f", "%.4f"}) {
            SCOPED_TRACE(format);
            EXPECT_EQ(FormatFiniteValue(format, v), platform::Format(format, v)) << v;
        }
    // The smallest int32 has no positive counterpart, so code that negates first and then writes
    // digits would overflow on it.
    for (const std::int32_t v :
         {0, 7, -7, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()})
        EXPECT_EQ(FormatInteger(v), platform::Format("%d", v));
    EXPECT_EQ(FormatFiniteValue("%8.2f", 3.14159), "    3.14") << "other forms go through printf";
    // Dates and times as "%2.2d" fields, also for the odd fields a failed or far-off conversion gives.
    for (const int v : {0, 5, 10, 99, 100, 2024, -1, -10, -2024, std::numeric_limits<int>::max(),
                        std::numeric_limits<int>::min()}) {
        const platform::LocalTime t{v, v, v, v, v, v};
        EXPECT_EQ(FormatDate(t, true), platform::Format("%2.2d.%2.2d.%2.2d", v, v, v)) << v;
        // The remainder keeps the sign of v: 2024 gives 24, but -2024 gives -24, and the short
        // year must show that too.
        EXPECT_EQ(FormatDate(t, false), platform::Format("%2.2d.%2.2d.%2.2d", v, v, v % 100)) << v;
        EXPECT_EQ(FormatTime(t), platform::Format("%2.2d:%2.2d:%2.2d", v, v, v)) << v;
    }
}

TEST(DisplayFormats, UnusableHeaderValuesShowADash)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A pulse has no dash: NaN becomes 0 and a value too large for an int32 stops at its maximum.
    EXPECT_EQ(FormatPulse(nan), "0");
    EXPECT_EQ(FormatPulse(1e300), "2147483647");
    // Finite arguments can still need a dash: scaling 1e308 by 1 / 1e-10 overflows to infinity.
    // The last row shows that the same format still writes a finite value normally.
    const struct {
        std::string got;
        const char* want;
    } cases[] = {
        {FormatRange(nan), "—"},
        {FormatRange(-inf), "—"},
        {FormatSpeed(0, true), "—"},
        {FormatSpeed(0, false), "—"},
        {FormatSpeed(-1.5, true), "—"},
        {FormatSpeed(nan, false), "—"},
        {FormatSpeed(inf, true), "—"},
        {FormatSpeed(1e-320, true), "—"}, // 150 / KU overflows
        {FormatMarkerDistance(100, 0), "—"},
        {FormatMarkerDistance(100, nan), "—"},
        {FormatMarkerDistance(nan, 1.5), "—"},
        {FormatMarkerDistance(1e308, 1e-10), "—"},
        {FormatFiniteValue("%.2f", inf), "—"},
        {FormatFiniteValue("%.2f", 2.5), "2.50"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(Velocity, EntryConventionsAndConversions)
{
    const SpeedEntry v2 = SpeedEntryFor(true);
    EXPECT_EQ(v2.minimum, 50);
    EXPECT_EQ(v2.maximum, 150);
    EXPECT_EQ(v2.step, 0.1);
    EXPECT_EQ(v2.decimals, 1);
    const SpeedEntry k = SpeedEntryFor(false);
    EXPECT_EQ(k.minimum, 1);
    EXPECT_EQ(k.maximum, 3);
    EXPECT_EQ(k.step, 0.001);
    EXPECT_EQ(k.decimals, 3);

    // Exact comparison works here because 150, 75 and 2 and their quotients are all exact doubles.
    EXPECT_EQ(SpeedFromKu(2.0, true), 75.0);
    EXPECT_EQ(SpeedFromKu(2.0, false), 2.0);
    EXPECT_EQ(KuFromSpeed(75.0, true), 2.0);
    EXPECT_EQ(KuFromSpeed(1.87, false), 1.87);
    // Whatever comes back for a speed of 0, IsValidKu must refuse it.
    EXPECT_FALSE(IsValidKu(KuFromSpeed(0, true)));

    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {0.0, -1.5, inf, -inf, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(IsValidKu(bad)) << bad;
        EXPECT_EQ(UsableKu(bad), kDefaultKu) << bad;
    }
    EXPECT_EQ(UsableKu(2.2), 2.2);
}
