#pragma once
// What every benchmark program on the embedded engine shares: its set-up made
// once, when a benchmark first asks for it, and its main.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdio>
#include <exception>
#include <functional>
#include <type_traits>

#ifdef ZORVA_BENCH_PROGRAM_SERVICES
#include "common/ProgramServices.h"
#endif

namespace zbench {

// One instance of a benchmark's set-up, made when a benchmark first asks for it.
template <class T>
T& once()
{
    static T t;
    return t;
}

// The main of a benchmark program: reports unknown arguments and a set-up
// that throws. Programs that show widgets pass QApplication; they run
// offscreen unless a platform is set.
// A benchmark that links the program's common library runs with the
// program's services installed, as the programs do
// (ZORVA_BENCH_PROGRAM_SERVICES); `setUp` runs after them.
template <class App = QCoreApplication>
inline int runBenchmarks(int argc, char** argv, const std::function<void()>& setUp = {})
{
    if (!std::is_same_v<App, QCoreApplication> && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
#ifdef ZORVA_BENCH_PROGRAM_SERVICES
    InstallProgramServices();
#endif
    if (setUp) setUp();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}

}  // namespace zbench
