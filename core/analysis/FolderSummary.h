#pragma once
#include "core/analysis/EventSearch.h"
#include "core/analysis/Verdict.h"
#include "core/files/ReflectogramFolder.h"
#include "core/files/TraceSlot.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// The summary of a folder report: one judged row per reflectogram of the folder, in listing order.
// Reads the files and searches them; no Qt, so the command line, the report and the tests share it.
namespace foldersummary {

struct SummaryOptions {
    verdict::VerdictSettings verdict;
    double sensitivity = events::kDefaultSensitivity;
    std::string referenceFolder; // a good recording of each pair under the same name; empty: none
    double ku = 1.5;             // the operator's: distances are position / KU × 1.5
};

// One "*.tdr" of the folder: its library row, or none when the list leaves it out (and why).
struct FolderEntry {
    std::string fileName; // with its ".tdr"
    std::optional<FolderRow> row;
    std::string problem; // why there is no row
};

// Every "*.tdr" of `folder` (ending with '/'), recordings and the files the library leaves out, by name.
// `only`, when given, keeps the files of those names (without ".tdr", as the library's rows name them).
std::vector<FolderEntry> ListFolderEntries(const std::string& folder,
                                           const std::vector<std::string>* only = nullptr);

// A file read and judged: what the summary row and the file's page need.
struct JudgedFile {
    std::optional<TraceFile> trace;
    std::optional<TraceFile> reference;
    events::EventSearchResult events;
    events::EventSearchResult referenceEvents;
    events::EventSearchResult differenceEvents;
    verdict::TraceVerdict verdict;
    std::string referenceNote; // "нет в эталонной папке"...; empty when the reference was used or not asked for
};
JudgedFile JudgeFile(const std::string& folder, const FolderEntry& entry, const SummaryOptions& options);

inline constexpr int kSummaryColumns = 10;
inline constexpr int kSummaryVerdictColumn = kSummaryColumns - 1;
using SummaryCells = std::array<std::string, kSummaryColumns>;

// №, file, object / cable / pair, date, far end (m), faults, first fault (m), its kind, remark, verdict.
const SummaryCells& SummaryTitles();
SummaryCells SummaryRowCells(int number, const FolderEntry& entry, const JudgedFile& judged);

// The totals under the table: "Всего: 50; Норма: 45; Неисправность: 3; Проверить: 2".
struct SummaryTotals {
    int good = 0;
    int fault = 0;
    int check = 0;
    void Add(verdict::Verdict v);
    int All() const { return good + fault + check; }
    std::string Text() const;
};

// The settings line of the summary page: sensitivity, length check, reference folder.
std::string SettingsText(const SummaryOptions& options);

} // namespace foldersummary
