#include "plot/ScreenWnd.h"

#include "PlotTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <tuple>
#include <vector>

using platform::Point;
using platform::Rect;
using platform::Rgb;
using platform::Surface;
using namespace plottest;

namespace {

constexpr Rgb kRed{200, 0, 0};
constexpr Rgb kK1{200, 200, 255};
const QRgb kGrid = qRgb(50, 50, 50);
const QRgb kBlack = qRgb(0, 0, 0);

// Places the plot so that its area is exactly width x height, left and bottom margins as measured.
Rect PlaceArea(CScreenWnd& plot, int width, int height)
{
    plot.SetPlacement(Rect{0, 0, 1000, 1000});
    const Rect probe = plot.CalcPlotArea();
    plot.SetPlacement(Rect{0, 0, probe.left + width + 5, 5 + height + (1000 - probe.bottom)});
    return plot.CalcPlotArea();
}

// Two hidden cursor series first, as the panels add them, so data series start at index 2.
CArrPoints* AddTrace(CScreenWnd& plot, Rgb colour, std::vector<Point> points, unsigned style = SERIES_VISIBLE)
{
    while (plot.SeriesCount() < 2)
        plot.AddSeries(kK1, 2, std::to_string(plot.SeriesCount() + 1))->SetStyle(0);
    CArrPoints* series = plot.AddSeries(colour, static_cast<int>(points.size()), "П1");
    for (size_t i = 0; i < points.size(); ++i)
        series->SetPoint(static_cast<int>(i), points[i].x, points[i].y);
    series->SetStyle(style);
    return series;
}

// A text as the plot writes labels: grey, transparent, on the black background.
QImage LabelPicture(const std::string& text, platform::Size size)
{
    auto layer = Surface::CreateLayer(size.cx, size.cy);
    layer->SelectFont(platform::FontSpec{"Arial", 12, false});
    layer->SetTextColour(Rgb{127, 127, 127});
    layer->SetBkMode(platform::BkMode::Transparent);
    layer->TextOut(0, 0, text);
    return layer->Image()->copy();
}

// Pixels of tag text, (55, 255, 255) blended into the (200, 0, 0) box: mostly text where green is high.
int TagInk(const QImage& image, const QRect& box)
{
    int n = 0;
    for (int y = std::max(0, box.top()); y <= std::min(image.height() - 1, box.bottom()); ++y)
        for (int x = std::max(0, box.left()); x <= std::min(image.width() - 1, box.right()); ++x) {
            const QRgb p = image.pixel(x, y);
            n += qGreen(p) > 160 && qBlue(p) > 160 && qRed(p) < 130;
        }
    return n;
}

} // namespace

TEST(ScreenWndModel, DefaultsSeriesAndRanges)
{
    CScreenWnd plot;
    EXPECT_EQ(plot.Style(), 0u);
    EXPECT_TRUE(plot.StraightLines());
    EXPECT_EQ(plot.GetClickPosition(), (Point{0, 0}));
    EXPECT_FALSE(plot.LeftPressed());
    EXPECT_FALSE(plot.RightPressed());

    CArrPoints* a = plot.AddSeries(kRed, 3, "П1");
    CArrPoints* b = plot.AddSeries(kK1, 0, "1");
    EXPECT_EQ(plot.GetSeries(0), a);
    EXPECT_EQ(plot.GetSeries(1), b);
    EXPECT_EQ(plot.GetSeries(2), nullptr);
    EXPECT_EQ(plot.GetSeries(-1), nullptr);
    EXPECT_EQ(a->name, "П1");
    EXPECT_EQ(a->colour, kRed);
    EXPECT_EQ(a->style, SERIES_VISIBLE);
    EXPECT_EQ(a->points, (std::vector<Point>(3, Point{0, 0})));
    EXPECT_TRUE(plot.AddSeries(kRed, -4, "")->points.empty());

    a->SetPoint(2, 7, -9);
    a->SetPoint(3, 1, 1);  // past the end: ignored
    a->SetPoint(-1, 1, 1); // likewise
    EXPECT_EQ(a->points, (std::vector<Point>{{0, 0}, {0, 0}, {7, -9}}));

    a->style = 8 | SERIES_VISIBLE;
    a->SetStyle(4); // a tag alone hides the series
    EXPECT_EQ(a->style, 8u | SERIES_TAG);
    EXPECT_FALSE(a->IsVisible());
    a->SetStyle(0xff);
    EXPECT_EQ(a->style, 8u | 7u);

    plot.SetStyle(2);
    EXPECT_EQ(plot.Style(), PLOT_LABELS_Y);
    plot.SetStyle(0xff);
    EXPECT_EQ(plot.Style(), 7u);

    Configure(plot);
    EXPECT_EQ(plot.ClampValue(200), 127);
    EXPECT_EQ(plot.ClampValue(-300), -128);
    EXPECT_EQ(plot.ClampValue(-5), -5);
    EXPECT_EQ(plot.GetDataMaxY(), 127);
    EXPECT_EQ(plot.GetDataMinY(), -128);
    EXPECT_TRUE(plot.IsInDataWindow(Point{500, 127}));
    EXPECT_TRUE(plot.IsInDataWindow(Point{0, -128}));
    EXPECT_FALSE(plot.IsInDataWindow(Point{501, 0}));
    EXPECT_FALSE(plot.IsInDataWindow(Point{-1, 0}));
}

