#include "controls/EditText.h"

#include <QKeyEvent>
#include <QMetaObject>

CEditText::CEditText(QWidget* parent, int id) : QLineEdit(parent), controlId(id) {}

void CEditText::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Posted: the owner hears of it once this key handling has finished.
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT EnterPressed(); }, Qt::QueuedConnection);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
