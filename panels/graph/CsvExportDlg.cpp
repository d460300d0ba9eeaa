/*
 * Shows an earlier export choice in its controls and reads them back through Choice(). The combo
 * box index is the only link between an item and its separator, so the items and kSeparators must
 * keep the same order.
 */
#include "panels/graph/CsvExportDlg.h"

#include "panels/base/DialogButtons.h"

#include <QComboBox>
#include <QFormLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr CsvSeparator kSeparators[] = {CsvSeparator::Semicolon, CsvSeparator::Comma, CsvSeparator::Tab};

} // namespace

CCsvExportDlg::CCsvExportDlg(const CsvExportChoice& initial, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Сохранить данные в CSV"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    const ChoicePair rows = AddChoicePair(*layout, QStringLiteral("Строки таблицы"),
                                          QStringLiteral("точки экрана (500)"), QStringLiteral("все отсчеты окна"));
    displayPoints = rows.first;
    allSamples = rows.second;
    (initial.rows == WindowRows::AllSamples ? allSamples : displayPoints)->setChecked(true);

    auto* form = new QFormLayout;
    separator = new QComboBox(this);
    separator->addItem(QStringLiteral("точка с запятой «;»"));
    separator->addItem(QStringLiteral("запятая «,»"));
    separator->addItem(QStringLiteral("табуляция"));
    // If nothing matches, the box stays on its first item, the semicolon, which Qt selects when
    // items are added to an empty box.
    for (int i = 0; i < 3; ++i)
        if (kSeparators[i] == initial.separator)
            separator->setCurrentIndex(i);
    form->addRow(QStringLiteral("Разделитель:"), separator);
    layout->addLayout(form);

    AddAcceptCancel(*this, *layout, QStringLiteral("Сохранить..."));
}

CsvExportChoice CCsvExportDlg::Choice() const
{
    CsvExportChoice choice;
    // The two row buttons exclude each other, so the state of one decides the choice.
    choice.rows = allSamples->isChecked() ? WindowRows::AllSamples : WindowRows::DisplayPoints;
    const int index = separator->currentIndex();
    // currentIndex() is -1 when nothing is selected; the range check keeps that from indexing the
    // array.
    choice.separator = index >= 0 && index < 3 ? kSeparators[index] : CsvSeparator::Semicolon;
    return choice;
}