TEST(ScreenWndModel, PlotAreaFollowsLabels)
{
    Owner owner;
    CScreenWnd& plot = owner.plot;
    Configure(plot);
    plot.SetPlacement(Rect{10, 20, 610, 320});
    auto ruler = Surface::CreateLayer(1, 1);
    ruler->SelectFont(platform::FontSpec{"Arial", 12, false});
    const int widest = ruler->TextExtent("-128").cx;
    ASSERT_GT(widest, ruler->TextExtent("127").cx);
    const int textHeight = ruler->TextExtent("0").cy;
    EXPECT_EQ(plot.CalcPlotArea(), (Rect{10 + widest + 3, 25, 605, 320 - textHeight - 3}));

    plot.SetStyle(PLOT_GRID);
    EXPECT_EQ(plot.CalcPlotArea(), (Rect{15, 25, 605, 315}));

    // Paper: the same measurements scaled by 1.8, in the frame given.
    plot.SetStyle(7);
    QImage paper(100, 100, QImage::Format_RGB32);
    Surface printer(&paper, Surface::Mode::Printer);
    EXPECT_EQ(
        plot.CalcPlotArea(&printer, Rect{0, 0, 744, 400}),
        (Rect{static_cast<int>((widest + 3) * 1.8), 5, 739, 400 - static_cast<int>((textHeight + 3) * 1.8)}));
}

