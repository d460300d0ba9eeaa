/*
 * Subtracts trace B from trace A on A's sample grid, and searches for the shift that lines up
 * their launches. The shift found has the same sign convention as the one the subtraction takes,
 * so it can be passed straight on. When the steps differ, both jobs map an index of A to a
 * fractional index of B and interpolate there. The functions keep no state between calls, and
 * unusable steps give an empty difference or a shift of 0.
 */
#include "core/analysis/DifferenceTrace.h"

#include "core/analysis/EventSearch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kN = kTraceSamples;
constexpr int kMinRegion = kN / 20; // the launch lies within the first 5 %
constexpr int kMaxRegion = 1024;    // enough for the longest launch the shift range can follow
constexpr double kMinCorrelation = 0.5;

bool UsableStep(double step)
{
    return std::isfinite(step) && step > 0;
}

// The tolerance is relative to A's step, so steps that differ only by rounding still take the
// exact sample-by-sample path instead of interpolation.
bool SameStep(double stepA, double stepB)
{
    return std::abs(stepA - stepB) <= 1e-12 * stepA;
}

// B's fractional sample index at A's sample i once B is moved by `shift`; false where B has none.
// `ratio` is stepA / stepB.
bool BIndex(int i, int shift, double ratio, double& t)
{
    // With a shift of 3 and a ratio of 0.5, A's sample 10 falls on B's index (10 − 3) × 0.5 = 3.5,
    // halfway between B's samples 3 and 4.
    t = (i - shift) * ratio;
    if (t > kN - 1 && t < kN - 1 + 1e-9)
        t = kN - 1; // the last sample, missed by a rounding of the ratio
    return t >= 0 && t <= kN - 1;
}

// Needs t within 0 … kN − 1, as BIndex ensures when it returns true. On the last sample there is
// no right neighbour, so the early return also keeps b[j + 1] inside the array.
double Interpolate(const TraceSamples& b, double t)
{
    const auto j = static_cast<std::size_t>(t);
    const double f = t - static_cast<double>(j);
    if (j + 1 >= b.size() || f == 0)
        return b[j];
    return b[j] + f * (b[j + 1] - b[j]);
}

} // namespace

std::optional<int> DifferenceTrace::At(double position) const
{
    if (!UsableStep(sampleStep))
        return std::nullopt;
    const double index = position / sampleStep;
    // Written as a negated range test so that a NaN index is refused too. It also runs before the
    // cast, which would otherwise turn −0.5 into sample 0.
    if (!(index >= begin && index < end))
        return std::nullopt;
    return values[static_cast<std::size_t>(index)];
}

int ClampDifferenceShift(int shift)
{
    return std::clamp(shift, -kMaxDifferenceShift, kMaxDifferenceShift);
}

bool IsDifferenceGain(int gain)
{
    return std::find(kDifferenceGains.begin(), kDifferenceGains.end(), gain) != kDifferenceGains.end();
}

int GainedDifference(int value, int gain)
{
    return value * (IsDifferenceGain(gain) ? gain : 1);
}

std::string DifferenceTag(int slotA, int slotB)
{
    return "П" + std::to_string(slotA + 1) + "\u2212П" + std::to_string(slotB + 1);
}

