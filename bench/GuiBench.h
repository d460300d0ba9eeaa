#pragma once
#include <QApplication>
#include <benchmark/benchmark.h>

// main() of a benchmark that draws with Qt: an application on the offscreen platform unless the
// caller names another, then the benchmark library's own run.
inline int RunGuiBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
