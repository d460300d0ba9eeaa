#pragma once
#include "core/analysis/TwoEnd.h"
#include "core/files/TraceSlot.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CVelmarDoc;

// What the operator chose for the two-end measurement, and the pairs found from it: they are found
// again whenever a trace, the slots, the length, the KU or the sensitivity changes.
struct TwoEndState {
    bool on = false;
    int slotA = 0; // end A, slots counted from 0
    int slotB = 1; // end B, drawn from the far end while the mode is on
    std::optional<double> length; // the route's length typed, metres

    struct Kept {
        std::uint64_t key = 0;
        twoend::TwoEndResult result;
    };
    mutable std::optional<Kept> kept; // derived from the fields above and the document's traces
};

namespace twoend {

// The mode can be on while at least two slots are shown.
bool Available(const CVelmarDoc& doc);
// Both slots are shown and differ.
bool SlotsShown(const CVelmarDoc& doc, int slotA, int slotB);
// The mode is on and its two slots are shown: B is drawn mirrored and the pairs are listed.
bool Visible(const CVelmarDoc& doc);

// The pairs of the document's A and B; nothing while not Visible.
const TwoEndResult* Current(const CVelmarDoc& doc);
// The same for any two slots and length, not kept (the dialog shows what its choice would give).
TwoEndResult Compute(const CVelmarDoc& doc, int slotA, int slotB, std::optional<double> length);
// The table's rows by the document's distances; empty while not Visible or nothing was found.
std::vector<TwoEndRow> Rows(const CVelmarDoc& doc);
std::vector<TwoEndRow> Rows(const CVelmarDoc& doc, const TwoEndResult& result, std::optional<double> length);

// B at display point s of the window left … left + 500 p, read from its far end (position P − p
// under A's p): the run of points [first, end) where B has samples there.
struct MirroredPoints {
    DisplayPoints values{};
    int first = 0;
    int end = 0;
};
MirroredPoints Mirrored(const CVelmarDoc& doc, double left, double p);

// Where a position of `slot`'s trace is drawn: B's mirrored while the mode shows it, else itself.
double ShownPosition(const CVelmarDoc& doc, int slot, double position);

// The KU found (see FoundKu) for the document's choice, within 1 … 3; nothing otherwise.
std::optional<double> DocumentKu(const CVelmarDoc& doc);

} // namespace twoend
