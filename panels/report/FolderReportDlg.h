#pragma once
#include "panels/report/FolderReport.h"

#include <QDialog>
#include <string>
#include <vector>

class CVelmarDoc;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// What the folder report's dialog edits, kept in param.ini.
struct FolderReportChoices {
    std::string expectedLength; // as typed; empty: no length check
    std::string tolerance;
    std::string referenceFolder;
    int sensitivity = 6;
    bool pagePerTrace = true;
    bool onlyFound = false; // only the rows the library's search shows
};
FolderReportChoices ReadFolderReportChoices(const std::string& settingsPath, double defaultSensitivity);
platform::WriteResult WriteFolderReportChoices(const std::string& settingsPath, const FolderReportChoices& choices);

// "Отчет по папке": the report's settings. "Продолжить" stays off while a number cannot be read or
// only one of length and tolerance is filled.
class CFolderReportDlg : public QDialog {
public:
    CFolderReportDlg(const std::string& folder, const FolderReportChoices& choices, bool searchActive,
                     QWidget* parent = nullptr);
    FolderReportChoices Choices() const;
    QLineEdit* LengthField() const { return length; }
    QLineEdit* ToleranceField() const { return tolerance; }
    QPushButton* OkButton() const { return okButton; }
    QLabel* Problem() const { return problem; }

private:
    void Check();

    QLineEdit* length = nullptr;
    QLineEdit* tolerance = nullptr;
    QLineEdit* reference = nullptr;
    QSpinBox* sensitivity = nullptr;
    QCheckBox* pages = nullptr;
    QRadioButton* allRows = nullptr;
    QRadioButton* foundRows = nullptr;
    QLabel* problem = nullptr;
    QPushButton* okButton = nullptr;
};

// The whole command: the dialog, the save dialog (in the documents folder), the progress dialog,
// and one message when the file could not be written. `shownNames` are the rows the library's
// search shows (names without ".tdr"); `searchActive` whether a search text is typed.
void RunFolderReportCommand(QWidget* parent, const CVelmarDoc& doc, const std::string& folder,
                            const std::vector<std::string>& shownNames, bool searchActive);

// The settings as the report takes them; false (and the reason) when a number cannot be read.
bool FolderReportOptions(const FolderReportChoices& choices, foldersummary::SummaryOptions& options,
                         std::string* why = nullptr);
