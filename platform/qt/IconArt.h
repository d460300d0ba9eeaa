#pragma once
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <functional>
#include <initializer_list>

class QPainter;

// Toolbar and window pictures drawn in code, sharp at any pixel ratio.
namespace platform {

using IconPainter = std::function<void(QPainter&)>;

// The picture painted antialiased on a transparent box `box` logical pixels large, at `ratio`;
// `scale` maps the painter's units onto the box.
QPixmap RenderIcon(QSize box, qreal ratio, const IconPainter& paint, qreal scale = 1.0);
// One icon holding the picture in each box, at pixel ratios 1 and 2, the painter's units scaled by
// box width / `units`.
QIcon IconFromPainter(const IconPainter& paint, std::initializer_list<QSize> boxes, qreal units);
// The face of the letters on pictures.
QFont IconGlyphFont(int pixelSize, bool bold = true);

// Colours every picture shares.
namespace iconcolour {
inline const QColor kInk(40, 40, 48);
inline const QColor kPaper(250, 250, 245);
inline const QColor kBlue(30, 80, 170);
inline const QColor kRed(200, 30, 30);
} // namespace iconcolour

} // namespace platform
