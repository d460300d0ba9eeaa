// What one wheel notch costs, without and with the difference trace shown (difference:0/1).
// WheelNotchInMagnifier: the main graph alone (the document's step, the
// panel's refresh of series and table, and the plot painted into an image). WholeFrameNotch: the main
// window with every area open and three traces shown, the notch sent to the main graph and every
// panel's repaint flushed to the window. Beside it, the floor: one copy of an image of the window's
// device pixels, and the ratio of the two (both in CPU time of the process).
//
// The pixel ratio of a process is fixed when Qt starts, so the whole-frame cases run in child
// processes, one per ratio (1, 1.25, 1.5, 2 at 1200x700 and 2560x1440 logical pixels, and 3840x2160 at
// 1), taken in turn for several rounds (--rounds=N, default 3); the medians of each case are printed
// at the end with the load the machine had (--rounds=0 leaves them out). --ratio=R runs the cases of
// that one ratio in this process.
#include "bench/Median.h"
#include "app/MainFrame.h"
#include "core/document/VelmarDoc.h"
#include "panels/side/Form.h"
#include "panels/graph/FormDraw.h"
#include "platform/Paths.h"
#include "platform/qt/Surface.h"
#include "support/TempDir.h"
#include "support/TraceFixtures.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QImage>
#include <QPainter>
#include <QWheelEvent>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// CPU time of the process (Qt spreads large fills and copies over threads): the machine is shared,
// so wall time would count other people's work.
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// `difference`: with the difference trace П1 − П2 shown as well.
void ShowThreeTraces(CVelmarDoc& doc, bool difference = false)
{
    doc.range = 8000;
    doc.mouseMode = mousemode::Zoom;
    doc.cursor1.position = 3000;
    doc.cursor2.position = 5000;
    for (int k = 0; k < 3; ++k) {
        TraceSlot& slot = doc.slots[static_cast<std::size_t>(k)];
        slot.samples = testsupport::RampSamples();
        slot.sampleStep = 1.0 + 0.5 * k;
        slot.shown = true;
        slot.name = "trace" + std::to_string(k + 1);
        slot.marker1 = 1000.0 * (k + 1);
        slot.marker2 = 1500.0 * (k + 1);
    }
    doc.difference.on = difference;
    doc.difference.shift = difference ? 3 : 0;
    doc.difference.gain = difference ? 4 : 1;
}

void SendNotch(QWidget* target, int delta)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

void WheelNotchInMagnifier(benchmark::State& state)
{
    testsupport::TempDir dir;
    platform::SetExecutableDirForTests(dir.Path());
    {
        CVelmarDoc doc;
        ShowThreeTraces(doc, state.range(0) != 0);
        CFormDraw panel;
        doc.AddView(&panel);
        panel.resize(1200, 700);
        panel.OnInitialUpdate();
        const auto image = platform::Surface::CreateLayer(1200, 700);

        int delta = 120;
        int notches = 0;
        for (auto _ : state) {
            SendNotch(&panel, delta);
            panel.OnDraw(*image);
            benchmark::DoNotOptimize(image->Image()->constBits());
            notches += doc.zoomLevel == (delta > 0 ? 1 : 0);
            delta = -delta;
        }
        if (notches != state.iterations())
            state.SkipWithError("a notch did not change the magnifier level");
        doc.RemoveView(&panel);
    }
    platform::SetExecutableDirForTests("");
}

// Seconds for one copy of a w x h image of device pixels (the least a repaint of the whole window costs).
double CopySeconds(int w, int h)
{
    QImage from(w, h, QImage::Format_RGB32), to(w, h, QImage::Format_RGB32);
    from.fill(Qt::darkGray);
    to.fill(Qt::black);
    constexpr int kCopies = 50;
    const double start = ThreadSeconds();
    for (int i = 0; i < kCopies; ++i) {
        QPainter painter(&to);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, from);
        painter.end();
        benchmark::DoNotOptimize(to.constBits());
    }
    return (ThreadSeconds() - start) / kCopies;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void WholeFrameNotch(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const bool difference = state.range(2) != 0;
    testsupport::TempDir dir;
    platform::SetExecutableDirForTests(dir.Path());
    {
        CVelmarDoc doc;
        auto frame = std::make_unique<CMainFrame>(doc);
        frame->InitialUpdateFrame();
        frame->resize(w, h);
        frame->show();
        QApplication::processEvents();
        if (!frame->TwoScreen())
            frame->ShowOverview();
        if (!frame->LibraryShown())
            frame->ShowLibrary();
        if (!frame->SidePanelsShown())
            frame->ShowSidePanels();
        ShowThreeTraces(doc, difference);
        doc.UpdateAllViews(nullptr, hint::Traces);
        QApplication::processEvents();

        PaintCounter graphPaints, overviewPaints;
        frame->FormDraw()->installEventFilter(&graphPaints);
        frame->Form()->installEventFilter(&overviewPaints);
        QWidget* graph = frame->FormDraw();
        int delta = 120;
        int notches = 0;
        double seconds = 0;
        for (auto _ : state) {
            const double start = ThreadSeconds();
            SendNotch(graph, delta);
            // Every panel the hint dirtied paints into the window now.
            QApplication::processEvents();
            seconds += ThreadSeconds() - start;
            notches += doc.zoomLevel == (delta > 0 ? 1 : 0);
            delta = -delta;
        }
        const auto n = static_cast<double>(state.iterations());
        const double ratio = graph->devicePixelRatioF();
        const double floor = CopySeconds(static_cast<int>(std::ceil(w * ratio)), static_cast<int>(std::ceil(h * ratio)));
        state.counters["pixel_ratio"] = ratio;
        state.counters["copy_ms"] = floor * 1e3;
        state.counters["frame_ms"] = seconds / n * 1e3;
        state.counters["ratio"] = seconds / n / floor;
        state.counters["graph_paints"] = graphPaints.paints / n;
        state.counters["overview_paints"] = overviewPaints.paints / n;
        if (notches != state.iterations())
            state.SkipWithError("a notch did not change the magnifier level");
        frame->FormDraw()->removeEventFilter(&graphPaints);
        frame->Form()->removeEventFilter(&overviewPaints);
        frame.reset();
    }
    platform::SetExecutableDirForTests("");
}

