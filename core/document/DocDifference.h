#pragma once
#include "core/analysis/DifferenceTrace.h"
#include "platform/Geometry.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class CVelmarDoc;

// The pairs the difference trace can take, slots counted from 0, in menu order: П1 − П2, П1 − П3, П2 − П3.
inline constexpr std::array<std::array<int, 2>, 3> kDifferencePairs = {{{0, 1}, {0, 2}, {1, 2}}};
// Gained values are kept within this, so the display points fit 16 bits; the plot clips further.
inline constexpr int kDifferenceDisplayLimit = 510;

// D's own colour in every graph: none of the slots' or cursors' colours, and it reads both on the
// screen's black and on the white page.
inline constexpr platform::Rgb kDifferenceColour{0, 170, 70};

// What the operator chose for the difference trace; D itself is computed from it on demand.
struct DifferenceState {
    bool on = false;
    int pair = 0;          // index into kDifferencePairs
    bool reversed = false; // the second slot minus the first
    int shift = 0;         // samples, B moved against A (±100)
    int gain = 1;          // 1, 2, 4 or 8
};

// D over the display points of a window: value × gain clamped to ±510 where D has data, which is
// the run of points [first, end).
struct DifferencePoints {
    std::array<std::int16_t, kDisplayPoints> values{};
    int first = 0;
    int end = 0;
};

namespace difference {

// A and B of the chosen pair in the chosen order.
std::array<int, 2> Slots(const DifferenceState& state);
// "П1−П2", or "П2−П1" reversed.
std::string Tag(const DifferenceState& state);

// The mode can be on while at least two slots are shown.
bool Available(const CVelmarDoc& doc);
// Both slots of pair `pair` are shown.
bool PairShown(const CVelmarDoc& doc, int pair);
// The mode is on and both slots of its pair are shown: D is drawn, listed and exported.
bool Visible(const CVelmarDoc& doc);

// D of the document's pair with its shift; nothing while not Visible.
std::optional<DifferenceTrace> Current(const CVelmarDoc& doc);

// Finds the shift that lines the pair's launches up and keeps it; 0 while the pair is not shown.
void FindShift(CVelmarDoc& doc);
// A trace was just loaded into `slot`: while the mode is on and the slot is one of its pair, the
// shift is found again (a typed shift belonged to the trace that left).
void TraceLoaded(CVelmarDoc& doc, int slot);

// D's display points by the graphs' rule (CVelmarDoc::ResamplePoints): point s shows D's sample
// trunc(s × p / step) + trunc(left / step).
DifferencePoints Points(const DifferenceTrace& d, int gain, double left, double p);

// D at display point s of the window, as the graphs take it (before gain); nothing where D has no data.
std::optional<int> ValueAtPoint(const DifferenceTrace& d, double left, double p, int s);

// The table's name of D with its values under the cursors: "Разность П1−П2: К1 -12, К2 +40"; "—" for a
// cursor where D has no data.
std::string TableText(const DifferenceState& state, std::optional<int> atK1, std::optional<int> atK2);

} // namespace difference
