#include "panels/graph/FormDrawFixture.h"

#include "platform/Profile.h"
#include "resources/Commands.h"

#include <QHeaderView>
#include <cmath>
#include <limits>

using platform::Point;
using platform::Rgb;

namespace {

constexpr Rgb kP1{200, 0, 0}, kP2{255, 153, 0}, kP3{200, 0, 200};

int Ramp(int index)
{
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(index & 0xFF));
}

} // namespace

TEST_F(FormDrawTest, CreatesTheSeriesAndColumnsInTheirFixedOrder)
{
    Start();
    struct Expected {
        const char* name;
        Rgb colour;
        std::size_t points;
        unsigned style;
    };
    const Expected series[] = {
        {"1", {200, 200, 255}, 2, 5},
        {"2", {200, 200, 0}, 2, 5},
        {"П1", kP1, 500, 0},
        {"П2", kP2, 500, 0},
        {"П3", kP3, 500, 0},
        {"M1", kP1, 2, 0},
        {"M2", kP1, 2, 0},
        {"M1", kP2, 2, 0},
        {"M2", kP2, 2, 0},
        {"M1", kP3, 2, 0},
        {"M2", kP3, 2, 0},
        {"", kDifferenceColour, 0, 0}, // the difference trace: points only while it is shown
    };
    ASSERT_EQ(panel->Plot().SeriesCount(), 12);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Series(i).name, series[i].name);
        EXPECT_EQ(Series(i).colour, series[i].colour);
        EXPECT_EQ(Series(i).points.size(), series[i].points);
        EXPECT_EQ(Series(i).style, series[i].style);
    }
    EXPECT_EQ(panel->Plot().ControlId(), 154);
    EXPECT_EQ(panel->Plot().Style(), 7u);

    const char* titles[] = {"№",        "Название файла", "Масштаб",  "Импульс",     "КУ", "Осреднение",
                            "Усиление", "Соглас.",        "Смещение", "Обр. потери", "М1", "М2",
                            "Дата",     "Время"};
    CReportCtrl& table = panel->Table();
    ASSERT_EQ(table.GetColumnCount(), 14);
    for (int c = 0; c < 14; ++c)
        EXPECT_EQ(table.GetColumnTitle(c).toStdString(), titles[c]) << c;
    EXPECT_EQ(table.GetId(), 158);
    // It takes no input: nothing to select or focus (it only scrolls sideways when too wide).
    EXPECT_EQ(table.selectionMode(), QAbstractItemView::NoSelection);
    EXPECT_EQ(table.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(table.frameShape(), QFrame::Box);
}

// Each slot keeps its own sample spacing; the window's left edge and width pick the samples.
TEST_F(FormDrawTest, RefreshResamplesTheVisibleWindow)
{
    struct Case {
        double range;
        int level;
        double centre;
        double sampleStep;
        double axisLeft, axisRight; // metres at KU 1.5
        struct {
            int point, sampleIndex; // -1: past the last sample
        } probes[4];
    };
    const Case cases[] = {
        {1000, 0, 0, 0.25, 0, 1000, {{0, 0}, {1, 8}, {20, 160}, {499, 3992}}},
        {1000, 2, 500, 0.25, 375, 625, {{0, 1500}, {1, 1502}, {250, 2000}, {499, 2498}}},
        // 128 samples per point: point 63 would need sample 8064, so it and all after show 0.
        {8000, 0, 0, 0.125, 0, 8000, {{0, 0}, {62, 7936}, {63, -1}, {499, -1}}},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        doc->range = c.range;
        doc->zoomLevel = c.level;
        doc->zoomCentre = c.centre;
        Show(0, testsupport::RampSamples(), c.sampleStep);
        Refresh();
        EXPECT_DOUBLE_EQ(panel->Plot().AxisMinX(), c.axisLeft);
        EXPECT_DOUBLE_EQ(panel->Plot().AxisMaxX(), c.axisRight);
        EXPECT_EQ(Series(2).style, 5u);
        for (const auto& probe : c.probes) {
            const int value = probe.sampleIndex < 0 ? 0 : Ramp(probe.sampleIndex);
            EXPECT_EQ(Series(2).points[static_cast<std::size_t>(probe.point)], (Point{probe.point, value}))
                << "point " << probe.point;
        }
    }
}

