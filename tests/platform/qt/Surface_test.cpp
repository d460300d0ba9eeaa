#include "platform/qt/Surface.h"

#include "support/TempDir.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using platform::BkMode;
using platform::FontSpec;
using platform::Pen;
using platform::PenStyle;
using platform::Point;
using platform::Rect;
using platform::Rgb;
using platform::Surface;

namespace {

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kRed{255, 0, 0};

QRgb Q(Rgb c)
{
    return qRgb(c.r, c.g, c.b);
}

// One row of an image as '#' (the given colour) and '.' (anything else).
std::string Row(const QImage& image, int y, QRgb colour, int x0, int x1)
{
    std::string s;
    for (int x = x0; x < x1; ++x)
        s += (image.pixel(x, y) | 0xff000000u) == (colour | 0xff000000u) ? '#' : '.';
    return s;
}

std::string Column(const QImage& image, int x, QRgb colour, int y0, int y1)
{
    std::string s;
    for (int y = y0; y < y1; ++y)
        s += (image.pixel(x, y) | 0xff000000u) == (colour | 0xff000000u) ? '#' : '.';
    return s;
}

// Bounding box of pixels that differ from the background.
QRect InkBox(const QImage& image, QRgb background)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) | 0xff000000u) != (background | 0xff000000u))
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

std::unique_ptr<Surface> WhiteLayer(int w, int h, double ratio = 1.0)
{
    auto layer = Surface::CreateLayer(w, h, ratio);
    layer->FillRect(Rect{0, 0, w, h}, kWhite);
    return layer;
}

// A random path of `count` points from `start` within `limits`: short steps, a long one every
// `farEvery`, and every third step flat and every third upright, as traces in steps run.
std::vector<Point> RandomSteps(unsigned seed, Point start, int count, int farEvery, int far, int near,
                               const QRect& limits)
{
    const auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
    };
    std::vector<Point> path;
    Point at = start;
    for (int i = 0; i < count; ++i) {
        const int reach = i % farEvery == 0 ? far : near;
        const Point to{std::clamp(at.x + next(2 * reach + 1) - reach, limits.left(), limits.right()),
                       std::clamp(at.y + next(2 * reach + 1) - reach, limits.top(), limits.bottom())};
        at = i % 3 == 1 ? Point{to.x, at.y} : i % 3 == 2 ? Point{at.x, to.y} : to;
        path.push_back(at);
    }
    return path;
}

// An image that prints at exactly 127 dpi (5000 dots per metre).
QImage PaperImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.setDotsPerMeterX(5000);
    image.setDotsPerMeterY(5000);
    image.fill(Qt::white);
    return image;
}

} // namespace

TEST(SurfaceLayer, SizeRatioAndInitialBlack)
{
    auto plain = Surface::CreateLayer(20, 10);
    ASSERT_NE(plain->Image(), nullptr);
    EXPECT_EQ(plain->Image()->size(), QSize(20, 10));
    EXPECT_EQ(plain->Image()->pixel(19, 9), qRgb(0, 0, 0));

    auto sharp = Surface::CreateLayer(20, 10, 2.0);
    EXPECT_EQ(sharp->Image()->size(), QSize(40, 20));
    EXPECT_DOUBLE_EQ(sharp->Image()->devicePixelRatio(), 2.0);
    // Logical coordinates stay logical: the fill covers 2x2 device pixels per unit.
    sharp->FillRect(Rect{1, 1, 3, 2}, kRed);
    EXPECT_EQ(Row(*sharp->Image(), 2, Q(kRed), 0, 8), "..####..");
    EXPECT_EQ(Row(*sharp->Image(), 3, Q(kRed), 0, 8), "..####..");
    EXPECT_EQ(Row(*sharp->Image(), 4, Q(kRed), 0, 8), "........");
}

