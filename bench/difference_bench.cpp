// The difference trace (the bar is under 0.5 ms for D and the automatic shift together): two
// recordings of one line, B a few samples off and with its own noise, at equal steps and with B at
// half A's step (resampled), for a short pulse and one long enough to search the whole ±100 samples
// over the widest launch region.
#include "core/analysis/DifferenceTrace.h"

#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

TraceSamples Recording(int delay, unsigned seed, int width, int repeat = 1)
{
    TraceSamples s{};
    unsigned state = seed;
    for (int k = 0; k < kTraceSamples; ++k) {
        const int x = k / repeat - delay;
        int v = -5;
        if (x >= 30 && x < 30 + width)
            v = 120;
        else if (x >= 30 + width && x < 30 + 3 * width)
            v = -40;
        else if (x % 1500 < width)
            v = 20 + x / 400;
        state = state * 1103515245u + 12345u;
        v += static_cast<int>((state >> 16) % 7) - 3;
        s[static_cast<std::size_t>(k)] = static_cast<std::int8_t>(std::clamp(v, -128, 127));
    }
    return s;
}

void DifferenceWithAutoShift(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const bool resampled = state.range(1) != 0;
    const TraceSamples a = Recording(0, 1, width);
    const TraceSamples b = Recording(-7, 2, width, resampled ? 2 : 1);
    const double stepB = resampled ? 0.125 : 0.25;
    int shift = 0;
    for (auto _ : state) {
        shift = FindDifferenceShift(a, 0.25, b, stepB, width);
        const DifferenceTrace d = ComputeDifference(a, 0.25, b, stepB, shift);
        benchmark::DoNotOptimize(d.values.data());
    }
    state.counters["shift"] = shift;
}

void DifferenceOnly(benchmark::State& state)
{
    const bool resampled = state.range(0) != 0;
    const TraceSamples a = Recording(0, 1, 10);
    const TraceSamples b = Recording(-7, 2, 10, resampled ? 2 : 1);
    for (auto _ : state) {
        const DifferenceTrace d = ComputeDifference(a, 0.25, b, resampled ? 0.125 : 0.25, 7);
        benchmark::DoNotOptimize(d.values.data());
    }
}

} // namespace

// Arguments: pulse width in samples; 1 when B is recorded at half A's step.
BENCHMARK(DifferenceWithAutoShift)
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({200, 0})
    ->Args({200, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(DifferenceOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
