#pragma once
#include <QIcon>
#include <QPixmap>

// Pictures drawn in code, sharp at any pixel ratio.
namespace icons {

// The toolbar picture of a command of the main frame; null for a command without one.
QIcon CommandIcon(int id);
// The program's icon: a small reflectogram, one picture for each of these sizes.
inline constexpr int kAppIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
QIcon AppIcon();
// The about box picture, `size` logical pixels square.
QPixmap AboutPicture(int size, qreal devicePixelRatio);

} // namespace icons
