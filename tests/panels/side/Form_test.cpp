#include "panels/side/SidePanelFixture.h"

#include "panels/side/Form.h"
#include "plot/PlotGeometry.h"
#include "support/gui/PlotPoints.h"

#include <QTest>

#include <optional>
#include <utility>
#include <vector>

using platform::Point;

class FormTest : public SidePanelTest<CForm> {
protected:
    std::vector<Point> Points(int series) { return panel->Plot().GetSeries(series)->points; }

    // Left and right edge of the grey frame, in overview points, checked for a closed rectangle.
    std::pair<int, int> Frame()
    {
        const int l = Points(CForm::kFrameLeftSeries)[0].x, r = Points(CForm::kFrameRightSeries)[0].x;
        EXPECT_EQ(Points(CForm::kFrameLeftSeries), (std::vector<Point>{{l, 127}, {l, -128}}));
        EXPECT_EQ(Points(CForm::kFrameBottomSeries), (std::vector<Point>{{l, -128}, {r, -128}}));
        EXPECT_EQ(Points(CForm::kFrameRightSeries), (std::vector<Point>{{r, 127}, {r, -128}}));
        EXPECT_EQ(Points(CForm::kFrameTopSeries), (std::vector<Point>{{l, 127}, {r, 127}}));
        return {l, r};
    }

    QPoint PointFor(int x) { return testsupport::PlotPointFor(panel->Plot(), x); }
};

TEST_F(FormTest, FrameAndCursorsMarkTheVisibleWindow)
{
    doc->range = 1000;
    doc->cursor1.position = 100;
    doc->cursor2.position = 901;
    Start(800, 300);
    EXPECT_EQ(Frame(), std::make_pair(0, 500)); // level 0: the whole range
    EXPECT_EQ(Points(CForm::kCursor1Series), (std::vector<Point>{{50, -128}, {50, 127}}));
    EXPECT_EQ(Points(CForm::kCursor2Series), (std::vector<Point>{{451, -128}, {451, 127}}));
    EXPECT_EQ(panel->Plot().AxisMaxX(), 1000.0);

    doc->zoomLevel = 2; // 250 wide around 333: positions 208 … 458
    doc->zoomCentre = 333;
    doc->ku = 3.0;
    Refresh(hint::Range);
    EXPECT_EQ(Frame(), std::make_pair(104, 229));
    EXPECT_EQ(panel->Plot().AxisMaxX(), 500.0); // the whole range in metres
    doc->zoomCentre = 990;                      // held inside the range
    Refresh();
    EXPECT_EQ(Frame(), std::make_pair(375, 500));
}

