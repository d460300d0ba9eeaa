// The CSV of three traces at all 8000 stored samples (the bar is under 20 ms): the table's text
// alone, the whole atomic write of it into TMPDIR (or /tmp), and the menu command's whole road from
// the document's shown traces (table of the window, text, write).
#include "core/files/CsvFile.h"
#include "core/files/TraceSlot.h"
#include "core/document/VelmarDoc.h"
#include "core/document/WindowTable.h"
#include "platform/Paths.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

namespace {

// The seeds are fixed, so each run builds the same table and its timings can be compared with
// earlier ones.
CsvTable ThreeTraces()
{
    CsvTable t;
    for (int k = 0; k < kTraceSamples; ++k)
        t.distances.push_back(k * 0.125 * 1.5 / 1.87);
    for (int slot = 0; slot < 3; ++slot) {
        CsvColumn c;
        c.name = CsvTraceColumnName(slot, "линия_" + std::to_string(slot + 1));
        unsigned state = 17u + static_cast<unsigned>(slot);
        for (int k = 0; k < kTraceSamples; ++k) {
            // The unsigned product wraps around by definition. Bits 16 to 23 of the state give
            // 0..255, moved to -128..127. For slot 0 the state goes from 17 to 1579902326, which
            // is 24107 after the shift and 43 after the remainder, so the first value is -85.
            state = state * 1103515245u + 12345u;
            c.values.push_back(static_cast<int>((state >> 16) % 256) - 128);
        }
        t.columns.push_back(std::move(c));
    }
    return t;
}

void SerialiseThreeTraces(benchmark::State& state)
{
    // Built outside the timed loop, so that only SerialiseCsv is measured.
    const CsvTable table = ThreeTraces();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = SerialiseCsv(table);
        bytes = text.size();
        // Keeps the compiler from dropping work whose result nothing else reads.
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void WriteThreeTraces(benchmark::State& state)
{
    const CsvTable table = ThreeTraces();
    testsupport::TempDir dir;
    // One path serves all rounds, so from the second on the write meets the file of the round
    // before.
    const std::string path = dir.File("traces.csv");
    for (auto _ : state) {
        const bool ok = static_cast<bool>(WriteCsv(path, table));
        if (!ok)
            state.SkipWithError("the file was not written");
    }
}

void DocumentToFile(benchmark::State& state)
{
    testsupport::TempDir dir;
    // Set before the document is built and cleared after the inner scope has destroyed it, so its
    // constructor and destructor both run with the temporary folder in place.
    platform::SetExecutableDirForTests(dir.Path());
    {
        CVelmarDoc doc;
        doc.range = 8000;
        for (int k = 0; k < 3; ++k) {
            TraceSlot& slot = doc.slots[static_cast<std::size_t>(k)];
            slot.shown = true;
            slot.sampleStep = 1.0;
            slot.name = "линия_" + std::to_string(k + 1);
            unsigned seed = 29u + static_cast<unsigned>(k);
            for (auto& sample : slot.samples) {
                seed = seed * 1103515245u + 12345u;
                sample = static_cast<std::int8_t>(static_cast<int>((seed >> 16) % 256) - 128);
            }
        }
        const std::string path = dir.File("window.csv");
        std::size_t rows = 0;
        for (auto _ : state) {
            // Inside the loop because taking the table from the document is part of the measured
            // road.
            const CsvTable table = WindowTable(doc, WindowRows::AllSamples);
            rows = table.distances.size();
            if (!WriteCsv(path, table))
                state.SkipWithError("the file was not written");
        }
        state.counters["rows"] = static_cast<double>(rows);
    }
    platform::SetExecutableDirForTests("");
}

} // namespace

BENCHMARK(SerialiseThreeTraces)->Unit(benchmark::kMillisecond);
// Measured in wall-clock time, since waiting for the disk does not count as CPU time.
BENCHMARK(WriteThreeTraces)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DocumentToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
