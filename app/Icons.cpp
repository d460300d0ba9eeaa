/*
 * Draws the program's icons with QPainter instead of loading image files. Each glyph function
 * paints on a square of 20 by 20 units, and the platform helpers turn it into icons or pixmaps of
 * the wanted size. Screen and Trace are the shared parts from which several glyphs are built.
 * CommandIcon picks a glyph by command id, while AppIcon and AboutPicture share AppGlyph. Later
 * shapes cover earlier ones, so the order of drawing calls matters, and a glyph sets its pen and
 * brush again after calling a shared part.
 */
#include "app/Icons.h"

#include "platform/qt/IconArt.h"
#include "resources/Commands.h"

#include <QPainter>
#include <QPainterPath>

namespace icons {
namespace {

constexpr int kToolbarIcon = 20;
const QColor kScreen(16, 20, 28);
// Colours the first cursor's icon and also the cursor line of the program's icon.
const QColor kK1(200, 200, 255);
const QColor kK2(200, 200, 0);
const QColor kP1(200, 0, 0);

using platform::IconGlyphFont;
using platform::iconcolour::kBlue;
using platform::iconcolour::kInk;

// The last argument is the side of the square the glyphs are drawn on; their coordinates assume
// 20.
QIcon MakeIcon(const platform::IconPainter& paint)
{
    return platform::IconFromPainter(paint, {QSize(kToolbarIcon, kToolbarIcon)}, 20);
}

// A dark plot screen with a trace, the way the main graph looks.
void Screen(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(QColor(90, 90, 100), 1));
    p.setBrush(kScreen);
    p.drawRoundedRect(r, 2, 2);
}

// Draws a flat line, a peak, a dip and a flat tail, placed in proportion to `r`. For QRectF(2, 6,
// 16, 10) the base is at y = 6 + 4.5 = 10.5, the peak at (8.72, 7.5), the dip at (10, 14), and the
// tail ends at (17, 11.5).
void Trace(QPainter& p, const QRectF& r, const QColor& colour, qreal width = 1.4)
{
    QPainterPath path;
    const qreal base = r.top() + r.height() * 0.45;
    path.moveTo(r.left() + 1, base);
    path.lineTo(r.left() + r.width() * 0.35, base);
    path.lineTo(r.left() + r.width() * 0.42, r.top() + 1.5);
    path.lineTo(r.left() + r.width() * 0.50, r.bottom() - 2);
    path.lineTo(r.left() + r.width() * 0.58, base);
    path.lineTo(r.right() - 1, base + 1);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// The digit is left-aligned in the upper left corner to keep it off the cursor line at x = 11.
void CursorGlyph(QPainter& p, const QColor& colour, const QString& digit)
{
    Screen(p, QRectF(1.5, 1.5, 17, 17));
    Trace(p, QRectF(2, 6, 16, 10), QColor(0, 200, 90), 1.1);
    p.setPen(QPen(colour, 2));
    p.drawLine(QPointF(11, 2.5), QPointF(11, 17.5));
    // Replaces the two-unit pen of the line with a plain one for the text.
    p.setPen(colour);
    p.setFont(IconGlyphFont(8));
    p.drawText(QRectF(2.5, 2, 8, 9), Qt::AlignLeft | Qt::AlignTop, digit);
}

void TextGlyph(QPainter& p, const QString& text, qreal size, const QColor& colour)
{
    p.setPen(colour);
    p.setFont(IconGlyphFont(static_cast<int>(size)));
    p.drawText(QRectF(0, 0, 20, 20), Qt::AlignCenter, text);
}

// The curve passes through the four points of `pts`; the other coordinates only bend it. The dots
// come last so that they lie on top of the line.
void Approximation(QPainter& p)
{
    const QPointF pts[] = {{2, 15}, {6.5, 6}, {11, 12}, {17.5, 4}};
    QPainterPath path(pts[0]);
    path.cubicTo(QPointF(4, 8), QPointF(5, 5), pts[1]);
    path.cubicTo(QPointF(8.5, 7), QPointF(9, 13), pts[2]);
    path.cubicTo(QPointF(13, 11), QPointF(15, 5), pts[3]);
    p.setPen(QPen(kBlue, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(kP1);
    for (const QPointF& pt : pts)
        p.drawEllipse(pt, 1.8, 1.8);
}

// The upper screen is the lower one, and its yellow frame marks a part of the trace; the larger
// screen below has a thicker trace.
void TwoScreens(QPainter& p)
{
    Screen(p, QRectF(1.5, 1.5, 17, 6));
    Trace(p, QRectF(2, 2.5, 16, 4.5), QColor(0, 200, 90), 1.0);
    p.setPen(QPen(kK2, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(6.5, 2.5, 5, 4));
    Screen(p, QRectF(1.5, 9.5, 17, 9));
    Trace(p, QRectF(2, 10.5, 16, 7.5), QColor(0, 200, 90), 1.2);
}

void Sliders(QPainter& p)
{
    p.setPen(QPen(kInk, 1.4, Qt::SolidLine, Qt::RoundCap));
    const qreal ys[] = {4.5, 10, 15.5};
    // Knob centres along the three lines. The first knob spans x = 10.5 to 14.5, and being drawn
    // after its line it covers it.
    const qreal knobs[] = {12.5, 6.5, 14};
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(kInk, 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(2.5, ys[i]), QPointF(17.5, ys[i]));
        p.setPen(QPen(kInk, 1));
        p.setBrush(i == 1 ? QColor(kK2) : QColor(255, 255, 255));
        p.drawRoundedRect(QRectF(knobs[i] - 2, ys[i] - 2.5, 4, 5), 1, 1);
    }
}

void Library(QPainter& p)
{
    // Three files standing in a drawer.
    const QColor colours[] = {kP1, QColor(255, 153, 0), QColor(200, 0, 200)};
    for (int i = 0; i < 3; ++i) {
        // Each file starts one unit lower and is one unit shorter than the one before, so all
        // three end at y = 13.5. The drawer, drawn last from y = 12.5, hides their feet.
        const qreal x = 3 + i * 4.5;
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(250, 250, 245));
        p.drawRect(QRectF(x, 2.5 + i, 6, 11 - i));
        p.setPen(QPen(colours[i], 1.2));
        p.drawLine(QPointF(x + 1.3, 6 + i), QPointF(x + 4.7, 6 + i));
    }
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(170, 130, 80));
    p.drawRoundedRect(QRectF(1.5, 12.5, 17, 6), 1, 1);
    p.drawLine(QPointF(7.5, 15.5), QPointF(12.5, 15.5));
}

void Table(QPainter& p)
{
    const QRectF r(1.5, 3.5, 17, 13);
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setBrush(QColor(120, 150, 200));
    p.drawRect(QRectF(r.left(), r.top(), r.width(), 3.5));
    // The heading band ends at y = 7, so these two lines leave three rows above the bottom edge at
    // 16.5.
    for (qreal y : {10.5, 13.5})
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    for (qreal x : {6.5, 12.5})
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
}

void Printer(QPainter& p)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 1.5, 9, 6));
    p.setBrush(QColor(150, 155, 165));
    p.drawRoundedRect(QRectF(1.5, 7.5, 17, 7), 1.5, 1.5);
    // The printed sheet is drawn after the body and overlaps it from y = 12.5 to 14.5, so it seems
    // to come out of the front.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 12.5, 9, 6));
    p.setPen(QPen(kInk, 0.8));
    p.drawLine(QPointF(7, 15), QPointF(13, 15));
    p.drawLine(QPointF(7, 17), QPointF(11.5, 17));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 190, 80));
    p.drawEllipse(QPointF(15.5, 10), 1, 1);
}

