// The event search on one trace (the bar is under 1 ms): a busy trace of each pulse width (up to
// sixteen echoes, a fifth of the trace covered by them at the longest pulse) and one of noise alone.
#include "core/analysis/EventSearch.h"
#include "support/SyntheticTraces.h"

#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

testsupport::SyntheticTrace Busy(double width)
{
    testsupport::SyntheticTrace t;
    t.width = width;
    t.snrDb = 30;
    const int count = std::min(16, static_cast<int>((kTraceSamples - 8 * width) / (4 * width)));
    const double gap = (kTraceSamples - 8 * width) / count;
    for (int i = 0; i < count; ++i)
        t.events.push_back({6 * width + i * gap, (i % 2 ? -1 : 1) * (0.1 + 0.05 * i),
                            i % 4 == 3 ? testsupport::EchoShape::Step : testsupport::EchoShape::Pulse});
    return t;
}

void FindEventsOnTrace(benchmark::State& state, const testsupport::SyntheticTrace& trace)
{
    const TraceSlot slot = testsupport::MakeSyntheticSlot(trace);
    std::size_t found = 0;
    for (auto _ : state) {
        const events::EventSearchResult r = events::FindEvents(slot, events::kDefaultSensitivity);
        found = r.events.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["events"] = static_cast<double>(found);
}

void BusyTrace(benchmark::State& state)
{
    FindEventsOnTrace(state, Busy(static_cast<double>(state.range(0))));
}

void NoiseOnly(benchmark::State& state)
{
    testsupport::SyntheticTrace t;
    t.snrDb = 20;
    FindEventsOnTrace(state, t);
}

} // namespace

BENCHMARK(BusyTrace)->Arg(10)->Arg(40)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(NoiseOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
