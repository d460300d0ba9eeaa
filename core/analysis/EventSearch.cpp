#include "core/analysis/EventSearch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <utility>

namespace events {
namespace {

constexpr int kN = kTraceSamples;
constexpr int kHead = kN / 20; // the launch lies in the first 5 %; the noise is measured beyond
constexpr double kStrongShare = 30;  // % of the launch: open or short rather than a small change
constexpr double kLaunchShare = 0.03;
constexpr double kMadToSigma = 1.4826;
constexpr double kHalfCount = 0.5;   // int8 rounding: never a threshold of zero on a quiet trace
constexpr int kNoisePasses = 3;
constexpr double kNoiseClip = 3.5; // sigmas: beyond this a sample is taken for an echo
constexpr double kMinClip = 1.5;   // counts: the baseline's neighbours always stay
constexpr double kMergeWidths = 1.5; // echoes ring: within this many pulse widths only the largest lobe counts
constexpr double kRepeatShare = 0.03;
constexpr double kFootSlope = 0.15; // an edge has ended where it is this much less steep
constexpr double kLaunchTie = 0.9; // excursions this close to the largest count as large as it
constexpr double kFloorSigmas = 2; // a magnitude trace's baseline lies this close to its lowest sample
constexpr double kRingWidths = 1.5; // an echo's side lobes lie within this many widths of its edges
constexpr double kRingMargin = 1.5; // side lobes up to this many times the launch's own share
constexpr double kEndShare = 0.3;   // of the largest echo: the last one of the launch's sign is the end

// On the stack: a trace is searched far more often than the heap would like to hand out 64 KB.
using Trace = std::array<double, kN>;

// Samples are whole counts: each stands for the interval of width 1 around it, so the median and
// the spread come out continuous instead of jumping by whole counts on quiet traces.
using Histogram = std::array<int, 256>; // count of value v at v + 128

// Share of the samples within `half` of `centre` (each spread evenly over its interval).
double CountWithin(const Histogram& counts, double centre, double half)
{
    double n = 0;
    for (int i = 0; i < 256; ++i) {
        const int c = counts[static_cast<std::size_t>(i)];
        if (c == 0)
            continue;
        const double lo = std::max(i - 128 - 0.5, centre - half), hi = std::min(i - 128 + 0.5, centre + half);
        if (hi > lo)
            n += c * (hi - lo);
    }
    return n;
}

double GroupedMedian(const Histogram& counts, int total)
{
    double seen = 0;
    for (int i = 0; i < 256; ++i) {
        const int c = counts[static_cast<std::size_t>(i)];
        if (c > 0 && seen + c >= total / 2.0)
            return i - 128 - 0.5 + (total / 2.0 - seen) / c;
        seen += c;
    }
    return 0;
}

// The half-width around `centre` that holds half the samples (the median absolute deviation).
double GroupedMad(const Histogram& counts, int total, double centre)
{
    double lo = 0, hi = 512;
    for (int step = 0; step < 50; ++step) {
        const double mid = (lo + hi) / 2;
        (CountWithin(counts, centre, mid) >= total / 2.0 ? hi : lo) = mid;
    }
    return hi;
}

struct Noise {
    double baseline = 0;
    double sigma = 0;
};

// Baseline and noise beyond the launch, robust to the echoes.
Noise MeasureNoise(const TraceSamples& samples)
{
    Histogram counts{};
    for (int i = kHead; i < kN; ++i)
        ++counts[static_cast<std::size_t>(samples[static_cast<std::size_t>(i)] + 128)];
    int total = kN - kHead;
    double baseline = GroupedMedian(counts, total);
    double mad = GroupedMad(counts, total, baseline);
    // Long pulses and many echoes cover much of the trace and widen the spread; samples far out of
    // the noise are echoes, so the spread is measured again without them.
    for (int pass = 0; pass < kNoisePasses; ++pass) {
        const double limit = std::max(kNoiseClip * kMadToSigma * mad, kMinClip);
        Histogram kept{};
        int keptTotal = 0;
        for (int i = 0; i < 256; ++i)
            if (std::abs(i - 128 - baseline) <= limit) {
                kept[static_cast<std::size_t>(i)] = counts[static_cast<std::size_t>(i)];
                keptTotal += counts[static_cast<std::size_t>(i)];
            }
        if (keptTotal < total / 2)
            break;
        baseline = GroupedMedian(kept, keptTotal);
        mad = GroupedMad(kept, keptTotal, baseline);
    }
    return {baseline, kMadToSigma * mad + kHalfCount};
}

// Centred moving average of odd length; near the ends the window holds what exists.
template <class Samples> void Smooth(const Samples& samples, int length, Trace& out)
{
    const int half = std::min(length / 2, kN - 1);
    const auto at = [&](int i) { return static_cast<double>(samples[static_cast<std::size_t>(i)]); };
    double sum = 0;
    int lo = 0, hi = 0; // the window is [lo, hi)
    for (int i = 0; i < kN; ++i) {
        for (; hi < std::min(kN, i + half + 1); ++hi)
            sum += at(hi);
        for (; lo < i - half; ++lo)
            sum -= at(lo);
        out[static_cast<std::size_t>(i)] = sum / (hi - lo);
    }
}

// Where the oriented deviation a() falls to `level`, walking back from `from` but not before
// `floor`: the crossing interpolated between the two samples around it.
template <class A> double WalkBack(const A& a, int from, int floor, double level)
{
    int j = from;
    while (j > floor && a(j - 1) > level)
        --j;
    if (j <= floor)
        return j;
    const double below = a(j - 1), above = a(j);
    const double t = above > below ? (level - below) / (above - below) : 1.0;
    return (j - 1) + std::clamp(t, 0.0, 1.0);
}

// One lobe's extremum: d at `peak` in the lobe's sign, above a local floor `base` (0 for a lobe that
// rises from the baseline, the valley before it for one that rises again within a lobe).
struct Candidate {
    int peak = 0;
    int sign = 1;
    double height = 0; // |d| at the peak
    double base = 0;
    int floor = 0;     // the walk back to the leading edge stops here
};

// The level a lobe rises from: walking back from its peak down its leading edge until the edge
// flattens out (its rise over `span` samples below a small share of the steepest seen). A lobe
// out of the noise rises from about zero; one on the tail of an earlier echo, from that tail,
// whichever sign it has.
template <class A> double FootLevel(const A& a, int peak, int limit, int span, double threshold)
{
    const double top = a(peak);
    double steepest = 0;
    int j = peak;
    for (; j - span >= limit; --j) {
        const double slope = a(j) - a(j - span);
        steepest = std::max(steepest, slope);
        // A flat stretch above the threshold is a stair within the lobe (a merged echo), not its foot.
        if (top - a(j) > threshold / 2 && slope < kFootSlope * steepest && a(j - span) <= threshold)
            return a(j - span); // the lower end of that flat stretch
    }
    return std::min(a(j), threshold);
}

// Lobes from `start` on: a lobe opens where |d| passes T and closes where it falls below T/2 or
// changes sign, so noise around the threshold does not split one lobe into many; inside a lobe a
// fall and a new rise of T each (an echo on the tail of another) start a new candidate. `reach`
// bounds how far back a lobe's foot is looked for.
std::vector<Candidate> FindLobes(const Trace& d, int start, double threshold, int reach, int span)
{
    std::vector<Candidate> found;
    int i = start;
    // The walk back to an edge stays within the gap after the last lobe of the same sign; a lobe of
    // the other sign may be the level this one rises from.
    int previousEnd[2] = {start, start};
    while (i < kN) {
        const double v = d[static_cast<std::size_t>(i)];
        if (std::abs(v) <= threshold) {
            ++i;
            continue;
        }
        const int sign = v > 0 ? 1 : -1;
        const auto a = [&](int k) { return d[static_cast<std::size_t>(k)] * sign; };
        const std::size_t first = found.size();
        const int floor = previousEnd[sign > 0 ? 1 : 0];
        Candidate current{i, sign, a(i), 0, floor};
        bool rising = true;
        double valley = 0;
        int valleyAt = i;
        int k = i;
        for (; k < kN && a(k) > threshold / 2; ++k) {
            const double x = a(k);
            if (rising) {
                if (x > current.height) {
                    current.height = x;
                    current.peak = k;
                } else if (x < current.height - threshold) {
                    found.push_back(current);
                    rising = false;
                    valley = x;
                    valleyAt = k;
                }
            } else if (x < valley) {
                valley = x;
                valleyAt = k;
            } else if (x > valley + threshold) {
                rising = true;
                current = Candidate{k, sign, x, valley, valleyAt};
            }
        }
        if (rising)
            found.push_back(current);
        for (std::size_t c = first; c < found.size(); ++c)
            if (found[c].floor == floor)
                found[c].base = FootLevel(a, found[c].peak, std::max(floor, found[c].peak - reach), span, threshold);
        i = k;
        previousEnd[sign > 0 ? 1 : 0] = k;
    }
    return found;
}

// Within any window of `span` samples only the largest lobe is kept.
std::vector<Candidate> KeepLargest(std::vector<Candidate> lobes, double span)
{
    std::vector<std::size_t> order(lobes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t x, std::size_t y) { return lobes[x].height > lobes[y].height; });
    std::vector<Candidate> kept;
    for (const std::size_t index : order) {
        const Candidate& c = lobes[index];
        const bool near = std::any_of(kept.begin(), kept.end(),
                                      [&](const Candidate& k) { return std::abs(k.peak - c.peak) <= span; });
        if (!near)
            kept.push_back(c);
    }
    std::sort(kept.begin(), kept.end(), [](const Candidate& x, const Candidate& y) { return x.peak < y.peak; });
    return kept;
}

EventKind KindOf(int polarity, double amplitude)
{
    if (polarity == 0)
        return EventKind::Peak;
    const bool strong = amplitude >= kStrongShare;
    if (polarity > 0)
        return strong ? EventKind::Open : EventKind::HigherZ;
    return strong ? EventKind::Short : EventKind::LowerZ;
}

bool IsEcho(const TraceEvent& e) { return e.kind != EventKind::LaunchEnd && !e.inDeadZone; }

// An echo at k times the distance of an earlier strong one (from the launch's edge), and no larger,
// is most likely that echo's k-th round trip between the fault and the instrument.
void MarkRepeats(std::vector<TraceEvent>& list, double origin, double width)
{
    for (std::size_t e = 0; e < list.size(); ++e) {
        if (!IsEcho(list[e]))
            continue;
        for (std::size_t s = 0; s < e && list[e].repeatOf < 0; ++s) {
            const TraceEvent& strong = list[s];
            if (!IsEcho(strong) || strong.repeatOf >= 0 || strong.amplitude < kStrongShare ||
                list[e].amplitude > strong.amplitude)
                continue;
            const double distance = strong.sample - origin;
            if (distance <= 0)
                continue;
            const int n = static_cast<int>(std::lround((list[e].sample - origin) / distance));
            if (n < 2)
                continue;
            const double tolerance = std::max(kRepeatShare * n * distance, width);
            if (std::abs(list[e].sample - (origin + n * distance)) <= tolerance) {
                list[e].repeatOf = static_cast<int>(s);
                list[e].repeatOrder = n;
                list[e].kind = EventKind::Repeat;
            }
        }
    }
}

// The line has one far end: the last echo of the launch's sign that stands out among the echoes
// (the launch itself is often clipped, so it is no measure); other strong ones of that sign are
// changes of impedance.
void NameTheEnd(std::vector<TraceEvent>& list)
{
    double largest = 0;
    for (const TraceEvent& e : list)
        if (IsEcho(e) && e.kind != EventKind::Repeat)
            largest = std::max(largest, e.amplitude);
    bool named = false;
    for (auto e = list.rbegin(); e != list.rend(); ++e) {
        if (!IsEcho(*e) || e->polarity <= 0 || e->kind == EventKind::Repeat)
            continue;
        if (!named && e->amplitude >= kEndShare * largest) {
            e->kind = EventKind::Open;
            named = true;
        } else if (e->kind == EventKind::Open) {
            e->kind = EventKind::HigherZ;
        }
    }
}

// A lobe found, with what it takes to tell an echo's side lobe from an echo.
struct Found {
    TraceEvent event;
    int peak = 0;
    int sign = 1;
    double height = 0; // counts above its foot
    double level = 0;  // counts from the baseline: a lobe on an echo's tail rises from that tail
};

// Whether `c` is a side lobe of `m`: the other sign, within the ringing around m's pulse (width
// `w`, m's leading edge at m.event.sample) and no larger than the instrument rings.
bool IsSideLobe(const Found& c, const Found& m, double w, double ringShare)
{
    if (c.sign == m.sign || !(c.level < m.level))
        return false;
    const double from = m.event.sample - kRingWidths * w, to = m.event.sample + (1 + kRingWidths) * w;
    return c.peak >= from && c.peak <= to && c.level <= kRingMargin * ringShare * m.level;
}

} // namespace

