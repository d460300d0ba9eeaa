/*
 * Checks how grid-file text becomes sites, table rows and spans, how edits change that text, and
 * what saving does to the file on disk. Tests of reading and editing parse bytes held in the test
 * through Parsed and compare the results with worked values; those on encodings, new grids, failed
 * writes and listings go through a temporary folder. Three units meet here: LENGTH keys hold
 * thousandths of a position, GridSite lengths hundredths, and rows show metres, which are
 * positions times 1.5 over the site's KU. Site numbers start at 1, vector indexes at 0.
 */
#include "core/files/GridFile.h"

#include "platform/Codecs.h"
#include "support/SaveSurvival.h"
#include "support/TempDir.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>

namespace {

using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

// Two sites as a grid file holds them: 100 position units at KU 1.5, 250 at KU 2.5.
const char* const kTwoSites = "[PIECE]\r\nAMOUNT=2\r\nSCALE=6\r\n"
                              "[SITE1]\r\nNAME1=\r\nLENGTH1=100000\r\nVFACTOR1=1500\r\n"
                              "[SITE2]\r\nNAME2=Ввод\r\nLENGTH2=250000\r\nVFACTOR2=2500\r\n";

GridFile Parsed(std::string_view bytes)
{
    GridFile grid;
    grid.Parse(bytes);
    return grid;
}

std::string Cp1251(const std::string& utf8)
{
    return platform::Utf8ToCp1251(utf8);
}

} // namespace

TEST(GridFile, SitesAndRowsFollowEachOtherSiteBySite)
{
    const GridFile grid = Parsed(kTwoSites);
    ASSERT_EQ(grid.SiteCount(), 2);

    const std::vector<GridSite> sites = grid.Sites();
    ASSERT_EQ(sites.size(), 2u);
    EXPECT_DOUBLE_EQ(sites[0].ku, 1.5);
    EXPECT_DOUBLE_EQ(sites[0].length, 10000);
    EXPECT_DOUBLE_EQ(sites[0].start, 0);
    EXPECT_DOUBLE_EQ(sites[0].end, 10000);
    EXPECT_DOUBLE_EQ(sites[1].ku, 2.5);
    EXPECT_DOUBLE_EQ(sites[1].start, 10000);
    EXPECT_DOUBLE_EQ(sites[1].end, 35000);

    const std::vector<SiteRow> ku = grid.Rows(false);
    ASSERT_EQ(ku.size(), 2u);
    EXPECT_EQ(ku[0].number, "1");
    EXPECT_EQ(ku[0].name, ""); // an empty NAME stays empty
    EXPECT_EQ(ku[0].end, "100.00");
    EXPECT_EQ(ku[1].name, "Ввод");
    EXPECT_EQ(ku[1].start, "100.00");
    // Metres depend on each site's own KU: 250 positions at 2.5 are 250 * 1.5 / 2.5 = 150, added
    // to the 100 metres of the first site.
    EXPECT_EQ(ku[1].end, "250.00");
    EXPECT_EQ(ku[1].length, "150.00");
    EXPECT_EQ(ku[1].speed, "2.500");
    // With true the speed cell holds 150 / KU in place of KU, here 150 / 2.5.
    EXPECT_EQ(grid.Rows(true)[1].speed, "60.0");
}

TEST(GridFile, MissingKeysReadAsDefaultsAndAZeroKuIsNeverDividedBy)
{
    // Site 1 lacks a name, site 2 has a VFACTOR that cannot serve as a divisor, and site 3 has a
    // section but none of its keys, since NAME3x is not NAME3.
    const GridFile grid = Parsed("[PIECE]\nAMOUNT=3\n[SITE1]\nVFACTOR1=2000\nLENGTH1=100000\n"
                                 "[SITE2]\nVFACTOR2=0\nLENGTH2=3000\n[SITE3]\nNAME3x=1\n");
    ASSERT_EQ(grid.SiteCount(), 3);
    const std::vector<GridSite> sites = grid.Sites();
    EXPECT_DOUBLE_EQ(sites[0].ku, 2.0);
    EXPECT_DOUBLE_EQ(sites[0].length, 10000);
    EXPECT_DOUBLE_EQ(sites[0].end, 10000);
    EXPECT_DOUBLE_EQ(sites[1].ku, 1.5); // VFACTOR 0: the default KU, not a division by zero
    EXPECT_DOUBLE_EQ(sites[2].ku, 1.5);
    EXPECT_DOUBLE_EQ(sites[2].length, 0);

    const std::vector<SiteRow> rows = grid.Rows(true);
    EXPECT_EQ(rows[0].end, "75.00");
    EXPECT_EQ(rows[1].length, "3.00");
    EXPECT_EQ(rows[1].speed, "100.0");
    // An absent NAME gives a numbered name, unlike a NAME that is present but empty.
    EXPECT_EQ(rows[2].name, "Участок 3");
    EXPECT_EQ(grid.ScaleText(), "0");
    EXPECT_EQ(Parsed("").AmountText(), "0");
}

