/*
 * Loads two trace files into the first slots of a document of its own, lets the twoend functions
 * pair their events, and writes the rows as tab-separated text. The table goes to `out` and the
 * reasons for a failure to `err`, so a redirected table carries no messages.
 */
#include "app/TwoEndJob.h"

#include "app/EventsJob.h"
#include "core/document/DocTwoEnd.h"
#include "core/document/VelmarDoc.h"
#include "platform/Format.h"

#include <string>

namespace {

// The titles stand in the order in which RunTwoEnd joins a row's fields, so a column added here
// needs its field there too.
constexpr const char* kTitles = "№\tОт А (m)\tОт Б (m)\tРасхождение (m)\tМесто от А (m)\tКУ\tТип\n";

} // namespace

int RunTwoEnd(const CommandLine& line, std::FILE* out, std::FILE* err)
{
    CVelmarDoc doc;
    PrepareJobDocument(doc, line);
    for (std::size_t k = 0; k < 2 && k < line.paths.size(); ++k) {
        const std::optional<TraceFile> file = ReadJobTrace(line.paths[k], "--two-end", err);
        if (!file)
            return kJobFailedExit;
        ApplyTraceFile(doc.slots[k], *file);
        doc.slots[k].shown = true;
    }
    doc.twoEnd = TwoEndState{true, 0, 1, line.lineLength, std::nullopt};
    const twoend::TwoEndResult* result = twoend::Current(doc);
    if (result == nullptr || !result->Located()) {
        std::fprintf(err, "ondrix: --two-end: %s\n",
                     twoend::StatusText(result ? result->status : twoend::Status::NoLaunchA).c_str());
        return kJobFailedExit;
    }
    std::string text = kTitles;
    for (const twoend::TwoEndRow& row : twoend::Rows(doc))
        text += platform::Format("%d\t", row.number) + twoend::MetresText(row.fromA) + "\t" +
                twoend::MetresText(row.fromB) + "\t" + twoend::MetresText(row.mismatch) + "\t" +
                twoend::MetresText(row.place) + "\t" + twoend::KuText(row.ku) + "\t" + row.type + "\n";
    std::fwrite(text.data(), 1, text.size(), out);
    bool failed = std::fflush(out) != 0;
    // A result can be located and still not usable: its rows are already written by now, and the
    // reason and the exit code follow them.
    if (!result->Usable()) {
        std::fprintf(err, "ondrix: --two-end: %s\n", twoend::StatusText(result->status).c_str());
        failed = true;
    }
    return failed ? kJobFailedExit : 0;
}