EventSearchResult FindEvents(const TraceSamples& samples, double pulseNs, double sampleStep, double sensitivity)
{
    EventSearchResult r;
    if (!std::isfinite(sampleStep) || sampleStep <= 0)
        return r;
    const double k = std::isfinite(sensitivity) ? std::clamp(sensitivity, kMinSensitivity, kMaxSensitivity)
                                                : kDefaultSensitivity;
    const Noise noise = MeasureNoise(samples);
    r.baseline = noise.baseline;
    r.sigma = noise.sigma;

    // A trace that holds only the echo's size never leaves its floor on the other side: its noise
    // too is one-sided, and no sign can be told.
    const auto [lowest, highest] = std::minmax_element(samples.begin(), samples.end());
    const bool floorBelow = r.baseline - *lowest <= kFloorSigmas * r.sigma;
    const bool floorAbove = *highest - r.baseline <= kFloorSigmas * r.sigma;
    r.magnitude = floorBelow != floorAbove;

    Trace light, d;
    Smooth(samples, 3, light);
    const auto excursion = [&](int i) { return std::abs(light[static_cast<std::size_t>(i)] - r.baseline); };
    int p0 = 0;
    if (r.magnitude) {
        // The launch is the first peak out of the noise, wherever it lies.
        const double level = k * r.sigma;
        while (p0 + 1 < kN && excursion(p0) <= level)
            ++p0;
        while (p0 + 1 < kN && excursion(p0 + 1) >= excursion(p0))
            ++p0;
    } else {
        // The largest excursion of the first 5 %; a strong echo close to the instrument may reach as
        // far (both clip): the launch comes first.
        double largest = 0;
        for (int i = 0; i < kHead; ++i)
            largest = std::max(largest, excursion(i));
        while (p0 + 1 < kHead && excursion(p0) < kLaunchTie * largest)
            ++p0;
        const bool rising = light[static_cast<std::size_t>(p0)] >= r.baseline;
        while (p0 + 1 < kHead && excursion(p0 + 1) > excursion(p0) &&
               (light[static_cast<std::size_t>(p0 + 1)] >= r.baseline) == rising)
            ++p0;
    }
    const double a0 = excursion(p0);
    const int sign0 = light[static_cast<std::size_t>(p0)] >= r.baseline ? 1 : -1;
    r.threshold = std::max(k * r.sigma, kLaunchShare * a0);
    if (!(a0 > r.threshold))
        return r; // nothing stands out of the noise: no launch to measure against
    r.launchFound = true;
    r.launchAmplitude = a0;
    r.launchSign = sign0;

    const auto launchSide = [&](int i) { return (light[static_cast<std::size_t>(i)] - r.baseline) * sign0; };
    r.launchEdge = WalkBack(launchSide, p0, 0, a0 / 2);
    int tail = p0;
    while (tail + 1 < kN && launchSide(tail + 1) > a0 / 2)
        ++tail;
    double trailing = tail;
    if (tail + 1 < kN) {
        const double above = launchSide(tail), below = launchSide(tail + 1);
        trailing += above > below ? (above - a0 / 2) / (above - below) : 0.0;
    }
    const double measuredWidth = trailing - r.launchEdge;

    // Pulse width: the header's when it agrees with the launch, else the launch's own.
    const double headerWidth = pulseNs / 10.0 / sampleStep;
    const bool plausible = std::isfinite(headerWidth) && headerWidth >= 1 && headerWidth <= kN / 4 &&
                           headerWidth <= 4 * measuredWidth && headerWidth >= measuredWidth / 4;
    const double w = std::clamp(plausible ? headerWidth : measuredWidth, 2.0, kN / 4.0);
    r.pulseWidth = w;

    const int smoothLength = 2 * static_cast<int>(w / 8) + 1;
    Smooth(samples, smoothLength, d);
    for (double& v : d)
        v -= r.baseline;
    const double T = r.threshold;
    const auto dev = [&](int i) { return d[static_cast<std::size_t>(i)]; };

    // The instrument's ringing, seen on the launch: the lobes of the other sign beside it. Nothing of
    // the line lies before the launch, so that side is the measure; after it a fault may add, so
    // the smaller of the two counts. Without room before the launch nothing is taken for ringing.
    const auto otherSide = [&](double from, double to) {
        double most = 0;
        for (int i = std::max(0, static_cast<int>(std::floor(from))); i <= std::min(kN - 1, static_cast<int>(to)); ++i)
            most = std::max(most, -dev(i) * sign0);
        return most;
    };
    if (!r.magnitude && r.launchEdge >= w)
        r.ringShare = std::min(otherSide(r.launchEdge - kRingWidths * w, r.launchEdge - 1),
                               otherSide(trailing + 1, trailing + kRingWidths * w)) / a0;

    // Dead zone: until the trace has stayed within T for w samples, and at least 2w past the peak.
    int launchEnd = p0;
    while (launchEnd < kN && dev(launchEnd) * sign0 > T / 2)
        ++launchEnd;
    const int quietNeeded = static_cast<int>(std::ceil(w));
    int settled = kN, quiet = 0;
    for (int i = launchEnd; i < kN; ++i) {
        quiet = std::abs(dev(i)) < T ? quiet + 1 : 0;
        if (quiet == quietNeeded) {
            settled = i - quietNeeded + 1;
            break;
        }
    }
    const double zoneEnd = std::max<double>(settled, p0 + 2 * w);
    int scanStart = static_cast<int>(std::min<double>(std::ceil(zoneEnd), kN));
    // A lobe running across the zone's end belongs to the zone.
    while (scanStart < kN && std::abs(dev(scanStart)) > T / 2)
        ++scanStart;
    r.deadZoneEnd = std::min<double>(zoneEnd, kN - 1);

    const auto polarityOf = [&](int sign) { return r.magnitude ? 0 : sign == sign0 ? 1 : -1; };
    std::vector<TraceEvent> list;
    // The launch's row sits on its leading edge, as every event's does; the dead zone is its remark.
    Found launch;
    launch.event.sample = r.launchEdge;
    launch.event.kind = EventKind::LaunchEnd;
    launch.event.amplitude = 100;
    launch.event.polarity = polarityOf(sign0);
    launch.peak = p0;
    launch.sign = sign0;
    launch.height = launch.level = a0;
    list.push_back(launch.event);

    // One hint for whatever the launch hides, unless it is the launch's own ringing.
    int hidden = -1;
    for (int i = launchEnd; i < scanStart; ++i)
        if (std::abs(dev(i)) >= T && (hidden < 0 || std::abs(dev(i)) > std::abs(dev(hidden))))
            hidden = i;
    if (hidden >= 0) {
        Found f;
        f.sign = dev(hidden) > 0 ? 1 : -1;
        f.peak = hidden;
        f.height = f.level = std::abs(dev(hidden));
        f.event.sample = WalkBack([&](int i) { return dev(i) * f.sign; }, hidden, launchEnd, f.height / 2);
        f.event.polarity = polarityOf(f.sign);
        f.event.amplitude = f.height / a0 * 100;
        f.event.kind = KindOf(f.event.polarity, f.event.amplitude);
        f.event.inDeadZone = true;
        if (f.event.sample >= r.launchEdge && !IsSideLobe(f, launch, w, r.ringShare))
            list.push_back(f.event);
    }

    std::vector<Found> echoes;
    for (const Candidate& c : KeepLargest(FindLobes(d, scanStart, T, static_cast<int>(4 * w), std::max(1, smoothLength / 2)), kMergeWidths * w)) {
        const auto side = [&](int i) { return dev(i) * c.sign; };
        Found f;
        // The leading edge, not the peak: the peak lies half a pulse or more later.
        f.event.sample = WalkBack(side, c.peak, c.floor, c.base + (c.height - c.base) / 2);
        f.event.polarity = polarityOf(c.sign);
        f.height = c.height - c.base;
        f.level = c.height;
        f.event.amplitude = f.height / a0 * 100;
        f.event.kind = KindOf(f.event.polarity, f.event.amplitude);
        f.peak = c.peak;
        f.sign = c.sign;
        echoes.push_back(f);
    }
    // A side lobe belongs to its echo: not listed.
    for (const Found& c : echoes)
        if (std::none_of(echoes.begin(), echoes.end(), [&](const Found& m) { return IsSideLobe(c, m, w, r.ringShare); }))
            list.push_back(c.event);
    std::stable_sort(list.begin(), list.end(),
                     [](const TraceEvent& x, const TraceEvent& y) { return x.sample < y.sample; });
    MarkRepeats(list, r.launchEdge, w);
    if (!r.magnitude)
        NameTheEnd(list);
    r.events = std::move(list);
    return r;
}

