/*
 * Shows both cursor distances, the gap between them and the magnifier level, and passes the
 * operator's entries to the document. The controls are created in OnInitialUpdate, and Refresh
 * fills them from the document after each update except hint 1. A typed distance is first tried on
 * the document, which either places the cursor or returns the allowed range for the refusal.
 * Refresh and Layout need the controls, so both wait for initialised.
 */
#include "panels/side/FormSet.h"

#include "controls/HSpin.h"
#include "core/document/Hints.h"
#include "core/units/RangeTable.h"
#include "core/document/VelmarDoc.h"
#include "core/units/Velocity.h"
#include "panels/side/DistanceEntry.h"
#include "platform/Format.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <cmath>

namespace {

// This order is shared by kControlWidths and the controls array in Layout; the three must change
// together.
const char* const kLabelTexts[4] = {"K1", "K2", "L", "Лупа"}; // Latin K and L
constexpr int kControlWidths[4] = {160, 160, 95, 45};
constexpr int kFixedWidth = 470; // controls and spacing, without the labels

QString Metres(double metres)
{
    return QString::fromStdString(platform::Format("%.3f м", metres));
}

} // namespace

CFormSet::CFormSet(QWidget* parent) : FormView(parent)
{
    for (std::size_t i = 0; i < labels.size(); ++i) {
        labels[i] = new QLabel(QString::fromUtf8(kLabelTexts[i]), this);
        labels[i]->adjustSize();
    }
}

CFormSet::~CFormSet() = default;

CVelmarDoc* CFormSet::Doc() const
{
    return DocumentAs<CVelmarDoc>();
}

void CFormSet::OnInitialUpdate()
{
    FormView::OnInitialUpdate();
    CVelmarDoc* doc = Doc();
    if (doc == nullptr)
        return;
    const QString unit = QStringLiteral("м");
    distance1 = new CHSpin(this, kDistance1Id);
    distance2 = new CHSpin(this, kDistance2Id);
    for (CHSpin* field : {distance1, distance2}) {
        // Starting limits, replaced further down once the document's window has been read.
        field->Configure(0, 15.625, 0, 0.03125, 3, unit);
        field->EnableSpin(true);
        // Installed once for each field; Refresh changes the limits and leaves the filter in
        // place.
        PassTypedDistances(*field);
    }
    gap = new QLineEdit(this);
    gap->setAlignment(Qt::AlignCenter);
    gap->show();
    zoomList = new QComboBox(this);
    zoomList->show();
    FillZoomList();

    // Single-KU figures until the first refresh brings the grid-aware ones.
    const double ku = UsableKu(doc->ku);
    const WindowSpan w = doc->VisibleWindow();
    // Position over KU times 1.5: position 100 at a KU of 1.5 gives 100 m.
    const auto metres = [ku](double position) { return position / ku * 1.5; };
    // The limits are the ends of the visible window and the step is one display point, so one step
    // moves the cursor by the smallest distance the graph shows.
    distance1->Configure(metres(w.left), metres(w.right), metres(doc->cursor1.position),
                         metres(w.width / kDisplayPoints), 3, unit);
    distance2->Configure(metres(w.left), metres(w.right), metres(doc->cursor2.position),
                         metres(w.width / kDisplayPoints), 3, unit);
    gap->setText(Metres(std::abs(metres(doc->cursor1.position) - metres(doc->cursor2.position))));

    distance1->setToolTip(QStringLiteral("Расстояние от начала шкалы до курсора К1"));
    distance2->setToolTip(QStringLiteral("Расстояние от начала шкалы до курсора К2"));
    gap->setToolTip(QStringLiteral("Расстояние между двумя курсорами"));
    zoomList->setToolTip(QStringLiteral("Значение лупы"));

    connect(distance1, &CHSpin::TextUpdated, this, [this] {
        if (CVelmarDoc* d = Doc())
            OnDistanceEntered(d->cursor1, *distance1);
    });
    connect(distance2, &CHSpin::TextUpdated, this, [this] {
        if (CVelmarDoc* d = Doc())
            OnDistanceEntered(d->cursor2, *distance2);
    });
    // Only the operator's choice: refills from the refresh raise nothing.
    connect(zoomList, &QComboBox::activated, this, &CFormSet::OnZoomChosen);

    initialised = true;
    Layout();
}

