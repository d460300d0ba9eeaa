#include "platform/qt/TextStamps.h"

#include <QPainter>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace platform {
namespace {

// Labels and tags are short: longer texts are drawn, and the pictures of one font stay within about
// 4 MB (two pictures of at most kMaxStampPixels each per text).
constexpr std::size_t kMaxStamps = 256;
constexpr int kMaxStampPixels = 64 * 256;
constexpr std::size_t kMaxKeptPixels = 1 << 20;

QRgb* Row(QImage& image, int y)
{
    return reinterpret_cast<QRgb*>(image.scanLine(y));
}

const QRgb* Row(const QImage& image, int y)
{
    return reinterpret_cast<const QRgb*>(image.constScanLine(y));
}

// Copies `from` (all of `part` in it) into `to` with part's top left at `at`.
void Copy(const QImage& from, const QRect& part, QImage& to, QPoint at)
{
    for (int y = 0; y < part.height(); ++y)
        std::memcpy(Row(to, at.y() + y) + at.x(), Row(from, part.top() + y) + part.left(),
                    sizeof(QRgb) * static_cast<std::size_t>(part.width()));
}

} // namespace

bool TextStamps::Exact(double ratio)
{
    const double sixtyFourths = ratio * 64;
    return ratio >= 1 && ratio <= 16 && sixtyFourths == std::floor(sixtyFourths);
}

QImage TextStamps::Render(const Stamp& stamp, const Place& place, QRgb base, QSizeF cell,
                          const QList<QGlyphRun>& runs, QPointF origin, const Look& look) const
{
    QImage image(stamp.box.size(), QImage::Format_RGB32);
    image.fill(base);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The layer's own scale, moved by whole device pixels only: every glyph lands on the same fraction
    // of a pixel as it does on the layer.
    painter.setTransform(QTransform(place.ratio, 0, 0, place.ratio, place.fraction.x() - stamp.box.left(),
                                    place.fraction.y() - stamp.box.top()));
    if (look.opaque)
        painter.fillRect(QRectF(QPointF(), cell), QColor(look.cell));
    painter.setPen(QColor(look.text));
    for (const QGlyphRun& run : runs)
        painter.drawGlyphRun(origin, run);
    return image;
}

TextStamps::Stamp TextStamps::Make(const Place& place, QSizeF cell, const QList<QGlyphRun>& runs, QPointF origin,
                                   const Look& look) const
{
    Stamp stamp;
    QRectF ink = look.opaque ? QRectF(QPointF(0, 0), cell) : QRectF();
    for (const QGlyphRun& run : runs)
        ink = ink.united(run.boundingRect().translated(origin));
    // In device pixels from `place.at`.
    ink = QRectF(place.fraction + ink.topLeft() * place.ratio, ink.size() * place.ratio);
    // A margin for smoothed edges; the ring checked below proves it wide enough.
    stamp.box = ink.toAlignedRect().adjusted(-2, -2, 2, 2);
    if (std::int64_t{stamp.box.width()} * stamp.box.height() > kMaxStampPixels)
        return stamp;
    const QRgb dark = qRgb(0, 0, 0), light = qRgb(255, 255, 255);
    const QImage onDark = Render(stamp, place, dark, cell, runs, origin, look);
    const QImage onLight = Render(stamp, place, light, cell, runs, origin, look);
    const int w = stamp.box.width(), h = stamp.box.height();
    const auto untouched = [&](int x, int y) { return Row(onDark, y)[x] == dark && Row(onLight, y)[x] == light; };
    QRect covered;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            if (untouched(x, y))
                continue;
            if (edge)
                return stamp; // ink beyond the box: never copied
            stamp.ink = stamp.ink.united(QRect(x, y, 1, 1));
            if (Row(onDark, y)[x] == Row(onLight, y)[x])
                covered = covered.united(QRect(x, y, 1, 1));
        }
    stamp.usable = true;
    // An opaque cell whose ink stays inside it: what the cell covers is the same over anything.
    bool exact = look.opaque && !covered.isEmpty();
    for (int y = 0; exact && y < h; ++y)
        for (int x = 0; exact && x < w; ++x)
            exact = covered.contains(x, y) ? Row(onDark, y)[x] == Row(onLight, y)[x] : untouched(x, y);
    if (exact) {
        stamp.covered = covered;
        stamp.coveredPixels = onDark;
    }
    return stamp;
}

bool TextStamps::Draw(QImage& layer, const Place& place, const std::string& text, QSizeF cell,
                      const QList<QGlyphRun>& runs, QPointF origin, const Look& look)
{
    std::string key = text;
    key.push_back('\0');
    for (const double v : {place.ratio, place.fraction.x(), place.fraction.y()})
        key.append(reinterpret_cast<const char*>(&v), sizeof v);
    key.append(reinterpret_cast<const char*>(&look.text), sizeof look.text);
    key.push_back(look.opaque ? 'o' : 't');
    if (look.opaque)
        key.append(reinterpret_cast<const char*>(&look.cell), sizeof look.cell);
    auto found = stamps.find(key);
    if (found == stamps.end()) {
        if (stamps.size() >= kMaxStamps || keptPixels >= kMaxKeptPixels) {
            stamps.clear();
            keptPixels = 0;
        }
        found = stamps.emplace(std::move(key), Make(place, cell, runs, origin, look)).first;
        if (found->second.usable)
            keptPixels += 2 * static_cast<std::size_t>(found->second.box.width() * found->second.box.height());
    }
    Stamp& stamp = found->second;
    if (!stamp.usable)
        return false;
    // Drawing sets nothing beyond the layer's edge, and a copy leaves it out the same way.
    const QPoint boxAt = place.at + stamp.box.topLeft();
    const auto part = [&](const QRect& inBox) { return inBox.translated(boxAt).intersected(layer.rect()); };
    if (!stamp.covered.isEmpty()) {
        const QRect target = part(stamp.covered);
        if (!target.isEmpty())
            Copy(stamp.coveredPixels, target.translated(-boxAt), layer, target.topLeft());
        return true;
    }
    // Anything else needs one colour under all its ink.
    const QRect target = part(stamp.ink);
    if (target.isEmpty())
        return true;
    const QRgb base = Row(std::as_const(layer), target.top())[target.left()];
    for (int y = target.top(); y <= target.bottom(); ++y) {
        const QRgb* row = Row(std::as_const(layer), y);
        for (int x = target.left(); x <= target.right(); ++x)
            if (row[x] != base)
                return false;
    }
    if (stamp.onBase.isNull() || stamp.base != base) {
        stamp.onBase = Render(stamp, place, base, cell, runs, origin, look);
        stamp.base = base;
    }
    Copy(stamp.onBase, target.translated(-boxAt), layer, target.topLeft());
    return true;
}

} // namespace platform
