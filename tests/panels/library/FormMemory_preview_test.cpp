/*
 * Checks what the file list and the preview plot show for the trace files of a folder. The tests
 * write files with chosen header values, start the panel, select a row and read back cells, series
 * points, axis length or widget geometry. Files go in before Start, which lists them, and
 * selecting a row is what loads the preview. The document's flags reach the panel through view
 * hints.
 */
#include "panels/library/FormMemoryFixture.h"

#include "core/document/Hints.h"
#include "resources/Commands.h"

#include <QSignalSpy>
#include <QToolBar>
#include <cstdio>

using platform::Point;
using platform::Rect;

namespace {

// The series must exist, since its pointer is dereferenced unchecked. The points are returned by
// value, so a vector taken earlier keeps its values when another file is selected.
std::vector<Point> Points(CScreenWnd& plot, int series)
{
    return plot.GetSeries(series)->points;
}

} // namespace

// Both units come from the same stored KU: 1.5 shows as "1.500", and as 150 / 1.5 = "100.0" in
// V/2.
TEST_F(FormMemoryTest, ListShowsHeaderValuesAndRelabelsTheSpeedColumn)
{
    TraceHeader h = testsupport::SampleHeader();
    h.ku = 1.5;
    h.marker1 = 100;
    Put("a.tdr", h);
    // One byte less than the 8706 of a trace file, so this file gets no row and the count below
    // stays 1.
    testsupport::WriteBytes(Folder() + "short.tdr", std::string(8705, '\0'));
    Start();
    CReportCtrl& list = panel->FileList();
    ASSERT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.GetColumnCount(), 13); // the folder's columns and the remark
    EXPECT_EQ(list.GetColumnTitle(4).toStdString(), "КУ");
    EXPECT_EQ(Cell(0, 0), " ");
    EXPECT_EQ(Cell(0, 1), "a");
    EXPECT_EQ(Cell(0, 4), "1.500");
    EXPECT_EQ(Cell(0, 8), "100.000");
    EXPECT_EQ(Cell(0, 10).size(), 10u); // dd.mm.yyyy

    // The selection survives the relisting.
    Select("a");
    // The flag is set before the hint goes out, because the relisting reads it.
    doc->velocityMode = true;
    doc->UpdateAllViews(nullptr, hint::SpeedUnit);
    EXPECT_EQ(list.GetColumnTitle(4).toStdString(), "V/2");
    EXPECT_EQ(Cell(0, 4), "100.0");
    EXPECT_EQ(list.GetFirstSelected(), 0);
}

// range 1000 at 0.25 positions per sample from position 0: point i is sample 8 i; markers at the
// display point of their position.
TEST_F(FormMemoryTest, PreviewTakesEveryStepthSampleAndTheMarkers)
{
    TraceHeader h = testsupport::SampleHeader();
    h.range = 1000;
    h.sampleStep = 0.25;
    h.previewStart = 0;
    h.ku = 2.0;
    h.marker1 = 100;
    h.marker2 = 333;
    Put("a.tdr", h);
    Start();
    Select("a");
    CScreenWnd& plot = panel->Preview();
    EXPECT_EQ(panel->PreviewSlot().name, "a");
    const std::vector<Point> trace = Points(plot, CFormMemory::kPreviewTraceSeries);
    ASSERT_EQ(trace.size(), 500u);
    const TraceSamples ramp = testsupport::RampSamples();
    // With 500 points over 1000 positions, a point spans 2 positions, or 8 samples of 0.25; point
    // 499 is sample 3992.
    for (int i : {0, 1, 17, 31, 32, 499})
        EXPECT_EQ(trace[static_cast<std::size_t>(i)], (Point{i, ramp[static_cast<std::size_t>(8 * i)]})) << i;
    // 1000 positions × 1.5 / 2.0 = 750 m.
    EXPECT_EQ(plot.AxisMaxX(), 750.0); // metres at the file's own KU
    EXPECT_EQ(Points(plot, CFormMemory::kPreviewMarker1Series), (std::vector<Point>{{50, -128}, {50, 127}}));
    // Position 333 falls at 333 / 2 = 166.5 and is cut down to point 166, not rounded up.
    EXPECT_EQ(Points(plot, CFormMemory::kPreviewMarker2Series),
              (std::vector<Point>{{166, -128}, {166, 127}}));
    EXPECT_TRUE(plot.GetSeries(CFormMemory::kPreviewMarker1Series)->IsTagged());
    // The two cursor series are never placed.
    EXPECT_EQ(Points(plot, 0), (std::vector<Point>{{0, 0}, {0, 0}}));
}

