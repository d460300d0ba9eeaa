/*
 * Keeps the whole path beside the shown text, so that each resize shortens it afresh instead of
 * cutting an already shortened one.
 */
#include "panels/base/PathLine.h"

#include <QFontMetrics>
#include <QResizeEvent>

PathLine::PathLine(QWidget* parent) : QLabel(parent)
{
    // By default QLabel guesses whether a text is rich; a path must appear literally.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void PathLine::SetPath(const QString& newPrefix, const std::string& newPath, const QString& newNone)
{
    prefix = newPrefix;
    path = QString::fromStdString(newPath);
    none = newNone;
    setToolTip(path.isEmpty() ? none : prefix + QLatin1Char(' ') + path);
    Elide();
}

void PathLine::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Elide();
}

void PathLine::Elide()
{
    if (path.isEmpty()) {
        setText(none);
        return;
    }
    // The prefix stays whole; the path loses its middle, so the file name at its end still shows.
    const QFontMetrics metrics(font());
    const QString lead = prefix + QLatin1Char(' ');
    // A label narrower than the prefix would give a negative width, hence the floor of 0.
    const int room = std::max(0, contentsRect().width() - metrics.horizontalAdvance(lead));
    setText(lead + metrics.elidedText(path, Qt::ElideMiddle, room));
}
