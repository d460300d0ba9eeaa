#pragma once
#include "core/analysis/FolderSummary.h"
#include "core/files/ReportContacts.h"
#include "platform/WriteResult.h"

#include <functional>
#include <string>
#include <vector>

// The report of a whole folder: summary pages with a verdict per reflectogram, then (when asked) each
// file's own printed page. One PDF, drawn and written page by page into a temporary file beside the
// target, renamed over it only when complete.
namespace report {

struct FolderReportRequest {
    std::string folder; // ending with '/'
    // The library's rows to include (names without ".tdr"); empty with `filtered`: none.
    bool filtered = false;
    std::vector<std::string> only;
    foldersummary::SummaryOptions options;
    bool pagePerTrace = true;
    bool velocityMode = false; // how the file pages print the speed
    ContactLines contacts = DefaultContactLines();
};

struct FolderReportOutcome {
    bool cancelled = false;            // nothing was written
    platform::WriteResult written;     // why not, when not cancelled and not written
    std::vector<foldersummary::SummaryCells> rows;
    foldersummary::SummaryTotals totals;
    int pages = 0;
};

// Told after each file (`done` of `total`, the summary's pass first and then the pages' pass); false
// cancels the report, which then writes nothing.
using FolderReportProgress = std::function<bool(int done, int total)>;

// Writes the report of `request` to `output` (a PDF). Needs a QApplication; shows nothing.
FolderReportOutcome WriteFolderReport(const FolderReportRequest& request, const std::string& output,
                                      const FolderReportProgress& progress = {});

// "Отчет по папке <folder name>.pdf": the file name the save dialog offers.
std::string FolderReportFileName(const std::string& folder);

} // namespace report