TEST(ScreenWndModel, PlacementMovesTheWindowAndSizesLayers)
{
    Owner owner;
    CScreenWnd& plot = owner.plot;
    EXPECT_EQ(plot.parentWidget(), &owner);
    EXPECT_EQ(plot.ControlId(), 154);
    EXPECT_TRUE(plot.BackgroundLayer()->Image()->isNull()); // nothing until placed
    plot.SetPlacement(30, 40, 200, 100);
    EXPECT_EQ(plot.Placement(), (Rect{30, 40, 230, 140}));
    EXPECT_EQ(plot.geometry(), QRect(30, 40, 200, 100));
    // Layers reach from the owner's origin so drawing can use owner coordinates.
    EXPECT_EQ(plot.BackgroundLayer()->Image()->size(), QSize(230, 140));
    EXPECT_EQ(plot.CompositionLayer()->Image()->size(), QSize(230, 140));
    // Placed again where it stands, it keeps its layers (and the text pictures they hold).
    const platform::Surface* kept = plot.CompositionLayer();
    plot.SetPlacement(30, 40, 200, 100);
    EXPECT_EQ(plot.CompositionLayer(), kept);
    plot.SetPlacement(30, 40, 210, 100);
    EXPECT_EQ(plot.BackgroundLayer()->Image()->size(), QSize(240, 140));
    // Absurd placements neither overflow nor allocate gigabytes.
    plot.SetPlacement(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    plot.SetPlacement(Rect{INT_MIN, INT_MIN, INT_MAX, INT_MAX});
    Configure(plot);
    EXPECT_TRUE(plot.CompositionLayer()->Image()->isNull());
    (void)Render(plot, 10, 10);
}

TEST(ScreenWndRender, GridLinesAndLabels)
{
    Owner owner;
    CScreenWnd& plot = owner.plot;
    Configure(plot);
    const Rect area = PlaceArea(plot, 600, 300);
    ASSERT_EQ(area.Height(), 300);
    ASSERT_EQ(area.Width(), 600);
    const QImage image = Render(plot);

    const auto rows = plot::HorizontalGrid(area, -128.0, 127.0);
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[0].position, area.top + 9);
    std::vector<int> labels;
    for (const auto& line : rows) {
        labels.push_back(line.label);
        EXPECT_EQ(image.pixel(area.left + 3, line.position), kGrid) << line.position;
        EXPECT_EQ(image.pixel(area.left + 3, line.position + 1), kBlack) << line.position;
        EXPECT_EQ(image.pixel(area.right - 1, line.position), kGrid); // the line reaches the right edge
        EXPECT_EQ(image.pixel(area.right, line.position), kBlack);    // and stops short of it
    }
    EXPECT_EQ(labels, (std::vector<int>{120, 90, 60, 30, 0, -30, -60, -90, -120}));

    const auto columns = plot::VerticalGrid(area, 0.0, 15.625);
    ASSERT_EQ(columns.size(), 16u);
    EXPECT_EQ(columns[0].position, area.left);
    for (const auto& line : columns) {
        EXPECT_EQ(image.pixel(line.position, area.top + 3), kGrid) << line.position;
        EXPECT_EQ(image.pixel(line.position + 1, area.top + 3), kBlack) << line.position;
        EXPECT_EQ(image.pixel(line.position, area.bottom), kBlack) << line.position;
    }
    EXPECT_EQ(image.pixel(area.left - 1, area.top + 3), kBlack);

    // Labels are the texts drawn as the plot draws them, right of the area's left edge and under its bottom.
    const auto* layer = plot.BackgroundLayer();
    for (const auto& [text, x, y] : {std::tuple{std::string("120"), -1, rows[0].position},
                                     std::tuple{std::string("-120"), -1, rows[8].position},
                                     std::tuple{std::string("0"), columns[0].position, -1},
                                     std::tuple{std::string("15"), columns[15].position, -1}}) {
        const auto size = layer->TextExtent(text, platform::FontSpec{"Arial", 12, false});
        const int left = x < 0 ? area.left - size.cx : x - size.cx / 2;
        const int top = y < 0 ? area.bottom : y - size.cy / 2;
        const QImage expected = LabelPicture(text, size);
        EXPECT_LT(Count(expected, kBlack, expected.rect()), size.cx * size.cy) << text; // not blank
        EXPECT_EQ(image.copy(left, top, size.cx, size.cy), expected) << text;
    }
    // The whole placement is black but for grid and labels: nothing white is left.
    EXPECT_EQ(Count(image, qRgb(255, 255, 255), QRect(0, 0, plot.Placement().right, plot.Placement().bottom)),
              0);
}

