/*
 * Carries a number typed into a spin field to the field's owner unclamped, and shows the refusal
 * the owner may answer with. A key filter opens the field's range just before the field handles
 * Enter, so the bounds stay wide until the owner configures them again, as CFormSet::Refresh does.
 */
#include "panels/side/DistanceEntry.h"

#include "controls/HSpin.h"
#include "core/document/VelmarDoc.h"
#include "platform/Format.h"
#include "platform/qt/Dialogs.h"

#include <QKeyEvent>
#include <limits>

namespace {

class TypedDistanceFilter : public QObject {
public:
    // As a child of the field the filter is deleted with it, so the reference it keeps does not
    // outlive the field.
    explicit TypedDistanceFilter(CHSpin& field) : QObject(&field), field(field) {}

    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && field.IsTyping() && HasDigit(field.GetTypedText())) {
            // Just before the field takes the typed number: no bounds for it to be clamped to.
            // Text without a digit is left to the field, which reads it as its minimum.
            constexpr double kHuge = std::numeric_limits<double>::max();
            field.Configure(-kHuge, kHuge, field.GetValue(), field.GetStep(), field.GetPrecision(),
                            field.GetUnit());
        }
        // False even for Enter: the field itself must still receive the key and take the number.
        return false;
    }

private:
    static bool HasDigit(const QString& text)
    {
        for (const QChar ch : text)
            if (ch.isDigit())
                return true;
        return false;
    }

    CHSpin& field;
};

} // namespace

void PassTypedDistances(CHSpin& field)
{
    field.installEventFilter(new TypedDistanceFilter(field));
}

void RefuseDistance(QWidget* parent, const MetreBounds& allowed, int decimals)
{
    platform::CurrentDialogs().MessageBox(parent, DistanceOutOfRangeText(allowed, decimals), " ",
                                          platform::MsgIcon::Warning, platform::MsgButtons::Ok);
}

double TypedNumber(const QString& text)
{
    QString number = text;
    // "12,5" becomes "12.5" before it is parsed.
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    return platform::ParseDouble(number.toStdString());
}
