#include "core/analysis/DifferenceTrace.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

constexpr int kLaunchAt = 30;
constexpr int kLaunchWidth = 10;
constexpr int kNoise = 2; // counts either way

// One recording of a line: the launch, two joints and the far end over a noisy baseline of -5.
// Its features lie `delay` samples later than the line's; `seed` picks the noise.
TraceSamples Line(int delay, unsigned seed)
{
    TraceSamples s{};
    unsigned state = seed * 2654435761u + 1;
    for (int k = 0; k < kTraceSamples; ++k) {
        const int x = k - delay;
        int v = -5;
        if (x >= kLaunchAt && x < kLaunchAt + kLaunchWidth)
            v = 120;
        else if (x >= kLaunchAt + kLaunchWidth && x < kLaunchAt + 3 * kLaunchWidth)
            v = -40; // the launch's undershoot
        else if (x >= 2000 && x < 2012)
            v = 20;
        else if (x >= 4500 && x < 4512)
            v = -25;
        else if (x >= 7000 && x < 7020)
            v = 60;
        state = state * 1103515245u + 12345u;
        v += static_cast<int>((state >> 16) % (2 * kNoise + 1)) - kNoise;
        s[static_cast<std::size_t>(k)] = static_cast<std::int8_t>(std::clamp(v, -128, 127));
    }
    return s;
}

int MaxAbs(const DifferenceTrace& d, int from, int to)
{
    int m = 0;
    for (int i = from; i < to; ++i)
        m = std::max(m, std::abs(static_cast<int>(d.values[static_cast<std::size_t>(i)])));
    return m;
}

int MinAbs(const DifferenceTrace& d, int from, int to)
{
    int m = 1000;
    for (int i = from; i < to; ++i)
        m = std::min(m, std::abs(static_cast<int>(d.values[static_cast<std::size_t>(i)])));
    return m;
}

// f(x) = -100 + x / 10 at position x, rounded: a ramp that linear interpolation follows exactly.
TraceSamples Ramp(double step)
{
    TraceSamples s{};
    for (int k = 0; k < kTraceSamples; ++k)
        s[static_cast<std::size_t>(k)] =
            static_cast<std::int8_t>(std::clamp(std::lround(-100 + k * step / 10), -128L, 127L));
    return s;
}

} // namespace

TEST(DifferenceTrace, IdenticalTracesGiveZeroEverywhere)
{
    const TraceSamples a = Line(0, 1);
    const DifferenceTrace d = ComputeDifference(a, 0.25, a, 0.25, 0);
    EXPECT_EQ(d.begin, 0);
    EXPECT_EQ(d.end, kTraceSamples);
    EXPECT_EQ(MaxAbs(d, 0, kTraceSamples), 0);
    EXPECT_EQ(FindDifferenceShift(a, 0.25, a, 0.25, kLaunchWidth), 0);
}

// Two signed bytes apart take 16 bits: nothing wraps at the extremes.
TEST(DifferenceTrace, ExtremesDoNotWrap)
{
    TraceSamples low{}, high{};
    low.fill(-128);
    high.fill(127);
    EXPECT_EQ(ComputeDifference(low, 1, high, 1, 0).values[100], -255);
    EXPECT_EQ(ComputeDifference(high, 1, low, 1, 0).values[100], 255);
    // The same through interpolation.
    EXPECT_EQ(ComputeDifference(low, 1, high, 0.5, 0).values[100], -255);
}

