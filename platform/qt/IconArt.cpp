#include "platform/qt/IconArt.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <memory>
#include <optional>

namespace platform {

QPixmap RenderIcon(QSize box, qreal ratio, const IconPainter& paint, qreal scale)
{
    QPixmap pixmap(box * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);
    paint(p);
    return pixmap;
}

namespace {

QIcon Load(const IconPictures& pictures, bool ratioOneOnly)
{
    QIcon icon;
    for (const QSize box : pictures.boxes)
        for (const qreal ratio : {1.0, 2.0}) {
            if (ratio > 1.0 && (ratioOneOnly || pictures.ratios == IconRatios::One))
                break;
            for (const QIcon::Mode mode : pictures.modes)
                icon.addPixmap(pictures.picture(box, ratio, mode), mode);
        }
    return icon;
}

struct LazyPictures {
    IconPictures pictures;
    std::optional<QIcon> ratioOne; // the ratio-1 pictures only
    std::optional<QIcon> all;      // every picture
};

// Every request goes to a plain icon holding the pictures that request can pick. A plain icon prefers
// the picture whose ratio is nearest the one asked for, so a request at ratio 1 (or less) only ever picks
// a ratio-1 picture: it is served from the ratio-1 pictures alone, and the ratio-2 ones are drawn the
// first time a higher ratio is asked for.
class LazyIconEngine final : public QIconEngine {
public:
    explicit LazyIconEngine(std::shared_ptr<LazyPictures> lazy) : lazy(std::move(lazy)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // As a plain icon paints: its pixmap for the rectangle at the device's ratio, stretched over it.
        const QPaintDevice* device = painter->device();
        const qreal ratio = device != nullptr ? device->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, scaledPixmap(rect.size() * ratio, mode, state, ratio));
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // A plain icon's pixmap at ratio 1 is exactly its actual size.
        return pixmap(size, mode, state).size();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return RatioOne().pixmap(size, 1.0, mode, state);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        if (!(scale > 1.0))
            return pixmap(size, mode, state);
        // `size` is the logical size times `scale`, rounded; above ratio 1 dividing gives it back exactly.
        const QSize logical(qRound(size.width() / scale), qRound(size.height() / scale));
        return All().pixmap(logical, scale, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        const IconPictures& p = lazy->pictures;
        QList<QSize> sizes;
        if (state != QIcon::Off || std::find(p.modes.begin(), p.modes.end(), mode) == p.modes.end())
            return sizes;
        for (const QSize box : p.boxes) {
            sizes.append(box);
            if (p.ratios == IconRatios::OneAndTwo)
                sizes.append(box * 2.0);
        }
        return sizes;
    }

    bool isNull() override { return lazy->pictures.boxes.empty() || lazy->pictures.modes.empty(); }
    QString key() const override { return QStringLiteral("LazyIconEngine"); }
    QIconEngine* clone() const override { return new LazyIconEngine(lazy); }

private:
    const QIcon& RatioOne()
    {
        if (lazy->all)
            return *lazy->all;
        if (!lazy->ratioOne)
            lazy->ratioOne = Load(lazy->pictures, true);
        return *lazy->ratioOne;
    }

    const QIcon& All()
    {
        if (lazy->pictures.ratios == IconRatios::One)
            return RatioOne();
        if (!lazy->all) {
            lazy->all = Load(lazy->pictures, false);
            lazy->ratioOne.reset();
        }
        return *lazy->all;
    }

    std::shared_ptr<LazyPictures> lazy;
};

} // namespace

QIcon LazyIcon(IconPictures pictures)
{
    auto lazy = std::make_shared<LazyPictures>();
    lazy->pictures = std::move(pictures);
    return QIcon(new LazyIconEngine(std::move(lazy)));
}

QIcon LoadedIcon(const IconPictures& pictures)
{
    return Load(pictures, false);
}

QIcon IconFromPainter(const IconPainter& paint, const std::vector<QSize>& boxes, qreal units, IconRatios ratios)
{
    IconPictures pictures;
    pictures.picture = [paint, units](QSize box, qreal ratio, QIcon::Mode) {
        return RenderIcon(box, ratio, paint, box.width() / units);
    };
    pictures.boxes = boxes;
    pictures.ratios = ratios;
    return LazyIcon(std::move(pictures));
}

QFont IconGlyphFont(int pixelSize, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

} // namespace platform
