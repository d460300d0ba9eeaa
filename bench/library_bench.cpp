// The library on a folder of 10,000 reflectograms and 1,000 files of other sizes: listing it (the core's
// rows, and the panel's refill) and exporting its reports files, each beside its floor, the bare file
// work of the same job: enumerating and opening each file and reading its header bytes; reading each
// file and writing the same report bytes without formatting them. The ratios are printed at the end;
// the listing's come from medians of rounds that take the listings and their floor in turn.
// Then one keystroke in the library's search field over the same 10,000 rows, a tenth of them with a
// note, including the list's repaint (bar: under 16 ms, one frame).
//
// The folder lives in TMPDIR (or /tmp); an export writes about 400 MB there.
#include "bench/Median.h"
#include "core/files/ReflectogramFolder.h"
#include "core/files/TraceNote.h"
#include "core/files/TraceTexts.h"
#include "core/document/VelmarDoc.h"
#include "panels/library/FormMemory.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "support/TempDir.h"
#include "support/TraceFixtures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kReflectograms = 10000;
constexpr int kOtherFiles = 1000;
constexpr int kPatterns = 16; // distinct sample blocks the files take in turn

struct Folder {
    testsupport::TempDir dir;
    std::string path;
    std::vector<std::string> texts; // the report of each sample pattern
};

Folder* folder = nullptr;

