#pragma once
#include <QDialog>
#include <QString>

class CHSpin;
class QLabel;
class QLineEdit;
class QPushButton;

// The dialog that asks for a new velocity table entry: its name and its speed in the unit the table
// shows (V/2 or KU). Both come back as texts, the speed as the field shows it.
class CTableKU : public QDialog {
    Q_OBJECT
public:
    static constexpr int kNameId = 1019, kValueId = 162;

    explicit CTableKU(bool velocityMode, QWidget* parent = nullptr);
    ~CTableKU() override;

    // After "Да": the name as typed and the value field's text, typed digits committed first.
    const QString& Name() const { return name; }
    const QString& Value() const { return value; }

    QLineEdit* NameEdit() const { return nameEdit; }
    QLabel* NameLabel() const { return nameLabel; }
    QLabel* ValueLabel() const { return valueLabel; }
    CHSpin* ValueField() const { return valueField; }
    QPushButton* YesButton() const { return yesButton; }
    QPushButton* NoButton() const { return noButton; }

public Q_SLOTS:
    void accept() override;

private:
    QString name = QStringLiteral("name");
    QString value = QStringLiteral("1.500");
    QLineEdit* nameEdit = nullptr; // children of the dialog
    CHSpin* valueField = nullptr;
    QLabel* nameLabel = nullptr;
    QLabel* valueLabel = nullptr;
    QPushButton* yesButton = nullptr;
    QPushButton* noButton = nullptr;
};
