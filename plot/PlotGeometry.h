#pragma once
#include "platform/Geometry.h"

#include <climits>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The plot's arithmetic, apart from painting: plot area, data mapping, grid steps and lines.
namespace plot {

// The data window that series are mapped with; span is the number of data units across the area.
struct DataWindow {
    int minX = 0, maxX = 0, spanX = 0;
    int minY = 0, maxY = 0, spanY = 0;
};

// However the ranges and the area look, no more grid lines than this are drawn.
constexpr int kMaxGridLines = 4096;

struct GridLine {
    int position; // y of a horizontal line, x of a vertical one
    int label;    // the axis value written beside it
};

// trunc(10^(floor(log10(span) - 1))), at least 1; 0 for a span that gives no grid.
double GridBase(double span);
// Smallest m >= 1 with m * base * k > 30; 0 when base * k is not a positive finite number.
double GridMultiplier(double base, double k);
// m * base for the span and k surface units per axis unit; 0 when no grid can be drawn.
double GridStep(double span, double k);

// Horizontal lines from the top down, labelled from axisMax down.
std::vector<GridLine> HorizontalGrid(const platform::Rect& area, double axisMin, double axisMax);
// Vertical lines from the left, labelled from the first whole step at or above axisMin.
std::vector<GridLine> VerticalGrid(const platform::Rect& area, double axisMin, double axisMax);

// What each X label reads. Without `value`: the line's axis value ("%d"). With it: value(axis value),
// rounded to as few decimals (0 to 3) as keep neighbouring texts apart; a value that is not finite
// reads as nothing.
std::vector<std::string> XLabelTexts(const std::vector<GridLine>& lines,
                                     const std::function<double(double)>& value);

// Left edges of the X labels of `lines` (text widths in `widths`), or nothing for a label left out.
// A label is centred on its line, moved inside [minLeft, maxRight] when it would stick out, and
// never closer than `gap` to its neighbour: where centred labels would crowd, only every second
// (third...) step keeps its label, and one that still collides after the move is left out.
std::vector<std::optional<int>> PlaceXLabels(const std::vector<GridLine>& lines,
                                             const std::vector<int>& widths, int minLeft, int maxRight,
                                             int gap);

// Where tags go: the rectangles wanted (in drawing order) moved as little as keeps them whole inside
// `bounds` and apart. A tag that overlaps one placed before it (higher, or as high and earlier in
// the list) goes under it; where below runs out of room, over it. Tags that neither stick out nor
// overlap stay where they are. Answers the top-left corners, in the order given.
std::vector<platform::Point> PlaceTags(const std::vector<platform::Rect>& wanted,
                                       const platform::Rect& bounds);

// The start rectangle less the margins: 5 each, or the label size + 3 (times scale) on the left
// and at the bottom when those labels are on.
platform::Rect PlotArea(const platform::Rect& start, bool labelsY, int widestYLabel, bool labelsX,
                        int xLabelHeight, double scale);

// Surface position of a data point; values outside the window mirror at its edge.
int MapX(int x, const DataWindow& window, const platform::Rect& area);
int MapY(int y, const DataWindow& window, const platform::Rect& area);
// MapX and MapY for many points of one window and area, the scales worked out once.
class PointMapper {
public:
    PointMapper(const DataWindow& window, const platform::Rect& area);
    // Works out every position inside the window's ranges at once (for ranges of up to 65536 units),
    // for mapping the many points of a plot's series.
    void Tabulate();
    int X(int x) const
    {
        const long long k = static_cast<long long>(x) - xFrom;
        if (k >= 0 && k < static_cast<long long>(xs.size()))
            return xs[static_cast<std::size_t>(k)];
        return Place(std::abs(double(x) - window.minX) * fx, area.left);
    }
    int Y(int y) const
    {
        const long long k = static_cast<long long>(y) - yFrom;
        if (k >= 0 && k < static_cast<long long>(ys.size()))
            return ys[static_cast<std::size_t>(k)];
        return Place(std::abs(double(window.maxY) - y) * fy, area.top);
    }

private:
    // The scaled distance rounded up, from the origin, saturated to int: in line, as every point of
    // every series passes here on each paint.
    static int Place(double scaled, int origin)
    {
        if (!(scaled > -4.0e15 && scaled < 4.0e15))
            return PlaceSlowly(scaled, origin);
        double up = static_cast<double>(static_cast<long long>(scaled));
        if (up < scaled)
            up += 1;
        const double at = up + origin;
        if (at <= double(INT_MIN))
            return INT_MIN;
        if (at >= double(INT_MAX))
            return INT_MAX;
        return static_cast<int>(at);
    }
    static int PlaceSlowly(double scaled, int origin);

    DataWindow window;
    platform::Rect area;
    double fx, fy;
    std::vector<int> xs, ys; // positions from xFrom and yFrom on, once tabulated
    int xFrom = 0, yFrom = 0;
};
// Both ends included, whatever order min and max are in.
bool InDataWindow(platform::Point p, const DataWindow& window);
// Owner point to data units; nothing outside the area.
std::optional<platform::Point> ClickToData(platform::Point owner, const platform::Rect& area,
                                           const DataWindow& window);
// A rectangle whose edges stay far enough from the int limits for any arithmetic on them.
platform::Rect Sane(const platform::Rect& rect);

} // namespace plot