EventSearchResult FindDifferenceEvents(const std::array<std::int16_t, kTraceSamples>& values, int begin, int end,
                                       const EventSearchResult& a, double sensitivity)
{
    EventSearchResult r;
    begin = std::clamp(begin, 0, kN);
    end = std::clamp(end, begin, kN);
    if (!a.launchFound || !(a.launchAmplitude > 0) || end - begin < 2)
        return r;
    const double k = std::isfinite(sensitivity) ? std::clamp(sensitivity, kMinSensitivity, kMaxSensitivity)
                                                : kDefaultSensitivity;
    // Where the recordings agree D is 0, whatever share of it a fault moves; its noise is measured on
    // the steps from sample to sample, which a step or a lobe hardly touches.
    const double baseline = 0;
    std::vector<double> steps;
    steps.reserve(static_cast<std::size_t>(end - begin - 1));
    for (int i = begin + 1; i < end; ++i)
        steps.push_back(std::abs(values[static_cast<std::size_t>(i)] - values[static_cast<std::size_t>(i - 1)]));
    const auto middle = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
    std::nth_element(steps.begin(), middle, steps.end());
    r.baseline = baseline;
    r.sigma = kMadToSigma * *middle / std::sqrt(2.0) + kHalfCount;
    r.threshold = std::max(k * r.sigma, kLaunchShare * a.launchAmplitude);
    r.pulseWidth = a.pulseWidth;
    r.deadZoneEnd = a.deadZoneEnd;
    r.launchEdge = a.launchEdge;
    r.launchSign = a.launchSign;

    const double w = std::max(a.pulseWidth, 2.0);
    const int smoothLength = 2 * static_cast<int>(w / 8) + 1;
    // Outside its data D is taken as its baseline, so the edges of the data make no lobe.
    std::array<double, kN> level;
    for (int i = 0; i < kN; ++i)
        level[static_cast<std::size_t>(i)] = i >= begin && i < end ? values[static_cast<std::size_t>(i)] : baseline;
    Trace d;
    Smooth(level, smoothLength, d);
    for (double& v : d)
        v -= baseline;
    const double T = r.threshold;
    int scanStart = std::max(begin, static_cast<int>(std::min<double>(std::ceil(a.deadZoneEnd), kN)));
    // A lobe running across the start belongs to what A's launch hides.
    while (scanStart < kN && std::abs(d[static_cast<std::size_t>(scanStart)]) > T / 2)
        ++scanStart;
    const auto dev = [&](int i) { return d[static_cast<std::size_t>(i)]; };
    std::vector<TraceEvent> list;
    for (const Candidate& c : KeepLargest(FindLobes(d, scanStart, T, static_cast<int>(4 * w), std::max(1, smoothLength / 2)), kMergeWidths * w)) {
        const auto side = [&](int i) { return dev(i) * c.sign; };
        TraceEvent e;
        e.sample = WalkBack(side, c.peak, c.floor, c.base + (c.height - c.base) / 2);
        e.polarity = c.sign == a.launchSign ? 1 : -1;
        e.amplitude = (c.height - c.base) / a.launchAmplitude * 100;
        // Not a fault of one line: a change between two recordings of it.
        e.kind = EventKind::Difference;
        list.push_back(e);
    }
    r.launchFound = false;
    r.events = std::move(list);
    return r;
}