TEST(ScreenWndRender, StepsOrStraightJoins)
{
    struct Case {
        bool straight;
        int series; // 2 follows the flag; 0, a cursor, is always straight
        bool vertical, horizontal, slanted;
    };
    const Case cases[] = {
        {false, 2, true, true, false},
        {true, 2, false, false, true},
        {false, 0, false, false, true},
    };
    for (const Case& c : cases) {
        Owner owner;
        CScreenWnd& plot = owner.plot;
        Configure(plot);
        plot.SetDataRangeX(0, 10, 10);
        plot.SetStraightLines(c.straight);
        AddTrace(plot, kRed, {{0, 10}, {1, 20}});
        CArrPoints* drawn = plot.GetSeries(c.series);
        drawn->colour = kRed;
        drawn->SetPoint(0, 0, 10);
        drawn->SetPoint(1, 1, 20);
        drawn->SetStyle(SERIES_VISIBLE);
        if (c.series != 2)
            plot.GetSeries(2)->SetStyle(0);
        const Rect area = PlaceArea(plot, 500, 255); // 50 units per point, 1 per sample value
        const QImage image = Render(plot);
        const int x0 = area.left, y10 = area.top + 117, y20 = area.top + 107;
        EXPECT_EQ(image.pixel(x0, y10), Q(kRed));
        EXPECT_EQ(image.pixel(x0, y10 - 5) == Q(kRed), c.vertical) << c.straight << c.series;
        EXPECT_EQ(image.pixel(x0 + 25, y20) == Q(kRed), c.horizontal) << c.straight << c.series;
        EXPECT_EQ(image.pixel(x0 + 25, y10 - 5) == Q(kRed), c.slanted) << c.straight << c.series;
        EXPECT_NE(image.pixel(x0 + 50, y20), Q(kRed)); // the last point itself is left out
    }
}

TEST(ScreenWndRender, CursorsOnTopAndTagColours)
{
    Owner owner;
    CScreenWnd& plot = owner.plot;
    Configure(plot);
    CArrPoints* trace = AddTrace(plot, kRed, {{0, 0}, {450, 0}}, SERIES_VISIBLE | SERIES_TAG);
    CArrPoints* cursor = plot.GetSeries(0);
    cursor->SetPoint(0, 250, -128);
    cursor->SetPoint(1, 250, 127);
    cursor->SetStyle(SERIES_VISIBLE);
    const Rect area = PlaceArea(plot, 500, 255);
    const QImage image = Render(plot);
    EXPECT_EQ(image.pixel(area.left + 250, area.top + 127), Q(kK1));
    EXPECT_EQ(image.pixel(area.left + 249, area.top + 127), Q(kRed));

    // The tag: inverted colour on a box of the series colour, centred on the last point, a third up.
    const auto size = plot.CompositionLayer()->TextExtent(trace->name);
    const QRect box(area.left + 450 - size.cx / 2, area.top + 127 - size.cy / 3, size.cx, size.cy);
    EXPECT_EQ(image.pixel(box.topLeft()), Q(kRed));
    EXPECT_EQ(image.pixel(box.bottomRight()), Q(kRed));
    EXPECT_GT(TagInk(image, box), 5);
    EXPECT_EQ(TagInk(image, box.adjusted(-3, -3, 3, 3)), TagInk(image, box));
    EXPECT_NE(image.pixel(box.right() + 1, box.top()), Q(kRed));
}

TEST(ScreenWndRender, OnePointSeriesIsOnePixel)
{
    for (unsigned style : {SERIES_VISIBLE, SERIES_VISIBLE | SERIES_TAG}) {
        Owner owner;
        CScreenWnd& plot = owner.plot;
        Configure(plot);
        CArrPoints* one = AddTrace(plot, kRed, {{100, 27}}, style);
        const Rect area = PlaceArea(plot, 500, 255);
        const QImage image = Render(plot);
        const auto size = plot.CompositionLayer()->TextExtent(one->name);
        const QRect tag(area.left + 100 - size.cx / 2, area.top + 100 - size.cy / 3, size.cx, size.cy);
        if (style & SERIES_TAG) {
            EXPECT_GT(TagInk(image, tag), 5);
        } else {
            EXPECT_EQ(image.pixel(area.left + 100, area.top + 100), Q(kRed));
            EXPECT_EQ(Count(image, Q(kRed), QRect(0, 0, 700, 360)), 1);
        }
    }
}

