#include "core/document/EditHistory.h"

#include "core/files/GridFile.h"
#include "core/files/VelocityTable.h"
#include "platform/Files.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {
platform::WriteResult Write(const std::string& path, const std::string& bytes)
{
    return platform::WriteFileAtomic(path, bytes);
}
} // namespace

// Undo puts back the exact bytes the file had, redo the bytes the edit left; a file the edit made
// goes again; the menu names the next step.
TEST(EditHistory, UndoAndRedoRestoreTheExactBytes)
{
    testsupport::TempDir dir;
    const std::string a = dir.File("a.pie"), b = dir.File("b.pie");
    WriteBytes(a, std::string("one\r\n\0\xff", 7));
    EditHistory history;
    EXPECT_EQ(history.UndoText(), "Отменить");
    ASSERT_TRUE(history.Record(a, "удаление участка 3", [&] { return Write(a, "two"); }));
    ASSERT_TRUE(history.Record(b, "создание сетки «b.pie»", [&] { return Write(b, "new"); }));
    EXPECT_EQ(history.UndoText(), "Отменить: создание сетки «b.pie»");

    ASSERT_TRUE(history.Undo());
    EXPECT_FALSE(platform::StatFile(b));
    EXPECT_EQ(history.RedoText(), "Повторить: создание сетки «b.pie»");
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(ReadBytes(a), std::string("one\r\n\0\xff", 7));
    EXPECT_EQ(history.NextUndo(), nullptr);
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(ReadBytes(a), "two");
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(ReadBytes(b), "new");
    EXPECT_EQ(history.NextRedo(), nullptr);

    // A new edit after an undo drops what could have been redone.
    ASSERT_TRUE(history.Undo());
    ASSERT_TRUE(history.Record(a, "x", [&] { return Write(a, "three"); }));
    EXPECT_EQ(history.NextRedo(), nullptr);
}

// A file changed on disk since the step is told before anything is put back; a write that failed
// or changed nothing is no step.
TEST(EditHistory, ChangesOnDiskAndFailedWritesAreNoSilentSteps)
{
    testsupport::TempDir dir;
    const std::string a = dir.File("a.tku");
    WriteBytes(a, "old");
    EditHistory history;
    EXPECT_FALSE(history.Record(a, "x", [] { return platform::WriteResult::Failed(platform::WriteError::DiskFull); }));
    ASSERT_TRUE(history.Record(a, "same", [&] { return Write(a, "old"); }));
    EXPECT_EQ(history.NextUndo(), nullptr);

    ASSERT_TRUE(history.Record(a, "edit", [&] { return Write(a, "new"); }));
    EXPECT_FALSE(history.UndoConflicts());
    WriteBytes(a, "someone else");
    EXPECT_TRUE(history.UndoConflicts());
    ASSERT_TRUE(history.Undo()); // the caller asked first
    EXPECT_EQ(ReadBytes(a), "old");
    EXPECT_FALSE(history.RedoConflicts());
    std::filesystem::remove(a);
    EXPECT_TRUE(history.RedoConflicts());

    // A folder gone: the undo fails, says why, and stays to be tried again.
    const std::string gone = dir.File("sub/g.pie");
    std::filesystem::create_directory(dir.File("sub"));
    WriteBytes(gone, "1");
    ASSERT_TRUE(history.Record(gone, "g", [&] { return Write(gone, "2"); }));
    std::filesystem::remove_all(dir.File("sub"));
    EXPECT_FALSE(history.Undo());
    ASSERT_NE(history.NextUndo(), nullptr);
    EXPECT_EQ(history.NextUndo()->label, "g");
}

TEST(EditHistory, LabelsNameTheEdit)
{
    GridFile grid;
    for (const char* name : {"a", "b", "c"}) {
        grid.AddSite(1.5);
        grid.SetName(grid.SiteCount(), name);
    }
    const auto changed = [&](auto edit) {
        GridFile after = grid;
        edit(after);
        return DescribeGridEdit(grid, after);
    };
    EXPECT_EQ(changed([](GridFile& g) { g.AddSite(2); }), "добавление участка 4");
    EXPECT_EQ(changed([](GridFile& g) { g.DeleteSite(3); }), "удаление участка 3");
    EXPECT_EQ(changed([](GridFile& g) { g.DeleteSite(2); }), "удаление участка 2");
    EXPECT_EQ(changed([](GridFile& g) { g.SetName(2, "муфта"); }), "изменение имени участка 2");
    EXPECT_EQ(changed([](GridFile& g) { g.SetLengthPositions(3, 7); }), "изменение конца участка 3");
    EXPECT_EQ(changed([](GridFile& g) { g.SetKu(1, 2); }), "изменение скорости участка 1");

    const std::vector<VelocityEntry> rows{{"ТПП", "1.500"}, {"КСПП", "1.420"}};
    EXPECT_EQ(DescribeTableEdit(rows, {rows[0], rows[1], {"МКС", "1.300"}}), "добавление строки «МКС»");
    EXPECT_EQ(DescribeTableEdit(rows, {rows[1]}), "удаление строки «ТПП»");
    EXPECT_EQ(DescribeTableEdit(rows, {}), "удаление строк (2)");
}