// The cursor line stands at the rounded display point, the value under it is read at the truncated one.
TEST_F(FormDrawTest, CursorsMarkersAndValuesUnderTheCursors)
{
    doc->range = 1000; // 2 positions per display point at level 0
    TraceSlot& p1 = Show(0, testsupport::RampSamples(), 0.25);
    p1.marker1 = 101;           // point 50.5
    p1.marker2 = 299;           // point 149.5
    doc->cursor1.position = 41; // point 20.5: sample 160, a negative byte
    doc->cursor2.position = 3;  // point 1.5: sample 8
    Start();
    Refresh();

    EXPECT_EQ(Series(0).points, (std::vector<Point>{{21, -128}, {21, 127}}));
    EXPECT_EQ(Series(1).points, (std::vector<Point>{{2, -128}, {2, 127}}));
    EXPECT_EQ(p1.valueAtCursor1, 160);
    EXPECT_EQ(p1.valueAtCursor2, 8);
    EXPECT_EQ(Series(5).points, (std::vector<Point>{{51, -128}, {51, 127}}));
    EXPECT_EQ(Series(6).points, (std::vector<Point>{{150, -128}, {150, 127}}));
    EXPECT_EQ(Series(5).style, 5u);
    EXPECT_EQ(Series(7).style, 0u); // P2 is not shown

    // Zoomed in on 375..625: a cursor left of the window is placed off the plot and reads nothing.
    doc->zoomLevel = 2;
    doc->zoomCentre = 500;
    doc->cursor1.position = 0;
    doc->cursor2.position = 625;
    Refresh();
    EXPECT_EQ(Series(0).points[0], (Point{-750, -128}));
    EXPECT_EQ(Series(1).points[0], (Point{500, -128}));
    EXPECT_EQ(p1.valueAtCursor1, 160);

    doc->showMarkers = false;
    Refresh(hint::Markers);
    EXPECT_EQ(Series(5).style, 0u);
    EXPECT_EQ(Series(6).style, 0u);

    // Switched off: hidden, with the last points and cursor values left as they were.
    const auto before = Series(2).points;
    p1.shown = false;
    Refresh(hint::Traces);
    EXPECT_EQ(Series(2).style, 0u);
    EXPECT_EQ(Series(2).points, before);
    EXPECT_EQ(p1.valueAtCursor1, 160);
}

TEST_F(FormDrawTest, OffsetsClampOnThePlotButNotInTheCursorValues)
{
    struct Case {
        int sample, offset;
        int drawn, rawByte;
    };
    const Case cases[] = {
        {100, 50, 127, 100}, {-100, -50, -128, 156}, {-100, 20, -80, 156}, {0, 200, 127, 0}};
    doc->range = 1000;
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sample);
        TraceSlot& p2 = Show(1, Constant(c.sample));
        p2.offsetY = c.offset;
        Refresh();
        EXPECT_EQ(Series(3).points[10].y, c.drawn);
        EXPECT_EQ(p2.valueAtCursor1, c.rawByte);
    }
}

TEST_F(FormDrawTest, InitialUpdateDrawsTheCurrentPointsWithoutResampling)
{
    doc->range = 1000;
    doc->ku = 2.0;
    doc->cursor1.position = 41; // point 20.5 → 21
    TraceSlot& p3 = Show(2, Constant(100));
    p3.screenPoints.fill(7);
    p3.offsetY = 3;

    Refresh(); // before the initial update: ignored
    EXPECT_EQ(Series(4).style, 0u);

    Start();
    EXPECT_EQ(Series(4).style, 5u);
    EXPECT_EQ(Series(4).points[499], (Point{499, 10}));
    EXPECT_EQ(Series(0).points[1], (Point{21, 127}));
    EXPECT_DOUBLE_EQ(panel->Plot().AxisMaxX(), 750.0);
    EXPECT_EQ(panel->Table().GetItemCount(), 1);
}

