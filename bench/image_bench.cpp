// The PNG picture of three noisy traces at 1920 x 1080 (the bar is under 100 ms): the graph drawn anew
// by its own panel, its encoding and atomic write into TMPDIR (or /tmp), and both together as the menu
// command and --export-png run them.
#include "bench/GuiBench.h"
#include "core/document/VelmarDoc.h"
#include "panels/graph/GraphImage.h"
#include "platform/Paths.h"
#include "support/SyntheticTraces.h"
#include "support/TempDir.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Three traces with echoes and noise over the whole range, markers and cursors inside the window.
void ShowThreeTraces(CVelmarDoc& doc)
{
    for (int k = 0; k < 3; ++k) {
        testsupport::SyntheticTrace trace;
        trace.seed = 7u + static_cast<unsigned>(k);
        trace.snrDb = 30;
        trace.events = {{1500.0 + 900 * k, 0.4}, {5200.0 + 300 * k, -0.3, testsupport::EchoShape::Step}};
        TraceSlot& slot = doc.slots[static_cast<std::size_t>(k)];
        const platform::Rgb colour = slot.colour; // the document's, kept
        slot = testsupport::MakeSyntheticSlot(trace);
        slot.colour = colour;
        slot.name = "trace" + std::to_string(k + 1);
    }
    doc.range = 8000;
    doc.cursor1.position = 1500;
    doc.cursor2.position = 5200;
}

struct Fixture {
    testsupport::TempDir dir;
    bool folderSet = (platform::SetExecutableDirForTests(dir.Path()), true);
    std::unique_ptr<CVelmarDoc> doc = std::make_unique<CVelmarDoc>();
    Fixture() { ShowThreeTraces(*doc); }
    ~Fixture()
    {
        doc.reset();
        platform::SetExecutableDirForTests("");
    }
};

constexpr ImageSize kFullHd{1920, 1080};

void DrawFullHd(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) {
        const QImage image = DrawnGraphImage(*f.doc, kFullHd);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void WriteFullHd(benchmark::State& state)
{
    Fixture f;
    const QImage image = DrawnGraphImage(*f.doc, kFullHd);
    const std::string path = f.dir.File("graph.png");
    for (auto _ : state)
        if (!WritePngImage(path, image))
            state.SkipWithError("the file was not written");
}

void DrawAndWriteFullHd(benchmark::State& state)
{
    Fixture f;
    const std::string path = f.dir.File("graph.png");
    for (auto _ : state)
        if (!WritePngImage(path, DrawnGraphImage(*f.doc, kFullHd)))
            state.SkipWithError("the file was not written");
}

} // namespace

BENCHMARK(DrawFullHd)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteFullHd)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DrawAndWriteFullHd)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv);
}
