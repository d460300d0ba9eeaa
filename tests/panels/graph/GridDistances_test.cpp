#include "panels/graph/FormDrawFixture.h"

#include "core/files/GridFile.h"
#include "core/units/RangeTable.h"
#include "panels/side/Form.h"
#include "platform/Format.h"
#include "platform/qt/Surface.h"
#include "plot/PlotGeometry.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using platform::Rect;

namespace {

// The shipped sample grid: sites of 120, 1122 and 748 positions at KU 1.5, 1.87 and 2.2.
void ApplySampleGrid(CVelmarDoc& doc)
{
    GridFile grid;
    ASSERT_TRUE(grid.Load(std::string(ONDRIX_SAMPLES_DIR) + "grid_city.pie"));
    doc.sites = grid.Sites();
    ASSERT_EQ(doc.sites.size(), 3u);
    doc.gridName = "grid_city";
    doc.gridLoaded = true;
    doc.gridInUse = true;
}

int Decimals(const std::string& text)
{
    const auto dot = text.find('.');
    return dot == std::string::npos ? 0 : static_cast<int>(text.size() - dot - 1);
}

// Every X label of `area` against the document's distance at the position under its line, read
// from the line's pixel: equal within the label's rounding and one pixel's worth of metres.
// Returns how many labels differ from what one KU would have written there.
int ExpectLabelsAreDistances(const CScreenWnd& plot, const Rect& area, const CVelmarDoc& doc, double left,
                             double right)
{
    const std::vector<plot::GridLine> lines = plot::VerticalGrid(area, plot.AxisMinX(), plot.AxisMaxX());
    const std::vector<std::string> texts = plot.XLabelTexts(area);
    EXPECT_GE(lines.size(), 3u);
    EXPECT_EQ(texts.size(), lines.size());
    const double perUnit = (right - left) / area.Width(); // positions per surface unit
    int differing = 0;
    for (std::size_t i = 0; i < lines.size() && i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        const double position = left + (lines[i].position - area.left) * perUnit;
        // Every KU of the sample is at least 1.5: a position is at most one metre.
        const double tolerance = 0.5 * std::pow(10.0, -Decimals(texts[i])) + perUnit;
        EXPECT_NEAR(std::stod(texts[i]), doc.PositionToDistance(position), tolerance);
        differing += std::abs(std::stod(texts[i]) - lines[i].label) > tolerance;
    }
    return differing;
}

} // namespace

// With the sample grid applied the main graph, the overview and the printed plot label their lines
// with the grid's distances; the lines themselves stay where the single KU puts them. Released, the
// labels read the axis again.
TEST_F(FormDrawTest, AxisLabelsUnderAGridAreTheGridsDistances)
{
    doc->range = rangetable::RangeAt(7); // 2000, the grid's own range
    Show(0, Constant(20));
    CForm overview;
    doc->AddView(&overview);
    overview.resize(900, 200);
    overview.OnInitialUpdate();
    Start();
    // The labels' picture is kept between repaints: it must follow a grid applied at the same KU,
    // which leaves the axis range as it was.
    const auto labelBand = [this] {
        CScreenWnd& plot = panel->Plot();
        const Rect placement = plot.Placement();
        const auto layer = platform::Surface::CreateLayer(placement.right, placement.bottom);
        plot.DrawScreen(*layer);
        const Rect area = plot.CalcPlotArea();
        return layer->Image()->copy(area.left, area.bottom + 1, area.Width(), placement.bottom - area.bottom - 1);
    };
    Refresh();
    const QImage withoutGrid = labelBand();
    ApplySampleGrid(*doc);
    Refresh();
    EXPECT_NE(labelBand(), withoutGrid);

    struct Case {
        const char* what;
        int zoomLevel;
        double centre, ku;
    };
    // KU follows the cursor under a grid: the axis's single KU is that of the site under it.
    const Case cases[] = {{"whole range", 0, 0, 1.5}, {"magnifier 4 in the second site", 2, 700, 1.87},
                          {"magnifier 16 at the third site's start", 4, 1242, 2.2}};
    QImage paper(850, 1100, QImage::Format_RGB32);
    paper.setDotsPerMeterX(3937);
    paper.setDotsPerMeterY(3937);
    platform::Surface printer(&paper, platform::Surface::Mode::Printer);
    const Rect frame{0, 0, 4 * printer.PageWidthMm() - 120, 400};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc->zoomLevel = c.zoomLevel;
        doc->zoomCentre = c.centre;
        doc->ku = c.ku;
        Refresh();
        const WindowSpan w = doc->VisibleWindow();
        CScreenWnd& plot = panel->Plot();
        EXPECT_GT(ExpectLabelsAreDistances(plot, plot.CalcPlotArea(), *doc, w.left, w.right), 0);
        EXPECT_GT(ExpectLabelsAreDistances(plot, plot.CalcPlotArea(&printer, frame), *doc, w.left, w.right), 0);
        CScreenWnd& whole = overview.Plot();
        EXPECT_GT(ExpectLabelsAreDistances(whole, whole.CalcPlotArea(), *doc, 0, doc->range), 0);
    }

    // The table's marker distances are the grid's too (the header KU of the file plays no part).
    TraceSlot& slot = doc->slots[0];
    slot.marker1 = 500;
    slot.marker2 = 1500;
    Refresh();
    EXPECT_EQ(Cell(0, 10), platform::Format("%.3f", doc->PositionToDistance(500)));
    EXPECT_EQ(Cell(0, 11), platform::Format("%.3f", doc->PositionToDistance(1500)));
    EXPECT_NE(Cell(0, 10), platform::Format("%.3f", 500 / doc->ku * 1.5));

    // Released: every label is the axis value again, the markers are at the single KU.
    doc->gridInUse = false;
    doc->ku = 1.5;
    Refresh();
    const Rect area = panel->Plot().CalcPlotArea();
    const std::vector<std::string> texts = panel->Plot().XLabelTexts(area);
    const auto lines = plot::VerticalGrid(area, panel->Plot().AxisMinX(), panel->Plot().AxisMaxX());
    ASSERT_EQ(texts.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(texts[i], std::to_string(lines[i].label));
    EXPECT_EQ(Cell(0, 10), "500.000");
    doc->RemoveView(&overview);
}
