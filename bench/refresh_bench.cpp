// One wheel notch over the main graph: the document's step, the panel's refresh of series and table,
// and the plot painted into an image as the next paint would.
#include "core/VelmarDoc.h"
#include "panels/FormDraw.h"
#include "platform/Paths.h"
#include "platform/qt/Surface.h"
#include "support/TempDir.h"
#include "support/TraceFixtures.h"

#include <QApplication>
#include <QWheelEvent>
#include <benchmark/benchmark.h>

namespace {

void WheelNotchInMagnifier(benchmark::State& state)
{
    testsupport::TempDir dir;
    platform::SetExecutableDirForTests(dir.Path());
    {
        CVelmarDoc doc;
        doc.range = 8000;
        doc.mouseMode = mousemode::Zoom;
        doc.cursor1.position = 3000;
        for (int k = 0; k < 3; ++k) {
            TraceSlot& slot = doc.slots[static_cast<std::size_t>(k)];
            slot.samples = testsupport::RampSamples();
            slot.sampleStep = 1.0 + 0.5 * k;
            slot.shown = true;
            slot.name = "trace" + std::to_string(k + 1);
            slot.marker1 = 1000.0 * (k + 1);
            slot.marker2 = 1500.0 * (k + 1);
        }
        CFormDraw panel;
        doc.AddView(&panel);
        panel.resize(1200, 700);
        panel.OnInitialUpdate();
        const auto image = platform::Surface::CreateLayer(1200, 700);

        int delta = 120;
        int notches = 0;
        for (auto _ : state) {
            const QPointF at(600, 300);
            QWheelEvent wheel(at, at, QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(&panel, &wheel);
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
