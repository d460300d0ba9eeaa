/*
 * Turns axis ranges and rectangles into grid lines, label and tag positions and point coordinates,
 * without painting anything. Both grid builders take their spacing from GridStep; the vertical
 * lines then go to XLabelTexts, and once the texts are measured, their widths go to PlaceXLabels.
 * PointMapper does the mapping for MapX and MapY too, with or without its tables. Intermediate
 * values are kept in double or long long and brought back to int at the end, so extreme ranges do
 * not overflow on the way.
 */
#include "plot/PlotGeometry.h"

#include "platform/Format.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

using platform::Point;
using platform::Rect;
using platform::TruncToInt32;

namespace plot {
namespace {

// Two edges at opposite limits are 2^30 apart, so a width or height still fits an int with room
// for margins.
constexpr int kLimit = 1 << 29;

int Clamp(double v)
{
    return TruncToInt32(std::clamp(v, -double(kLimit), double(kLimit)));
}

// trunc(ceil(v)) that is defined for any double.
int CeilInt(double v)
{
    return TruncToInt32(std::ceil(v));
}

} // namespace

// Each edge is limited on its own and their order is kept: a rectangle with left beyond right
// stays that way.
Rect Sane(const Rect& r)
{
    const auto c = [](int v) { return std::clamp(v, -kLimit, kLimit); };
    return Rect{c(r.left), c(r.top), c(r.right), c(r.bottom)};
}

// A span of 250 gives floor(2.39 - 1) = 1 and so base 10; a span of 5 gives 0.1, which truncates
// to 0 and is raised to 1. Steps are therefore whole numbers, as the int labels need.
double GridBase(double span)
{
    if (!std::isfinite(span) || !(span > 0.0))
        return 0.0;
    const double base = std::trunc(std::pow(10.0, std::floor(std::log10(span) - 1.0)));
    return base >= 1.0 && std::isfinite(base) ? base : 1.0;
}

// With base 10 and k 2 one base covers 20 surface units, so m = floor(1.5) + 1 = 2 and the lines
// stand 40 apart.
double GridMultiplier(double base, double k)
{
    const double bk = base * k;
    if (!std::isfinite(bk) || !(bk > 0.0))
        return 0.0;
    // m x base first, then x k: at an exact boundary the rounding decides, as the plain loop's did.
    const auto exceeds = [base, k](double m) { return m * base * k > 30.0; };
    if (exceeds(1.0))
        return 1.0;
    // The loop m = 1, 2, 3... done in one step, then nudged for rounding at the boundary.
    double m = std::floor(30.0 / bk) + 1.0;
    // A tiny base * k makes 30 / bk overflow to infinity.
    if (!std::isfinite(m))
        return 0.0;
    // At most four steps each way: for a huge m, adding or taking 1 may not change the double at
    // all, and an unbounded loop would never end.
    for (int i = 0; i < 4 && m > 1.0 && exceeds(m - 1.0); ++i)
        m -= 1.0;
    for (int i = 0; i < 4 && !exceeds(m); ++i)
        m += 1.0;
    return m;
}

// A bad span makes the base 0, which makes the multiplier 0 as well, so callers need to test only
// for a step of 0.
double GridStep(double span, double k)
{
    const double base = GridBase(span);
    const double step = GridMultiplier(base, k) * base;
    return std::isfinite(step) && step > 0.0 ? step : 0.0;
}

// For a range of 0 to 250 on an area 500 high with top 10, ky is 2 and the step 20: the first
// label is 240 at y = 30, the next 220 at y = 70. An empty or reversed range gives no lines.
std::vector<GridLine> HorizontalGrid(const Rect& area, double axisMin, double axisMax)
{
    std::vector<GridLine> lines;
    const double span = axisMax - axisMin;
    const double ky = area.Height() / span;
    const double step = GridStep(span, ky);
    if (step == 0.0)
        return lines;
    const double topLabel = std::trunc(axisMax / step) * step;
    const int firstY = CeilInt((axisMax - topLabel) * ky + area.top);
    for (int i = 0; i < kMaxGridLines; ++i) {
        // Worked out from i each time, so rounding errors do not add up from line to line.
        const int y = CeilInt(firstY + i * step * ky);
        if (y > area.bottom)
            break;
        // A negative top of the range puts its first whole step above the area.
        if (y >= area.top)
            lines.push_back(GridLine{y, TruncToInt32(topLabel - i * step)});
    }
    return lines;
}

std::vector<GridLine> VerticalGrid(const Rect& area, double axisMin, double axisMax)
{
    std::vector<GridLine> lines;
    const double span = axisMax - axisMin;
    const double kx = area.Width() / span;
    const double step = GridStep(span, kx);
    if (step == 0.0)
        return lines;
    // The ceiling holds for negative ranges too: from -25 with step 20 the first label is -20. The
    // first line thus does not fall before the range, and the loop checks only the right edge.
    const double firstLabel = std::trunc(std::ceil(axisMin / step)) * step;
    const int firstX = CeilInt((firstLabel - axisMin) * kx + area.left);
    for (int i = 0; i < kMaxGridLines; ++i) {
        const int x = CeilInt(firstX + i * step * kx);
        if (x > area.right)
            break;
        lines.push_back(GridLine{x, TruncToInt32(firstLabel + i * step)});
    }
    return lines;
}

std::vector<std::string> XLabelTexts(const std::vector<GridLine>& lines,
                                     const std::function<double(double)>& value)
{
    std::vector<std::string> texts;
    texts.reserve(lines.size());
    if (!value) {
        for (const GridLine& line : lines)
            texts.push_back(platform::Format("%d", line.label));
        return texts;
    }
    std::vector<double> values;
    values.reserve(lines.size());
    for (const GridLine& line : lines)
        values.push_back(value(line.label));
    const auto text = [](double v, int decimals) -> std::string {
        if (!std::isfinite(v) || std::abs(v) > 1e15)
            return {};
        // Rounded before formatting so that a small negative value becomes zero here, where its
        // sign can be dropped.
        const double scale = std::pow(10.0, decimals);
        double rounded = std::round(v * scale) / scale;
        if (rounded == 0.0)
            rounded = 0.0; // never "-0"
        return platform::Format("%.*f", decimals, rounded);
    };
    // Whole metres where they tell the lines apart; a short axis needs decimals.
    constexpr int kMostDecimals = 3;
    // Values 0.2, 0.4, 0.6 read "0", "0" at first, so one decimal is tried and kept. If three
    // decimals still leave equal neighbours, those texts are returned as they are.
    for (int decimals = 0; decimals <= kMostDecimals; ++decimals) {
        texts.clear();
        bool apart = true;
        for (std::size_t i = 0; i < values.size(); ++i) {
            texts.push_back(text(values[i], decimals));
            // An empty text counts as apart; otherwise two unreadable values side by side would
            // force decimals on all the labels.
            apart = apart && (i == 0 || texts[i].empty() || texts[i] != texts[i - 1]);
        }
        if (apart)
            break;
    }
    return texts;
}

// Works in two passes: the first finds the smallest stride at which centred labels do not crowd,
// the second moves labels inside the limits and settles the collisions that moving causes.
std::vector<std::optional<int>> PlaceXLabels(const std::vector<GridLine>& lines,
                                             const std::vector<int>& widths, int minLeft, int maxRight,
                                             int gap)
{
    const std::size_t count = std::min(lines.size(), widths.size());
    std::vector<std::optional<int>> placed(lines.size());
    if (count == 0)
        return placed;
    const auto centred = [&](std::size_t i) {
        return static_cast<long long>(lines[i].position) - widths[i] / 2;
    };
    // Labels are whole multiples of the step, so keeping every s-th multiple keeps round numbers.
    const long long step =
        count > 1 ? std::llabs(static_cast<long long>(lines[1].label) - lines[0].label) : 1;
    const auto kept = [&](std::size_t i, long long stride) {
        if (stride <= 1 || step == 0)
            return true;
        const long long n = lines[i].label / step;
        return ((n % stride) + stride) % stride == 0;
    };
    long long stride = 1;
    for (; stride < static_cast<long long>(count); ++stride) {
        bool crowded = false;
        long long previousRight = 0;
        bool any = false;
        for (std::size_t i = 0; i < count && !crowded; ++i) {
            if (!kept(i, stride))
                continue;
            const long long left = centred(i);
            crowded = any && left - previousRight < gap;
            previousRight = left + widths[i];
            any = true;
        }
        if (!crowded)
            break;
    }
    std::vector<std::size_t> shown; // indices placed so far, left to right
    const auto rightOf = [&](std::size_t i) { return static_cast<long long>(*placed[i]) + widths[i]; };
    for (std::size_t i = 0; i < count; ++i) {
        if (!kept(i, stride))
            continue;
        long long left = centred(i);
        // Slid inside rather than cut: a cut "2000" would read "200".
        if (left + widths[i] > maxRight)
            left = static_cast<long long>(maxRight) - widths[i];
        if (left < minLeft)
            left = minLeft;
        // Still too far right after both moves means the text is wider than the whole allowed
        // range.
        if (left + widths[i] > maxRight)
            continue;
        // The end of the axis says most: its label takes the place of the neighbours it would touch.
        const bool end = i + 1 == count;
        // The first label shown is never removed here; if the end label touches that one, the end
        // label is dropped by the check below.
        while (end && shown.size() > 1 && left - rightOf(shown.back()) < gap) {
            placed[shown.back()].reset();
            shown.pop_back();
        }
        if (!shown.empty() && left - rightOf(shown.back()) < gap)
            continue;
        placed[i] = static_cast<int>(left);
        shown.push_back(i);
    }
    return placed;
}

std::vector<Point> PlaceTags(const std::vector<Rect>& wanted, const Rect& bounds)
{
    struct Box {
        long long left, top, width, height;
        long long Bottom() const { return top + height; }
        bool Overlaps(const Box& o) const
        {
            // Edges are half open, so boxes that merely touch do not overlap. The walks below rely
            // on this to get clear of a box, and an empty box overlaps nothing.
            return width > 0 && height > 0 && o.width > 0 && o.height > 0 && left < o.left + o.width &&
                   o.left < left + width && top < o.Bottom() && o.top < Bottom();
        }
    };
    // Whole inside [low, high) where it fits, else at low.
    const auto into = [](long long start, long long size, long long low, long long high) {
        // In [0, 100), size 20 wanted at 95 starts at 80; size 120 starts at 0 and sticks out at
        // the high end.
        return std::max(low, std::min(start, high - size));
    };
    std::vector<Box> boxes;
    boxes.reserve(wanted.size());
    for (const Rect& r : wanted) {
        const long long width = std::max(0LL, static_cast<long long>(r.right) - r.left);
        const long long height = std::max(0LL, static_cast<long long>(r.bottom) - r.top);
        boxes.push_back(Box{into(r.left, width, bounds.left, bounds.right),
                            into(r.top, height, bounds.top, bounds.bottom), width, height});
    }
    std::vector<std::size_t> order(boxes.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorted by top after the move into bounds; stability lets the earlier tag go first on a tie.
    // Only indices are sorted, so the answer keeps the caller's order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return boxes[a].top < boxes[b].top; });
    std::vector<std::size_t> placed;
    const auto hit = [&](const Box& box) -> const Box* {
        for (std::size_t j : placed)
            if (box.Overlaps(boxes[j]))
                return &boxes[j];
        return nullptr;
    };
    // Each step moves strictly past a placed box, so neither walk takes more steps than there are boxes.
    for (std::size_t i : order) {
        Box down = boxes[i];
        while (const Box* other = hit(down))
            down.top = other->Bottom();
        Box up = boxes[i];
        while (const Box* other = hit(up))
            up.top = other->top - up.height;
        // With bounds 0 to 45, a tag placed at 10 to 30 and another 20 high wanted at 20: down
        // ends at 50 and up starts at -10, so neither fits and the tag goes to 25.
        if (down.Bottom() <= bounds.bottom)
            boxes[i] = down;
        else if (up.top >= bounds.top)
            boxes[i] = up;
        else // no room either way: whole, at the bottom, over what is there
            boxes[i].top = into(down.top, down.height, bounds.top, bounds.bottom);
        placed.push_back(i);
    }
    std::vector<Point> corners;
    corners.reserve(boxes.size());
    for (const Box& b : boxes)
        corners.push_back(Point{static_cast<int>(std::clamp<long long>(b.left, INT_MIN, INT_MAX)),
                                static_cast<int>(std::clamp<long long>(b.top, INT_MIN, INT_MAX))});
    return corners;
}

// A label 37 wide at scale 2 gives a left margin of 80, while the margins of 5 are not scaled. A
// start smaller than its margins comes out with crossed edges, for which the grids give no lines.
Rect PlotArea(const Rect& start, bool labelsY, int widestYLabel, bool labelsX, int xLabelHeight, double scale)
{
    const Rect s = Sane(start);
    const int left = labelsY ? Clamp(std::trunc((double(widestYLabel) + 3.0) * scale)) : 5;
    const int bottom = labelsX ? Clamp(std::trunc((double(xLabelHeight) + 3.0) * scale)) : 5;
    return Rect{Clamp(double(s.left) + left), s.top + 5, s.right - 5, Clamp(double(s.bottom) - bottom)};
}

// Dividing as double lets a zero span give infinity or NaN instead of an integer division by zero;
// Place passes such results on to PlaceSlowly.
PointMapper::PointMapper(const DataWindow& window, const Rect& area)
    : window(window), area(area), fx(area.Width() / double(window.spanX)), fy(area.Height() / double(window.spanY))
{
}

// Each axis is tabulated on its own. The entries come from the same expressions as X and Y use, so
// a range too wide for a table changes only the speed.
void PointMapper::Tabulate()
{
    constexpr long long kMostValues = 65536;
    const auto [xLo, xHi] = std::minmax(window.minX, window.maxX);
    const auto [yLo, yHi] = std::minmax(window.minY, window.maxY);
    if (static_cast<long long>(xHi) - xLo < kMostValues) {
        xs.clear();
        for (int x = xLo;; ++x) {
            xs.push_back(Place(std::abs(double(x) - window.minX) * fx, area.left));
            // Tested before the increment, as the range may end at the largest int.
            if (x == xHi)
                break;
        }
        xFrom = xLo;
    }
    if (static_cast<long long>(yHi) - yLo < kMostValues) {
        ys.clear();
        for (int y = yLo;; ++y) {
            ys.push_back(Place(std::abs(double(window.maxY) - y) * fy, area.top));
            if (y == yHi)
                break;
        }
        yFrom = yLo;
    }
}

// Reached for NaN, infinities and distances of 4e15 or more, which Place does not cast to long
// long.
int PointMapper::PlaceSlowly(double scaled, int origin)
{
    return TruncToInt32(std::ceil(scaled) + origin);
}

// With minX 100, spanX 200 and an area 400 wide from left 10, x = 150 lands at 50 * 2 + 10 = 110,
// and so does its mirror image x = 50.
int MapX(int x, const DataWindow& window, const Rect& area)
{
    return PointMapper(window, area).X(x);
}

int MapY(int y, const DataWindow& window, const Rect& area)
{
    return PointMapper(window, area).Y(y);
}

// Mapping alone does not reveal a point outside the window, since its mirrored position can lie
// within the area.
bool InDataWindow(Point p, const DataWindow& w)
{
    const auto [loX, hiX] = std::minmax(w.minX, w.maxX);
    const auto [loY, hiY] = std::minmax(w.minY, w.maxY);
    return loX <= p.x && p.x <= hiX && loY <= p.y && p.y <= hiY;
}

std::optional<Point> ClickToData(Point owner, const Rect& area, const DataWindow& window)
{
    if (!area.Contains(owner))
        return std::nullopt;
    const double fx = area.Width() / double(window.spanX);
    const double fy = area.Height() / double(window.spanY);
    // Y counts down from maxY: with fy 2 and maxY 300, a click 101 below the top gives 249.5, cut
    // to 249.
    return Point{TruncToInt32((double(owner.x) - area.left) / fx),
                 TruncToInt32(window.maxY - (double(owner.y) - area.top) / fy)};
}

} // namespace plot
