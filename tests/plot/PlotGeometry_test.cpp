#include "plot/PlotGeometry.h"

#include "PlotTestSupport.h"
#include "platform/Format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

using platform::Point;
using platform::Rect;
using namespace plot;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::vector<int> Positions(const std::vector<GridLine>& lines)
{
    std::vector<int> out;
    for (const GridLine& l : lines)
        out.push_back(l.position);
    return out;
}

std::vector<int> Labels(const std::vector<GridLine>& lines)
{
    std::vector<int> out;
    for (const GridLine& l : lines)
        out.push_back(l.label);
    return out;
}

const DataWindow kWindow{0, 500, 500, -128, 127, 255};

} // namespace

TEST(GridStep, BaseAndMultiplier)
{
    struct Case {
        double span, k, base, step;
    };
    const Case cases[] = {
        {255, 300.0 / 255, 10, 30},   // 10 x 1.18 = 11.8, x3 = 35.3 > 30
        {15.625, 600 / 15.625, 1, 1}, // 38.4 px per metre: one metre apart
        {15.625, 100 / 15.625, 1, 5}, // 6.4 px per metre: 5 x 6.4 = 32
        {99, 1, 1, 31},               // below 100 the base is 1
        {100, 1, 10, 40},             // 10, 20, 30 do not exceed 30
        {1000, 0.5, 100, 100},        // 1000 .. 10000 give 100
        {9999, 0.5, 100, 100},
        {0.5, 1200, 1, 1}, // a span below 10 still steps by whole units
        {128000, 600.0 / 128000, 10000, 10000},
        // 9 x 1000 x (320 / 96000) rounds above 30; 9 x (1000 x k) would not and gives 10000.
        {96000, 320.0 / 96000, 1000, 9000},
        {24000, 80.0 / 24000, 1000, 9000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GridBase(c.span), c.base) << c.span;
        EXPECT_EQ(GridStep(c.span, c.k), c.step) << c.span << " k " << c.k;
    }
    // The product must exceed 30, not reach it.
    EXPECT_EQ(GridMultiplier(10, 1.5), 3);
    EXPECT_EQ(GridMultiplier(10, 3.0), 2);
    EXPECT_EQ(GridMultiplier(10, 3.0001), 1);
}

// Ranges and areas no owner sets must still end quickly with a sane result.
TEST(GridStep, EveryRangeEnds)
{
    struct Case {
        double min, max;
        Rect area;
        bool anyLines;
    };
    const Rect normal{30, 5, 630, 305};
    const Case cases[] = {
        {0, 0, normal, false},
        {5, -5, normal, false},
        {kNaN, 10, normal, false},
        {0, kNaN, normal, false},
        {0, kInf, normal, false},
        {-kInf, 0, normal, false},
        {-kInf, kInf, normal, false},
        {-1e308, 1e308, normal, false}, // the span itself overflows
        {0, 1e-300, normal, true},
        {0, 1e300, normal, true},
        {-1e300, -1e299, normal, true},
        {0, 10, Rect{0, 0, 0, 0}, false},
        {0, 10, Rect{10, 10, 5, 5}, false},
        {0, 1, Rect{-(1 << 29), -(1 << 29), 1 << 29, 1 << 29}, true},
        {0, 2147483647.0 * 4, Rect{0, 0, 1 << 29, 1 << 29}, true},
    };
    for (const Case& c : cases) {
        const auto h = HorizontalGrid(c.area, c.min, c.max);
        const auto v = VerticalGrid(c.area, c.min, c.max);
        EXPECT_LE(h.size(), static_cast<size_t>(kMaxGridLines));
        EXPECT_LE(v.size(), static_cast<size_t>(kMaxGridLines));
        EXPECT_EQ(!h.empty(), c.anyLines) << c.min << ".." << c.max;
        EXPECT_EQ(!v.empty(), c.anyLines) << c.min << ".." << c.max;
        for (const GridLine& l : h) {
            EXPECT_GE(l.position, c.area.top);
            EXPECT_LE(l.position, c.area.bottom);
        }
        for (const GridLine& l : v) {
            EXPECT_GE(l.position, c.area.left);
            EXPECT_LE(l.position, c.area.right);
        }
    }
}

TEST(GridLines, SampleAxisOn300Units)
{
    const Rect area{30, 5, 630, 305};
    const auto lines = HorizontalGrid(area, -128.0, 127.0);
    EXPECT_EQ(Labels(lines), (std::vector<int>{120, 90, 60, 30, 0, -30, -60, -90, -120}));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().position, area.top + 9);
    // Each line is ceil(first + i x 30 x 300 / 255).
    EXPECT_EQ(Positions(lines), (std::vector<int>{14, 50, 85, 120, 156, 191, 226, 262, 297}));
}

