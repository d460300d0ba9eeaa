#include "controls/HSpin.h"

#include "controls/ButtonSpin.h"
#include "platform/Format.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kMaxButtonWidth = 14;
constexpr int kMaxPrecision = 30; // more decimals than a double holds only makes long texts

bool IsDigit(QChar ch)
{
    return ch >= u'0' && ch <= u'9';
}

} // namespace

CHSpin::CHSpin() : QLineEdit(nullptr)
{
    setAlignment(Qt::AlignCenter);
    setFrame(true);
    setAcceptDrops(false);                   // dropped text would bypass the typing rules
    setContextMenuPolicy(Qt::NoContextMenu); // so would its paste item
}

CHSpin::CHSpin(QWidget* parent, int id, const QRect& rect) : CHSpin()
{
    Create(parent, id, rect);
}

CHSpin::~CHSpin()
{
    // The buttons belong to our parent but live exactly as long as we do.
    for (QPointer<CButtonSpin>& button : buttons)
        delete button.data();
}

bool CHSpin::Create(QWidget* parent, int id, const QRect& rect)
{
    if (created || parent == nullptr)
        return false;
    created = true;
    controlId = id;
    if (parentWidget() != parent)
        setParent(parent);
    for (int i = 0; i < 4; ++i) {
        buttons[static_cast<size_t>(i)] = new CButtonSpin(parent, i, this);
        buttons[static_cast<size_t>(i)]->setEnabled(false);
    }
    PlaceAt(rect);
    setVisible(true);
    for (const QPointer<CButtonSpin>& button : buttons)
        button->setVisible(true);
    return true;
}

CButtonSpin* CHSpin::GetButton(int index) const
{
    return index >= 0 && index < 4 ? buttons[static_cast<size_t>(index)].data() : nullptr;
}

QString CHSpin::DisplayText() const
{
    const int decimals = std::clamp(precision, 0, kMaxPrecision);
    const std::string text = unit.isEmpty()
                                 ? platform::Format("%.*f", decimals, value)
                                 : platform::Format("%.*f %s", decimals, value, unit.toUtf8().constData());
    return QString::fromStdString(text);
}

void CHSpin::ShowText(const QString& text)
{
    setText(text);
    // Every text change raises the update notice; only an armed one reaches the owner.
    if (notifyArmed) {
        notifyArmed = false;
        Q_EMIT TextUpdated(controlId);
    }
}

void CHSpin::ApplyButtonState()
{
    // Each button takes its final state at once: switching it on and off again would repaint it.
    for (int i = 0; i < 4; ++i)
        if (CButtonSpin* button = buttons[static_cast<size_t>(i)].data())
            button->setEnabled(i < 2 ? value != minimum : value != maximum);
}

void CHSpin::Configure(double newMinimum, double newMaximum, double newValue, double newStep,
                       int newPrecision, const QString& newUnit)
{
    minimum = newMinimum;
    maximum = newMaximum;
    value = newValue;
    step = newStep;
    precision = newPrecision;
    unit = newUnit;
    ShowText(DisplayText());
    ApplyButtonState();
}

void CHSpin::SetValue(double newValue)
{
    if (std::isnan(newValue))
        newValue = minimum; // a value that is no number would stick: every step stays NaN
    if (newValue < minimum)
        newValue = minimum;
    if (newValue > maximum)
        newValue = maximum;
    if (newValue == 0)
        newValue = 0.0; // a typed "-0" would show as "-0"
    value = newValue;
    ShowText(DisplayText());
    ApplyButtonState();
}

void CHSpin::UserSetValue(double newValue)
{
    notifyArmed = true;
    SetValue(newValue);
}

void CHSpin::PlaceAt(const QRect& rect)
{
    const int left = rect.x();
    const int width = rect.width();
    const int right = left + width;
    const int e = std::clamp((width - 5) / 4, 0, kMaxButtonWidth);
    const int top = rect.y();
    const int height = std::max(rect.height(), 0);
    const int lefts[4] = {left, left + e + 1, right - 2 * e - 2, right - e};
    for (int i = 0; i < 4; ++i)
        if (buttons[static_cast<size_t>(i)])
            buttons[static_cast<size_t>(i)]->setGeometry(lefts[i], top, e, height);
    setGeometry(left + 2 * e + 3, top, std::max(width - 4 * e - 5, 0), height);
}