// Echo-like traces: low noise with a few steps and spikes, so report lines have realistic lengths.
TraceSamples Pattern(int seed)
{
    TraceSamples s{};
    unsigned state = 12345u + static_cast<unsigned>(seed) * 7919u;
    for (int k = 0; k < kTraceSamples; ++k) {
        state = state * 1103515245u + 12345u;
        int v = static_cast<int>((state >> 16) % 9) - 4;
        if (k > 50 && k < 70)
            v += 100;
        if ((state >> 8) % 400 == 0)
            v += static_cast<int>((state >> 20) % 200) - 100;
        s[static_cast<std::size_t>(k)] = static_cast<std::int8_t>(std::clamp(v, -128, 127));
    }
    return s;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void MakeFolder()
{
    folder = new Folder;
    folder->path = folder->dir.Path() + "Save/";
    std::filesystem::create_directory(folder->path);
    std::vector<TraceSamples> patterns;
    for (int p = 0; p < kPatterns; ++p) {
        patterns.push_back(Pattern(p));
        folder->texts.push_back(TraceText(patterns.back()));
    }
    TraceHeader h = testsupport::SampleHeader();
    for (int i = 0; i < kReflectograms; ++i) {
        h.pulse = i;
        h.ku = 1.5 + (i % 100) * 0.01;
        h.marker1 = 10.0 * (i % 97);
        WriteFile(folder->path + "trace_" + std::to_string(i) + ".tdr",
                  testsupport::TdrBytes(h, patterns[static_cast<std::size_t>(i % kPatterns)]));
    }
    const std::size_t sizes[] = {0, 100, 8705, 8707, 9000};
    for (int i = 0; i < kOtherFiles; ++i)
        WriteFile(folder->path + "other_" + std::to_string(i) + ".tdr", std::string(sizes[i % 5], 'x'));
}

bool ReadExactly(int fd, char* buffer, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buffer + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The floor of a listing: enumerating the folder and reading each reflectogram's header bytes.
void FloorPass()
{
    char header[kTraceHeaderBytes];
    for (const platform::FileEntry& entry : platform::FindFiles(folder->path, "*.tdr")) {
        if (entry.size != kTraceFileSize)
            continue;
        const int fd = ::open((folder->path + entry.name).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        benchmark::DoNotOptimize(ReadExactly(fd, header, sizeof header));
        ::close(fd);
    }
}

// The core's listing, its floor and the panel's refill (the core's rows into the list, then one paint
// of the visible rows), taken in turn round after round, each round in another order: the file caches
// of the machine drift over seconds, and all three then see the same drift. Medians of each, in ms.
void Listing(benchmark::State& state)
{
    platform::SetExecutableDirForTests(folder->dir.Path());
    std::vector<double> times[3];
    {
        CVelmarDoc doc;
        CFormMemory panel;
        doc.AddView(&panel);
        panel.resize(1600, 500);
        panel.OnInitialUpdate();
        std::size_t rows = 0;
        const std::function<void()> jobs[3] = {
            [] { FloorPass(); },
            [&rows] {
                const std::vector<FolderRow> list = ListReflectogramFolder(folder->path, false);
                rows = list.size();
                benchmark::DoNotOptimize(list.data());
            },
            [&panel] {
                panel.ListReflectograms();
                benchmark::DoNotOptimize(panel.FileList().grab());
            }};
        QElapsedTimer clock;
        int round = 0;
        for (auto _ : state) {
            for (int k = 0; k < 3; ++k) {
                const int job = (round + k) % 3;
                clock.start();
                jobs[job]();
                times[job].push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            }
            ++round;
        }
        if (rows != kReflectograms || panel.FileList().GetItemCount() != kReflectograms)
            state.SkipWithError("wrong number of rows");
        doc.RemoveView(&panel);
    }
    platform::SetExecutableDirForTests("");
    state.counters["floor_ms"] = bench::Median(times[0]);
    state.counters["list_ms"] = bench::Median(times[1]);
    state.counters["panel_ms"] = bench::Median(times[2]);
}

// Keystrokes in the search field: narrowing by name, by a note's text in another letter case, and
// clearing it (all 10,000 rows back); each with the repaint of the list.
void FilterKeystroke(benchmark::State& state)
{
    std::vector<std::string> notes;
    for (int i = 0; i < kReflectograms; i += 10) {
        notes.push_back(NotePath(folder->path, "trace_" + std::to_string(i)));
        if (!WriteTraceNote(notes.back(), {"Объект " + std::to_string(i % 7), "ТПП 100x2", std::to_string(i % 50),
                                           "Иванов", "обрыв у муфты, проверить после ремонта"})) {
            state.SkipWithError("a note could not be written");
            return;
        }
    }
    const QString typed[] = {QStringLiteral("t"), QStringLiteral("trace_1"), QStringLiteral("trace_12"),
                             QString(), QStringLiteral("объект"), QStringLiteral("ОБЪЕКТ 3"), QString()};
    platform::SetExecutableDirForTests(folder->dir.Path());
    double slowest = 0, first = 0, clearing = 0;
    {
        CVelmarDoc doc;
        CFormMemory panel;
        doc.AddView(&panel);
        panel.resize(1600, 500);
        panel.OnInitialUpdate();
        panel.FileList().SetRowSelected(5000, true);
        // The list is on screen before anyone types.
        benchmark::DoNotOptimize(panel.FileList().grab());
        std::size_t next = 0;
        QElapsedTimer clock;
        for (auto _ : state) {
            clock.start();
            panel.SetSearchText(typed[next++ % std::size(typed)]);
            benchmark::DoNotOptimize(panel.FileList().grab());
            const double ms = clock.nsecsElapsed() / 1e6;
            // The first search of a listing folds the rows' texts; clearing brings all rows back.
            if (next == 1)
                first = ms;
            else if (typed[(next - 1) % std::size(typed)].isEmpty())
                clearing = std::max(clearing, ms);
            else
                slowest = std::max(slowest, ms);
        }
        if (panel.ListedCount() != kReflectograms)
            state.SkipWithError("wrong number of rows");
        doc.RemoveView(&panel);
    }
    platform::SetExecutableDirForTests("");
    for (const std::string& note : notes)
        std::filesystem::remove(note);
    state.counters["first_ms"] = first;
    state.counters["clear_max_ms"] = clearing;
    state.counters["other_max_ms"] = slowest;
}

void ExportFolder(benchmark::State& state)
{
    ReportCounts counts;
    for (auto _ : state)
        counts = WriteReportFiles(folder->path);
    if (counts.written != kReflectograms || counts.skipped != kOtherFiles)
        state.SkipWithError("wrong counts");
}

void ExportFloor(benchmark::State& state)
{
    std::string bytes(kTraceFileSize, '\0');
    for (auto _ : state) {
        int i = 0;
        for (const platform::FileEntry& entry : platform::FindFiles(folder->path, "*.tdr")) {
            if (entry.size != kTraceFileSize)
                continue;
            const std::string base = entry.name.substr(0, entry.name.size() - 4);
            const int in = ::open((folder->path + entry.name).c_str(), O_RDONLY | O_CLOEXEC);
            if (in < 0)
                continue;
            ReadExactly(in, bytes.data(), bytes.size());
            ::close(in);
            // The same bytes the export writes for this file, taken ready-made.
            const std::string& text =
                folder->texts[static_cast<std::size_t>(std::stoi(base.substr(6)) % kPatterns)];
            const int out = ::open((folder->path + base + ".txt").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            if (out < 0)
                continue;
            benchmark::DoNotOptimize(::write(out, text.data(), text.size()));
            ::close(out);
            ++i;
        }
        benchmark::DoNotOptimize(i);
    }
}

BENCHMARK(Listing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);
BENCHMARK(FilterKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(70);
BENCHMARK(ExportFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(ExportFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The console report, keeping each benchmark's time for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred) {
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
                for (const auto& [name, counter] : run.counters)
                    times[run.run_name.function_name + "." + name] = counter.value;
            }
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatio(const char* what, const std::string& job, const std::string& floor) const
    {
        const auto a = Find(job), b = Find(floor);
        if (a > 0 && b > 0)
            std::printf("%s: %.1f ms, floor %.1f ms, ratio %.2f (target 1.30 or less)\n", what, a, b, a / b);
    }

    void PrintTime(const char* what, const std::string& job, double barMs) const
    {
        if (const auto a = Find(job); a > 0)
            std::printf("%s: %.2f ms (bar: under %.0f ms)\n", what, a, barMs);
    }

private:
    double Find(const std::string& prefix) const
    {
        for (const auto& [name, time] : times)
            if (name.rfind(prefix, 0) == 0)
                return time;
        return 0;
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MakeFolder();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("Listing", "Listing.list_ms", "Listing.floor_ms");
    reporter.PrintRatio("Listing with the panel's list", "Listing.panel_ms", "Listing.floor_ms");
    reporter.PrintRatio("Export", "ExportFolder", "ExportFloor");
    reporter.PrintTime("Search keystroke with the list's repaint", "FilterKeystroke", 16.0);
    delete folder;
    benchmark::Shutdown();
    return 0;
}