// AMOUNT is the number of sites (those without a section read as defaults) up to 10,000; only a
// larger, damaged AMOUNT falls back on the numbered sections the file holds.
TEST(GridFile, AmountCountsTheSitesUpToTenThousand)
{
    // The fallback takes the highest usable section number, not how many sections there are: SITE1
    // and SITE5 give 5. A number counts only when written plainly, without leading zero or space,
    // and up to 10000, so SITE10001 is passed over and SITE10000 decides.
    struct Case {
        const char* text;
        int sites;
    } cases[] = {
        {"[PIECE]\nAMOUNT=3\n[SITE1]\n[SITE2]\n", 3},
        {"[PIECE]\nAMOUNT=7\n", 7},
        {"[PIECE]\nAMOUNT=1\n[SITE1]\n[SITE2]\n[SITE3]\n", 1},
        {"[PIECE]\nAMOUNT=10000\n", 10000},
        {"[PIECE]\nAMOUNT=10001\n[SITE1]\n[SITE5]\n", 5},
        {"[PIECE]\nAMOUNT=4294967295\n[SITE1]\n[SITE2]\n", 2},
        {"[PIECE]\nAMOUNT=-1\n[site1]\nLENGTH1=5\n", 1}, // section names without case
        {"[PIECE]\nAMOUNT=4294967295\n[SITE4000000000]\n[SITE01]\n[SITE 2]\n", 0},
        {"[PIECE]\nAMOUNT=4294967295\n[SITE10000]\n[SITE10001]\n", 10000},
        {"AMOUNT=2\n[SITE1]\n[SITE2]\n", 0}, // AMOUNT outside PIECE
    };
    for (const Case& c : cases) {
        const GridFile grid = Parsed(c.text);
        EXPECT_EQ(grid.SiteCount(), c.sites) << c.text;
        EXPECT_EQ(grid.Sites().size(), static_cast<std::size_t>(c.sites)) << c.text;
        EXPECT_EQ(grid.Rows(false).size(), static_cast<std::size_t>(c.sites)) << c.text;
    }
    // Entries are picked by index here and below, so a row added to the table must go after the
    // ones used.
    EXPECT_EQ(Parsed(cases[5].text).AmountText(), "4294967295"); // the grid list shows it as stored

    // A site past the sections is a real site: the next one added is the one after it.
    GridFile grid = Parsed(cases[0].text);
    EXPECT_EQ(grid.Name(3), "Участок 3");
    EXPECT_DOUBLE_EQ(grid.Ku(3), 1.5);
    // Goes in as site 4 because AMOUNT said 3, although the text has sections for sites 1 and 2
    // alone.
    grid.AddSite(2.0);
    EXPECT_NE(grid.Serialise().find("AMOUNT=4"), std::string::npos);
    EXPECT_NE(grid.Serialise().find("[SITE4]"), std::string::npos);
}

// Where a site starts and ends, in positions and in the metres the site list shows.
TEST(GridFile, SpanOfASiteSumsTheSitesBeforeIt)
{
    const GridFile grid = Parsed(kTwoSites);
    const SiteSpan first = grid.Span(1);
    EXPECT_EQ(first.startPosition, 0);
    EXPECT_EQ(first.endPosition, 100);
    EXPECT_EQ(first.startMetres, 0);
    EXPECT_EQ(first.ku, 1.5);
    const SiteSpan second = grid.Span(2);
    // Positions add up as stored, 100 + 250 = 350 at the end, while startMetres converts the sites
    // before this one at their own KU.
    EXPECT_EQ(second.startPosition, 100);
    EXPECT_EQ(second.endPosition, 350);
    EXPECT_DOUBLE_EQ(second.startMetres, 100);
    EXPECT_EQ(second.ku, 2.5);
    EXPECT_EQ(grid.Rows(false)[1].start, "100.00");
}

