#include "panels/velocity/TableKU.h"

#include "controls/HSpin.h"
#include "core/units/Velocity.h"

#include "platform/qt/DialogUnits.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CTableKU::CTableKU(bool velocityMode, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Добавить значение в таблицу"));
    setModal(true);
    const platform::DialogUnits du = platform::DialogUnits::Of(*this);

    yesButton = new QPushButton(QStringLiteral("Да"), this);
    yesButton->setGeometry(du(33, 69, 50, 14));
    yesButton->setDefault(true);
    noButton = new QPushButton(QStringLiteral("Нет"), this);
    noButton->setGeometry(du(98, 69, 50, 14));
    connect(yesButton, &QPushButton::clicked, this, &CTableKU::accept);
    connect(noButton, &QPushButton::clicked, this, &CTableKU::reject);

    nameEdit = new QLineEdit(this);
    nameEdit->setGeometry(du(11, 28, 85, 14));
    nameEdit->setText(name);
    nameLabel = new QLabel(QStringLiteral("Название"), this);
    nameLabel->setGeometry(du(11, 16, 85, 10));
    nameLabel->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    nameLabel->setBuddy(nameEdit);

    // Right of the name, on the same line; its four buttons take the ends of the rectangle.
    const QRect valueRect = du(100, 28, 77, 14);
    valueField = new CHSpin(this, kValueId, valueRect);
    valueLabel = new QLabel(velocityMode ? QStringLiteral("V/2") : QStringLiteral("КУ"), this);
    valueLabel->setGeometry(du(100, 16, 77, 10));
    valueLabel->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    valueLabel->setBuddy(valueField);
    const SpeedEntry entry = SpeedEntryFor(velocityMode);
    valueField->Configure(entry.minimum, entry.maximum, velocityMode ? 100.0 : kDefaultKu, entry.step,
                          entry.decimals);
    // The field keeps Enter to itself (it commits typed digits first), so it presses "Да" through its signal.
    connect(valueField, &CHSpin::EnterPressed, this, &CTableKU::accept);

    setFixedSize(du(0, 0, 187, 92).size());
    // Typing at once replaces the offered name instead of going to "Да".
    nameEdit->setFocus(Qt::OtherFocusReason);
    nameEdit->selectAll();
}

CTableKU::~CTableKU() = default;

void CTableKU::accept()
{
    name = nameEdit->text();
    // Digits typed and not yet committed are read and clamped as Enter would, so a click on "Да"
    // never returns a value outside the field's range (a V/2 of 0 would have no KU).
    valueField->CommitTyped();
    value = valueField->text();
    QDialog::accept();
}
