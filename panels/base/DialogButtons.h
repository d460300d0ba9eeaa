#pragma once

#include <QString>

class QBoxLayout;
class QDialog;
class QDialogButtonBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

// The buttons under a dialog's fields: `acceptText` (the default button, accepting) and "Отмена"
// (rejecting), added to the bottom of `layout`. The box is returned for buttons of the dialog's own.
QDialogButtonBox* AddAcceptCancel(QDialog& dialog, QBoxLayout& layout, const QString& acceptText,
                                  QPushButton** accept = nullptr);

// A titled group of two exclusive choices, added to `layout`; further rows of the group go to `rows`.
struct ChoicePair {
    QGroupBox* group = nullptr;
    QBoxLayout* rows = nullptr;
    QRadioButton* first = nullptr;
    QRadioButton* second = nullptr;
};
ChoicePair AddChoicePair(QBoxLayout& layout, const QString& title, const QString& first, const QString& second);
