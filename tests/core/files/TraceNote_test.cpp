#include "core/files/TraceNote.h"
#include "core/files/TraceSlot.h"

#include "support/SaveSurvival.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

// What is written reads back as typed: Cyrillic, line breaks, backslashes, quotes and blanks.
TEST(TraceNote, RoundTripKeepsEveryCharacter)
{
    TempDir dir;
    const std::string path = NotePath(dir.Path(), "линия 1");
    EXPECT_EQ(path, dir.Path() + "линия 1.note");
    EXPECT_TRUE(ReadTraceNote(path).Empty());

    const TraceNote cases[] = {
        {"АТС-5, кросс", "ТПП 100x2x0,4", "17", "Иванов И. И.", "обрыв у муфты\nвторая строка\n\nконец"},
        {"\"в кавычках\"", "  с пробелами  ", "'1'", "C:\\путь\\n не перенос", "\\n\\\\"},
        {"", "", "", "", "только примечание"},
        {},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(WriteTraceNote(path, cases[i]));
        EXPECT_EQ(ReadTraceNote(path), cases[i]);
    }
    // CR LF typed on another platform reads back as one line break; each value keeps to one line.
    ASSERT_TRUE(WriteTraceNote(path, {"", "", "", "", "a\r\nb\rc"}));
    EXPECT_EQ(ReadTraceNote(path).text, "a\nb\nc");
    EXPECT_EQ(ReadBytes(path), "[NOTE]\r\nOBJECT=\r\nCABLE=\r\nPAIR=\r\nOPERATOR=\r\nTEXT=a\\nb\\nc\r\n");
}

TEST(TraceNote, ValueEscapingIsSymmetric)
{
    const std::pair<std::string, std::string> table[] = {
        {"", ""}, {"a\nb", "a\\nb"}, {"\\", "\\\\"}, {"\\n", "\\\\n"}, {"\n\\\n", "\\n\\\\\\n"},
    };
    for (const auto& [plain, stored] : table) {
        SCOPED_TRACE(stored);
        EXPECT_EQ(EncodeNoteValue(plain), stored);
        EXPECT_EQ(DecodeNoteValue(stored), plain);
    }
    // A backslash typed into the file by hand before anything else stays; so does a last one.
    EXPECT_EQ(DecodeNoteValue("a\\tb\\"), "a\\tb\\");
    EXPECT_EQ(NoteOneLine("a\nb\r\nc"), "a b  c");
}

// Damaged or foreign sidecars read as empty notes and are left as they are; bytes of a hand-written
// one that are not UTF-8 show as U+FFFD, never guessed as another encoding.
TEST(TraceNote, DamagedOrForeignSidecarReadsEmpty)
{
    TempDir dir;
    const std::string path = dir.File("x.note");
    const std::string damaged[] = {
        std::string("[NOTE]\r\nOBJECT=a\0b\r\n", 20),
        "\x01\x02\xFF garbage without sections",
        "[OTHER]\r\nOBJECT=not ours\r\n",
        "[NOTE]\r\nOBJECT=" + std::string(70000, 'x') + "\r\n",
    };
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(bytes.substr(0, 20));
        WriteBytes(path, bytes);
        EXPECT_TRUE(ReadTraceNote(path).Empty());
        EXPECT_EQ(ReadBytes(path), bytes);
    }
    WriteBytes(path, "[note]\r\nobject=\xC0\xD2\xD1\r\nTEXT=\"quoted\"\r\n");
    EXPECT_EQ(ReadTraceNote(path), (TraceNote{"\uFFFD\uFFFD\uFFFD", "", "", "", "quoted"}));

    std::filesystem::create_directory(dir.File("folder.note"));
    EXPECT_TRUE(ReadTraceNote(dir.File("folder.note")).Empty());
}

// A save that cannot be done says why and leaves the old note whole.
TEST(TraceNote, AFailedSaveSaysWhyAndKeepsTheOldNote)
{
    ONDRIX_SKIP_WITHOUT_FORK();
    TempDir dir;
    const std::string path = dir.File("a.note");
    const TraceNote old{"объект", "", "", "", "старое"};
    ASSERT_TRUE(WriteTraceNote(path, old));
    const std::string before = ReadBytes(path);

    const int code = testsupport::RunOnFullDisk([&] {
        const platform::WriteResult r = WriteTraceNote(path, {"новое", "", "", "", std::string(5000, 'z')});
        return r.Ok() ? 0 : static_cast<int>(r.Error());
    });
    EXPECT_EQ(code, static_cast<int>(platform::WriteError::TooLarge)); // EFBIG: the file may not grow
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(ReadTraceNote(path), old);

    const platform::WriteResult gone = WriteTraceNote(dir.File("removed/a.note"), old);
    EXPECT_EQ(gone.Error(), platform::WriteError::FolderMissing);
    EXPECT_FALSE(gone.Reason().empty());
}

// The tooltip's lines and the printed one-line summary carry only the filled fields, in the dialog's
// order; a slot reads the note beside the file it was loaded from.
TEST(TraceNote, LinesAndSummaryOfTheFilledFields)
{
    struct Case {
        TraceNote note;
        std::string lines, summary;
    };
    const Case cases[] = {
        {{}, "", ""},
        {{"АТС-5", "ТПП 100", "17", "Иванов", "обрыв\r\nу муфты"},
         "Объект: АТС-5\nКабель: ТПП 100\nПара: 17\nОператор: Иванов\nПримечание: обрыв\nу муфты",
         "Объект АТС-5, Кабель ТПП 100, Пара 17, Оператор Иванов, обрыв  у муфты"},
        {{"", "", "3", "", ""}, "Пара: 3", "Пара 3"},
        {{"", "", "", "", "только\rпримечание"}, "Примечание: только\nпримечание", "только примечание"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summary);
        EXPECT_EQ(NoteLines(c.note), c.lines);
        EXPECT_EQ(NoteSummary(c.note), c.summary);
    }

    TempDir dir;
    TraceSlot slot;
    EXPECT_TRUE(ReadSlotNote(slot).Empty());
    slot.folder = dir.Path();
    slot.name = "линия";
    ASSERT_TRUE(WriteTraceNote(NotePath(dir.Path(), "линия"), cases[2].note));
    EXPECT_EQ(ReadSlotNote(slot), cases[2].note);
}
