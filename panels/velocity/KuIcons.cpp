/*
 * Draws the panel's four command pictures with QPainter. CommandIcon picks a drawing function by
 * command id, and MakeIcon passes it on to be turned into a QIcon. The drawings share Sheet for
 * the table and Badge for the round mark, and paint from back to front. Both helpers leave their
 * own pen and brush set, so a caller must choose its own again before drawing more.
 */
#include "panels/velocity/KuIcons.h"

#include "platform/qt/IconArt.h"
#include "resources/Commands.h"

#include <QPainter>
#include <QPainterPath>

namespace kuicons {
namespace {

// The coordinates in the drawing functions are literals written for a square of this side and do
// not follow a change made here.
constexpr int kIconSize = 20;
const QColor kTitle(120, 150, 200);
const QColor kGreen(0, 150, 60);
const QColor kFolder(225, 180, 80);

using platform::iconcolour::kInk;
using platform::iconcolour::kPaper;
using platform::iconcolour::kRed;

QIcon MakeIcon(const platform::IconPainter& paint)
{
    return platform::IconFromPainter(paint, {QSize(kIconSize, kIconSize)}, kIconSize);
}

// A small two-column table of values: name and speed.
void Sheet(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(r);
    p.setBrush(kTitle);
    p.drawRect(QRectF(r.left(), r.top(), r.width(), 3));
    // The name column gets 62% of the width: a sheet 14 wide starting at 1.5 is split at 10.18.
    const qreal split = r.left() + r.width() * 0.62;
    p.drawLine(QPointF(split, r.top()), QPointF(split, r.bottom()));
    p.setPen(QPen(QColor(150, 150, 160), 0.8));
    // The title band is 3 high and rows are 3 apart, so the first rule closes the first row. A
    // sheet from 1.5 to 14.5 gets rules at 7.5, 10.5 and 13.5; the 0.5 margin keeps a rule from
    // falling on the bottom border.
    for (qreal y = r.top() + 6; y < r.bottom() - 0.5; y += 3)
        p.drawLine(QPointF(r.left() + 1, y), QPointF(r.right() - 1, y));
}

// Centred at (14, 14), the disc spans 9 to 19 on both axes and covers the sheet's lower right
// corner, so it must be drawn after the sheet.
void Badge(QPainter& p, const QPointF& centre, const QColor& colour)
{
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(colour);
    p.drawEllipse(centre, 5, 5);
}

void OpenTable(QPainter& p)
{
    // An open folder with a table sheet sticking out.
    p.setPen(QPen(kInk, 1));
    p.setBrush(kFolder.darker(115));
    QPainterPath back;
    back.moveTo(1.5, 17.5);
    back.lineTo(1.5, 4.5);
    back.lineTo(6.5, 4.5);
    back.lineTo(8, 6.5);
    back.lineTo(16.5, 6.5);
    back.lineTo(16.5, 17.5);
    back.closeSubpath();
    p.drawPath(back);
    // Drawn between the two folder parts: the front flap starts at 9.5 and hides the sheet's lower
    // edge at 12.5.
    Sheet(p, QRectF(5.5, 2.5, 11, 10));
    p.setPen(QPen(kInk, 1));
    p.setBrush(kFolder);
    QPainterPath front;
    front.moveTo(1.5, 17.5);
    front.lineTo(4, 9.5);
    front.lineTo(18.5, 9.5);
    front.lineTo(16.5, 17.5);
    front.closeSubpath();
    p.drawPath(front);
}

void ApplyValue(QPainter& p)
{
    // The highlighted row goes into the calculation: a marked row and a check mark.
    Sheet(p, QRectF(1.5, 1.5, 14, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(50, 100, 200));
    // Fills the row between the rules at 7.5 and 10.5 and stays inside the sheet's side borders.
    p.drawRect(QRectF(2, 7.6, 13, 2.4));
    Badge(p, QPointF(14, 14), kGreen);
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // drawPath also fills an open path, so without this the tick would be filled with the colour
    // Badge left.
    p.setBrush(Qt::NoBrush);
    QPainterPath tick;
    tick.moveTo(11.4, 14.2);
    tick.lineTo(13.3, 16.1);
    tick.lineTo(16.6, 12.2);
    p.drawPath(tick);
}

void AddValue(QPainter& p)
{
    Sheet(p, QRectF(1.5, 1.5, 14, 13));
    Badge(p, QPointF(14, 14), kGreen);
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11.2, 14), QPointF(16.8, 14));
    p.drawLine(QPointF(14, 11.2), QPointF(14, 16.8));
}

void DeleteValue(QPainter& p)
{
    Sheet(p, QRectF(1.5, 1.5, 14, 13));
    Badge(p, QPointF(14, 14), kRed);
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11.8, 11.8), QPointF(16.2, 16.2));
    p.drawLine(QPointF(16.2, 11.8), QPointF(11.8, 16.2));
}

} // namespace

QIcon CommandIcon(int id)
{
    switch (id) {
    case cmd::OpenKu:
        return MakeIcon(OpenTable);
    case cmd::ApplyKu:
        return MakeIcon(ApplyValue);
    case cmd::AddKu:
        return MakeIcon(AddValue);
    case cmd::DeleteKu:
        return MakeIcon(DeleteValue);
    default:
        break;
    }
    return {};
}

} // namespace kuicons
