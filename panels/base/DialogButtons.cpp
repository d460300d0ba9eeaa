/*
 * Builds two dialog pieces, an accept/cancel button row and a titled pair of radio buttons, and
 * appends each to the caller's layout. Qt parents own the widgets, so the returned pointers last
 * only as long as those parents.
 */
#include "panels/base/DialogButtons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

QDialogButtonBox* AddAcceptCancel(QDialog& dialog, QBoxLayout& layout, const QString& acceptText,
                                  QPushButton** accept)
{
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* ok = buttons->addButton(acceptText, QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    // The call is virtual, so a dialog that overrides accept() can still refuse to close.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout.addWidget(buttons);
    // Callers that don't need the button pass null.
    if (accept)
        *accept = ok;
    return buttons;
}

ChoicePair AddChoicePair(QBoxLayout& layout, const QString& title, const QString& first, const QString& second)
{
    ChoicePair pair;
    pair.group = new QGroupBox(title, layout.parentWidget());
    pair.rows = new QVBoxLayout(pair.group);
    // The shared parent makes the two exclusive; neither starts checked, so the caller selects
    // one.
    pair.first = new QRadioButton(first, pair.group);
    pair.second = new QRadioButton(second, pair.group);
    pair.rows->addWidget(pair.first);
    pair.rows->addWidget(pair.second);
    layout.addWidget(pair.group);
    return pair;
}
