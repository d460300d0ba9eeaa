#pragma once
#include <QIcon>
#include <QPixmap>

// Pictures drawn in code, sharp at any pixel ratio.
namespace icons {

// The toolbar picture of a command of the main frame; null for a command without one.
QIcon CommandIcon(int id);
// The program's icon: a small reflectogram.
QIcon AppIcon();
// The about box picture, `size` logical pixels square.
QPixmap AboutPicture(int size, qreal devicePixelRatio);

} // namespace icons
