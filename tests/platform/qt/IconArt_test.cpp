#include "platform/qt/IconArt.h"

#include "platform/qt/AppStyle.h"

#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using platform::IconRatios;

// A picture with what makes pixels differ between ratios: antialiased slants, a round shape and a letter.
void Art(QPainter& p)
{
    p.setPen(QPen(QColor(30, 80, 170), 1.3));
    p.setBrush(QColor(230, 190, 90));
    p.drawEllipse(QRectF(2.5, 3.5, 11, 8));
    p.drawLine(QPointF(1, 14), QPointF(15, 1.5));
    p.setFont(platform::IconGlyphFont(8));
    p.drawText(QRectF(2, 2, 10, 10), Qt::AlignCenter, QStringLiteral("П2"));
}

QImage Image(const QPixmap& pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

std::string Where(const QSize& size, qreal ratio, QIcon::Mode mode)
{
    return std::to_string(size.width()) + "x" + std::to_string(size.height()) + " at " + std::to_string(ratio) +
           " mode " + std::to_string(static_cast<int>(mode));
}

// What the icon paints into an image of `ratio` at `rect`, centred, as toolbars and lists ask for it.
QImage Painted(const QIcon& icon, qreal ratio, const QRect& rect, QIcon::Mode mode)
{
    QImage image(QSize(48, 48) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    icon.paint(&p, rect, Qt::AlignCenter, mode);
    return image;
}

// The icon painted on first use hands out exactly what an icon painted at once does: every size, pixel
// ratio and mode a toolbar, a list or a window manager asks for, in an order that goes from ratio 1 to
// higher ratios and back.
TEST(IconArt, LazyIconDrawsExactlyWhatTheIconPaintedAtOnceDraws)
{
    struct Case {
        std::vector<QSize> boxes;
        qreal units;
        IconRatios ratios;
        std::vector<QIcon::Mode> modes;
    };
    const Case cases[] = {
        {{QSize(16, 15)}, 16, IconRatios::OneAndTwo, {QIcon::Normal}},
        {{QSize(20, 20)}, 16, IconRatios::OneAndTwo, {QIcon::Normal}},
        {{QSize(16, 16), QSize(24, 24), QSize(32, 32)}, 16, IconRatios::One, {QIcon::Normal}},
        {{QSize(16, 16), QSize(32, 32)}, 16, IconRatios::OneAndTwo, {QIcon::Normal}},
        // Own pictures for a disabled button, as the spin arrows have.
        {{QSize(10, 8)}, 10, IconRatios::OneAndTwo, {QIcon::Normal, QIcon::Disabled}},
    };
    for (const Case& c : cases) {
        platform::IconPictures pictures;
        pictures.picture = [units = c.units](QSize box, qreal ratio, QIcon::Mode mode) {
            QPixmap pixmap = platform::RenderIcon(box, ratio, Art, box.width() / units);
            if (mode == QIcon::Disabled) {
                QPainter p(&pixmap);
                p.fillRect(QRectF(1, 1, 3, 3), Qt::gray);
            }
            return pixmap;
        };
        pictures.boxes = c.boxes;
        pictures.modes = c.modes;
        pictures.ratios = c.ratios;
        const QIcon eager = platform::LoadedIcon(pictures);
        const QIcon lazy = platform::LazyIcon(pictures);
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled})
            EXPECT_EQ(lazy.availableSizes(mode), eager.availableSizes(mode));
        EXPECT_FALSE(lazy.isNull());
        const QSize box = c.boxes.front();
        const std::vector<QSize> sizes{box, box - QSize(3, 3), box + QSize(4, 4), box * 2, QSize(8, 8),
                                       QSize(40, 20)};
        for (const qreal ratio : {1.0, 1.25, 1.5, 2.0, 3.0, 1.0})
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
                for (const QSize& size : sizes) {
                    const std::string where = Where(size, ratio, mode);
                    const QPixmap want = eager.pixmap(size, ratio, mode);
                    const QPixmap got = lazy.pixmap(size, ratio, mode);
                    EXPECT_EQ(got.size(), want.size()) << where;
                    EXPECT_EQ(got.devicePixelRatio(), want.devicePixelRatio()) << where;
                    EXPECT_TRUE(Image(got) == Image(want)) << where;
                    EXPECT_EQ(lazy.actualSize(size, mode), eager.actualSize(size, mode)) << where;
                    const QRect rect(QPoint(3, 5), size);
                    EXPECT_TRUE(Painted(lazy, ratio, rect, mode) == Painted(eager, ratio, rect, mode)) << where;
                }
    }
}

// Nothing is painted until the icon is drawn; at ratio 1 only the ratio-1 pictures are, and the rest the
// first time a higher ratio asks; copies of the icon share what was painted.
TEST(IconArt, LazyIconPaintsOnlyWhatIsAskedFor)
{
    auto paints = std::make_shared<int>(0);
    const platform::IconPainter counted = [paints](QPainter& p) {
        ++*paints;
        Art(p);
    };
    const QIcon icon = platform::IconFromPainter(counted, {QSize(16, 16), QSize(32, 32)}, 16);
    const QIcon copy = icon; // NOLINT(performance-unnecessary-copy-initialization): copies share pictures
    EXPECT_EQ(*paints, 0);
    (void)icon.pixmap(QSize(16, 16), 1.0);
    EXPECT_EQ(*paints, 2);
    (void)copy.pixmap(QSize(32, 32), 1.0);
    EXPECT_EQ(*paints, 2);
    (void)icon.pixmap(QSize(16, 16), 1.5);
    EXPECT_EQ(*paints, 6);
    (void)copy.pixmap(QSize(16, 16), 1.0);
    (void)icon.pixmap(QSize(32, 32), 2.0);
    EXPECT_EQ(*paints, 6);
}

} // namespace

namespace {

// The pictures the application's style reads when first drawn are the ones its base style gives.
TEST(IconArt, AppStyleDrawsItsDeferredPicturesAsItsBaseStyleDoes)
{
    const platform::AppStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    const std::unique_ptr<QStyle> base(QStyleFactory::create(QStringLiteral("Fusion")));
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
          QStyle::SP_LineEditClearButton}) {
        const QIcon got = style.standardIcon(which);
        const QIcon want = base->standardIcon(which);
        EXPECT_FALSE(got.isNull());
        for (const qreal ratio : {1.0, 1.5, 2.0})
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled})
                for (const QSize size : {QSize(16, 16), QSize(12, 12), QSize(20, 20)}) {
                    const std::string where = Where(size, ratio, mode);
                    EXPECT_TRUE(Image(got.pixmap(size, ratio, mode)) == Image(want.pixmap(size, ratio, mode)))
                        << where;
                    EXPECT_EQ(got.actualSize(size, mode), want.actualSize(size, mode)) << where;
                    const QRect rect(QPoint(2, 3), size);
                    EXPECT_TRUE(Painted(got, ratio, rect, mode) == Painted(want, ratio, rect, mode)) << where;
                }
    }
}

} // namespace
