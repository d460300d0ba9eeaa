#include "plot/ScreenWnd.h"

#include "platform/Format.h"

#include <QApplication>
#include <QFontInfo>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <climits>
#include <cmath>

using platform::BkMode;
using platform::FontSpec;
using platform::Pen;
using platform::PenStyle;
using platform::Point;
using platform::Rect;
using platform::Rgb;
using platform::Size;
using platform::Surface;

namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kLabelColour{127, 127, 127};
constexpr Pen kGridPen{PenStyle::Solid, 1, Rgb{50, 50, 50}};
constexpr Pen kFramePen{PenStyle::Solid, 1, kBlack};
constexpr Rgb kPaperTagBk{50, 50, 50};
constexpr Rgb kPaperTagText{255, 255, 255};
// Keeps the series of a printed plot apart without colour.
constexpr Pen kPaperPens[] = {
    {PenStyle::Solid, 1, kBlack}, {PenStyle::Solid, 1, kBlack}, {PenStyle::Solid, 0, kBlack},
    {PenStyle::Dot, 0, kBlack},   {PenStyle::Dash, 0, kBlack},  {PenStyle::Solid, 1, kBlack},
    {PenStyle::Solid, 1, kBlack}, {PenStyle::Solid, 1, kBlack}, {PenStyle::Solid, 1, kBlack},
    {PenStyle::Solid, 1, kBlack}, {PenStyle::Solid, 1, kBlack},
};
// Follows the table's length, so DrawPrinted's clamp to the last pen stays right when pens are
// added or removed.
constexpr int kPaperPenCount = static_cast<int>(sizeof kPaperPens / sizeof kPaperPens[0]);

// Brings a sum or negation made in 64 bits back to int, stopping at the ends of the range:
// 2147483647 + 10 stays 2147483647 instead of wrapping to a negative coordinate.
int Sat(long long v)
{
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// Text of an axis end without its fraction, which CalcPlotArea measures to size the margins.
std::string Number(double value)
{
    return platform::Format("%d", platform::TruncToInt32(value));
}

} // namespace

// How one drawing pass differs between screen and paper.
struct CScreenWnd::Look {
    // On paper y is negated, the series' own paper tag may replace its name, and the tag colours
    // follow other rules.
    bool paper = false;
    const Surface* tagMeasure = nullptr; // tags are measured on the composition layer
};

CScreenWnd::CScreenWnd(QWidget* parent)
    : QWidget(parent), background(Surface::CreateLayer(0, 0)), composition(Surface::CreateLayer(0, 0))
{
    // The owner paints what lies under this window; it must never cover that.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::ClickFocus);
    screenFont.height = ScreenTextHeight();
}

int CScreenWnd::ScreenTextHeight()
{
    // 12 pixels is the plot's text at the usual 9-point desktop font; a larger system font (or text
    // scaling) makes the labels larger with it, never smaller.
    const int system = QFontInfo(QApplication::font()).pixelSize();
    return std::clamp(system, 12, 24);
}

CScreenWnd::~CScreenWnd() = default;

bool CScreenWnd::Create(QWidget* parent, int id, const Rect& rect)
{
    // Changing the parent hides a widget in Qt, which is why show() is needed further down.
    setParent(parent);
    controlId = id;
    placement = plot::Sane(rect);
    // Qt gets no negative size, while `placement` keeps the rectangle as it is and DrawScreen
    // returns early when it is empty.
    setGeometry(placement.left, placement.top, std::max(0, placement.Width()),
                std::max(0, placement.Height()));
    if (parent == nullptr)
        return false; // never a stray top-level window
    show();
    return true;
}

void CScreenWnd::SetPlacement(const Rect& rect, bool repaint)
{
    const Rect before = placement;
    const double ratioBefore = placedRatio;
    placement = plot::Sane(rect);
    setGeometry(placement.left, placement.top, std::max(0, placement.Width()),
                std::max(0, placement.Height()));
    // The owner's ratio counts, since its surface receives the picture; the widget's own stands in
    // when there is no parent.
    placedRatio = parentWidget() != nullptr ? parentWidget()->devicePixelRatioF() : devicePixelRatioF();
    // Placed where it stood, the layers (and the text pictures they keep) stay.
    if (!(placement == before) || placedRatio != ratioBefore) {
        // Just a mark: the next DrawScreen or layer getter makes the layers, so several placements
        // in a row cost one allocation.
        layersStale = true;
        gridDrawn.reset();
    }
    if (repaint && parentWidget() != nullptr)
        parentWidget()->update(geometry());
}