TEST_F(FormDrawTest, TableRowsFollowTheShownSlots)
{
    doc->range = 1000;
    TraceSlot& p2 = Show(1, Constant(-56)); // byte 200 under K1
    p2.name = "кабель_7";
    p2.range = 2000;
    p2.pulse = 20.7;
    p2.averaging = 16;
    p2.gain = 3;
    p2.matching = 2;
    p2.offsetY = -5;
    p2.marker1 = 150;
    p2.marker2 = 301;
    p2.fileTime = platform::LocalTime{2024, 3, 7, 9, 5, 1};
    for (int i = 2000; i < kTraceSamples; ++i)
        p2.samples[static_cast<std::size_t>(i)] = 100; // byte 100 under K2
    doc->cursor1.position = 10;
    doc->cursor2.position = 900;
    Show(2, Constant(0));
    Start();
    Refresh();

    CReportCtrl& table = panel->Table();
    ASSERT_EQ(table.GetItemCount(), 2);
    const char* row0[] = {"П2", "кабель_7", "2000.000", "20",      "1.500",   "16",       "3",
                          "2",  "-5",       "-5",       "150.000", "301.000", "07.03.24", "09:05:01"};
    for (int c = 0; c < 14; ++c)
        EXPECT_EQ(Cell(0, c), row0[c]) << c;
    EXPECT_EQ(Cell(1, 0), "П3");
    EXPECT_EQ(Cell(1, 9), "0"); // 0 and 0 both count as 1

    // The speed column follows the unit; the plot is not touched by that hint.
    doc->velocityMode = true;
    doc->cursor1.position = 500;
    const auto cursorBefore = Series(0).points;
    const double axisBefore = panel->Plot().AxisMaxX();
    Refresh(hint::SpeedUnit);
    EXPECT_EQ(table.GetColumnTitle(4).toStdString(), "V/2");
    EXPECT_EQ(Cell(0, 4), "100.0");
    EXPECT_EQ(Series(0).points, cursorBefore);
    EXPECT_EQ(panel->Plot().AxisMaxX(), axisBefore);
    doc->velocityMode = false;
    Refresh(hint::SpeedUnit);
    EXPECT_EQ(table.GetColumnTitle(4).toStdString(), "КУ");
}

TEST(ReturnLoss, BytesAboveTheMidLevelFoldAndZeroCountsAsOne)
{
    struct Case {
        int a, b, db;
    };
    const Case cases[] = {{0, 0, 0}, {200, 100, -5}, {100, 200, 5}, {255, 1, 0}, {128, 127, 0}, {127, 1, 42}};
    for (const Case& c : cases)
        EXPECT_EQ(ReturnLossDb(c.a, c.b), c.db) << c.a << "/" << c.b;
}

// Values no file or wheel produces still give a picture and a table, never a crash.
TEST_F(FormDrawTest, OddDocumentValuesStaySound)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    doc->range = 1000;
    Start();
    for (double step : {0.0, -1.0, nan, inf, 1e-300}) {
        SCOPED_TRACE(step);
        TraceSlot& p1 = Show(0, Constant(50), step);
        p1.offsetY = std::numeric_limits<std::int32_t>::max();
        p1.marker1 = nan;
        p1.marker2 = -1e300;
        doc->cursor1.position = 1e300;
        doc->cursor2.position = nan;
        doc->ku = 0;
        Refresh();
        EXPECT_EQ(Series(2).points[0].y, 127);
        EXPECT_TRUE(std::isfinite(panel->Plot().AxisMaxX()));
        EXPECT_EQ(Series(0).points[0].x, std::numeric_limits<int>::max());
        EXPECT_EQ(panel->Table().GetItemCount(), 1);
        QImage image(panel->size(), QImage::Format_RGB32);
        panel->render(&image);
    }
}

