// What one wheel notch costs. WheelNotchInMagnifier: the main graph alone (the document's step, the
// panel's refresh of series and table, and the plot painted into an image). WholeFrameNotch: the main
// window with every area open and three traces shown, the notch sent to the main graph and every
// panel's repaint flushed to the window, at 1200x700 and 3840x2160. Beside it, the floor: one copy of
// a window-sized image, and the ratio of the two (both in CPU time of the process).
#include "app/MainFrame.h"
#include "core/VelmarDoc.h"
#include "panels/Form.h"
#include "panels/FormDraw.h"
#include "platform/Paths.h"
#include "platform/qt/Surface.h"
#include "support/TempDir.h"
#include "support/TraceFixtures.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWheelEvent>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>

namespace {

// CPU time of the process (Qt spreads large fills and copies over threads): the machine is shared,
// so wall time would count other people's work.
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void ShowThreeTraces(CVelmarDoc& doc)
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
        ShowThreeTraces(doc);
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
BENCHMARK(WheelNotchInMagnifier)->Unit(benchmark::kMillisecond);

// Seconds for one copy of a w x h window image (the least a repaint of the whole window costs).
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
        ShowThreeTraces(doc);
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
        const double floor = CopySeconds(w, h);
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
BENCHMARK(WholeFrameNotch)->Args({1200, 700})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
