#include "panels/graph/FormDrawFixture.h"

#include "plot/PlotGeometry.h"
#include "support/gui/PlotPoints.h"
#include "resources/Commands.h"

#include <QTest>
#include <optional>

using platform::Point;

class FormDrawKeys : public FormDrawTest {
  protected:
    void SetUp() override
    {
        doc->range = 1000; // two positions a display point at level 0
        doc->cursor1.position = 100;
        doc->cursor2.position = 300;
        Show(0, Constant(10));
        Start(1000, 600);
    }

    QPoint PointFor(int x) { return testsupport::PlotPointFor(panel->Plot(), x); }
};

// Each key, from the state the one before left: the active cursor by points and to the edges, the
// magnifier a level, the window by its width.
TEST_F(FormDrawKeys, KeysMoveTheActiveCursorAndTheWindow)
{
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        double cursor1, centre;
        int zoomLevel;
    };
    const Step steps[] = {
        {Qt::Key_Right, {}, 102, 0, 0},
        {Qt::Key_Right, Qt::ShiftModifier, 122, 0, 0},
        {Qt::Key_Left, {}, 120, 0, 0},
        {Qt::Key_Home, {}, 0, 0, 0},
        {Qt::Key_Left, {}, 0, 0, 0}, // held at the edge
        {Qt::Key_End, {}, 1000, 0, 0},
        {Qt::Key_Plus, {}, 1000, 1000, 1}, // the magnifier centres on the active cursor
        {Qt::Key_PageUp, {}, 1000, 250, 1},
        {Qt::Key_PageUp, {}, 1000, 250, 1}, // the window already at the start
        {Qt::Key_PageDown, {}, 1000, 750, 1},
        {Qt::Key_Home, {}, 500, 750, 1},
        {Qt::Key_Minus, {}, 500, 750, 0},
    };
    panel->Plot().setFocus();
    for (const Step& s : steps) {
        SCOPED_TRACE(QTest::toString(QKeySequence(s.key | s.mods)));
        QTest::keyClick(&panel->Plot(), s.key, s.mods);
        EXPECT_DOUBLE_EQ(doc->cursor1.position, s.cursor1);
        EXPECT_DOUBLE_EQ(doc->zoomCentre, s.centre);
        EXPECT_EQ(doc->zoomLevel, s.zoomLevel);
    }
    EXPECT_EQ(doc->cursor2.position, 300.0); // only the active cursor moves

    // Ctrl and Alt combinations belong to the menus.
    QTest::keyClick(&panel->Plot(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_DOUBLE_EQ(doc->cursor1.position, 500);
}

// A press on a cursor's line drags that cursor live; a press elsewhere is the mode's click.
TEST_F(FormDrawKeys, DragTakesTheCursorUnderThePress)
{
    CScreenWnd& plot = panel->Plot();
    QTest::mousePress(&plot, Qt::LeftButton, {}, PointFor(150) + QPoint(2, 0)); // K2, a pixel or two off
    QTest::mouseMove(&plot, PointFor(200));
    EXPECT_EQ(doc->cursor2.position, 400.0);
    EXPECT_EQ(Series(CFormDraw::kCursor2Series).points[0].x, 200); // the graph follows at once
    QTest::mouseMove(&plot, PointFor(210));
    QTest::mouseRelease(&plot, Qt::LeftButton, {}, PointFor(210));
    EXPECT_EQ(doc->cursor2.position, 420.0);
    EXPECT_EQ(doc->cursor1.position, 100.0);

    // Far from both lines: in "Лупа" mode the release places the active cursor, K1.
    QTest::mousePress(&plot, Qt::LeftButton, {}, PointFor(400));
    QTest::mouseMove(&plot, PointFor(420));
    EXPECT_EQ(doc->cursor1.position, 100.0);
    QTest::mouseRelease(&plot, Qt::LeftButton, {}, PointFor(420));
    EXPECT_EQ(doc->cursor1.position, 840.0);
    EXPECT_EQ(doc->cursor2.position, 420.0);
}

// "Толщина линий": the traces' pen is 1, 2 or 3 pixels high across a flat trace; cursors stay thin.
TEST_F(FormDrawKeys, LineWidthThickensTheTraces)
{
    const platform::Rgb colour = doc->slots[0].colour;
    const auto thickness = [&](int x) {
        const QImage image = panel->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y) == QColor(colour.r, colour.g, colour.b))
                ++count;
        return count;
    };
    const int x = panel->Plot().pos().x() + PointFor(300).x();
    for (int width : {1, 2, 3}) {
        SCOPED_TRACE(width);
        ASSERT_TRUE(doc->OnCommand(cmd::LineWidthCommands[static_cast<std::size_t>(width - 1)]));
        platform::CommandUi ui;
        ASSERT_TRUE(doc->OnUpdateCommandUi(cmd::LineWidthCommands[static_cast<std::size_t>(width - 1)], ui));
        EXPECT_TRUE(ui.checked);
        QApplication::processEvents();
        EXPECT_EQ(thickness(x), width);
    }
    EXPECT_EQ(Series(CFormDraw::kCursor1Series).width, 1);
    ASSERT_TRUE(doc->SaveSettings());
    CVelmarDoc again;
    EXPECT_EQ(again.lineWidth, 3);
}