// Item j reads 2 to the power j, so the index is the zoom level itself: a limit of 3 gives 1, 2,
// 4, 8. A level outside the list selects nothing (-1) and does not alter the document.
void CFormSet::FillZoomList()
{
    const CVelmarDoc& doc = *Doc();
    const int limit = rangetable::ZoomLimitFor(doc.range);
    // The items depend only on how many there are; refilling an equal list would only repaint it.
    if (zoomList->count() != limit + 1) {
        zoomList->clear();
        for (int j = 0; j <= limit; ++j)
            zoomList->addItem(QString::number(1 << j));
    }
    zoomList->setCurrentIndex(doc.zoomLevel >= 0 && doc.zoomLevel <= limit ? doc.zoomLevel : -1);
}

void CFormSet::OnUpdate(platform::View* /*sender*/, long hint)
{
    // Hint 1 carries nothing this strip shows.
    if (hint != 1)
        Refresh();
}

// Sets limits as well as values. That matters after a typed entry, when the Enter filter has left
// the field with practically no limits.
void CFormSet::Refresh()
{
    CVelmarDoc* doc = Doc();
    if (!initialised || doc == nullptr)
        return;
    const MetreBounds bounds = doc->WindowBounds();
    const CursorReadout r = doc->CursorDistances();
    const QString unit = QStringLiteral("м");
    distance1->Configure(bounds.leftMetres, bounds.rightMetres, r.distance1, r.resolution1, 3, unit);
    distance2->Configure(bounds.leftMetres, bounds.rightMetres, r.distance2, r.resolution2, 3, unit);
    gap->setText(Metres(std::abs(r.distance1 - r.distance2)));
    FillZoomList();
}

// On refusal the field is refreshed before the message opens, so the refused number and the opened
// limits are already gone while the operator reads it.
void CFormSet::OnDistanceEntered(Cursor& cursor, const CHSpin& field)
{
    CVelmarDoc& doc = *Doc();
    // A distance outside the visible window moves the window; one outside the range is refused.
    const TypedDistance typed = doc.SetCursorAtDistance(cursor, field.GetValue());
    if (!typed.placed) {
        Refresh(); // the field shows the cursor again
        RefuseDistance(window(), typed.allowed, 3);
        return;
    }
    doc.UpdateAllViews(nullptr, hint::General);
}

void CFormSet::OnZoomChosen(int index)
{
    CVelmarDoc* doc = Doc();
    if (doc == nullptr || index < 0)
        return;
    // No conversion is needed, as the item's index is the level. The range hint is sent because
    // the level changes how much of the range is visible.
    doc->SetZoomLevel(index);
    doc->UpdateAllViews(nullptr, hint::Range);
}

void CFormSet::resizeEvent(QResizeEvent* event)
{
    FormView::resizeEvent(event);
    if (initialised)
        Layout();
}

// Spreads the spare width as eight gaps, one on each side of the four label and control pairs.
// With labels 100 wide in all and a strip of 730, the gap is (730 - 570) / 8 = 20, so the first
// label stands at 22.
void CFormSet::Layout()
{
    const int w = width(), h = height();
    int total = kFixedWidth;
    for (const QLabel* label : labels)
        total += label->width();
    // Too narrow a strip gives a negative gap: the groups then overlap from the left.
    const int gapWidth = (w - total) / 8;
    QWidget* const controls[4] = {distance1, distance2, gap, zoomList};
    int x = 2;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        QLabel* label = labels[i];
        x += gapWidth;
        label->move(x, (h - label->height()) / 2);
        x = x + label->width() + 2;
        const QRect place(x, 1, kControlWidths[i], 22);
        // The first two controls are the spin fields and are placed through their own PlaceAt; the
        // cast holds only for these two.
        if (i < 2)
            static_cast<CHSpin*>(controls[i])->PlaceAt(place);
        else
            controls[i]->setGeometry(place);
        x = x + kControlWidths[i] + gapWidth + 5;
    }
    update();
}