void ScaleGrid(QPainter& p)
{
    // A ruler cut into sites of different lengths.
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(255, 236, 170));
    p.drawRect(QRectF(1.5, 6.5, 17, 8));
    const qreal cuts[] = {6, 8.5, 14};
    p.setPen(QPen(kBlue, 1.4));
    for (qreal x : cuts)
        p.drawLine(QPointF(x, 6.5), QPointF(x, 14.5));
    p.setPen(QPen(kInk, 0.8));
    // Ticks stand at 3, 4.5 and so on up to 16.5; the step is exact in binary, so no rounding
    // error builds up.
    for (qreal x = 3; x < 18; x += 1.5)
        p.drawLine(QPointF(x, 6.5), QPointF(x, 8.5));
}

void FindEvents(QPainter& p)
{
    // The trace with numbered marks on its echoes.
    Screen(p, QRectF(1.5, 1.5, 17, 17));
    Trace(p, QRectF(2, 7, 16, 10), QColor(0, 200, 90), 1.1);
    p.setPen(Qt::NoPen);
    p.setBrush(kP1);
    for (const qreal x : {6.5, 13.5}) {
        // The marks point down and end at y = 6, just above the area given to the trace, which
        // starts at 7.
        const QPointF tri[] = {{x - 2.2, 3}, {x + 2.2, 3}, {x, 6}};
        p.drawPolygon(tri, 3);
    }
}

} // namespace