TEST(GridLines, MetresAcross600Units)
{
    const Rect area{25, 5, 625, 300};
    const auto lines = VerticalGrid(area, 0.0, 15.625);
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines.front().position, 25);
    EXPECT_NEAR(lines.back().position, 25 + 576, 1); // ceil(15 x 38.4), rounding either way
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(lines[static_cast<size_t>(i)].label, i);
    EXPECT_EQ(lines[1].position, 25 + 39);

    // Below ten the step is still one whole unit: only the left edge fits.
    const auto half = VerticalGrid(area, 0.0, 0.5);
    ASSERT_EQ(half.size(), 1u);
    EXPECT_EQ(half[0].position, 25);
    EXPECT_EQ(half[0].label, 0);
}

TEST(GridLines, WindowNotStartingAtZero)
{
    // 100..355 m over 510 units: base 10, 20 units per 10 m, so steps of 20 m.
    const auto v = VerticalGrid(Rect{0, 0, 510, 100}, 100.0, 355.0);
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v[0].label, 100);
    EXPECT_EQ(v[1].label, 120);
    EXPECT_EQ(v[1].position, 40);
    // A negative top: the first whole step above the range would lie above the area; it is left out.
    const auto h = HorizontalGrid(Rect{0, 0, 100, 300}, -200.0, -50.0);
    ASSERT_FALSE(h.empty());
    EXPECT_GE(h.front().position, 0);
    EXPECT_EQ(h.front().label, -60);
}

TEST(PlotArea, Margins)
{
    const Rect start{0, 0, 600, 300};
    EXPECT_EQ(PlotArea(start, false, 40, false, 14, 1.0), (Rect{5, 5, 595, 295}));
    EXPECT_EQ(PlotArea(start, true, 22, true, 14, 1.0), (Rect{25, 5, 595, 283}));
    // Paper scales the label margins, not the fixed ones.
    EXPECT_EQ(PlotArea(Rect{0, 0, 744, 400}, true, 22, true, 14, 1.8), (Rect{45, 5, 739, 370}));
    const Rect absurd = PlotArea(Rect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, true, INT_MAX, true, INT_MAX, 1.8);
    EXPECT_LE(absurd.right, 1 << 29);
    EXPECT_GE(absurd.left, -(1 << 29));
}

// Every point lands where the scale times its distance, rounded up, puts it, also from a mapper that
// worked out its window's positions beforehand: fractional scales of narrow and wide plots, exact steps,
// and scales far past a pixel per unit.
TEST(Mapping, RoundsUpLikeTheFormula)
{
    const DataWindow windows[] = {kWindow, {0, 500, 500, -128, 127, 255}, {-7, 9000, 9007, -3, 3, 6},
                                  {0, 3, 3, 0, 1, 1}};
    const Rect areas[] = {{40, 5, 540, 260}, {3, 1, 974, 119}, {0, 0, 1 << 28, 1 << 28}, {10, 10, 11, 11}};
    for (const DataWindow& w : windows)
        for (const Rect& area : areas) {
            // Worked out at once for the window's ranges, the same positions, inside and out.
            PointMapper table(w, area);
            table.Tabulate();
            for (int v = -300; v <= 9300; v += 7) {
                const double fx = area.Width() / double(w.spanX), fy = area.Height() / double(w.spanY);
                const int x = platform::TruncToInt32(std::ceil(std::abs(double(v) - w.minX) * fx) + area.left);
                const int y = platform::TruncToInt32(std::ceil(std::abs(double(w.maxY) - v) * fy) + area.top);
                ASSERT_EQ(MapX(v, w, area), x) << v;
                ASSERT_EQ(MapY(v, w, area), y) << v;
                ASSERT_EQ(table.X(v), x) << v;
                ASSERT_EQ(table.Y(v), y) << v;
            }
        }
}

TEST(Mapping, EdgesAndMirroring)
{
    const Rect area{40, 5, 540, 260};
    EXPECT_EQ(MapX(0, kWindow, area), 40);
    EXPECT_EQ(MapX(500, kWindow, area), 540);
    EXPECT_EQ(MapX(1, kWindow, area), 41);
    EXPECT_EQ(MapY(127, kWindow, area), 5);
    EXPECT_EQ(MapY(-128, kWindow, area), 260);
    EXPECT_EQ(MapY(0, kWindow, area), 132);
    // Outside the window the absolute value mirrors at the edge.
    EXPECT_EQ(MapX(-10, kWindow, area), MapX(10, kWindow, area));
    EXPECT_EQ(MapY(137, kWindow, area), MapY(117, kWindow, area));
    // Empty and absurd windows stay defined (UBSan watches these).
    const DataWindow empty{0, 0, 0, 0, 0, 0};
    (void)MapX(INT_MIN, empty, area);
    (void)MapY(INT_MAX, empty, area);
    const DataWindow wide{INT_MAX, INT_MIN, 1, INT_MIN, INT_MAX, 1};
    EXPECT_EQ(MapX(INT_MIN, wide, Rect{0, 0, 1 << 29, 1 << 29}), INT_MAX);
    (void)MapY(INT_MIN, wide, Rect{-(1 << 29), -(1 << 29), 1 << 29, 1 << 29});
}