TEST(SurfaceLayer, EmptyOrAbsurdSizesGiveInertLayers)
{
    for (auto [w, h] : {std::pair{0, 10}, {10, 0}, {-5, -5}, {1000000, 1000000}, {2147483647, 1}}) {
        auto layer = Surface::CreateLayer(w, h);
        ASSERT_NE(layer->Image(), nullptr);
        EXPECT_TRUE(layer->Image()->isNull()) << w << "x" << h;
        layer->FillRect(Rect{0, 0, 10, 10}, kRed);
        layer->MoveTo(0, 0);
        layer->LineTo(5, 5);
        layer->TextOut(0, 0, "x");
        // Measuring needs no pixels.
        EXPECT_GT(layer->TextExtent("Text").cx, 0);
    }
}

TEST(SurfaceDraw, FillRectLeavesRightAndBottomOut)
{
    auto layer = WhiteLayer(10, 10);
    layer->FillRect(Rect{2, 3, 5, 6}, kRed);
    EXPECT_EQ(Row(*layer->Image(), 3, Q(kRed), 0, 10), "..###.....");
    EXPECT_EQ(Column(*layer->Image(), 2, Q(kRed), 0, 10), "...###....");
}

// GDI's LineTo covers the start pixel and stops one short of the end, whichever the direction.
TEST(SurfaceDraw, AxisLinesLeaveEndPixelOut)
{
    struct Case {
        Point from, to;
        int width;
        bool horizontal;
        int at;            // row or column of the line
        std::string along; // pixels 0..11 along it
    };
    const Case cases[] = {
        {{2, 4}, {8, 4}, 1, true, 4, "..######...."},  {{8, 4}, {2, 4}, 1, true, 4, "...######..."},
        {{5, 1}, {5, 9}, 1, false, 5, ".########..."}, {{5, 9}, {5, 1}, 1, false, 5, "..########.."},
        {{2, 4}, {8, 4}, 0, true, 4, "..######...."},
    };
    for (const Case& c : cases) {
        auto layer = WhiteLayer(12, 12);
        layer->SelectPen(Pen{PenStyle::Solid, c.width, kRed});
        layer->MoveTo(c.from.x, c.from.y);
        layer->LineTo(c.to.x, c.to.y);
        const QImage& image = *layer->Image();
        if (c.horizontal) {
            EXPECT_EQ(Row(image, c.at, Q(kRed), 0, 12), c.along);
            EXPECT_EQ(Row(image, c.at - 1, Q(kRed), 0, 12), "............");
            EXPECT_EQ(Row(image, c.at + 1, Q(kRed), 0, 12), "............");
        } else {
            EXPECT_EQ(Column(image, c.at, Q(kRed), 0, 12), c.along);
            EXPECT_EQ(Column(image, c.at + 1, Q(kRed), 0, 12), "............");
        }
        EXPECT_EQ(layer->CurrentPen().width, c.width);
    }
}

TEST(SurfaceDraw, WidePenIsCentredAndSharpLayerScales)
{
    auto wide = WhiteLayer(12, 12);
    wide->SelectPen(Pen{PenStyle::Solid, 3, kRed});
    wide->MoveTo(2, 5);
    wide->LineTo(8, 5);
    EXPECT_EQ(Column(*wide->Image(), 4, Q(kRed), 0, 12), "....###.....");

    auto sharp = WhiteLayer(6, 6, 2.0);
    sharp->SelectPen(Pen{PenStyle::Solid, 1, kRed});
    sharp->MoveTo(1, 2);
    sharp->LineTo(4, 2);
    EXPECT_EQ(Row(*sharp->Image(), 4, Q(kRed), 0, 12), "..######....");
    EXPECT_EQ(Row(*sharp->Image(), 5, Q(kRed), 0, 12), "..######....");
    EXPECT_EQ(Row(*sharp->Image(), 6, Q(kRed), 0, 12), "............");
    // The thinnest pen is one device pixel even on a sharp layer.
    sharp->SelectPen(Pen{PenStyle::Solid, 0, kRed});
    sharp->MoveTo(1, 4);
    sharp->LineTo(4, 4);
    EXPECT_EQ(Row(*sharp->Image(), 8, Q(kRed), 0, 12), "..######....");
    EXPECT_EQ(Row(*sharp->Image(), 9, Q(kRed), 0, 12), "............");
}

