#include "platform/qt/Surface.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTransform>
#include <QPaintDevice>
#include <QPaintEngine>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <utility>

namespace platform {
namespace {

// Larger layers are refused: a bad placement must not ask for gigabytes.
constexpr double kMaxLayerPixels = 64.0 * 1024 * 1024;
constexpr int kMaxLayerSide = 16384;
constexpr int kMaxFontPixels = 4096;

QColor ToQColor(Rgb c)
{
    return QColor(c.r, c.g, c.b);
}

QString ToQString(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Cell height per pixel of em for a face; measured once at a large size where hinting is negligible.
double CellRatio(const QFont& base)
{
    static std::map<std::pair<QString, bool>, double> cache;
    const auto key = std::make_pair(base.family(), base.italic());
    const auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    QFont probe(base);
    probe.setPixelSize(200);
    double ratio = QFontMetricsF(probe).height() / 200.0;
    if (!(ratio > 0.5 && ratio < 3.0))
        ratio = 1.15;
    cache.emplace(key, ratio);
    return ratio;
}

// Cuts the segment a-b to the box (Liang-Barsky); returns false when nothing is left.
bool ClipSegment(const QRectF& box, QPointF& a, QPointF& b, double& startShift)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    double t0 = 0.0, t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(), box.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1)
            return false;
    }
    const QPointF start(a.x() + t0 * dx, a.y() + t0 * dy);
    const QPointF end(a.x() + t1 * dx, a.y() + t1 * dy);
    startShift = t0 > 0.0 ? t0 * std::hypot(dx, dy) : 0.0;
    a = start;
    b = end;
    return true;
}

} // namespace

Surface::Surface(QPaintDevice* target, Mode modeValue) : device(target), mode(modeValue)
{
    Init(device != nullptr ? device->devicePixelRatio() : 1.0);
}

Surface::Surface(std::unique_ptr<QImage> image) : ownedImage(std::move(image)), device(ownedImage.get())
{
    Init(ownedImage->devicePixelRatio());
}

std::unique_ptr<Surface> Surface::CreateLayer(int width, int height, double devicePixelRatio, Start start)
{
    if (!(devicePixelRatio >= 0.25 && devicePixelRatio <= 16.0))
        devicePixelRatio = 1.0;
    const double w = std::max(0, width) * devicePixelRatio;
    const double h = std::max(0, height) * devicePixelRatio;
    auto image = std::make_unique<QImage>();
    if (w >= 1.0 && h >= 1.0 && w <= kMaxLayerSide && h <= kMaxLayerSide && w * h <= kMaxLayerPixels) {
        *image = QImage(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)), QImage::Format_RGB32);
        if (!image->isNull()) {
            image->setDevicePixelRatio(devicePixelRatio);
            // A fresh compatible bitmap was black; the plot relies on that without a grid.
            if (start == Start::Black)
                image->fill(Qt::black);
        }
    }
    return std::unique_ptr<Surface>(new Surface(std::move(image)));
}

void Surface::Init(double ratio)
{
    pixel = ratio > 0.0 ? 1.0 / ratio : 1.0;
    if (device != nullptr && device->devType() == QInternal::Image && static_cast<QImage*>(device)->isNull())
        device = nullptr; // nothing to paint on; measuring still works
    if (device != nullptr)
        painter.begin(device);
    if (painter.isActive()) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        double w = device->width(), h = device->height();
        if (device->devType() == QInternal::Image || device->devType() == QInternal::Pixmap) {
            w *= pixel;
            h *= pixel;
        }
        bounds = QRectF(0, 0, w, h);
    }
    if (mode == Mode::Printer) {
        double dpiX = 0.0, dpiY = 0.0;
        if (device != nullptr && device->devType() == QInternal::Image) {
            const auto* image = static_cast<const QImage*>(device);
            dpiX = image->dotsPerMeterX() * 0.0254 * pixel;
            dpiY = image->dotsPerMeterY() * 0.0254 * pixel;
        } else if (device != nullptr) {
            dpiX = device->logicalDpiX();
            dpiY = device->logicalDpiY();
        }
        unitX = dpiX > 0.0 ? dpiX / 100.0 : 1.0;
        unitY = dpiY > 0.0 ? dpiY / 100.0 : 1.0;
        dot = pixel;
    } else {
        dot = 1.0;
    }
}

Surface::~Surface()
{
    if (painter.isActive())
        painter.end();
}

int Surface::PageWidthMm() const
{
    return device != nullptr ? device->widthMM() : 0;
}
int Surface::PageHeightMm() const
{
    return device != nullptr ? device->heightMM() : 0;
}

void Surface::SetWindowOrigin(Point origin)
{
    windowOrigin = origin;
}

Pen Surface::SelectPen(const Pen& value)
{
    return std::exchange(pen, value);
}

FontSpec Surface::SelectFont(const FontSpec& value)
{
    // The face is looked up when text is first measured or drawn in it.
    return std::exchange(font, value);
}

Rgb Surface::SetTextColour(Rgb colour)
{
    return std::exchange(textColour, colour);
}
Rgb Surface::SetBkColour(Rgb colour)
{
    return std::exchange(bkColour, colour);
}
BkMode Surface::SetBkMode(BkMode modeValue)
{
    return std::exchange(bkMode, modeValue);
}

void Surface::SetBrush(Rgb colour, bool hollow)
{
    brushColour = colour;
    brushHollow = hollow;
}

double Surface::ToDeviceLength(double length) const
{
    return mode == Mode::Printer ? length * unitY : length;
}

// Printer coordinates land on whole device pixels so that edges are as crisp as on screen.
double Surface::Snap(double v) const
{
    return mode == Mode::Printer ? std::floor(v / pixel + 0.5) * pixel : v;
}

double Surface::PenThickness() const
{
    if (pen.width <= 0)
        return pixel;
    const double t = ToDeviceLength(pen.width);
    return std::max(pixel, std::round(t / pixel) * pixel);
}