void CScreenWnd::CreateLayers(double ratio)
{
    // Both are drawn over the whole placement before anything reads them (the composition at the first
    // paint, the background when a changed rectangle is first drawn again), and only the placement is
    // ever read.
    background = Surface::CreateLayer(placement.right, placement.bottom, ratio, Surface::Start::Unset);
    // Sized to right x bottom rather than to width x height, so a layer uses the owner's
    // coordinates without an offset. A placement of 100..300 by 50..150 needs a layer of 300 x
    // 150.
    composition = Surface::CreateLayer(placement.right, placement.bottom, ratio, Surface::Start::Unset);
    // The new layers hold nothing yet, so every record of earlier drawing goes: the grid counts as
    // undrawn, the background as behind, and Compose has to draw whole.
    gridDrawn.reset();
    backgroundBehind = true;
    composed.reset();
    ++layerGeneration;
}

// Must run before anything measures or draws on the layers in a paint, as it may replace both
// objects; a Surface pointer taken earlier would then dangle.
void CScreenWnd::EnsureLayers(double ratio)
{
    const QImage* layer = composition->Image();
    // Also when the owner moved to a screen of another pixel ratio: the copy stays one to one.
    if (layersStale || (layer != nullptr && !layer->isNull() && layer->devicePixelRatio() != ratio))
        CreateLayers(ratio);
    layersStale = false;
}

const Surface* CScreenWnd::BackgroundLayer()
{
    // No target device is at hand here, so the ratio noted at the last placement is used.
    // DrawScreen makes the layers again if its device turns out to differ.
    if (layersStale)
        EnsureLayers(placedRatio);
    return background.get();
}

const Surface* CScreenWnd::CompositionLayer()
{
    // Called for its side effect: it renews both layers when they are stale.
    BackgroundLayer();
    return composition.get();
}

void CScreenWnd::SetPlacement(int x, int y, int width, int height, bool repaint)
{
    // The far edges are added in 64 bits, so a large x plus width stops at the int limit instead
    // of overflowing.
    SetPlacement(Rect{x, y, Sat(static_cast<long long>(x) + width), Sat(static_cast<long long>(y) + height)},
                 repaint);
}

void CScreenWnd::SetStyle(unsigned flags)
{
    // Bits other than the three known flags are dropped: 13 (8 + 4 + 1) is kept as 5, grid and X
    // labels.
    style = flags & (PLOT_GRID | PLOT_LABELS_Y | PLOT_LABELS_X);
}

// The data window decides where points are mapped and which count as inside. It is separate from
// the axis range, so the owner has to set both consistently for the grid to match the traces.
void CScreenWnd::SetDataRangeY(int min, int max, int span)
{
    window.minY = min;
    window.maxY = max;
    window.spanY = span;
}

void CScreenWnd::SetDataRangeX(int min, int max, int span)
{
    window.minX = min;
    window.maxX = max;
    window.spanX = span;
}

// The axis range places the grid lines and gives the label values and margin widths; it does not
// move the series.
void CScreenWnd::SetAxisRangeY(double min, double max)
{
    axisMinY = min;
    axisMaxY = max;
}

void CScreenWnd::SetAxisRangeX(double min, double max)
{
    axisMinX = min;
    axisMaxX = max;
}

// Order matters: DrawScreen treats the first two series as cursors, drawn last and with straight
// lines. The returned pointer stays valid as more are added, because the vector holds pointers and
// not the series themselves.
CArrPoints* CScreenWnd::AddSeries(Rgb colour, int count, const std::string& name)
{
    series.push_back(std::make_unique<CArrPoints>(colour, count));
    series.back()->name = name;
    return series.back().get();
}

CArrPoints* CScreenWnd::GetSeries(int index)
{
    // The index is tested before the cast, as a negative one would turn into a huge size_t.
    return index >= 0 && index < SeriesCount() ? series[static_cast<size_t>(index)].get() : nullptr;
}

const CArrPoints* CScreenWnd::GetSeries(int index) const
{
    return index >= 0 && index < SeriesCount() ? series[static_cast<size_t>(index)].get() : nullptr;
}

// Both ends belong to the range: with 0..100, 130 gives 100, -5 gives 0 and 100 stays. The upper
// end is tested first, so it wins for a value above it even if the range is reversed.
int CScreenWnd::ClampValue(int value) const
{
    if (value > window.maxY)
        return window.maxY;
    if (value < window.minY)
        return window.minY;
    return value;
}

