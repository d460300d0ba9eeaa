/*
 * Checks the text reports made from reflectograms: one signed decimal per sample, each line ended
 * by CR LF. TraceText builds the text in memory, WriteReportFiles applies it to a folder and puts
 * a .txt beside each usable .tdr, and ReportSkipReasons turns the returned counts into the message
 * for the user. The folder tests compare written files with TraceText output, so the format itself
 * is pinned down by the first test alone. A file that fails is counted and the run goes on to the
 * next.
 */
#include "core/files/TraceTexts.h"

#include "support/SaveSurvival.h"
#include "support/TempDir.h"
#include "support/TraceFixtures.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include "support/WinShims.h"

using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;
using testsupport::WriteTdr;

namespace {

// Traces of a single value make reports that differ from file to file, so a report written under
// the wrong name is noticed.
TraceSamples Constant(int value)
{
    TraceSamples s{};
    s.fill(static_cast<std::int8_t>(value));
    return s;
}

} // namespace

TEST(TraceTexts, EverySampleValueAsSignedDecimalWithCrLf)
{
    TraceSamples s{};
    // Covers both ends of the signed range and every text length from one to four characters. 0x80
    // must give -128 and 0xFF -1, which would come out as 128 and 255 if the bytes were taken as
    // unsigned.
    const std::uint8_t bytes[] = {0x80, 0xFF, 0x00, 0x7F, 0x0A, 0xF6, 0x64, 0x9C};
    for (std::size_t i = 0; i < std::size(bytes); ++i)
        s[i] = static_cast<std::int8_t>(bytes[i]);
    const std::string text = TraceText(s);
    EXPECT_EQ(text.substr(0, 38), "-128\r\n-1\r\n0\r\n127\r\n10\r\n-10\r\n100\r\n-100\r\n");
    // The other 7992 samples are 0.
    EXPECT_EQ(text.size(), 38u + 7992u * 3u);

    // Zeros: 8000 lines "0".
    EXPECT_EQ(TraceText(Constant(0)).size(), 24000u);
    // Every value: 256 distinct lines, each parsing back to its sample.
    const TraceSamples ramp = testsupport::RampSamples();
    const std::string all = TraceText(ramp);
    std::size_t at = 0;
    for (int k = 0; k < kTraceSamples; ++k) {
        const std::size_t end = all.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        ASSERT_EQ(all.substr(at, end - at), std::to_string(ramp[static_cast<std::size_t>(k)])) << k;
        at = end + 2;
    }
    // Reaching the end after exactly 8000 lines shows that the last line has its CR LF too and
    // that nothing follows it.
    EXPECT_EQ(at, all.size());
}

// One report per reflectogram beside it; other sizes get none and the files after them still do.
TEST(TraceTexts, FolderExportWritesReportsAndSkipsTheRest)
{
    TempDir dir;
    WriteTdr(dir.File("abc.tdr"), testsupport::SampleHeader(), Constant(-1));
    WriteBytes(dir.File("abc.txt"), "old report that is longer than nothing");
    WriteBytes(dir.File("b_x.tdr"), std::string(9000, '\0'));
    // Only the last extension is replaced, whatever its letter case, so this file's report is "c
    // d.v1.txt".
    WriteTdr(dir.File("c d.v1.TDR"), testsupport::SampleHeader(), Constant(5));
    WriteTdr(dir.File("ф.tdr"), testsupport::SampleHeader(), testsupport::RampSamples());

    std::vector<std::pair<int, int>> steps;
    const ReportCounts counts =
        WriteReportFiles(dir.Path(), [&](int done, int total) { steps.emplace_back(done, total); });
    EXPECT_EQ(counts.written, 3);
    EXPECT_EQ(counts.skipped, 1);
    ASSERT_EQ(counts.skips.size(), 1u);
    EXPECT_EQ(counts.skips[0].name, "b_x.tdr");
    EXPECT_EQ(counts.skips[0].step, ReportSkip::Step::Size);
    EXPECT_EQ(counts.skips[0].size, 9000u);
    // Progress is reported once per reflectogram, the skipped one included, and the total of 4
    // leaves abc.txt out.
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));

    EXPECT_EQ(ReadBytes(dir.File("abc.txt")), TraceText(Constant(-1)));
    EXPECT_EQ(ReadBytes(dir.File("c d.v1.txt")), TraceText(Constant(5)));
    EXPECT_EQ(ReadBytes(dir.File("ф.txt")), TraceText(testsupport::RampSamples()));
    struct stat st {};
    EXPECT_NE(stat(dir.File("b_x.txt").c_str(), &st), 0);
}

