/*
 * Builds the note form from a TraceNote and reads it back through Note(). Accepting passes that
 * result to the save callback, whose answer decides whether the dialog closes.
 */
#include "panels/library/TraceNoteDlg.h"

#include "panels/base/DialogButtons.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Swaps one character for one space, so the length stays the same; a CR LF pair becomes two
// spaces.
std::string OneLine(QString text)
{
    for (QChar& c : text)
        if (c == u'\n' || c == u'\r' || c == u'\t')
            c = u' ';
    return text.toStdString();
}

} // namespace

CTraceNoteDlg::CTraceNoteDlg(const std::string& traceName, const TraceNote& note, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Примечание: %1").arg(QString::fromStdString(traceName)));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const std::array<std::string, kNoteFields> titles = NoteFieldTitles();
    const std::array<std::string, kNoteFields> values = NoteFieldValues(note);
    for (std::size_t i = 0; i < edits.size(); ++i) {
        edits[i] = new QLineEdit(QString::fromStdString(values[i]), this);
        // Text already longer than the limit is cut here, as the dialog opens.
        edits[i]->setMaxLength(kMaxFieldChars);
        edits[i]->setMinimumWidth(edits[i]->fontMetrics().averageCharWidth() * 40);
        form->addRow(QString::fromStdString(titles[i]) + ':', edits[i]);
    }
    textEdit = new QPlainTextEdit(QString::fromStdString(note.text), this);
    // Tab moves on to the next control instead of entering a tab in the remark.
    textEdit->setTabChangesFocus(true);
    textEdit->setFixedHeight(textEdit->fontMetrics().lineSpacing() * 5 + 12);
    // Titles 0 to 3 went to the short fields; 4 belongs to the remark.
    form->addRow(QString::fromStdString(titles[4]) + ':', textEdit);
    layout->addLayout(form);

    AddAcceptCancel(*this, *layout, QStringLiteral("Сохранить"), &okButton);
}

TraceNote CTraceNoteDlg::Note() const
{
    return {OneLine(edits[0]->text()), OneLine(edits[1]->text()), OneLine(edits[2]->text()),
            OneLine(edits[3]->text()), textEdit->toPlainText().toStdString()};
}

void CTraceNoteDlg::accept()
{
    // With no callback set, the dialog simply closes.
    if (saveNote && !saveNote(Note()))
        return;
    QDialog::accept();
}
