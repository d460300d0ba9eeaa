#include "core/analysis/KnownLength.h"

#include <gtest/gtest.h>
#include <utility>
#include <limits>

using R = KnownLengthRefusal;

TEST(KnownLength, KuAndHalfSpeedFromSpanAndLength)
{
    const KnownLengthKu r = KuFromKnownLength(1000, 800.0);
    EXPECT_EQ(r.refusal, R::None);
    EXPECT_DOUBLE_EQ(r.ku, 1.875);
    EXPECT_DOUBLE_EQ(r.halfSpeed, 80.0);

    // The KU stays exact, so the known length reads back as typed: 700 m over 1000 positions.
    const KnownLengthKu exact = KuFromKnownLength(1000, 700.0);
    EXPECT_DOUBLE_EQ(1000 * 1.5 / exact.ku, 700.0);
}

TEST(KnownLength, TypedLengthsAndRefusals)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double span;
        const char* typed;
        R refusal;
        double ku;
    } cases[] = {
        {1000, "800", R::None, 1.875},
        {1000, " 800,0 ", R::None, 1.875}, // a comma, as a Russian desktop types it
        {1000, "800.", R::None, 1.875},
        {1000, "+800", R::None, 1.875},
        {2000, "1000", R::None, 3.0},       // both ends of the KU field's range
        {1000, "1500", R::None, 1.0},
        {3001, "1500", R::OutOfRange, 0},   // 3.001
        {1000, "", R::BadLength, 0},
        {1000, "abc", R::BadLength, 0},
        {1000, "12abc", R::BadLength, 0},   // not read as 12
        {1000, "1,2,3", R::BadLength, 0},
        {1000, "0", R::BadLength, 0},
        {1000, "-800", R::BadLength, 0},
        {1000, "nan", R::BadLength, 0},
        {1000, "inf", R::BadLength, 0},
        {0, "800", R::SamePoint, 0},
        {0, "", R::SamePoint, 0},           // the cursors are judged first: the span is known at once
        {nan, "800", R::SamePoint, 0},
        {1000, "100", R::OutOfRange, 0},    // KU 15
        {1000, "2000", R::OutOfRange, 0},   // KU 0.75
        {1000, "1e-300", R::BadLength, 0},  // no exponents
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.span << " '" << c.typed << "'");
        const KnownLengthKu r = KuFromKnownLength(c.span, c.typed);
        EXPECT_EQ(r.refusal, c.refusal);
        if (c.refusal == R::None) {
            EXPECT_DOUBLE_EQ(r.ku, c.ku);
        }
        EXPECT_EQ(KnownLengthRefusalText(r.refusal).empty(), c.refusal == R::None);
    }
    // 3.0004 shows as 3.000: taken, and kept within the field's range.
    const KnownLengthKu top = KuFromKnownLength(3000.4, 1500.0);
    EXPECT_EQ(top.refusal, R::None);
    EXPECT_DOUBLE_EQ(top.ku, 3.0);
    EXPECT_EQ(KuFromKnownLength(1e308, 1e-300).refusal, R::OutOfRange); // KU infinite
}

// Velocity factors 0.4 … 0.9: KU 1.1 … 2.5 passes unasked, the edges included.
TEST(KnownLength, PlausibleCableKuLiesBetweenOnePointOneAndTwoPointFive)
{
    for (const auto& [ku, plausible] : {std::pair{1.0, false}, {1.08, false}, {1.1, true}, {1.5, true},
                                        {2.5, true}, {2.51, false}, {3.0, false}}) {
        EXPECT_EQ(PlausibleCableKu(ku), plausible) << ku;
        EXPECT_EQ(ImplausibleKuText(ku).empty(), plausible) << ku;
    }
    EXPECT_EQ(ImplausibleKuText(1.08),
              "КУ 1.080 — вне обычных для кабелей 1.1…2.5: вероятно, курсоры или длина заданы неверно.");
}
