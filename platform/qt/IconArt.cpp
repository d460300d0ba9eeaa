#include "platform/qt/IconArt.h"

#include <QPainter>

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

QIcon IconFromPainter(const IconPainter& paint, std::initializer_list<QSize> boxes, qreal units)
{
    QIcon icon;
    for (const QSize box : boxes)
        for (const qreal ratio : {1.0, 2.0})
            icon.addPixmap(RenderIcon(box, ratio, paint, box.width() / units));
    return icon;
}

QFont IconGlyphFont(int pixelSize, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

} // namespace platform
