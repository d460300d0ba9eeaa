/*
 * Keeps the event search's results in step with the document's traces and turns them into numbered
 * rows, cell texts and cursor moves. RefreshEvents hashes each shown slot and searches again where
 * the hash or the sensitivity differs from the kept one, then treats the difference trace the same
 * way. EventRows searches nothing itself, so it has to follow a refresh to list the current
 * traces. NeighbourRow picks a row from that list, and PutCursorOnEvent takes a position and moves
 * the active cursor there, with the range or the magnifier's centre when needed.
 */
#include "core/document/DocEvents.h"

#include "core/units/DisplayFormats.h"
#include "core/document/Hints.h"
#include "core/units/RangeTable.h"
#include "core/document/VelmarDoc.h"
#include "platform/Format.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace events {
namespace {

constexpr double kSamePlace = 0.01; // position units

// FNV-1a over what the search reads, so a reloaded or replaced trace is searched again.
std::uint64_t TraceKey(const TraceSlot& slot)
{
    // Anything more the search comes to read has to be mixed in here too, or a change to it alone
    // would leave the old result in use.
    std::uint64_t h = 1469598103934665603ULL;
    const auto mix = [&h](std::uint64_t byte) {
        h ^= byte;
        h *= 1099511628211ULL;
    };
    // The cast to an unsigned byte keeps a negative sample to one byte: −1 goes in as 0xFF, not
    // sign-extended to 64 bits.
    for (const std::int8_t s : slot.samples)
        mix(static_cast<std::uint8_t>(s));
    // Doubles go in by their bits, so a NaN that stays the same keeps its key and does not cause a
    // search on every refresh.
    for (const double v : {slot.pulse, slot.sampleStep})
        for (int i = 0; i < 8; ++i)
            mix((std::bit_cast<std::uint64_t>(v) >> (8 * i)) & 0xFF);
    return h;
}

// The order of the calls matters: the same values mixed in another order give another hash, as A
// and B swapped must.
std::uint64_t Mix(std::uint64_t h, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i) {
        h ^= (value >> (8 * i)) & 0xFF;
        h *= 1099511628211ULL;
    }
    return h;
}

// What D's search reads: both traces, their order and the shift.
std::uint64_t DifferenceKey(const CVelmarDoc& doc)
{
    const std::array<int, 2> s = difference::Slots(doc.difference);
    std::uint64_t h = TraceKey(doc.slots[static_cast<std::size_t>(s[0])]);
    h = Mix(h, TraceKey(doc.slots[static_cast<std::size_t>(s[1])]));
    // Distinct for each ordered pair of slots 0 … 2: {0, 2} gives 2 and {2, 0} gives 6.
    h = Mix(h, static_cast<std::uint64_t>(s[0] * 3 + s[1]));
    return Mix(h, static_cast<std::uint64_t>(static_cast<std::int64_t>(doc.difference.shift)));
}

bool RefreshDifferenceEvents(CVelmarDoc& doc)
{
    EventSearchState& state = doc.eventSearch;
    SlotEvents& kept = state.difference;
    const std::optional<DifferenceTrace> d = difference::Current(doc);
    // The kept result stays while D is hidden; if the same pair and shift come back, its key still
    // matches and no search is needed.
    if (!d)
        return false;
    const std::uint64_t key = DifferenceKey(doc);
    if (kept.searched && kept.traceKey == key && kept.sensitivity == state.sensitivity)
        return false;
    const TraceSlot& a = doc.slots[static_cast<std::size_t>(difference::Slots(doc.difference)[0])];
    // The search of D also takes the events of A, on whose samples D lies; they are found here
    // afresh at the same sensitivity.
    kept.result = FindDifferenceEvents(d->values, d->begin, d->end, FindEvents(a, state.sensitivity), state.sensitivity);
    kept.traceKey = key;
    kept.sensitivity = state.sensitivity;
    kept.searched = true;
    return true;
}

} // namespace

std::string SlotText(int slot)
{
    return slot == kDifferenceSlot ? std::string("Р") : platform::Format("П%d", slot + 1);
}

bool RefreshEvents(CVelmarDoc& doc)
{
    EventSearchState& state = doc.eventSearch;
    if (!state.active)
        return false;
    bool changed = false;
    for (std::size_t k = 0; k < doc.slots.size(); ++k) {
        const TraceSlot& slot = doc.slots[k];
        SlotEvents& kept = state.slots[k];
        // A hidden slot keeps its last result; its key decides whether that still holds when the
        // slot is shown again.
        if (!slot.shown)
            continue;
        const std::uint64_t key = TraceKey(slot);
        if (kept.searched && kept.traceKey == key && kept.sensitivity == state.sensitivity)
            continue;
        kept.result = FindEvents(slot, state.sensitivity);
        kept.traceKey = key;
        kept.sensitivity = state.sensitivity;
        kept.searched = true;
        changed = true;
    }
    // The call stands first so that || cannot skip it when a slot has already changed.
    return RefreshDifferenceEvents(doc) || changed;
}