TEST_F(FormTest, TracesShowTheWholeRangeWithOffsetsAndMarkers)
{
    doc->range = 4000;
    // 8 positions per overview point at 0.5 per sample: 16 samples a point, so the 8000 samples end
    // at point 500 exactly; at 0.125 per sample they end at point 125.
    TraceSlot& p1 = Show(0, 0, 0.5);
    for (int i = 0; i < kTraceSamples; ++i)
        p1.samples[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(i / 16 % 100);
    p1.marker1 = 800;
    p1.marker2 = 1204;
    Show(2, 100, 0.125).offsetY = 50;
    Start(800, 300);
    const std::vector<Point> trace1 = Points(CForm::kFirstTraceSeries);
    EXPECT_EQ(trace1[7], (Point{7, 7}));
    EXPECT_EQ(trace1[499], (Point{499, 99}));
    const std::vector<Point> trace3 = Points(CForm::kFirstTraceSeries + 2);
    EXPECT_EQ(trace3[124], (Point{124, 127})); // 150 drawn at the limit
    EXPECT_EQ(trace3[125], (Point{125, 50}));  // past the samples: 0 plus the offset
    EXPECT_EQ(Points(CForm::kFirstMarkerSeries), (std::vector<Point>{{100, -128}, {100, 127}}));
    EXPECT_EQ(Points(CForm::kFirstMarkerSeries + 1), (std::vector<Point>{{151, -128}, {151, 127}}));
    EXPECT_TRUE(panel->Plot().GetSeries(CForm::kFirstMarkerSeries)->IsVisible());
    EXPECT_FALSE(panel->Plot().GetSeries(CForm::kFirstTraceSeries + 1)->IsVisible());

    doc->showMarkers = false;
    Refresh(hint::Markers);
    for (int m = 0; m < 6; ++m)
        EXPECT_FALSE(panel->Plot().GetSeries(CForm::kFirstMarkerSeries + m)->IsVisible()) << m;
    doc->slots[0].shown = false;
    Refresh(hint::Traces);
    EXPECT_FALSE(panel->Plot().GetSeries(CForm::kFirstTraceSeries)->IsVisible());
}

TEST_F(FormTest, ClickCentresTheWindow)
{
    doc->range = 1000;
    doc->zoomLevel = 2;
    Start(800, 300);
    const QPoint at = PointFor(250);
    QTest::mouseClick(&panel->Plot(), Qt::LeftButton, {}, at);
    EXPECT_EQ(doc->zoomCentre, 500.0);
    EXPECT_FALSE(doc->zoomCentreLatched);
    EXPECT_EQ(hints.hints, std::vector<long>{hint::General});
    EXPECT_EQ(Frame(), std::make_pair(188, 313)); // 375 … 625
}

// Each notch slides the window a tenth of its width its own way, from where the window stands and
// never past the range's ends.
TEST_F(FormTest, WheelSlidesTheWindowByNotches)
{
    doc->range = 1000;
    doc->zoomLevel = 2; // a window of 250, a notch of 25
    Start(800, 300);
    struct Step {
        int delta;
        double centre;
        bool notified;
    };
    const Step steps[] = {
        {120, 150, true},                           // from 0 (the window held at 125) one notch on
        {-240, 125, true},                          // two back, the second stopped by the left end
        {-60, 125, false},        {-75, 125, true}, // touchpad parts add up
        {15, 125, false},                           // and cancel
        {360, 200, true},                           // three notches
        {120 * 1000, 875, true},                    // a huge turn ends where the window meets the end
        {-120, 850, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.delta);
        hints.hints.clear();
        SendWheel(&panel->Plot(), s.delta);
        EXPECT_DOUBLE_EQ(doc->zoomCentre, s.centre);
        EXPECT_EQ(hints.hints, s.notified ? std::vector<long>{hint::General} : std::vector<long>{});
    }
    EXPECT_EQ(Frame(), std::make_pair(363, 488));

    // At level 0 the window is the range: nothing to slide.
    doc->zoomLevel = 0;
    doc->zoomCentre = 0;
    Refresh();
    SendWheel(panel.get(), 120);
    EXPECT_DOUBLE_EQ(doc->zoomCentre, 0);
    EXPECT_EQ(Frame(), std::make_pair(0, 500));
}

// A drag in the overview carries the window along; the graph keys act here as in the main graph.
TEST_F(FormTest, DragMovesTheWindowAndKeysAct)
{
    doc->range = 1000;
    doc->zoomLevel = 2;
    Start(800, 300);
    QTest::mousePress(&panel->Plot(), Qt::LeftButton, {}, PointFor(100));
    QTest::mouseMove(&panel->Plot(), PointFor(200));
    EXPECT_EQ(doc->zoomCentre, 400.0); // live, before the button comes up
    QTest::mouseMove(&panel->Plot(), PointFor(300));
    QTest::mouseRelease(&panel->Plot(), Qt::LeftButton, {}, PointFor(300));
    EXPECT_EQ(doc->zoomCentre, 600.0);

    panel->setFocus();
    QTest::keyClick(panel.get(), Qt::Key_PageUp);
    EXPECT_EQ(doc->zoomCentre, 350.0);
    doc->cursor1.position = 400;
    QTest::keyClick(panel.get(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(doc->cursor1.position, 405.0); // ten points of the main graph's window
}
