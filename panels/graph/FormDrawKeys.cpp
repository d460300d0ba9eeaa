// The main graph's keys and cursor drags.
#include "core/document/VelmarDoc.h"
#include "panels/base/GraphKeys.h"
#include "panels/graph/FormDraw.h"

#include <QKeyEvent>
#include <cmath>
#include <cstdlib>

namespace {
constexpr int kGrabPixels = 4; // how near a cursor's line a press takes it
}

void CFormDraw::keyPressEvent(QKeyEvent* event)
{
    // The table never takes the focus; the panel or its plot has it here.
    if (HandleGraphKey(Doc(), *event))
        event->accept();
    else
        FormView::keyPressEvent(event);
}

void CFormDraw::OnPlotPressed()
{
    draggedCursor.reset();
    CVelmarDoc* doc = Doc();
    if (doc == nullptr)
        return;
    const WindowSpan w = doc->VisibleWindow();
    const double p = w.width / kDisplayPoints;
    if (!std::isfinite(p) || p <= 0)
        return;
    const int pressX = plot.PressPixel().x;
    int best = kGrabPixels + 1;
    // The active cursor first, so two lines on one pixel give the one the operator works with.
    for (CursorId id : {doc->activeCursor, doc->activeCursor == CursorId::K1 ? CursorId::K2 : CursorId::K1}) {
        const double position = doc->CursorFor(id).position;
        if (position < w.left || position > w.right)
            continue;
        const int distance = std::abs(plot.OwnerX((position - w.left) / p) - pressX);
        if (distance < best) {
            best = distance;
            draggedCursor = id;
        }
    }
}

void CFormDraw::OnPlotDragged()
{
    CVelmarDoc* doc = Doc();
    if (doc == nullptr || !draggedCursor)
        return;
    Cursor& cursor = doc->CursorFor(*draggedCursor);
    const double before = cursor.position;
    doc->SetCursorAtPoint(cursor, plot.GetClickPosition().x);
    if (cursor.position != before)
        doc->UpdateAllViews(nullptr, hint::General);
}
