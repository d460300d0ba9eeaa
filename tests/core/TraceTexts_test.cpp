#include "core/TraceTexts.h"

#include "support/TempDir.h"
#include "support/TraceFixtures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;
using testsupport::WriteTdr;

namespace {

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
    // The bytes cover both ends of the signed range and the steps to two and three digits. 0x0A is
    // a line feed as a character, yet has to come out as the digits "10".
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
    // Ending exactly at the size means that nothing follows the last CR LF.
    EXPECT_EQ(at, all.size());
}

// One report per reflectogram beside it; other sizes get none and the files after them still do.
TEST(TraceTexts, FolderExportWritesReportsAndSkipsTheRest)
{
    TempDir dir;
    WriteTdr(dir.File("abc.tdr"), testsupport::SampleHeader(), Constant(-1));
    WriteBytes(dir.File("abc.txt"), "old report that is longer than nothing");
    WriteBytes(dir.File("b_x.tdr"), std::string(9000, '\0'));
    // Just the last extension gives way to .txt, so "v1" stays in the report's name, and the
    // upper-case .TDR is still found.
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
    // Progress is told once per .tdr file, the skipped one included; abc.txt does not count
    // towards the total.
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));

    EXPECT_EQ(ReadBytes(dir.File("abc.txt")), TraceText(Constant(-1)));
    EXPECT_EQ(ReadBytes(dir.File("c d.v1.txt")), TraceText(Constant(5)));
    EXPECT_EQ(ReadBytes(dir.File("ф.txt")), TraceText(testsupport::RampSamples()));
    struct stat st {};
    EXPECT_NE(stat(dir.File("b_x.txt").c_str(), &st), 0);
}

// A report that cannot be written is counted as skipped and leaves what was there; the others go on.
TEST(TraceTexts, UnwritableReportsAreSkipped)
{
    TempDir dir;
    WriteTdr(dir.File("a.tdr"), testsupport::SampleHeader(), Constant(1));
    WriteTdr(dir.File("b.tdr"), testsupport::SampleHeader(), Constant(2));
    WriteTdr(dir.File("c.tdr"), testsupport::SampleHeader(), Constant(3));
    ASSERT_EQ(mkdir(dir.File("a.txt").c_str(), 0755), 0);
    WriteBytes(dir.File("b.txt"), "kept");
    ASSERT_EQ(chmod(dir.File("b.txt").c_str(), 0444), 0);

    const ReportCounts counts = WriteReportFiles(dir.Path());
    EXPECT_EQ(counts.written, 1);
    EXPECT_EQ(counts.skipped, 2);
    // Each skip says which step failed; a report left alone on purpose has no system error.
    ASSERT_EQ(counts.skips.size(), 2u);
    for (const ReportSkip& skip : counts.skips) {
        EXPECT_EQ(skip.step, ReportSkip::Step::Write) << skip.name;
        EXPECT_EQ(skip.error, 0) << skip.name;
    }
    EXPECT_EQ(counts.skips[0].name, "a.tdr");
    EXPECT_EQ(counts.skips[1].name, "b.tdr");
    EXPECT_EQ(ReadBytes(dir.File("b.txt")), "kept");
    EXPECT_EQ(ReadBytes(dir.File("c.txt")), TraceText(Constant(3)));

    // Nothing to do in a folder without reflectograms or one that is gone.
    TempDir empty;
    const ReportCounts none = WriteReportFiles(empty.Path() + "gone/");
    EXPECT_EQ(none.written + none.skipped, 0);
}
