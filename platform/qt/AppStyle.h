#pragma once
#include <QProxyStyle>

namespace platform {

// The application's style, as Qt picked it, except that the pictures Qt keeps as image files (the
// toolbar's overflow arrow, the clear button of a search field) are read the first time one is drawn,
// not when the toolbar or field is made: most runs never draw them.
// A toolbar marked flat (MarkFlatToolBar) has no frame and no panel: only a line of the palette's
// Mid colour along its bottom edge.
class AppStyle final : public QProxyStyle {
public:
    explicit AppStyle(QStyle* base);
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

// Draws `bar` flat under AppStyle (see there); under another style it keeps that style's look.
void MarkFlatToolBar(QWidget* bar);

// Puts AppStyle over the style the application has now and gives the program's font faces their
// stand-ins; before the first window is made.
void UseAppStyle();

} // namespace platform