void CHSpin::PlaceAt(const platform::Rect& rect)
{
    PlaceAt(QRect(rect.left, rect.top, rect.Width(), rect.Height()));
}

void CHSpin::ShowSpin(bool show)
{
    for (const QPointer<CButtonSpin>& button : buttons)
        if (button)
            button->setVisible(show);
    setVisible(show);
}

void CHSpin::EnableSpin(bool enabled)
{
    setEnabled(enabled);
    for (const QPointer<CButtonSpin>& button : buttons)
        if (button)
            button->setEnabled(enabled);
}

void CHSpin::OnButtonReleased(const QPointF& globalPos)
{
    // The button under the pointer at release decides, not the one that was pressed.
    for (int i = 0; i < 4; ++i) {
        CButtonSpin* button = buttons[static_cast<size_t>(i)].data();
        if (button == nullptr || !button->isVisible() || !button->isEnabled())
            continue;
        if (!button->rect().contains(button->mapFromGlobal(globalPos).toPoint()))
            continue;
        switch (i) {
        case 0:
            UserSetValue(minimum);
            break;
        case 1:
            UserSetValue(value - step);
            break;
        case 2:
            UserSetValue(value + step);
            break;
        default:
            UserSetValue(maximum);
            break;
        }
        return;
    }
}

void CHSpin::TypeText(const QString& text)
{
    for (QChar ch : text) {
        // A decimal comma is typed by habit on Russian keyboards; the typed text keeps a point,
        // so it reads back as the number shown.
        if (ch == u',')
            ch = u'.';
        // A sign only where it can start a number the range allows.
        const bool sign = ch == u'-' && typedText.isEmpty() && minimum < 0;
        if (!IsDigit(ch) && ch != u'.' && !sign)
            continue; // the box never takes other characters, so it shows a number or the typed digits
        typing = true;
        typedText.append(ch);
        ShowText(typedText);
    }
}

void CHSpin::CommitTyped()
{
    if (!typing)
        return;
    notifyArmed = true;
    typing = false;
    SetValue(platform::ParseDouble(typedText.toStdString()));
    typedText.clear();
}

void CHSpin::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();

    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        CommitTyped();
        // Posted, so the owner sees it after this handler (and any commit above) has finished.
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT EnterPressed(); }, Qt::QueuedConnection);
        event->accept();
        return;
    case Qt::Key_Escape:
        if (typing) {
            SetValue(value);
            typing = false;
            typedText.clear();
        }
        event->ignore(); // a dialog still closes on Escape
        return;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Insert:
        if (typing) {
            if (!typedText.isEmpty())
                typedText.remove(0, 1);
            ShowText(typedText);
        }
        event->accept();
        return;
    case Qt::Key_Plus:
    case Qt::Key_Minus:
        if (modifiers.testFlag(Qt::KeypadModifier)) {
            UserSetValue(key == Qt::Key_Plus ? value + step : value - step);
            event->accept();
            return;
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        QLineEdit::keyPressEvent(event);
        return;
    default:
        break;
    }

    const QString text = event->text();
    if (text.isEmpty() || (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        event->ignore();
        return;
    }
    TypeText(text);
    event->accept();
}

void CHSpin::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta != 0 && rect().contains(event->position().toPoint())) {
        const int notches = wheelNotches.Add(delta);
        // One step and one report per whole notch; once a step stops at a limit the rest would too.
        for (int i = std::abs(notches); i > 0; --i) {
            const double before = value;
            UserSetValue(notches < 0 ? value - step : value + step);
            if (value == before)
                break;
        }
    }
    event->ignore(); // the parent handles the wheel as well
}

void CHSpin::inputMethodEvent(QInputMethodEvent* event)
{
    TypeText(event->commitString());
    event->accept();
}

void CHSpin::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton) {
        event->accept(); // no paste of the selection
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}
