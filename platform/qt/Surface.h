#pragma once
#include "platform/Geometry.h"
#include "platform/qt/TextStamps.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QPaintDevice;

namespace platform {

enum class PenStyle { Solid, Dot, Dash, DashDot };

// width is in logical units; 0 is the thinnest line the device can draw (one device pixel).
struct Pen {
    PenStyle style = PenStyle::Solid;
    int width = 1;
    Rgb colour{};
    friend bool operator==(const Pen&, const Pen&) = default;
};

// A font by face and height. The height is the cell height (ascent + descent) in logical
// units, as positive heights were on the old platform; TextExtent().cy equals it.
struct FontSpec {
    std::string face = "Arial";
    int height = 12;
    bool italic = false;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

enum class BkMode { Transparent, Opaque };

// A GDI-like drawing surface on QPainter.
// Screen mode: logical units are device-independent pixels, y grows downwards.
// Printer mode: logical units are hundredths of an inch, y grows upwards (points below the
// origin have negative y); the mapping is done here so that text stays upright.
// A window origin (SetWindowOrigin) names the logical point that lands on the device's
// top-left corner, as on the old platform.
class Surface {
public:
    enum class Mode { Screen, Printer };

    // Paints on an existing device (a widget in its paint event, an image, a printer).
    explicit Surface(QPaintDevice* device, Mode mode = Mode::Screen);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // An off-screen layer of width x height logical pixels, sharp at the given pixel ratio.
    // It starts black, as a fresh compatible bitmap did; a zero or absurd size gives a layer
    // without pixels (drawing does nothing, measuring still works). `Unset` leaves its pixels
    // unwritten, so they take no memory yet: for a layer that is drawn whole before anything reads it.
    enum class Start { Black, Unset };
    static std::unique_ptr<Surface> CreateLayer(int width, int height, double devicePixelRatio = 1.0,
                                                Start start = Start::Black);

    Mode GetMode() const { return mode; }
    bool IsPrinting() const { return mode == Mode::Printer; }
    // Printable width and height in millimetres (printer mode; the device's size on screen).
    int PageWidthMm() const;
    int PageHeightMm() const;

    // The layer's image (layers only; null otherwise).
    const QImage* Image() const { return ownedImage.get(); }

    void SetWindowOrigin(Point origin);
    Point GetWindowOrigin() const { return windowOrigin; }

    Pen SelectPen(const Pen& pen);             // returns the previous pen
    FontSpec SelectFont(const FontSpec& font); // returns the previous font
    Rgb SetTextColour(Rgb colour);             // returns the previous colour
    Rgb SetBkColour(Rgb colour);
    BkMode SetBkMode(BkMode modeValue);
    // Interior of Rectangle(): a colour, or hollow when `hollow` is true. Default: white fill.
    void SetBrush(Rgb colour, bool hollow = false);

    const Pen& CurrentPen() const { return pen; }
    const FontSpec& CurrentFont() const { return font; }
    Rgb TextColour() const { return textColour; }
    Rgb BkColour() const { return bkColour; }

    void FillRect(const Rect& rect, Rgb colour);
    void MoveTo(int x, int y);
    void LineTo(int x, int y); // draws from the current position, excluding the end point
    // LineTo through each point in turn; the same pixels, with far fewer painter calls for a solid pen.
    void PolylineTo(const std::vector<Point>& points);
    void SetPixel(int x, int y, Rgb colour);
    void Rectangle(const Rect& rect); // outline with the pen, interior with the brush

    // Text with its top-left corner at (x, y); opaque background mode fills the text's cell.
    void TextOut(int x, int y, std::string_view utf8);
    Size TextExtent(std::string_view utf8) const;
    // Extent of a text in another font, without selecting it.
    Size TextExtent(std::string_view utf8, const FontSpec& other) const;

    // Copies a block of `source` (logical coordinates there) to (x, y) here.
    void BitBlt(int x, int y, int width, int height, const Surface& source, int sx, int sy);

    // For redrawing part of a layer in place. The device pixels a logical rectangle touches, rounded
    // out and cut to the layer (empty off a layer).
    QRect LayerPixels(const Rect& rect) const;
    // While a scissor is set (device pixels of a layer), drawing changes no pixel outside it and sets
    // inside it exactly what it would without one. Copies (BitBlt) are not cut.
    void SetScissor(const QRect& pixels);
    void RemoveScissor();
    // Takes the pixels of `pixels` from a layer of the same size and format.
    void TakePixels(const Surface& source, const QRect& pixels);

