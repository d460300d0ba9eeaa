#pragma once
#include "core/analysis/KnownLength.h"

#include <QDialog>

class CFormKU;
class CVelmarDoc;
class QLabel;
class QLineEdit;
class QPushButton;

// "КУ по известной длине": the span between the cursors K1 and K2 and the length the operator knows
// give KU and V/2, shown as the length is typed. "Применить" makes that KU the document's;
// "Добавить в таблицу КУ..." adds it under a name to the table open in the velocity table panel.
class CKuFromLengthDlg : public QDialog {
    Q_OBJECT
public:
    // `table` may be null (no velocity table panel): adding then says that no table is open. With the
    // panel but no table file, adding offers the panel's own dialog to open or create one first.
    CKuFromLengthDlg(CVelmarDoc& doc, CFormKU* table, QWidget* parent = nullptr);
    ~CKuFromLengthDlg() override;

    double Span() const { return span; }
    const KnownLengthKu& Result() const { return result; }

    QLineEdit* LengthEdit() const { return lengthEdit; }
    QLabel* SpanLabel() const { return spanLabel; }
    QLabel* KuLabel() const { return kuLabel; }
    QLabel* HalfSpeedLabel() const { return halfSpeedLabel; }
    QLabel* MessageLabel() const { return messageLabel; }
    QPushButton* ApplyButton() const { return applyButton; }
    QPushButton* AddButton() const { return addButton; }
    QPushButton* CloseButton() const { return closeButton; }

    void Apply();
    void AddToTable();

private:
    void Recompute();
    // A KU no real cable has is used only when the operator says so.
    bool Confirmed();
    void Say(const QString& text);

    CVelmarDoc& doc;
    CFormKU* table;
    double span = 0;
    KnownLengthKu result;
    // Children of the dialog.
    QLineEdit* lengthEdit = nullptr;
    QLabel* spanLabel = nullptr;
    QLabel* kuLabel = nullptr;
    QLabel* halfSpeedLabel = nullptr;
    QLabel* messageLabel = nullptr;
    QPushButton* applyButton = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* closeButton = nullptr;
};