// Drawing starts at the first point inside the window; points outside never drag a line or a tag in.
TEST(ScreenWndRender, PointsOutsideTheWindow)
{
    struct Case {
        std::vector<Point> points;
        unsigned style;
        int redPixels; // on the row of sample value 0; -1: more than the window is wide
    };
    const unsigned tagged = SERIES_VISIBLE | SERIES_TAG;
    const Case cases[] = {
        {{{600, 0}, {600, 127}}, tagged, 0},                // a trace beyond the right end
        {{{-5, -128}, {-5, 127}}, tagged, 0},               // a cursor left of the window
        {{{-50, 0}, {10, 0}, {20, 0}}, SERIES_VISIBLE, 10}, // only 10..19
        {{{0, 0}, {10, 0}, {600, 0}}, SERIES_VISIBLE, -1},  // after the first inside point nothing is clipped
    };
    for (const Case& c : cases) {
        Owner owner;
        CScreenWnd& plot = owner.plot;
        Configure(plot);
        AddTrace(plot, kRed, c.points, c.style);
        const Rect area = PlaceArea(plot, 500, 255);
        const QImage image = Render(plot);
        const int row = Count(image, Q(kRed), QRect(0, area.top + 127, 700, 1));
        if (c.redPixels >= 0) {
            EXPECT_EQ(row, c.redPixels) << c.points[0].x;
        } else {
            EXPECT_GT(row, 500);
        }
        if (c.redPixels == 0) {
            EXPECT_EQ(Count(image, Q(kRed), QRect(0, 0, 700, 360)), 0);
            EXPECT_EQ(TagInk(image, QRect(0, 0, 700, 360)), 0);
        }
        if (c.redPixels == 10) {
            EXPECT_EQ(image.pixel(area.left + 10, area.top + 127), Q(kRed));
        }
    }
}

TEST(ScreenWndRender, NothingForEmptyPlacementOrArea)
{
    const QImage white = [] {
        QImage i(700, 360, QImage::Format_RGB32);
        i.fill(Qt::white);
        return i;
    }();
    Owner owner;
    CScreenWnd& plot = owner.plot;
    Configure(plot);
    AddTrace(plot, kRed, {{0, 0}, {500, 0}});
    EXPECT_EQ(Render(plot), white); // never placed
    for (const Rect& placement :
         {Rect{0, 0, 0, 0}, Rect{10, 10, 300, 10}, Rect{0, 0, 30, 20}, Rect{50, 50, 10, 10}}) {
        plot.SetPlacement(placement);
        EXPECT_EQ(Render(plot), white) << placement.right << "x" << placement.bottom;
    }
    // Only the placement is painted, at owner coordinates.
    plot.SetPlacement(Rect{100, 50, 400, 300});
    const QImage image = Render(plot);
    EXPECT_EQ(image.pixel(99, 60), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(100, 50), kBlack);
    EXPECT_EQ(image.pixel(399, 299), kBlack);
    EXPECT_EQ(image.pixel(400, 299), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(399, 300), qRgb(255, 255, 255));
}

TEST(ScreenWndRender, SamePlacementTwiceChangesNothing)
{
    Owner owner;
    CScreenWnd& plot = owner.plot;
    Configure(plot);
    AddTrace(plot, kRed, {{0, -100}, {250, 100}, {500, 0}}, SERIES_VISIBLE | SERIES_TAG);
    plot.SetPlacement(Rect{0, 0, 600, 300});
    const QImage first = Render(plot);
    plot.SetPlacement(Rect{0, 0, 600, 300});
    EXPECT_EQ(Render(plot), first);
    EXPECT_EQ(Render(plot), first); // drawing changes nothing in the plot either
}

// The child window paints nothing, so what the owner paints under it shows.
TEST(ScreenWndRender, OwnerPaintsThePlotUnderTheChild)
{
    Owner owner;
    CScreenWnd& plot = owner.plot;
    Configure(plot);
    AddTrace(plot, kRed, {{0, -100}, {250, 100}, {500, 0}}, SERIES_VISIBLE | SERIES_TAG);
    plot.SetPlacement(Rect{20, 10, 620, 310});
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    const QImage shot = owner.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage expected = Render(plot);
    EXPECT_EQ(shot.copy(20, 10, 600, 300), expected.copy(20, 10, 600, 300));
}

