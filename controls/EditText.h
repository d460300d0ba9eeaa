#pragma once
#include <QLineEdit>

// A plain edit box for in-place text entry that reports Enter to its owner.
class CEditText : public QLineEdit {
    Q_OBJECT
  public:
    explicit CEditText(QWidget* parent = nullptr, int id = 0);
    int GetId() const { return controlId; }

  Q_SIGNALS:
    // Enter was pressed; delivered after the key handling has returned.
    void EnterPressed();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    int controlId;
};
