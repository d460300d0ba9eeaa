#include "platform/qt/AppStyle.h"

#include "platform/qt/IconArt.h"

#include <QApplication>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>

namespace platform {

AppStyle::AppStyle(QStyle* base) : QProxyStyle(base) {}

QIcon AppStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option, const QWidget* widget) const
{
    const bool fromFile = standardIcon == SP_ToolBarHorizontalExtensionButton ||
                          standardIcon == SP_ToolBarVerticalExtensionButton ||
                          standardIcon == SP_LineEditClearButton;
    // Of what is asked, only the direction chooses the picture of these.
    if (!fromFile || (option != nullptr && option->direction == Qt::RightToLeft))
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    QPointer<QStyle> base(baseStyle());
    return IconMadeWhenDrawn([base, standardIcon] {
        return base ? base->standardIcon(standardIcon, nullptr, nullptr) : QIcon();
    });
}

void UseAppStyle()
{
    QStyle* base = QStyleFactory::create(QApplication::style()->name());
    if (base != nullptr)
        QApplication::setStyle(new AppStyle(base));
}

} // namespace platform