// The drawing area inside the label margins. DrawScreen, DrawPrinted and Convert all use it, so
// clicks are read against the same rectangle the traces were mapped to.
Rect CScreenWnd::CalcPlotArea(const Surface* printer, const Rect& frame) const
{
    const bool printing = printer != nullptr;
    const FontSpec& font = printing ? printFont : screenFont;
    // Paper margins are measured on the screen layer too, then scaled.
    const Size low = background->TextExtent(Number(axisMinY), font);
    // Both ends are measured because the smaller value can have the longer text, as with -1000 to
    // 50.
    const Size high = background->TextExtent(Number(axisMaxY), font);
    // Just the height of this text is used, for the margin under the X axis.
    const Size x = background->TextExtent(Number(axisMinX), font);
    return plot::PlotArea(printing ? frame : placement, (style & PLOT_LABELS_Y) != 0,
                          std::max(low.cx, high.cx), (style & PLOT_LABELS_X) != 0, x.cy,
                          printing ? 1.8 : 1.0);
}

std::vector<std::string> CScreenWnd::XLabelTexts(const Rect& area) const
{
    // Built from the same VerticalGrid call as in DrawGrid, so the texts match the drawn lines one
    // to one.
    return plot::XLabelTexts(plot::VerticalGrid(area, axisMinX, axisMaxX), xLabelValue);
}

// Expects the caller to have selected pen, font and text colour; it sets and restores the
// background mode alone. Positions are worked out with y down, and `flip` negates them at the last
// moment for paper.
void CScreenWnd::DrawGrid(Surface& surface, const Rect& area, bool paper)
{
    const auto flip = [paper](long long y) { return Sat(paper ? -y : y); };
    // On paper, text is measured on the screen layer in printFont, as CalcPlotArea does for the
    // margins. On screen the surface's selected font counts, so it must be screenFont before this
    // runs.
    const auto measure = [&](const std::string& text) {
        return paper ? background->TextExtent(text, printFont) : surface.TextExtent(text);
    };
    const BkMode previousMode = surface.SetBkMode(BkMode::Transparent);
    for (const plot::GridLine& line : plot::HorizontalGrid(area, axisMinY, axisMaxY)) {
        surface.MoveTo(area.left, flip(line.position));
        surface.LineTo(area.right, flip(line.position));
        if ((style & PLOT_LABELS_Y) != 0) {
            const std::string text = platform::Format("%d", line.label);
            const Size size = measure(text);
            // The text ends at the area's left edge and is centred on its line: a label 24 x 15
            // for a line at 100, with the area starting at 60, goes to (36, 93).
            surface.TextOut(Sat(static_cast<long long>(area.left) - size.cx),
                            flip(static_cast<long long>(line.position) - size.cy / 2), text);
        }
    }
    const std::vector<plot::GridLine> vertical = plot::VerticalGrid(area, axisMinX, axisMaxX);
    for (const plot::GridLine& line : vertical) {
        surface.MoveTo(line.position, flip(area.top));
        surface.LineTo(line.position, flip(area.bottom));
    }
    if ((style & PLOT_LABELS_X) != 0 && !vertical.empty()) {
        const std::vector<std::string> texts = plot::XLabelTexts(vertical, xLabelValue);
        // Kept parallel to `vertical` and `texts`: index i means the same grid line in all of them
        // and in `lefts`.
        std::vector<int> widths;
        int height = 0;
        for (const std::string& text : texts) {
            const Size size = measure(text);
            widths.push_back(size.cx);
            height = std::max(height, size.cy);
        }
        // Labels stay whole and apart; the lines above keep every step.
        const int minLeft = paper ? 0 : placement.left;
        // An empty entry means the label is left out. The gap asked for is half the text height
        // but at least 2, so 7 for a height of 15.
        const std::vector<std::optional<int>> lefts =
            plot::PlaceXLabels(vertical, widths, minLeft, area.right, std::max(2, height / 2));
        for (std::size_t i = 0; i < vertical.size(); ++i)
            if (lefts[i])
                surface.TextOut(*lefts[i], flip(area.bottom), texts[i]);
    }
    surface.SetBkMode(previousMode);
}

namespace {

// Gives a reference into the series, valid as long as the series lives and its names are
// unchanged. The paper tag needs both the `own` flag and a text; otherwise the plain name is used.
const std::string& TagName(const CArrPoints& one, bool paper)
{
    return paper && one.paper.own && !one.paper.tag.empty() ? one.paper.tag : one.name;
}

} // namespace

