#pragma once
#include "core/files/ReportContacts.h"

#include <QDialog>
#include <array>

class QLineEdit;
class QPushButton;

// "Реквизиты для отчета": the three lines the printed report carries in its top right corner.
class CReportDetailsDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxLineChars = 100; // wider would not fit the corner even in small print

    explicit CReportDetailsDlg(const ContactLines& lines, QWidget* parent = nullptr);

    // The lines as typed, each on one line (a pasted line break reads as a blank).
    ContactLines Lines() const;

    QLineEdit* LineEdit(int index) const { return edits[static_cast<std::size_t>(index)]; }
    QPushButton* OkButton() const { return okButton; }
    QPushButton* DefaultsButton() const { return defaultsButton; }

private:
    std::array<QLineEdit*, 3> edits{}; // children of the dialog
    QPushButton* okButton = nullptr;
    QPushButton* defaultsButton = nullptr;
};
