// The folder report of 1,000 generated reflectograms (the bars: the summary under 3 s, a page each
// under 30 s on one core), and the peak memory after it, which must not grow with the folder.
#include "bench/GuiBench.h"
#include "panels/report/FolderReport.h"
#include "support/SyntheticTraces.h"
#include "support/TempDir.h"
#include "support/TraceFixtures.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Pairs of a 3 km cable: most good, every seventh with a wet section, every thirteenth short.
const std::string& Folder(int count)
{
    static testsupport::TempDir dirs[3];
    static int made[3] = {0, 0, 0};
    const int slot = count <= 100 ? 0 : count <= 1000 ? 1 : 2;
    if (made[slot] != count) {
        for (int i = 0; i < count; ++i) {
            testsupport::SyntheticTrace t;
            t.seed = static_cast<std::uint32_t>(i + 1);
            t.events = {{3000, 0.8}};
            if (i % 7 == 3)
                t.events.insert(t.events.begin(), {1200, -0.15, testsupport::EchoShape::Step});
            if (i % 13 == 5)
                t.events = {{2100, -0.8}};
            char name[32];
            std::snprintf(name, sizeof name, "pair_%05d.tdr", i + 1);
            testsupport::WriteTdr(dirs[slot].File(name), testsupport::SyntheticHeader(t),
                                  testsupport::MakeSyntheticSamples(t));
        }
        made[slot] = count;
    }
    return dirs[slot].Path();
}

long PeakKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

void FolderReport(benchmark::State& state, bool pages)
{
    const int count = static_cast<int>(state.range(0));
    report::FolderReportRequest request;
    request.folder = Folder(count);
    request.pagePerTrace = pages;
    request.options.verdict = {3000, 5};
    testsupport::TempDir out;
    int written = 0;
    for (auto _ : state) {
        const report::FolderReportOutcome outcome = report::WriteFolderReport(request, out.File("report.pdf"));
        written = outcome.pages;
        benchmark::DoNotOptimize(written);
    }
    state.counters["pages"] = written;
    state.counters["peak_MiB"] = static_cast<double>(PeakKiB()) / 1024;
}

void Summary(benchmark::State& state)
{
    FolderReport(state, false);
}
void WithPages(benchmark::State& state)
{
    FolderReport(state, true);
}

} // namespace

BENCHMARK(Summary)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(WithPages)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv);
}
