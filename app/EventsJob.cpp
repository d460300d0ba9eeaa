#include "app/EventsJob.h"

#include "app/Console.h"
#include "core/units/DisplayFormats.h"
#include "core/units/Velocity.h"
#include "core/document/DocEvents.h"
#include "core/document/VelmarDoc.h"
#include "platform/Format.h"

#include <string>

namespace {

constexpr const char* kTitles = "Файл\t№\tПозиция\tРасстояние, м\tТип\tПолярность\tАмплитуда, %\tПримечание\n";

} // namespace

int RunEvents(const CommandLine& line, std::FILE* out, std::FILE* err)
{
    // The settings of an empty param.ini: the same answer on every machine.
    CVelmarDoc doc;
    doc.saveSettingsOnClose = false;
    doc.UseDefaultSettings();
    if (line.speed == SpeedOption::Ku)
        doc.SetKu(line.speedValue);
    else if (line.speed == SpeedOption::V2)
        doc.SetKu(150.0 / line.speedValue);
    doc.eventSearch.active = true;
    // Each file in turn through the same slot, searched and listed as the events page does.
    TraceSlot& slot = doc.slots[0];
    slot.shown = true;

    bool failed = false;
    std::string text = kTitles;
    for (const std::string& path : line.paths) {
        const std::string problem = TraceFileProblem(path);
        const std::optional<TraceFile> file = problem.empty() ? ReadTraceFile(path) : std::nullopt;
        if (!file) {
            std::fprintf(err, "ondrix: --events: «%s»: %s\n", path.c_str(),
                         problem.empty() ? "не удается прочитать рефлектограмму" : problem.c_str());
            failed = true;
            continue;
        }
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
    std::fwrite(text.data(), 1, text.size(), out);
    if (std::fflush(out) != 0)
        failed = true;
    return failed ? kJobFailedExit : 0;
}
