/*
 * Checks the rows ListReflectogramFolder builds for a folder: which files it takes, how header
 * values become cells, which notes are attached and how the files left out are counted. The tests
 * fill temporary folders with traces made from SampleHeader and RampSamples, list them and compare
 * cells by column index. Cells are text, markers are shown in metres at the header's KU, and a row
 * is told apart by its name cell, which has no extension.
 */
#include "core/files/ReflectogramFolder.h"

#include "support/TempDir.h"
#include "support/TraceFixtures.h"

#include <ctime>
#include <map>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>
#include "support/WinShims.h"

using testsupport::TempDir;
using testsupport::WriteTdr;

namespace {

// Sets a file's last-write time to a local calendar time.
void SetLocalTime(const std::string& path, int year, int month, int day, int hour, int minute, int second)
{
    std::tm tmv{};
    tmv.tm_year = year - 1900;
    tmv.tm_mon = month - 1;
    tmv.tm_mday = day;
    tmv.tm_hour = hour;
    tmv.tm_min = minute;
    tmv.tm_sec = second;
    // -1 lets mktime decide whether summer time applies on that date; a fixed 0 could shift the
    // hour where it does.
    tmv.tm_isdst = -1;
    utimbuf times{std::mktime(&tmv), std::mktime(&tmv)};
    // A fatal assertion in a helper ends the helper alone: the test goes on, already marked as
    // failed.
    ASSERT_EQ(utime(path.c_str(), &times), 0);
}

std::vector<std::string> Names(const std::vector<FolderRow>& rows)
{
    std::vector<std::string> names;
    for (const FolderRow& row : rows)
        names.push_back(row[kFolderNameColumn]);
    return names;
}

} // namespace

TEST(ReflectogramFolder, RowCellsInBothSpeedUnits)
{
    TempDir dir;
    TraceHeader h = testsupport::SampleHeader();
    h.ku = 2.0;
    h.pulse = -7;
    h.marker1 = 100;
    h.marker2 = 250.5;
    WriteTdr(dir.File("line 2.tdr"), h, testsupport::RampSamples());
    // The time is set after the write, because writing would move it on again.
    SetLocalTime(dir.File("line 2.tdr"), 2024, 3, 7, 9, 5, 2);

    const std::vector<FolderRow> ku = ListReflectogramFolder(dir.Path(), false);
    ASSERT_EQ(ku.size(), 1u);
    // Markers become metres by 1.5 / KU: 100 * 1.5 / 2 = 75 and 250.5 * 0.75 = 187.875. The first
    // cell is a single space, not an empty string.
    EXPECT_EQ(ku[0], (FolderRow{" ", "line 2", "1000.000", "-7", "2.000", "16", "3", "2", "75.000", "187.875",
                                "07.03.2024", "09:05:02"}));
    const std::vector<FolderRow> v2 = ListReflectogramFolder(dir.Path(), true);
    ASSERT_EQ(v2.size(), 1u);
    EXPECT_EQ(v2[0][kFolderSpeedColumn], "75.0");

    EXPECT_EQ(FolderColumnTitles(false), (std::array<std::string, kFolderColumns>{
                                             " ", "Название файла", "Масштаб", "Импульс", "КУ", "Осреднение",
                                             "Усиление", "Соглас.", "М1", "М2", "Дата", "Время"}));
    EXPECT_EQ(FolderColumnTitles(true)[kFolderSpeedColumn], "V/2");
}

// Only regular files of exactly 8706 bytes named *.tdr in any letter case are listed, under the name
// without the last four characters; the rest of the folder does not stop the listing.
TEST(ReflectogramFolder, ListsOnlyReflectogramsWhateverTheirNames)
{
    TempDir dir;
    const std::string good = testsupport::TdrBytes(testsupport::SampleHeader(), testsupport::RampSamples());
    testsupport::WriteBytes(dir.File("a.tdr"), good);
    // One byte under and, on the next line, one over the exact size, so that neither a minimum nor
    // a maximum alone would pass.
    testsupport::WriteBytes(dir.File("b_short.tdr"), good.substr(0, 8705));
    testsupport::WriteBytes(dir.File("c_long.tdr"), good + "x");
    testsupport::WriteBytes(dir.File("d.TDR"), good);
    testsupport::WriteBytes(dir.File("e.v2.final.tdr"), good);
    testsupport::WriteBytes(dir.File("кабель 7.tdr"), good);
    testsupport::WriteBytes(dir.File("f.txt"), good);
    testsupport::WriteBytes(dir.File("g.tdr.bak"), good);
    ASSERT_EQ(mkdir(dir.File("h.tdr").c_str(), 0755), 0);

    // Sorting first keeps the order of the listing out of this check.
    std::vector<std::string> names = Names(ListReflectogramFolder(dir.Path(), false));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "d", "e.v2.final", "кабель 7"}));
}

