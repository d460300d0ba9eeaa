#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// The about box: maker, telephone, mail and web lines, and the hidden version field.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    ~CAboutDlg() override;

    static constexpr const char* kCaption = "Ondrix 5.1 ver. 2.4";

    QLineEdit* VersionEdit() const { return versionEdit; }
    QPushButton* OkButton() const { return okButton; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* versionEdit = nullptr;
    QPushButton* okButton = nullptr;
};