constexpr double kRatios[] = {1.0, 1.25, 1.5, 2.0};

void RegisterWholeFrame(double ratio)
{
    auto* cases = benchmark::RegisterBenchmark("WholeFrameNotch", WholeFrameNotch);
    // The third argument: 1 with the difference trace shown.
    cases->ArgNames({"w", "h", "difference"});
    for (const int difference : {0, 1}) {
        cases->Args({1200, 700, difference})->Args({2560, 1440, difference});
        if (ratio == 1.0)
            cases->Args({3840, 2160, difference});
    }
    cases->Unit(benchmark::kMillisecond);
}

std::string LoadAverage()
{
    std::string text;
    if (FILE* file = std::fopen("/proc/loadavg", "r")) {
        char line[128] = {};
        if (std::fgets(line, sizeof line, file) != nullptr)
            text = line;
        std::fclose(file);
    }
    const auto end = text.find(' ', text.find(' ', text.find(' ') + 1) + 1);
    return text.substr(0, end);
}

// One case's figures over the rounds.
struct Sweep {
    std::vector<double> frame, copy, ratio;
};

// Runs every ratio's whole-frame cases in a child process per round and prints their medians.
int RunSweep(const std::string& self, const std::vector<std::string>& passOn, int rounds)
{
    std::map<std::pair<double, std::string>, Sweep> sweeps;
    const std::string loadBefore = LoadAverage();
    for (int round = 0; round < rounds; ++round) {
        for (const double ratio : kRatios) {
            std::string command = "'" + self + "' --ratio=" + std::to_string(ratio) +
                                  " --benchmark_format=json --benchmark_filter=WholeFrameNotch";
            for (const std::string& arg : passOn)
                command += " '" + arg + "'";
            FILE* child = popen(command.c_str(), "r");
            if (child == nullptr)
                return 1;
            std::string out;
            char buffer[4096];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, child)) > 0;)
                out.append(buffer, n);
            if (pclose(child) != 0) {
                std::fprintf(stderr, "ratio %g: the child failed\n", ratio);
                return 1;
            }
            const QJsonArray runs = QJsonDocument::fromJson(QByteArray::fromStdString(out))
                                        .object()
                                        .value(QStringLiteral("benchmarks"))
                                        .toArray();
            for (const QJsonValue& value : runs) {
                const QJsonObject run = value.toObject();
                if (run.contains(QStringLiteral("error_occurred")) && run.value(QStringLiteral("error_occurred")).toBool()) {
                    std::fprintf(stderr, "%s at %g: %s\n", run.value(QStringLiteral("name")).toString().toStdString().c_str(),
                                 ratio, run.value(QStringLiteral("error_message")).toString().toStdString().c_str());
                    return 1;
                }
                Sweep& sweep = sweeps[{ratio, run.value(QStringLiteral("name")).toString().toStdString()}];
                sweep.frame.push_back(run.value(QStringLiteral("frame_ms")).toDouble());
                sweep.copy.push_back(run.value(QStringLiteral("copy_ms")).toDouble());
                sweep.ratio.push_back(run.value(QStringLiteral("ratio")).toDouble());
            }
        }
    }
    std::printf("\nWhole-frame wheel notch, medians of %d rounds (load average %s before, %s after)\n", rounds,
                loadBefore.c_str(), LoadAverage().c_str());
    std::printf("%-36s %6s %10s %10s %8s  %s\n", "case (logical size)", "ratio", "frame ms", "copy ms", "x copy",
                "(target 5x or less)");
    for (const auto& [key, sweep] : sweeps) {
        const double times = bench::Median(sweep.ratio);
        std::printf("%-36s %6.2f %10.3f %10.3f %8.2f  %s\n", key.second.c_str(), key.first, bench::Median(sweep.frame),
                    bench::Median(sweep.copy), times, times <= 5.0 ? "" : "over");
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Our own flags; the rest go to the benchmark library (and on to the children).
    double ratio = 0;
    int rounds = 3;
    std::vector<std::string> passOn;
    std::vector<char*> args{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--ratio=", 0) == 0) {
            ratio = std::atof(arg.c_str() + 8);
            continue;
        }
        if (arg.rfind("--rounds=", 0) == 0) {
            rounds = std::max(0, std::atoi(arg.c_str() + 9));
            continue;
        }
        if (arg.rfind("--benchmark_filter=", 0) != 0 && arg.rfind("--benchmark_format=", 0) != 0)
            passOn.push_back(arg);
        args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    if (ratio > 0)
        qputenv("QT_SCALE_FACTOR", QByteArray::number(ratio));
    QApplication app(count, args.data());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    if (ratio > 0) {
        RegisterWholeFrame(ratio);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }
    benchmark::RegisterBenchmark("WheelNotchInMagnifier", WheelNotchInMagnifier)
        ->ArgName("difference")
        ->Arg(0)
        ->Arg(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return RunSweep(argv[0], passOn, rounds);
}
