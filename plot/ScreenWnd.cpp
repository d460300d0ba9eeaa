#include "plot/ScreenWnd.h"

#include "platform/Format.h"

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
constexpr int kPaperPenCount = static_cast<int>(sizeof kPaperPens / sizeof kPaperPens[0]);

int Sat(long long v)
{
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

std::string Number(double value)
{
    return platform::Format("%d", platform::TruncToInt32(value));
}

} // namespace

// How one drawing pass differs between screen and paper.
struct CScreenWnd::Look {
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
}

CScreenWnd::~CScreenWnd() = default;

bool CScreenWnd::Create(QWidget* parent, int id, const Rect& rect)
{
    setParent(parent);
    controlId = id;
    placement = plot::Sane(rect);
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
    placedRatio = parentWidget() != nullptr ? parentWidget()->devicePixelRatioF() : devicePixelRatioF();
    // Placed where it stood, the layers (and the text pictures they keep) stay.
    if (!(placement == before) || placedRatio != ratioBefore) {
        layersStale = true;
        gridDrawn.reset();
    }
    if (repaint && parentWidget() != nullptr)
        parentWidget()->update(geometry());
}

void CScreenWnd::CreateLayers(double ratio)
{
    background = Surface::CreateLayer(placement.right, placement.bottom, ratio);
    composition = Surface::CreateLayer(placement.right, placement.bottom, ratio);
    gridDrawn.reset();
}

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
    if (layersStale)
        EnsureLayers(placedRatio);
    return background.get();
}

const Surface* CScreenWnd::CompositionLayer()
{
    BackgroundLayer();
    return composition.get();
}

void CScreenWnd::SetPlacement(int x, int y, int width, int height, bool repaint)
{
    SetPlacement(Rect{x, y, Sat(static_cast<long long>(x) + width), Sat(static_cast<long long>(y) + height)},
                 repaint);
}

void CScreenWnd::SetStyle(unsigned flags)
{
    style = flags & (PLOT_GRID | PLOT_LABELS_Y | PLOT_LABELS_X);
}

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

CArrPoints* CScreenWnd::AddSeries(Rgb colour, int count, const std::string& name)
{
    series.push_back(std::make_unique<CArrPoints>(colour, count));
    series.back()->name = name;
    return series.back().get();
}

CArrPoints* CScreenWnd::GetSeries(int index)
{
    return index >= 0 && index < SeriesCount() ? series[static_cast<size_t>(index)].get() : nullptr;
}

const CArrPoints* CScreenWnd::GetSeries(int index) const
{
    return index >= 0 && index < SeriesCount() ? series[static_cast<size_t>(index)].get() : nullptr;
}

int CScreenWnd::ClampValue(int value) const
{
    if (value > window.maxY)
        return window.maxY;
    if (value < window.minY)
        return window.minY;
    return value;
}

Rect CScreenWnd::CalcPlotArea(const Surface* printer, const Rect& frame) const
{
    const bool printing = printer != nullptr;
    const FontSpec& font = printing ? printFont : screenFont;
    // Paper margins are measured on the screen layer too, then scaled.
    const Size low = background->TextExtent(Number(axisMinY), font);
    const Size high = background->TextExtent(Number(axisMaxY), font);
    const Size x = background->TextExtent(Number(axisMinX), font);
    return plot::PlotArea(printing ? frame : placement, (style & PLOT_LABELS_Y) != 0,
                          std::max(low.cx, high.cx), (style & PLOT_LABELS_X) != 0, x.cy,
                          printing ? 1.8 : 1.0);
}

std::vector<std::string> CScreenWnd::XLabelTexts(const Rect& area) const
{
    return plot::XLabelTexts(plot::VerticalGrid(area, axisMinX, axisMaxX), xLabelValue);
}