TEST(GridFile, ScaleCellShowsTheRangeOfTheIndexOrNothing)
{
    // Index n stands for 15.625 * 2^n, shown to one decimal: 6 gives 1000.0 and 13, the last one,
    // 128000.0. A fraction is dropped (6.9 reads as 6), spaces around the number are ignored, and
    // text that is no number or overflows a double reads as index 0. A whole number outside 0 to
    // 13 gives an empty cell.
    struct Case {
        const char* scale;
        const char* cell;
    } cases[] = {{"0", "15.6"}, {"6", "1000.0"}, {"6.9", "1000.0"}, {"13", "128000.0"}, {"14", ""},
                 {"-1", ""},    {"abc", "15.6"}, {"1e400", "15.6"}, {" 7 ", "2000.0"}};
    for (const Case& c : cases)
        EXPECT_EQ(ScaleCellText(c.scale), c.cell) << c.scale;
}

TEST(GridFile, NamesSurviveARoundTripInTheEncodingTheFileWasReadIn)
{
    TempDir dir;
    // utf8 tells which encoding the saved bytes must be in. Plain ASCII is valid in both, so the
    // third case pins down the choice: a Cyrillic name set afterwards is written in windows-1251.
    struct Case {
        const char* label;
        std::string bytes;
        bool utf8;
    } cases[] = {
        {"windows-1251", Cp1251("[PIECE]\r\nAMOUNT=1\r\n[SITE1]\r\nNAME1=Отвод\r\n"), false},
        {"utf-8", "[PIECE]\r\nAMOUNT=1\r\n[SITE1]\r\nNAME1=Отвод\r\n", true},
        {"ascii is taken as windows-1251", "[PIECE]\r\nAMOUNT=1\r\n[SITE1]\r\nNAME1=x\r\n", false},
    };
    for (const Case& c : cases) {
        const std::string path = dir.File("g.pie");
        WriteBytes(path, c.bytes);
        GridFile grid;
        ASSERT_TRUE(grid.Load(path));
        ASSERT_TRUE(grid.SetName(1, "Муфта №2 ё"));
        ASSERT_TRUE(grid.Save(path));
        const std::string written = ReadBytes(path);
        // The new name tells the encodings apart, because its windows-1251 bytes do not form valid
        // UTF-8.
        EXPECT_EQ(platform::IsValidUtf8(written), c.utf8) << c.label;
        EXPECT_NE(written.find(c.utf8 ? "Муфта №2 ё" : Cp1251("Муфта №2 ё")), std::string::npos) << c.label;
        GridFile again;
        again.Load(path);
        EXPECT_EQ(again.Name(1), "Муфта №2 ё") << c.label;
    }
}

TEST(GridFile, NewGridHoldsExactlyAmountAndScaleAndTakesNamesInWindows1251)
{
    TempDir dir;
    const std::string path = dir.File("new.pie");
    WriteBytes(path, "old content that must go\r\n");
    ASSERT_TRUE(CreateGridFile(path, 6));
    EXPECT_EQ(ReadBytes(path), "[PIECE]\r\nAMOUNT=0\r\nSCALE=6\r\n");

    GridFile grid;
    // The created file is pure ASCII, so it loads as windows-1251, and that decides how the name
    // added below is stored.
    grid.Load(path);
    EXPECT_EQ(grid.SiteCount(), 0);
    grid.AddSite(1.5);
    ASSERT_TRUE(grid.SetName(1, "Ввод"));
    ASSERT_TRUE(grid.Save(path));
    // The whole file is compared, which also fixes the order of sections and keys and the CRLF
    // line ends. AddSite stored one position (1000) at KU 1.5 (1500).
    EXPECT_EQ(ReadBytes(path), "[PIECE]\r\nAMOUNT=1\r\nSCALE=6\r\n[SITE1]\r\nNAME1=" + Cp1251("Ввод") +
                                   "\r\nLENGTH1=1000\r\nVFACTOR1=1500\r\n");
}

TEST(GridFile, AddingAppendsAnEmptySiteOfOneUnitAtTheGivenKu)
{
    GridFile grid = Parsed(kTwoSites);
    grid.AddSite(1.5);
    ASSERT_EQ(grid.SiteCount(), 3);
    const std::string text = grid.Serialise();
    EXPECT_NE(text.find("AMOUNT=3\r\n"), std::string::npos);
    EXPECT_NE(text.find("[SITE3]\r\nNAME3=\r\nLENGTH3=1000\r\nVFACTOR3=1500\r\n"), std::string::npos);
    const SiteRow row = grid.Rows(false)[2];
    EXPECT_EQ(row.name, "");
    EXPECT_EQ(row.length, "1.00");

    // A KU that would divide by zero is not stored.
    grid.AddSite(0);
    // The site is still added, at KU 1.5; SetKu, by contrast, refuses 0 and changes nothing.
    EXPECT_NE(grid.Serialise().find("VFACTOR4=1500"), std::string::npos);
}

