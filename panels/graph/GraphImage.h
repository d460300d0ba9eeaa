#pragma once
#include "core/files/ImageSize.h"
#include "platform/WriteResult.h"

#include <QImage>
#include <string>

class CForm;
class CFormDraw;
class CVelmarDoc;

// Pictures of the graphs for the operator's own reports: the overview (when it is open) above the main
// graph's plot, without the parameter table, both drawn by the panels' own painting.

// What the screen shows now, pixel for pixel at the screen's pixel ratio. `overview` is null while the
// overview is closed. A null image when the graph has no area on screen.
QImage ScreenGraphImage(CFormDraw& graph, CForm* overview);

// The document's graphs drawn anew by panels of their own at `size` pixels (pixel ratio 1), as a window
// of that size would show them; the overview takes `overviewShare` of the height (0: none). The document's
// display points are refreshed as the screen's panels would refresh them.
QImage DrawnGraphImage(CVelmarDoc& doc, const ImageSize& size, double overviewShare = 0.0);

// The picture as a PNG file, written atomically (the old file stays whole when the write fails).
platform::WriteResult WritePngImage(const std::string& path, const QImage& image);
