#include "plot/PlotGeometry.h"

#include "PlotTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using platform::Rect;
using namespace plottest;

namespace {

std::vector<plot::GridLine> Lines(int firstX, int spacing, int firstLabel, int step, int count)
{
    std::vector<plot::GridLine> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back({firstX + i * spacing, firstLabel + i * step});
    return lines;
}

// Columns of the image's band that hold label ink (the screen's grey), grouped into runs that are
// at least `gap` blank columns apart: one run per label as the eye separates them.
std::vector<std::pair<int, int>> InkRuns(const QImage& image, int top, int bottom, int right, int gap)
{
    std::vector<std::pair<int, int>> runs;
    int blank = gap;
    for (int x = 0; x < right; ++x) {
        bool ink = false;
        for (int y = top; y < bottom && !ink; ++y) {
            const QRgb p = image.pixel(x, y);
            ink = qRed(p) > 40 && qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) < 200;
        }
        if (ink) {
            if (blank >= gap || runs.empty())
                runs.push_back({x, x});
            runs.back().second = x;
            blank = 0;
        } else {
            ++blank;
        }
    }
    return runs;
}

} // namespace

TEST(AxisLabels, PlacedWholeAndApart)
{
    using Placed = std::vector<std::optional<int>>;
    struct Case {
        const char* what;
        std::vector<plot::GridLine> lines;
        std::vector<int> widths;
        int minLeft, maxRight;
        Placed expected;
    };
    const Case cases[] = {
        {"room for all, centred", Lines(100, 100, 0, 500, 3), {10, 20, 20}, 0, 400, {95, 190, 290}},
        // "2000" centred on the last line would stick out past the right edge: it slides left.
        {"last slides inside",
         Lines(100, 100, 0, 500, 5),
         {10, 20, 20, 20, 30},
         0,
         500,
         {95, 190, 290, 390, 470}},
        {"first slides inside", Lines(4, 100, 0, 500, 2), {30, 20}, 0, 500, {0, 94}},
        // 40 wide labels every 30 units: only every second step keeps its label, round ones.
        {"crowded: every other",
         Lines(100, 30, 4000, 2000, 6),
         {40, 40, 40, 40, 40, 40},
         0,
         1000,
         {80, std::nullopt, 140, std::nullopt, 200, std::nullopt}},
        // After sliding inside, the axis end would touch its neighbour: the neighbour gives way.
        {"slid end keeps its label", Lines(100, 40, 0, 10, 3), {20, 20, 30}, 0, 185, {90, std::nullopt, 155}},
        // The first label is never given up for the end; then the end is left out, not squeezed.
        {"two only", Lines(100, 40, 0, 10, 2), {20, 30}, 0, 145, {90, std::nullopt}},
        {"wider than the room", Lines(50, 10, 0, 1, 1), {200}, 0, 100, {std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Placed placed = plot::PlaceXLabels(c.lines, c.widths, c.minLeft, c.maxRight, 6);
        EXPECT_EQ(placed, c.expected);
        // Whatever the case: inside the bounds and at least the gap apart.
        int previousRight = -1000;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            if (!placed[i])
                continue;
            EXPECT_GE(*placed[i], c.minLeft);
            EXPECT_LE(*placed[i] + c.widths[i], c.maxRight);
            EXPECT_GE(*placed[i] - previousRight, 6);
            previousRight = *placed[i] + c.widths[i];
        }
    }
}

// The ranges where the right end read "200" for 2000 m, or labels ran together, at the widths the
// main graph gets: every label ends inside the plot area and stands apart from the next.
TEST(AxisLabels, NeverCutNorTouchingOnScreen)
{
    struct Case {
        double metres;
        int width;
    };
    const Case cases[] = {{2000, 900}, {2000, 520},   {100, 700},    {25, 300},    {400, 640},
                          {6400, 900}, {32000, 1000}, {64000, 1000}, {64000, 600}, {128000, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.metres << " m at " << c.width);
        Owner owner;
        owner.resize(c.width + 20, 360);
        CScreenWnd& plot = owner.plot;
        Configure(plot, c.metres);
        plot.SetPlacement(Rect{0, 0, c.width, 300});
        const Rect area = plot.CalcPlotArea();
        const QImage image = Render(plot, c.width, 300);

        // Labels stand at least half a text height apart, glyphs within one label much closer.
        const auto runs = InkRuns(image, area.bottom + 1, 300, c.width, 4);
        ASSERT_FALSE(runs.empty());
        // Nothing reaches the right margin, where a centred last label was cut.
        EXPECT_LT(runs.back().second, area.right);
        std::vector<int> widths;
        const auto lines = plot::VerticalGrid(area, 0.0, c.metres);
        for (const auto& line : lines)
            widths.push_back(plot.BackgroundLayer()->TextExtent(std::to_string(line.label)).cx);
        int drawn = 0;
        const int gap = std::max(2, plot.BackgroundLayer()->TextExtent("0").cy / 2);
        for (const auto& left : plot::PlaceXLabels(lines, widths, 0, area.right, gap))
            drawn += left.has_value();
        // One separate run of ink per label drawn: none touches its neighbour.
        EXPECT_EQ(static_cast<int>(runs.size()), drawn);
        EXPECT_GE(drawn, 2);
        // The grid keeps every line whatever labels were left out.
        for (const auto& line : lines)
            EXPECT_NE(image.pixel(line.position, area.top + 2), qRgb(0, 0, 0)) << line.position;
    }
}

// Labels read the axis unless the owner names another value at each line; those get the fewest
// decimals that keep neighbours apart, and nothing is written for a value that is not finite.
TEST(AxisLabels, TextsReadTheAxisOrTheOwnersValues)
{
    const std::vector<plot::GridLine> lines = Lines(10, 50, 0, 200, 4); // 0, 200, 400, 600 on the axis
    struct Case {
        const char* what;
        std::function<double(double)> value;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"the axis itself", {}, {"0", "200", "400", "600"}},
        {"whole metres where they differ", [](double v) { return v * 0.8 + 0.4; }, {"0", "160", "320", "480"}},
        {"a short axis needs decimals", [](double v) { return v / 1000; }, {"0.0", "0.2", "0.4", "0.6"}},
        {"no minus zero", [](double v) { return v - 0.2; }, {"0", "200", "400", "600"}},
        {"not finite reads as nothing",
         [](double v) { return v == 200 ? std::nan("") : v; },
         {"0", "", "400", "600"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(plot::XLabelTexts(lines, c.value), c.expected);
    }
    // Values that stay equal even at three decimals keep three.
    EXPECT_EQ(plot::XLabelTexts(lines, [](double) { return 1.0; }),
              (std::vector<std::string>{"1.000", "1.000", "1.000", "1.000"}));
}
