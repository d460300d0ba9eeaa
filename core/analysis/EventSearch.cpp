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
    const bool strong = amplitude >= kStrongShare;
    if (polarity > 0)
        return strong ? EventKind::Open : EventKind::HigherZ;
    return strong ? EventKind::Short : EventKind::LowerZ;
}

bool IsEcho(const TraceEvent& e) { return e.kind != EventKind::LaunchEnd && !e.inDeadZone; }

// An echo at 2 or 3 times the distance of an earlier strong one (from the launch's edge) is most
// likely that echo's second or third round trip.
void MarkRepeats(std::vector<TraceEvent>& list, double origin, double width)
{
    for (std::size_t e = 0; e < list.size(); ++e) {
        if (!IsEcho(list[e]))
            continue;
        for (std::size_t s = 0; s < e && list[e].repeatOf < 0; ++s) {
            const TraceEvent& strong = list[s];
            if (!IsEcho(strong) || strong.repeatOf >= 0 || strong.amplitude < kStrongShare)
                continue;
            const double distance = strong.sample - origin;
            if (distance <= 0)
                continue;
            for (int n = 2; n <= 3; ++n) {
                const double expected = origin + n * distance;
                const double tolerance = std::max(kRepeatShare * n * distance, width);
                if (std::abs(list[e].sample - expected) <= tolerance) {
                    list[e].repeatOf = static_cast<int>(s);
                    list[e].repeatOrder = n;
                    break;
                }
            }
        }
    }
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

    // The launch: the largest excursion of the first 5 % (lightly smoothed against single noisy samples).
    Trace light, d;
    Smooth(samples, 3, light);
    // A strong echo close to the instrument may reach as far (both clip): the launch comes first.
    const auto excursion = [&](int i) { return std::abs(light[static_cast<std::size_t>(i)] - r.baseline); };
    double largest = 0;
    for (int i = 0; i < kHead; ++i)
        largest = std::max(largest, excursion(i));
    int p0 = 0;
    while (p0 + 1 < kHead && excursion(p0) < kLaunchTie * largest)
        ++p0;
    const bool rising = light[static_cast<std::size_t>(p0)] >= r.baseline;
    while (p0 + 1 < kHead && excursion(p0 + 1) > excursion(p0) &&
           (light[static_cast<std::size_t>(p0 + 1)] >= r.baseline) == rising)
        ++p0;
    const double a0 = std::abs(light[static_cast<std::size_t>(p0)] - r.baseline);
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

    std::vector<TraceEvent> list;
    TraceEvent launch;
    launch.sample = r.deadZoneEnd;
    launch.kind = EventKind::LaunchEnd;
    launch.amplitude = 100;
    list.push_back(launch);

    // One hint for whatever the launch hides.
    int hidden = -1;
    for (int i = launchEnd; i < scanStart; ++i)
        if (std::abs(dev(i)) >= T && (hidden < 0 || std::abs(dev(i)) > std::abs(dev(hidden))))
            hidden = i;
    if (hidden >= 0) {
        const int sign = dev(hidden) > 0 ? 1 : -1;
        const double height = std::abs(dev(hidden));
        TraceEvent e;
        e.sample = WalkBack([&](int i) { return dev(i) * sign; }, hidden, launchEnd, height / 2);
        e.polarity = sign == sign0 ? 1 : -1;
        e.amplitude = height / a0 * 100;
        e.kind = KindOf(e.polarity, e.amplitude);
        e.inDeadZone = true;
        list.push_back(e);
    }

    for (const Candidate& c : KeepLargest(FindLobes(d, scanStart, T, static_cast<int>(4 * w), std::max(1, smoothLength / 2)), kMergeWidths * w)) {
        const auto side = [&](int i) { return dev(i) * c.sign; };
        TraceEvent e;
        // The leading edge, not the peak: the peak lies half a pulse or more later.
        e.sample = WalkBack(side, c.peak, c.floor, c.base + (c.height - c.base) / 2);
        e.polarity = c.sign == sign0 ? 1 : -1;
        e.amplitude = (c.height - c.base) / a0 * 100;
        e.kind = KindOf(e.polarity, e.amplitude);
        list.push_back(e);
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const TraceEvent& x, const TraceEvent& y) { return x.sample < y.sample; });
    MarkRepeats(list, r.launchEdge, w);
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
        e.kind = KindOf(e.polarity, e.amplitude);
        list.push_back(e);
    }
    MarkRepeats(list, a.launchEdge, w);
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
    }
    return {};
}

bool IsFault(const TraceEvent& event)
{
    return event.kind != EventKind::LaunchEnd && event.kind != EventKind::Open && event.kind != EventKind::Repeat;
}

std::string_view PolarityText(int polarity) { return polarity < 0 ? "-" : "+"; }

std::string EventRemark(const TraceEvent& event, int repeatOfNumber)
{
    if (event.kind == EventKind::LaunchEnd)
        return "конец мертвой зоны";
    if (event.inDeadZone)
        return "возможна неоднородность в мертвой зоне — уменьшите импульс";
    if (event.repeatOf >= 0)
        return "повторное отражение от №" + std::to_string(repeatOfNumber);
    return {};
}

} // namespace events
