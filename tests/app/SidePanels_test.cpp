#include "FrameFixture.h"

#include "controls/ButtonSpin.h"
#include "controls/HSpin.h"
#include "panels/side/Form.h"
#include "panels/graph/FormDraw.h"
#include "panels/side/FormParams.h"
#include "panels/side/FormSet.h"
#include "resources/Commands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <string>

namespace {

int LineX(CScreenWnd& plot, int series)
{
    return plot.GetSeries(series)->points[0].x;
}

} // namespace

// The side panels drive the graphs through the document, as an operator uses them with every area open.
TEST_F(FrameTest, SidePanelsDriveBothGraphs)
{
    MakeFrame(1200, 800);
    if (!frame->TwoScreen())
        Trigger(cmd::TwoScreen);
    ASSERT_TRUE(Open(frame->Form()));
    doc->range = 1000;
    for (int k = 0; k < 3; ++k) {
        TraceSlot& slot = doc->slots[static_cast<std::size_t>(k)];
        slot.shown = true;
        slot.samples.fill(static_cast<std::int8_t>(10 * k));
        slot.sampleStep = 0.125;
        slot.marker1 = 100;
        slot.marker2 = 200;
    }
    doc->UpdateAllViews(nullptr, hint::Traces);
    CScreenWnd& graph = frame->FormDraw()->Plot();
    CScreenWnd& overview = frame->Form()->Plot();

    // Typing a distance moves K1 in both graphs: 400 m at KU 1.5 is position 400.
    CHSpin* k1 = frame->FormSet()->Distance1();
    for (const char c : std::string("400"))
        QTest::keyClick(k1, c);
    QTest::keyClick(k1, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(doc->cursor1.position, 400.0);
    EXPECT_EQ(LineX(graph, CFormDraw::kCursor1Series), 200);
    EXPECT_EQ(LineX(overview, CForm::kCursor1Series), 200);

    // Spinning P2's offset lifts its trace in both graphs.
    QTest::mouseClick(frame->FormParams()->OffsetField(1)->GetButton(2), Qt::LeftButton);
    EXPECT_EQ(graph.GetSeries(CFormDraw::kFirstTraceSeries + 1)->points[10].y, 11);
    EXPECT_EQ(overview.GetSeries(CForm::kFirstTraceSeries + 1)->points[10].y, 11);

    // The magnifier list zooms the main graph around K1, and the overview frames what it shows.
    QComboBox* zoom = frame->FormSet()->ZoomList();
    QTest::keyClick(zoom, Qt::Key_Down);
    QTest::keyClick(zoom, Qt::Key_Down);
    EXPECT_EQ(doc->zoomLevel, 2);
    EXPECT_DOUBLE_EQ(graph.AxisMinX(), 275.0);
    EXPECT_DOUBLE_EQ(graph.AxisMaxX(), 525.0);
    EXPECT_EQ(LineX(overview, CForm::kFrameLeftSeries), 138);
    EXPECT_EQ(LineX(overview, CForm::kFrameRightSeries), 263);

    // Markers off and on again in both graphs.
    QCheckBox* markers = frame->FormParams()->MarkersBox();
    QTest::mouseClick(markers, Qt::LeftButton, {}, QPoint(4, markers->height() / 2));
    EXPECT_FALSE(graph.GetSeries(CFormDraw::kFirstMarkerSeries)->IsVisible());
    EXPECT_FALSE(overview.GetSeries(CForm::kFirstMarkerSeries)->IsVisible());
    QTest::mouseClick(markers, Qt::LeftButton, {}, QPoint(4, markers->height() / 2));
    EXPECT_TRUE(graph.GetSeries(CFormDraw::kFirstMarkerSeries)->IsVisible());
    EXPECT_TRUE(overview.GetSeries(CForm::kFirstMarkerSeries)->IsVisible());
}