// On a screen of pixel ratio 2 the layers follow the owner's surface: one-unit lines are two sharp pixels.
TEST(ScreenWndRender, SharpOnDoubleRatio)
{
    Owner owner;
    CScreenWnd& plot = owner.plot;
    Configure(plot);
    plot.SetPlacement(Rect{0, 0, 600, 300});
    auto target = Surface::CreateLayer(600, 300, 2.0);
    plot.DrawScreen(*target);
    EXPECT_DOUBLE_EQ(plot.CompositionLayer()->Image()->devicePixelRatio(), 2.0);
    const QImage& image = *target->Image();
    const Rect area = plot.CalcPlotArea();
    for (const auto& line : plot::HorizontalGrid(area, -128.0, 127.0)) {
        const int x = 2 * (area.left + 3), y = 2 * line.position;
        EXPECT_EQ(image.pixel(x, y - 1), kBlack);
        EXPECT_EQ(image.pixel(x, y), kGrid);
        EXPECT_EQ(image.pixel(x, y + 1), kGrid);
        EXPECT_EQ(image.pixel(x, y + 2), kBlack);
    }
}

TEST(ScreenWndRender, TagsAtOneSpotBothShow)
{
    Owner owner;
    CScreenWnd& plot = owner.plot;
    Configure(plot);
    constexpr Rgb kBlue{0, 0, 200};
    CArrPoints* m1 = AddTrace(plot, kRed, {{250, -128}, {250, 127}}, SERIES_VISIBLE | SERIES_TAG);
    CArrPoints* m2 = AddTrace(plot, kBlue, {{250, -128}, {250, 127}}, SERIES_VISIBLE | SERIES_TAG);
    m1->name = "M1";
    m2->name = "M2";
    const Rect area = PlaceArea(plot, 500, 255);
    const QImage image = Render(plot);
    const auto size = plot.CompositionLayer()->TextExtent("M1");
    // Rows where a tag box of the colour shows across a good part of its width.
    const auto boxRows = [&](Rgb colour) {
        std::vector<int> rows;
        for (int y = 0; y < area.bottom; ++y)
            if (Count(image, Q(colour), QRect(area.left + 250 - size.cx, y, 2 * size.cx, 1)) > size.cx / 4)
                rows.push_back(y);
        return rows;
    };
    const std::vector<int> first = boxRows(kRed), second = boxRows(kBlue);
    ASSERT_GE(first.size(), static_cast<std::size_t>(size.cy / 3));
    ASSERT_GE(second.size(), static_cast<std::size_t>(size.cy / 3));
    EXPECT_GE(first.front(), 0);
    EXPECT_LT(first.back(), second.front()); // the later one under the earlier, not over it
    EXPECT_LE(second.back(), first.back() + size.cy);
}