// Header values that point past the samples stop the preview at the last sample, as the main graph does.
TEST_F(FormMemoryTest, PreviewStopsAtTheEndOfTheSamples)
{
    TraceHeader h = testsupport::SampleHeader();
    h.range = 8000;
    h.sampleStep = 0.125; // 128 samples per point: the samples end after point 62
    h.previewStart = 0;
    TraceSamples samples{};
    // A non-zero fill tells real samples from the zeros that follow them.
    samples.fill(9);
    Put("a.tdr", h, samples);
    // Here even point 0 lies past the samples, with a start too large for any integer index.
    h.previewStart = 1e300;
    Put("far.tdr", h, samples);
    Start();
    Select("a");
    const std::vector<Point> trace = Points(panel->Preview(), CFormMemory::kPreviewTraceSeries);
    EXPECT_EQ(trace[62], (Point{62, 9}));
    EXPECT_EQ(trace[63], (Point{63, 0}));
    EXPECT_EQ(trace[499], (Point{499, 0}));
    Select("far");
    EXPECT_EQ(Points(panel->Preview(), CFormMemory::kPreviewTraceSeries)[0], (Point{0, 0}));
}

// A file that cannot be read leaves the plot as it was, and a marker switch waits for the next
// selection.
TEST_F(FormMemoryTest, PreviewKeepsTheLastFileAndFollowsMarkersOnlyOnTheNextSelection)
{
    TraceHeader h = testsupport::SampleHeader();
    Put("a.tdr", h);
    h.range = 2000;
    Put("gone.tdr", h);
    Start();
    Select("a");
    CScreenWnd& plot = panel->Preview();
    const double axis = plot.AxisMaxX();
    // Deleted after the listing, so its row can still be selected.
    ASSERT_EQ(std::remove((Folder() + "gone.tdr").c_str()), 0);
    Select("gone");
    EXPECT_EQ(plot.AxisMaxX(), axis);

    doc->showMarkers = false;
    doc->UpdateAllViews(nullptr, hint::Markers);
    EXPECT_TRUE(plot.GetSeries(CFormMemory::kPreviewMarker1Series)->IsVisible());
    // The row changes from "gone" to "a", which reloads the preview and applies the marker flag.
    Select("a");
    EXPECT_FALSE(plot.GetSeries(CFormMemory::kPreviewMarker1Series)->IsVisible());
    EXPECT_FALSE(plot.GetSeries(CFormMemory::kPreviewMarker2Series)->IsVisible());
}

// With the preview on, it takes the 250 pixels under the toolbar and the list starts lower.
TEST_F(FormMemoryTest, PreviewSwitchTellsTheFrameAndMovesTheList)
{
    Put("a.tdr");
    Start(1200, 600);
    QSignalSpy switched(panel.get(), &CFormMemory::PreviewSwitched);
    const int h = panel->FilesToolbar()->height();
    ASSERT_GT(h, 0);
    // The 23 pixels left out are the strip below the list.
    EXPECT_EQ(panel->FileList().geometry(), QRect(0, h, 1200, 600 - h - 23));

    panel->RouteCommand(cmd::Preview);
    EXPECT_EQ(switched.count(), 1);
    EXPECT_TRUE(panel->PreviewShown());
    // Placement gives left, top, right and bottom, while the list's QRect gives width and height;
    // the list loses the same 250 pixels, 23 + 250 = 273.
    EXPECT_EQ(panel->Preview().Placement(), (Rect{0, h, 1200, h + 250}));
    EXPECT_EQ(panel->FileList().geometry(), QRect(0, h + 250, 1200, 600 - h - 273));

    panel->RouteCommand(cmd::Preview);
    EXPECT_EQ(switched.count(), 2);
    EXPECT_EQ(panel->Preview().Placement(), (Rect{0, 0, 0, 0}));
    EXPECT_EQ(panel->FileList().geometry(), QRect(0, h, 1200, 600 - h - 23));
}
