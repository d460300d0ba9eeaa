/*
 * Builds a modal dialog that asks which rows and which field separator a CSV export takes. The
 * constructor sets the widgets from the initial choice and Choice reads them back, so the widgets
 * themselves hold the state. Nothing is written to disk here.
 */
#include "panels/CsvExportDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Indexed by the combo box row: the addItem calls below must keep this order, or a label would
// give another separator.
constexpr CsvSeparator kSeparators[] = {CsvSeparator::Semicolon, CsvSeparator::Comma, CsvSeparator::Tab};

} // namespace

CCsvExportDlg::CCsvExportDlg(const CsvExportChoice& initial, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Сохранить данные в CSV"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    auto* rows = new QGroupBox(QStringLiteral("Строки таблицы"), this);
    auto* rowsLayout = new QVBoxLayout(rows);
    // Both buttons share one parent, so Qt keeps them exclusive: checking one unchecks the other.
    displayPoints = new QRadioButton(QStringLiteral("точки экрана (500)"), rows);
    allSamples = new QRadioButton(QStringLiteral("все отсчеты окна"), rows);
    rowsLayout->addWidget(displayPoints);
    rowsLayout->addWidget(allSamples);
    (initial.rows == WindowRows::AllSamples ? allSamples : displayPoints)->setChecked(true);
    layout->addWidget(rows);

    auto* form = new QFormLayout;
    separator = new QComboBox(this);
    separator->addItem(QStringLiteral("точка с запятой «;»"));
    separator->addItem(QStringLiteral("запятая «,»"));
    separator->addItem(QStringLiteral("табуляция"));
    for (int i = 0; i < 3; ++i)
        if (kSeparators[i] == initial.separator)
            separator->setCurrentIndex(i);
    form->addRow(QStringLiteral("Разделитель:"), separator);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(this);
    // The accept and reject roles make the box emit the two signals connected below.
    QPushButton* ok = buttons->addButton(QStringLiteral("Сохранить..."), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

CsvExportChoice CCsvExportDlg::Choice() const
{
    CsvExportChoice choice;
    choice.rows = allSamples->isChecked() ? WindowRows::AllSamples : WindowRows::DisplayPoints;
    const int index = separator->currentIndex();
    // A combo box without a current row reports -1, which falls back to the semicolon.
    choice.separator = index >= 0 && index < 3 ? kSeparators[index] : CsvSeparator::Semicolon;
    return choice;
}
