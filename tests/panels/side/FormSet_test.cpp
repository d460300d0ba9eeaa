#include "panels/side/SidePanelFixture.h"

#include "core/units/RangeTable.h"
#include "panels/side/FormSet.h"

#include "platform/qt/Dialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>

class FormSetTest : public SidePanelTest<CFormSet> {
protected:
    QStringList ZoomItems() const
    {
        QStringList items;
        for (int i = 0; i < panel->ZoomList()->count(); ++i)
            items << panel->ZoomList()->itemText(i);
        return items;
    }

    platform::ScriptedDialogs dialogs;
    platform::ScopedDialogs scopedDialogs{dialogs};
};

// At range 125 with KU 1.5 a position unit is a metre and display points are 0.25 apart.
TEST_F(FormSetTest, TypedDistanceMovesTheCursorToTheNearestPoint)
{
    doc->range = 125;
    doc->cursor2.position = 10;
    Start(1000, 24);
    EXPECT_EQ(panel->Distance1()->text(), "0.000 м");
    EXPECT_EQ(panel->GapField()->text(), "10.000 м");

    TypeInto(panel->Distance1(), "99.9");
    EXPECT_EQ(doc->cursor1.position, 100.0);
    EXPECT_EQ(panel->Distance1()->text(), "100.000 м");
    EXPECT_EQ(panel->GapField()->text(), "90.000 м");
    EXPECT_EQ(hints.hints, std::vector<long>{hint::General});

    // Beyond the range: refused with the range named, and nothing moves.
    TypeInto(panel->Distance1(), "200");
    EXPECT_EQ(doc->cursor1.position, 100.0);
    EXPECT_EQ(panel->Distance1()->text(), "100.000 м");
    EXPECT_EQ(panel->Distance1()->GetMaximum(), 125.0);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Расстояние вне шкалы.\nВведите расстояние от 0.000 до 125.000 м.");
    EXPECT_EQ(hints.hints, std::vector<long>{hint::General});
    EXPECT_EQ(doc->cursor2.position, 10.0);

    // Wheel notches over the field step by one display point each, both ways and fast.
    SendWheel(panel->Distance2(), 120);
    EXPECT_EQ(doc->cursor2.position, 10.25);
    SendWheel(panel->Distance2(), -360);
    EXPECT_EQ(doc->cursor2.position, 9.5);
    SendWheel(panel->Distance2(), -60);
    SendWheel(panel->Distance2(), -60);
    EXPECT_EQ(doc->cursor2.position, 9.25);
    EXPECT_EQ(panel->Distance2()->text(), "9.250 м");
}

// A distance typed outside the visible window is honoured: the window moves there (the magnifier's
// centre follows) and the cursor snaps to a display point; the buttons still stop at the window.
TEST_F(FormSetTest, TypedDistanceOutsideTheWindowMovesTheWindow)
{
    doc->range = 1000;
    doc->zoomLevel = 2; // 250 positions, 0.5 per point; at KU 1.5 a position is a metre
    doc->zoomCentreLatched = true;
    doc->zoomCentre = 796;
    doc->cursor1.position = 700;
    Start(1000, 24);
    EXPECT_EQ(panel->Distance1()->GetMinimum(), 671.0);
    EXPECT_EQ(panel->Distance1()->GetMaximum(), 921.0);

    TypeInto(panel->Distance1(), "300.1");
    EXPECT_EQ(doc->cursor1.position, 300.0);
    EXPECT_EQ(doc->zoomCentre, 300.0);
    EXPECT_EQ(panel->Distance1()->text(), "300.000 м");
    EXPECT_EQ(panel->Distance1()->GetMinimum(), 175.0);
    EXPECT_EQ(panel->Distance1()->GetMaximum(), 425.0);
    EXPECT_TRUE(dialogs.messages.empty());

    ClickButton(panel->Distance1(), 3);
    EXPECT_EQ(doc->cursor1.position, 425.0);
    EXPECT_EQ(doc->zoomCentre, 300.0);

    // Typed text without a digit is left to the field, which reads it as its minimum.
    TypeInto(panel->Distance1(), ".");
    EXPECT_EQ(doc->cursor1.position, 175.0);
    EXPECT_TRUE(dialogs.messages.empty());
}

