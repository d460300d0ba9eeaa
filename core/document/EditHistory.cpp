/*
 * Makes file writes reversible by keeping a file's whole bytes from before and after each one.
 * RecordedWrite passes a write to Record, which takes a snapshot on either side of it and puts a
 * step on `done`; Undo and Redo write one side back and move the step between `done` and `undone`.
 * They write whatever the file holds by then, so UndoConflicts or RedoConflicts has to be asked
 * beforehand. The Describe functions word an edit by comparing its two states.
 */
#include "core/document/EditHistory.h"

#include "core/document/VelmarDoc.h"
#include "core/files/GridFile.h"
#include "core/files/VelocityTable.h"
#include "platform/Files.h"
#include "platform/Format.h"

#include <algorithm>

// Two levels of absence: an empty outer optional means the path could not be read or is no regular
// file, an empty inner one means there is no file. A file of zero length is neither: it gives an
// empty string.
std::optional<std::optional<std::string>> FileSnapshot(const std::string& path)
{
    const platform::PathLook look = platform::LookAtPath(path);
    if (look.kind == platform::PathLook::Kind::Missing)
        return std::optional<std::string>();
    std::string bytes;
    if (look.kind != platform::PathLook::Kind::RegularFile || !platform::ReadFileBytes(path, bytes))
        return std::nullopt;
    return std::optional<std::string>(std::move(bytes));
}

namespace {
platform::WriteResult PutBack(const std::string& path, const std::optional<std::string>& bytes)
{
    // No bytes means the file did not exist on that side of the edit, so going back there removes
    // it.
    return bytes ? platform::WriteFileAtomic(path, *bytes) : platform::RemoveFile(path);
}

bool Conflicts(const FileEdit& edit)
{
    const auto now = FileSnapshot(edit.path);
    // A file that cannot be read counts as a conflict, as its contents are unknown.
    return !now || *now != edit.after;
}

FileEdit Reversed(FileEdit edit)
{
    // Conflicts compares the file with `after`; before a redo the file should hold `before`, hence
    // the swap.
    std::swap(edit.before, edit.after);
    return edit;
}
} // namespace

platform::WriteResult EditHistory::Record(const std::string& path, const std::string& label,
                                          const std::function<platform::WriteResult()>& write)
{
    const auto before = FileSnapshot(path);
    const platform::WriteResult written = write();
    // A failed write leaves no step. Nor does a good one whose earlier contents could not be read,
    // as there would be nothing to go back to; the caller still gets the write's own result.
    if (!written || !before)
        return written;
    const auto after = FileSnapshot(path);
    // A write that leaves the same bytes adds no step, and so keeps the steps waiting for redo.
    if (after && *after != *before)
        Add({path, *before, *after, label});
    return written;
}

void EditHistory::Add(FileEdit edit)
{
    // Any new edit ends the redo chain, even one to another file.
    undone.clear();
    done.push_back(std::move(edit));
    if (done.size() > kDepth)
        done.erase(done.begin());
}

bool EditHistory::UndoConflicts() const { return NextUndo() && Conflicts(*NextUndo()); }
bool EditHistory::RedoConflicts() const { return NextRedo() && Conflicts(Reversed(*NextRedo())); }

namespace {
// The last step of `from` gone over to `to` once its file holds the bytes that side wants.
platform::WriteResult MoveStep(std::vector<FileEdit>& from, std::vector<FileEdit>& to, bool forward)
{
    if (from.empty())
        return {};
    const FileEdit& step = from.back();
    const platform::WriteResult written = PutBack(step.path, forward ? step.after : step.before);
    // The step changes stacks only after its file is written, so a failed write leaves both as
    // they were and the same step can be tried again. `step` refers into `from` and must not be
    // used past this point.
    if (written) {
        to.push_back(std::move(from.back()));
        from.pop_back();
    }
    return written;
}
} // namespace

platform::WriteResult EditHistory::Undo() { return MoveStep(done, undone, false); }
platform::WriteResult EditHistory::Redo() { return MoveStep(undone, done, true); }

std::string EditHistory::UndoText() const
{
    return NextUndo() ? "Отменить: " + NextUndo()->label : std::string("Отменить");
}

std::string EditHistory::RedoText() const
{
    return NextRedo() ? "Повторить: " + NextRedo()->label : std::string("Повторить");
}

EditHistory* EditHistoryOf(CVelmarDoc* doc)
{
    return doc ? &doc->edits : nullptr;
}

platform::WriteResult RecordedWrite(EditHistory* history, const std::string& path, const std::string& label,
                                    const std::function<platform::WriteResult()>& write)
{
    return history ? history->Record(path, label, write) : write();
}

std::string DescribeGridEdit(const GridFile& before, const GridFile& after)
{
    const int was = before.SiteCount(), now = after.SiteCount();
    int n = 1;
    // Stops at the first site that differs, counted from 1. Removing B from A, B, C stops at 2;
    // removing C runs out of common sites and gives 3, again the one that went.
    while (n <= std::min(was, now) && before.Name(n) == after.Name(n) &&
           before.LengthPositions(n) == after.LengthPositions(n) && before.Ku(n) == after.Ku(n))
        ++n;
    if (now > was)
        return platform::Format("добавление участка %d", now);
    if (now < was)
        return platform::Format("удаление участка %d", n);
    // Equal counts and no site different in name, length or KU: the change lies elsewhere in the
    // file.
    if (n > now)
        return "изменение сетки";
    if (before.Name(n) != after.Name(n))
        return platform::Format("изменение имени участка %d", n);
    if (before.LengthPositions(n) != after.LengthPositions(n))
        return platform::Format("изменение конца участка %d", n);
    // The loop stopped on one of three differences, and two are ruled out by now, so KU is what
    // changed.
    return platform::Format("изменение скорости участка %d", n);
}

std::string DescribeTableEdit(const std::vector<VelocityEntry>& before, const std::vector<VelocityEntry>& after)
{
    if (after.size() > before.size())
        return "добавление строки «" + after.back().name + "»";
    if (after.size() + 1 == before.size()) {
        // The first mismatch is the removed row. If all the remaining rows match, i ends at
        // after.size(), still a valid index into `before`, which is one longer.
        std::size_t i = 0;
        while (i < after.size() && after[i] == before[i])
            ++i;
        return "удаление строки «" + before[i].name + "»";
    }
    if (after.size() < before.size())
        return platform::Format("удаление строк (%d)", static_cast<int>(before.size() - after.size()));
    return "изменение таблицы скоростей";
}