TEST(SurfaceDraw, DiagonalLineIsAliasedAndStopsShort)
{
    auto layer = WhiteLayer(10, 10);
    layer->SelectPen(Pen{PenStyle::Solid, 1, kRed});
    layer->MoveTo(1, 1);
    layer->LineTo(6, 6);
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(layer->Image()->pixel(i, i), Q(kRed)) << i;
    EXPECT_NE(layer->Image()->pixel(6, 6), Q(kRed));
    // No blended pixels: every pixel is either the pen or the background.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const QRgb p = layer->Image()->pixel(x, y);
            EXPECT_TRUE(p == Q(kRed) || p == Q(kWhite)) << x << "," << y;
        }
}

// Dots continue across LineTo, so a path of many short segments still looks dotted.
TEST(SurfaceDraw, DottedPatternRunsAcrossSegments)
{
    auto layer = WhiteLayer(40, 4);
    layer->SelectPen(Pen{PenStyle::Dot, 1, kRed});
    layer->MoveTo(0, 1);
    for (int x = 2; x <= 36; x += 2)
        layer->LineTo(x, 1);
    const std::string row = Row(*layer->Image(), 1, Q(kRed), 0, 36);
    EXPECT_EQ(row.find("####"), std::string::npos) << row;
    EXPECT_EQ(row.find("...."), std::string::npos) << row;
    EXPECT_NE(row.find('.'), std::string::npos) << row;

    auto dashed = WhiteLayer(60, 4);
    dashed->SelectPen(Pen{PenStyle::Dash, 1, kRed});
    dashed->MoveTo(0, 1);
    dashed->LineTo(50, 1);
    const std::string dashes = Row(*dashed->Image(), 1, Q(kRed), 0, 50);
    EXPECT_NE(dashes.find("##########"), std::string::npos) << dashes;
    EXPECT_NE(dashes.find("....."), std::string::npos) << dashes;
}

TEST(SurfaceDraw, PixelAndRectangle)
{
    auto layer = WhiteLayer(12, 12);
    layer->SetPixel(3, 4, kRed);
    EXPECT_EQ(Row(*layer->Image(), 4, Q(kRed), 0, 6), "...#..");
    EXPECT_EQ(Row(*layer->Image(), 3, Q(kRed), 0, 6), "......");

    const Rgb blue{0, 0, 255};
    layer->SelectPen(Pen{PenStyle::Solid, 1, kRed});
    layer->SetBrush(blue);
    layer->Rectangle(Rect{5, 5, 10, 9});
    EXPECT_EQ(Row(*layer->Image(), 5, Q(kRed), 0, 12), ".....#####..");
    EXPECT_EQ(Row(*layer->Image(), 8, Q(kRed), 0, 12), ".....#####..");
    EXPECT_EQ(Row(*layer->Image(), 9, Q(kRed), 0, 12), "............");
    EXPECT_EQ(Row(*layer->Image(), 6, Q(kRed), 0, 12), ".....#...#..");
    EXPECT_EQ(Row(*layer->Image(), 6, Q(blue), 0, 12), "......###...");

    auto hollow = WhiteLayer(12, 12);
    hollow->SetBrush(blue, true);
    hollow->Rectangle(Rect{1, 1, 6, 6});
    EXPECT_EQ(Row(*hollow->Image(), 3, Q(kWhite), 0, 8), "#.###.##"); // inside untouched
}

TEST(SurfaceDraw, WindowOriginShiftsEverything)
{
    auto layer = WhiteLayer(10, 10);
    layer->SetWindowOrigin(Point{10, 5});
    EXPECT_EQ(layer->GetWindowOrigin(), (Point{10, 5}));
    layer->FillRect(Rect{10, 5, 12, 7}, kRed);
    EXPECT_EQ(Row(*layer->Image(), 0, Q(kRed), 0, 4), "##..");
    layer->SelectPen(Pen{PenStyle::Solid, 1, kRed});
    layer->MoveTo(10, 13);
    layer->LineTo(14, 13);
    EXPECT_EQ(Row(*layer->Image(), 8, Q(kRed), 0, 6), "####..");
}