void Surface::ApplyPen()
{
    QPen qpen(ToQColor(pen.colour));
    const bool cosmetic = pen.width <= 0;
    const double thickness = PenThickness();
    qpen.setWidthF(cosmetic ? 0.0 : thickness);
    qpen.setCosmetic(cosmetic);
    qpen.setCapStyle(Qt::FlatCap);
    qpen.setJoinStyle(Qt::MiterJoin);
    if (pen.style != PenStyle::Solid) {
        // Dot 3 on 3 off, dash 18 on 6 off, dash-dot 12 on 4 off 3 on 4 off, in logical units; Qt
        // counts in pen widths.
        const double unit = cosmetic ? pixel : thickness;
        const double scale = ToDeviceLength(1.0) / unit;
        QList<qreal> pattern;
        if (pen.style == PenStyle::Dot)
            pattern = {3.0, 3.0};
        else if (pen.style == PenStyle::Dash)
            pattern = {18.0, 6.0};
        else
            pattern = {12.0, 4.0, 3.0, 4.0};
        for (qreal& length : pattern)
            length = std::max(1.0, length * scale);
        qpen.setDashPattern(pattern);
        qpen.setDashOffset(styleRun / unit);
    }
    painter.setPen(qpen);
    painter.setBrush(Qt::NoBrush);
}

template <typename Paint>
void Surface::KeepingOutsideScissor(const QRectF& reach, Paint&& paint)
{
    if (!scissor || ownedImage == nullptr) {
        paint();
        return;
    }
    // Two pixels more each way than the painter units cover: the painter rounds its edges.
    const QRectF pixels(reach.x() / pixel, reach.y() / pixel, reach.width() / pixel, reach.height() / pixel);
    const QRect box = pixels.normalized()
                          .intersected(QRectF(ownedImage->rect()).adjusted(-4, -4, 4, 4))
                          .toAlignedRect()
                          .adjusted(-2, -2, 2, 2)
                          .intersected(ownedImage->rect());
    // Inside, nothing is kept twice.
    const QRect keepInside = *scissor;
    scissor.reset();
    if (keepInside.contains(box) || box.isEmpty()) {
        paint();
        scissor = keepInside;
        return;
    }
    const QImage kept = ownedImage->copy(box);
    paint();
    scissor = keepInside;
    PutBackPixels(kept, box, keepInside.intersected(box));
}

namespace {

// What a line of the given thickness may cover, in painter units.
QRectF LineReach(QPointF a, QPointF b, double thickness)
{
    return QRectF(a, b).normalized().adjusted(-thickness, -thickness, thickness, thickness);
}

} // namespace

void Surface::FillDeviceRect(QRectF rect, const QColor& colour)
{
    if (!painter.isActive())
        return;
    rect = rect.normalized().intersected(bounds);
    if (rect.isEmpty())
        return;
    if (batchPixels != nullptr && colour.alpha() == 255 && FillLayerRect(rect, colour.rgb()))
        return;
    KeepingOutsideScissor(rect, [&] { painter.fillRect(rect, colour); });
}

// The raster engine's own fill of an aliased rectangle with no clip (the rectangle mapped to device
// pixels, each edge rounded to a whole pixel, cut to the device), written straight into a plain layer's
// pixels and cut to the scissor as well; false when the layer's transform does more than move and scale.
bool Surface::FillLayerRect(const QRectF& rect, QRgb value)
{
    if (batchType > QTransform::TxScale)
        return false;
    const QRectF mapped = batchDevice.mapRect(rect);
    int x1 = qRound(mapped.x()), y1 = qRound(mapped.y());
    int x2 = qRound(mapped.right()), y2 = qRound(mapped.bottom());
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    const QRect fill = QRect(x1, y1, x2 - x1, y2 - y1) & Writable();
    if (fill.isEmpty())
        return true;
    const qsizetype stride = ownedImage->bytesPerLine();
    for (int y = fill.top(); y <= fill.bottom(); ++y)
        std::fill_n(reinterpret_cast<QRgb*>(batchPixels + stride * y) + fill.left(), fill.width(), value);
    return true;
}

// A line in painter units that leaves out its end pixel, as GDI's LineTo does.
void Surface::DeviceLine(QPointF from, QPointF to)
{
    if (from == to)
        return;
    // Only dots and dashes need the distance run so far.
    const double length =
        pen.style == PenStyle::Solid ? 0.0 : std::hypot(to.x() - from.x(), to.y() - from.y());
    if (!painter.isActive()) {
        styleRun += length;
        return;
    }
    const double thickness = PenThickness();
    const QColor colour = ToQColor(pen.colour);
    if (pen.style == PenStyle::Solid && (from.y() == to.y() || from.x() == to.x())) {
        // Axis-parallel solid lines are filled rectangles: exact pixels at any pixel ratio.
        const auto span = [this](double a, double b) {
            return b > a ? std::make_pair(a, b) : std::make_pair(b + dot, a + dot);
        };
        const auto across = [&](double c) {
            const double top = c + std::floor((dot - thickness) / (2 * pixel)) * pixel;
            return std::make_pair(top, top + thickness);
        };
        const auto fill = [&](const QRectF& rect) {
            // A flat stretch of a polyline is one rectangle, however many points it has.
            if (batching && !batchRects.empty()) {
                QRectF& last = batchRects.back();
                if (last.top() == rect.top() && last.bottom() == rect.bottom() &&
                    (last.right() == rect.left() || rect.right() == last.left())) {
                    last = last.united(rect);
                    return;
                }
            }
            if (batching)
                batchRects.push_back(rect);
            else
                FillDeviceRect(rect, colour);
        };
        if (from.y() == to.y()) {
            const auto [x0, x1] = span(from.x(), to.x());
            const auto [y0, y1] = across(from.y());
            fill(QRectF(QPointF(x0, y0), QPointF(x1, y1)));
        } else {
            const auto [y0, y1] = span(from.y(), to.y());
            const auto [x0, x1] = across(from.x());
            fill(QRectF(QPointF(x0, y0), QPointF(x1, y1)));
        }
        styleRun += length;
        return;
    }
    // Aliased Qt lines cover the pixels whose index lies within the pen: shift so the band starts
    // where the axis-parallel case starts; flat caps keep the end pixel out.
    const double offset = std::floor((dot - thickness) / (2 * pixel)) * pixel + (thickness - pixel) / 2;
    QPointF a = from + QPointF(offset, offset);
    QPointF b = to + QPointF(offset, offset);
    const double margin = thickness + 64.0;
    double shift = 0.0;
    const double run = styleRun;
    styleRun += length;
    if (!ClipSegment(bounds.adjusted(-margin, -margin, margin, margin), a, b, shift))
        return;
    if (batching) {
        if (batchPixels != nullptr && thickness == pixel && PlotThinLine(a, b, colour))
            return;
        if (batchPixels != nullptr && batchWide && RasterWideLine(a, b, colour.rgb()))
            return;
        // A pen wider than a device pixel fills each line of a call on its own, so those go in one
        // call; the one-pixel pen's stroker treats lines that share a call as one path at their joins.
        if (batchWide) {
            batchLines.emplace_back(a, b);
            return;
        }
        if (!batchPenApplied)
            ApplyPen();
        batchPenApplied = true;
        KeepingOutsideScissor(LineReach(a, b, thickness), [&] { painter.drawLine(a, b); });
        return;
    }
    const double saved = styleRun;
    styleRun = run + shift;
    ApplyPen();
    styleRun = saved;
    KeepingOutsideScissor(LineReach(a, b, thickness), [&] { painter.drawLine(a, b); });
}

