/*
 * Copies the document's measuring state into a plain record and puts such a record back. Capturing
 * only reads the document. Restoring loads the trace files first, then sets the range, then the
 * values that are bounded by that range, and last the grid and the two-end state. A file that
 * fails does not stop the restore: its path goes into the outcome, which is later turned into one
 * text for the operator.
 */
#include "core/document/MeasurementState.h"

#include "platform/Format.h"

#include "core/document/VelmarDoc.h"
#include "core/files/GridFile.h"
#include "core/units/RangeTable.h"
#include "platform/Files.h"

#include <algorithm>
#include <cmath>

Measurement CaptureMeasurement(const CVelmarDoc& doc, const std::string& gridPath)
{
    Measurement m;
    for (std::size_t k = 0; k < 3; ++k) {
        const TraceSlot& slot = doc.slots[k];
        MeasuredSlot& saved = m.slots[k];
        // A slot without a name keeps an empty path, and RestoreMeasurement reads an empty path as
        // a slot to leave hidden.
        if (slot.name.empty())
            continue;
        saved.path = platform::ResolvePath(slot.folder, slot.name + ".tdr");
        saved.shown = slot.shown;
        saved.offset = slot.offsetY;
        // Size and write time are the stamp by which a later restore notices that the file was
        // changed. Without a directory entry the stamp keeps its initial values.
        if (const auto entry = platform::StatFile(saved.path)) {
            saved.size = static_cast<std::int64_t>(entry->size);
            saved.lastWrite = entry->lastWrite;
        }
    }
    m.range = doc.range;
    m.zoomLevel = doc.zoomLevel;
    m.zoomCentre = doc.zoomCentre;
    m.cursor1 = doc.cursor1.position;
    m.cursor2 = doc.cursor2.position;
    m.activeCursor = doc.activeCursor == CursorId::K2 ? 2 : 1;
    // While a site is being edited, kuBeforeSiteEdit holds the KU from before the edit, and that
    // one is saved.
    m.ku = doc.kuBeforeSiteEdit.value_or(doc.ku);
    // The path is kept only for a grid that is in use and has sites; an empty path makes the
    // restore leave the grid off.
    m.gridPath = doc.GridActive() ? gridPath : std::string();
    m.velocityMode = doc.velocityMode;
    m.returnLoss = doc.returnLossMode;
    m.differenceOn = doc.difference.on;
    m.differencePair = doc.difference.pair;
    m.differenceReversed = doc.difference.reversed;
    m.differenceShift = doc.difference.shift;
    m.differenceGain = doc.difference.gain;
    // Slots count from 0 in the document and from 1 in the record, as text: slot 0 is written "1",
    // and SlotIndex turns it back into 0.
    m.twoEnd.a = std::to_string(doc.twoEnd.slotA + 1);
    m.twoEnd.b = std::to_string(doc.twoEnd.slotB + 1);
    // Three decimals are kept, so 12.3456 becomes "12.346". An unset length is empty text, which
    // RestoreTwoEnd reads as unset again.
    m.twoEnd.length = doc.twoEnd.length ? platform::Format("%.3f", *doc.twoEnd.length) : std::string();
    m.twoEnd.on = doc.twoEnd.on;
    return m;
}

namespace {

// A slot number 1 … 3 as written; nothing for any other text.
std::optional<int> SlotIndex(const std::string& text)
{
    // The size test comes first, so text[0] is read only from a one-character string: "2" gives 1,
    // while "" and "12" give nothing.
    if (text.size() != 1 || text[0] < '1' || text[0] > '3')
        return std::nullopt;
    return text[0] - '1';
}

// Ends that are not two different slots fall back to П1 and П2; a length that is no positive
// number is left empty, as the dialog would have it.
void RestoreTwoEnd(TwoEndState& state, const Measurement::TwoEnd& saved)
{
    const std::optional<int> a = SlotIndex(saved.a), b = SlotIndex(saved.b);
    // One bad end replaces both: "3" with "x" gives slots 0 and 1, and so does "2" with "2".
    const bool usable = a && b && *a != *b;
    state.slotA = usable ? *a : 0;
    state.slotB = usable ? *b : 1;
    const double length = saved.length.empty() ? 0.0 : platform::ParseDouble(saved.length);
    state.length = length > 0 ? std::optional<double>(length) : std::nullopt;
    state.on = saved.on;
    state.kept.reset();
}

} // namespace

