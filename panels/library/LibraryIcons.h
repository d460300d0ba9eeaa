#pragma once
#include <QIcon>

// Toolbar pictures of the library panel, drawn in code (16 x 15), sharp at any pixel ratio.
namespace libraryicons {

// The picture of a library command; null for an id without one.
QIcon CommandIcon(int id);

} // namespace libraryicons