std::vector<EventRow> EventRows(const CVelmarDoc& doc)
{
    std::vector<EventRow> rows;
    if (!doc.eventSearch.active)
        return rows;
    for (std::size_t k = 0; k < doc.slots.size(); ++k) {
        const TraceSlot& slot = doc.slots[k];
        const SlotEvents& kept = doc.eventSearch.slots[k];
        if (!slot.shown || !kept.searched)
            continue;
        // The row number of this slot's first event. repeatOf counts within the slot's own events,
        // so the sum gives a row number: after 4 rows of П1, first is 5 and a repeatOf of 2 points
        // to row 7.
        const int first = static_cast<int>(rows.size()) + 1;
        for (const TraceEvent& e : kept.result.events) {
            EventRow row;
            row.number = static_cast<int>(rows.size()) + 1;
            row.slot = static_cast<int>(k);
            row.position = EventPosition(e, slot.sampleStep);
            row.metres = doc.PositionToDistance(row.position);
            row.event = e;
            row.remark = EventRemark(e, first + e.repeatOf);
            if (e.kind == EventKind::LaunchEnd) {
                // The dead zone's end is kept in samples: the step makes it a position, and the
                // document makes that metres.
                const double zoneEnd = doc.PositionToDistance(kept.result.deadZoneEnd * slot.sampleStep);
                row.remark += " " + FormatFiniteValue("%.3f", zoneEnd) + " м";
            }
            rows.push_back(std::move(row));
        }
    }
    const SlotEvents& kept = doc.eventSearch.difference;
    // The key is checked as well: after a new pair, order or shift the kept events belong to
    // another D, and the remarks below would name the wrong slots.
    if (!difference::Visible(doc) || !kept.searched || kept.traceKey != DifferenceKey(doc))
        return rows;
    // D lies on A's samples.
    const std::array<int, 2> pair = difference::Slots(doc.difference);
    const double step = doc.slots[static_cast<std::size_t>(pair[0])].sampleStep;
    for (const TraceEvent& e : kept.result.events) {
        EventRow row;
        row.number = static_cast<int>(rows.size()) + 1;
        row.slot = kDifferenceSlot;
        row.position = EventPosition(e, step);
        row.metres = doc.PositionToDistance(row.position);
        row.event = e;
        // D = A − B as drawn; told in the slots' own order, whichever of them is A.
        const bool aAbove = e.polarity * kept.result.launchSign > 0;
        // With П1−П3 and П1 above, A is above and the later slot is not: "П3 ниже П1". Reversed,
        // П3 is A and lies below, and the remark comes out the same.
        const bool laterAbove = pair[0] > pair[1] ? aAbove : !aAbove;
        row.remark = SlotText(std::max(pair[0], pair[1])) + (laterAbove ? " выше " : " ниже ") +
                     SlotText(std::min(pair[0], pair[1]));
        rows.push_back(std::move(row));
    }
    return rows;
}

bool RowIsStepped(const EventSearchState& state, const EventRow& row)
{
    return state.showRepeats || row.event.kind != EventKind::Repeat;
}

std::string DistanceText(const EventRow& row) { return FormatFiniteValue("%.3f", row.metres); }

std::string AmplitudeText(const EventRow& row) { return FormatFiniteValue("%.1f", row.event.amplitude); }

Cursor& ActiveEventCursor(CVelmarDoc& doc)
{
    if (doc.mouseMode == mousemode::Cursor1)
        return doc.cursor1;
    if (doc.mouseMode == mousemode::Cursor2)
        return doc.cursor2;
    return doc.ActiveCursor();
}

long PutCursorOnEvent(CVelmarDoc& doc, double position)
{
    // No range holds a position beyond the longest one: the cursor would leave every scale.
    if (!std::isfinite(position) || position < 0 || position > rangetable::kRanges.back())
        return hint::General;
    Cursor& cursor = ActiveEventCursor(doc);
    cursor.position = position;
    doc.ku = doc.KuAt(position);
    long sent = hint::General;
    if (position > doc.range) {
        // The trace was recorded at a longer range than the one shown: show the range that holds it.
        const auto it = std::find_if(rangetable::kRanges.begin(), rangetable::kRanges.end(),
                                     [&](double r) { return r >= position; });
        if (it != rangetable::kRanges.end()) {
            doc.range = *it;
            doc.SetZoomLevel(doc.zoomLevel);
            sent = hint::Range;
        }
    }
    // Read after the range may have changed, so the test is made against the window now in force.
    // A position on the window's edge counts as visible, and at zoom level 0 the centre is left
    // alone.
    const WindowSpan w = doc.VisibleWindow();
    if (doc.zoomLevel > 0 && (position < w.left || position > w.right)) {
        doc.zoomCentre = position;
        doc.zoomCentreLatched = true;
    }
    return sent;
}

std::optional<std::size_t> NeighbourRow(const std::vector<EventRow>& rows, int slot, double from, bool forward,
                                        bool withRepeats)
{
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const EventRow& r = rows[i];
        if (r.slot != slot || (!withRepeats && r.event.kind == EventKind::Repeat))
            continue;
        // The margin keeps a step from finding the event the cursor already stands on: from 12.00
        // forward, a row at 12.005 is passed over and one at 12.02 is taken.
        const bool beyond = forward ? r.position > from + kSamePlace : r.position < from - kSamePlace;
        if (!beyond)
            continue;
        // The rows need not be sorted by position. Of rows at equal positions the first in the
        // list wins, and what is returned is an index into `rows`, not a row number.
        if (!best || (forward ? r.position < rows[*best].position : r.position > rows[*best].position))
            best = i;
    }
    return best;
}

} // namespace events
