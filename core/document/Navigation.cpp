/*
 * Turns navigation keys into cursor steps, slides of the visible window and zoom steps. The movers
 * work in display points or window widths, change the document and report whether anything moved,
 * without telling the views. ApplyNavKey picks the mover for the key and sends a single update
 * when it reports a change.
 */
#include "core/document/Navigation.h"

#include "core/document/VelmarDoc.h"
#include "core/files/TraceSlot.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kCoarseStep = 10;
}

bool MoveCursorByPoints(CVelmarDoc& doc, Cursor& cursor, int points)
{
    const WindowSpan w = doc.VisibleWindow();
    const double p = w.width / kDisplayPoints;
    if (!std::isfinite(w.left) || !std::isfinite(p) || p <= 0)
        return false;
    // Counts from the nearest point of the window: a cursor 3.4 points from the left edge counts
    // as 3, and one step right puts it on 4.
    double k = std::floor((cursor.position - w.left) / p + 0.5);
    if (!std::isfinite(k))
        k = 0;
    // Point 0 is the left edge and point kDisplayPoints the right one, so both edges can be
    // reached.
    const double next = std::clamp(k + points, 0.0, double(kDisplayPoints));
    const double position = w.left + next * p;
    if (position == cursor.position)
        return false;
    cursor.position = position;
    doc.ku = doc.KuAt(cursor.position);
    return true;
}

bool MoveCursorToEdge(CVelmarDoc& doc, Cursor& cursor, bool right)
{
    // From any point of the window, twice its points leads past the edge, and the clamp in
    // MoveCursorByPoints stops there.
    return MoveCursorByPoints(doc, cursor, right ? kDisplayPoints * 2 : -kDisplayPoints * 2);
}

bool SlideWindow(CVelmarDoc& doc, double widths)
{
    const WindowSpan w = doc.VisibleWindow();
    const double half = w.width / 2;
    // A window as wide as the range has nowhere to slide.
    if (!std::isfinite(half) || !std::isfinite(widths) || half <= 0 || half * 2 >= doc.range)
        return false;
    // From where the window stands, not from a centre left past an edge; steps of whole points
    // keep the window's points on the display grid.
    const double from = (w.left + w.right) / 2;
    // With a range of 100 and a window of 25 the centre stays within 12.5 to 87.5: from 80, one
    // width to the right gives 87.5.
    const double next = std::clamp(from + widths * w.width, half, doc.range - half);
    if (next == from)
        return false;
    doc.zoomCentre = next;
    return true;
}

bool ApplyNavKey(CVelmarDoc& doc, NavKey key, bool coarse)
{
    Cursor& cursor = doc.ActiveCursor();
    const int step = coarse ? kCoarseStep : 1;
    bool changed = false;
    switch (key) {
    case NavKey::Left: changed = MoveCursorByPoints(doc, cursor, -step); break;
    case NavKey::Right: changed = MoveCursorByPoints(doc, cursor, step); break;
    case NavKey::Home: changed = MoveCursorToEdge(doc, cursor, false); break;
    case NavKey::End: changed = MoveCursorToEdge(doc, cursor, true); break;
    case NavKey::PageUp: changed = SlideWindow(doc, -1); break;
    case NavKey::PageDown: changed = SlideWindow(doc, 1); break;
    // StepZoom takes wheel deltas: -120 zooms out, any other value zooms in.
    case NavKey::ZoomIn: changed = doc.StepZoom(120); break;
    case NavKey::ZoomOut: changed = doc.StepZoom(-120); break;
    }
    if (changed)
        doc.UpdateAllViews(nullptr, hint::General);
    return changed;
}
