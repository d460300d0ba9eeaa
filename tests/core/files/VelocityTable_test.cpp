/*
 * Checks the cable velocity table, a UTF-16LE text file in which lines alternate between a name
 * and its value. ParseVelocityTable and SerialiseVelocityTable convert between bytes and entries,
 * and the read and write functions put them on disk. Values stay text throughout, so what the user
 * typed survives a round trip, and numbers come into play when a KU is shown or entered as V/2.
 * Failed saves must leave the old table byte for byte and give a reason.
 */
#include "core/units/Velocity.h"
#include "core/files/VelocityTable.h"
#include "platform/Codecs.h"
#include "platform/Format.h"
#include "support/SaveSurvival.h"
#include "support/TempDir.h"

#include <filesystem>
#include <functional>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// File bytes for UTF-8 text.
std::string Tku(const std::string& text)
{
    // Adds no byte-order mark; the case that needs one puts FF FE in front by hand.
    return platform::Utf8ToUtf16Le(text);
}

using Entries = std::vector<VelocityEntry>;

} // namespace

TEST(VelocityTable, ReadsLinePairsWhateverTheLineEnds)
{
    // Traced for "AB\rCD\n1.5\rЖ2\n": the first CR closes "AB" but pulls in C, so the lines are
    // "ABC", "D", "1.5Ж" and "2", and pair up as two entries. In CR LF the character after the CR
    // is the line feed, which is dropped. A name without a following line gets an empty value.
    const struct {
        const char* what;
        std::string bytes;
        Entries want;
    } cases[] = {
        {"LF", Tku("Кабель А\n1.53\nB\n2\n"), {{"Кабель А", "1.53"}, {"B", "2"}}},
        {"CR LF", Tku("Кабель А\r\n1.53\r\nB\r\n2\r\n"), {{"Кабель А", "1.53"}, {"B", "2"}}},
        {"no end at the last line", Tku("A\n1.5"), {{"A", "1.5"}}},
        // A lone CR ends the line and takes the next character along, a Cyrillic one whole.
        {"lone CR", Tku("AB\rCD\n1.5\rЖ2\n"), {{"ABC", "D"}, {"1.5Ж", "2"}}},
        {"CR at the very end", Tku("A\n1.5\r"), {{"A", "1.5"}}},
        {"CR CR: the second is dropped too", Tku("A\r\r1.5\n"), {{"A", "1.5"}}},
        {"odd line count", Tku("A\n1.5\nB\n"), {{"A", "1.5"}, {"B", ""}}},
        {"a blank line is an entry", Tku("A\n1.5\n\n"), {{"A", "1.5"}, {"", ""}}},
        {"empty file", "", {}},
        {"byte-order mark skipped", "\xFF\xFE" + Tku("A\n1.5\n"), {{"A", "1.5"}}},
        {"odd byte at the end ignored", Tku("A\n1.5\n") + "\x41", {{"A", "1.5"}}},
        {"single odd byte", "\x41", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ParseVelocityTable(c.bytes), c.want);
    }
}

TEST(VelocityTable, LongLinesAndBrokenUnitsReadWithoutLoss)
{
    // Far longer than any sensible name, to show that no line is cut or split at a buffer size.
    const std::string longName(300000, 'x');
    const Entries read = ParseVelocityTable(Tku(longName + "\n1.5\n"));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].name, longName);

    // An unpaired surrogate becomes a replacement character, not a broken string.
    const Entries broken = ParseVelocityTable(std::string("\x00\xD8\n\x00", 4));
    // The four bytes are the lone high surrogate D800 and a line feed. The length is passed
    // explicitly because the literal begins with a zero byte, which would otherwise end the string
    // at once.
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(broken[0].name, "\xEF\xBF\xBD");
}

TEST(VelocityTable, WritesLfOnlyWithoutMarkAndReadsBackTheSameTexts)
{
    // An empty name is written as a blank line and "abc" goes through as it is: the writer does
    // not judge values, and dropping either would shift the pairs after it.
    const Entries entries = {{"ТПП 10х2х0,4", "1.8"}, {"", "1.53"}, {"A", "abc"}};
    const std::string bytes = SerialiseVelocityTable(entries);
    EXPECT_EQ(bytes, Tku("ТПП 10х2х0,4\n1.8\n\n1.53\nA\nabc\n"));
    EXPECT_EQ(ParseVelocityTable(bytes), entries);

    // A line break inside a text is a blank: the next read still pairs names with their values.
    const std::string broken = SerialiseVelocityTable({{"Кабель\nА", "1.5"}, {"B\r\n", "2\r"}, {"C", "3"}});
    // Each break character becomes its own blank, so "B\r\n" reads back with two. Written raw, the
    // line feed in the first name would make "А" the value and move every later entry by one line.
    EXPECT_EQ(ParseVelocityTable(broken), (Entries{{"Кабель А", "1.5"}, {"B  ", "2 "}, {"C", "3"}}));
}

