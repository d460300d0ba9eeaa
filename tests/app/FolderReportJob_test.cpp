/*
 * Checks the report made from a whole folder of recordings: the table on stdout, the PDF, and what
 * is left on disk after a failure or a cancel. The fixture fills one folder with recordings of
 * known echoes and sends arguments through ParseCommandLine into RunReportFolder, while the cancel
 * test calls WriteFolderReport directly to supply its own progress callback. Settings, recordings
 * and output live in separate temporary folders, so a listing of the output folder shows just what
 * the report left there.
 */
#include "app/CommandLine.h"
#include "app/FolderReportJob.h"
#include "panels/report/FolderReport.h"
#include "platform/Paths.h"
#include "support/SyntheticTraces.h"
#include "support/JobStreams.h"
#include "support/TempDir.h"
#include "support/gui/PdfTools.h"
#include "support/TraceFixtures.h"
#include "support/WinShims.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

using testsupport::Contents;
using testsupport::HaveTool;
using testsupport::PdfPages;
using testsupport::Table;

// Text of pages 1 to lastPage. The -layout option pads columns with runs of spaces, so runs of
// spaces and tabs are squeezed to one space and phrases can be searched for as written; line
// breaks stay.
QString PdfText(const std::string& pdf, int lastPage)
{
    QString text = testsupport::RunTool("pdftotext", {QStringLiteral("-layout"), QStringLiteral("-l"), QString::number(lastPage),
                                     QString::fromStdString(pdf), QStringLiteral("-")});
    return text.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
}

// Hidden files are listed too, so a temporary file with a leading dot cannot go unnoticed.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const QString& name : QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden))
        names.push_back(name.toStdString());
    return names;
}

// A folder of one good pair, one with a short at 1500 m, one too short, and one foreign file; one
// sample is a metre (KU 1.5).
class FolderReportJobTest : public ::testing::Test {
protected:
    FolderReportJobTest()
    {
        platform::SetExecutableDirForTests(settings.Path());
        // Echo positions are sample numbers, which here equal metres: the far end of this pair is
        // at 3000 m.
        Write("pair_01.tdr", {{3000, 0.8}});
        Write("pair_02.tdr", {{1500, -0.6}, {3000, 0.8}});
        Write("pair_03.tdr", {{2000, 0.8}});
        testsupport::WriteBytes(folder.File("pair_04.tdr"), "not a recording");
    }
    ~FolderReportJobTest() override
    {
        std::fclose(out);
        std::fclose(err);
        platform::SetExecutableDirForTests("");
    }

    void Write(const std::string& name, std::vector<testsupport::SyntheticEvent> echoes)
    {
        testsupport::SyntheticTrace t;
        t.events = std::move(echoes);
        testsupport::WriteTdr(folder.File(name), testsupport::SyntheticHeader(t), testsupport::MakeSyntheticSamples(t));
    }

    // Puts the job's name in front, so callers pass the PDF path, the folder and the options. args
    // is a copy and may be changed.
    int RunJob(Args args)
    {
        args.insert(args.begin(), "--report-folder");
        const CommandLine line = ParseCommandLine(args);
        EXPECT_EQ(line.job, Job::ReportFolder) << line.error;
        // With false as the last argument no progress is printed, which the summary test checks on
        // stderr.
        return RunReportFolder(line, out, err, false);
    }

    testsupport::TempDir settings;
    testsupport::TempDir folder;
    testsupport::TempDir output;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
};

} // namespace

