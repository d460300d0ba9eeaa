#pragma once
#include "core/analysis/EventSearch.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CVelmarDoc;
struct Cursor;

// What the document keeps of the event search: the result of each slot, found once per trace and
// sensitivity. Distances are not kept: they come from the document's distance functions whenever
// the rows are made, so a new KU, V/2 or grid shows at once.
struct SlotEvents {
    bool searched = false;
    std::uint64_t traceKey = 0; // the samples, pulse and step that were searched
    double sensitivity = 0;
    events::EventSearchResult result;
};

struct EventSearchState {
    bool active = false; // asked for once: from then on the results follow every new trace
    double sensitivity = events::kDefaultSensitivity;
    // "Показывать повторные отражения": re-reflections in the printed list and the Ctrl+→/← steps.
    bool showRepeats = false;
    std::array<SlotEvents, 3> slots;
    SlotEvents difference; // the difference trace's, while it is shown; its key covers pair and shift
};

namespace events {

// The slot number of the difference trace's events in the rows.
inline constexpr int kDifferenceSlot = 3;
// "П1" … "П3", "Р" for the difference trace.
std::string SlotText(int slot);

// Searches every shown slot whose trace or sensitivity changed since its last search, and the
// difference trace while it is shown. True when a result changed. Does nothing until the search is
// active.
bool RefreshEvents(CVelmarDoc& doc);

// One row of the event list: the shown slots' events in slot order, then the difference trace's,
// numbered from 1.
struct EventRow {
    int number = 0;
    int slot = 0;        // 0 … 2 for П1 … П3, kDifferenceSlot for the difference trace
    double position = 0; // position units
    double metres = 0;   // through the document's KU or grid
    TraceEvent event;
    std::string remark; // refers to other rows by their numbers
};
// Whether the printed list and the steps along the events take the row: re-reflections only when
// they are asked for.
bool RowIsStepped(const EventSearchState& state, const EventRow& row);
std::vector<EventRow> EventRows(const CVelmarDoc& doc);

// Texts of a row's cells: "%.3f" metres, "%.1f" amplitude.
std::string DistanceText(const EventRow& row);
std::string AmplitudeText(const EventRow& row);

// The cursor the "Управление" mode works on: K1 or K2 in their modes, else the magnifier's.
Cursor& ActiveEventCursor(CVelmarDoc& doc);

// Puts that cursor on `position` (KU follows it, as for every cursor move) and moves the visible
// window there when it lies outside: the magnifier's centre, or a larger range when the position
// is beyond the current one. Returns the hint to send; the caller sends it.
long PutCursorOnEvent(CVelmarDoc& doc, double position);

// The row of `slot` after (forward) or before the position `from`, the nearest one first; nothing
// at either end. Rows within a hundredth of a position unit of `from` count as being there;
// re-reflections count only with `withRepeats`.
std::optional<std::size_t> NeighbourRow(const std::vector<EventRow>& rows, int slot, double from, bool forward,
                                        bool withRepeats = true);

} // namespace events
