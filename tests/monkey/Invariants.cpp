/*
 * Checks a document's state and compares saved settings with what a new document reads.
 * DocumentFault returns at the first failed check, so later checks can build on earlier ones: the
 * zoom limit is looked up only for a range already found in the table. KeptBy copies the settings
 * out of a live document, and ReadBackFault constructs a second document and compares it with that
 * copy. The settings must therefore be written between those two calls. In both checks an empty
 * string means that nothing is wrong.
 */
#include "Invariants.h"

#include "core/files/GridFile.h"
#include "core/units/RangeTable.h"
#include "core/document/VelmarDoc.h"

#include <algorithm>
#include <cmath>

namespace monkey {

std::string DocumentFault(const CVelmarDoc& doc)
{
    const auto finite = [](double v) { return std::isfinite(v); };
    if (rangetable::IndexOf(doc.range) < 0)
        return "range " + std::to_string(doc.range) + " is none of the 14";
    // The finite test is needed besides the two bounds, because every ordering comparison with NaN
    // is false and NaN would pass both. Positions exactly at 0 and at the range are allowed.
    for (const Cursor* c : {&doc.cursor1, &doc.cursor2})
        if (!finite(c->position) || c->position < 0 || c->position > doc.range)
            return "cursor " + std::to_string(c->position) + " outside the range " + std::to_string(doc.range);
    if (doc.zoomLevel < 0 || doc.zoomLevel > rangetable::ZoomLimitFor(doc.range))
        return "zoom level " + std::to_string(doc.zoomLevel) + " for range " + std::to_string(doc.range);
    if (!finite(doc.zoomCentre))
        return "zoom centre not finite";
    for (std::size_t k = 0; k < doc.slots.size(); ++k)
        if (std::abs(doc.slots[k].offsetY) > kOffsetLimit)
            return "offset of slot " + std::to_string(k + 1) + " is " + std::to_string(doc.slots[k].offsetY);
    if (!finite(doc.ku) || doc.ku <= 0)
        return "KU " + std::to_string(doc.ku);
    // The optional is tested first, so it is dereferenced only when it holds a value.
    if (doc.kuBeforeSiteEdit && (!finite(*doc.kuBeforeSiteEdit) || *doc.kuBeforeSiteEdit <= 0))
        return "kept KU " + std::to_string(*doc.kuBeforeSiteEdit);
    static constexpr std::array<int, 6> modes = {mousemode::Zoom,    mousemode::Cursor1, mousemode::Cursor2,
                                                 mousemode::Memory1, mousemode::Memory2, mousemode::Memory3};
    if (std::find(modes.begin(), modes.end(), doc.mouseMode) == modes.end())
        return "mouse mode " + std::to_string(doc.mouseMode);
    if (doc.sites.size() > static_cast<std::size_t>(kMaxGridSites))
        return std::to_string(doc.sites.size()) + " grid sites";
    // The sites must form a chain from 0: each starts exactly where the one before it ended. If
    // the second site ends at 250, the third must start at 250, with no tolerance, so a start has
    // to be carried over rather than computed another way. A site of zero length passes.
    double start = 0;
    for (std::size_t i = 0; i < doc.sites.size(); ++i) {
        const GridSite& s = doc.sites[i];
        if (!finite(s.ku) || !finite(s.length) || !finite(s.start) || !finite(s.end) || s.length < 0 ||
            s.start != start || s.end < s.start)
            return "grid site " + std::to_string(i + 1) + " out of bounds (ku " + std::to_string(s.ku) + ", start " +
                   std::to_string(s.start) + ", end " + std::to_string(s.end) + ")";
        start = s.end;
    }
    // The window is computed from the document's state, so this catches bad combinations of values
    // that pass one by one. An empty window, with left equal to right, is accepted.
    const WindowSpan w = doc.VisibleWindow();
    if (!finite(w.left) || !finite(w.right) || w.left < 0 || w.right > doc.range || w.left > w.right)
        return "visible window " + std::to_string(w.left) + "…" + std::to_string(w.right);
    const CursorReadout r = doc.CursorDistances();
    if (!finite(r.distance1) || !finite(r.distance2))
        return "cursor distance not finite";
    return {};
}

KeptSettings KeptBy(const CVelmarDoc& doc)
{
    KeptSettings kept;
    kept.range = doc.range;
    kept.mouseMode = doc.mouseMode;
    kept.ku = doc.kuBeforeSiteEdit.value_or(doc.ku); // an open site editor's KU is not saved
    kept.cursor1 = doc.cursor1.position;
    kept.cursor2 = doc.cursor2.position;
    for (std::size_t k = 0; k < 3; ++k)
        kept.offsets[k] = doc.slots[k].offsetY;
    kept.approximation = doc.approximation;
    kept.markers = doc.showMarkers;
    kept.velocity = doc.velocityMode;
    kept.returnLoss = doc.returnLossMode;
    return kept;
}

std::string ReadBackFault(const KeptSettings& kept)
{
    CVelmarDoc back;
    // Set before the first return, so that this temporary document leaves the settings under
    // comparison as they are.
    back.saveSettingsOnClose = false;
    // Positions and KU are kept in thousandths.
    const auto near = [](double a, double b) { return std::abs(a - b) <= 0.0011; };
    if (back.range != kept.range)
        return "range " + std::to_string(kept.range) + " read back as " + std::to_string(back.range);
    if (back.mouseMode != kept.mouseMode)
        return "mouse mode";
    // The tolerance is slightly more than one thousandth, so a value cut off instead of rounded
    // passes as well: 1.4679 read back as 1.467 differs by 0.0009.
    if (!near(back.ku, kept.ku))
        return "KU " + std::to_string(kept.ku) + " read back as " + std::to_string(back.ku);
    if (!near(back.cursor1.position, kept.cursor1) || !near(back.cursor2.position, kept.cursor2))
        return "cursors " + std::to_string(kept.cursor1) + ", " + std::to_string(kept.cursor2) + " read back as " +
               std::to_string(back.cursor1.position) + ", " + std::to_string(back.cursor2.position);
    if (back.approximation != kept.approximation || back.showMarkers != kept.markers ||
        back.velocityMode != kept.velocity || back.returnLossMode != kept.returnLoss)
        return "switches";
    // Offsets are whole numbers and must come back exactly; the message counts slots from 1.
    for (std::size_t k = 0; k < 3; ++k)
        if (back.slots[k].offsetY != kept.offsets[k])
            return "offset of slot " + std::to_string(k + 1);
    return {};
}

} // namespace monkey