TEST(VelocityTable, ShownValueAndStoredKuPerUnit)
{
    // V/2 is 150 / KU with one decimal: 150 / 1.53 = 98.04, shown as 98.0. With v2 off the stored
    // text is shown untouched. "1e999" is beyond the range of a double, so it counts as unusable.
    const struct {
        const char* text;
        bool v2;
        const char* want;
    } shown[] = {
        {"1.5", false, "1.5"},
        {"1.5", true, "100.0"},
        {"1.53", true, "98.0"},
        {"2", true, "75.0"},
        // Values that are no usable KU show as stored instead of dividing by them.
        {"0", true, "0"},
        {"-1.5", true, "-1.5"},
        {"abc", true, "abc"},
        {"", true, ""},
        {"1e999", true, "1e999"},
    };
    for (const auto& c : shown)
        EXPECT_EQ(VelocityDisplayText(c.text, c.v2), c.want) << c.text << " " << c.v2;

    // The way back is the same division with three decimals: 150 / 98.5 = 1.5228, stored as 1.523.
    // A KU entered directly keeps its typed form, trailing zeros included, but must still be a
    // finite number above zero.
    const struct {
        const char* entered;
        bool v2;
        std::optional<std::string> stored;
    } entered[] = {
        {"1.500", false, "1.500"},
        {"7", false, "7"},
        {"98.5", true, "1.523"},
        {"100.0", true, "1.500"},
        // No usable KU: nothing to store ("inf" or a KU no distance can divide by).
        {"0", true, std::nullopt},
        {"", true, std::nullopt},
        {".", true, std::nullopt},
        {"abc", true, std::nullopt},
        {"1e999", true, std::nullopt},
        {"-50", true, std::nullopt},
        {"0", false, std::nullopt},
        {"1e999", false, std::nullopt},
        {"-1", false, std::nullopt},
    };
    for (const auto& c : entered)
        EXPECT_EQ(KuTextFromEntered(c.entered, c.v2), c.stored) << c.entered << " " << c.v2;
}

TEST(VelocityTable, FileRoundTripAndFailedWritesKeepTheOldTable)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("t.tku");
    Entries read;
    // Reading reports failure through its return value and delivers the entries through the second
    // argument, so a missing table can be told from an empty one.
    EXPECT_FALSE(ReadVelocityTable(path, read));
    EXPECT_FALSE(ReadVelocityTable(dir.Path(), read)); // a folder is no table

    const Entries entries = {{"A", "1.53"}, {"B", "2.2"}};
    ASSERT_TRUE(WriteVelocityTable(path, entries));
    ASSERT_TRUE(ReadVelocityTable(path, read));
    EXPECT_EQ(read, entries);

    EXPECT_FALSE(WriteVelocityTable(dir.Path(), entries));
    // The writer does not create missing folders.
    EXPECT_FALSE(WriteVelocityTable(dir.File("missing/t.tku"), entries));
}

// A table that cannot be written stays as it was, and the writer says why.
TEST(VelocityTable, FailedWritesLeaveTheTableAndSayWhy)
{
    const struct Case {
        const char* name;
        std::function<std::string(testsupport::TempDir&)> prepare; // gives the path written
        const char* reason;
        bool fullDisk = false;
    } cases[] = {
        {"read-only file",
         [](testsupport::TempDir& d) {
             chmod(d.File("t.tku").c_str(), 0444);
             return d.File("t.tku");
         },
         "файл только для чтения"},
        {"folder removed",
         [](testsupport::TempDir& d) {
             // Created and removed again, so the path has a parent that is gone and the folder
             // still ends with one entry.
             std::filesystem::create_directory(d.File("sub"));
             std::filesystem::remove(d.File("sub"));
             return d.File("sub/t.tku");
         },
         "папка не найдена"},
        {"a folder in its place", [](testsupport::TempDir& d) { return d.Path(); },
         "на месте файла находится папка или устройство"},
        {"full disk", [](testsupport::TempDir& d) { return d.File("t.tku"); }, "превышен допустимый размер файла",
         true},
    };
    const std::string old = Tku("A\n1.53\n");
    const Entries changed = {{"A", "1.53"}, {"Кабель", "2.2"}};
    for (const Case& c : cases) {
        // Skips the cases that cannot be provoked in the current environment.
        if (!testsupport::FailureCaseRuns(c.name, c.fullDisk))
            continue;
        testsupport::TempDir dir;
        // The old table is written before prepare runs, because the read-only case changes the
        // mode of an existing file.
        testsupport::WriteBytes(dir.File("t.tku"), old);
        const std::string path = c.prepare(dir);
        // The full-disk write runs in a child, from which only the error number returns; FromErrno
        // turns it back into a result, so all cases compare the same reason text.
        const platform::WriteResult result =
            c.fullDisk ? platform::WriteResult::FromErrno(testsupport::RunOnFullDisk(
                             [&] { return WriteVelocityTable(path, changed).SystemError(); }))
                       : WriteVelocityTable(path, changed);
        EXPECT_EQ(result.Reason(), c.reason) << c.name;
        EXPECT_EQ(testsupport::ReadBytes(dir.File("t.tku")), old) << c.name;
        // The one entry is t.tku itself; a second would be a temporary file left behind by the
        // failed save.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << c.name;
    }
}