TEST_F(FolderReportJobTest, SummaryOnStdoutVerdictLast)
{
    const std::string pdf = output.File("report.pdf");
    // 5 % of 3000 m accepts a far end from 2850 to 3150 m: pair_01 at 3000 passes, pair_03 at 2000
    // is a fault.
    ASSERT_EQ(RunJob({pdf, folder.Path(), "--expected-length", "3000", "--tolerance", "5", "--ku", "1.5"}), 0)
        << Contents(err);
    const auto rows = Table(Contents(out));
    ASSERT_EQ(rows.size(), 5u) << Contents(out);
    EXPECT_EQ(rows[0].front(), "№");
    EXPECT_EQ(rows[0].back(), "Вердикт");
    const std::vector<std::pair<std::string, std::string>> expected = {{"pair_01.tdr", "Норма"},
                                                                       {"pair_02.tdr", "Неисправность"},
                                                                       {"pair_03.tdr", "Неисправность"},
                                                                       {"pair_04.tdr", "Проверить"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        // Stops on a row of another width before cells are read by index; rows are shifted by one
        // because rows[0] is the heading.
        ASSERT_EQ(rows[i + 1].size(), rows[0].size());
        EXPECT_EQ(rows[i + 1][1], expected[i].first);
        EXPECT_EQ(rows[i + 1].back(), expected[i].second);
    }
    EXPECT_EQ(rows[2][5], "1");   // one fault
    EXPECT_EQ(rows[2][7], "Короткое замыкание");
    EXPECT_NE(rows[3][8].find("2000"), std::string::npos) << rows[3][8]; // where the end is
    EXPECT_EQ(rows[4][4], "");   // no far end for a foreign file
    // stderr is no terminal here: the success line alone.
    const std::string said = Contents(err);
    EXPECT_EQ(said.find("рефлектограмма 1 из"), std::string::npos) << said;
    EXPECT_NE(said.find("страниц 4"), std::string::npos) << said;
}

TEST_F(FolderReportJobTest, PdfHasTheSummaryThenAPagePerRecording)
{
    if (!HaveTool("pdftotext") || !HaveTool("pdfinfo"))
        GTEST_SKIP() << "pdftotext/pdfinfo not installed";
    const std::string pdf = output.File("report.pdf");
    // Options are given here as name=value, in the summary test as two arguments; both forms must
    // parse.
    ASSERT_EQ(RunJob({pdf, folder.Path(), "--expected-length=3000", "--tolerance=5"}), 0) << Contents(err);
    // The summary, then three recordings (the foreign file has a row and no page).
    EXPECT_EQ(PdfPages(pdf), 4);
    const QString summary = PdfText(pdf, 1);
    for (const char* text : {"Отчет по папке", "pair_01.tdr", "Норма", "Неисправность", "Проверить",
                             "Короткое замыкание", "ожидаемая длина: 3000 м ± 5 %",
                             "Всего: 4; Норма: 1; Неисправность: 2; Проверить: 1"})
        EXPECT_TRUE(summary.contains(QString::fromUtf8(text))) << text << "\n" << summary.toStdString();
    EXPECT_EQ(FilesIn(output.Path()), std::vector<std::string>{"report.pdf"});

    // The second run writes over the first report, so a count of 1 also shows that the old pages
    // are gone.
    ASSERT_EQ(RunJob({pdf, folder.Path(), "--summary-only"}), 0);
    EXPECT_EQ(PdfPages(pdf), 1);
}

// A folder that takes no file says why and leaves nothing behind; an old report stays as it was.
TEST_F(FolderReportJobTest, UnwritableOutputLeavesNoPartialPdf)
{
    // The folder "gone" does not exist, so the file cannot be created.
    const std::string missing = output.File("gone/report.pdf");
    EXPECT_EQ(RunJob({missing, folder.Path()}), kJobFailedExit);
    EXPECT_NE(Contents(err).find("Не удалось записать файл отчета"), std::string::npos);

    const std::string pdf = output.File("report.pdf");
    testsupport::WriteBytes(pdf, "old report");
    // Without the write bit no file can be created, renamed or removed in the folder, but it can
    // still be listed and report.pdf read.
    std::filesystem::permissions(output.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Root can write despite the mode bits, and then the failure cannot be provoked; a trial file
    // finds this out.
    std::FILE* probe = std::fopen(output.File("probe").c_str(), "w");
    const bool rootWrites = probe != nullptr;
    if (rootWrites) {
        std::fclose(probe);
        std::filesystem::remove(output.File("probe"));
    }
    // The result is kept and checked later, so that the folder is writable again before the skip
    // can leave the test.
    const int exit = RunJob({pdf, folder.Path()});
    std::filesystem::permissions(output.Path(), std::filesystem::perms::owner_all);
    if (rootWrites)
        GTEST_SKIP() << kModeBitsDoNotHold;
    EXPECT_EQ(exit, kJobFailedExit);
    // The folder's mode does not stop report.pdf itself from being opened and overwritten in
    // place, so the old text shows that the job did not write straight into it.
    EXPECT_EQ(testsupport::ReadBytes(pdf), "old report");
    EXPECT_EQ(FilesIn(output.Path()), std::vector<std::string>{"report.pdf"});
}

// Cancelled in either pass, the report writes nothing: no PDF and no temporary file.
TEST_F(FolderReportJobTest, CancelWritesNothing)
{
    // With four files, calls 1 to 4 belong to the first pass and 5 to 8 to the second, so 2 stops
    // in the first and 6 in the second.
    for (const int cancelAt : {2, 6}) {
        SCOPED_TRACE(cancelAt);
        report::FolderReportRequest request;
        request.folder = folder.Path();
        int calls = 0;
        int lastTotal = 0;
        const report::FolderReportOutcome outcome =
            report::WriteFolderReport(request, output.File("report.pdf"), [&](int done, int total) {
                ++calls;
                lastTotal = total;
                // done starts at 1 and runs on without a gap from one pass into the next.
                EXPECT_EQ(done, calls);
                return done < cancelAt;
            });
        EXPECT_TRUE(outcome.cancelled);
        // No further call comes once the callback has returned false.
        EXPECT_EQ(calls, cancelAt);
        EXPECT_EQ(lastTotal, 8); // four files, twice: the summary's pass and the pages'
        EXPECT_TRUE(FilesIn(output.Path()).empty());
    }
}
