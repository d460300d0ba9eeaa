#pragma once
#include "core/files/TraceNote.h"

#include <QDialog>
#include <array>
#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Примечание": where a reflectogram was taken and a remark, kept beside its file.
class CTraceNoteDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxFieldChars = 200;

    CTraceNoteDlg(const std::string& traceName, const TraceNote& note, QWidget* parent = nullptr);

    // The fields as typed: the four short ones on one line, the remark with its line breaks.
    TraceNote Note() const;

    // 0 … 3: object, cable, pair, operator.
    QLineEdit* FieldEdit(int index) const { return edits[static_cast<std::size_t>(index)]; }
    QPlainTextEdit* TextEdit() const { return textEdit; }
    QPushButton* OkButton() const { return okButton; }

    // "Сохранить" closes the dialog only when `save` took the note; after a failure (told by
    // `save`) the typed text stays, to be saved again or copied.
    void SetSave(std::function<bool(const TraceNote&)> save) { saveNote = std::move(save); }
    void accept() override;

private:
    std::function<bool(const TraceNote&)> saveNote;
    std::array<QLineEdit*, 4> edits{}; // children of the dialog
    QPlainTextEdit* textEdit = nullptr;
    QPushButton* okButton = nullptr;
};
