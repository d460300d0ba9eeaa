#pragma once
#include <QGlyphRun>
#include <QImage>
#include <QList>
#include <QRect>
#include <string>
#include <unordered_map>

namespace platform {

// Pictures of short screen texts in one font: a label or tag that comes back on every repaint is
// copied instead of drawn again. A picture stands in only where the copy gives the very pixels that
// drawing would: over its whole box when what lies under it is one colour, or, for text on its own
// filled cell, over the cell when no ink falls outside it. Anywhere else the caller draws.
class TextStamps {
public:
    // How a text is drawn: its colour, and the colour its cell is filled with first (opaque only).
    struct Look {
        QRgb text;
        bool opaque;
        QRgb cell;
    };
    // Where a cell lands on a layer of `ratio` device pixels per unit: its top left lies `fraction`
    // (0 or more and under 1 in each direction) past the whole device pixel `at`.
    struct Place {
        QPoint at;
        QPointF fraction;
        double ratio = 1;
    };
    // Whether pictures can stand in at this pixel ratio: one whose sixty-fourths are whole, so that the
    // device positions of glyphs (themselves in sixty-fourths) come out exact, wherever the text stands.
    static bool Exact(double ratio);

    // The text laid out as glyph runs whose origin lies at `origin` from the cell's top left, in units;
    // the cell is `cell` large. Copies its picture into `layer` (plain RGB32) with the cell at `place`,
    // cut by the layer's edge; false when a picture cannot stand in there.
    bool Draw(QImage& layer, const Place& place, const std::string& text, QSizeF cell,
              const QList<QGlyphRun>& runs, QPointF origin, const Look& look);

private:
    struct Stamp {
        bool usable = false;
        QRect box;     // the pictures' extent, from the cell's top left; nothing is drawn at its edge
        QRect ink;     // in the box: the pixels drawing changes over some colour
        QRect covered; // in the box: pixels whose colour does not depend on what lay under them
        QImage coveredPixels;
        QRgb base = 0; // the one colour `onBase` was drawn over
        QImage onBase;
    };
    Stamp Make(const Place& place, QSizeF cell, const QList<QGlyphRun>& runs, QPointF origin,
               const Look& look) const;
    QImage Render(const Stamp& stamp, const Place& place, QRgb base, QSizeF cell, const QList<QGlyphRun>& runs,
                  QPointF origin, const Look& look) const;

    std::unordered_map<std::string, Stamp> stamps;
    std::size_t keptPixels = 0; // what the pictures kept may hold, at most
};

} // namespace platform