// All tags are placed together because each may have to give way to others. The result has one
// entry per series, empty where no tag is due, so callers can index it by series.
std::vector<std::optional<Point>> CScreenWnd::PlaceTags(const Surface& surface, const Rect& area,
                                                        const Rect& bounds, const Look& look) const
{
    // `wanted` and `tagged` grow together: entry k of one is the box for the series index in entry
    // k of the other.
    std::vector<Rect> wanted;
    std::vector<std::size_t> tagged;
    for (std::size_t i = 0; i < series.size(); ++i) {
        const CArrPoints& one = *series[i];
        // The tag hangs on the last point, so a series whose last point lies outside the data
        // window gets none, even if earlier points show.
        if (!one.IsVisible() || !one.IsTagged() || one.points.empty() || !IsInDataWindow(one.points.back()))
            continue;
        const Point last = one.points.back();
        const std::string& name = TagName(one, look.paper);
        const Size size =
            look.tagMeasure != nullptr ? look.tagMeasure->TextExtent(name) : surface.TextExtent(name);
        // Centred on the last point, a third of its height above it.
        const long long left = static_cast<long long>(plot::MapX(last.x, window, area)) - size.cx / 2;
        const long long top = static_cast<long long>(plot::MapY(last.y, window, area)) - size.cy / 3;
        // A text of 30 x 12 on a point mapped to (200, 100) asks for left 185, top 96, right 215,
        // bottom 108.
        wanted.push_back(Rect{Sat(left), Sat(top), Sat(left + size.cx), Sat(top + size.cy)});
        tagged.push_back(i);
    }
    const std::vector<Point> corners = plot::PlaceTags(wanted, bounds);
    std::vector<std::optional<Point>> tags(series.size());
    // Carries the corners back from the packed list to series indices.
    for (std::size_t k = 0; k < tagged.size(); ++k)
        tags[tagged[k]] = corners[k];
    return tags;
}

