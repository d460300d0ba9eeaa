/*
 * Writes the report of a folder to a PDF and prints its summary table. RunReportFolder checks the
 * folders and the output path first, then builds the request from the stored settings, lets the
 * command line override them and hands it to WriteFolderReport. The returned rows are printed
 * whether or not the PDF was written, and messages go to `err` so that `out` holds the table
 * alone.
 */
#include "app/FolderReportJob.h"

#include "app/BatchJobs.h"
#include "app/Console.h"
#include "core/document/VelmarDoc.h"
#include "core/files/ReflectogramFolder.h"
#include "panels/report/FolderReport.h"
#include "platform/Files.h"
#include "platform/FsPath.h"

#include <QApplication>
#include <filesystem>
#include <string>

namespace {

std::string AbsolutePath(const std::string& path)
{
    // With an error code the call reports failure instead of throwing, and the path is then used
    // as given. Normalising works on the text alone: /a/b/../c becomes /a/c.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(platform::FsPath(path), ec);
    return ec ? path : platform::Utf8Name(absolute.lexically_normal());
}

} // namespace

int RunReportFolder(const CommandLine& line, std::FILE* out, std::FILE* err, bool progressLines)
{
    constexpr const char* kJob = "--report-folder";
    const auto say = [&](const std::string& text) {
        // The line end is added after escaping; inside it would be printed as the two characters
        // \n.
        const std::string said = "ondrix: " + console::Escaped(std::string(kJob) + ": " + text) + "\n";
        std::fwrite(said.data(), 1, said.size(), err);
    };
    if (const int exit = batch::CheckFolder(kJob, line.folder); exit != 0)
        return exit;
    if (!line.reference.empty())
        if (const int exit = batch::CheckFolder(kJob, line.reference); exit != 0)
            return exit;
    // Shared by the early check and by a failure of the writing itself, so both read alike.
    const std::string cannotWrite = "Не удалось записать файл отчета: «" + line.output + "»: ";
    if (const std::string why = batch::OutputProblem(line.output); !why.empty()) {
        say(cannotWrite + why);
        return kJobFailedExit;
    }
    // Declared before the request and the outcome, so it is destroyed after them and exists during
    // the whole report.
    const std::unique_ptr<QApplication> qtApp = batch::OffscreenApplication(kJob);

    report::FolderReportRequest request;
    {
        // The operator's KU, unit and organisation lines, read but never written back.
        CVelmarDoc settings;
        settings.saveSettingsOnClose = false;
        request.options.ku = settings.ku;
        request.velocityMode = settings.velocityMode;
        request.options.sensitivity = settings.eventSearch.sensitivity;
    }
    // An option replaces both the KU and the unit; without one the values read above stay.
    if (line.speed == SpeedOption::Ku) {
        request.options.ku = line.speedValue;
        request.velocityMode = false;
    } else if (line.speed == SpeedOption::V2) {
        // V2 = 100 gives KU 1.5.
        request.options.ku = 150.0 / line.speedValue;
        request.velocityMode = true;
    }
    request.contacts = ReadContactLines(CVelmarDoc::SettingsPath());
    // The page names the folder whole, wherever the job was started.
    request.folder = WithSeparator(AbsolutePath(line.folder));
    // An empty reference stays empty, so that "no reference" is not turned into a folder path.
    request.options.referenceFolder = line.reference.empty() ? std::string() : WithSeparator(AbsolutePath(line.reference));
    request.options.verdict = {line.expectedLength, line.tolerance};
    request.pagePerTrace = !line.summaryOnly;

    const report::FolderReportProgress progress = [&](int done, int total) {
        // The carriage return makes each count overwrite the last; only the final one ends the
        // line.
        std::fprintf(err, "\rondrix: %s: рефлектограмма %d из %d", kJob, done, total);
        if (done == total)
            std::fputc('\n', err);
        std::fflush(err);
        return true;
    };
    const report::FolderReportOutcome outcome =
        report::WriteFolderReport(request, line.output, progressLines ? progress : report::FolderReportProgress());

    std::string text;
    const auto append = [&](const foldersummary::SummaryCells& cells) {
        // Tabs stand between cells and a line end after the last; each cell is escaped, so its own
        // tabs cannot shift the columns.
        for (std::size_t c = 0; c < cells.size(); ++c)
            text += console::Escaped(cells[c]) + (c + 1 < cells.size() ? '\t' : '\n');
    };
    append(foldersummary::SummaryTitles());
    for (const foldersummary::SummaryCells& cells : outcome.rows)
        append(cells);
    std::fwrite(text.data(), 1, text.size(), out);
    const bool printed = std::fflush(out) == 0 && !std::ferror(out);
    if (!printed)
        say("не удалось вывести сводку в stdout");
    if (!outcome.written) {
        say(cannotWrite + outcome.written.Reason());
        return kJobFailedExit;
    }
    say("отчет записан в «" + line.output + "»: страниц " + std::to_string(outcome.pages) + "; " +
                           outcome.totals.Text());
    // A written PDF still counts as a failed job when the summary could not be printed.
    return printed ? 0 : kJobFailedExit;
}
