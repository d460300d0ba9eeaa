/*
 * Edits the document's trace offsets, propagation speed, marker switch and difference settings,
 * and shows them again after each change. Labels, buttons and lists are built in the constructor,
 * but the spin fields are created in OnInitialUpdate because they take their starting values from
 * the document. Each control's handler writes to the document and calls UpdateAllViews; OnUpdate
 * copies the document back into the controls. Layout and OnUpdate use the spin fields without a
 * null check, so both depend on the initialised flag, which is set once all fields exist.
 */
#include "panels/side/FormParams.h"

#include "controls/HSpin.h"
#include "core/document/Hints.h"
#include "core/document/DocDifference.h"
#include "core/document/VelmarDoc.h"
#include "core/units/Velocity.h"
#include "platform/Format.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QLabel>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

namespace {

// A pitch of 24 with a height of 22 leaves 2 pixels between rows.
constexpr int kRowPitch = 24, kRowHeight = 22;

} // namespace

CFormParams::CFormParams(QWidget* parent) : FormView(parent)
{
    for (int k = 0; k < 3; ++k)
        labels[static_cast<std::size_t>(k)] =
            new QLabel(QString::fromStdString(platform::Format("Смещ. П%d", k + 1)), this);
    // Its text is set from the speed unit before the panel is first shown.
    labels[3] = new QLabel(QStringLiteral("К.У."), this);
    for (QLabel* label : labels) {
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->adjustSize();
    }
    markersBox = new QCheckBox(QStringLiteral("Отображать метки"), this);
    markersBox->adjustSize();
    // The fourth row ends at 2 + 3 * 24 + 22 = 96, so the box at 104 clears it. Layout places the
    // difference controls from this box's lower edge.
    markersBox->move(10, 4 * kRowPitch + 8);

    differenceLabels = {new QLabel(QStringLiteral("Сдвиг"), this), new QLabel(QStringLiteral("Усиление Р"), this)};
    for (QLabel* label : differenceLabels) {
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->adjustSize();
    }
    autoShift = new QPushButton(QStringLiteral("Авто"), this);
    autoShift->setToolTip(QStringLiteral("Найти сдвиг разности по зондирующим импульсам"));
    gainBox = new QComboBox(this);
    // The items follow kDifferenceGains in order, so an item's index is also the index of its
    // gain; the handler and RefreshDifference both rely on this.
    for (const int g : kDifferenceGains)
        gainBox->addItem(QString::number(g));
    gainBox->setToolTip(QStringLiteral("Усиление разности"));
}

CFormParams::~CFormParams() = default;

CVelmarDoc* CFormParams::Doc() const
{
    return DocumentAs<CVelmarDoc>();
}

