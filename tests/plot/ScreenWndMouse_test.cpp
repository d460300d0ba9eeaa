#include "plot/ScreenWnd.h"

#include "PlotTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

using platform::Point;
using platform::Rect;
using namespace plottest;

namespace {

// An owner whose plot area is (40, 5) .. (540, 260): 500 display points by 255 sample values.
class PlotMouse : public ::testing::Test {
protected:
    PlotMouse()
    {
        Configure(plot);
        plot.SetPlacement(Rect{0, 0, 1000, 1000});
        const Rect probe = plot.CalcPlotArea();
        plot.SetPlacement(Rect{40 - probe.left, 0, 545, 260 + (1000 - probe.bottom)});
    }

    // Owner coordinates to the control's own, as the mouse events carry them.
    QPoint Local(int x, int y) const { return QPoint(x - plot.Placement().left, y - plot.Placement().top); }
    void Press(Qt::MouseButton b, int x, int y) { QTest::mousePress(&plot, b, {}, Local(x, y)); }
    void Release(Qt::MouseButton b, int x, int y) { QTest::mouseRelease(&plot, b, {}, Local(x, y)); }
    void Click(Qt::MouseButton b, int x, int y)
    {
        Press(b, x, y);
        Release(b, x, y);
    }

    Owner owner;
    CScreenWnd& plot = owner.plot;
    QSignalSpy clicks{&plot, &CScreenWnd::Clicked};
    QSignalSpy rightClicks{&plot, &CScreenWnd::RightClicked};
};

} // namespace

TEST_F(PlotMouse, ClickConversion)
{
    ASSERT_EQ(plot.CalcPlotArea(), (Rect{40, 5, 540, 260}));
    struct Case {
        int x, y;
        bool inside;
        Point data;
    };
    const Case cases[] = {
        {40, 132, true, {0, 0}},    {539, 132, true, {499, 0}},    {540, 132, false, {}},
        {300, 5, true, {260, 127}}, {300, 259, true, {260, -127}}, {300, 260, false, {}},
        {39, 100, false, {}},       {300, 4, false, {}},
    };
    Point last{0, 0};
    for (const Case& c : cases) {
        clicks.clear();
        Click(Qt::LeftButton, c.x, c.y);
        ASSERT_EQ(clicks.size(), c.inside ? 1 : 0) << c.x << "," << c.y;
        if (c.inside) {
            EXPECT_EQ(clicks.at(0).at(0).toInt(), 154);
            EXPECT_EQ(plot.GetClickPosition(), c.data) << c.x << "," << c.y;
            last = c.data;
        } else {
            // Outside the area the previous point stays and the press stays pending.
            EXPECT_EQ(plot.GetClickPosition(), last) << c.x << "," << c.y;
            EXPECT_TRUE(plot.LeftPressed());
            Release(Qt::LeftButton, 300, 132);
            last = Point{260, 0};
        }
        EXPECT_FALSE(plot.LeftPressed());
    }
    EXPECT_EQ(rightClicks.size(), 0);
}

TEST_F(PlotMouse, OnlyTheReleaseIsTested)
{
    // Pressed over the margin, released over the area: a click.
    Press(Qt::LeftButton, 10, 100);
    Release(Qt::LeftButton, 100, 132);
    EXPECT_EQ(clicks.size(), 1);
    EXPECT_EQ(plot.GetClickPosition(), (Point{60, 0}));

    // Pressed inside, released outside: nothing yet; the next release inside reports.
    Press(Qt::LeftButton, 100, 100);
    Release(Qt::LeftButton, 600, 100);
    EXPECT_EQ(clicks.size(), 1);
    Release(Qt::LeftButton, 140, 132);
    EXPECT_EQ(clicks.size(), 2);
    EXPECT_EQ(plot.GetClickPosition(), (Point{100, 0}));

    // A release with no press before it does nothing.
    Release(Qt::LeftButton, 140, 132);
    EXPECT_EQ(clicks.size(), 2);
    EXPECT_FALSE(plot.LeftPressed());
}

TEST_F(PlotMouse, RightClickKeepsTheClickPosition)
{
    Click(Qt::LeftButton, 100, 132);
    ASSERT_EQ(plot.GetClickPosition(), (Point{60, 0}));
    Click(Qt::RightButton, 300, 40);
    ASSERT_EQ(rightClicks.size(), 1);
    EXPECT_EQ(rightClicks.at(0).at(0).toInt(), 154);
    EXPECT_EQ(plot.GetClickPosition(), (Point{60, 0}));
    EXPECT_EQ(clicks.size(), 1);

    // Right press with a left release (and the other way round) reports nothing.
    Press(Qt::RightButton, 300, 40);
    Release(Qt::LeftButton, 300, 40);
    EXPECT_EQ(clicks.size(), 1);
    Release(Qt::RightButton, 600, 40); // outside
    EXPECT_EQ(rightClicks.size(), 1);
    EXPECT_TRUE(plot.RightPressed());
    Release(Qt::RightButton, 300, 40);
    EXPECT_EQ(rightClicks.size(), 2);
}

// Hovering takes the focus; the wheel is not the plot's business and reaches the owner.
TEST_F(PlotMouse, HoverFocusWheelAndCursor)
{
    QLineEdit other(&owner);
    other.setGeometry(600, 0, 80, 20);
    owner.show();
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    other.setFocus();
    ASSERT_TRUE(other.hasFocus());

    QMouseEvent move(QEvent::MouseMove, QPointF(Local(200, 100)), QPointF(plot.mapToGlobal(Local(200, 100))),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&plot, &move);
    EXPECT_TRUE(plot.hasFocus());
    EXPECT_TRUE(plot.hasMouseTracking());

    QWheelEvent wheel(QPointF(Local(200, 100)), QPointF(plot.mapToGlobal(Local(200, 100))), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // As from the window system (sendEvent would clear the flag): only such wheel events travel to the
    // parent.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(&plot, &wheel);
    EXPECT_EQ(owner.wheelTurns, 1);
    EXPECT_EQ(owner.lastDelta, 120);

    EXPECT_EQ(plot.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(clicks.size(), 0);
}
