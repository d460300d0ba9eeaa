#pragma once
#include <QPointer>
#include <QAbstractButton>

class CHSpin;

// One of the four icon buttons of a CHSpin, drawn by itself. It lives beside the spin field (child of the
// field's parent) and reports the left-button release to the field, which decides by the
// button under the pointer.
class CButtonSpin : public QAbstractButton {
    Q_OBJECT
  public:
    CButtonSpin(QWidget* parent, int id, CHSpin* owner);

    int GetId() const { return buttonId; }
    CHSpin* GetOwner() const;

    // The icon of button `id` (0 to minimum, 1 step down, 2 step up, 3 to maximum).
    static QIcon MakeIcon(int id, const QPalette& palette);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    int buttonId;
    QPointer<CHSpin> owner;
};
