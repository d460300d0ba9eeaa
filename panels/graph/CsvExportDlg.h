#pragma once
#include "core/files/CsvFile.h"
#include "core/document/WindowTable.h"

#include <QDialog>

class QComboBox;
class QRadioButton;

// What the CSV table of the window holds and how its cells are separated.
struct CsvExportChoice {
    WindowRows rows = WindowRows::DisplayPoints;
    CsvSeparator separator = CsvSeparator::Semicolon;
};

// "Сохранить данные в CSV": the rows ("точки экрана" or "все отсчеты окна") and the separator.
class CCsvExportDlg : public QDialog {
    Q_OBJECT
public:
    explicit CCsvExportDlg(const CsvExportChoice& initial, QWidget* parent = nullptr);

    CsvExportChoice Choice() const;

    QRadioButton* AllSamplesButton() const { return allSamples; }
    QComboBox* SeparatorBox() const { return separator; }

private:
    QRadioButton* displayPoints = nullptr; // children of the dialog
    QRadioButton* allSamples = nullptr;
    QComboBox* separator = nullptr;
};