TEST(SurfaceText, ExtentHeightIsTheCellHeight)
{
    auto layer = Surface::CreateLayer(50, 50);
    for (const char* face : {"Arial", "Times New Roman"})
        for (int height : {10, 12, 14, 24, 40}) {
            layer->SelectFont(FontSpec{face, height, false});
            const auto extent = layer->TextExtent("Ag П1");
            EXPECT_NEAR(extent.cy, height, 1) << face << " " << height;
            EXPECT_GT(extent.cx, height); // five characters are wider than one cell is high
        }
    layer->SelectFont(FontSpec{"Arial", 12, false});
    EXPECT_LT(layer->TextExtent("1").cx, layer->TextExtent("-128").cx);
    EXPECT_EQ(layer->TextExtent("-128"), layer->TextExtent("-128", FontSpec{"Arial", 12, false}));
    EXPECT_GT(layer->TextExtent("-128", FontSpec{"Arial", 24, false}).cx, layer->TextExtent("-128").cx);
    EXPECT_EQ(layer->TextExtent("").cx, 0);
}

TEST(SurfaceText, OpaqueFillsTheCellTransparentKeepsBackground)
{
    const Rgb green{0, 200, 0};
    auto layer = WhiteLayer(80, 40);
    layer->SelectFont(FontSpec{"Arial", 12, false});
    layer->SetTextColour(Rgb{0, 0, 0});
    layer->SetBkColour(green);
    EXPECT_EQ(layer->SetBkMode(BkMode::Opaque), BkMode::Opaque);
    layer->TextOut(10, 5, "Tag");
    const auto extent = layer->TextExtent("Tag");
    // The cell is green wherever there is no ink: its corners are.
    EXPECT_EQ(layer->Image()->pixel(10, 5), Q(green));
    EXPECT_EQ(layer->Image()->pixel(10 + extent.cx - 1, 5 + extent.cy - 1), Q(green));
    EXPECT_EQ(layer->Image()->pixel(10 + extent.cx + 1, 5), Q(kWhite));
    EXPECT_EQ(layer->Image()->pixel(9, 5), Q(kWhite));
    EXPECT_EQ(layer->Image()->pixel(10, 5 + extent.cy + 1), Q(kWhite));

    auto clear = WhiteLayer(80, 40);
    clear->SetBkColour(green);
    clear->SetBkMode(BkMode::Transparent);
    clear->SetTextColour(kRed);
    clear->TextOut(10, 5, "Tag");
    const QRect ink = InkBox(*clear->Image(), Q(kWhite));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_TRUE(QRect(10, 5, extent.cx, extent.cy).contains(ink)) << ink.x() << "," << ink.y();
    EXPECT_EQ(Row(*clear->Image(), 5, Q(green), 0, 80).find('#'), std::string::npos);
}

