/*
 * Follows a command line from its raw arguments to the traces shown in the application. The first
 * tests give ParseCommandLine tables of arguments and compare the resulting CommandLine, while
 * another holds the usage text and manual pages to a list of options. A separate test covers the
 * escaping of text for the console. The StartupPaths tests then write real files, pass their paths
 * to CheckStartupPaths and look at the slots, folder and problems in the StartupOpen it returns.
 * The last two hand that result to a CVelmarApp before InitInstance and check the message boxes,
 * and one of them also the document and the library.
 */
#include "app/CommandLine.h"
#include "app/Console.h"
#include "app/Usage.h"
#include "app/MainFrame.h"
#include "app/VelmarApp.h"
#include "core/document/VelmarDoc.h"
#include "panels/library/FormMemory.h"
#include "platform/Paths.h"
#include "platform/qt/Dialogs.h"
#include "support/TempDir.h"
#include "support/TraceFixtures.h"

#include <filesystem>
#include <cstdio>
#include <gtest/gtest.h>
#include <tuple>
#include <sys/stat.h>
#include <unistd.h>
#include "support/WinShims.h"

namespace {

using Args = std::vector<std::string>;

// One row of the acceptance table: the arguments, then what the parsed line must hold. Rows are
// brace-initialised by position, so a field added or moved here means changing every row. The
// range, image size and difference pair are not part of it; the tests further down cover them.
struct GoodCase {
    Args args;
    Job job;
    Args paths;
    // Filled by the jobs that work on a folder, --list and --export-texts. A bare "dir" without an
    // option stays in paths instead, because the parser leaves it to CheckStartupPaths to find out
    // whether it is a folder.
    std::string folder;
    std::string output;
    SpeedOption speed;
    // Stays 0 where the speed option is a bare switch: "--list --v2 d" selects V2 with no number,
    // while "--report-pdf r.pdf --v2 75 a.tdr" selects V2 with 75.
    double speedValue;
};

TEST(CommandLine, AcceptsEveryForm)
{
    const std::vector<GoodCase> cases = {
        {{}, Job::Gui, {}, "", "", SpeedOption::None, 0},
        {{"dir"}, Job::Gui, {"dir"}, "", "", SpeedOption::None, 0},
        {{"a.tdr", "b.tdr", "c.tdr"}, Job::Gui, {"a.tdr", "b.tdr", "c.tdr"}, "", "", SpeedOption::None, 0},
        // A file manager passes every selected file; the window opens three and names the rest.
        {{"a", "b", "c", "d"}, Job::Gui, {"a", "b", "c", "d"}, "", "", SpeedOption::None, 0},
        // After "--" a name may begin with a dash.
        {{"--", "-x.tdr"}, Job::Gui, {"-x.tdr"}, "", "", SpeedOption::None, 0},
        {{"--help"}, Job::Help, {}, "", "", SpeedOption::None, 0},
        {{"a.tdr", "--help"}, Job::Help, {}, "", "", SpeedOption::None, 0},
        {{"-h"}, Job::Help, {}, "", "", SpeedOption::None, 0},
        {{"--version"}, Job::Version, {}, "", "", SpeedOption::None, 0},
        {{"--export-texts", "d"}, Job::ExportTexts, {}, "d", "", SpeedOption::None, 0},
        {{"--list", "d"}, Job::List, {}, "d", "", SpeedOption::None, 0},
        {{"--list", "--v2", "d"}, Job::List, {}, "d", "", SpeedOption::V2, 0},
        {{"--list", "d", "--ku"}, Job::List, {}, "d", "", SpeedOption::Ku, 0},
        {{"--list=d"}, Job::List, {}, "d", "", SpeedOption::None, 0},
        {{"--list", "--", "-d"}, Job::List, {}, "-d", "", SpeedOption::None, 0},
        {{"--export-texts", "--", "--v2"}, Job::ExportTexts, {}, "--v2", "", SpeedOption::None, 0},
        {{"--export-texts=a=b"}, Job::ExportTexts, {}, "a=b", "", SpeedOption::None, 0},
        {{"--report-pdf=r.pdf", "a.tdr", "--v2=75"}, Job::ReportPdf, {"a.tdr"}, "", "r.pdf", SpeedOption::V2, 75},
        {{"--report-pdf", "r.pdf", "--", "-a.tdr", "--ku"},
         Job::ReportPdf,
         {"-a.tdr", "--ku"},
         "",
         "r.pdf",
         SpeedOption::None,
         0},
        {{"--report-pdf", "r.pdf", "a.tdr"}, Job::ReportPdf, {"a.tdr"}, "", "r.pdf", SpeedOption::None, 0},
        {{"--report-pdf", "R.PDF", "a.tdr", "b.tdr", "c.tdr", "--ku", "1.47"},
         Job::ReportPdf,
         {"a.tdr", "b.tdr", "c.tdr"},
         "",
         "R.PDF",
         SpeedOption::Ku,
         1.47},
        {{"--report-pdf", "r.pdf", "--v2", "75", "a.tdr"},
         Job::ReportPdf,
         {"a.tdr"},
         "",
         "r.pdf",
         SpeedOption::V2,
         75},
    };
    for (const GoodCase& c : cases) {
        // All rows share the same assertion lines, so the arguments are attached to a failure to
        // show which row it came from.
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CommandLine line = ParseCommandLine(c.args);
        EXPECT_EQ(line.job, c.job);
        EXPECT_EQ(line.error, "");
        // Compares order as well as content, since the position of a path later decides the slot
        // its trace goes into.
        EXPECT_EQ(line.paths, c.paths);
        EXPECT_EQ(line.folder, c.folder);
        EXPECT_EQ(line.output, c.output);
        EXPECT_EQ(line.speed, c.speed);
        EXPECT_DOUBLE_EQ(line.speedValue, c.speedValue);
    }
}

// Covers the options of the table export and, because the parsed fields are the same, the
// difference pair for both the CSV and the PDF job.
TEST(CommandLine, ExportCsvTakesItsRowsAndRange)
{
    // Options stand after the paths and mix both ways of giving a value, "--range=62.5" and "--v2
    // 75". --samples takes no value, so the --v2 behind it must still be read as an option.
    CommandLine line = ParseCommandLine({"--export-csv", "t.csv", "a.tdr", "b.tdr", "--range=62.5", "--samples", "--v2", "75"});
    EXPECT_EQ(line.job, Job::ExportCsv) << line.error;
    EXPECT_EQ(line.output, "t.csv");
    // The outer parentheses keep the commas inside the braces from being read as separators of the
    // macro's arguments.
    EXPECT_EQ(line.paths, (Args{"a.tdr", "b.tdr"}));
    // 62.5 has an exact binary form, so plain equality is enough here.
    EXPECT_EQ(line.range, 62.5);
    EXPECT_TRUE(line.allSamples);
    EXPECT_EQ(line.speed, SpeedOption::V2);
    // The extension of the output is accepted in upper case too. The whole result is assigned
    // anew, so the checks below see the defaults and nothing from the first parse.
    line = ParseCommandLine({"--export-csv", "T.CSV", "a.tdr"});
    EXPECT_EQ(line.job, Job::ExportCsv) << line.error;
    // Zero stands for "no range given". It cannot be confused with a request, because "--range 0"
    // is rejected in the table of bad arguments.
    EXPECT_EQ(line.range, 0);
    EXPECT_FALSE(line.allSamples);
    // No difference trace is marked by -1, since 0 is already the index of the pair 1-2.
    EXPECT_EQ(line.differencePair, -1);
    // The pair of the difference trace, in either order.
    const struct {
        const char* value;
        // The index does not depend on the order typed: "2-3" and "3-2" both give 2, and only the
        // reversed flag tells them apart.
        int pair;
        bool reversed;
    } pairs[] = {{"1-2", 0, false}, {"1-3", 1, false}, {"2-3", 2, false}, {"3-2", 2, true}, {"2-1", 0, true}};
    for (const auto& p : pairs) {
        // Three paths are given because a pair naming trace 3 needs a third file; with only two,
        // "1-3" is an error.
        line = ParseCommandLine({"--report-pdf", "r.pdf", "a", "b", "c", "--difference", p.value});
        EXPECT_EQ(line.job, Job::ReportPdf) << line.error;
        EXPECT_EQ(line.differencePair, p.pair) << p.value;
        EXPECT_EQ(line.differenceReversed, p.reversed) << p.value;
    }
    line = ParseCommandLine({"--export-csv", "t.csv", "a", "b", "--difference=1-2"});
    EXPECT_EQ(line.job, Job::ExportCsv) << line.error;
    EXPECT_EQ(line.differencePair, 0);
}

TEST(CommandLine, ExportPngTakesItsSize)
{
    CommandLine line = ParseCommandLine({"--export-png", "g.png", "a.tdr", "b.tdr", "--size", "800x600", "--ku=1.6"});
    EXPECT_EQ(line.job, Job::ExportPng) << line.error;
    EXPECT_EQ(line.output, "g.png");
    EXPECT_EQ(line.paths, (Args{"a.tdr", "b.tdr"}));
    EXPECT_EQ(line.imageSize, (ImageSize{800, 600}));
    EXPECT_EQ(line.speed, SpeedOption::Ku);
    line = ParseCommandLine({"--export-png", "G.PNG", "a.tdr"});
    EXPECT_EQ(line.job, Job::ExportPng) << line.error;
    // The size used when --size is absent.
    EXPECT_EQ(line.imageSize, (ImageSize{1920, 1080}));
}

// Every bad command line is one line naming the offending argument.
TEST(CommandLine, RejectsBadArgumentsNamingThem)
{
    // Each row holds the arguments and the text the message must contain. What is blamed depends
    // on the job: "--list d --v2 75" names 75, because --v2 takes no value there and 75 is left
    // over, while in "--report-pdf r.pdf a --ku 1.5 --v2 100" it is --v2, a second speed option.
    const std::vector<std::pair<Args, std::string>> cases = {
        {{"--frobnicate"}, "--frobnicate"},
        {{"a.tdr", "-x"}, "-x"},
        {{"a.tdr", "--list", "d"}, "--list"},
        {{"a.tdr", "--ku", "1.5"}, "--ku"},
        {{"--version", "x"}, "x"},
        {{"--export-texts"}, "--export-texts"},
        {{"--list", "d", "e"}, "e"},
        {{"--list", "--version"}, "--version"},
        {{"--list="}, "--list"},
        {{"--list", "d", "--v2", "75"}, "75"},
        {{"--list", "--v2=1", "d"}, "--v2"},
        {{"--list", "--ku", "--v2", "d"}, "--v2"},
        {{"--export-texts", "d", "--ku"}, "--ku"},
        {{"--version=1"}, "1"},
        {{"--help=x"}, "--help=x"},
        {{"--report-pdf"}, "--report-pdf"},
        {{"--report-pdf", "r.pdf"}, "--report-pdf"},
        // A forgotten report name must not make the first reflectogram the output.
        {{"--report-pdf", "a.tdr", "b.tdr"}, "a.tdr"},
        {{"--report-pdf", "r.pdf", "a", "b", "c", "d"}, "d"},
        {{"--report-pdf", "r.pdf", "a", "--ku", "1.5", "--v2", "100"}, "--v2"},
        {{"--report-pdf", "r.pdf", "a", "--ku", "1.5", "--ku", "2"}, "--ku"},
        {{"--report-pdf", "r.pdf", "a", "--ku"}, "--ku"},
        {{"--report-pdf", "r.pdf", "a", "--ku", "abc"}, "abc"},
        {{"--report-pdf", "r.pdf", "a", "--ku", "1,5"}, "1,5"},
        {{"--report-pdf", "r.pdf", "a", "--ku", "0"}, "0"},
        {{"--report-pdf", "r.pdf", "a", "--v2", "-100"}, "-100"},
        {{"--report-pdf", "r.pdf", "a", "--ku", "nan"}, "nan"},
        {{"--report-pdf", "r.pdf", "a", "--ku", "1e999"}, "1e999"},
        {{"--report-pdf", "r.pdf", "a", "--ku", "1.5x"}, "1.5x"},
        {{"--report-pdf", "r.pdf", "a", "--zoom"}, "--zoom"},
        {{"--report-pdf", "r.pdf", "a", "--ku="}, "--ku"},
        {{"--report-pdf", "r.pdf", "a", "--zoom=2"}, "--zoom=2"},
        {{"--export-csv", "a.tdr", "b.tdr"}, "a.tdr"},
        {{"--export-csv", "t.csv", "a", "--range", "100"}, "100"},
        {{"--export-csv", "t.csv", "a", "--range", "0"}, "0"},
        {{"--export-csv", "t.csv", "a", "--samples=1"}, "--samples"},
        {{"--report-pdf", "r.pdf", "a", "--samples"}, "--samples"},
        {{"--export-png", "a.tdr", "b.tdr"}, "a.tdr"},
        {{"--export-png", "g.png", "a", "--size", "1920"}, "1920"},
        {{"--export-png", "g.png", "a", "--size=10x10"}, "10x10"},
        {{"--export-png", "g.png", "a", "--size"}, "--size"},
        {{"--export-csv", "t.csv", "a", "--size", "100x100"}, "--size"},
        {{"--report-pdf", "r.pdf", "a", "b", "--difference", "1-4"}, "1-4"},
        {{"--report-pdf", "r.pdf", "a", "b", "--difference", "1-1"}, "1-1"},
        {{"--report-pdf", "r.pdf", "a", "b", "--difference", "12"}, "12"},
        {{"--report-pdf", "r.pdf", "a", "b", "--difference"}, "--difference"},
        {{"--report-pdf", "r.pdf", "a", "b", "--difference=1-2", "--difference", "1-2"}, "--difference"},
        {{"--report-pdf", "r.pdf", "a", "b", "--difference", "1-3"}, "1-3"}, // no third trace
        {{"--export-csv", "t.csv", "a", "--difference", "2-1"}, "2-1"},
        {{"--list", "d", "--difference", "1-2"}, "--difference"},
        {{"--export-png", "g.png", "a", "b", "--difference", "1-2"}, "--difference"},
    };
    for (const auto& [args, named] : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const CommandLine line = ParseCommandLine(args);
        EXPECT_EQ(line.job, Job::Error);
        // Looks only for the argument inside the message, so the wording around it can change
        // without touching the table.
        EXPECT_NE(line.error.find(named), std::string::npos) << line.error;
        EXPECT_EQ(line.error.find('\n'), std::string::npos) << line.error;
    }
}

// The help and the manual pages come from one text: both name every option, the help fits a
// terminal, and no line of the page is taken by roff for a request it did not mean.
TEST(CommandLine, HelpAndManualPagesNameEveryOption)
{
    const std::string usage = UsageText();
    // One usage text carries both languages, unlike the manual page, which is made for one
    // language at a time.
    EXPECT_NE(usage.find("Использование"), std::string::npos);
    EXPECT_NE(usage.find("Usage"), std::string::npos);
    std::size_t start = 0;
    while (start < usage.size()) {
        const std::size_t end = usage.find('\n', start);
        const std::string line = usage.substr(start, end - start);
        std::size_t columns = 0;
        // Counts characters, not bytes, by leaving out UTF-8 continuation bytes, which have the
        // form 10xxxxxx. The letter "П" is D0 9F: D0 counts, 9F does not, so it takes one column
        // of the 80.
        for (const char c : line)
            columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        EXPECT_LE(columns, 80u) << line;
        start = end + 1;
    }
    for (const UsageLanguage language : {UsageLanguage::Russian, UsageLanguage::English}) {
        const std::string page = ManualPage(language);
        // Searching backwards from position 0 can only match at the very start, so this tests that
        // the page begins with its title request.
        EXPECT_EQ(page.rfind(".TH ONDRIX 1 ", 0), 0u);
        std::string plain; // as roff prints it
        for (std::size_t i = 0; i < page.size(); ++i) {
            // Undoes the two roff escapes the page uses, so that options can be searched for as a
            // reader sees them: "\-\-ku" becomes "--ku" and "\et" becomes "\t". At the last
            // character the compared piece is one long and cannot match, so reading page[i + 1]
            // stays inside the text.
            if (page.compare(i, 2, "\\-") == 0 || page.compare(i, 2, "\\e") == 0) {
                plain += page[i + 1] == '-' ? '-' : '\\';
                // Steps over the second character of the escape, which would otherwise be copied
                // as ordinary text.
                ++i;
            } else {
                plain += page[i];
            }
        }
        // The last entry is a backslash followed by the letter t, not a tab: the texts must
        // explain how a tab is written in the output.
        for (const char* option :
             {"--report-pdf", "--export-csv", "--samples", "--difference", "--export-png", "--size", "--export-texts", "--list",
              "--ku", "--v2", "--help", "--version", "\\t"}) {
            EXPECT_NE(usage.find(option), std::string::npos) << option;
            EXPECT_NE(plain.find(option), std::string::npos) << option;
        }
        std::size_t at = 0;
        // A line that starts with a dot is a request to roff, so text that happens to begin with
        // one would vanish from the page. Every such line must therefore be one of the four
        // requests listed. The title line is not visited, as no line feed comes before it.
        while ((at = page.find("\n.", at)) != std::string::npos) {
            ++at;
            const std::string request = page.substr(at, page.find_first_of(" \n", at) - at);
            EXPECT_TRUE(request == ".SH" || request == ".TP" || request == ".B" || request == ".br") << request;
        }
    }
    EXPECT_NE(ManualPage(UsageLanguage::Russian).find("ОПИСАНИЕ"), std::string::npos);
}

// What scripts read: one field per cell, one line per row, whatever the file name holds.
TEST(Console, EscapesWhatWouldBreakALineOrAField)
{
    // Each row is the input, the escaped text and whether invalid UTF-8 had to be replaced. Every
    // bad byte becomes its own U+FFFD, so FF FE gives two. Valid control characters are escaped
    // without counting as replaced: U+009B comes out as "\xc2\x9b". The text with a zero byte
    // needs its length, 8, spelled out, or it would end at "nul".
    const std::vector<std::tuple<std::string, std::string, bool>> cases = {
        {"plain name", "plain name", false},
        {"Кабель №1", "Кабель №1", false},
        {"a\tb", "a\\tb", false},
        {"cr\rlf\n", "cr\\rlf\\n", false},
        {"back\\slash", "back\\\\slash", false},
        {"bad\xff\xfe", "bad\xEF\xBF\xBD\xEF\xBF\xBD", true},
        {"cut\xD0", "cut\xEF\xBF\xBD", true}, // half of a Cyrillic letter
        // Nothing a terminal would obey gets through.
        {"\x1b]0;title\x07", "\\e]0;title\\x07", false},
        {std::string("nul\0del\x7f", 8), "nul\\x00del\\x7f", false},
        {"csi\xC2\x9B" "2J", "csi\\xc2\\x9b2J", false},
        {"nbsp\xC2\xA0ok", "nbsp\xC2\xA0ok", false},
    };
    for (const auto& [text, expected, replaced] : cases) {
        // Starts as the opposite of the expected answer, so the check fails if Escaped leaves the
        // flag untouched, in the false case as well as the true one.
        bool wasReplaced = !replaced;
        EXPECT_EQ(console::Escaped(text, &wasReplaced), expected) << text;
        EXPECT_EQ(wasReplaced, replaced) << text;
    }
}

// Googletest builds a new fixture object for each test, so every test works with its own TempDir.
class StartupPaths : public ::testing::Test {
protected:
    // Writes a valid trace under the given name and returns its full path. The name is used as it
    // is, extension included.
    std::string Trace(const std::string& name)
    {
        const std::string path = dir.File(name);
        testsupport::WriteTdr(path, testsupport::SampleHeader(), testsupport::RampSamples());
        return path;
    }

