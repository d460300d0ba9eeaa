#pragma once
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <functional>
#include <vector>

class QPainter;

// Toolbar and window pictures drawn in code, sharp at any pixel ratio.
namespace platform {

using IconPainter = std::function<void(QPainter&)>;

// The picture painted antialiased on a transparent box `box` logical pixels large, at `ratio`;
// `scale` maps the painter's units onto the box.
QPixmap RenderIcon(QSize box, qreal ratio, const IconPainter& paint, qreal scale = 1.0);

// Which pixel ratios an icon holds pictures for.
enum class IconRatios { One, OneAndTwo };

// What an icon is made of: a picture for each box, pixel ratio and mode, as `picture` draws it.
struct IconPictures {
    std::function<QPixmap(QSize box, qreal ratio, QIcon::Mode mode)> picture;
    std::vector<QSize> boxes;
    std::vector<QIcon::Mode> modes{QIcon::Normal};
    IconRatios ratios = IconRatios::OneAndTwo;
};

// The icon holding those pictures, each drawn when the icon is first drawn and only if a request can pick
// it: at pixel ratio 1 the ratio-1 pictures alone. What it draws is exactly what LoadedIcon() draws.
QIcon LazyIcon(IconPictures pictures);
// The same icon with every picture drawn now.
QIcon LoadedIcon(const IconPictures& pictures);
// The icon `make` gives, made the first time it is drawn and drawn exactly as it would be; `make` must
// give a non-null icon whose pixmaps are its pictures (as icons of pictures and of image files are).
QIcon IconMadeWhenDrawn(std::function<QIcon()> make);

// A lazy icon of the picture `paint` draws in each box, the painter's units scaled by box width / `units`.
QIcon IconFromPainter(const IconPainter& paint, const std::vector<QSize>& boxes, qreal units,
                      IconRatios ratios = IconRatios::OneAndTwo);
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