void CFormParams::OnInitialUpdate()
{
    FormView::OnInitialUpdate();
    CVelmarDoc* doc = Doc();
    if (doc == nullptr)
        return;
    for (int k = 0; k < 3; ++k) {
        CHSpin* field = new CHSpin(this, kFirstOffsetId + k, QRect(20, kRowPitch * k, 95, kRowHeight));
        // The limits are symmetric, the step is 1 and there are no decimals, so truncating the
        // value in the handler loses nothing.
        field->Configure(-kOffsetLimit, kOffsetLimit, doc->slots[static_cast<std::size_t>(k)].offsetY, 1, 0);
        offsets[static_cast<std::size_t>(k)] = field;
        field->setToolTip(
            QString::fromStdString(platform::Format("Смещение графика П%d по вертикали", k + 1)));
        connect(field, &CHSpin::TextUpdated, this, [this, k] {
            CVelmarDoc* d = Doc();
            if (d == nullptr)
                return;
            // The field keeps its value within ±200, so it always fits the offset.
            d->slots[static_cast<std::size_t>(k)].offsetY =
                platform::TruncToInt32(offsets[static_cast<std::size_t>(k)]->GetValue());
            d->UpdateAllViews(nullptr, hint::General);
        });
    }
    speed = new CHSpin(this, kSpeedId, QRect(20, 76, 95, kRowHeight));
    // Must follow the creation of the speed field, which it dereferences; it also gives the fourth
    // label its text.
    ConfigureSpeed();
    speed->EnableSpin(true);
    speed->setToolTip(QStringLiteral("Текущее значение скорости распространения сигнала"));
    connect(speed, &CHSpin::TextUpdated, this, [this] {
        CVelmarDoc* d = Doc();
        // The field's range keeps the value usable; SetKu still refuses anything that is not.
        if (d != nullptr && d->SetKu(KuFromSpeed(speed->GetValue(), d->velocityMode)))
            d->UpdateAllViews(nullptr, hint::General);
    });

    markersBox->setChecked(doc->showMarkers);
    // clicked is raised by the operator, not by setChecked, so setting the box from the document
    // does not start another update.
    connect(markersBox, &QCheckBox::clicked, this, [this](bool checked) {
        if (CVelmarDoc* d = Doc()) {
            d->showMarkers = checked;
            d->UpdateAllViews(nullptr, hint::Markers);
        }
    });
    // A dash stands for a trace that is not shown; OnUpdate replaces it with the number for each
    // shown slot.
    for (CHSpin* field : offsets)
        field->setText(QStringLiteral("-"));

    shift = new CHSpin(this, kShiftId, QRect(20, 5 * kRowPitch + 12, 95, kRowHeight));
    shift->Configure(-kMaxDifferenceShift, kMaxDifferenceShift, doc->difference.shift, 1, 0);
    shift->setToolTip(QStringLiteral("Сдвиг второй рефлектограммы разности относительно первой, отсчеты"));
    connect(shift, &CHSpin::TextUpdated, this, [this] {
        if (CVelmarDoc* d = Doc()) {
            // The value is cut to a whole number of samples first and clamped after, so the
            // document gets an integer that has passed through the clamp.
            d->difference.shift = ClampDifferenceShift(platform::TruncToInt32(shift->GetValue()));
            d->UpdateAllViews(nullptr, hint::General);
        }
    });
    connect(autoShift, &QPushButton::clicked, this, [this] {
        if (CVelmarDoc* d = Doc()) {
            difference::FindShift(*d);
            d->UpdateAllViews(nullptr, hint::General);
        }
    });
    // activated is not raised by setCurrentIndex, so RefreshDifference can select an item without
    // coming back here.
    connect(gainBox, &QComboBox::activated, this, [this](int index) {
        CVelmarDoc* d = Doc();
        if (d == nullptr || index < 0 || index >= static_cast<int>(kDifferenceGains.size()))
            return;
        d->difference.gain = kDifferenceGains[static_cast<std::size_t>(index)];
        d->UpdateAllViews(nullptr, hint::General);
    });
    // Comes after the shift field is created, since it sets that field's value.
    RefreshDifference(*doc);

    initialised = true;
    Layout();
}

// Limits, step and decimals all depend on the unit, so they are replaced together with the value.
// The document's ku itself does not change. The label may change its width here, which is why a
// later switch of unit is followed by Layout.
void CFormParams::ConfigureSpeed()
{
    const CVelmarDoc& doc = *Doc();
    labels[3]->setText(QString::fromUtf8(doc.velocityMode ? "V/2" : "К.У."));
    labels[3]->adjustSize();
    const SpeedEntry entry = SpeedEntryFor(doc.velocityMode);
    speed->Configure(entry.minimum, entry.maximum, SpeedFromKu(doc.ku, doc.velocityMode), entry.step,
                     entry.decimals);
}

