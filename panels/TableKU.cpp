#include "panels/TableKU.h"

#include "controls/HSpin.h"
#include "core/Velocity.h"

#include "platform/qt/DialogUnits.h"

#include <QFontMetrics>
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

    // Right of the name, on the same line; its four buttons take the ends of the rectangle.
    valueField = new CHSpin(this, kValueId, du(100, 28, 77, 14));
    const SpeedEntry entry = SpeedEntryFor(velocityMode);
    valueField->Configure(entry.minimum, entry.maximum, velocityMode ? 100.0 : kDefaultKu, entry.step,
                          entry.decimals);
    // The field keeps Enter to itself (it commits typed digits first), so it presses "Да" through its signal.
    connect(valueField, &CHSpin::EnterPressed, this, &CTableKU::accept);

    setFixedSize(du(0, 0, 187, 92).size());
}

CTableKU::~CTableKU() = default;

void CTableKU::accept()
{
    name = nameEdit->text();
    value = valueField->text();
    QDialog::accept();
}