// Screen text keeps its shaped glyphs, and on plain layers its pictures, between repaints; what it
// paints must stay what the painter's own text drawing paints: the first time and again, clear and on
// a filled cell, over one colour, over lines and over earlier text, cut by the layer's edge, at every
// pixel ratio and on every fraction of a device pixel a ratio puts it.
TEST(SurfaceText, KeptGlyphsPaintWhatThePainterPaints)
{
    const char* const texts[] = {"П1", "M2", "-128", "2000", "trace1", "Обр. потери", "ijW|gq", "a\tb",
                                 "שלום"};
    // At 1.25 and 1.5 these land on every quarter and half of a device pixel, and again elsewhere.
    const QPoint places[] = {{3, 7}, {50, 7}, {50, 7}, {56, 10}, {20, 24}, {100, 30}, {-4, -3}, {17, 13}, {1, 5}};
    for (const double ratio : {1.0, 1.25, 1.5, 2.0}) {
        for (const FontSpec& font : {FontSpec{"Arial", 12, false}, FontSpec{"Times New Roman", -15, true}}) {
            for (const BkMode mode : {BkMode::Transparent, BkMode::Opaque}) {
                for (const char* text : texts) {
                    SCOPED_TRACE(testing::Message() << ratio << " " << font.face << " " << text << " "
                                                    << (mode == BkMode::Opaque ? "opaque" : "clear"));
                    auto layer = Surface::CreateLayer(120, 40, ratio);
                    layer->SelectFont(font);
                    layer->SetTextColour(Rgb{200, 100, 50});
                    layer->SetBkColour(Rgb{0, 90, 0});
                    layer->SetBkMode(mode);
                    layer->SelectPen(Pen{PenStyle::Solid, 1, Rgb{90, 90, 90}});
                    layer->MoveTo(40, 0);
                    layer->LineTo(70, 40);
                    QImage expected = *layer->Image();
                    const QFont qfont = layer->CurrentQFont();
                    const QFontMetricsF metrics(qfont);
                    const QString qtext = QString::fromUtf8(text);
                    QPainter painter(&expected);
                    painter.setFont(qfont);
                    painter.setPen(QColor(200, 100, 50));
                    for (const QPoint at : places) {
                        if (mode == BkMode::Opaque)
                            painter.fillRect(QRectF(at, QSizeF(metrics.horizontalAdvance(qtext), metrics.height()))
                                                 .intersected(QRectF(0, 0, 120, 40)),
                                             QColor(0, 90, 0));
                        painter.drawText(QPointF(at.x(), at.y() + metrics.ascent()), qtext);
                        layer->TextOut(at.x(), at.y(), text);
                    }
                    painter.end();
                    EXPECT_TRUE(*layer->Image() == expected);
                }
            }
        }
    }
}

TEST(SurfaceBlit, CopiesBlocksWithOriginAndRatio)
{
    auto source = WhiteLayer(10, 10, 2.0);
    source->FillRect(Rect{2, 2, 4, 3}, kRed);
    auto target = Surface::CreateLayer(10, 10, 2.0);
    target->BitBlt(5, 6, 3, 2, *source, 1, 2);
    const QImage& image = *target->Image();
    // Source (1..3, 2..3) lands at (5..7, 6..7): white, red, red on the first row.
    EXPECT_EQ(Row(image, 12, Q(kRed), 8, 18), "....####..");
    EXPECT_EQ(Row(image, 12, Q(kWhite), 8, 18), "..##......");
    EXPECT_EQ(Row(image, 14, Q(kWhite), 8, 18), "..######..");
    EXPECT_EQ(Row(image, 16, Q(kWhite), 8, 18), "..........");

    // A block that reaches beyond the source copies only what the source holds.
    auto partial = Surface::CreateLayer(10, 10);
    auto small = WhiteLayer(4, 4);
    small->SetWindowOrigin(Point{100, 100});
    partial->BitBlt(0, 0, 10, 10, *small, 102, 102);
    EXPECT_EQ(Row(*partial->Image(), 0, Q(kWhite), 0, 10), "##........");
    EXPECT_EQ(Row(*partial->Image(), 2, Q(kWhite), 0, 10), "..........");
}

