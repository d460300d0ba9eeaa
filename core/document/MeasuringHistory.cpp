/*
 * Keeps a stack of earlier measuring states by comparing a new snapshot of the document with the
 * last one whenever an update arrives. Successive changes of one kind share a single entry, the
 * state before the first of them. Going back pops an entry, writes it into the document and tells
 * the views, with recording held off meanwhile.
 */
#include "core/document/MeasuringHistory.h"

#include "core/document/Hints.h"
#include "core/document/VelmarDoc.h"

MeasuringState MeasuringStateOf(const CVelmarDoc& doc)
{
    return {doc.kuBeforeSiteEdit.value_or(doc.ku),
            doc.cursor1.position,
            doc.cursor2.position,
            doc.activeCursor == CursorId::K2 ? 2 : 1,
            doc.zoomLevel,
            doc.zoomCentre,
            doc.zoomCentreLatched,
            doc.range};
}

MeasuringHistory::MeasuringHistory(CVelmarDoc& document) : doc(document), current(MeasuringStateOf(document))
{
    doc.AddView(this);
}

MeasuringHistory::~MeasuringHistory() = default;

MeasuringHistory::Kind MeasuringHistory::KindOf(const MeasuringState& from, const MeasuringState& to)
{
    // The window is tested first: a shorter range can also pull the cursors in, and that is still
    // one window change.
    if (from.range != to.range || from.zoomLevel != to.zoomLevel || from.zoomCentre != to.zoomCentre)
        return Kind::Window;
    // A cursor step moves KU with it: the cursor names the kind.
    if (from.cursor1 != to.cursor1)
        return Kind::Cursor1;
    if (from.cursor2 != to.cursor2)
        return Kind::Cursor2;
    if (from.ku != to.ku)
        return Kind::Ku;
    return Kind::Other;
}

void MeasuringHistory::OnUpdate(platform::View* /*sender*/, long /*hint*/)
{
    const MeasuringState now = MeasuringStateOf(doc);
    // An update that left the measuring state alone does not touch lastKind, so it does not split
    // a run of cursor steps.
    if (restoring || now == current) {
        current = now;
        return;
    }
    const Kind kind = KindOf(current, now);
    // Three steps of cursor 1 and then a new KU push two states: the one before the first step and
    // the one before the KU change. Kind::Other is pushed each time.
    if (kind != lastKind || kind == Kind::Other) {
        states.push_back(current);
        if (states.size() > kDepth)
            states.erase(states.begin());
    }
    lastKind = kind;
    current = now;
}

bool MeasuringHistory::Back()
{
    if (states.empty())
        return false;
    const MeasuringState previous = states.back();
    states.pop_back();
    // SetRange clamps the cursors it finds, so the range goes in before the saved cursor
    // positions.
    doc.SetRange(previous.range);
    doc.zoomLevel = previous.zoomLevel;
    doc.zoomCentre = previous.zoomCentre;
    doc.zoomCentreLatched = previous.zoomCentreLatched;
    doc.cursor1.position = previous.cursor1;
    doc.cursor2.position = previous.cursor2;
    doc.activeCursor = previous.activeCursor == 2 ? CursorId::K2 : CursorId::K1;
    doc.SetKu(previous.ku);
    // While this is set, an update that reaches OnUpdate only refreshes current, so going back
    // does not record itself as a new step.
    restoring = true;
    doc.UpdateAllViews(this, hint::Range);
    doc.UpdateAllViews(this, hint::General);
    restoring = false;
    current = MeasuringStateOf(doc);
    // With no last kind, the next change starts a new step even if it is of the same kind as
    // before.
    lastKind = Kind::None;
    return true;
}