TEST(FormDrawSettings, SaveFolderIsReadAndWrittenBack)
{
    testsupport::TempDir dir;
    platform::SetExecutableDirForTests(dir.Path());
    const std::string ini = dir.File("param.ini");
    {
        CFormDraw panel;
        EXPECT_EQ(panel.SaveFolder(), dir.Path() + "Save/");
    }
    EXPECT_EQ(platform::ReadProfileString("Zaltor", "SAVE", "", 1000, ini), dir.Path() + "Save/");

    const std::string longPath = "/data/" + std::string(300, 'x');
    ASSERT_TRUE(platform::WriteProfileString("Zaltor", "SAVE", longPath, ini));
    {
        CFormDraw panel;
        EXPECT_EQ(panel.SaveFolder(), longPath); // a cut path would name another folder
    }
    EXPECT_EQ(platform::ReadProfileString("Zaltor", "SAVE", "", 1000, ini), longPath);
    platform::SetExecutableDirForTests("");
}

// The difference trace: its own series, tagged with the pair, drawn only where B has data and
// magnified by its gain; its table row names the pair with D under K1 and K2, the gain and the
// shift. The slots' series stay exactly as they were.
TEST_F(FormDrawTest, DifferenceTraceSeriesAndTableRow)
{
    doc->range = 500; // 2000 samples of 0.25
    TraceSamples a = Constant(10), b = Constant(40);
    for (int i = 1000; i < kTraceSamples; ++i)
        a[static_cast<std::size_t>(i)] = -100; // D = -140 from sample 1000 on
    Show(0, a);
    Show(1, b);
    doc->cursor1.position = 100;                  // sample 400: D = -30
    doc->cursor2.position = 400;                  // sample 1600: D = -140
    Start();
    Refresh();
    const auto p1Before = Series(CFormDraw::kFirstTraceSeries).points;
    EXPECT_FALSE(Series(CFormDraw::kDifferenceSeries).IsVisible());
    ASSERT_EQ(panel->Table().GetItemCount(), 2);

    ASSERT_TRUE(doc->OnCommand(cmd::Difference));
    doc->difference.shift = 8; // B moved 8 samples on: D has no data on the first two points
    doc->difference.gain = 4;
    Refresh();
    const CArrPoints& d = Series(CFormDraw::kDifferenceSeries);
    EXPECT_TRUE(d.IsVisible() && d.IsTagged());
    EXPECT_EQ(d.name, "П1\u2212П2");
    EXPECT_EQ(d.colour, kDifferenceColour);
    ASSERT_EQ(d.points.size(), 498u);
    EXPECT_EQ(d.points.front(), (platform::Point{2, -120}));  // -30 × 4
    EXPECT_EQ(d.points.back(), (platform::Point{499, -128})); // -560 clipped by the plot
    EXPECT_EQ(Series(CFormDraw::kFirstTraceSeries).points, p1Before);

    ASSERT_EQ(panel->Table().GetItemCount(), 3);
    EXPECT_EQ(Cell(2, 0), "Р");
    EXPECT_EQ(Cell(2, CFormDraw::kColumnName), "Разность П1\u2212П2: К1 -30, К2 -140");
    EXPECT_EQ(Cell(2, 6), "4");
    EXPECT_EQ(Cell(2, 8), "8");

    // Reversed: B − A, the tag says so; a cursor where D has no data shows "—".
    doc->OnCommand(cmd::DifferenceReversed);
    doc->difference.shift = -8;
    doc->cursor1.position = 0;
    Refresh();
    EXPECT_EQ(Series(CFormDraw::kDifferenceSeries).name, "П2\u2212П1");
    EXPECT_EQ(Cell(2, CFormDraw::kColumnName), "Разность П2\u2212П1: К1 +30, К2 +140");
    doc->difference.shift = 8;
    Refresh();
    EXPECT_EQ(Cell(2, CFormDraw::kColumnName), "Разность П2\u2212П1: К1 —, К2 +140");

    // П2 off: D and its row go, the mode waits.
    doc->slots[1].shown = false;
    Refresh(hint::Traces);
    EXPECT_FALSE(Series(CFormDraw::kDifferenceSeries).IsVisible());
    EXPECT_EQ(panel->Table().GetItemCount(), 1);
}
