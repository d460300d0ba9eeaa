#include "panels/graph/FormDrawFixture.h"

#include "plot/PlotGeometry.h"
#include "resources/Commands.h"

#include <QAction>
#include <QMenu>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <optional>

using platform::Point;

namespace {

// A wheel notch as the window system delivers it, so that it travels up from a child.
void Wheel(QWidget* target, int delta)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(target, &wheel);
}

// What the document shows of the state a wheel or click may change.
struct State {
    std::int32_t zoomLevel;
    double cursor1, cursor2;
    std::int32_t offsets[3];
    bool operator==(const State&) const = default;
};

} // namespace

class FormDrawMouse : public FormDrawTest {
  protected:
    void SetUp() override
    {
        doc->range = 1000;
        doc->cursor1.position = 100;
        doc->cursor2.position = 300;
        Show(0, Constant(10));
        Show(1, Constant(20));
        Start(1000, 600);
        hints.hints.clear();
    }

    State Now() const
    {
        return {doc->zoomLevel,
                doc->cursor1.position,
                doc->cursor2.position,
                {doc->slots[0].offsetY, doc->slots[1].offsetY, doc->slots[2].offsetY}};
    }

    // Plot-local point where a click reads display point x and sample value y.
    QPoint PointFor(int x, int y)
    {
        CScreenWnd& plot = panel->Plot();
        const platform::Rect area = plot.CalcPlotArea();
        std::optional<QPoint> found;
        for (int py = area.top; py < area.bottom && !found; ++py)
            for (int px = area.left; px < area.right && !found; ++px) {
                const auto data = plot::ClickToData(Point{px, py}, area, plot.DataWindow());
                if (data && data->x == x && data->y == y)
                    found = QPoint(px, py) - plot.pos();
            }
        EXPECT_TRUE(found.has_value());
        return found.value_or(QPoint());
    }
};

// One notch, whether it lands on the panel or bubbles up from the plot, is one step of the mode's operation.
TEST_F(FormDrawMouse, WheelStepsWhatTheModeSelects)
{
    struct Case {
        std::int32_t mode;
        int delta;
        State after;
        bool notified;
    };
    const State start{0, 100, 300, {0, 0, 0}};
    const Case cases[] = {
        {mousemode::Zoom, 120, {1, 100, 300, {0, 0, 0}}, true},
        {mousemode::Zoom, -120, start, false}, // already at level 0
        {mousemode::Cursor1, 120, {0, 102, 300, {0, 0, 0}}, true},
        {mousemode::Cursor2, -120, {0, 100, 298, {0, 0, 0}}, true},
        {mousemode::Memory1, 120, {0, 100, 300, {1, 0, 0}}, true},
        {mousemode::Memory2, -120, {0, 100, 300, {0, -1, 0}}, true},
        {mousemode::Memory3, 120, {0, 100, 300, {0, 0, 1}}, true}, // P3 off: still its offset
        {3, 120, start, false},
        {4, -120, start, false},
    };
    for (QWidget* target : {static_cast<QWidget*>(panel.get()), static_cast<QWidget*>(&panel->Plot())}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "mode " << c.mode << (target == panel.get() ? " panel" : " plot"));
            doc->zoomLevel = 0;
            doc->zoomCentreLatched = false;
            doc->cursor1.position = 100;
            doc->cursor2.position = 300;
            for (TraceSlot& slot : doc->slots)
                slot.offsetY = 0;
            doc->mouseMode = c.mode;
            Refresh();
            hints.hints.clear();
            Wheel(target, c.delta);
            EXPECT_EQ(Now(), c.after);
            EXPECT_EQ(hints.hints, c.notified ? std::vector<long>{hint::General} : std::vector<long>{});
        }
    }
    // The panel refreshed itself on the notification: level 1 shows half the range.
    doc->mouseMode = mousemode::Zoom;
    Wheel(panel.get(), 120);
    EXPECT_DOUBLE_EQ(panel->Plot().AxisMaxX() - panel->Plot().AxisMinX(), 500.0);
}

// Fine wheels and touchpads send parts of a notch: whole notches step, each in its own direction.
TEST_F(FormDrawMouse, PartialNotchesAddUpToWholeSteps)
{
    doc->mouseMode = mousemode::Cursor2;
    for (int i = 0; i < 7; ++i)
        Wheel(&panel->Plot(), -15);
    EXPECT_EQ(doc->cursor2.position, 300); // 105 of 120
    EXPECT_TRUE(hints.hints.empty());
    Wheel(&panel->Plot(), -15);
    EXPECT_EQ(doc->cursor2.position, 298); // one notch back, not forward
    EXPECT_EQ(hints.hints, std::vector<long>{hint::General});
    for (int i = 0; i < 16; ++i)
        Wheel(panel.get(), 15);
    EXPECT_EQ(doc->cursor2.position, 302);
}