// The pixels the raster engine sets for a one-pixel aliased line with flat caps between whole pixel
// positions (16.16 steps along the major axis, the end row or column left out), written straight into
// the layer: a painter call per short segment costs far more than its few pixels.
bool Surface::PlotThinLine(QPointF from, QPointF to, const QColor& colour)
{
    // The raster engine's one-pixel lines start from device points in 26.6 fixed point, cut toward
    // zero; both ends inside the layer leave its clipping nothing to do.
    const QPointF a = LayerPoint(from), b = LayerPoint(to);
    if (!OnLayer(a) || !OnLayer(b))
        return false;
    PlotThinLine26(a, b, colour.rgb());
    return true;
}

void Surface::PlotThinLine26(QPointF from, QPointF to, QRgb value)
{
    const auto fixed = [](double v) { return static_cast<int>(v * 64.0); };
    PlotThinLine26(fixed(from.x()), fixed(from.y()), fixed(to.x()), fixed(to.y()), value);
}

// Ends in 26.6 fixed point inside the layer. The pixel centres the line crosses, stepping along its
// longer axis from the rounded start up to (not including) the rounded end: a flat-capped one-pixel
// line as the raster engine sets it.
void Surface::PlotThinLine26(int x1, int y1, int x2, int y2, QRgb value)
{
    const qsizetype stride = ownedImage->bytesPerLine();
    const QRect writable = Writable();
    const int left = writable.left(), right = writable.right(), top = writable.top(), bottom = writable.bottom();
    const auto set = [&](std::int64_t x, int y) {
        if (x >= left && x <= right && y >= top && y <= bottom)
            reinterpret_cast<QRgb*>(batchPixels + stride * y)[x] = value;
    };
    // The slope in 16.16, cut toward zero.
    const auto slope = [](int across, int along) { return std::int64_t{across} * 65536 / along; };
    if (std::abs(x2 - x1) < std::abs(y2 - y1)) {
        if (y1 > y2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const std::int64_t step = slope(x2 - x1, y2 - y1);
        int y = (y1 + 32) >> 6;
        const int end = std::min((y2 + 32) >> 6, bottom + 1);
        std::int64_t x = std::int64_t{x1} * 1024 + ((std::int64_t{y} * 64 + (step > 0 ? 32 : 0) - y1) * step >> 6);
        // Rows above the writable ones are stepped over at once: the same sums, in whole numbers.
        if (const int skip = std::min(top, end) - y; skip > 0) {
            x += step * skip;
            y += skip;
        }
        // The line is straight: when its first and last pixels lie in the writable columns, so do
        // the rest, and no pixel needs the check. The same across in the flatter case below.
        const std::int64_t lastX = x + step * std::max(0, end - 1 - y);
        if (y < end && std::min(x, lastX) >> 16 >= left && std::max(x, lastX) >> 16 <= right) {
            for (uchar* line = batchPixels + stride * y; y < end; ++y, x += step, line += stride)
                reinterpret_cast<QRgb*>(line)[x >> 16] = value;
        }
        for (; y < end; ++y, x += step)
            set(x >> 16, y);
    } else {
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        if (x1 == x2)
            return;
        const std::int64_t step = slope(y2 - y1, x2 - x1);
        int x = (x1 + 32) >> 6;
        const int end = std::min((x2 + 32) >> 6, right + 1);
        std::int64_t y = std::int64_t{y1} * 1024 + ((std::int64_t{x} * 64 + (step > 0 ? 32 : 0) - x1) * step >> 6);
        if (const int skip = std::min(left, end) - x; skip > 0) {
            y += step * skip;
            x += skip;
        }
        const std::int64_t lastY = y + step * std::max(0, end - 1 - x);
        if (x < end && std::min(y, lastY) >> 16 >= top && std::max(y, lastY) >> 16 <= bottom) {
            for (; x < end; ++x, y += step)
                reinterpret_cast<QRgb*>(batchPixels + stride * (y >> 16))[x] = value;
        }
        for (; x < end; ++x, y += step)
            set(x, static_cast<int>(y >> 16));
    }
}

// A one-pixel solid polyline on a plain layer, in whole pixels: the pixels DeviceLine would set,
// without its per-segment painter work. Slants with an end outside the layer take the clipping path.
void Surface::ThinPolyline(const std::vector<Point>& points, QRgb value)
{
    const int w = ownedImage->width(), h = ownedImage->height();
    const QRect writable = Writable();
    const long long left = writable.left(), right = writable.left() + writable.width();
    const long long top = writable.top(), bottom = writable.top() + writable.height();
    const qsizetype stride = ownedImage->bytesPerLine();
    const auto device = [this](Point p) {
        return std::make_pair(static_cast<long long>(p.x) - windowOrigin.x,
                              static_cast<long long>(p.y) - windowOrigin.y);
    };
    auto [x0, y0] = device(current);
    for (const Point& p : points) {
        const auto [x1, y1] = device(p);
        if (y0 == y1 && x0 != x1) {
            // The end pixel is left out: [x0, x1) going right, (x1, x0] going left.
            const long long a = std::max(left, x1 > x0 ? x0 : x1 + 1);
            const long long b = std::min(right, x1 > x0 ? x1 : x0 + 1);
            if (y0 >= top && y0 < bottom && a < b)
                std::fill_n(reinterpret_cast<QRgb*>(batchPixels + stride * y0) + a, b - a, value);
        } else if (x0 == x1 && y0 != y1) {
            const long long a = std::max(top, y1 > y0 ? y0 : y1 + 1);
            const long long b = std::min(bottom, y1 > y0 ? y1 : y0 + 1);
            if (x0 >= left && x0 < right)
                for (long long y = a; y < b; ++y)
                    reinterpret_cast<QRgb*>(batchPixels + stride * y)[x0] = value;
        } else if (x0 != x1) {
            const auto inside = [w, h](long long x, long long y) { return x >= 0 && y >= 0 && x < w && y < h; };
            if (inside(x0, y0) && inside(x1, y1))
                PlotThinLine26(static_cast<int>(x0) * 64, static_cast<int>(y0) * 64, static_cast<int>(x1) * 64,
                               static_cast<int>(y1) * 64, value);
            else
                DeviceLine(QPointF(static_cast<double>(x0), static_cast<double>(y0)),
                           QPointF(static_cast<double>(x1), static_cast<double>(y1)));
        }
        x0 = x1;
        y0 = y1;
    }
    current = points.empty() ? current : points.back();
}

// The same at a pixel ratio other than 1, also for pens wider than a device pixel: slants with both
// ends on the layer are set here, the rest (flat and upright runs, ends off the layer) take DeviceLine
// as LineTo would.
void Surface::ScaledPolyline(const std::vector<Point>& points, const QColor& colour)
{
    const double thickness = batchThickness;
    const bool thin = thickness == pixel;
    const double shift = std::floor((dot - thickness) / (2 * pixel)) * pixel + (thickness - pixel) / 2;
    const QPointF offset(shift, shift);
    const QRgb value = colour.rgb();
    QPointF from = ToDevice(current.x, current.y);
    QPointF fromPixels = LayerPoint(from + offset);
    for (const Point& p : points) {
        const QPointF to = ToDevice(p.x, p.y);
        const QPointF toPixels = thin ? LayerPoint(to + offset) : QPointF();
        bool done = false;
        if (from.x() != to.x() && from.y() != to.y()) {
            if (!thin)
                done = RasterWideLine(from + offset, to + offset, value);
            else if (OnLayer(fromPixels) && OnLayer(toPixels)) {
                PlotThinLine26(fromPixels, toPixels, value);
                done = true;
            }
        }
        if (!done)
            DeviceLine(from, to);
        from = to;
        fromPixels = toPixels;
    }
    current = points.empty() ? current : points.back();
}

void Surface::FillRect(const Rect& rect, Rgb colour)
{
    const QPointF a = ToDevice(rect.left, rect.top), b = ToDevice(rect.right, rect.bottom);
    FillDeviceRect(QRectF(QPointF(Snap(a.x()), Snap(a.y())), QPointF(Snap(b.x()), Snap(b.y()))),
                   ToQColor(colour));
}

void Surface::MoveTo(int x, int y)
{
    current = Point{x, y};
    styleRun = 0.0;
}

void Surface::LineTo(int x, int y)
{
    const QPointF a = ToDevice(current.x, current.y), b = ToDevice(x, y);
    current = Point{x, y};
    DeviceLine(QPointF(Snap(a.x()), Snap(a.y())), QPointF(Snap(b.x()), Snap(b.y())));
}

void Surface::PolylineTo(const std::vector<Point>& points)
{
    if (pen.style != PenStyle::Solid || !painter.isActive()) {
        for (const Point& p : points)
            LineTo(p.x, p.y);
        return;
    }
    // One colour, opaque and aliased: segments may be drawn in any order without changing a pixel, so
    // flat stretches become single rectangles and the pen is set once.
    batching = true;
    batchPenApplied = false;
    batchThickness = PenThickness();
    batchWide = pen.width > 0 && batchThickness / pixel > 1.5;
    // Short slanted segments go straight into a plain layer when nothing the painter holds (a clip, a
    // transform, blending) could change their pixels.
    const QColor lineColour = ToQColor(pen.colour);
    batchPixels = nullptr;
    if (PlainLayer(true) && lineColour.alpha() == 255) {
        batchPixels = ownedImage->bits();
        batchDevice = painter.deviceTransform();
        batchType = batchDevice.type();
        batchSize = ownedImage->size();
    }
    if (batchPixels != nullptr && batchThickness == pixel && pixel == 1.0)
        ThinPolyline(points, lineColour.rgb());
    else if (batchPixels != nullptr && (batchThickness == pixel || batchWide))
        ScaledPolyline(points, lineColour);
    else
        for (const Point& p : points)
            LineTo(p.x, p.y);
    batching = false;
    for (const QRectF& rect : batchRects)
        FillDeviceRect(rect, lineColour);
    batchRects.clear();
    batchPixels = nullptr;
    if (!batchLines.empty()) {
        ApplyPen();
        QRectF reach;
        for (const QLineF& line : batchLines)
            reach = reach.united(LineReach(line.p1(), line.p2(), batchThickness));
        KeepingOutsideScissor(reach, [&] { painter.drawLines(batchLines.data(), static_cast<int>(batchLines.size())); });
        batchLines.clear();
    }
}

bool Surface::PlainLayer(bool anyRatio) const
{
    return ownedImage != nullptr && mode == Mode::Screen && (anyRatio || pixel == 1.0) && painter.isActive() &&
           ownedImage->format() == QImage::Format_RGB32 && !painter.hasClipping() &&
           painter.transform().isIdentity() && !painter.testRenderHint(QPainter::Antialiasing) &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver;
}

namespace {

using Fixed = std::int64_t; // 16.16

Fixed ToFixed(double v)
{
    const double t = v * 65536;
    if (t > static_cast<double>(std::numeric_limits<Fixed>::max()))
        return std::numeric_limits<Fixed>::max();
    if (t < static_cast<double>(std::numeric_limits<Fixed>::min()))
        return std::numeric_limits<Fixed>::min();
    return static_cast<Fixed>(t);
}

double SafeDivide(double x, double y)
{
    return y == 0 ? (x > 0 ? 1e20 : -1e20) : x / y;
}

// floor() for the layer's coordinates (far inside the range of long long), without a library call
// on targets that have no rounding instruction.
double Floor(double v)
{
    const double cut = static_cast<double>(static_cast<long long>(v));
    return cut > v ? cut - 1 : cut;
}

QPointF SnapTo64th(QPointF p)
{
    return QPointF(Floor(p.x() * 64) * (1 / 64.0), Floor(p.y() * 64) * (1 / 64.0));
}

} // namespace

// The length the raster engine divides a wide pen by: the same hypot, remembered, since a trace's
// segments have few distinct shapes.
double Surface::Length(double dx, double dy)
{
    dx = std::abs(dx);
    dy = std::abs(dy);
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    const std::uint64_t mixed = (bits(dx) ^ (bits(dy) * 0x9E3779B97F4A7C15ull)) * 0xFF51AFD7ED558CCDull;
    Measured& slot = lengths[mixed >> 58];
    if (slot.dx != dx || slot.dy != dy || !(slot.length > 0))
        slot = Measured{dx, dy, std::hypot(dx, dy)};
    return slot.length;
}

// The pixels the raster engine sets for an aliased solid line with flat caps whose pen is wider than a
// device pixel: the band around the line, its four corners snapped to 1/64 of a pixel, filled row by
// row between its edges stepped in 16.16, in the same arithmetic. Only lines well inside the layer:
// the engine cuts the others first.
bool Surface::RasterWideLine(QPointF from, QPointF to, QRgb value)
{
    if (batchType != QTransform::TxScale)
        return false;
    const double ratio = std::max(std::abs(batchDevice.m11()), std::abs(batchDevice.m22()));
    QPointF pa = LayerPoint(from), pb = LayerPoint(to);
    const int w = ownedImage->width(), h = ownedImage->height();
    const auto inside = [w, h](QPointF p) { return p.x() >= 2 && p.y() >= 2 && p.x() <= w - 2 && p.y() <= h - 2; };
    if (pa == pb || !inside(pa) || !inside(pb) || std::abs(pb.x() - pa.x()) < 1 || std::abs(pb.y() - pa.y()) < 1)
        return false;
    const double width = batchThickness * ratio / Length(pb.x() - pa.x(), pb.y() - pa.y());
    if (pa.y() > pb.y())
        std::swap(pa, pb);
    QPointF delta = pb - pa;
    delta *= 0.5 * width;
    const QPointF perp(delta.y(), -delta.x());
    QPointF top, left, right, bottom;
    if (pa.x() < pb.x()) {
        top = pa + perp;
        left = pa - perp;
        right = pb + perp;
        bottom = pb - perp;
    } else {
        top = pa - perp;
        left = pb - perp;
        right = pa + perp;
        bottom = pb + perp;
    }
    top = SnapTo64th(top);
    bottom = SnapTo64th(bottom);
    left = SnapTo64th(left);
    right = SnapTo64th(right);
    const QPointF topLeftEdge = left - top, topRightEdge = right - top;
    const QPointF bottomLeftEdge = bottom - left, bottomRightEdge = bottom - right;
    const double topLeftSlope = SafeDivide(topLeftEdge.x(), topLeftEdge.y());
    const double bottomLeftSlope = SafeDivide(bottomLeftEdge.x(), bottomLeftEdge.y());
    const double topRightSlope = SafeDivide(topRightEdge.x(), topRightEdge.y());
    const double bottomRightSlope = SafeDivide(bottomRightEdge.x(), bottomRightEdge.y());
    const Fixed topLeftStep = ToFixed(topLeftSlope), topRightStep = ToFixed(topRightSlope);
    const Fixed bottomLeftStep = ToFixed(bottomLeftSlope), bottomRightStep = ToFixed(bottomRightSlope);
    const auto below = [](double v) { return v < 0.5f ? -1 : static_cast<int>(v - 0.5f); };
    const int iTop = static_cast<int>(top.y() + 0.5f);
    const int iLeft = below(left.y()), iRight = below(right.y()), iBottom = below(bottom.y());
    Fixed leftA = ToFixed(top.x() + 0.5f + (iTop + 0.5f - top.y()) * topLeftSlope);
    Fixed leftB = ToFixed(left.x() + 0.5f + (iLeft + 1.5f - left.y()) * bottomLeftSlope);
    Fixed rightA = ToFixed(top.x() - 0.5f + (iTop + 0.5f - top.y()) * topRightSlope);
    Fixed rightB = ToFixed(right.x() - 0.5f + (iRight + 1.5f - right.y()) * bottomRightSlope);
    const qsizetype stride = ownedImage->bytesPerLine();
    int y = iTop;
    const QRect writable = Writable();
    const int firstRow = writable.top(), firstColumn = writable.left(), lastColumn = writable.right();
    // The engine's four stretches: rows down to `last` between the edges `left` and `right`, each
    // stepped by its slope; an edge carries on into the next stretch where it goes on.
    struct Stretch {
        int last;
        Fixed* left;
        Fixed* right;
        Fixed leftStep, rightStep;
    };
    const Stretch stretches[4] = {{std::min(iLeft, iRight), &leftA, &rightA, topLeftStep, topRightStep},
                                  {iRight, &leftB, &rightA, bottomLeftStep, topRightStep},
                                  {iLeft, &leftA, &rightB, topLeftStep, bottomRightStep},
                                  {iBottom, &leftB, &rightB, bottomLeftStep, bottomRightStep}};
    for (const Stretch& stretch : stretches) {
        const int last = std::min(stretch.last, writable.bottom());
        const Fixed ls = stretch.leftStep, rs = stretch.rightStep;
        // The edges are stepped in locals: a pixel written through a pointer could otherwise alias them.
        Fixed l = *stretch.left, r = *stretch.right;
        int row = y;
        // Rows above the writable ones are stepped over at once where the steps are of a size that
        // cannot overflow (an edge with no height steps absurdly, but has no rows).
        const int skip = std::min(firstRow, last + 1) - row;
        if (skip > 0 && std::abs(ls) < (Fixed{1} << 40) && std::abs(rs) < (Fixed{1} << 40)) {
            l += ls * skip;
            r += rs * skip;
            row += skip;
        }
        for (; row <= last && row < firstRow; ++row, l += ls, r += rs) {
        }
        if (row <= last) {
            for (uchar* line = batchPixels + stride * row; row <= last; ++row, line += stride, l += ls, r += rs) {
                auto* pixels = reinterpret_cast<QRgb*>(line);
                const int x2 = std::min(static_cast<int>(r >> 16), lastColumn);
                for (int x = std::max(static_cast<int>(l >> 16), firstColumn); x <= x2; ++x)
                    pixels[x] = value;
            }
        }
        y = row;
        *stretch.left = l;
        *stretch.right = r;
    }
    return true;
}

void Surface::SetPixel(int x, int y, Rgb colour)
{
    const QPointF p = ToDevice(x, y);
    FillDeviceRect(QRectF(Snap(p.x()), Snap(p.y()), dot, dot), ToQColor(colour));
}

void Surface::Rectangle(const Rect& rect)
{
    const QPointF a = ToDevice(rect.left, rect.top), b = ToDevice(rect.right, rect.bottom);
    const double l = Snap(std::min(a.x(), b.x())), r = Snap(std::max(a.x(), b.x()));
    const double t = Snap(std::min(a.y(), b.y())), btm = Snap(std::max(a.y(), b.y()));
    if (r - l < dot || btm - t < dot)
        return;
    if (!brushHollow)
        FillDeviceRect(QRectF(QPointF(l, t), QPointF(r, btm)), ToQColor(brushColour));
    // The outline lies inside the rectangle; each side leaves its last pixel to the next one.
    const QPointF corners[4] = {{l, t}, {r - dot, t}, {r - dot, btm - dot}, {l, btm - dot}};
    styleRun = 0.0;
    for (int i = 0; i < 4; ++i)
        DeviceLine(corners[i], corners[(i + 1) % 4]);
    if (corners[0] == corners[1] || corners[1] == corners[2]) // one pixel wide or high: close the gap
        FillDeviceRect(QRectF(QPointF(l, t), QPointF(r, btm)), ToQColor(pen.colour));
}

QFont Surface::MakeQFont(const FontSpec& wanted) const
{
    QFont qf(QString::fromStdString(wanted.face));
    qf.setItalic(wanted.italic);
    qf.setKerning(false); // extents must add up the way the old platform's did
    // 0 asks for the usual size, a negative height names the em instead of the cell.
    const bool em = wanted.height < 0;
    const double cell = wanted.height == 0 ? 12.0 : std::abs(static_cast<double>(wanted.height));
    const double target = ToDeviceLength(cell);
    const double guess = em ? target : target / CellRatio(qf);
    const int first = std::clamp(static_cast<int>(std::lround(std::min(guess, 1e6))), 1, kMaxFontPixels);
    if (em) {
        qf.setPixelSize(first);
        return qf;
    }
    // Pixel sizes are whole: take the one whose cell comes closest to the request.
    int best = first;
    double bestError = -1.0;
    for (int size = std::max(1, first - 1); size <= std::min(kMaxFontPixels, first + 1); ++size) {
        qf.setPixelSize(size);
        const double error = std::abs(QFontMetricsF(qf).height() - target);
        if (bestError < 0.0 || error < bestError) {
            bestError = error;
            best = size;
        }
    }
    qf.setPixelSize(best);
    return qf;
}

const Surface::MadeFont& Surface::FontFor(const FontSpec& wanted) const
{
    for (const MadeFont& made : fonts)
        if (made.request == wanted)
            return made;
    if (fonts.size() >= 8)
        fonts.clear();
    QFont qf = MakeQFont(wanted);
    const QFontMetricsF metrics(qf);
    fonts.push_back(MadeFont{wanted, qf, metrics.height(), metrics.ascent(), {}, {}, {}});
    return fonts.back();
}

double Surface::Advance(const MadeFont& made, std::string_view utf8) const
{
    const auto found = made.advances.find(utf8);
    if (found != made.advances.end())
        return found->second;
    const double advance = QFontMetricsF(made.qfont).horizontalAdvance(ToQString(utf8));
    if (made.advances.size() >= 512)
        made.advances.clear();
    made.advances.emplace(std::string(utf8), advance);
    return advance;
}

const Surface::MadeFont::Shaped& Surface::Shape(const MadeFont& made, std::string_view utf8) const
{
    const auto found = made.shaped.find(utf8);
    if (found != made.shaped.end())
        return found->second;
    QTextLayout layout(ToQString(utf8), made.qfont);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e9);
    layout.endLayout();
    if (made.shaped.size() >= 512)
        made.shaped.clear();
    return made.shaped.emplace(std::string(utf8), MadeFont::Shaped{layout.glyphRuns(), line.ascent()})
        .first->second;
}

