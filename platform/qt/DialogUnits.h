#pragma once
#include <QFontMetrics>
#include <QRect>
#include <QWidget>
#include <QtGlobal>

namespace platform {

// Dialogs are laid out in dialog units: a quarter of the average character width and an eighth of
// the line height of the dialog's font, so fields keep their places beside each other in any font.
struct DialogUnits {
    double x;
    double y;

    static DialogUnits Of(const QWidget& dialog)
    {
        const QFontMetrics fm(dialog.font());
        return {fm.averageCharWidth() / 4.0, fm.height() / 8.0};
    }
    QRect operator()(int left, int top, int width, int height) const
    {
        return QRect(qRound(left * x), qRound(top * y), qRound(width * x), qRound(height * y));
    }
};

} // namespace platform
