// The printed report of three traces whose notes are near their 64 KiB limit, drawn as a PDF in memory
// (the bar is under 1 s: a note's line on paper is one line, so only that much is laid out).
#include "bench/GuiBench.h"
#include "core/document/VelmarDoc.h"
#include "core/files/ReportContacts.h"
#include "core/files/TraceNote.h"
#include "panels/report/PrintedReport.h"
#include "platform/Paths.h"
#include "support/SyntheticTraces.h"
#include "support/TempDir.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

struct Fixture {
    testsupport::TempDir dir;
    bool folderSet = (platform::SetExecutableDirForTests(dir.Path()), true);
    std::unique_ptr<CVelmarDoc> doc = std::make_unique<CVelmarDoc>();
    Fixture()
    {
        std::string remark;
        while (remark.size() < 60000)
            remark += "обрыв у муфты ";
        for (int k = 0; k < 3; ++k) {
            testsupport::SyntheticTrace trace;
            trace.seed = 3u + static_cast<unsigned>(k);
            TraceSlot& slot = doc->slots[static_cast<std::size_t>(k)];
            const platform::Rgb colour = slot.colour;
            slot = testsupport::MakeSyntheticSlot(trace);
            slot.colour = colour;
            slot.name = "trace" + std::to_string(k + 1);
            slot.folder = dir.Path();
            if (!WriteTraceNote(NotePath(dir.Path(), slot.name), {"АТС-5", "ТПП 100x2", "17", "Иванов", remark}))
                std::abort();
        }
    }
    ~Fixture()
    {
        doc.reset();
        platform::SetExecutableDirForTests("");
    }
};

void PdfOfThreeLongNotes(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) {
        const auto bytes = report::RenderReportPdf(*f.doc, DefaultContactLines());
        if (!bytes)
            state.SkipWithError("the page was not drawn");
        benchmark::DoNotOptimize(bytes);
    }
}

} // namespace

BENCHMARK(PdfOfThreeLongNotes)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv);
}
