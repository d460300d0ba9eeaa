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

// Where a lazy icon's requests go: a plain icon for the pixel ratio asked for, made on first use.
class IconSource {
public:
    virtual ~IconSource() = default;
    virtual const QIcon& ForRatio(qreal ratio) = 0;
    virtual QList<QSize> Sizes(QIcon::Mode mode, QIcon::State state) = 0;
    virtual bool IsNull() const = 0;
};

// Every request goes to a plain icon holding the pictures that request can pick, and is answered
// exactly as that icon answers it.
class LazyIconEngine final : public QIconEngine {
public:
    explicit LazyIconEngine(std::shared_ptr<IconSource> source) : source(std::move(source)) {}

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
        return source->ForRatio(1.0).pixmap(size, 1.0, mode, state);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        if (!(scale > 1.0))
            return pixmap(size, mode, state);
        // `size` is the logical size times `scale`, rounded; above ratio 1 dividing gives it back exactly.
        const QSize logical(qRound(size.width() / scale), qRound(size.height() / scale));
        return source->ForRatio(scale).pixmap(logical, scale, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return source->Sizes(mode, state);
    }

    bool isNull() override { return source->IsNull(); }
    QString key() const override { return QStringLiteral("LazyIconEngine"); }
    QIconEngine* clone() const override { return new LazyIconEngine(source); }

private:
    std::shared_ptr<IconSource> source;
};

// Pictures drawn in code. A plain icon prefers the picture whose ratio is nearest the one asked for, so
// a request at ratio 1 (or less) only ever picks a ratio-1 picture: it is served from the ratio-1
// pictures alone, and the ratio-2 ones are drawn the first time a higher ratio is asked for.
class PictureSource final : public IconSource {
public:
    explicit PictureSource(IconPictures pictures) : pictures(std::move(pictures)) {}

    const QIcon& ForRatio(qreal ratio) override
    {
        if (ratio > 1.0 && pictures.ratios == IconRatios::OneAndTwo && !all) {
            all = Load(pictures, false);
            ratioOne.reset();
        }
        if (all)
            return *all;
        if (!ratioOne)
            ratioOne = Load(pictures, true);
        return *ratioOne;
    }

    QList<QSize> Sizes(QIcon::Mode mode, QIcon::State state) override
    {
        QList<QSize> sizes;
        if (state != QIcon::Off || std::find(pictures.modes.begin(), pictures.modes.end(), mode) == pictures.modes.end())
            return sizes;
        for (const QSize box : pictures.boxes) {
            sizes.append(box);
            if (pictures.ratios == IconRatios::OneAndTwo)
                sizes.append(box * 2.0);
        }
        return sizes;
    }

    bool IsNull() const override { return pictures.boxes.empty() || pictures.modes.empty(); }

private:
    IconPictures pictures;
    std::optional<QIcon> ratioOne; // the ratio-1 pictures only
    std::optional<QIcon> all;      // every picture
};

// An icon made by a function the first time it is drawn.
class MadeSource final : public IconSource {
public:
    explicit MadeSource(std::function<QIcon()> make) : make(std::move(make)) {}

    const QIcon& ForRatio(qreal) override
    {
        if (!icon)
            icon = make();
        return *icon;
    }

    QList<QSize> Sizes(QIcon::Mode mode, QIcon::State state) override
    {
        return ForRatio(1.0).availableSizes(mode, state);
    }

    bool IsNull() const override { return false; }

private:
    std::function<QIcon()> make;
    std::optional<QIcon> icon;
};

} // namespace

QIcon LazyIcon(IconPictures pictures)
{
    return QIcon(new LazyIconEngine(std::make_shared<PictureSource>(std::move(pictures))));
}

QIcon IconMadeWhenDrawn(std::function<QIcon()> make)
{
    return QIcon(new LazyIconEngine(std::make_shared<MadeSource>(std::move(make))));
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
