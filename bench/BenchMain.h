#pragma once
// What every benchmark program on the embedded engine shares: its set-up made
// once, when a benchmark first asks for it, and its main.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdio>
#include <exception>

namespace zbench {

// One instance of a benchmark's set-up, made when a benchmark first asks for it.
template <class T>
T& once()
{
    static T t;
    return t;
}

// The main of a benchmark program: reports unknown arguments and a set-up
// that throws.
inline int runBenchmarks(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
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