void CScreenWnd::DrawGrid(Surface& surface, const Rect& area, bool paper)
{
    const auto flip = [paper](long long y) { return Sat(paper ? -y : y); };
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
        std::vector<int> widths;
        int height = 0;
        for (const std::string& text : texts) {
            const Size size = measure(text);
            widths.push_back(size.cx);
            height = std::max(height, size.cy);
        }
        // Labels stay whole and apart; the lines above keep every step.
        const int minLeft = paper ? 0 : placement.left;
        const std::vector<std::optional<int>> lefts =
            plot::PlaceXLabels(vertical, widths, minLeft, area.right, std::max(2, height / 2));
        for (std::size_t i = 0; i < vertical.size(); ++i)
            if (lefts[i])
                surface.TextOut(*lefts[i], flip(area.bottom), texts[i]);
    }
    surface.SetBkMode(previousMode);
}

namespace {

const std::string& TagName(const CArrPoints& one, bool paper)
{
    return paper && one.paper.own && !one.paper.tag.empty() ? one.paper.tag : one.name;
}

} // namespace

std::vector<std::optional<Point>> CScreenWnd::PlaceTags(const Surface& surface, const Rect& area,
                                                        const Rect& bounds, const Look& look) const
{
    std::vector<Rect> wanted;
    std::vector<std::size_t> tagged;
    for (std::size_t i = 0; i < series.size(); ++i) {
        const CArrPoints& one = *series[i];
        if (!one.IsVisible() || !one.IsTagged() || one.points.empty() || !IsInDataWindow(one.points.back()))
            continue;
        const Point last = one.points.back();
        const std::string& name = TagName(one, look.paper);
        const Size size =
            look.tagMeasure != nullptr ? look.tagMeasure->TextExtent(name) : surface.TextExtent(name);
        // Centred on the last point, a third of its height above it.
        const long long left = static_cast<long long>(plot::MapX(last.x, window, area)) - size.cx / 2;
        const long long top = static_cast<long long>(plot::MapY(last.y, window, area)) - size.cy / 3;
        wanted.push_back(Rect{Sat(left), Sat(top), Sat(left + size.cx), Sat(top + size.cy)});
        tagged.push_back(i);
    }
    const std::vector<Point> corners = plot::PlaceTags(wanted, bounds);
    std::vector<std::optional<Point>> tags(series.size());
    for (std::size_t k = 0; k < tagged.size(); ++k)
        tags[tagged[k]] = corners[k];
    return tags;
}

void CScreenWnd::DrawSeries(Surface& surface, const CArrPoints& one, const Pen& pen, bool straight,
                            const Rect& area, const Look& look, std::optional<Point> tag)
{
    if (!one.IsVisible())
        return;
    const auto& points = one.points;
    const auto first =
        std::find_if(points.begin(), points.end(), [this](Point p) { return IsInDataWindow(p); });
    if (first == points.end())
        return;
    const auto sx = [&](Point p) { return plot::MapX(p.x, window, area); };
    const auto sy = [&](Point p) {
        const long long y = plot::MapY(p.y, window, area);
        return Sat(look.paper ? -y : y);
    };
    const Pen previousPen = surface.SelectPen(pen);
    surface.MoveTo(sx(*first), sy(*first));
    if (points.size() == 1)
        surface.SetPixel(sx(*first), sy(*first), pen.colour);
    int previousX = sx(*first);
    std::vector<Point> path;
    path.reserve(2 * static_cast<std::size_t>(points.end() - first));
    for (auto it = first; it != points.end(); ++it) {
        const int x = sx(*it), y = sy(*it);
        if (!straight)
            path.push_back(Point{previousX, y});
        path.push_back(Point{x, y});
        previousX = x;
    }
    surface.PolylineTo(path);
    if (tag) {
        const bool own = look.paper && one.paper.own;
        const std::string& name = TagName(one, look.paper);
        Rgb bk = one.colour;
        Rgb text{static_cast<std::uint8_t>(255 - one.colour.r), static_cast<std::uint8_t>(255 - one.colour.g),
                 static_cast<std::uint8_t>(255 - one.colour.b)};
        if (own) {
            // Black or white, whichever reads better on the colour, also once printed in grey.
            const int luma = (299 * one.colour.r + 587 * one.colour.g + 114 * one.colour.b) / 1000;
            text = luma > 140 ? kBlack : kPaperTagText;
        } else if (look.paper) {
            bk = kPaperTagBk;
            text = kPaperTagText;
        }
        const Rgb previousText = surface.SetTextColour(text);
        const Rgb previousBk = surface.SetBkColour(bk);
        const BkMode previousMode = surface.SetBkMode(BkMode::Opaque);
        surface.TextOut(tag->x, look.paper ? Sat(-static_cast<long long>(tag->y)) : tag->y, name);
        surface.SetBkMode(previousMode);
        surface.SetBkColour(previousBk);
        surface.SetTextColour(previousText);
    }
    surface.SelectPen(previousPen);
}

