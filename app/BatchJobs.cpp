#include "app/BatchJobs.h"

#include "core/RangeTable.h"
#include "core/ReflectogramFolder.h"
#include "core/TraceTexts.h"
#include "core/VelmarDoc.h"
#include "panels/PrintedReport.h"

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr int kJobFailedExit = 1;

// A job's folder argument must name an existing folder; otherwise one line names it.
bool FolderArgumentOk(const char* option, const std::string& folder)
{
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec))
        return true;
    std::fprintf(stderr, "ondrix: %s %s: нет такой папки\n", option, folder.c_str());
    return false;
}

// The operator's settings (speed unit, markers, cursors...), read but never written back.
struct ReadOnlyDocument {
    CVelmarDoc doc;
    ReadOnlyDocument() { doc.saveSettingsOnClose = false; }
};

} // namespace

int RunExportTexts(const CommandLine& line)
{
    if (!FolderArgumentOk("--export-texts", line.folder))
        return kBadArgumentsExit;
    const ReportCounts counts = WriteReportFiles(line.folder);
    const std::string reasons = counts.skipped > 0 ? " (" + ReportSkipReasons(counts) + ")" : "";
    std::printf("ondrix: --export-texts %s: создано файлов с отчетами: %d, пропущено: %d%s\n",
                line.folder.c_str(), counts.written, counts.skipped, reasons.c_str());
    if (counts.unwritten > 0)
        std::fprintf(stderr, "ondrix: --export-texts: %s\n",
                     platform::WriteFailureText(counts.firstUnwritten, counts.firstWriteFailure).c_str());
    return counts.skipped > 0 ? kJobFailedExit : 0;
}

int RunList(const CommandLine& line)
{
    if (!FolderArgumentOk("--list", line.folder))
        return kBadArgumentsExit;
    const ReadOnlyDocument settings;
    const bool velocityMode = settings.doc.velocityMode;
    // Column 0 is the slot colour swatch: nothing to read in text.
    std::string out;
    const auto titles = FolderColumnTitles(velocityMode);
    for (int c = 1; c < kFolderColumns; ++c)
        out += titles[static_cast<std::size_t>(c)] + (c + 1 < kFolderColumns ? "\t" : "\n");
    for (const FolderRow& row : ListReflectogramFolder(line.folder, velocityMode))
        for (int c = 1; c < kFolderColumns; ++c)
            out += row[static_cast<std::size_t>(c)] + (c + 1 < kFolderColumns ? "\t" : "\n");
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : kJobFailedExit;
}

int RunReportPdf(const CommandLine& line)
{
    const StartupOpen traces = CheckStartupPaths(line.paths);
    if (!traces.problems.empty()) {
        for (const std::string& problem : traces.problems)
            std::fprintf(stderr, "ondrix: --report-pdf: %s\n", problem.c_str());
        return kJobFailedExit;
    }
    if (!traces.traces[0] && !traces.traces[1] && !traces.traces[2]) {
        std::fputs("ondrix: --report-pdf: нужен хотя бы один файл рефлектограммы (.tdr)\n", stderr);
        return kBadArgumentsExit;
    }

    // No display is needed: the page is drawn off screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static char programName[] = "ondrix";
    int qtArgc = 1;
    char* qtArgv[] = {programName, nullptr};
    QApplication qtApp(qtArgc, qtArgv);

    ReadOnlyDocument settings;
    CVelmarDoc& doc = settings.doc;
    for (std::size_t k = 0; k < traces.traces.size(); ++k) {
        const std::optional<StartupTrace>& trace = traces.traces[k];
        if (!trace)
            continue;
        if (!LoadTraceFile(doc.slots[k], trace->folder, trace->name)) {
            std::fprintf(stderr, "ondrix: --report-pdf: %s: не удается прочитать рефлектограмму\n",
                         trace->path.c_str());
            return kJobFailedExit;
        }
        doc.slots[k].shown = true;
    }
    // The whole trace as the instrument recorded it: its range, no magnifier.
    const std::optional<StartupTrace>& first = traces.traces[0];
    if (first && rangetable::IndexOf(doc.slots[0].range) >= 0) {
        doc.range = doc.slots[0].range;
        doc.zoomLevel = 0;
    }
    if (line.speed == SpeedOption::Ku)
        doc.SetKu(line.speedValue);
    else if (line.speed == SpeedOption::V2)
        doc.SetKu(150.0 / line.speedValue);

    QString error;
    if (!WriteReportPdf(doc, QString::fromStdString(line.output), &error)) {
        std::fprintf(stderr, "ondrix: --report-pdf %s: %s\n", line.output.c_str(),
                     error.toLocal8Bit().constData());
        return kJobFailedExit;
    }
    std::printf("ondrix: --report-pdf: отчет записан в %s\n", line.output.c_str());
    return 0;
}
