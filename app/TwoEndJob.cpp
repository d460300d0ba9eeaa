#include "app/TwoEndJob.h"

#include "core/document/DocTwoEnd.h"
#include "core/document/VelmarDoc.h"
#include "platform/Format.h"

#include <string>

namespace {

constexpr const char* kTitles = "№\tОт А (m)\tОт Б (m)\tРасхождение (m)\tМесто от А (m)\tКУ\tТип\n";

} // namespace

int RunTwoEnd(const CommandLine& line, std::FILE* out, std::FILE* err)
{
    CVelmarDoc doc;
    doc.saveSettingsOnClose = false;
    if (line.speed == SpeedOption::Ku)
        doc.SetKu(line.speedValue);
    else if (line.speed == SpeedOption::V2)
        doc.SetKu(150.0 / line.speedValue);
    for (std::size_t k = 0; k < 2 && k < line.paths.size(); ++k) {
        const std::string& path = line.paths[k];
        const std::string problem = TraceFileProblem(path);
        const std::optional<TraceFile> file = problem.empty() ? ReadTraceFile(path) : std::nullopt;
        if (!file) {
            std::fprintf(err, "ondrix: --two-end: «%s»: %s\n", path.c_str(),
                         problem.empty() ? "не удается прочитать рефлектограмму" : problem.c_str());
            return kJobFailedExit;
        }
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
    if (!result->Usable()) {
        std::fprintf(err, "ondrix: --two-end: %s\n", twoend::StatusText(result->status).c_str());
        failed = true;
    }
    return failed ? kJobFailedExit : 0;
}