DifferenceTrace ComputeDifference(const TraceSamples& a, double stepA, const TraceSamples& b, double stepB,
                                  int shift)
{
    // Step and shift are filled in before any early return, so an empty result still tells what
    // was asked; its begin and end stay 0 and HasData is false everywhere.
    DifferenceTrace d;
    d.sampleStep = stepA;
    d.shift = ClampDifferenceShift(shift);
    if (!UsableStep(stepA) || !UsableStep(stepB))
        return d;
    const int s = d.shift;
    if (SameStep(stepA, stepB)) {
        // Keeps i − s inside B: a shift of 3 covers A's samples from 3 to the end, a shift of −3
        // covers from 0 up to kN − 3.
        d.begin = std::max(0, s);
        d.end = std::min(kN, kN + s);
        for (int i = d.begin; i < d.end; ++i)
            d.values[static_cast<std::size_t>(i)] =
                static_cast<std::int16_t>(a[static_cast<std::size_t>(i)] - b[static_cast<std::size_t>(i - s)]);
        return d;
    }
    // Two finite positive steps can still divide to infinity or to 0 when they are extremely far
    // apart, hence the second check.
    const double ratio = stepA / stepB;
    if (!std::isfinite(ratio) || ratio <= 0)
        return d;
    // B's index grows with i, so the samples B covers are one run.
    int first = -1, last = -1;
    for (int i = 0; i < kN; ++i) {
        double t = 0;
        // Misses before the first hit are samples ahead of B's start, as with a positive shift;
        // the first miss after a hit means B has ended.
        if (!BIndex(i, s, ratio, t)) {
            if (first >= 0)
                break;
            continue;
        }
        if (first < 0)
            first = i;
        last = i;
        d.values[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(std::lround(a[static_cast<std::size_t>(i)] - Interpolate(b, t)));
    }
    // If B covers no sample at all, begin and end keep their 0 and the range is empty.
    if (first >= 0) {
        d.begin = first;
        d.end = last + 1;
    }
    return d;
}

DifferenceTrace ComputeDifference(const TraceSlot& a, const TraceSlot& b, int shift)
{
    return ComputeDifference(a.samples, a.sampleStep, b.samples, b.sampleStep, shift);
}

int FindDifferenceShift(const TraceSamples& a, double stepA, const TraceSamples& b, double stepB,
                        double pulseWidth)
{
    if (!UsableStep(stepA) || !UsableStep(stepB))
        return 0;
    const double ratio = stepA / stepB;
    if (!std::isfinite(ratio) || ratio <= 0)
        return 0;
    // The cap at kN keeps the casts to int below in range; a width that is not finite and positive
    // counts as 2 samples. A width of 10 gives shifts up to ±20, and a width of 100 would give 200
    // but is held at 100.
    const double w = std::isfinite(pulseWidth) && pulseWidth > 0 ? std::min(pulseWidth, double{kN}) : 2.0;
    const int range = std::clamp(static_cast<int>(std::ceil(2 * w)), 1, kMaxDifferenceShift);
    const int region = std::clamp(static_cast<int>(std::ceil(8 * w)), kMinRegion, kMaxRegion);

    // B on A's samples (unmoved) as far as a shift can reach into A's region, with running sums so
    // each shift costs one product per sample.
    const int reach = region + range;
    std::array<double, kMaxRegion + kMaxDifferenceShift> bOnA{};
    // Entry k holds the sum of the first k values, so the sum over [lo, hi) is a single
    // subtraction.
    std::array<double, kMaxRegion + 1> sumA{}, sumAA{};
    std::array<double, kMaxRegion + kMaxDifferenceShift + 1> sumB{}, sumBB{};
    std::array<double, kMaxRegion> aRegion{};
    int covered = 0; // B has data on A's samples [0, covered)
    for (int k = 0; k < reach; ++k) {
        double t = 0;
        // At zero shift B's index starts at 0 and grows, so the first miss ends the coverage.
        if (!BIndex(k, 0, ratio, t))
            break;
        const double v = Interpolate(b, t);
        bOnA[static_cast<std::size_t>(k)] = v;
        sumB[static_cast<std::size_t>(k + 1)] = sumB[static_cast<std::size_t>(k)] + v;
        sumBB[static_cast<std::size_t>(k + 1)] = sumBB[static_cast<std::size_t>(k)] + v * v;
        covered = k + 1;
    }
    for (int i = 0; i < region; ++i) {
        const double v = a[static_cast<std::size_t>(i)];
        aRegion[static_cast<std::size_t>(i)] = v;
        sumA[static_cast<std::size_t>(i + 1)] = sumA[static_cast<std::size_t>(i)] + v;
        sumAA[static_cast<std::size_t>(i + 1)] = sumAA[static_cast<std::size_t>(i)] + v * v;
    }

    double best = -std::numeric_limits<double>::infinity();
    int bestShift = 0;
    // 0, 1, −1, 2, −2 …: on equal correlation the smaller move wins.
    for (int n = 0; n <= 2 * range; ++n) {
        const int s = (n % 2 == 1) ? (n + 1) / 2 : -(n / 2);
        // [lo, hi) are the samples of A's region that have a partner in B once it is moved by s;
        // the partner of i is i − s, which stays within [0, covered).
        const int lo = std::max(0, s);
        const int hi = std::min(region, covered + s);
        const int count = hi - lo;
        if (count < region / 2)
            continue; // too little overlap to judge
        const auto idx = [](int i) { return static_cast<std::size_t>(i); };
        const double sa = sumA[idx(hi)] - sumA[idx(lo)];
        const double saa = sumAA[idx(hi)] - sumAA[idx(lo)];
        const double sb = sumB[idx(hi - s)] - sumB[idx(lo - s)];
        const double sbb = sumBB[idx(hi - s)] - sumBB[idx(lo - s)];
        const double* pa = aRegion.data() + lo;
        const double* pb = bOnA.data() + (lo - s);
        double sab = 0;
        for (int i = 0; i < count; ++i)
            sab += pa[i] * pb[i];
        // The variances scaled by count², which cancels out in the correlation below. A flat
        // stretch gives 0 and is skipped, as dividing by it would be meaningless.
        const double va = count * saa - sa * sa;
        const double vb = count * sbb - sb * sb;
        if (!(va > 0 && vb > 0))
            continue;
        const double c = (count * sab - sa * sb) / std::sqrt(va * vb);
        // The small margin stops rounding noise from letting a later, larger shift replace an
        // equally good earlier one.
        if (c > best + 1e-12) {
            best = c;
            bestShift = s;
        }
    }
    // If no shift could be judged, best is still minus infinity and the result is 0 as well.
    return best >= kMinCorrelation ? bestShift : 0;
}

// The width is measured on A alone, so swapping the traces can change the search range and not
// just the sign of the result.
int FindDifferenceShift(const TraceSlot& a, const TraceSlot& b)
{
    return FindDifferenceShift(a.samples, a.sampleStep, b.samples, b.sampleStep, 
                               events::FindEvents(a, events::kDefaultSensitivity).pulseWidth);
}