// A report that cannot be written is counted with the reason, leaves what was there, and the other
// reflectogram files of the folder still get theirs.
TEST(TraceTexts, UnwritableReportsAreSkippedWithTheReason)
{
    struct Case {
        const char* name;
        std::function<void(const std::string& folder)> prepare; // spoils a.txt's write
        const char* reasons;
        bool fullDisk = false;
        // False marks cases built on permission bits that do not hold root back; FailureCaseRuns
        // uses it to decide whether the case can run.
        bool stopsRootToo = true;
    };
    // In the read-only folder both reports fail although a.txt itself may be written, because
    // saving needs to create an entry in the folder. The full-disk case has no reason text here
    // since its branch checks the system error instead.
    const Case cases[] = {
        {"read-only report", [](const std::string& f) { chmod((f + "a.txt").c_str(), 0444); },
         "не удалось записать: 1 — файл только для чтения"},
        {"folder in the report's place",
         [](const std::string& f) {
             unlink((f + "a.txt").c_str());
             mkdir((f + "a.txt").c_str(), 0755);
         },
         "не удалось записать: 1 — на месте файла находится папка или устройство"},
        {"full disk", [](const std::string&) {}, "", true},
        {"read-only folder", [](const std::string& f) { chmod(f.c_str(), 0555); },
         "не удалось записать: 2 — нет прав на запись", false, false},
        {"unreadable reflectogram", [](const std::string& f) { chmod((f + "b.tdr").c_str(), 0); },
         "не удалось прочитать: 1 — нет прав на чтение", false, false},
    };
    for (const Case& c : cases) {
        if (!testsupport::FailureCaseRuns(c.name, c.fullDisk, c.stopsRootToo))
            continue;
        TempDir dir;
        WriteTdr(dir.File("a.tdr"), testsupport::SampleHeader(), Constant(1));
        WriteTdr(dir.File("b.tdr"), testsupport::SampleHeader(), Constant(2));
        WriteBytes(dir.File("a.txt"), "kept");
        c.prepare(dir.Path());
        if (c.fullDisk) {
            // The child reports why the first report failed, and how many failed.
            const int status = testsupport::RunOnFullDisk([&] {
                // Only an integer comes back from the child. It is the first error's code if both
                // reports failed as expected, and otherwise 0, which does not give the reason
                // expected below.
                const ReportCounts counts = WriteReportFiles(dir.Path());
                return counts.unwritten == 2 && counts.written == 0 ? counts.firstWriteFailure.SystemError() : 0;
            });
            EXPECT_EQ(platform::WriteResult::FromErrno(status).Reason(), "превышен допустимый размер файла");
            EXPECT_EQ(ReadBytes(dir.File("a.txt")), "kept");
            EXPECT_FALSE(std::filesystem::exists(dir.File("b.txt")));
            // The three entries are a.tdr, b.tdr and the old a.txt.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3) << "temporary left";
            continue;
        }
        const ReportCounts counts = WriteReportFiles(dir.Path());
        // Gives write access back after the read-only case, so that the folder's entries can be
        // removed again.
        chmod(dir.Path().c_str(), 0755);
        EXPECT_EQ(counts.written + counts.skipped, 2) << c.name;
        EXPECT_EQ(ReportSkipReasons(counts), c.reasons) << c.name;
        // Where a folder stands in place of a.txt there is no content to compare.
        if (std::filesystem::is_regular_file(dir.File("a.txt"))) {
            EXPECT_EQ(ReadBytes(dir.File("a.txt")), counts.unwritten > 0 ? "kept" : TraceText(Constant(1))) << c.name;
        }
        if (counts.written == 1) {
            // With b.tdr unreadable the single report is a.txt, full of 1; in the other cases
            // a.txt was blocked and b.txt, full of 2, got through.
            EXPECT_EQ(ReadBytes(dir.File(counts.unreadable > 0 ? "a.txt" : "b.txt")),
                      TraceText(Constant(counts.unreadable > 0 ? 1 : 2)))
                << c.name;
        }
        if (counts.unwritten > 0) {
            EXPECT_EQ(counts.firstUnwritten, dir.File("a.txt")) << c.name;
        }
    }

    // Reasons of every kind at once.
    ReportCounts mixed;
    // Kinds with a count of zero are left out and the others are joined by "; ". EIO supplies the
    // words after the dash.
    mixed.otherSize = 2;
    mixed.unreadable = 1;
    mixed.firstReadError = EIO;
    EXPECT_EQ(ReportSkipReasons(mixed), "другой размер: 2; не удалось прочитать: 1 — ошибка чтения");
    EXPECT_EQ(ReportSkipReasons(ReportCounts{}), "");

    // Nothing to do in a folder without reflectograms or one that is gone.
    TempDir empty;
    // A folder that does not exist gives zero counts, not an error.
    const ReportCounts none = WriteReportFiles(empty.Path() + "gone/");
    EXPECT_EQ(none.written + none.skipped, 0);
}