// At a pixel ratio other than 1 a block that lands one to one on device pixels is copied without the
// painter's scaled blit: into a layer, and into any other image, it must set the pixels that blit sets,
// whole and half pixels apart, cut by either edge, with window origins on both sides.
TEST(SurfaceBlit, OneToOneCopiesPaintWhatThePainterPaints)
{
    struct Case {
        int x, y, w, h, sx, sy;
        Point targetOrigin, sourceOrigin;
    };
    const Case cases[] = {
        {0, 0, 30, 20, 0, 0, {}, {}},        {3, 5, 17, 11, 0, 0, {}, {}},      {4, 2, 9, 7, 3, 5, {}, {}},
        {7, 9, 13, 5, 1, 1, {}, {}},         {-5, -3, 20, 20, 2, 3, {}, {}},    {25, 30, 20, 20, 0, 0, {}, {}},
        {2, 3, 40, 40, 10, 12, {}, {}},      {9, 4, 11, 13, 5, 7, {3, 1}, {}}, {9, 4, 11, 13, 5, 7, {}, {-1, 2}},
        {10, 11, 12, 9, 21, 22, {1, 1}, {7, -3}},
    };
    for (const double ratio : {1.25, 1.5, 2.0}) {
        auto source = Surface::CreateLayer(36, 30, ratio);
        for (int y = 0; y < source->Image()->height(); ++y)
            for (int x = 0; x < source->Image()->width(); ++x)
                const_cast<QImage*>(source->Image())->setPixel(x, y, qRgb(x * 5 % 256, y * 7 % 256, (x * y) % 256));
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "ratio " << ratio << " at " << c.x << "," << c.y << " from " << c.sx
                                            << "," << c.sy << " origins " << c.targetOrigin.x << ","
                                            << c.sourceOrigin.x);
            source->SetWindowOrigin(c.sourceOrigin);
            auto layer = WhiteLayer(32, 28, ratio);
            auto reference = WhiteLayer(32, 28, ratio);
            QImage plain = *layer->Image();
            {
                Surface other(&plain);
                // A clip over everything sends the painter through its own scaled blit.
                reference->Painter().setClipRect(QRect(-100, -100, 400, 400));
                for (Surface* s : {layer.get(), reference.get(), &other}) {
                    s->SetWindowOrigin(c.targetOrigin);
                    s->BitBlt(c.x, c.y, c.w, c.h, *source, c.sx, c.sy);
                }
            }
            EXPECT_TRUE(*layer->Image() == *reference->Image());
            EXPECT_TRUE(plain == *reference->Image());
        }
    }
}

// Hundredths of an inch, y upwards: device = (x - ox) * dpi / 100, (oy - y) * dpi / 100.
TEST(SurfacePrinter, MapsHundredthsWithYUp)
{
    QImage paper = PaperImage(1270, 1270); // 10 x 10 inches at 127 dpi
    {
        Surface surface(&paper, Surface::Mode::Printer);
        EXPECT_TRUE(surface.IsPrinting());
        EXPECT_EQ(surface.PageWidthMm(), 254);
        EXPECT_EQ(surface.PageHeightMm(), 254);
        surface.FillRect(Rect{100, -100, 200, -300}, kRed); // 1..2 in across, 1..3 in down
        surface.SetWindowOrigin(Point{-90, 120});
        surface.SetPixel(0, 0, Rgb{0, 0, 255}); // 0.9 in right, 1.2 in down
    }
    EXPECT_EQ(paper.pixel(127, 127), Q(kRed));
    EXPECT_EQ(paper.pixel(253, 380), Q(kRed));
    EXPECT_EQ(paper.pixel(126, 200), Q(kWhite));
    EXPECT_EQ(paper.pixel(254, 200), Q(kWhite));
    EXPECT_EQ(paper.pixel(200, 126), Q(kWhite));
    EXPECT_EQ(paper.pixel(200, 381), Q(kWhite));
    EXPECT_EQ(paper.pixel(114, 152), qRgb(0, 0, 255));
}

TEST(SurfacePrinter, LowerLogicalYIsFurtherDownThePage)
{
    QImage paper = PaperImage(300, 300);
    {
        Surface surface(&paper, Surface::Mode::Printer);
        surface.SelectPen(Pen{PenStyle::Solid, 1, kRed});
        surface.MoveTo(10, -10);
        surface.LineTo(100, -10);
        surface.SelectPen(Pen{PenStyle::Solid, 1, Rgb{0, 0, 255}});
        surface.MoveTo(10, -100);
        surface.LineTo(100, -100);
    }
    const int x = 60; // inside both lines
    const std::string reds = Column(paper, x, Q(kRed), 0, 300);
    const std::string blues = Column(paper, x, qRgb(0, 0, 255), 0, 300);
    ASSERT_NE(reds.find('#'), std::string::npos);
    ASSERT_NE(blues.find('#'), std::string::npos);
    EXPECT_NEAR(static_cast<int>(reds.find('#')), 13, 1);   // 0.1 in down
    EXPECT_NEAR(static_cast<int>(blues.find('#')), 127, 1); // 1 in down
}