namespace {

// What the panels change between paints: cursors, a frame around the shown window, markers, tags.
struct Scene {
    int cursor1 = 120, cursor2 = 300;
    int frameLeft = 100, frameRight = 250;
    bool marker = true;
    int markerX = 400;
    std::string cursorName = "1";
    Rgb cursorColour = kK1;
    int bump = 0; // added to one point of the first trace
    bool straight = true;
    double metres = 15.625; // the x axis, and with it the grid
};

// The series of a trace panel: two cursors, four frame edges, three traces in steps or straight lines
// with tags, a marker; the traces jump across the whole height now and then.
void Show(CScreenWnd& plot, const Scene& scene)
{
    constexpr Rgb kColours[] = {{255, 60, 60}, {60, 255, 60}, {90, 90, 255}};
    if (plot.SeriesCount() == 0) {
        Configure(plot);
        for (int i = 0; i < 2; ++i)
            plot.AddSeries(kK1, 2, std::to_string(i + 1))->SetStyle(SERIES_VISIBLE | SERIES_TAG);
        for (int i = 0; i < 4; ++i)
            plot.AddSeries(Rgb{200, 200, 200}, 2, "")->SetStyle(SERIES_VISIBLE);
        for (int k = 0; k < 3; ++k) {
            CArrPoints* trace = plot.AddSeries(kColours[k], 500, "П" + std::to_string(k + 1));
            trace->SetStyle(SERIES_VISIBLE | SERIES_TAG);
            unsigned seed = 99u + static_cast<unsigned>(k);
            for (int i = 0; i < 500; ++i) {
                seed = seed * 1103515245u + 12345u;
                const int noise = static_cast<int>((seed >> 16) % 9) - 4;
                const int y = i % 61 == 0 ? 127 : i % 67 == 0 ? -128 : (i * (k + 1)) % 90 - 45 + noise;
                trace->SetPoint(i, i, y);
            }
        }
        plot.AddSeries(Rgb{255, 255, 0}, 2, "M1");
    }
    plot.SetStraightLines(scene.straight);
    plot.SetAxisRangeX(0.0, scene.metres);
    const auto upright = [&plot](int series, int x) {
        plot.GetSeries(series)->SetPoint(0, x, -128);
        plot.GetSeries(series)->SetPoint(1, x, 127);
    };
    upright(0, scene.cursor1);
    upright(1, scene.cursor2);
    plot.GetSeries(0)->name = scene.cursorName;
    plot.GetSeries(0)->colour = scene.cursorColour;
    const auto edge = [&plot](int series, Point a, Point b) {
        plot.GetSeries(series)->SetPoint(0, a.x, a.y);
        plot.GetSeries(series)->SetPoint(1, b.x, b.y);
    };
    edge(2, {scene.frameLeft, 127}, {scene.frameLeft, -128});
    edge(3, {scene.frameLeft, -128}, {scene.frameRight, -128});
    edge(4, {scene.frameRight, 127}, {scene.frameRight, -128});
    edge(5, {scene.frameLeft, 127}, {scene.frameRight, 127});
    plot.GetSeries(6)->SetPoint(200, 200, 20 + scene.bump);
    upright(9, scene.markerX);
    plot.GetSeries(9)->SetStyle(scene.marker ? SERIES_VISIBLE | SERIES_TAG : 0);
}

} // namespace

// A plot redraws only what changed between paints; every picture must be the one a plot drawing all
// of it paints, at every pixel ratio.
TEST(ScreenWndRender, RedrawingChangesShowsWhatDrawingAllShows)
{
    const auto change = [](Scene s, int step) {
        switch (step % 11) {
        case 0: s.cursor1 += 3; break;
        case 1: s.frameLeft -= 40; s.frameRight -= 75; break;          // the window zooms out
        case 2: s.marker = !s.marker; break;
        case 3: s.cursorName = s.cursorName == "1" ? "К1" : "1"; break;
        case 4: s.cursorColour = Rgb{255, 128, 0}; s.cursor2 = 499; break;
        case 5: break;                                                 // nothing
        case 6: s.bump = s.bump == 0 ? 60 : 0; break;                  // a trace changes: all of it
        case 7: s.cursor1 = 600; s.markerX = 0; break;                 // one leaves the window
        case 8: s.metres = s.metres == 15.625 ? 40.0 : 15.625; break;  // a new grid: all of it
        case 9: s.cursor1 += 3; break;                                 // a small change on the new grid
        default: s.frameLeft = 10; s.frameRight = 490; s.cursor1 = 5; break;
        }
        return s;
    };
    for (const double ratio : {1.0, 1.25, 1.5, 2.0}) {
        for (const bool straight : {true, false}) {
            SCOPED_TRACE(testing::Message() << "ratio " << ratio << " straight " << straight);
            Owner kept;
            Scene scene;
            scene.straight = straight;
            Show(kept.plot, scene);
            kept.plot.SetPlacement(Rect{0, 0, 620, 330});
            auto target = Surface::CreateLayer(620, 330, ratio);
            for (int step = 0; step < 22; ++step) {
                scene = change(scene, step);
                Show(kept.plot, scene);
                kept.plot.DrawScreen(*target);
                Owner fresh;
                Show(fresh.plot, scene);
                fresh.plot.SetPlacement(Rect{0, 0, 620, 330});
                auto all = Surface::CreateLayer(620, 330, ratio);
                fresh.plot.DrawScreen(*all);
                EXPECT_TRUE(*target->Image() == *all->Image()) << "step " << step;

            }
        }
    }
}