namespace {

// Texts a single left-to-right line lays out exactly as the painter's own text drawing does: no
// control characters, line breaks or scripts written right to left.
bool PlainLine(std::string_view utf8)
{
    for (const char32_t c : ToQString(utf8).toUcs4())
        if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c >= 0x590)
            return false;
    return true;
}

} // namespace

void Surface::TextOut(int x, int y, std::string_view utf8)
{
    if (scissor && painter.isActive() && !utf8.empty()) {
        // Glyphs may stand out of their cell by part of its height.
        const MadeFont& made = FontFor(font);
        const QPointF at = ToDevice(x, y);
        const QRectF cell(at, QSizeF(Advance(made, utf8), made.height));
        const QRectF reach = cell.adjusted(-made.height, -made.height, made.height, made.height);
        KeepingOutsideScissor(reach, [&] { TextOut(x, y, utf8); });
        return;
    }
    if (!painter.isActive() || utf8.empty())
        return;
    const MadeFont& made = FontFor(font);
    const QPointF anchor = ToDevice(x, y);
    const QPointF topLeft(Snap(anchor.x()), Snap(anchor.y()));
    const QRectF cell(topLeft, QSizeF(Advance(made, utf8), made.height));
    // On screen the same labels come back on every repaint: their shaped glyphs are kept, and on a
    // plain layer their pictures where a copy paints what drawing would. Paper keeps the painter's
    // text drawing, which also carries the characters into a PDF.
    const bool screenLine = mode == Mode::Screen && PlainLine(utf8);
    const MadeFont::Shaped* shaped = screenLine ? &Shape(made, utf8) : nullptr;
    if (shaped != nullptr && PlainLayer(true) && TextStamps::Exact(ownedImage->devicePixelRatio())) {
        // Where the cell lands in device pixels (exact at such a ratio), and what lies past the pixel.
        const double ratio = ownedImage->devicePixelRatio();
        const QPointF device = topLeft * ratio;
        const QPointF whole(std::floor(device.x()), std::floor(device.y()));
        if (std::abs(whole.x()) < 1e9 && std::abs(whole.y()) < 1e9) {
            const TextStamps::Look look{qRgb(textColour.r, textColour.g, textColour.b), bkMode == BkMode::Opaque,
                                        qRgb(bkColour.r, bkColour.g, bkColour.b)};
            const TextStamps::Place place{QPoint(static_cast<int>(whole.x()), static_cast<int>(whole.y())),
                                          device - whole, ratio};
            if (made.stamps.Draw(*ownedImage, place, std::string(utf8), cell.size(), shaped->runs,
                                 QPointF(0, made.ascent - shaped->ascent), look))
                return;
        }
    }
    if (bkMode == BkMode::Opaque)
        FillDeviceRect(cell, ToQColor(bkColour));
    if (!bounds.adjusted(-kMaxFontPixels, -kMaxFontPixels, 0, 0).contains(topLeft))
        return;
    painter.setPen(ToQColor(textColour));
    if (shaped != nullptr) {
        const QPointF origin(topLeft.x(), topLeft.y() + made.ascent - shaped->ascent);
        for (const QGlyphRun& run : shaped->runs)
            painter.drawGlyphRun(origin, run);
        return;
    }
    painter.setFont(made.qfont);
    painter.drawText(QPointF(topLeft.x(), topLeft.y() + made.ascent), ToQString(utf8));
}