    QPainter& Painter() { return painter; }
    // The Qt font the selected font was made into.
    QFont CurrentQFont() const { return FontFor(font).qfont; }

private:
    Surface(std::unique_ptr<QImage> image);
    void Init(double ratio);
    QPointF ToDevice(double x, double y) const
    {
        if (mode == Mode::Printer)
            return QPointF((x - windowOrigin.x) * unitX, (windowOrigin.y - y) * unitY);
        return QPointF(x - windowOrigin.x, y - windowOrigin.y);
    }
    double ToDeviceLength(double length) const;
    double Snap(double v) const;
    double PenThickness() const;
    void ApplyPen();
    void DeviceLine(QPointF from, QPointF to);
    bool PlotThinLine(QPointF from, QPointF to, const QColor& colour);
    // While batchPixels is set: a painter point in the layer's device pixels, in QTransform::map's
    // own arithmetic (inline for a move or a scale), and whether device pixels lie on the layer.
    QPointF LayerPoint(QPointF p) const
    {
        switch (batchType) {
        case QTransform::TxNone:
            return p;
        case QTransform::TxTranslate:
            return QPointF(p.x() + batchDevice.dx(), p.y() + batchDevice.dy());
        case QTransform::TxScale:
            return QPointF(batchDevice.m11() * p.x() + batchDevice.dx(), batchDevice.m22() * p.y() + batchDevice.dy());
        default:
            return batchDevice.map(p);
        }
    }
    bool OnLayer(QPointF devicePixels) const
    {
        return devicePixels.x() >= 0 && devicePixels.y() >= 0 && devicePixels.x() < batchSize.width() &&
               devicePixels.y() < batchSize.height();
    }
    void PlotThinLine26(QPointF from, QPointF to, QRgb value); // ends in device pixels
    void PlotThinLine26(int x1, int y1, int x2, int y2, QRgb value);
    void ThinPolyline(const std::vector<Point>& points, QRgb value);
    void ScaledPolyline(const std::vector<Point>& points, const QColor& colour);
    void FillDeviceRect(QRectF rect, const QColor& colour);
    bool FillLayerRect(const QRectF& rect, QRgb value);
    bool CopyOneToOne(const QRectF& to, const QImage& image, const QRectF& pixels);
    // An owned screen layer whose pixels may be written directly: nothing the painter holds (a clip, a
    // transform, blending, smoothing) could change what drawing would set.
    bool PlainLayer(bool anyRatio = false) const;
    bool RasterWideLine(QPointF from, QPointF to, QRgb value);
    // The pixels direct writes may set: the scissor, or the whole layer.
    QRect Writable() const;
    // Runs a painter call that sets pixels only within `reach` (painter units); under a scissor what it
    // sets outside the scissor is put back.
    template <typename Paint>
    void KeepingOutsideScissor(const QRectF& reach, Paint&& paint);
    // Puts `kept` back at its place `pixels`, except the rows and columns inside `except`.
    void PutBackPixels(const QImage& kept, const QRect& pixels, const QRect& except);
    double Length(double dx, double dy);
    QFont MakeQFont(const FontSpec& wanted) const;
    // A font made for this surface, with what was measured in it: the same labels come back on every
    // repaint, and shaping them again costs more than drawing them.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    struct MadeFont {
        FontSpec request; // what the font was made for
        QFont qfont;
        double height, ascent;
        mutable std::unordered_map<std::string, double, TextHash, std::equal_to<>> advances;
        // Shaped screen texts: the glyphs and where the first baseline lies in them.
        struct Shaped {
            QList<QGlyphRun> runs;
            double ascent;
        };
        mutable std::unordered_map<std::string, Shaped, TextHash, std::equal_to<>> shaped;
        mutable TextStamps stamps;
    };
    const MadeFont& FontFor(const FontSpec& wanted) const;
    double Advance(const MadeFont& made, std::string_view utf8) const;
    const MadeFont::Shaped& Shape(const MadeFont& made, std::string_view utf8) const;

    std::unique_ptr<QImage> ownedImage;
    QPaintDevice* device = nullptr;
    QPainter painter;
    Mode mode = Mode::Screen;
    double unitX = 1.0, unitY = 1.0; // device pixels per logical unit (printer mode)
    double pixel = 1.0;              // one device pixel in painter units
    // What a GDI "pixel" is here: a logical one on screen, a device one on paper.
    double dot = 1.0;
    QRectF bounds; // painter units worth drawing into; lines are clipped to it
    Point windowOrigin{};
    Point current{};
    double styleRun = 0.0; // distance along the current path, so dots and dashes continue across LineTo
    bool batching = false; // within PolylineTo: flat segments gathered, the pen set once
    bool batchPenApplied = false;
    uchar* batchPixels = nullptr; // the layer's pixels while a polyline may write them directly
    std::vector<QRectF> batchRects;
    bool batchWide = false; // slanted lines of a wide pen gathered into one painter call
    std::vector<QLineF> batchLines;
    QTransform batchDevice; // the painter's device transform while batchPixels is set
    QTransform::TransformationType batchType = QTransform::TxNone; // its type
    QSize batchSize; // the layer's device pixels while batchPixels is set
    std::optional<QRect> scissor; // device pixels drawing may change (within the layer); none: all
    double batchThickness = 1.0; // the pen's thickness while batching
    // Lengths of wide segments already measured, by the segment's extents.
    struct Measured {
        double dx = 0, dy = 0, length = 0;
    };
    std::array<Measured, 64> lengths{};
    Pen pen{PenStyle::Solid, 0, Rgb{}}; // a fresh context's pen: thinnest, solid, black
    FontSpec font{};
    mutable std::vector<MadeFont> fonts;
    Rgb textColour{0, 0, 0};
    Rgb bkColour{255, 255, 255};
    BkMode bkMode = BkMode::Opaque;
    Rgb brushColour{255, 255, 255};
    bool brushHollow = false;
};

} // namespace platform