// The operator's case: a fault on one of two recordings of the same line stands out from where it
// begins, and nothing before it does.
TEST(DifferenceTrace, FaultStandsOutFromWhereItBegins)
{
    constexpr int kFault = 3000, kStep = 30;
    TraceSlot good, faulty;
    good.samples = Line(0, 1);
    faulty.samples = Line(0, 2);
    for (int k = kFault; k < kTraceSamples; ++k) // a wet section: the level drops from the fault on
        faulty.samples[static_cast<std::size_t>(k)] =
            static_cast<std::int8_t>(std::max(-128, faulty.samples[static_cast<std::size_t>(k)] - kStep));
    good.sampleStep = faulty.sampleStep = 0.25;
    good.pulse = faulty.pulse = kLaunchWidth * 10 * 0.25;

    const int shift = FindDifferenceShift(good, faulty);
    EXPECT_EQ(shift, 0);
    const DifferenceTrace d = ComputeDifference(good, faulty, shift);
    EXPECT_LE(MaxAbs(d, 0, kFault), 2 * kNoise);
    EXPECT_GE(MinAbs(d, kFault, kTraceSamples), kStep - 2 * kNoise);
}

// B recorded k samples early (its features k samples nearer) is lined up by moving it k samples on.
TEST(DifferenceTrace, KnownShiftIsFound)
{
    const TraceSamples a = Line(0, 1);
    for (int k : {1, 3, -3, 12, -17, 20, -20}) {
        SCOPED_TRACE(k);
        const TraceSamples b = Line(-k, 5);
        EXPECT_EQ(FindDifferenceShift(a, 0.25, b, 0.25, kLaunchWidth), k);
        const DifferenceTrace d = ComputeDifference(a, 0.25, b, 0.25, k);
        EXPECT_EQ(d.shift, k);
        EXPECT_LE(MaxAbs(d, d.begin, d.end), 2 * kNoise);
    }
    // The search looks within ±2w only.
    EXPECT_LE(std::abs(FindDifferenceShift(a, 0.25, Line(-35, 5), 0.25, kLaunchWidth)), 2 * kLaunchWidth);
    // w from the header through the slot: pulse / 10 / step samples.
    TraceSlot sa, sb;
    sa.samples = a;
    sb.samples = Line(-7, 5);
    sa.sampleStep = sb.sampleStep = 0.25;
    sa.pulse = sb.pulse = 25; // w = 10
    EXPECT_EQ(FindDifferenceShift(sa, sb), 7);
    // Recorded at half A's step, B is still lined up in A's samples.
    TraceSamples half{};
    const TraceSamples shifted = Line(-6, 5);
    for (int j = 0; j < kTraceSamples; ++j)
        half[static_cast<std::size_t>(j)] = shifted[static_cast<std::size_t>(j / 2)];
    EXPECT_EQ(FindDifferenceShift(a, 0.25, half, 0.125, kLaunchWidth), 6);
}

// The shift moves where B has data: D exists only where both traces do.
TEST(DifferenceTrace, ShiftSubtractsTheMovedSample)
{
    const TraceSamples a = Line(0, 1), b = Line(0, 2);
    const struct {
        int shift, begin, end;
    } cases[] = {{0, 0, 8000}, {5, 5, 8000}, {-5, 0, 7995}, {100, 100, 8000}, {250, 100, 8000}, {-250, 0, 7900}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shift);
        const DifferenceTrace d = ComputeDifference(a, 0.25, b, 0.25, c.shift);
        EXPECT_EQ(d.begin, c.begin);
        EXPECT_EQ(d.end, c.end);
        for (int i : {c.begin, 4000, c.end - 1})
            EXPECT_EQ(d.values[static_cast<std::size_t>(i)],
                      a[static_cast<std::size_t>(i)] - b[static_cast<std::size_t>(i - d.shift)])
                << i;
        if (c.begin > 0) {
            EXPECT_EQ(d.values[static_cast<std::size_t>(c.begin - 1)], 0);
        }
    }
}

