#include "platform/qt/AppStyle.h"

#include "platform/qt/IconArt.h"

#include <QApplication>
#include <QFont>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>

namespace platform {

namespace {

constexpr const char* kFlatToolBar = "flatToolBar";

bool IsFlatToolBar(const QWidget* widget)
{
    return widget != nullptr && widget->property(kFlatToolBar).toBool();
}

} // namespace

void MarkFlatToolBar(QWidget* bar)
{
    bar->setProperty(kFlatToolBar, true);
    // The toolbar took its margins from the style when it was made, with the frame.
    if (bar->layout() != nullptr) {
        // The property is set first, so under AppStyle the frame width now reads 0: with an item
        // margin of 2 and a frame of 1, the margins go from 3 to 2.
        const QStyle* style = bar->style();
        const int margin = style->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, bar) +
                           style->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, bar);
        bar->layout()->setContentsMargins(margin, margin, margin, margin);
    }
}

AppStyle::AppStyle(QStyle* base) : QProxyStyle(base) {}

QIcon AppStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option, const QWidget* widget) const
{
    const bool fromFile = standardIcon == SP_ToolBarHorizontalExtensionButton ||
                          standardIcon == SP_ToolBarVerticalExtensionButton ||
                          standardIcon == SP_LineEditClearButton;
    // Of what is asked, only the direction chooses the picture of these.
    if (!fromFile || (option != nullptr && option->direction == Qt::RightToLeft))
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    // The icon may outlive the style, so the base is held by a guarded pointer and a late draw
    // yields an empty icon. The option and widget may be gone by then too, so neither is captured.
    QPointer<QStyle> base(baseStyle());
    return IconMadeWhenDrawn([base, standardIcon] {
        return base ? base->standardIcon(standardIcon, nullptr, nullptr) : QIcon();
    });
}

int AppStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (metric == PM_ToolBarFrameWidth && IsFlatToolBar(widget))
        return 0;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void AppStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const
{
    if (element != CE_ToolBar || option == nullptr || !IsFlatToolBar(widget)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const QRectF r(option->rect);
    painter->save();
    // Smoothed, as a style sheet's border is: at a fractional scale the line shares a device row.
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(option->palette.brush(QPalette::Mid));
    painter->drawRect(QRectF(r.x(), r.y() + r.height() - 1, r.width(), 1));
    painter->restore();
}

void UseAppStyle()
{
    // The plot and the report ask for the Windows faces; where they are missing (Wine, a Linux
    // without fontconfig's aliases) the metric-compatible faces stand in.
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                               {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
    // The faces Windows gives widgets: a Wine without them would fall back to a serif face.
    for (const char* face : {"MS Shell Dlg 2", "MS Shell Dlg", "Tahoma", "Segoe UI", "MS Sans Serif"})
        QFont::insertSubstitutions(QString::fromLatin1(face), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QStyle* base = QStyleFactory::create(QApplication::style()->name());
    if (base != nullptr)
        QApplication::setStyle(new AppStyle(base));
}

} // namespace platform
