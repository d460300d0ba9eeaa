#pragma once
#include <QDialog>
#include <optional>

class CVelmarDoc;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Встречное измерение": which shown slot is end A and which end B, the line's length if known, and
// what the pairs give. "Показать" turns the mode on with that choice, "Применить КУ" also makes the
// KU found the document's, "Выключить" turns the mode off.
class CTwoEndDlg : public QDialog {
    Q_OBJECT
public:
    CTwoEndDlg(CVelmarDoc& doc, QWidget* parent = nullptr);
    ~CTwoEndDlg() override;

    QComboBox* EndA() const { return endA; }
    QComboBox* EndB() const { return endB; }
    QLineEdit* LengthEdit() const { return lengthEdit; }
    QLabel* MessageLabel() const { return messageLabel; }
    QPushButton* ShowButton() const { return showButton; }
    QPushButton* ApplyKuButton() const { return applyKuButton; }
    QPushButton* OffButton() const { return offButton; }

    void ShowPairs();
    void ApplyKu();
    void TurnOff();

private:
    // The choice as typed: false when the length is not empty and no positive number.
    bool ReadChoice(int& a, int& b, std::optional<double>& length) const;
    void Recompute();
    bool Take();

    CVelmarDoc& doc;
    std::optional<double> foundKu;
    QComboBox* endA = nullptr;
    QComboBox* endB = nullptr;
    QLineEdit* lengthEdit = nullptr;
    QLabel* messageLabel = nullptr;
    QPushButton* showButton = nullptr;
    QPushButton* applyKuButton = nullptr;
    QPushButton* offButton = nullptr;
    QPushButton* closeButton = nullptr;
};