namespace {

// How far a line's or a tag's pixels may reach past its points or its box, in logical units: the pen
// (one unit at most, rounded to device pixels) and a good margin for rounding; a tag's glyphs may stand
// out of their box by part of its height.
constexpr int kInkReach = 4;
// Lines are passed over in runs of this many when looking for those near a part.
constexpr std::size_t kChunk = 32;

// The right and bottom edges are exclusive, hence the extra 1: x from 10 to 20 with reach 4 gives
// 6..25.
Rect Around(Point a, Point b, int reach)
{
    const auto lo = [reach](int u, int v) { return Sat(static_cast<long long>(std::min(u, v)) - reach); };
    const auto hi = [reach](int u, int v) { return Sat(static_cast<long long>(std::max(u, v)) + reach + 1); };
    return Rect{lo(a.x, b.x), lo(a.y, b.y), hi(a.x, b.x), hi(a.y, b.y)};
}

// Edges are half open, so rectangles that merely touch, such as 0..10 and 10..20, do not meet.
bool Meet(const Rect& a, const Rect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// An empty `a` gives `b` back, so a total can start from Rect{} without being pulled to the
// origin. `b` is not tested and has to be a real rectangle.
Rect Unite(const Rect& a, const Rect& b)
{
    if (a.right <= a.left || a.bottom <= a.top)
        return b;
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// No overlap gives the zero rectangle instead of one with reversed edges.
Rect Cut(const Rect& a, const Rect& b)
{
    const Rect c{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    return c.right > c.left && c.bottom > c.top ? c : Rect{};
}

// Whether a line's pixels may reach into `window`.
bool Reaches(Point from, Point to, const Rect& window)
{
    // Compares the line's bounding box, so a slanted line may be accepted though it passes by;
    // that costs a little drawing but loses no pixels. The sums are in 64 bits to keep extreme
    // points from overflowing.
    const auto [left, right] = std::minmax(from.x, to.x);
    const auto [top, bottom] = std::minmax(from.y, to.y);
    return static_cast<long long>(left) - kInkReach < window.right &&
           static_cast<long long>(right) + kInkReach + 1 > window.left &&
           static_cast<long long>(top) - kInkReach < window.bottom &&
           static_cast<long long>(bottom) + kInkReach + 1 > window.top;
}

// A flat or upright line is a run of whole pixels: cut to two units past `window` it sets there
// exactly what it sets whole. Slanted lines stay whole.
std::pair<Point, Point> CutToWindow(Point from, Point to, const Rect& window)
{
    // With a window of 0..100, a flat line from -1000 to 5000 becomes -2..102, so its cut ends lie
    // outside the window.
    const auto cut = [](int v, int lo, int hi) {
        return std::clamp<long long>(v, static_cast<long long>(lo) - 2, static_cast<long long>(hi) + 2);
    };
    if (from.y == to.y)
        return {Point{Sat(cut(from.x, window.left, window.right)), from.y},
                Point{Sat(cut(to.x, window.left, window.right)), to.y}};
    if (from.x == to.x)
        return {Point{from.x, Sat(cut(from.y, window.top, window.bottom))},
                Point{to.x, Sat(cut(to.y, window.top, window.bottom))}};
    // Cutting a slanted line would mean rounding its new ends, which could shift pixels against
    // the same line drawn whole.
    return {from, to};
}

long long AreaOf(const Rect& r)
{
    return static_cast<long long>(std::max(0, r.right - r.left)) * std::max(0, r.bottom - r.top);
}

// The box a tag's text and its opaque cell cover.
Rect TagBox(const Surface& surface, Point at, const std::string& text)
{
    const Size size = surface.TextExtent(text);
    // A text of 30 x 12 at (100, 50) gets a reach of 12 and so the box 88..143 by 38..75.
    const int reach = std::max(kInkReach, static_cast<int>(size.cy));
    return Around(at, Point{Sat(static_cast<long long>(at.x) + size.cx), Sat(static_cast<long long>(at.y) + size.cy)},
                  reach);
}

} // namespace

CScreenWnd::Drawn CScreenWnd::PrepareSeries(const Surface& surface, const CArrPoints& one, bool straight,
                                            const plot::PointMapper& map, const Look& look,
                                            std::optional<Point> tag) const
{
    Drawn drawn;
    if (!one.IsVisible())
        return drawn;
    const auto& points = one.points;
    const auto first =
        std::find_if(points.begin(), points.end(), [this](Point p) { return IsInDataWindow(p); });
    if (first == points.end())
        return drawn;
    const auto sx = [&](Point p) { return map.X(p.x); };
    const auto sy = [&](Point p) {
        const long long y = map.Y(p.y);
        return Sat(look.paper ? -y : y);
    };
    drawn.shown = true;
    drawn.colour = one.colour;
    drawn.dash = one.screenDash;
    // kInkReach covers the widest pen offered.
    drawn.width = std::clamp(one.width, 1, 3);
    drawn.start = Point{sx(*first), sy(*first)};
    drawn.single = points.size() == 1;
    int previousX = drawn.start.x;
    drawn.path.reserve(2 * static_cast<std::size_t>(points.end() - first));
    for (auto it = first; it != points.end(); ++it) {
        const int x = sx(*it), y = sy(*it);
        if (!straight)
            drawn.path.push_back(Point{previousX, y});
        drawn.path.push_back(Point{x, y});
        previousX = x;
    }
    Point from = drawn.start;
    for (std::size_t k = 0; k < drawn.path.size(); k += kChunk) {
        int left = from.x, right = left, top = from.y, bottom = top;
        for (std::size_t j = k; j < std::min(drawn.path.size(), k + kChunk); ++j) {
            const Point p = drawn.path[j];
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        drawn.chunks.push_back(Around(Point{left, top}, Point{right, bottom}, kInkReach));
        drawn.extent = Unite(drawn.extent, drawn.chunks.back());
        from = drawn.path[std::min(drawn.path.size(), k + kChunk) - 1];
    }
    drawn.extent = Unite(drawn.extent, Around(drawn.start, drawn.start, kInkReach));
    if (tag) {
        const bool own = look.paper && one.paper.own;
        drawn.tagText = TagName(one, look.paper);
        drawn.tagBk = one.colour;
        drawn.tagColour = Rgb{static_cast<std::uint8_t>(255 - one.colour.r), static_cast<std::uint8_t>(255 - one.colour.g),
                              static_cast<std::uint8_t>(255 - one.colour.b)};
        if (own) {
            // Black or white, whichever reads better on the colour, also once printed in grey.
            const int luma = (299 * one.colour.r + 587 * one.colour.g + 114 * one.colour.b) / 1000;
            drawn.tagColour = luma > 140 ? kBlack : kPaperTagText;
        } else if (look.paper) {
            drawn.tagBk = kPaperTagBk;
            drawn.tagColour = kPaperTagText;
        }
        drawn.tag = Point{tag->x, look.paper ? Sat(-static_cast<long long>(tag->y)) : tag->y};
        // Paper is only ever drawn whole: its tags need no box.
        if (!look.paper)
            drawn.extent = Unite(drawn.extent, TagBox(surface, *drawn.tag, drawn.tagText));
    }
    return drawn;
}

// Pen, text colours and background mode are put back at the end, so calls leave the surface's
// state as they found it. With `only`, the caller also sets the scissor, since lines and tags are
// not clipped to the rectangle here.
void CScreenWnd::DrawPrepared(Surface& surface, const Drawn& drawn, const Pen& pen, const Rect* only)
{
    if (!drawn.shown)
        return;
    const Pen previousPen = surface.SelectPen(pen);
    if (only == nullptr) {
        surface.MoveTo(drawn.start.x, drawn.start.y);
        // A lone point has just a line without length, so its pixel is set directly.
        if (drawn.single)
            surface.SetPixel(drawn.start.x, drawn.start.y, pen.colour);
        surface.PolylineTo(drawn.path);
    } else {
        // Solid lines set the same pixels drawn one by one as in one polyline: those that may reach into
        // the rectangle are drawn, in runs.
        if (drawn.single && Meet(Around(drawn.start, drawn.start, kInkReach), *only))
            surface.SetPixel(drawn.start.x, drawn.start.y, pen.colour);
        std::vector<Point> run;
        // `from` follows the path's uncut points, while `runStart` is the possibly cut point where
        // the waiting run begins.
        Point from = drawn.start, runStart = drawn.start;
        const auto flush = [&] {
            if (!run.empty()) {
                surface.MoveTo(runStart.x, runStart.y);
                surface.PolylineTo(run);
                run.clear();
            }
        };
        for (std::size_t k = 0; k < drawn.path.size(); ++k) {
            const Point p = drawn.path[k];
            // The pending run is drawn before jumping, or it would be joined to lines beyond the
            // gap. At k = 32 the jump sets k to 63, the loop goes on at 64, and `from` is the
            // point those lines start at.
            if (k % kChunk == 0 && !Meet(drawn.chunks[k / kChunk], *only)) {
                // None of this run's lines comes near.
                flush();
                k = std::min(drawn.path.size(), k + kChunk) - 1;
                from = drawn.path[k];
                continue;
            }
            if (!(from == p) && Reaches(from, p, *only)) {
                const auto [a, b] = CutToWindow(from, p, *only);
                // Cutting can move a line's start away from the last line's end; joining them
                // would then draw a line that is not in the path.
                if (!run.empty() && !(run.back() == a))
                    flush();
                if (run.empty())
                    runStart = a;
                run.push_back(b);
            } else {
                flush();
            }
            from = p;
        }
        flush();
    }
    if (drawn.tag && (only == nullptr || Meet(TagBox(surface, *drawn.tag, drawn.tagText), *only))) {
        const Rgb previousText = surface.SetTextColour(drawn.tagColour);
        const Rgb previousBk = surface.SetBkColour(drawn.tagBk);
        // Opaque, so the cell is filled with tagBk and the text stays readable over traces.
        const BkMode previousMode = surface.SetBkMode(BkMode::Opaque);
        surface.TextOut(drawn.tag->x, drawn.tag->y, drawn.tagText);
        surface.SetBkMode(previousMode);
        surface.SetBkColour(previousBk);
        surface.SetTextColour(previousText);
    }
    surface.SelectPen(previousPen);
}

// Prepares and draws in one step, for paper, where nothing is compared with an earlier drawing.
void CScreenWnd::DrawSeries(Surface& surface, const CArrPoints& one, const Pen& pen, bool straight,
                            const Rect& area, const Look& look, std::optional<Point> tag)
{
    DrawPrepared(surface, PrepareSeries(surface, one, straight, plot::PointMapper(window, area), look, tag), pen);
}

void CScreenWnd::Compose(std::vector<Drawn> now, const std::vector<int>& order, bool backgroundChanged,
                         const Rect& area)
{
    const Rect whole = placement;
    std::vector<Rect> parts;
    bool all = backgroundChanged || !composed || composed->layers != layerGeneration || !(composed->area == area) ||
               composed->series.size() != now.size();
    long long changed = 0;
    for (std::size_t i = 0; !all && i < now.size(); ++i) {
        const Drawn& before = composed->series[i];
        if (before == now[i])
            continue;
        for (const Drawn* one : {&before, static_cast<const Drawn*>(&now[i])}) {
            const Rect part = one->shown ? Cut(one->extent, whole) : Rect{};
            if (AreaOf(part) == 0)
                continue;
            // Parts that overlap much are drawn as one.
            const auto near = std::find_if(parts.begin(), parts.end(), [&part](const Rect& other) {
                return Meet(part, other) && AreaOf(Unite(part, other)) * 4 <= (AreaOf(part) + AreaOf(other)) * 5;
            });
            if (near != parts.end()) {
                changed -= AreaOf(*near);
                *near = Unite(*near, part);
                changed += AreaOf(*near);
            } else {
                parts.push_back(part);
                changed += AreaOf(part);
            }
        }
        // Past a third of the plot, drawing it whole costs less than drawing parts.
        all = changed * 3 > AreaOf(whole) || parts.size() > 16;
    }
    if (all) {
        if (backgroundChanged) {
            PaintGrid(*composition, area);
        } else {
            EnsureBackground(area);
            composition->BitBlt(placement.left, placement.top, placement.Width(), placement.Height(), *background,
                                placement.left, placement.top);
        }
        for (const int i : order)
            DrawPrepared(*composition, now[static_cast<std::size_t>(i)],
                         Pen{now[static_cast<std::size_t>(i)].dash, now[static_cast<std::size_t>(i)].width,
                             now[static_cast<std::size_t>(i)].colour});
    } else {
        EnsureBackground(area);
        for (const Rect& part : parts)
            RedrawPart(part, now, order);
    }
    composed = Composed{layerGeneration, area, std::move(now)};
}

void CScreenWnd::PaintGrid(Surface& layer, const Rect& area)
{
    // The font has to be selected before DrawGrid, which measures its screen labels in the
    // surface's current font.
    const FontSpec previousFont = layer.SelectFont(screenFont);
    const Rgb previousText = layer.SetTextColour(kLabelColour);
    // Covers the whole placement, margins included, so old labels go and no unset pixels of a new
    // layer remain.
    layer.FillRect(placement, kBlack);
    const BkMode previousMode = layer.SetBkMode(BkMode::Transparent);
    const Pen previousPen = layer.SelectPen(kGridPen);
    DrawGrid(layer, area, false);
    layer.SelectPen(previousPen);
    layer.SetBkMode(previousMode);
    layer.SetTextColour(previousText);
    layer.SelectFont(previousFont);
}

// Relies on DrawScreen having updated gridDrawn before Compose runs, as that decides between grid
// and plain black.
void CScreenWnd::EnsureBackground(const Rect& area)
{
    if (!backgroundBehind)
        return;
    if (gridDrawn)
        PaintGrid(*background, area);
    else
        background->FillRect(placement, kBlack); // no grid: black, as the composition started
    backgroundBehind = false;
}

// The part gets the background and every line and tag that may reach into it, in order, the layer's
// scissor keeping the rest as it is.
void CScreenWnd::RedrawPart(const Rect& part, const std::vector<Drawn>& now, const std::vector<int>& order)
{
    const QRect pixels = composition->LayerPixels(part);
    if (pixels.isEmpty())
        return;
    composition->TakePixels(*background, pixels);
    composition->SetScissor(pixels);
    for (const int i : order) {
        const Drawn& one = now[static_cast<std::size_t>(i)];
        if (one.shown && Meet(one.extent, part))
            DrawPrepared(*composition, one, Pen{one.dash, one.width, one.colour}, &part);
    }
    composition->RemoveScissor();
}

void CScreenWnd::DrawScreen(Surface& target)
{
    if (placement.Width() <= 0 || placement.Height() <= 0)
        return;
    const QPaintDevice* device = target.Painter().device();
    // Comes before CalcPlotArea and PlaceTags, which measure text on the layers.
    EnsureLayers(device != nullptr ? device->devicePixelRatio() : placedRatio);
    const Rect area = CalcPlotArea();
    if (area.Width() < 1 || area.Height() < 1)
        return;
    // The grid is drawn again only when what it shows has changed, not for every new cursor or trace.
    bool backgroundChanged = false;
    // The label function itself cannot be compared, so its resulting texts are; this notices when
    // it starts giving other values.
    const GridState drawn{placement, area, axisMinX, axisMaxX, axisMinY, axisMaxY, style,
                          xLabelValue ? XLabelTexts(area) : std::vector<std::string>{}};
    if ((style & PLOT_GRID) != 0 && !(gridDrawn && *gridDrawn == drawn)) {
        // Set before Compose, since EnsureBackground reads it. backgroundBehind stays true until
        // the background has really been filled.
        gridDrawn = drawn;
        backgroundBehind = true;
        backgroundChanged = true;
    }
    const int w = placement.Width(), h = placement.Height();
    const Look look{false, nullptr};
    // Tags may reach up into the margin, as far as the layer goes, but not past the area's other edges.
    const std::vector<std::optional<Point>> tags =
        PlaceTags(*composition, area, Rect{area.left, placement.top, area.right, area.bottom}, look);
    // Cursors last, so they stay on top of the traces, and always straight.
    std::vector<int> order;
    // With five series the order is 2, 3, 4, 0, 1.
    for (int i = 2; i < SeriesCount(); ++i)
        order.push_back(i);
    for (int i = 0; i < std::min(2, SeriesCount()); ++i)
        order.push_back(i);
    std::vector<Drawn> now(series.size());
    // One mapper serves all series, as window and area are the same for each of them.
    plot::PointMapper map(window, area);
    map.Tabulate();
    for (const int i : order) {
        const auto k = static_cast<std::size_t>(i);
        // Stored by series index, not drawing order, so `now` lines up with composed->series at
        // the next paint.
        now[k] = PrepareSeries(*composition, *series[k], i < 2 || straightLines, map, look, tags[k]);
    }
    Compose(std::move(now), order, backgroundChanged, area);
    // Source and target positions are equal because the layers use the owner's coordinates.
    target.BitBlt(placement.left, placement.top, w, h, *composition, placement.left, placement.top);
}

namespace {

Rect PrintedFrame(const Surface& printer) { return Rect{0, 0, Sat(4LL * printer.PageWidthMm() - 120), 400}; }

} // namespace

Rect CScreenWnd::PrintedPlotArea(const Surface& printer) const { return CalcPlotArea(&printer, PrintedFrame(printer)); }

void CScreenWnd::DrawPrinted(Surface& printer)
{
    const Rect frame = PrintedFrame(printer);
    const Rgb previousText = printer.SetTextColour(kBlack);
    const Rect area = CalcPlotArea(&printer, frame);
    if (area.Width() < 1 || area.Height() < 1) {
        printer.SetTextColour(previousText);
        return;
    }
    const FontSpec previousFont = printer.SelectFont(printFont);
    if ((style & PLOT_GRID) != 0) {
        const Pen previousPen = printer.SelectPen(kFramePen);
        printer.MoveTo(0, 0);
        printer.LineTo(frame.right, 0);
        printer.LineTo(frame.right, -frame.bottom);
        printer.LineTo(0, -frame.bottom);
        printer.LineTo(0, 0);
        printer.SelectPen(previousPen);
        DrawGrid(printer, area, true);
    }
    const Look look{true, composition.get()};
    const std::vector<std::optional<Point>> tags =
        PlaceTags(printer, area, Rect{area.left, frame.top, area.right, area.bottom}, look);
    for (int i = 0; i < SeriesCount(); ++i) {
        const CArrPoints& one = *series[static_cast<size_t>(i)];
        // Past the pen table the last pen goes on, so nothing given to print is lost.
        Pen pen = kPaperPens[std::min(i, kPaperPenCount - 1)];
        if (one.paper.own)
            pen = Pen{one.paper.style, pen.width, one.colour};
        if (one.width > 1)
            pen.width = std::max(pen.width, 1) * std::clamp(one.width, 1, 3);
        DrawSeries(printer, one, pen, straightLines, area, look, tags[static_cast<size_t>(i)]);
    }
    printer.SelectFont(previousFont);
    printer.SetTextColour(previousText);
}

void CScreenWnd::paintEvent(QPaintEvent*) {}

Point CScreenWnd::OwnerPoint(QMouseEvent* event) const
{
    const QPointF local = event->position();
    const QPoint owner = mapToParent(
        QPoint(platform::TruncToInt32(std::floor(local.x())), platform::TruncToInt32(std::floor(local.y()))));
    return Point{owner.x(), owner.y()};
}

std::optional<Point> CScreenWnd::Convert(QMouseEvent* event) const
{
    return plot::ClickToData(OwnerPoint(event), CalcPlotArea(), window);
}

int CScreenWnd::OwnerX(double dataX) const
{
    const Rect area = CalcPlotArea();
    if (window.spanX <= 0 || !std::isfinite(dataX))
        return area.left;
    const double x = area.left + (dataX - window.minX) * area.Width() / double(window.spanX);
    return platform::TruncToInt32(std::floor(std::clamp(x, -1e6, 1e6) + 0.5));
}

void CScreenWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        leftPressed = true;
        pressPixel = OwnerPoint(event);
        if (const auto point = Convert(event)) {
            clickPosition = *point;
            Q_EMIT Pressed(controlId);
        }
    } else if (event->button() == Qt::RightButton)
        rightPressed = true;
    else
        event->ignore();
}

void CScreenWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (!leftPressed)
            return;
        if (const auto point = Convert(event)) {
            clickPosition = *point;
            leftPressed = false; // before the owner runs, so a nested event loop sees a finished click
            Q_EMIT Clicked(controlId);
        }
        // A drag ends with the button, wherever it comes up; a click waits for a release inside.
        Q_EMIT Released(controlId);
    } else if (event->button() == Qt::RightButton) {
        if (!rightPressed)
            return;
        if (Convert(event)) {
            rightPressed = false;
            Q_EMIT RightClicked(controlId);
        }
    } else {
        event->ignore();
    }
}

void CScreenWnd::mouseMoveEvent(QMouseEvent* event)
{
    // With the focus here, keys reach the panel through this window as they always did.
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    if (leftPressed && (event->buttons() & Qt::LeftButton) != 0) {
        // Past the area's edges a drag stays on the nearest edge.
        const Rect area = CalcPlotArea();
        Point at = OwnerPoint(event);
        at.x = std::clamp(at.x, area.left, std::max(area.left, area.right - 1));
        at.y = std::clamp(at.y, area.top, std::max(area.top, area.bottom - 1));
        if (const auto point = plot::ClickToData(at, area, window)) {
            clickPosition = *point;
            Q_EMIT Dragged(controlId);
        }
    }
    event->ignore();
}

void CScreenWnd::wheelEvent(QWheelEvent* event)
{
    // The owner turns wheel notches into document steps; let the event travel to it.
    event->ignore();
}
