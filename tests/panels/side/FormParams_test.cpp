/*
 * Drives a CFormParams panel attached to a real document and checks both directions: document
 * state must show up in the fields, and input to the fields must change the document and send the
 * right hints. Starting values are set before Start, which runs the initial update and a first
 * refresh and then empties the hint list, so a test sees just the hints of its own actions. Later
 * direct edits to the document reach the panel through Refresh or a command.
 */
#include "panels/side/SidePanelFixture.h"

#include "panels/side/FormParams.h"

#include "resources/Commands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QLabel>

using FormParamsTest = SidePanelTest<CFormParams>;

// An offset field is live only while its trace is shown; off it reads "-" and keeps the stored offset.
TEST_F(FormParamsTest, OffsetFieldsFollowTheSlots)
{
    Show(0, 10).offsetY = 5;
    // Stored while slot 1 is still hidden; the value has to surface once the slot is shown below.
    doc->slots[1].offsetY = -7;
    Start(200, 195);
    EXPECT_TRUE(panel->OffsetField(0)->isEnabled());
    EXPECT_EQ(panel->OffsetField(0)->text(), "5");
    for (int k : {1, 2}) {
        EXPECT_FALSE(panel->OffsetField(k)->isEnabled()) << k;
        EXPECT_EQ(panel->OffsetField(k)->text(), "-") << k;
    }
    // Only the shown flags are swapped, so the "5" that returns at the end must come from the
    // offset kept while hidden.
    doc->slots[0].shown = false;
    doc->slots[1].shown = true;
    Refresh(hint::Traces);
    EXPECT_EQ(panel->OffsetField(0)->text(), "-");
    EXPECT_FALSE(panel->OffsetField(0)->GetButton(2)->isEnabled());
    EXPECT_EQ(panel->OffsetField(1)->text(), "-7");
    EXPECT_TRUE(panel->OffsetField(1)->GetButton(2)->isEnabled());
    doc->slots[0].shown = true;
    Refresh(hint::Traces);
    EXPECT_EQ(panel->OffsetField(0)->text(), "5");
}

TEST_F(FormParamsTest, SpinningAndTypingAnOffsetMovesItsTrace)
{
    Show(1, 10).offsetY = 198;
    Start(200, 195);
    CHSpin* field = panel->OffsetField(1);
    ClickButton(field, 2);
    EXPECT_EQ(doc->slots[1].offsetY, 199);
    // Two notches from 199 would give 201, one past the limit of 200.
    SendWheel(field, 240); // a fast notch pair stops at the limit
    EXPECT_EQ(doc->slots[1].offsetY, 200);
    EXPECT_FALSE(field->GetButton(2)->isEnabled() || field->GetButton(3)->isEnabled());
    TypeInto(field, "250");
    EXPECT_EQ(doc->slots[1].offsetY, 200);
    // Partial turns add up: -135 is one notch with -15 left over, and -105 completes the second,
    // so 200 goes to 199 and then 198.
    SendWheel(field, -135);
    SendWheel(field, -105);
    EXPECT_EQ(doc->slots[1].offsetY, 198);
    TypeInto(field, "12");
    EXPECT_EQ(doc->slots[1].offsetY, 12);
    EXPECT_EQ(doc->slots[0].offsetY, 0);
    for (long h : hints.hints)
        EXPECT_EQ(h, hint::General);
    // The loop above passes on an empty list, so this makes sure hints were sent at all.
    EXPECT_FALSE(hints.hints.empty());
}

TEST_F(FormParamsTest, SpeedFieldInBothUnits)
{
    doc->velocityMode = true;
    // In this mode the field shows 150 / KU, here 150 / 1.5 = 100.0; a step of 0.1 is converted
    // back into KU.
    doc->ku = 1.5;
    Start(200, 195);
    EXPECT_EQ(panel->Label(3)->text(), "V/2");
    EXPECT_EQ(panel->SpeedField()->text(), "100.0");
    ClickButton(panel->SpeedField(), 2);
    EXPECT_EQ(panel->SpeedField()->text(), "100.1");
    EXPECT_DOUBLE_EQ(doc->ku, 150 / 100.1);
    EXPECT_EQ(hints.hints, std::vector<long>{hint::General});

    // KU mode: a KU outside 1 … 3 shows clamped and is never written back.
    doc->velocityMode = false;
    doc->ku = 3.5;
    Refresh(hint::SpeedUnit);
    EXPECT_EQ(panel->Label(3)->text(), "К.У.");
    EXPECT_EQ(panel->SpeedField()->text(), "3.000");
    Refresh();
    EXPECT_EQ(doc->ku, 3.5);
    // The step starts from the clamped 3.000 on display, not from the stored 3.5, and only this
    // input writes KU.
    SendWheel(panel->SpeedField(), -120);
    EXPECT_DOUBLE_EQ(doc->ku, 2.999);
}

