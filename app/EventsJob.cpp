/*
 * Prints the events of reflectograms as one tab-separated table without a window. RunEvents loads
 * the paths one after another into the first slot of a single document, searches each and gathers
 * the rows in a string that is written once at the end. A path that cannot be read is reported and
 * skipped, and the exit code remembers it.
 */
#include "app/EventsJob.h"

#include "app/Console.h"
#include "core/units/DisplayFormats.h"
#include "core/units/Velocity.h"
#include "core/document/DocEvents.h"
#include "core/document/VelmarDoc.h"
#include "platform/Format.h"

#include <cerrno>
#include <string>

namespace {

constexpr const char* kTitles = "Файл\t№\tПозиция\tРасстояние, м\tТип\tПолярность\tАмплитуда, %\tПримечание\n";

} // namespace

void PrepareJobDocument(CVelmarDoc& doc, const CommandLine& line)
{
    // Cleared before the KU is touched, so that a --ku given for one run does not become the
    // stored setting.
    doc.saveSettingsOnClose = false;
    doc.UseDefaultSettings();
    if (line.speed == SpeedOption::Ku)
        doc.SetKu(line.speedValue);
    else if (line.speed == SpeedOption::V2)
        doc.SetKu(150.0 / line.speedValue);
}

std::optional<TraceFile> ReadJobTrace(const std::string& path, const char* job, std::FILE* err)
{
    const std::string problem = TraceFileProblem(path);
    // The file is read only when the check finds no problem. Reading can still fail, and then
    // `problem` is empty and the general phrase below is used.
    std::optional<TraceFile> file = problem.empty() ? ReadTraceFile(path) : std::nullopt;
    if (!file) {
        // Names and reasons escaped: a crafted file name must not reach the terminal raw.
        const std::string message = "ondrix: " + std::string(job) + ": «" + console::Escaped(path) + "»: " +
                                    console::Escaped(problem.empty() ? "не удается прочитать рефлектограмму" : problem) +
                                    "\n";
        std::fwrite(message.data(), 1, message.size(), err);
    }
    return file;
}

int RunEvents(const CommandLine& line, std::FILE* out, std::FILE* err)
{
    CVelmarDoc doc;
    PrepareJobDocument(doc, line);
    doc.eventSearch.active = true;
    // Each file in turn through the same slot, searched and listed as the events page does.
    TraceSlot& slot = doc.slots[0];
    slot.shown = true;

    bool failed = false;
    // The titles go in first, so the table has its header even when no file could be read.
    std::string text = kTitles;
    for (const std::string& path : line.paths) {
        const std::optional<TraceFile> file = ReadJobTrace(path, "--events", err);
        if (!file) {
            failed = true;
            continue;
        }
        // Each file replaces the one before in the slot. The KU below and RefreshEvents must
        // follow this call and come before EventRows, or rows would describe the previous file.
        ApplyTraceFile(slot, *file);
        // Without --ku or --v2 each file's distances follow the KU recorded with it.
        if (line.speed == SpeedOption::None)
            doc.ku = UsableKu(slot.ku);
        bool replaced = false;
        const std::string name = console::Escaped(path, &replaced);
        events::RefreshEvents(doc);
        for (const events::EventRow& row : events::EventRows(doc))
            text += name + platform::Format("\t%d\t", row.number) + FormatFiniteValue("%.3f", row.position) + "\t" +
                    events::DistanceText(row) + "\t" + std::string(events::EventKindText(row.event.kind)) + "\t" +
                    std::string(events::PolarityText(row.event.polarity)) + "\t" + events::AmplitudeText(row) +
                    "\t" + row.remark + "\n";
    }
    // Cleared so that the reason reported below belongs to this write and not to an earlier file
    // error.
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (!written || std::fflush(out) != 0 || std::ferror(out)) {
        // As every job says it: a script must learn why its output is missing.
        const std::string message = "ondrix: --events: не удалось вывести в stdout: " +
                                    console::ErrorPhrase(errno != 0 ? errno : EIO, console::Access::Write) + "\n";
        std::fwrite(message.data(), 1, message.size(), err);
        failed = true;
    }
    // An unreadable file and a failed write give the same exit code, even if rows of other files
    // were printed.
    return failed ? kJobFailedExit : 0;
}
