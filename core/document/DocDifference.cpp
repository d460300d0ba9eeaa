/*
 * Serves the difference trace D = A − B from the document's slots and the operator's choice. The
 * label, the subtraction and the shift search all take their order from Slots, so they agree on
 * which trace is A. Current computes D when an input has changed and otherwise hands back the last
 * one; Points and ValueAtPoint read a D passed to them with the same index test, so the curve and
 * a cursor's value cover the same samples. The shift is kept in the document and found again
 * through TraceLoaded when a trace of the pair is replaced.
 */
#include "core/document/DocDifference.h"

#include "core/document/VelmarDoc.h"
#include "platform/Format.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace difference {

std::array<int, 2> Slots(const DifferenceState& state)
{
    // An index outside 0 … 2 falls to the nearest pair here, while PairShown refuses it. Pair 1
    // reversed gives {2, 0}: D = П3 − П1.
    const std::array<int, 2> pair = kDifferencePairs[static_cast<std::size_t>(std::clamp(state.pair, 0, 2))];
    return state.reversed ? std::array<int, 2>{pair[1], pair[0]} : pair;
}

std::string Tag(const DifferenceState& state)
{
    const std::array<int, 2> s = Slots(state);
    return DifferenceTag(s[0], s[1]);
}

bool Available(const CVelmarDoc& doc)
{
    return std::count_if(doc.slots.begin(), doc.slots.end(), [](const TraceSlot& s) { return s.shown; }) >= 2;
}

bool PairShown(const CVelmarDoc& doc, int pair)
{
    if (pair < 0 || pair >= static_cast<int>(kDifferencePairs.size()))
        return false;
    const std::array<int, 2> p = kDifferencePairs[static_cast<std::size_t>(pair)];
    return doc.slots[static_cast<std::size_t>(p[0])].shown && doc.slots[static_cast<std::size_t>(p[1])].shown;
}

bool Visible(const CVelmarDoc& doc)
{
    return doc.difference.on && PairShown(doc, doc.difference.pair);
}

std::optional<DifferenceTrace> Current(const CVelmarDoc& doc)
{
    if (!Visible(doc))
        return std::nullopt;
    const std::array<int, 2> s = Slots(doc.difference);
    const TraceSlot& a = doc.slots[static_cast<std::size_t>(s[0])];
    const TraceSlot& b = doc.slots[static_cast<std::size_t>(s[1])];
    // Every view asks for D on every step of the cursors or the window; D changes only with its
    // inputs, which are compared whole (a few kilobytes) rather than trusted to a change count.
    struct Computed {
        TraceSamples a{}, b{};
        double stepA = 0, stepB = 0;
        int shift = 0;
        DifferenceTrace d;
    };
    // One result per thread, whichever document asks: the traces, steps and shift are compared by
    // value, so a hit is right for any document.
    thread_local std::optional<Computed> last;
    // NaN is unequal to itself; without the second half a slot with a NaN step would be computed
    // anew on every call.
    const auto same = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
    if (!last || last->shift != doc.difference.shift || !same(last->stepA, a.sampleStep) ||
        !same(last->stepB, b.sampleStep) || last->a != a.samples || last->b != b.samples)
        last = Computed{a.samples, b.samples, a.sampleStep, b.sampleStep, doc.difference.shift,
                        ComputeDifference(a, b, doc.difference.shift)};
    return last->d;
}

void FindShift(CVelmarDoc& doc)
{
    // Tests PairShown, not Visible, so a shift can be found while the mode is still off.
    if (!PairShown(doc, doc.difference.pair)) {
        doc.difference.shift = 0;
        return;
    }
    const std::array<int, 2> s = Slots(doc.difference);
    doc.difference.shift = FindDifferenceShift(doc.slots[static_cast<std::size_t>(s[0])],
                                               doc.slots[static_cast<std::size_t>(s[1])]);
}

void TraceLoaded(CVelmarDoc& doc, int slot)
{
    const std::array<int, 2> s = Slots(doc.difference);
    if (doc.difference.on && (slot == s[0] || slot == s[1]))
        FindShift(doc);
}

DifferencePoints Points(const DifferenceTrace& d, int gain, double left, double p)
{
    DifferencePoints points;
    bool started = false;
    const CVelmarDoc::PointSampler sample(d.sampleStep, left, p);
    for (int s = 0; s < kDisplayPoints; ++s) {
        const double index = sample(s);
        // Written as a negation so that a NaN index fails too, before it is cast to an array
        // index.
        if (!(index >= d.begin && index < d.end)) {
            if (started)
                break; // D's data is one run, so nothing follows
            continue;
        }
        if (!started) {
            points.first = s;
            started = true;
        }
        // One past the last point with data: data at points 120 to 379 gives first 120 and end
        // 380.
        points.end = s + 1;
        const int v = GainedDifference(d.values[static_cast<std::size_t>(index)], gain);
        // A difference of 100 at gain 8 is stored as 510, not 800.
        points.values[static_cast<std::size_t>(s)] =
            static_cast<std::int16_t>(std::clamp(v, -kDifferenceDisplayLimit, kDifferenceDisplayLimit));
    }
    if (!started)
        points.first = points.end = 0;
    return points;
}

std::optional<int> ValueAtPoint(const DifferenceTrace& d, double left, double p, int s)
{
    const double index = CVelmarDoc::DisplayPointSample(d.sampleStep, left, p, s);
    if (!(index >= d.begin && index < d.end))
        return std::nullopt;
    return d.values[static_cast<std::size_t>(index)];
}

std::string TableText(const DifferenceState& state, std::optional<int> atK1, std::optional<int> atK2)
{
    const auto value = [](std::optional<int> v) {
        // The sign is printed for zero as well: "+0" is a measured zero, the dash is no data.
        return v ? platform::Format("%+d", *v) : std::string("—");
    };
    return "Разность " + Tag(state) + ": К1 " + value(atK1) + ", К2 " + value(atK2);
}

} // namespace difference
