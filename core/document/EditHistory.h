#pragma once
#include "platform/WriteResult.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class GridFile;
struct VelocityEntry;

// One change the operator made to a file: its bytes before and after (nullopt: no file).
struct FileEdit {
    std::string path;
    std::optional<std::string> before;
    std::optional<std::string> after;
    std::string label; // what was done, for the menu: "удаление участка 3"
};

// The undo and redo stacks of the operator's file edits. A step puts the file's other bytes back
// through the atomic writer; it never overwrites what someone else wrote since without asking.
class EditHistory {
public:
    static constexpr std::size_t kDepth = 100;

    // Writes through `write` and, when it succeeds and the bytes changed, keeps the step. A file
    // that is there but cannot be read is written without a step (there is nothing to go back to).
    platform::WriteResult Record(const std::string& path, const std::string& label,
                                 const std::function<platform::WriteResult()>& write);
    void Add(FileEdit edit); // a step made elsewhere; the redo side is dropped

    const FileEdit* NextUndo() const { return done.empty() ? nullptr : &done.back(); }
    const FileEdit* NextRedo() const { return undone.empty() ? nullptr : &undone.back(); }
    // The file no longer holds what the step left there: it changed on disk since.
    bool UndoConflicts() const;
    bool RedoConflicts() const;
    // Puts the bytes back; on failure the step stays where it was.
    platform::WriteResult Undo();
    platform::WriteResult Redo();

    // "Отменить: удаление участка 3", "Отменить" with nothing to undo; the same for "Повторить".
    std::string UndoText() const;
    std::string RedoText() const;

private:
    std::vector<FileEdit> done, undone;
};

// What a file holds now: nullopt inside for no file; nothing at all when it cannot be read.
std::optional<std::optional<std::string>> FileSnapshot(const std::string& path);
class CVelmarDoc;
// The document's history; null without a document.
EditHistory* EditHistoryOf(CVelmarDoc* doc);
// Through `history` when there is one, else just the write.
platform::WriteResult RecordedWrite(EditHistory* history, const std::string& path, const std::string& label,
                                    const std::function<platform::WriteResult()>& write);

// The menu's words for a grid edit, from the grid before and after it.
std::string DescribeGridEdit(const GridFile& before, const GridFile& after);
// The same for a velocity table's rows.
std::string DescribeTableEdit(const std::vector<VelocityEntry>& before, const std::vector<VelocityEntry>& after);
