#pragma once
#include "platform/Geometry.h"
#include "platform/WheelNotches.h"

#include <QLineEdit>
#include <QPointer>
#include <array>

class CButtonSpin;

// The numeric entry field: an edit box showing value and unit, with four buttons beside it
// (to minimum, step down, step up, to maximum), the wheel, the keypad plus and minus keys, and
// typed digits committed with Enter. The owner hears only of the operator's own changes.
class CHSpin : public QLineEdit {
    Q_OBJECT
  public:
    CHSpin();
    // Creates the field at once (see Create).
    CHSpin(QWidget* parent, int id, const QRect& rect = QRect());
    ~CHSpin() override;

    // Makes the field a visible child of `parent` at `rect` (parent coordinates) with its four
    // buttons beside it as children of the same parent, disabled until the first Configure or
    // SetValue. False when already created or without a parent.
    bool Create(QWidget* parent, int id, const QRect& rect = QRect());
    int GetId() const { return controlId; }

    // Stores range, value, step, decimals and unit and shows the value; nothing is clamped and
    // the owner is not told.
    void Configure(double minimum, double maximum, double value, double step, int precision,
                   const QString& unit = QString());
    // Clamps to the range and shows the value; the owner is told only for the operator's changes.
    void SetValue(double newValue);
    double GetValue() const { return value; }
    // Typed digits become the value as Enter makes them (read, clamped, the owner told); nothing
    // happens while nothing is typed.
    void CommitTyped();

    // Lays out buttons and edit box over `rect` (parent coordinates, right and bottom exclusive).
    void PlaceAt(const QRect& rect);
    void PlaceAt(const platform::Rect& rect);
    void ShowSpin(bool show);
    // Enabling enables all four buttons whatever the value.
    void EnableSpin(bool enabled);

    double GetMinimum() const { return minimum; }
    double GetMaximum() const { return maximum; }
    double GetStep() const { return step; }
    int GetPrecision() const { return precision; }
    const QString& GetUnit() const { return unit; }
    bool IsTyping() const { return typing; }
    const QString& GetTypedText() const { return typedText; }
    // The text for the current value: "%.*f %s", or "%.*f" without a unit.
    QString DisplayText() const;
    CButtonSpin* GetButton(int index) const;

  Q_SIGNALS:
    // The text changed through the operator (wheel, button, keypad, Enter after typing): once per change.
    void TextUpdated(int id);
    // Enter was pressed in the field; delivered after the key handling has returned.
    void EnterPressed();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    friend class CButtonSpin;
    void OnButtonReleased(const QPointF& globalPos);
    void UserSetValue(double newValue);
    void ShowText(const QString& text);
    void ApplyButtonState();
    void TypeText(const QString& text);

    std::array<QPointer<CButtonSpin>, 4> buttons;
    platform::WheelNotches wheelNotches;
    bool notifyArmed = false;
    QString typedText;
    double value = 0.0;
    double minimum = 0.0;
    double maximum = 0.0;
    int precision = 0;
    double step = 0.0;
    QString unit;
    bool typing = false;
    int controlId = 0;
    bool created = false;
};