// With a scale grid the field works in grid metres and KU follows the site under the cursor.
TEST_F(FormSetTest, SpinningK2AcrossSitesSetsTheirKu)
{
    doc->range = 125;
    doc->sites = {{1.0, 5000, 0, 5000}, {2.0, 7500, 5000, 12500}};
    doc->gridLoaded = doc->gridInUse = true;
    doc->ku = 1.0;
    doc->cursor1.position = 20;
    doc->cursor2.position = 49.75;
    Start(1000, 24);
    EXPECT_EQ(panel->Distance2()->text(), "74.625 м"); // 49.75 at KU 1
    ClickButton(panel->Distance2(), 2);
    EXPECT_EQ(doc->cursor2.position, 50.0);
    EXPECT_EQ(doc->ku, 2.0);
    EXPECT_EQ(doc->cursor1.position, 20.0);
    EXPECT_EQ(hints.hints, std::vector<long>{hint::General});
}

TEST_F(FormSetTest, MagnifierListFollowsTheRange)
{
    Start(1000, 24);
    struct Case {
        double range;
        int level;
        QStringList items;
    };
    const Case cases[] = {
        {15.625, 0, {"1"}},
        {125, 3, {"1", "2", "4", "8"}},
        {128000, 4, {"1", "2", "4", "8", "16"}},
        {777, 0, {"1"}}, // a range outside the table allows no magnifier
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        doc->range = c.range;
        doc->zoomLevel = c.level;
        Refresh(hint::Range);
        EXPECT_EQ(ZoomItems(), c.items);
        EXPECT_EQ(panel->ZoomList()->currentIndex(), c.level);
    }
}

// Choosing a level latches the centre on the active cursor; going back to "1" releases it.
TEST_F(FormSetTest, MagnifierChoiceAndLatch)
{
    doc->range = 1000;
    doc->activeCursor = CursorId::K2;
    doc->cursor2.position = 300;
    Start(1000, 24);
    QComboBox* list = panel->ZoomList();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(doc->zoomLevel, 2);
    EXPECT_TRUE(doc->zoomCentreLatched);
    EXPECT_EQ(doc->zoomCentre, 300.0);
    EXPECT_EQ(hints.hints, (std::vector<long>{hint::Range, hint::Range}));
    // The fields now span the magnified window: 250 positions around 300 at KU 1.5.
    EXPECT_EQ(panel->Distance2()->GetMinimum(), 175.0);
    EXPECT_EQ(panel->Distance2()->GetMaximum(), 425.0);

    doc->cursor2.position = 600; // a latched centre stays where it was
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(doc->zoomCentre, 300.0);
    QTest::keyClick(list, Qt::Key_Home);
    EXPECT_EQ(doc->zoomLevel, 0);
    EXPECT_FALSE(doc->zoomCentreLatched);
}

TEST_F(FormSetTest, RefreshesOnEveryHintButOne)
{
    doc->range = 125;
    Start(1000, 24);
    doc->cursor1.position = 50;
    Refresh(1);
    EXPECT_EQ(panel->Distance1()->text(), "0.000 м");
    for (long h : {hint::General, hint::SpeedUnit, hint::Markers}) {
        doc->cursor1.position += 1;
        Refresh(h);
        EXPECT_EQ(panel->Distance1()->GetValue(), doc->cursor1.position) << h;
    }
    // Only the operator's changes reach the document: refreshes sent no hints back.
    EXPECT_EQ(hints.hints, (std::vector<long>{1, hint::General, hint::SpeedUnit, hint::Markers}));
}

// Groups K1, K2, L and "Лупа" with controls 160, 160, 95 and 45 wide, spread by equal gaps; a narrow
// strip gives a negative gap and the groups overlap from the left.
TEST_F(FormSetTest, LayoutSpreadsTheGroups)
{
    Start(1000, 24);
    for (const int w : {1000, 300}) {
        SCOPED_TRACE(w);
        panel->resize(w, 24);
        int labelsWidth = 0;
        for (int i = 0; i < 4; ++i)
            labelsWidth += panel->Label(i)->width();
        const int gap = (w - 470 - labelsWidth) / 8;
        EXPECT_EQ(gap < 0, w == 300);
        int x = 2;
        const int widths[4] = {160, 160, 95, 45};
        for (int i = 0; i < 4; ++i) {
            x += gap;
            EXPECT_EQ(panel->Label(i)->x(), x) << i;
            x += panel->Label(i)->width() + 2;
            const int controlLeft = i == 0   ? panel->Distance1()->GetButton(0)->x()
                                    : i == 1 ? panel->Distance2()->GetButton(0)->x()
                                    : i == 2 ? panel->GapField()->x()
                                             : panel->ZoomList()->x();
            EXPECT_EQ(controlLeft, x) << i;
            x += widths[i] + gap + 5;
        }
        EXPECT_EQ(panel->ZoomList()->geometry(), QRect(x - gap - 5 - 45, 1, 45, 22));
    }
}
