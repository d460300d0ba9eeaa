#include "platform/qt/AppStyle.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A library-like toolbar: plain, checked and disabled buttons with separators between them.
std::unique_ptr<QWidget> Bar(bool flat, int width)
{
    auto holder = std::make_unique<QWidget>();
    auto* bar = new QToolBar(holder.get());
    bar->setMovable(false);
    bar->setIconSize(QSize(16, 15));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    if (flat)
        platform::MarkFlatToolBar(bar);
    else
        bar->setStyleSheet(QStringLiteral("QToolBar { border: none; border-bottom: 1px solid palette(mid); }"));
    QPixmap picture(16, 15);
    picture.fill(QColor(40, 120, 200));
    for (int k = 0; k < 7; ++k) {
        if (k == 2 || k == 5)
            bar->addSeparator();
        QAction* action = bar->addAction(QIcon(picture), QString::number(k));
        action->setCheckable(k == 1);
        action->setChecked(k == 1);
        action->setEnabled(k != 3);
    }
    holder->resize(width, 50);
    bar->setGeometry(3, 0, width, bar->sizeHint().height());
    return holder;
}

QImage Rendered(QWidget& widget, qreal ratio)
{
    QPixmap pixmap(widget.size() * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::white);
    widget.render(&pixmap);
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A flat toolbar keeps the look and the button places the style sheet once gave it (a style sheet
// costs the start of the program a millisecond): no frame, one Mid line along its bottom edge,
// smoothed where a fractional scale splits it over two device rows.
TEST(AppStyle, FlatToolBarLooksAsItsStyleSheetDid)
{
    ASSERT_NE(dynamic_cast<platform::AppStyle*>(QApplication::style()), nullptr);
    for (const int width : {400, 90}) { // the second overflows into the extension button
        const auto sheet = Bar(false, width);
        const auto flat = Bar(true, width);
        const auto* sheetBar = sheet->findChild<QToolBar*>();
        const auto* flatBar = flat->findChild<QToolBar*>();
        EXPECT_EQ(flatBar->sizeHint(), sheetBar->sizeHint()) << width;
        const auto sheetButtons = sheetBar->findChildren<QToolButton*>();
        const auto flatButtons = flatBar->findChildren<QToolButton*>();
        ASSERT_EQ(flatButtons.size(), sheetButtons.size());
        for (qsizetype i = 0; i < flatButtons.size(); ++i)
            EXPECT_EQ(flatButtons[i]->geometry(), sheetButtons[i]->geometry()) << width << " button " << i;
        for (const qreal ratio : {1.0, 1.25, 1.5, 2.0})
            EXPECT_TRUE(Rendered(*flat, ratio) == Rendered(*sheet, ratio)) << width << " at " << ratio;
    }
}

} // namespace