TEST(Mapping, DataWindowIncludesBothEnds)
{
    EXPECT_TRUE(InDataWindow(Point{500, 127}, kWindow));
    EXPECT_TRUE(InDataWindow(Point{0, -128}, kWindow));
    EXPECT_FALSE(InDataWindow(Point{501, 0}, kWindow));
    EXPECT_FALSE(InDataWindow(Point{-1, 0}, kWindow));
    const DataWindow reversed{500, 0, 500, 127, -128, 255};
    EXPECT_TRUE(InDataWindow(Point{500, 127}, reversed));
    EXPECT_FALSE(InDataWindow(Point{0, 128}, reversed));
}

TEST(Mapping, ClickToData)
{
    const Rect area{40, 5, 540, 260};
    struct Case {
        Point owner;
        bool inside;
        Point data;
    };
    const Case cases[] = {
        {{40, 132}, true, {0, 0}},      {{539, 132}, true, {499, 0}}, {{540, 132}, false, {}},
        {{39, 100}, false, {}},         {{100, 5}, true, {60, 127}},  {{100, 132}, true, {60, 0}},
        {{100, 259}, true, {60, -127}}, {{100, 260}, false, {}},      {{100, 4}, false, {}},
    };
    for (const Case& c : cases) {
        const auto got = ClickToData(c.owner, area, kWindow);
        ASSERT_EQ(got.has_value(), c.inside) << c.owner.x << "," << c.owner.y;
        if (c.inside) {
            EXPECT_EQ(*got, c.data) << c.owner.x << "," << c.owner.y;
        }
    }
    // A window of zero spans maps every click to defined values.
    EXPECT_TRUE(ClickToData(Point{100, 100}, area, DataWindow{}).has_value());
}

TEST(PlaceTags, StackedApartAndInside)
{
    const Rect bounds{30, 0, 530, 260};
    struct Case {
        const char* what;
        std::vector<Rect> wanted;
        std::vector<Point> corners;
    };
    const Case cases[] = {
        {"none", {}, {}},
        {"apart stay put",
         {{100, 50, 120, 68}, {121, 50, 141, 68}, {100, 68, 120, 86}},
         {{100, 50}, {121, 50}, {100, 68}}},
        {"two at one spot: the later under", {{200, -2, 220, 16}, {200, -2, 220, 16}}, {{200, 0}, {200, 18}}},
        {"half over: the lower one goes under",
         {{290, 40, 320, 58}, {300, 30, 320, 48}},
         {{290, 48}, {300, 30}}},
        {"three at the right edge, pulled in and stacked",
         {{515, 100, 545, 118}, {515, 105, 545, 123}, {515, 110, 545, 128}},
         {{500, 100}, {500, 118}, {500, 136}}},
        {"left edge and bottom edge", {{20, 250, 40, 268}}, {{30, 242}}},
        {"no room below: over instead",
         {{100, 240, 130, 258}, {100, 240, 130, 258}},
         {{100, 240}, {100, 222}}},
        {"a pile too tall stays whole at the bottom",
         {{0, 0, 10, 100}, {0, 0, 10, 100}, {0, 0, 10, 100}},
         {{30, 0}, {30, 100}, {30, 160}}},
        {"wider than the bounds: at the left", {{0, 10, 900, 20}}, {{30, 10}}},
        {"empty boxes never push", {{60, 60, 60, 60}, {55, 55, 65, 65}}, {{60, 60}, {55, 55}}},
        {"int limits", {{INT_MAX - 5, INT_MIN, INT_MAX, INT_MIN + 18}}, {{525, 0}}},
    };
    for (const Case& c : cases) {
        const std::vector<Point> got = PlaceTags(c.wanted, bounds);
        EXPECT_EQ(got, c.corners) << c.what;
    }

    // Any pile that fits the bounds ends whole inside them and without overlaps.
    std::vector<Rect> crowd;
    for (int i = 0; i < 12; ++i)
        crowd.push_back(Rect{500 + i % 3, 240 - i * 7, 530 + i % 3, 258 - i * 7});
    const std::vector<Point> placed = PlaceTags(crowd, bounds);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        EXPECT_GE(placed[i].x, bounds.left);
        EXPECT_LE(placed[i].x + 30, bounds.right);
        EXPECT_GE(placed[i].y, bounds.top);
        EXPECT_LE(placed[i].y + 18, bounds.bottom);
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_TRUE(placed[i].x + 30 <= placed[j].x || placed[j].x + 30 <= placed[i].x ||
                        placed[i].y + 18 <= placed[j].y || placed[j].y + 18 <= placed[i].y)
                << i << " overlaps " << j;
    }
}
