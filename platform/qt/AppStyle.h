#pragma once
#include <QProxyStyle>

namespace platform {

// The application's style, as Qt picked it, except that the pictures Qt keeps as image files (the
// toolbar's overflow arrow, the clear button of a search field) are read the first time one is drawn,
// not when the toolbar or field is made: most runs never draw them.
class AppStyle final : public QProxyStyle {
public:
    explicit AppStyle(QStyle* base);
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

// Puts AppStyle over the style the application has now; before the first window is made.
void UseAppStyle();

} // namespace platform