    testsupport::TempDir dir;
};

// The index of a slot is the position of the argument, so a bad file leaves a gap and the
// following ones do not move up.
TEST_F(StartupPaths, GoodFilesKeepTheirSlotsAndBadOnesAreNamedWithTheReason)
{
    const std::string a = Trace("a.tdr");
    // The upper-case extension must be recognised as well, and must be cut from the name just like
    // the lower-case one.
    const std::string c = Trace("c.TDR");
    // The extension is right but 100 bytes are too few for a trace, and the reason shown to the
    // user has to give that size.
    testsupport::WriteBytes(dir.File("short.tdr"), std::string(100, 'x'));
    const StartupOpen open = CheckStartupPaths({a, dir.File("short.tdr"), c});
    EXPECT_EQ(open.folder, dir.Path());
    ASSERT_TRUE(open.traces[0]);
    EXPECT_EQ(open.traces[0]->path, a);
    EXPECT_EQ(open.traces[0]->folder, dir.Path());
    EXPECT_EQ(open.traces[0]->name, "a");
    EXPECT_FALSE(open.traces[1]);
    ASSERT_TRUE(open.traces[2]);
    EXPECT_EQ(open.traces[2]->name, "c");
    ASSERT_EQ(open.problems.size(), 1u);
    EXPECT_NE(open.problems[0].find("short.tdr"), std::string::npos);
    EXPECT_NE(open.problems[0].find("100 байт"), std::string::npos) << open.problems[0];
}

// Beyond three, files are not opened but named together, the first few by name.
TEST_F(StartupPaths, FilesBeyondThreeAreNamedInOneLine)
{
    // Nine files: a, b and c are opened, d to h are named, and i is only counted, which gives the
    // "1" looked for below.
    std::vector<std::string> paths;
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h", "i"})
        paths.push_back(Trace(std::string(name) + ".tdr"));
    const StartupOpen open = CheckStartupPaths(paths);
    for (std::size_t k = 0; k < kMaxStartupTraces; ++k) {
        ASSERT_TRUE(open.traces[k]);
        EXPECT_EQ(open.traces[k]->path, paths[k]);
    }
    // The six surplus files share one problem entry instead of adding one each.
    ASSERT_EQ(open.problems.size(), 1u);
    const std::string& line = open.problems[0];
    // Holds in both directions: indices 3 to 7 must be quoted in the line, and the opened files 0
    // to 2 and the last one, 8, must not.
    for (std::size_t k = 0; k < paths.size(); ++k)
        EXPECT_EQ(line.find("«" + paths[k] + "»") != std::string::npos, k >= 3 && k < 8) << k << ": " << line;
    EXPECT_NE(line.find("и еще 1"), std::string::npos) << line;
    EXPECT_NE(line.find("три"), std::string::npos) << line;
}

TEST_F(StartupPaths, EachProblemNamesItsPath)
{
    std::filesystem::create_directory(dir.File("sub"));
    // The content is a valid trace, so the extension is the only thing left to object to.
    testsupport::WriteBytes(dir.File("trace.bin"),
                            testsupport::TdrBytes(testsupport::SampleHeader(), testsupport::RampSamples()));
    // Pairs a path with a piece of the reason expected for it; the loop below runs each through
    // the same checks.
    std::vector<std::pair<std::string, std::string>> cases = {
        {dir.File("none.tdr"), "нет такого файла или папки"},
        {dir.File("sub"), "папка"},
        {dir.File("trace.bin"), ".tdr"},
#ifndef _WIN32
        {"/dev/null", "не файл"},
#endif
    };
#ifdef _WIN32
    std::printf("skipped \"a device\": Wine shows NUL as no file at all\n");
#endif
    // The link points to itself, so resolving it never ends at a file. Where links cannot be made,
    // the case is reported as skipped and the other cases still run.
    if (testsupport::MakeSymlink("loop.tdr", dir.File("loop.tdr")))
        cases.emplace_back(dir.File("loop.tdr"), "слишком много символических ссылок");
    else
        std::printf("skipped \"link loop\": %s\n", testsupport::kNoLinksHere);
    for (const auto& [path, reason] : cases) {
        // Two paths, so a folder counts as a misplaced file and not as the folder to open.
        const StartupOpen open = CheckStartupPaths({path, Trace("ok.tdr")});
        ASSERT_EQ(open.problems.size(), 1u) << path;
        EXPECT_NE(open.problems[0].find("«" + path + "»"), std::string::npos) << open.problems[0];
        EXPECT_NE(open.problems[0].find(reason), std::string::npos) << open.problems[0];
        EXPECT_FALSE(open.traces[0]);
        EXPECT_TRUE(open.traces[1]);
        EXPECT_EQ(open.folder, dir.Path()); // the first good file's folder
    }
}

TEST_F(StartupPaths, OneFolderOpensInTheLibrary)
{
    std::filesystem::create_directory(dir.File("sub"));
    // The path goes down, up and down again to show that the folder is normalised: the result is
    // "sub/", with a trailing slash.
    const StartupOpen open = CheckStartupPaths({dir.File("sub/../sub")});
    EXPECT_EQ(open.folder, dir.File("sub/"));
    EXPECT_TRUE(open.problems.empty());
    // A folder alone is something to open, even though no slot holds a trace.
    EXPECT_FALSE(open.Empty());

    // A single path that does not exist is a problem and not a folder to open, so nothing is left
    // to open.
    const StartupOpen missing = CheckStartupPaths({dir.File("gone")});
    EXPECT_TRUE(missing.Empty());
    ASSERT_EQ(missing.problems.size(), 1u);
    EXPECT_NE(missing.problems[0].find("нет такого файла или папки"), std::string::npos);
}

TEST_F(StartupPaths, RelativeFileGetsAnAbsoluteFolder)
{
    Trace("rel.tdr");
    // The working directory belongs to the whole process, so it is remembered here and put back
    // right after the call. The assertions on the result come later because a failing ASSERT
    // leaves the test at once and would skip the return.
    const std::string cwd = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    const StartupOpen open = CheckStartupPaths({"rel.tdr"});
    ASSERT_EQ(chdir(cwd.c_str()), 0);
    ASSERT_TRUE(open.traces[0]);
    EXPECT_EQ(open.traces[0]->folder, dir.Path());
    EXPECT_EQ(open.traces[0]->path, dir.File("rel.tdr"));
}

TEST_F(StartupPaths, UnreadableFileIsNamed)
{
    // Root reads files whatever their mode bits say, so the failure this test needs would not
    // happen.
    if (geteuid() == 0)
        GTEST_SKIP() << kModeBitsDoNotHold;
    const std::string path = Trace("locked.tdr");
    // Leaves the owner only the right to write. Reading is given back straight after the check,
    // before any assertion can leave the test.
    chmod(path.c_str(), 0200);
    const StartupOpen open = CheckStartupPaths({path});
    chmod(path.c_str(), 0600);
    ASSERT_EQ(open.problems.size(), 1u);
    EXPECT_NE(open.problems[0].find("нет прав на чтение"), std::string::npos) << open.problems[0];
    EXPECT_TRUE(open.Empty());
}

// The application says in one box what it could not open, and says nothing when all went well.
TEST_F(StartupPaths, ApplicationShowsProblemsInOneMessageBox)
{
    platform::SetExecutableDirForTests(dir.Path());
    // Outlives both applications below, so its list of messages covers the two starts together.
    platform::ScriptedDialogs dialogs;
    platform::ScopedDialogs scoped(dialogs);
    {
        CVelmarApp app;
        // The result must be handed over before InitInstance, during which the problems are
        // reported.
        app.SetStartupOpen(CheckStartupPaths({dir.File("x.tdr"), dir.File("y.tdr")}));
        ASSERT_TRUE(app.InitInstance(false));
    }
    {
        CVelmarApp app;
        app.SetStartupOpen(CheckStartupPaths({Trace("ok.tdr")}));
        ASSERT_TRUE(app.InitInstance(false));
    }
    platform::SetExecutableDirForTests("");
    // Both bad paths of the first start share this one message; the second start, with a good
    // file, must not add another.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const std::string& text = dialogs.messages[0].text;
    EXPECT_NE(text.find("x.tdr"), std::string::npos);
    EXPECT_NE(text.find("y.tdr"), std::string::npos);
    EXPECT_EQ(dialogs.messages[0].icon, platform::MsgIcon::Warning);
}

// Files named at start go into П1, П2 in their order and the library lists their folder; a bad
// argument in the middle leaves its slot empty and the others still open.
TEST_F(StartupPaths, FilesOpenInTheirSlotsAndTheLibraryListsTheirFolder)
{
    platform::SetExecutableDirForTests(dir.Path());
    platform::ScriptedDialogs dialogs;
    platform::ScopedDialogs scoped(dialogs);
    {
        CVelmarApp app;
        // The missing file stands between two good ones, which shows that the third argument keeps
        // slot index 2 in the document too.
        app.SetStartupOpen(CheckStartupPaths({Trace("first.tdr"), dir.File("missing.tdr"), Trace("third.tdr")}));
        ASSERT_TRUE(app.InitInstance(false));
        const CVelmarDoc& doc = *app.Document();
        EXPECT_TRUE(doc.slots[0].shown);
        EXPECT_EQ(doc.slots[0].name, "first");
        EXPECT_FALSE(doc.slots[1].shown);
        EXPECT_TRUE(doc.slots[2].shown);
        EXPECT_EQ(doc.slots[2].name, "third");
        CFormMemory* library = app.MainFrame()->FormMemory();
        ASSERT_NE(library, nullptr);
        EXPECT_EQ(library->ReflectogramFolder(), dir.Path());
        // The test has written just two traces into this directory, so the missing file must not
        // get a row of its own.
        EXPECT_EQ(library->FileList().GetRowCount(), 2);
    }
    platform::SetExecutableDirForTests("");
    // The empty slot is explained to the user once, in a message naming the file.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find("missing.tdr"), std::string::npos);
}

} // namespace