// A fast turn is several notches in one event: each steps the way the wheel turned.
TEST_F(FormDrawMouse, FastTurnsStepEveryNotchTheirWay)
{
    doc->mouseMode = mousemode::Cursor1;
    Wheel(&panel->Plot(), -240);
    EXPECT_EQ(doc->cursor1.position, 96);
    Wheel(panel.get(), -135); // a touchpad's notch and a bit: one step back, the bit kept
    EXPECT_EQ(doc->cursor1.position, 94);
    Wheel(panel.get(), -105);
    EXPECT_EQ(doc->cursor1.position, 92);
    Wheel(panel.get(), 360);
    EXPECT_EQ(doc->cursor1.position, 98);
    EXPECT_EQ(hints.hints, std::vector<long>(7, hint::General)); // one per notch

    doc->mouseMode = mousemode::Zoom;
    Wheel(panel.get(), 240);
    EXPECT_EQ(doc->zoomLevel, 2);
    Wheel(panel.get(), -240);
    EXPECT_EQ(doc->zoomLevel, 0);
    // A turn far past the limit stops at it without refreshing for every notch.
    hints.hints.clear();
    Wheel(panel.get(), 120 * 1000);
    EXPECT_EQ(doc->zoomLevel, 4);
    EXPECT_EQ(hints.hints.size(), 4u);
}

TEST_F(FormDrawMouse, ClickActsByModeAndAlwaysNotifies)
{
    struct Case {
        std::int32_t mode;
        State after;
    };
    // Display point 50 of the 0..1000 window is position 100; sample value -40. K1 starts at 700.
    const Case cases[] = {
        {mousemode::Zoom, {0, 100, 300, {0, 0, 0}}},
        {mousemode::Cursor1, {0, 100, 300, {0, 0, 0}}},
        {mousemode::Cursor2, {0, 700, 100, {0, 0, 0}}},
        {mousemode::Memory1, {0, 700, 300, {-40, 0, 0}}},
        {mousemode::Memory2, {0, 700, 300, {0, -40, 0}}},
        {mousemode::Memory3, {0, 700, 300, {0, 0, -40}}},
        {3, {0, 700, 300, {0, 0, 0}}},
        {4, {0, 700, 300, {0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        doc->cursor1.position = 700;
        doc->cursor2.position = 300;
        for (TraceSlot& slot : doc->slots)
            slot.offsetY = 0;
        doc->mouseMode = c.mode;
        hints.hints.clear();
        QTest::mouseClick(&panel->Plot(), Qt::LeftButton, {}, PointFor(50, -40));
        EXPECT_EQ(Now(), c.after);
        EXPECT_EQ(hints.hints, (std::vector<long>{hint::General}));
    }
    // The panel redrew for its own click: P2 is drawn 40 lower.
    doc->mouseMode = mousemode::Memory2;
    QTest::mouseClick(&panel->Plot(), Qt::LeftButton, {}, PointFor(10, -40));
    EXPECT_EQ(Series(3).points[0].y, 20 - 40);
}

TEST_F(FormDrawMouse, ContextMenuTicksTheModeAndEnablesShownMemories)
{
    const std::vector<int> ids = {
        cmd::ModeZoom,   0, cmd::ModeCursor1, cmd::ModeCursor2, 0, cmd::ModeMemory1, cmd::ModeMemory2,
        cmd::ModeMemory3};
    const char* texts[] = {"Лупа", "", "Курсор 1", "Курсор 2", "", "Память 1", "Память 2", "Память 3"};
    for (std::int32_t mode : {0, 1, 2, 5, 6, 7, 3}) {
        SCOPED_TRACE(mode);
        doc->mouseMode = mode;
        const std::unique_ptr<QMenu> menu = panel->BuildContextMenu();
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), 8);
        for (int i = 0; i < 8; ++i) {
            QAction* action = actions[i];
            if (ids[static_cast<std::size_t>(i)] == 0) {
                EXPECT_TRUE(action->isSeparator());
                continue;
            }
            EXPECT_EQ(action->text().toStdString(), texts[i]);
            const int itemMode = std::vector<int>{0, 0, 1, 2, 0, 5, 6, 7}[static_cast<std::size_t>(i)];
            EXPECT_EQ(action->isChecked(), itemMode == mode) << texts[i];
        }
        EXPECT_TRUE(actions[5]->isEnabled());  // P1 shown
        EXPECT_TRUE(actions[6]->isEnabled());  // P2 shown
        EXPECT_FALSE(actions[7]->isEnabled()); // P3 off
        EXPECT_TRUE(actions[0]->isEnabled());
    }

    // An item goes to the document through the panel.
    const std::unique_ptr<QMenu> menu = panel->BuildContextMenu();
    menu->actions()[3]->trigger();
    EXPECT_EQ(doc->mouseMode, mousemode::Cursor2);
}