TEST_F(FormParamsTest, SpeedFieldIsGreyedWhileAGridIsInUse)
{
    Start(200, 195);
    doc->gridInUse = true;
    Refresh();
    EXPECT_FALSE(panel->SpeedField()->isEnabled());
    doc->gridInUse = false;
    Refresh();
    EXPECT_TRUE(panel->SpeedField()->isEnabled());
}

TEST_F(FormParamsTest, MarkersBoxSwitchesMarkers)
{
    Start(200, 195);
    QCheckBox* box = panel->MarkersBox();
    EXPECT_EQ(box->text(), "Отображать метки");
    EXPECT_TRUE(box->isChecked());
    // Aims at the indicator near the left edge; a click in the widget's centre could miss if the
    // box is wider than its text.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    EXPECT_FALSE(doc->showMarkers);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    EXPECT_TRUE(doc->showMarkers);
    EXPECT_EQ(hints.hints, (std::vector<long>{hint::Markers, hint::Markers}));
}

// Rows 24 apart from the top: fields end 5 short of the right edge, labels sit just left of them.
TEST_F(FormParamsTest, LayoutAlignsRowsToTheRightEdge)
{
    Start(200, 195);
    // Resizing after Start makes the expected positions depend on the panel's resize handling; 258
    // below is the new width less 2.
    panel->resize(260, 195);
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        CHSpin* field = row < 3 ? panel->OffsetField(row) : panel->SpeedField();
        const int left = row < 3 ? 158 : 138; // 258 - 100, 258 - 120
        EXPECT_EQ(field->GetButton(0)->geometry().left(), left);
        // QRect::right() is left + width - 1, hence the + 1 to get the true edge, 258 - 5 = 253.
        EXPECT_EQ(field->GetButton(3)->geometry().right() + 1, 253);
        EXPECT_EQ(field->y(), 2 + 24 * row);
        const QLabel* label = panel->Label(row);
        EXPECT_EQ(label->geometry().right() + 1, left - 2);
        EXPECT_EQ(label->geometry().center().y(), field->geometry().center().y());
    }
}

// Shift and gain of the difference trace: live only while D is shown; a typed shift is the one used
// (clamped to ±100), "Авто" finds it again, the gain box sets the gain.
TEST_F(FormParamsTest, DifferenceShiftAndGain)
{
    TraceSamples launch{};
    for (int i = 40; i < 50; ++i)
        launch[static_cast<std::size_t>(i)] = 100;
    Show(0, 10).samples = launch;
    Start(200, 260);
    EXPECT_FALSE(panel->ShiftField()->isEnabled());
    EXPECT_FALSE(panel->AutoShiftButton()->isEnabled());
    EXPECT_FALSE(panel->GainBox()->isEnabled());
    // Nor can the field's buttons step a shift nobody sees.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(panel->ShiftField()->GetButton(i)->isEnabled()) << i;

    // The same ten-sample pulse, starting at 43 instead of 40, so the automatic shift that lines
    // the two up is -3.
    TraceSamples later{};
    for (int i = 43; i < 53; ++i)
        later[static_cast<std::size_t>(i)] = 100;
    Show(1, 10).samples = later;
    doc->slots[0].sampleStep = doc->slots[1].sampleStep = 0.25;
    doc->slots[0].pulse = doc->slots[1].pulse = 25;
    // Asserted rather than expected, because everything after it needs D to be shown.
    ASSERT_TRUE(doc->OnCommand(cmd::Difference));
    EXPECT_TRUE(panel->ShiftField()->isEnabled());
    EXPECT_EQ(panel->ShiftField()->text(), "-3");
    EXPECT_EQ(panel->GainBox()->currentText(), "1");

    // Drops the hints sent while D was switched on, so the final count covers just the two typed
    // shifts, the button and the gain choice.
    hints.hints.clear();
    TypeInto(panel->ShiftField(), "250");
    EXPECT_EQ(doc->difference.shift, 100);
    TypeInto(panel->ShiftField(), "-7");
    EXPECT_EQ(doc->difference.shift, -7);
    // The search runs on the samples again and replaces the typed -7.
    QTest::mouseClick(panel->AutoShiftButton(), Qt::LeftButton);
    EXPECT_EQ(doc->difference.shift, -3);
    EXPECT_EQ(panel->ShiftField()->text(), "-3");
    panel->GainBox()->setCurrentIndex(3);
    // setCurrentIndex does not emit activated, which Qt reserves for a user's choice, so the test
    // emits it by hand.
    Q_EMIT panel->GainBox()->activated(3);
    EXPECT_EQ(doc->difference.gain, 8);
    for (long h : hints.hints)
        EXPECT_EQ(h, hint::General);
    EXPECT_EQ(hints.hints.size(), 4u);
}