EventSearchResult FindEvents(const TraceSlot& slot, double sensitivity)
{
    return FindEvents(slot.samples, slot.pulse, slot.sampleStep, sensitivity);
}

std::string_view EventKindText(EventKind kind)
{
    switch (kind) {
    case EventKind::LaunchEnd:
        return "Зондирующий импульс";
    case EventKind::Open:
        return "Обрыв / конец линии";
    case EventKind::HigherZ:
        return "Неоднородность Z↑";
    case EventKind::Short:
        return "Короткое замыкание";
    case EventKind::LowerZ:
        return "Неоднородность Z↓";
    case EventKind::Repeat:
        return "Повторное отражение";
    case EventKind::Difference:
        return "Различие";
    case EventKind::Peak:
        return "Неоднородность";
    }
    return {};
}

bool IsFault(const TraceEvent& event)
{
    return event.kind != EventKind::LaunchEnd && event.kind != EventKind::Open && event.kind != EventKind::Repeat;
}

std::string_view PolarityText(int polarity) { return polarity < 0 ? "-" : polarity > 0 ? "+" : "?"; }

std::string EventRemark(const TraceEvent& event, int repeatOfNumber)
{
    if (event.kind == EventKind::LaunchEnd)
        return "конец мертвой зоны";
    if (event.inDeadZone)
        return "возможна неоднородность в мертвой зоне — уменьшите импульс";
    if (event.repeatOf >= 0)
        return "от №" + std::to_string(repeatOfNumber) + ", ×" + std::to_string(event.repeatOrder);
    return {};
}

} // namespace events