// The order of SetValue and EnableSpin matters, because setting a value switches a field's buttons
// back on. A hidden slot gets its dash through setText instead, so its buttons stay off, and the
// speed is set before its buttons are matched to gridInUse.
void CFormParams::OnUpdate(platform::View* /*sender*/, long hint)
{
    CVelmarDoc* doc = Doc();
    // Hint 1 carries nothing this panel shows.
    if (!initialised || doc == nullptr || hint == 1)
        return;
    if (hint == hint::SpeedUnit) {
        ConfigureSpeed();
        Layout();
    }
    for (int k = 0; k < 3; ++k) {
        const TraceSlot& slot = doc->slots[static_cast<std::size_t>(k)];
        CHSpin* field = offsets[static_cast<std::size_t>(k)];
        field->EnableSpin(slot.shown);
        if (slot.shown)
            field->SetValue(slot.offsetY);
        else
            field->setText(QStringLiteral("-"));
    }
    // Shown within the field's range; the document keeps its own value.
    speed->SetValue(SpeedFromKu(doc->ku, doc->velocityMode));
    // A scale grid brings its own KU.
    speed->EnableSpin(!doc->gridInUse);
    RefreshDifference(*doc);
}

void CFormParams::RefreshDifference(const CVelmarDoc& doc)
{
    const bool shown = difference::Visible(doc);
    // The value first: setting it switches the buttons back on, so a hidden difference's are greyed after.
    shift->SetValue(doc.difference.shift);
    shift->EnableSpin(shown);
    autoShift->setEnabled(shown);
    gainBox->setEnabled(shown);
    // A gain that is not in the table shows as the first item; the document's own value is left as
    // it is.
    const auto at = std::find(kDifferenceGains.begin(), kDifferenceGains.end(), doc.difference.gain);
    gainBox->setCurrentIndex(at == kDifferenceGains.end() ? 0 : static_cast<int>(at - kDifferenceGains.begin()));
}

void CFormParams::resizeEvent(QResizeEvent* event)
{
    FormView::resizeEvent(event);
    if (initialised)
        Layout();
}

// Aligns the fields to the right and puts each label 2 pixels left of its field. At a width of
// 200, right is 198: offset fields start at 98 and are 95 wide, the speed starts at 78 and is 115
// wide.
void CFormParams::Layout()
{
    // The panel less 2 on every side; right edges exclusive.
    const int top = 2, right = width() - 2;
    for (int row = 0; row < 4; ++row) {
        const int rowTop = top + kRowPitch * row;
        const int fieldLeft = right - (row == 3 ? 120 : 100);
        QLabel* label = labels[static_cast<std::size_t>(row)];
        label->move(fieldLeft - 2 - label->width(), rowTop + (kRowHeight - label->height()) / 2);
        CHSpin* field = row == 3 ? speed : offsets[static_cast<std::size_t>(row)];
        field->PlaceAt(QRect(fieldLeft, rowTop, right - 5 - fieldLeft, kRowHeight));
    }
    // Under the markers' box: the shift as wide as the speed, then "Авто" at the left of the gain's row
    // (the column is too narrow for it beside the shift).
    const int shiftTop = markersBox->geometry().bottom() + 6, gainTop = shiftTop + kRowPitch;
    const int shiftLeft = right - 120, gainLeft = right - 50;
    shift->PlaceAt(QRect(shiftLeft, shiftTop, right - 5 - shiftLeft, kRowHeight));
    gainBox->setGeometry(gainLeft, gainTop, right - 5 - gainLeft, kRowHeight);
    const int tops[2] = {shiftTop, gainTop}, lefts[2] = {shiftLeft, gainLeft};
    for (int row = 0; row < 2; ++row) {
        QLabel* label = differenceLabels[static_cast<std::size_t>(row)];
        label->move(lefts[row] - 2 - label->width(), tops[row] + (kRowHeight - label->height()) / 2);
    }
    // Runs after the loop because it needs the gain label's new place. The button starts at 2 and
    // ends 4 pixels before that label; on a narrow panel its width stops at 0 instead of going
    // negative.
    autoShift->setGeometry(2, gainTop, std::max(0, differenceLabels[1]->x() - 6), kRowHeight);
    update();
}