Size Surface::TextExtent(std::string_view utf8) const
{
    return TextExtent(utf8, font);
}

Size Surface::TextExtent(std::string_view utf8, const FontSpec& other) const
{
    const MadeFont& made = FontFor(other);
    return Size{static_cast<int>(std::lround(Advance(made, utf8) / (mode == Mode::Printer ? unitX : 1.0))),
                static_cast<int>(std::lround(made.height / ToDeviceLength(1.0)))};
}

void Surface::BitBlt(int x, int y, int width, int height, const Surface& source, int sx, int sy)
{
    const QImage* image = source.Image();
    if (!painter.isActive() || image == nullptr || image->isNull() || width <= 0 || height <= 0)
        return;
    // Source block in the source's logical pixels, cut to what the layer holds.
    const double ratio = image->devicePixelRatio();
    QRectF from(sx - source.windowOrigin.x, sy - source.windowOrigin.y, width, height);
    const QRectF whole(0, 0, image->width() / ratio, image->height() / ratio);
    const QRectF cut = from.intersected(whole);
    if (cut.isEmpty())
        return;
    const QPointF at = ToDevice(x, y);
    const double scaleX = mode == Mode::Printer ? unitX : 1.0;
    const double scaleY = mode == Mode::Printer ? unitY : 1.0;
    const QRectF to(at.x() + (cut.left() - from.left()) * scaleX, at.y() + (cut.top() - from.top()) * scaleY,
                    cut.width() * scaleX, cut.height() * scaleY);
    const QRectF pixels(cut.left() * ratio, cut.top() * ratio, cut.width() * ratio, cut.height() * ratio);
    if (mode == Mode::Screen && &source != this && CopyOneToOne(to, *image, pixels))
        return;
    const auto previous = painter.compositionMode();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (&source == this)
        painter.drawImage(to, image->copy(pixels.toAlignedRect()));
    else
        painter.drawImage(to, *image, pixels);
    painter.setCompositionMode(previous);
}