TEST(ReflectogramFolder, MissingOrEmptyFolderGivesNoRows)
{
    TempDir dir;
    EXPECT_TRUE(ListReflectogramFolder(dir.Path() + "gone/", false).empty());
    EXPECT_TRUE(ListReflectogramFolder(dir.Path(), false).empty());
    // A folder given without its separator, as a command line would.
    WriteTdr(dir.File("a.tdr"), testsupport::SampleHeader(), testsupport::RampSamples());
    // Path() ends in a separator, which is cut off here; the listing must still find the file
    // without it.
    EXPECT_EQ(ListReflectogramFolder(dir.Path().substr(0, dir.Path().size() - 1), false).size(), 1u);
}

// A header no recording can have lists its values as "—" (keeping name, date and time) and is marked
// for the grey row; files the list leaves out are counted by reason.
TEST(ReflectogramFolder, ImpossibleHeadersShowDashesAndLeftOutFilesAreCounted)
{
    TempDir dir;
    WriteTdr(dir.File("a.tdr"), testsupport::SampleHeader(), testsupport::RampSamples());
    // A zero KU and a negative range each spoil a header on their own; the file size stays right,
    // so both rows are still listed.
    TraceHeader noKu = testsupport::SampleHeader();
    noKu.ku = 0;
    WriteTdr(dir.File("b.tdr"), noKu, testsupport::RampSamples());
    TraceHeader noRange = testsupport::SampleHeader();
    noRange.range = -29299245.5;
    WriteTdr(dir.File("c.tdr"), noRange, testsupport::RampSamples());
    const std::string good = testsupport::TdrBytes(testsupport::SampleHeader(), testsupport::RampSamples());
    testsupport::WriteBytes(dir.File("d_short.tdr"), good.substr(0, 8705));
    testsupport::WriteBytes(dir.File("e_long.tdr"), good + "x");

    FolderLeftOut leftOut;
    const std::vector<FolderRow> rows = ListReflectogramFolder(dir.Path(), false, &leftOut);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].recording);
    EXPECT_EQ(rows[0][2], "1000.000");
    for (int r = 1; r <= 2; ++r) {
        EXPECT_FALSE(rows[static_cast<std::size_t>(r)].recording) << r;
        // Cells from 2 to the second marker come from header values; the date in cell 10 comes
        // from the file itself and must survive.
        for (int c = 2; c <= kFolderMarker2Column; ++c)
            EXPECT_EQ(rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)], "—") << r << "," << c;
        EXPECT_EQ(rows[static_cast<std::size_t>(r)][10], rows[0][10]);
    }
    EXPECT_EQ(rows[1][kFolderNameColumn], "b");
    EXPECT_EQ(leftOut.otherSize, 2);
    EXPECT_EQ(leftOut.unreadable, 0);
    EXPECT_EQ(LeftOutText(leftOut), "Не показаны файлы .tdr: 2 (другой размер: 2)");
    // The total is the sum of both counts, 1 + 3 = 4; a reason with a zero count is omitted, and
    // with no files left out the text is empty.
    EXPECT_EQ(LeftOutText({1, 3}), "Не показаны файлы .tdr: 4 (другой размер: 1; не удалось прочитать: 3)");
    EXPECT_EQ(LeftOutText({0, 1}), "Не показаны файлы .tdr: 1 (не удалось прочитать: 1)");
    EXPECT_EQ(LeftOutText({}), "");
}

// Each row carries the note of its own sidecar, named exactly as the file; anything else that looks
// like a sidecar (another letter case, a folder) leaves the note empty.
TEST(ReflectogramFolder, RowsCarryTheirSidecarNotes)
{
    TempDir dir;
    for (const char* name : {"a.tdr", "b.tdr", "c.tdr", "D.TDR"})
        WriteTdr(dir.File(name), testsupport::SampleHeader(), testsupport::RampSamples());
    ASSERT_TRUE(WriteTraceNote(dir.File("a.note"), {"АТС", "", "", "", "обрыв"}));
    ASSERT_TRUE(WriteTraceNote(dir.File("B.NOTE"), {"чужой регистр", "", "", "", ""}));
    ASSERT_EQ(mkdir(dir.File("c.note").c_str(), 0755), 0);
    // The base name must match in case, the extension need not: D.TDR is in capitals, yet its
    // sidecar is D.note.
    ASSERT_TRUE(WriteTraceNote(dir.File("D.note"), {"", "", "", "", "большими"}));
    ASSERT_TRUE(WriteTraceNote(dir.File("lonely.note"), {"без файла", "", "", "", ""}));

    std::map<std::string, TraceNote> notes;
    for (const FolderRow& row : ListReflectogramFolder(dir.Path(), false))
        notes[row[kFolderNameColumn]] = row.note;
    // lonely.note has no reflectogram beside it and makes no row, so four rows remain.
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes["a"], (TraceNote{"АТС", "", "", "", "обрыв"}));
    EXPECT_TRUE(notes["b"].Empty());
    EXPECT_TRUE(notes["c"].Empty());
    EXPECT_EQ(notes["D"].text, "большими");
}