void CScreenWnd::DrawScreen(Surface& target)
{
    if (placement.Width() <= 0 || placement.Height() <= 0)
        return;
    const QPaintDevice* device = target.Painter().device();
    EnsureLayers(device != nullptr ? device->devicePixelRatio() : placedRatio);
    const FontSpec previousFont = background->SelectFont(screenFont);
    background->SetTextColour(kLabelColour);
    const Rect area = CalcPlotArea();
    if (area.Width() < 1 || area.Height() < 1) {
        background->SelectFont(previousFont);
        return;
    }
    // The grid layer is redrawn only when what it shows has changed, not for every new cursor or trace.
    const GridState drawn{placement, area, axisMinX, axisMaxX, axisMinY, axisMaxY, style,
                          xLabelValue ? XLabelTexts(area) : std::vector<std::string>{}};
    if ((style & PLOT_GRID) != 0 && !(gridDrawn && *gridDrawn == drawn)) {
        background->FillRect(placement, kBlack);
        background->SetBkMode(BkMode::Transparent);
        const Pen previousPen = background->SelectPen(kGridPen);
        DrawGrid(*background, area, false);
        background->SelectPen(previousPen);
        gridDrawn = drawn;
    }
    const int w = placement.Width(), h = placement.Height();
    composition->BitBlt(placement.left, placement.top, w, h, *background, placement.left, placement.top);
    const Look look{false, nullptr};
    // Tags may reach up into the margin, as far as the layer goes, but not past the area's other edges.
    const std::vector<std::optional<Point>> tags =
        PlaceTags(*composition, area, Rect{area.left, placement.top, area.right, area.bottom}, look);
    // Cursors last, so they stay on top of the traces, and always straight.
    for (int i = 2; i < SeriesCount(); ++i)
        DrawSeries(*composition, *series[static_cast<size_t>(i)],
                   Pen{PenStyle::Solid, 1, series[static_cast<size_t>(i)]->colour}, straightLines, area, look,
                   tags[static_cast<size_t>(i)]);
    for (int i = 0; i < std::min(2, SeriesCount()); ++i)
        DrawSeries(*composition, *series[static_cast<size_t>(i)],
                   Pen{PenStyle::Solid, 1, series[static_cast<size_t>(i)]->colour}, true, area, look,
                   tags[static_cast<size_t>(i)]);
    target.BitBlt(placement.left, placement.top, w, h, *composition, placement.left, placement.top);
    background->SelectFont(previousFont);
}

void CScreenWnd::DrawPrinted(Surface& printer)
{
    const Rect frame{0, 0, Sat(4LL * printer.PageWidthMm() - 120), 400};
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
        DrawSeries(printer, one, pen, straightLines, area, look, tags[static_cast<size_t>(i)]);
    }
    printer.SelectFont(previousFont);
    printer.SetTextColour(previousText);
}

void CScreenWnd::paintEvent(QPaintEvent*) {}

std::optional<Point> CScreenWnd::Convert(QMouseEvent* event) const
{
    const QPointF local = event->position();
    const QPoint owner = mapToParent(
        QPoint(platform::TruncToInt32(std::floor(local.x())), platform::TruncToInt32(std::floor(local.y()))));
    return plot::ClickToData(Point{owner.x(), owner.y()}, CalcPlotArea(), window);
}

void CScreenWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        leftPressed = true;
    else if (event->button() == Qt::RightButton)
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
    event->ignore();
}

void CScreenWnd::wheelEvent(QWheelEvent* event)
{
    // The owner turns wheel notches into document steps; let the event travel to it.
    event->ignore();
}