QRect Surface::LayerPixels(const Rect& rect) const
{
    if (ownedImage == nullptr || ownedImage->isNull())
        return {};
    const QPointF a = ToDevice(rect.left, rect.top), b = ToDevice(rect.right, rect.bottom);
    const double w = ownedImage->width(), h = ownedImage->height();
    const auto cut = [](double v, double limit) { return static_cast<int>(std::clamp(v, 0.0, limit)); };
    const int left = cut(std::floor(std::min(a.x(), b.x()) / pixel), w);
    const int right = cut(std::ceil(std::max(a.x(), b.x()) / pixel), w);
    const int top = cut(std::floor(std::min(a.y(), b.y()) / pixel), h);
    const int bottom = cut(std::ceil(std::max(a.y(), b.y()) / pixel), h);
    return right > left && bottom > top ? QRect(left, top, right - left, bottom - top) : QRect();
}

void Surface::PutBackPixels(const QImage& kept, const QRect& pixels, const QRect& except)
{
    if (ownedImage == nullptr || kept.size() != pixels.size() || kept.format() != ownedImage->format() ||
        !ownedImage->rect().contains(pixels) || pixels.isEmpty())
        return;
    const std::size_t bytes = static_cast<std::size_t>(kept.depth() / 8);
    const auto copy = [&](int row, int from, int to) {
        if (to > from)
            std::memcpy(ownedImage->scanLine(row) + bytes * static_cast<std::size_t>(from),
                        kept.constScanLine(row - pixels.top()) + bytes * static_cast<std::size_t>(from - pixels.left()),
                        bytes * static_cast<std::size_t>(to - from));
    };
    const int left = pixels.left(), right = pixels.left() + pixels.width();
    for (int row = pixels.top(); row < pixels.top() + pixels.height(); ++row) {
        if (except.isEmpty() || row < except.top() || row > except.bottom()) {
            copy(row, left, right);
            continue;
        }
        copy(row, left, std::min(right, except.left()));
        copy(row, std::max(left, except.left() + except.width()), right);
    }
}