TEST(GridFile, DeletingRenumbersTheLaterSitesAndKeepsScale)
{
    GridFile grid = Parsed("; note\r\n[PIECE]\r\nAMOUNT=3\r\nSCALE=9\r\nOTHER=1\r\n"
                           "[SITE1]\r\nNAME1=a\r\nLENGTH1=1\r\nVFACTOR1=1001\r\n"
                           "[SITE2]\r\nNAME2=b\r\nLENGTH2=2\r\nVFACTOR2=1002\r\n"
                           "[SITE3]\r\nNAME3=c\r\nLENGTH3=3\r\nVFACTOR3=1003\r\n");
    EXPECT_FALSE(grid.DeleteSite(4));
    EXPECT_FALSE(grid.DeleteSite(0));
    ASSERT_TRUE(grid.DeleteSite(2));
    // Site 3 moves into the gap, and its keys are renamed with its section: SITE3/NAME3 become
    // SITE2/NAME2. What is left is AMOUNT, SCALE and the sites: the note line and OTHER do not
    // outlive a deletion.
    EXPECT_EQ(grid.Serialise(), "[PIECE]\r\nAMOUNT=2\r\nSCALE=9\r\n"
                                "[SITE1]\r\nNAME1=a\r\nLENGTH1=1\r\nVFACTOR1=1001\r\n"
                                "[SITE2]\r\nNAME2=c\r\nLENGTH2=3\r\nVFACTOR2=1003\r\n");
    EXPECT_EQ(grid.SiteCount(), 2);
}

