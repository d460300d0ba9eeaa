/*
 * Measures a line from two traces, one taken from each end: the events of both slots go to
 * MatchTwoEnds, and the result is served as table rows, a mirrored B, drawn positions and a KU.
 * Current is the hub: it matches again when the hash of its inputs changes, and the document's
 * Rows, Mirrored, ShownPosition and DocumentKu start from it. While the mode is not visible they
 * give an empty result, or the position unchanged. Compute does the same work for any choice and
 * stores nothing.
 */
#include "core/document/DocTwoEnd.h"

#include "core/analysis/KnownLength.h"
#include "core/document/DocEvents.h"
#include "core/document/VelmarDoc.h"
#include "core/units/Velocity.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace twoend {
namespace {

bool ValidSlot(int k) { return k >= 0 && k < 3; }

const TraceSlot& SlotOf(const CVelmarDoc& doc, int k) { return doc.slots[static_cast<std::size_t>(k)]; }

// The event search's own result when it has searched this trace already.
events::EventSearchResult Search(const CVelmarDoc& doc, int k)
{
    const SlotEvents& kept = doc.eventSearch.slots[static_cast<std::size_t>(k)];
    const TraceSlot& slot = SlotOf(doc, k);
    // Trace and sensitivity must both still match. Otherwise the trace is searched for this call
    // alone and the result is not put back, so the measurement also works while the event search
    // is inactive.
    if (kept.searched && kept.sensitivity == doc.eventSearch.sensitivity && kept.traceKey == events::TraceKey(slot))
        return kept.result;
    return events::FindEvents(slot, doc.eventSearch.sensitivity);
}

// SlotOf indexes without a check, so both slots must be valid before this is called; Current tests
// Visible first.
std::uint64_t Key(const CVelmarDoc& doc)
{
    const TwoEndState& s = doc.twoEnd;
    std::uint64_t h = events::TraceKey(SlotOf(doc, s.slotA));
    h = events::MixKey(h, events::TraceKey(SlotOf(doc, s.slotB)));
    h = events::MixKey(h, static_cast<std::uint64_t>(s.slotA * 3 + s.slotB));
    // −1 stands for no length, so clearing the field and typing 0 give different keys.
    h = events::MixKey(h, std::bit_cast<std::uint64_t>(s.length.value_or(-1.0)));
    h = events::MixKey(h, std::bit_cast<std::uint64_t>(doc.ku));
    return events::MixKey(h, std::bit_cast<std::uint64_t>(doc.eventSearch.sensitivity));
}

} // namespace

bool Available(const CVelmarDoc& doc)
{
    return std::count_if(doc.slots.begin(), doc.slots.end(), [](const TraceSlot& s) { return s.shown; }) >= 2;
}

bool SlotsShown(const CVelmarDoc& doc, int slotA, int slotB)
{
    // The range checks come first, since SlotOf must not see a bad index.
    return ValidSlot(slotA) && ValidSlot(slotB) && slotA != slotB && SlotOf(doc, slotA).shown &&
           SlotOf(doc, slotB).shown;
}

bool Visible(const CVelmarDoc& doc) { return doc.twoEnd.on && SlotsShown(doc, doc.twoEnd.slotA, doc.twoEnd.slotB); }

TwoEndResult Compute(const CVelmarDoc& doc, int slotA, int slotB, std::optional<double> length)
{
    if (!SlotsShown(doc, slotA, slotB))
        return {};
    const TraceSlot& a = SlotOf(doc, slotA);
    const TraceSlot& b = SlotOf(doc, slotB);
    // Without a far-end echo the typed length says where the end is, through the operator's KU.
    std::optional<double> guess;
    // Metres to position units: 300 m at a usable KU of 2 is 300 × 2 / 1.5 = 400.
    if (length)
        guess = *length * UsableKu(doc.ku) / 1.5;
    return MatchTwoEnds(Search(doc, slotA), a.sampleStep, Search(doc, slotB), b.sampleStep, guess);
}

const TwoEndResult* Current(const CVelmarDoc& doc)
{
    if (!Visible(doc))
        return nullptr;
    const std::uint64_t key = Key(doc);
    // `kept` is mutable so that reading through a const document can fill it. The returned pointer
    // leads into it: its contents are replaced by a later call that finds changed inputs.
    if (!doc.twoEnd.kept || doc.twoEnd.kept->key != key)
        doc.twoEnd.kept = TwoEndState::Kept{key, Compute(doc, doc.twoEnd.slotA, doc.twoEnd.slotB, doc.twoEnd.length)};
    return &doc.twoEnd.kept->result;
}

std::vector<TwoEndRow> Rows(const CVelmarDoc& doc, const TwoEndResult& result, std::optional<double> length)
{
    return MakeRows(result, [&doc](double position) { return doc.PositionToDistance(position); }, length);
}

std::vector<TwoEndRow> Rows(const CVelmarDoc& doc)
{
    const TwoEndResult* result = Current(doc);
    if (result == nullptr || !result->Located())
        return {};
    return Rows(doc, *result, doc.twoEnd.length);
}

MirroredPoints Mirrored(const CVelmarDoc& doc, double left, double p)
{
    MirroredPoints points;
    const TwoEndResult* result = Current(doc);
    if (result == nullptr || !result->Located())
        return points;
    const TraceSlot& b = SlotOf(doc, doc.twoEnd.slotB);
    // The negated comparisons turn away NaN too. An infinite step needs its own test: it would
    // pass as positive and bring every finite position to sample 0.
    if (!(b.sampleStep > 0) || !std::isfinite(b.sampleStep) || !(p > 0))
        return points;
    bool started = false;
    for (int s = 0; s < kDisplayPoints; ++s) {
        // floor, not a cast: −0.4 has to become −1 and fall outside, where truncation would show
        // sample 0. As s grows the index falls, so the run goes through B's samples backwards.
        const double index = std::floor(result->MirroredB(left + s * p) / b.sampleStep);
        if (!(index >= 0 && index < kTraceSamples)) {
            if (started)
                break; // B's samples are one run
            continue;
        }
        if (!started) {
            points.first = s;
            started = true;
        }
        points.end = s + 1;
        points.values[static_cast<std::size_t>(s)] = b.samples[static_cast<std::size_t>(index)];
    }
    if (!started)
        points.first = points.end = 0;
    return points;
}

double ShownPosition(const CVelmarDoc& doc, int slot, double position)
{
    // Only B is mirrored; A and the third slot are drawn where they are.
    if (slot != doc.twoEnd.slotB)
        return position;
    const TwoEndResult* result = Current(doc);
    return result != nullptr && result->Located() ? result->MirroredB(position) : position;
}

std::optional<double> DocumentKu(const CVelmarDoc& doc)
{
    const TwoEndResult* result = Current(doc);
    if (result == nullptr)
        return std::nullopt;
    const std::optional<double> ku = FoundKu(*result, doc.twoEnd.length);
    if (!ku || !doc.twoEnd.length)
        return std::nullopt;
    // The range every KU field takes, judged as KU from a known length judges it.
    const KnownLengthKu checked = KuFromKnownLength(*ku * *doc.twoEnd.length / 1.5, *doc.twoEnd.length);
    if (checked.refusal != KnownLengthRefusal::None)
        return std::nullopt;
    return checked.ku;
}

} // namespace twoend