void Surface::SetScissor(const QRect& pixels)
{
    scissor = ownedImage != nullptr ? pixels.intersected(ownedImage->rect()) : QRect();
}

void Surface::RemoveScissor()
{
    scissor.reset();
}

QRect Surface::Writable() const
{
    if (ownedImage == nullptr)
        return {};
    return scissor ? *scissor : ownedImage->rect();
}

void Surface::TakePixels(const Surface& source, const QRect& pixels)
{
    if (ownedImage == nullptr || source.ownedImage == nullptr || source.ownedImage->size() != ownedImage->size() ||
        source.ownedImage->format() != ownedImage->format() || !ownedImage->rect().contains(pixels) ||
        pixels.isEmpty())
        return;
    const std::size_t bytes = static_cast<std::size_t>(ownedImage->depth() / 8);
    for (int row = pixels.top(); row < pixels.top() + pixels.height(); ++row)
        std::memcpy(ownedImage->scanLine(row) + bytes * static_cast<std::size_t>(pixels.left()),
                    source.ownedImage->constScanLine(row) + bytes * static_cast<std::size_t>(pixels.left()),
                    bytes * static_cast<std::size_t>(pixels.width()));
}

namespace {

// Rounds as the raster engine rounds device coordinates (halves away from zero).
int RoundHalfAway(double v)
{
    return v >= 0.0 ? static_cast<int>(v + 0.5) : static_cast<int>(v - 0.5);
}

// The whole pixels a rectangle of device coordinates rounds to: the corner to the nearest pixel, the
// size so that neither edge moves by more than three quarters of a pixel.
QRect ToPixels(const QRectF& r)
{
    const int x = RoundHalfAway(r.x()), y = RoundHalfAway(r.y());
    return QRect(x, y, RoundHalfAway(r.width() + (r.x() - x) / 2), RoundHalfAway(r.height() + (r.y() - y) / 2));
}

// The source pixel the scaled image blit takes for the target pixel `first`, when the target edge lies at
// `targetEdge` and the source edge at `sourceEdge` (device pixels, stepped in 16.16).
long long FirstSource(int first, double targetEdge, double sourceEdge)
{
    const long long step = static_cast<long long>(std::ceil((first + 0.5 - targetEdge) * 65536)) - 1;
    return (static_cast<long long>(static_cast<std::uint32_t>(sourceEdge * 65536)) + step) >> 16;
}

} // namespace