// Different steps: B is taken at A's positions, between its samples by linear interpolation, and D
// has no data where B's recording ends.
TEST(DifferenceTrace, DifferentStepsResampleB)
{
    const struct {
        double stepA, stepB;
        int shift, begin, end;
    } cases[] = {
        {0.125, 0.25, 0, 0, 8000},  // B reaches twice as far: all of A is covered
        {0.25, 0.125, 0, 0, 4000},  // B ends at position 999.875, A's sample 3999.5
        {0.25, 0.125, 4, 4, 4004},  // moved on by four of A's samples
        {0.25, 0.125, -4, 0, 3996}, // moved back
        {0.3, 0.1, 0, 0, 2667},     // a ratio no binary fraction holds: 7999 / 3 = 2666.33
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stepA << " " << c.stepB << " " << c.shift);
        const TraceSamples a = Ramp(c.stepA);
        TraceSamples b = Ramp(c.stepB);
        if (c.shift != 0) // B's ramp lies `shift` of A's samples later
            for (int j = 0; j < kTraceSamples; ++j)
                b[static_cast<std::size_t>(j)] = static_cast<std::int8_t>(
                    std::lround(-100 + (j * c.stepB - c.shift * c.stepA) / 10));
        const DifferenceTrace d = ComputeDifference(a, c.stepA, b, c.stepB, c.shift);
        EXPECT_EQ(d.begin, c.begin);
        EXPECT_EQ(d.end, c.end);
        EXPECT_LE(MaxAbs(d, d.begin, d.end), 1); // rounding of the ramp's samples only
        EXPECT_EQ(MaxAbs(d, d.end, kTraceSamples), 0);
    }
    // Halfway between two of B's samples D takes their mean: A 0 against B 10 and 20.
    TraceSamples zero{}, steps{};
    for (int j = 0; j < kTraceSamples; ++j)
        steps[static_cast<std::size_t>(j)] = static_cast<std::int8_t>(j % 2 == 0 ? 10 : 20);
    const DifferenceTrace d = ComputeDifference(zero, 0.5, steps, 1, 0);
    EXPECT_EQ(d.values[0], -10);
    EXPECT_EQ(d.values[1], -15);
    EXPECT_EQ(d.values[2], -20);
}

TEST(DifferenceTrace, ValueAtPositionAndUnusableSteps)
{
    const TraceSamples a = Line(0, 1), b = Line(0, 2);
    const DifferenceTrace d = ComputeDifference(a, 0.25, b, 0.25, 10);
    EXPECT_EQ(d.At(400.1), d.values[1600]);
    EXPECT_EQ(d.At(2.5), d.values[10]);
    for (double outside : {2.4, -1.0, 2000.0, kNan, kInf})
        EXPECT_FALSE(d.At(outside)) << outside;

    // A step that is no step gives no data and no shift, and never a crash.
    for (double bad : {0.0, -0.25, kNan, kInf}) {
        SCOPED_TRACE(bad);
        for (const auto& [stepA, stepB] : {std::pair{bad, 0.25}, std::pair{0.25, bad}}) {
            const DifferenceTrace none = ComputeDifference(a, stepA, b, stepB, 3);
            EXPECT_EQ(none.begin, none.end);
            EXPECT_FALSE(none.At(10));
            EXPECT_EQ(FindDifferenceShift(a, stepA, b, stepB, kLaunchWidth), 0);
        }
    }
    // Flat traces correlate with nothing: no shift is made up.
    TraceSamples flat{};
    EXPECT_EQ(FindDifferenceShift(flat, 0.25, Line(-5, 2), 0.25, kLaunchWidth), 0);
    for (double w : {kNan, -3.0, 0.0, 1e9})
        EXPECT_LE(std::abs(FindDifferenceShift(a, 0.25, Line(-3, 2), 0.25, w)), kMaxDifferenceShift) << w;
}

TEST(DifferenceTrace, GainAndTag)
{
    EXPECT_EQ(GainedDifference(-3, 8), -24);
    EXPECT_EQ(GainedDifference(255, 4), 1020);
    EXPECT_EQ(GainedDifference(7, 3), 7); // not a gain of the list
    EXPECT_EQ(DifferenceTag(0, 1), "П1−П2");
    EXPECT_EQ(DifferenceTag(2, 1), "П3−П2");
}
