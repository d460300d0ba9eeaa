/*
 * Builds the rows of a folder summary. ListFolderEntries merges the listing's rows with the files
 * it left out; JudgeFile reads one entry, searches it for events, compares it with the reference
 * recording of the same name and passes the results to verdict::JudgeTrace; SummaryRowCells turns
 * entry and judgement into text. A file that cannot be judged still gets a row, with the cause as
 * its reason. No results are kept between files: the caller numbers the rows and feeds the
 * verdicts to SummaryTotals.
 */
#include "core/analysis/FolderSummary.h"

#include "core/analysis/DifferenceTrace.h"
#include "core/units/Velocity.h"
#include "platform/Format.h"

#include <algorithm>
#include <cmath>

namespace foldersummary {
namespace {

std::string Metres(const std::optional<double>& metres)
{
    return metres ? platform::Format("%.1f", *metres) : std::string();
}

std::string NoteText(const TraceNote& note)
{
    std::string text;
    for (const std::string* field : {&note.object, &note.cable, &note.pair}) {
        // An empty part is skipped together with its separator: object "A", no cable and pair "3"
        // give "A / 3".
        if (field->empty())
            continue;
        text += (text.empty() ? "" : " / ") + NoteOneLine(*field);
    }
    return text;
}

} // namespace

std::vector<FolderEntry> ListFolderEntries(const std::string& folder, const std::vector<std::string>* only)
{
    FolderLeftOut leftOut;
    std::vector<FolderRow> rows = ListReflectogramFolder(folder, false, &leftOut);
    std::vector<FolderEntry> entries;
    entries.reserve(rows.size() + static_cast<std::size_t>(leftOut.Total()));
    for (FolderRow& row : rows) {
        FolderEntry entry;
        // The name is taken out of the row before the next line moves the row away; in the other
        // order it would be read from a moved-from row.
        entry.fileName = row[kFolderNameColumn] + ".tdr";
        entry.row = std::move(row);
        entries.push_back(std::move(entry));
    }
    for (const std::string& name : leftOut.otherSizeNames)
        entries.push_back({name, std::nullopt, "это не рефлектограмма: другой размер файла"});
    for (const std::string& name : leftOut.unreadableNames)
        entries.push_back({name, std::nullopt, "не удается прочитать файл"});
    // Names as the listing sorted them, the left-out files among the others.
    std::stable_sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
        return a.fileName < b.fileName;
    });
    if (only != nullptr) {
        // binary_search needs sorted names and the caller's list is const, so a copy is sorted.
        std::vector<std::string> wanted = *only;
        std::sort(wanted.begin(), wanted.end());
        std::erase_if(entries, [&](const FolderEntry& e) {
            // The extension is cut by length, not compared, so its letter case does not matter.
            // The size check keeps the unsigned subtraction from wrapping on a name shorter than
            // four characters.
            const std::string stem = e.fileName.size() >= 4 ? e.fileName.substr(0, e.fileName.size() - 4) : e.fileName;
            return !std::binary_search(wanted.begin(), wanted.end(), stem);
        });
    }
    return entries;
}

