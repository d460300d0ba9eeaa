// The frame's "Правка" commands over the document's file edits.
#include "app/MainFrame.h"

#include "core/document/Hints.h"
#include "core/document/VelmarDoc.h"
#include "panels/base/WriteFailure.h"
#include "platform/qt/Dialogs.h"

// Carries out one undo or redo of the document's file edits and keeps the matching menu entry's
// text and enabled state current. Both methods ask the same EditHistory for its next step, so a
// null step disables the entry and also ends the command early. A conflict needs a Yes before
// anything is written, and views are refreshed after a successful write.
void CMainFrame::StepFileEdit(bool redo)
{
    auto* doc = dynamic_cast<CVelmarDoc*>(&document);
    if (doc == nullptr)
        return;
    EditHistory& history = doc->edits;
    const FileEdit* step = redo ? history.NextRedo() : history.NextUndo();
    if (step == nullptr)
        return;
    // Copied before the step runs, because the history changes then and the failure report still
    // needs the path.
    const std::string path = step->path;
    if (redo ? history.RedoConflicts() : history.UndoConflicts()) {
        const std::string question = "Файл «" + path + "» изменился после этой правки.\n" +
                                     (redo ? "Повторить правку и заменить его содержимое?"
                                           : "Вернуть прежнее содержимое и потерять эти изменения?");
        if (platform::CurrentDialogs().MessageBox(this, question, redo ? "Повторить" : "Отменить",
                                                  platform::MsgIcon::Question, platform::MsgButtons::YesNo) !=
            platform::MsgResult::Yes)
            return;
    }
    if (!ReportWriteFailure(this, path, redo ? history.Redo() : history.Undo()))
        return;
    doc->UpdateAllViews(nullptr, hint::Files);
    doc->UpdateAllViews(nullptr, hint::General);
}

void CMainFrame::UpdateFileEditUi(bool redo, platform::CommandUi& ui)
{
    const auto* doc = dynamic_cast<const CVelmarDoc*>(&document);
    const EditHistory* history = doc ? &doc->edits : nullptr;
    ui.enabled = history && (redo ? history->NextRedo() : history->NextUndo()) != nullptr;
    // Doubling turns "a&b" into "a&&b"; the search resumes at index 3, past both characters, so
    // the inserted one is not doubled again.
    std::string text = !history ? std::string() : redo ? history->RedoText() : history->UndoText();
    // A file name's "&" is a letter, not a mnemonic.
    for (std::size_t at = text.find('&'); at != std::string::npos; at = text.find('&', at + 2))
        text.insert(at, 1, '&');
    ui.text = text;
}
