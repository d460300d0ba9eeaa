/*
 * Draws the toolbar pictures with QPainter and hands them out by command id. CommandIcon picks a
 * painter function and MakeIcon turns it into a QIcon on a 16 x 15 field. The painters work in
 * layers: a base such as Folder, Sheet or Site goes down first and the marks are drawn over it, so
 * the order of calls decides what covers what. Pen and brush carry over from one helper to the
 * next, so a painter sets what its marks need after calling its base.
 */
#include "panels/library/LibraryIcons.h"

#include "platform/qt/IconArt.h"
#include "resources/Commands.h"

#include <QPainter>
#include <QPainterPath>

namespace libraryicons {
namespace {

// The coordinates below are written for this field. A line of width 1 at x = 1.5 covers 1 to 2,
// one whole column at single scale, so edges placed on .5 stay crisp.
constexpr int kWidth = 16, kHeight = 15;
const QColor kFolder(230, 190, 90);
const QColor kGreen(0, 150, 70);

using platform::iconcolour::kBlue;
using platform::iconcolour::kInk;
using platform::iconcolour::kPaper;
using platform::iconcolour::kRed;

QIcon MakeIcon(const platform::IconPainter& paint)
{
    return platform::IconFromPainter(paint, {QSize(kWidth, kHeight)}, kWidth);
}

// The back with its raised tab, then a lighter front from y = 7 down, outlined by the same ink
// pen. Callers lay their marks on that front, between y = 8 and y = 12.
void Folder(QPainter& p)
{
    QPainterPath path;
    path.moveTo(1.5, 3.5);
    path.lineTo(5.5, 3.5);
    path.lineTo(7, 5);
    path.lineTo(14.5, 5);
    path.lineTo(14.5, 13.5);
    path.lineTo(1.5, 13.5);
    path.closeSubpath();
    p.setPen(QPen(kInk, 1));
    p.setBrush(kFolder);
    p.drawPath(path);
    p.setBrush(kFolder.lighter(120));
    p.drawRect(QRectF(1.5, 7, 13, 6.5));
}

// A small trace over the folder: the folder of reflectograms.
void TraceFolder(QPainter& p)
{
    Folder(p);
    p.setPen(QPen(kBlue, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF pts[] = {{3, 10.5}, {6.5, 10.5}, {8, 8}, {9.5, 12}, {11, 10.5}, {13, 10.5}};
    // The count must match the array; the same holds for the other polylines here.
    p.drawPolyline(pts, 6);
}

// A ruler over the folder: the folder of scale grids.
void GridFolder(QPainter& p)
{
    Folder(p);
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(QColor(255, 236, 170));
    p.drawRect(QRectF(3, 8.5, 10, 3.5));
    // Ticks at x = 4.5, 6.5, 8.5, 10.5 and 12.5, inside the ruler that runs from 3 to 13.
    for (qreal x = 4.5; x < 13; x += 2)
        p.drawLine(QPointF(x, 8.5), QPointF(x, 10));
}

// "П1" … "П3" on a plate of the slot's colour; "Пх" for the preview.
void SlotPlate(QPainter& p, const QColor& colour, const QString& text)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(0.5, 1, 15, 13), 2.5, 2.5);
    // The plate was filled with no pen; without a new one the text would not appear.
    p.setPen(Qt::white);
    p.setFont(platform::IconGlyphFont(9));
    // This box and the plate share the centre (8, 7.5), so the text sits in the middle of the
    // plate.
    p.drawText(QRectF(0, 0.5, 16, 14), Qt::AlignCenter, text);
}

// A bright trace on a dark screen; it needs no base picture.
void Preview(QPainter& p)
{
    p.setPen(QPen(QColor(90, 90, 100), 1));
    p.setBrush(QColor(16, 20, 28));
    p.drawRoundedRect(QRectF(0.5, 1.5, 15, 12), 2, 2);
    p.setPen(QPen(QColor(0, 200, 255), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF pts[] = {{2, 8}, {6, 8}, {7.5, 3.5}, {9, 12}, {10.5, 8}, {14, 8.5}};
    p.drawPolyline(pts, 6);
}

// A page with its top right corner cut off, spanning x = 3.5 to 13.5. It leaves the ink pen and
// the paper brush set.
void Sheet(QPainter& p)
{
    QPainterPath path;
    path.moveTo(3.5, 0.5);
    path.lineTo(10, 0.5);
    path.lineTo(13.5, 4);
    path.lineTo(13.5, 14.5);
    path.lineTo(3.5, 14.5);
    path.closeSubpath();
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawPath(path);
}

// A sheet of numbers: the reports files.
void Reports(QPainter& p)
{
    Sheet(p);
    p.setPen(QPen(kBlue, 1));
    for (int i = 0; i < 4; ++i) {
        // Lines at y = 4.5, 7, 9.5 and 12; the odd ones stop at 9.5 instead of 11.5, which gives
        // the ragged edge of text.
        const qreal y = 4.5 + 2.5 * i;
        p.drawLine(QPointF(5.5, y), QPointF(i % 2 ? 9.5 : 11.5, y));
    }
}

// A sheet with a green tick and a red mark: verdicts of a folder.
void FolderReport(QPainter& p)
{
    Sheet(p);
    p.setPen(QPen(QColor(0, 150, 0), 1.4));
    p.drawLine(QPointF(5, 6), QPointF(6.5, 7.5));
    p.drawLine(QPointF(6.5, 7.5), QPointF(9, 4));
    p.setPen(QPen(QColor(200, 0, 0), 1.4));
    p.drawLine(QPointF(5, 10), QPointF(8, 13));
    p.drawLine(QPointF(8, 10), QPointF(5, 13));
    p.setPen(QPen(kBlue, 1));
    p.drawLine(QPointF(9.5, 11.5), QPointF(11.5, 11.5));
}

// A pencil writing over whatever lies beneath.
void Pencil(QPainter& p)
{
    QPainterPath pencil;
    pencil.moveTo(6, 14.5);
    pencil.lineTo(6.8, 11.8);
    pencil.lineTo(13, 5.6);
    pencil.lineTo(14.9, 7.5);
    pencil.lineTo(8.7, 13.7);
    pencil.closeSubpath();
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(QColor(250, 200, 60));
    p.drawPath(pencil);
}

// A sheet with a pencil: the note written beside a reflectogram.
void Note(QPainter& p)
{
    Sheet(p);
    Pencil(p);
}

// A white plus on a green disc of radius 4. Keep the centre at least 4 from each edge of the
// field, or the disc is cut.
void Plus(QPainter& p, const QPointF& centre)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(centre, 4, 4);
    p.setPen(QPen(Qt::white, 1.6));
    p.drawLine(centre + QPointF(-2.2, 0), centre + QPointF(2.2, 0));
    p.drawLine(centre + QPointF(0, -2.2), centre + QPointF(0, 2.2));
}

// A new sheet with a plus: a new scale grid.
void NewGrid(QPainter& p)
{
    Sheet(p);
    p.setPen(QPen(kInk, 0.8));
    for (qreal x = 6; x < 13; x += 2)
        p.drawLine(QPointF(x, 5), QPointF(x, 7));
    p.drawLine(QPointF(5, 7), QPointF(12.5, 7));
    // Drawn last: the disc covers x = 0.5 to 8.5 and y = 6.5 to 14.5, so it hides the left end of
    // the ruler line.
    Plus(p, QPointF(4.5, 10.5));
}

// The grid's sites on a ruler with a check mark: apply the selected grid.
void ApplyGrid(QPainter& p)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(255, 236, 170));
    p.drawRect(QRectF(0.5, 6.5, 15, 6));
    p.setPen(QPen(kBlue, 1.4));
    // Uneven steps, so the sites differ in length.
    for (qreal x : {5.0, 7.5, 12.0})
        p.drawLine(QPointF(x, 6.5), QPointF(x, 12.5));
    p.setPen(QPen(kGreen, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF tick[] = {{4, 3}, {6.5, 5}, {12, 0.8}};
    p.drawPolyline(tick, 3);
}

// One site of a ruler.
void Site(QPainter& p)
{
    // The ruler ends at y = 7.5, leaving the lower half of the field for the mark that tells the
    // site commands apart.
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(255, 236, 170));
    p.drawRect(QRectF(0.5, 2.5, 15, 5));
    p.setPen(QPen(kBlue, 1.4));
    p.drawLine(QPointF(5.5, 2.5), QPointF(5.5, 7.5));
    p.drawLine(QPointF(10.5, 2.5), QPointF(10.5, 7.5));
}

void AddSite(QPainter& p)
{
    Site(p);
    Plus(p, QPointF(11, 10.5));
}

void CommitSite(QPainter& p)
{
    Site(p);
    Pencil(p); // writing the edited value
}

// The cross stays below the ruler, from y = 9 to 14, so both remain readable.
void DeleteSite(QPainter& p)
{
    Site(p);
    p.setPen(QPen(kRed, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(7.5, 9), QPointF(13, 14));
    p.drawLine(QPointF(13, 9), QPointF(7.5, 14));
}

} // namespace

// Builds a new icon on each call; nothing is cached here. A command added to a toolbar needs a
// case of its own, otherwise it gets the null icon.
QIcon CommandIcon(int id)
{
    switch (id) {
    case cmd::OpenTraceFolder:
        return MakeIcon(TraceFolder);
    case cmd::SlotP1:
        // The lambda binds colour and text, since a painter receives only the QPainter.
        return MakeIcon([](QPainter& p) { SlotPlate(p, QColor(200, 0, 0), QStringLiteral("П1")); });
    case cmd::SlotP2:
        return MakeIcon([](QPainter& p) { SlotPlate(p, QColor(255, 153, 0), QStringLiteral("П2")); });
    case cmd::SlotP3:
        return MakeIcon([](QPainter& p) { SlotPlate(p, QColor(200, 0, 200), QStringLiteral("П3")); });
    case cmd::Preview:
        return MakeIcon(Preview);
    case cmd::ExportTexts:
        return MakeIcon(Reports);
    case cmd::EditNote:
        return MakeIcon(Note);
    case cmd::ReportFolder:
        return MakeIcon(FolderReport);
    case cmd::OpenGridFolder:
        return MakeIcon(GridFolder);
    case cmd::UseGrid:
        return MakeIcon(ApplyGrid);
    case cmd::CreateGrid:
        return MakeIcon(NewGrid);
    case cmd::AddSite:
        return MakeIcon(AddSite);
    case cmd::CommitSite:
        return MakeIcon(CommitSite);
    case cmd::DeleteSite:
        return MakeIcon(DeleteSite);
    default:
        return {};
    }
}

} // namespace libraryicons