TEST(GridFile, LengthsAndSpeedsThatWouldBreakTheFileAreNotWritten)
{
    GridFile grid = Parsed(kTwoSites);
    const std::string before = grid.Serialise();
    EXPECT_FALSE(grid.SetLengthPositions(1, -0.5)); // an end before the start
    EXPECT_FALSE(grid.SetLengthPositions(1, std::numeric_limits<double>::infinity()));
    // 5e6 positions would need LENGTH1=5000000000, above the unsigned 32-bit maximum of
    // 4294967295.
    EXPECT_FALSE(grid.SetLengthPositions(1, 5e6)); // beyond the unsigned key
    // 0.0004 is positive but rounds to VFACTOR 0, which would read back as the default KU.
    for (double ku : {0.0, -1.5, 0.0004, std::numeric_limits<double>::infinity(),
                      std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(grid.SetKu(2, ku)) << ku;
    EXPECT_FALSE(grid.SetKu(3, 1.5)); // no such site
    EXPECT_FALSE(grid.SetName(0, "x"));
    // What a site already holds is not written again (a missing key reads as what it shows).
    EXPECT_FALSE(grid.SetLengthPositions(1, 100));
    EXPECT_FALSE(grid.SetKu(2, 2.5));
    EXPECT_FALSE(grid.SetName(2, "Ввод"));
    EXPECT_EQ(grid.Serialise(), before);
    // A setter compares with the value as read, defaults included: VFACTOR1=0 reads as 1.5, so
    // setting 1.5 changes nothing and the stored 0 stays.
    GridFile sparse = Parsed("[PIECE]\r\nAMOUNT=1\r\n[SITE1]\r\nVFACTOR1=0\r\n");
    EXPECT_FALSE(sparse.SetName(1, "Участок 1"));
    EXPECT_FALSE(sparse.SetKu(1, 1.5));
    EXPECT_FALSE(sparse.SetLengthPositions(1, 0));
    EXPECT_EQ(sparse.Serialise(), "[PIECE]\r\nAMOUNT=1\r\n[SITE1]\r\nVFACTOR1=0\r\n");

    ASSERT_TRUE(grid.SetLengthPositions(1, 50));
    // 1.001 * 1000 falls just below 1001 in a double, so the key needs rounding; cutting off the
    // fraction would store 1000.
    ASSERT_TRUE(grid.SetKu(2, 1.001));
    ASSERT_TRUE(grid.SetLengthPositions(2, 0));
    const std::string after = grid.Serialise();
    EXPECT_NE(after.find("LENGTH1=50000\r\n"), std::string::npos);
    EXPECT_NE(after.find("VFACTOR2=1001\r\n"), std::string::npos);
    EXPECT_NE(after.find("LENGTH2=0\r\n"), std::string::npos);
}

// A save or a new grid that cannot be written leaves the old file whole, and says why.
TEST(GridFile, FailedWritesLeaveTheFileAndSayWhy)
{
    const struct Case {
        const char* name;
        std::function<std::string(TempDir&)> prepare; // gives the path written
        const char* reason;
        bool fullDisk = false;
    } cases[] = {
        {"read-only file",
         [](TempDir& d) {
             chmod(d.File("g.pie").c_str(), 0444);
             return d.File("g.pie");
         },
         "файл только для чтения"},
        {"folder removed",
         [](TempDir& d) {
             std::filesystem::create_directory(d.File("sub"));
             std::filesystem::remove(d.File("sub"));
             return d.File("sub/g.pie");
         },
         "папка не найдена"},
        {"full disk", [](TempDir& d) { return d.File("g.pie"); }, "превышен допустимый размер файла", true},
    };
    for (const Case& c : cases) {
        if (!testsupport::FailureCaseRuns(c.name, c.fullDisk))
            continue;
        TempDir dir;
        WriteBytes(dir.File("g.pie"), kTwoSites);
        const std::string path = c.prepare(dir);
        GridFile grid = Parsed(kTwoSites);
        // The grid must differ from the file on disk, or a save that wrongly went through could
        // leave the same bytes and pass unseen.
        ASSERT_TRUE(grid.DeleteSite(1));
        for (const bool create : {false, true}) {
            const auto write = [&] { return create ? CreateGridFile(path, 3) : grid.Save(path); };
            // RunOnFullDisk hands back an error number, so the result is rebuilt from it to get at
            // the reason text.
            const platform::WriteResult result =
                c.fullDisk ? platform::WriteResult::FromErrno(
                                 testsupport::RunOnFullDisk([&] { return write().SystemError(); }))
                           : write();
            EXPECT_EQ(result.Reason(), c.reason) << c.name << (create ? ", new grid" : ", save");
            EXPECT_EQ(ReadBytes(dir.File("g.pie")), kTwoSites) << c.name;
            // g.pie alone may be in the folder: a temporary file left by the failed write would
            // make this 2.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << c.name;
        }
    }
}

TEST(GridFile, ListingShowsEveryGridFileWhateverItHolds)
{
    TempDir dir;
    WriteBytes(dir.File("Город.pie"), Cp1251(kTwoSites));
    WriteBytes(dir.File("UPPER CASE.PIE"), "[PIECE]\rAMOUNT=5\rSCALE=3\r"); // CR-only line ends
    // The length is given because the data starts with a zero byte; built from the bare literal,
    // the string would be empty.
    WriteBytes(dir.File("binary.pie"), std::string("\0\xff\x01[PIECE\n\x80=", 12));
    WriteBytes(dir.File("notes.txt"), "[PIECE]\nAMOUNT=1\n");
    const std::vector<GridListRow> rows = ListGridFiles(dir.Path());
    ASSERT_EQ(rows.size(), 3u);
    // Names are expected in byte order, capitals before small Latin letters and Cyrillic last.
    // notes.txt has grid text but the wrong extension, so it is left out.
    EXPECT_EQ(rows[0].name, "UPPER CASE");
    EXPECT_EQ(rows[0].amount, "5");
    EXPECT_EQ(rows[0].scale, "125.0");
    EXPECT_EQ(rows[1].name, "binary");
    EXPECT_EQ(rows[1].amount, "0");
    EXPECT_EQ(rows[1].scale, "15.6");
    EXPECT_EQ(rows[2].name, "Город");
    EXPECT_EQ(rows[2].amount, "2");
    EXPECT_EQ(rows[2].scale, "1000.0");
    EXPECT_EQ(rows[2].date.size(), 10u); // the year in four digits, as the reflectogram list has it
    EXPECT_EQ(rows[2].time.size(), 8u);

    // The listed name has lost its extension, so GridPath must find the file by its real spelling,
    // .PIE included.
    EXPECT_EQ(GridPath(dir.Path(), "UPPER CASE"), dir.File("UPPER CASE.PIE"));
    EXPECT_TRUE(ListGridFiles(dir.File("missing/")).empty());
}

TEST(GridFile, AnyBytesParseWithoutHarm)
{
    // The inputs cover a lone zero byte, unclosed brackets, empty keys, values too large or not
    // numeric, and a byte order mark before the largest unsigned length.
    const std::string inputs[] = {
        std::string(1, '\0'), std::string(4096, '['), "[SITE1]\n=\n==\n[\n]",
        "[PIECE]\nAMOUNT=99999999999999999999\nSCALE=nan\n",
        std::string("\xEF\xBB\xBF[PIECE]\nAMOUNT=1\n[SITE1]\nLENGTH1=4294967295\n")};
    for (const std::string& bytes : inputs) {
        const GridFile grid = Parsed(bytes);
        for (const GridSite& site : grid.Sites()) {
            EXPECT_TRUE(std::isfinite(site.end));
            EXPECT_GT(site.ku, 0);
        }
        grid.Rows(true);
        ScaleCellText(grid.ScaleText());
    }
}