// Glyphs that need a colour or text are wrapped in a lambda, the others are passed as they are. An
// id without a case gives a null icon, which the frame's actions accept.
QIcon CommandIcon(int id)
{
    switch (id) {
    case cmd::FirstCursor:
        return MakeIcon([](QPainter& p) { CursorGlyph(p, kK1, QStringLiteral("1")); });
    case cmd::SecondCursor:
        return MakeIcon([](QPainter& p) { CursorGlyph(p, kK2, QStringLiteral("2")); });
    case cmd::VelocityMode:
        return MakeIcon([](QPainter& p) { TextGlyph(p, QStringLiteral("V/2"), 10, kBlue); });
    case cmd::ReturnLoss:
        return MakeIcon([](QPainter& p) { TextGlyph(p, QStringLiteral("dB"), 10, kP1); });
    case cmd::Approximation:
        return MakeIcon(Approximation);
    case cmd::TwoScreen:
        return MakeIcon(TwoScreens);
    case cmd::ChannelSettings:
        return MakeIcon(Sliders);
    case cmd::Memory:
        return MakeIcon(Library);
    case cmd::ChannelParams:
        return MakeIcon(Table);
    case cmd::Print:
        return MakeIcon(Printer);
    case cmd::UseGrid:
        return MakeIcon(ScaleGrid);
    case cmd::FindEvents:
        return MakeIcon(FindEvents);
    default:
        break;
    }
    return {};
}

namespace {
// The grid loops draw lines at 5.5, 10 and 14.5 both ways. They come before the trace and the
// cursor so that both stay on top.
void AppGlyph(QPainter& p)
{
    Screen(p, QRectF(1, 1, 18, 18));
    p.setPen(QPen(QColor(60, 70, 80), 0.5));
    for (qreal x = 5.5; x < 18; x += 4.5)
        p.drawLine(QPointF(x, 2), QPointF(x, 18));
    for (qreal y = 5.5; y < 18; y += 4.5)
        p.drawLine(QPointF(2, y), QPointF(18, y));
    Trace(p, QRectF(2, 4, 16, 13), QColor(255, 153, 0), 1.5);
    p.setPen(QPen(kK1, 1.2));
    p.drawLine(QPointF(13.5, 2), QPointF(13.5, 18));
}
} // namespace

QIcon AppIcon()
{
    // One picture per size: the desktop picks the nearest, and a list with repeats confuses some docks.
    std::vector<QSize> boxes;
    for (const int size : kAppIconSizes)
        boxes.emplace_back(size, size);
    return platform::IconFromPainter(AppGlyph, boxes, 20, platform::IconRatios::One);
}

// The scale maps the 20-unit square to the wanted size: 64 pixels give 3.2.
QPixmap AboutPicture(int size, qreal devicePixelRatio)
{
    return platform::RenderIcon(QSize(size, size), devicePixelRatio, AppGlyph, size / 20.0);
}

} // namespace icons