// Text on paper is the same picture as on screen, hanging below its anchor, never mirrored.
TEST(SurfacePrinter, TextStandsUpright)
{
    QImage paper(200, 100, QImage::Format_RGB32);
    paper.setDotsPerMeterX(3937); // 100 dpi, so one hundredth is one pixel
    paper.setDotsPerMeterY(3937);
    paper.fill(Qt::white);
    {
        Surface surface(&paper, Surface::Mode::Printer);
        surface.SelectFont(FontSpec{"Arial", 24, false});
        surface.SetWindowOrigin(Point{-20, 0}); // anchors on exact device pixels
        surface.TextOut(0, -30, "Ту1");
        EXPECT_NEAR(surface.TextExtent("Ту1").cy, 24, 1);
    }
    auto screen = WhiteLayer(200, 100);
    screen->SelectFont(FontSpec{"Arial", 24, false});
    screen->TextOut(20, 30, "Ту1");
    const QRect ink = InkBox(paper, Q(kWhite));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.top(), 30);
    EXPECT_EQ(ink, InkBox(*screen->Image(), Q(kWhite)));
    EXPECT_EQ(paper, screen->Image()->convertToFormat(paper.format()));
}

TEST(SurfacePrinter, WritesPdf)
{
    testsupport::TempDir dir;
    const QString path = QString::fromStdString(dir.File("page.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        Surface surface(&printer, Surface::Mode::Printer);
        EXPECT_GT(surface.PageWidthMm(), 150);
        EXPECT_LT(surface.PageWidthMm(), 300);
        EXPECT_GT(surface.PageHeightMm(), surface.PageWidthMm());
        surface.SelectFont(FontSpec{"Times New Roman", 10, false});
        surface.TextOut(100, -100, "Отчёт");
        EXPECT_NEAR(surface.TextExtent("Отчёт").cy, 10, 1);
        surface.SelectPen(Pen{PenStyle::Dash, 0, Rgb{}});
        surface.MoveTo(80, -80);
        surface.LineTo(800, -80);
        surface.Rectangle(Rect{0, 0, 300, -14});
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
    EXPECT_GT(file.size(), 500);
}

// A polyline joins flat stretches and sets its pen once, so it must paint exactly the pixels
// of LineTo through the same points: steps, flat runs both ways, slants, a point off the layer.
TEST(SurfaceDraw, PolylinePaintsWhatItsLinesPaint)
{
    const std::vector<Point> path = {{3, 10},  {6, 10},  {9, 10}, {9, 4},   {12, 4},  {20, 15}, {20, 15},
                                     {24, 15}, {18, 15}, {30, 2}, {31, 30}, {60, 40}, {35, 22}, {2, 22}};
    for (const double ratio : {1.0, 1.25, 1.5, 2.0}) {
        for (const int width : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << "ratio " << ratio << " width " << width);
            auto one = Surface::CreateLayer(40, 32, ratio);
            auto many = Surface::CreateLayer(40, 32, ratio);
            for (Surface* s : {one.get(), many.get()}) {
                s->SelectPen(Pen{PenStyle::Solid, width, kRed});
                s->MoveTo(path[0].x, path[0].y);
            }
            one->PolylineTo(std::vector<Point>(path.begin() + 1, path.end()));
            for (auto p = path.begin() + 1; p != path.end(); ++p)
                many->LineTo(p->x, p->y);
            EXPECT_TRUE(*one->Image() == *many->Image());
            EXPECT_EQ(one->Image()->pixel(0, 0), qRgb(0, 0, 0));
        }
    }
}

// Thin polylines on a plain layer skip the painter; they must still set exactly its pixels: short and
// long slants in every direction, flat and upright runs, the diagonals, ends on and off the layer's
// edge, a moved window origin, and the pen's position afterwards, at every pixel ratio.
TEST(SurfaceDraw, ThinPolylineSlantsPaintWhatLinesPaint)
{
    const std::vector<Point> path = RandomSteps(12345, Point{100, 75}, 3000, 5, 120, 4, QRect(-3, -3, 206, 156));
    for (const double ratio : {1.0, 1.25, 1.5, 2.0}) {
        for (const int width : {0, 1}) {
            for (const Point origin : {Point{0, 0}, Point{7, -5}}) {
                SCOPED_TRACE(testing::Message() << "ratio " << ratio << " width " << width << " origin " << origin.x);
                auto one = Surface::CreateLayer(200, 150, ratio);
                auto many = Surface::CreateLayer(200, 150, ratio);
                for (Surface* s : {one.get(), many.get()}) {
                    s->SetWindowOrigin(origin);
                    s->SelectPen(Pen{PenStyle::Solid, width, kRed});
                    s->MoveTo(path[0].x, path[0].y);
                }
                one->PolylineTo(std::vector<Point>(path.begin() + 1, path.end()));
                for (auto p = path.begin() + 1; p != path.end(); ++p)
                    many->LineTo(p->x, p->y);
                for (Surface* s : {one.get(), many.get()})
                    s->LineTo(150, 20);
                EXPECT_TRUE(*one->Image() == *many->Image());
            }
        }
    }
}

// Under a scissor a layer changes no pixel outside it and inside sets exactly what it sets without
// one: slanted polylines on every direct path (thin and wide pens, every pixel ratio), the painter's
// lines for ends off the layer, flat runs, a pixel, rectangles and opaque text, with scissors inside,
// across the edge of and off the layer.
TEST(SurfaceScissor, InsideAsWithoutOutsideUntouched)
{
    const std::vector<Point> path = RandomSteps(777, Point{60, 40}, 600, 7, 90, 5, QRect(-6, -6, 133, 93));
    const auto draw = [&path](Surface& s, int width) {
        s.SelectPen(Pen{PenStyle::Solid, width, kRed});
        s.MoveTo(path[0].x, path[0].y);
        s.PolylineTo(std::vector<Point>(path.begin() + 1, path.end()));
        s.SetPixel(30, 30, Rgb{0, 0, 255});
        s.SelectPen(Pen{PenStyle::Solid, width, Rgb{0, 160, 0}});
        s.Rectangle(Rect{20, 50, 70, 78});
        s.LineTo(118, 3);
        s.SetTextColour(Rgb{255, 255, 0});
        s.SetBkColour(Rgb{0, 0, 160});
        s.SetBkMode(BkMode::Opaque);
        s.TextOut(40, 35, "П1 М2");
    };
    for (const double ratio : {1.0, 1.25, 1.5, 2.0}) {
        for (const int width : {0, 1, 2}) {
            // Something to keep outside the scissor.
            const auto start = [ratio] {
                auto layer = WhiteLayer(120, 80, ratio);
                layer->FillRect(Rect{0, 0, 120, 40}, Rgb{90, 90, 90});
                return layer;
            };
            auto whole = start();
            draw(*whole, width);
            const QRect layer = whole->Image()->rect();
            for (const QRect scissor : {QRect(37, 21, 41, 30), QRect(-5, 60, 50, 300), QRect(300, 300, 5, 5)}) {
                SCOPED_TRACE(testing::Message() << "ratio " << ratio << " width " << width << " scissor "
                                                << scissor.x() << "," << scissor.y());
                auto cut = start();
                const QImage before = cut->Image()->copy();
                cut->SetScissor(scissor);
                draw(*cut, width);
                cut->RemoveScissor();
                const QImage& after = *cut->Image();
                int wrong = 0;
                for (int y = 0; y < layer.height(); ++y)
                    for (int x = 0; x < layer.width(); ++x) {
                        const QImage& expected = scissor.contains(x, y) ? *whole->Image() : before;
                        wrong += after.pixel(x, y) != expected.pixel(x, y);
                    }
                EXPECT_EQ(wrong, 0);
            }
        }
    }
}