// At a pixel ratio other than 1 the painter blits a layer through its scaled path: the target rectangle
// rounded to whole pixels, each taking a source pixel found in 16.16 steps. Where the scale is one to
// one that is a copy shifted by whole pixels; the same pixels are copied here without the per-pixel
// stepping: straight into a layer, or through the painter with the scale taken off, which blits rows.
bool Surface::CopyOneToOne(const QRectF& to, const QImage& image, const QRectF& pixels)
{
    const QTransform device = painter.deviceTransform();
    QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* target = engine != nullptr ? engine->paintDevice() : nullptr;
    if (device.type() != QTransform::TxScale || image.format() != QImage::Format_RGB32 ||
        painter.testRenderHint(QPainter::SmoothPixmapTransform) || painter.hasClipping() || target == nullptr ||
        target->devType() != QInternal::Image)
        return false;
    // The blit's rows are ours to copy only on RGB32 under at most one rectangle of clip.
    const QImage& targetImage = *static_cast<const QImage*>(target);
    const QRegion systemClip = engine->systemClip();
    if (targetImage.format() != QImage::Format_RGB32 || systemClip.rectCount() > 1)
        return false;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    device.map(to.left(), to.top(), &x1, &y1);
    device.map(to.right(), to.bottom(), &x2, &y2);
    const QRectF mapped(x1, y1, x2 - x1, y2 - y1);
    if (mapped.width() != pixels.width() || mapped.height() != pixels.height() || !(mapped.width() > 0) ||
        !(mapped.height() > 0) || std::abs(x1) > 1e6 || std::abs(y1) > 1e6 || std::abs(x2) > 1e6 ||
        std::abs(y2) > 1e6)
        return false;
    QRect cells = ToPixels(mapped).intersected(targetImage.rect());
    if (!systemClip.isEmpty())
        cells = cells.intersected(systemClip.boundingRect());
    if (cells.isEmpty())
        return true;
    const long long sx = FirstSource(cells.left(), mapped.left(), pixels.left());
    const long long sy = FirstSource(cells.top(), mapped.top(), pixels.top());
    if (sx < 0 || sy < 0 || sx >= image.width() || sy >= image.height())
        return false;
    // A last row or column that would fall beyond the source is left out, as the blit leaves it.
    if (sx + cells.width() > image.width())
        cells.setWidth(cells.width() - 1);
    if (sy + cells.height() > image.height())
        cells.setHeight(cells.height() - 1);
    const QRect from(static_cast<int>(sx), static_cast<int>(sy), cells.width(), cells.height());
    if (cells.isEmpty())
        return true;
    if (!image.rect().contains(from))
        return false;
    if (ownedImage != nullptr && &targetImage == ownedImage.get()) {
        for (int row = 0; row < cells.height(); ++row)
            std::memcpy(ownedImage->scanLine(cells.top() + row) + sizeof(QRgb) * static_cast<std::size_t>(cells.left()),
                        image.constScanLine(from.top() + row) + sizeof(QRgb) * static_cast<std::size_t>(from.left()),
                        sizeof(QRgb) * static_cast<std::size_t>(cells.width()));
        return true;
    }
    // Anything else (a widget's backing store) through the painter, the scale taken off.
    const QTransform world = painter.worldTransform();
    bool invertible = false;
    const QTransform undo = device.inverted(&invertible);
    if (!invertible)
        return false;
    painter.setWorldTransform(undo * world);
    const QTransform plain = painter.deviceTransform();
    const bool whole = plain.type() <= QTransform::TxTranslate && std::abs(plain.dx()) < 1e-6 &&
                       std::abs(plain.dy()) < 1e-6;
    if (whole) {
        const auto previous = painter.compositionMode();
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRectF(cells), image, QRectF(from));
        painter.setCompositionMode(previous);
    }
    painter.setWorldTransform(world);
    return whole;
}

} // namespace platform