// Each early return leaves a Check verdict with a reason and keeps what was read so far: a file
// whose row is no recording still carries its trace. Failing to read the reference costs only the
// comparison, not the verdict.
JudgedFile JudgeFile(const std::string& folder, const FolderEntry& entry, const SummaryOptions& options)
{
    JudgedFile judged;
    if (!entry.row) {
        judged.verdict = verdict::Unjudged(entry.problem);
        return judged;
    }
    TraceProblem problem = TraceProblem::None;
    // The row's name has lost the extension's own letter case.
    judged.trace = ReadTraceFile(platform::ResolvePath(folder, entry.fileName), &problem);
    if (!judged.trace) {
        judged.verdict = verdict::Unjudged(problem == TraceProblem::BadTextLines ? "поврежден заголовок файла"
                                                                                 : "не удается прочитать файл");
        return judged;
    }
    if (!entry.row->recording) {
        judged.verdict = verdict::Unjudged("поврежден заголовок файла");
        return judged;
    }
    const TraceFile& trace = *judged.trace;
    const double ku = UsableKu(options.ku);
    judged.events = events::FindEvents(trace.samples, trace.header.pulse, trace.header.sampleStep, options.sensitivity);
    verdict::VerdictInput input;
    // Metres per sample: a step of 2 positions with a KU of 2 in use gives 2 / 2 × 1.5 = 1.5 m.
    // The input points into judged, so judged.events must stay in place until JudgeTrace returns.
    input.trace = {&judged.events, trace.header.sampleStep / ku * 1.5};

    if (!options.referenceFolder.empty()) {
        const std::string referencePath =
            platform::ResolvePath(WithSeparator(options.referenceFolder), entry.fileName);
        TraceProblem referenceProblem = TraceProblem::None;
        judged.reference = ReadTraceFile(referencePath, &referenceProblem);
        // A file that reads but has no recording header is dropped, so below it counts as no
        // reference.
        if (judged.reference && !IsRecordingHeader(judged.reference->header))
            judged.reference.reset();
        if (!judged.reference) {
            judged.referenceNote = referenceProblem == TraceProblem::Missing ? "нет в эталонной папке"
                                                                              : "эталон не читается";
        } else {
            const TraceFile& reference = *judged.reference;
            judged.referenceEvents = events::FindEvents(reference.samples, reference.header.pulse,
                                                        reference.header.sampleStep, options.sensitivity);
            // The shift must be known before the subtraction, and both steps go in because the two
            // files may differ in them. It also needs judged.events.pulseWidth, so the trace's own
            // search has to come first.
            const int shift = FindDifferenceShift(trace.samples, trace.header.sampleStep, reference.samples,
                                                  reference.header.sampleStep, judged.events.pulseWidth);
            const DifferenceTrace d = ComputeDifference(trace.samples, trace.header.sampleStep, reference.samples,
                                                        reference.header.sampleStep, shift);
            judged.differenceEvents =
                events::FindDifferenceEvents(d.values, d.begin, d.end, judged.events, options.sensitivity);
            input.reference = {&judged.referenceEvents, reference.header.sampleStep / ku * 1.5};
            input.difference = &judged.differenceEvents;
        }
    }
    judged.verdict = verdict::JudgeTrace(input, options.verdict);
    return judged;
}

const SummaryCells& SummaryTitles()
{
    // The order must match the indices SummaryRowCells writes, with the verdict last at
    // kSummaryVerdictColumn.
    static const SummaryCells titles = {"№",          "Файл",           "Объект / кабель / пара",
                                        "Дата",       "Конец линии, м", "Неисправностей",
                                        "Первая неисправность, м",      "Тип", "Примечание", "Вердикт"};
    return titles;
}

// Cells left unassigned stay empty, which is how a missing value is shown. A line whose length
// alone is wrong reads 0 faults beside the verdict "Неисправность", and the remark then carries
// the reason.
SummaryCells SummaryRowCells(int number, const FolderEntry& entry, const JudgedFile& judged)
{
    SummaryCells cells;
    const verdict::TraceVerdict& v = judged.verdict;
    cells[0] = std::to_string(number);
    cells[1] = entry.fileName;
    if (entry.row) {
        cells[2] = NoteText(entry.row->note);
        cells[3] = (*entry.row)[10];
    }
    cells[4] = Metres(v.farEnd);
    // Without a far end the faults still count: a short may end the line.
    if (v.farEnd || v.faults > 0)
        cells[5] = std::to_string(v.faults);
    cells[6] = Metres(v.firstFault);
    if (v.firstFault)
        cells[7] = std::string(events::EventKindText(v.firstFaultKind));
    // An event fault is told by its columns already.
    std::string remark = v.firstFault ? std::string() : v.reason;
    if (!judged.referenceNote.empty())
        remark += (remark.empty() ? "" : "; ") + judged.referenceNote;
    cells[8] = remark;
    cells[kSummaryVerdictColumn] = std::string(verdict::VerdictText(v.verdict));
    return cells;
}

// All() adds up these three counters and keeps none of its own, so a new verdict would need a case
// here and a term there.
void SummaryTotals::Add(verdict::Verdict v)
{
    switch (v) {
    case verdict::Verdict::Good:
        ++good;
        break;
    case verdict::Verdict::Fault:
        ++fault;
        break;
    case verdict::Verdict::Check:
        ++check;
        break;
    }
}

std::string SummaryTotals::Text() const
{
    return platform::Format("Всего: %d; Норма: %d; Неисправность: %d; Проверить: %d", All(), good, fault, check);
}

std::string SettingsText(const SummaryOptions& options)
{
    std::string text = platform::Format("Чувствительность: %g; ", options.sensitivity);
    text += options.verdict.LengthChecked()
                ? platform::Format("ожидаемая длина: %g м ± %g %%", options.verdict.expectedLength,
                                   options.verdict.tolerancePercent)
                : std::string("длина не проверяется");
    text += "; эталон: " + (options.referenceFolder.empty() ? std::string("нет") : options.referenceFolder);
    // Shows the KU after UsableKu, the value JudgeFile divides by, not the raw option.
    text += "; КУ " + platform::Format("%.3f", UsableKu(options.ku));
    return text;
}

} // namespace foldersummary