RestoreOutcome RestoreMeasurement(CVelmarDoc& doc, const Measurement& m)
{
    RestoreOutcome outcome;
    for (std::size_t k = 0; k < 3; ++k) {
        const MeasuredSlot& saved = m.slots[k];
        TraceSlot& slot = doc.slots[k];
        // Hidden first, so that a slot with no path or with a file that fails to load stays off;
        // the saved flag is applied only after a successful load.
        slot.shown = false;
        if (saved.path.empty())
            continue;
        const std::string folder = platform::FolderOf(saved.path);
        std::string name = platform::FileNameOf(saved.path);
        // CaptureMeasurement added the extension and LoadTraceFile gets the name without it:
        // "a.tdr" becomes "a". The comparison is case-sensitive, and a bare ".tdr" is left whole.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tdr") == 0)
            name.resize(name.size() - 4);
        if (!LoadTraceFile(slot, folder, name)) {
            outcome.missing.push_back(saved.path);
            continue;
        }
        const auto entry = platform::StatFile(saved.path);
        // A negative saved size means there is no stamp to compare. A changed file is still shown,
        // it is only reported.
        if (saved.size >= 0 && (!entry || static_cast<std::int64_t>(entry->size) != saved.size ||
                                entry->lastWrite != saved.lastWrite))
            outcome.changed.push_back(saved.path);
        slot.shown = saved.shown;
        slot.offsetY = std::clamp(saved.offset, -kOffsetLimit, kOffsetLimit);
    }
    // A range that is not in the table leaves the document's own range. This step comes before the
    // zoom, the centre and the cursors because they are clamped against doc.range.
    if (rangetable::IndexOf(m.range) >= 0)
        doc.SetRange(m.range);
    doc.zoomLevel = std::clamp(m.zoomLevel, 0, rangetable::ZoomLimitFor(doc.range));
    doc.zoomCentre = std::clamp(m.zoomCentre, 0.0, doc.range);
    // With the zoom on, the centre must count as latched, or the next zoom step would replace the
    // restored centre with the active cursor's position.
    doc.zoomCentreLatched = doc.zoomLevel != 0;
    doc.cursor1.position = std::clamp(m.cursor1, 0.0, doc.range);
    doc.cursor2.position = std::clamp(m.cursor2, 0.0, doc.range);
    doc.activeCursor = m.activeCursor == 2 ? CursorId::K2 : CursorId::K1;
    // SetKu refuses an invalid value, and the document then keeps the KU it had.
    doc.SetKu(m.ku);
    doc.velocityMode = m.velocityMode;
    doc.returnLossMode = m.returnLoss;
    doc.difference.on = m.differenceOn;
    doc.difference.pair = std::clamp(m.differencePair, 0, 2);
    doc.difference.reversed = m.differenceReversed;
    doc.difference.shift = std::clamp(m.differenceShift, -100, 100);
    // Only 1, 2, 4 and 8 are taken as gains; a saved 3 becomes 1.
    doc.difference.gain = (m.differenceGain == 2 || m.differenceGain == 4 || m.differenceGain == 8) ? m.differenceGain : 1;
    // Switched off before the path is looked at, so a measurement without a grid, or with one that
    // fails to load or has no sites, ends with the grid out of use.
    doc.gridInUse = false;
    if (!m.gridPath.empty()) {
        GridFile grid;
        if (grid.Load(m.gridPath) && grid.SiteCount() > 0) {
            doc.sites = grid.Sites();
            std::string name = platform::FileNameOf(m.gridPath);
            // The last four characters are cut whatever they are: "line.abc" becomes "line".
            if (name.size() > 4)
                name.resize(name.size() - 4);
            doc.gridName = name;
            doc.gridInUse = doc.gridLoaded = true;
        } else {
            outcome.missing.push_back(m.gridPath);
        }
    }
    RestoreTwoEnd(doc.twoEnd, m.twoEnd);
    return outcome;
}

std::string RestoreMessage(const RestoreOutcome& outcome)
{
    if (outcome.Clean())
        return {};
    std::string text = "Измерение открыто не полностью.";
    if (!outcome.missing.empty()) {
        text += "\nНе найдены или не читаются:";
        for (const std::string& path : outcome.missing)
            text += "\n«" + path + "»";
    }
    if (!outcome.changed.empty()) {
        text += "\nИзменились после сохранения измерения:";
        for (const std::string& path : outcome.changed)
            text += "\n«" + path + "»";
    }
    return text;
}
