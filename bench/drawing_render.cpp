// Rendering a typical drawing for a printout: a two-sash window (turn-tilt and
// turn, handles, a movable mullion) with dimensions, loaded from its stored
// stream and painted into a 400 x 400 bitmap, as the printout of window
// positions does for each position.
#include "drawing/DrawingServices.h"
#include "drawing/Layout.h"
#include "drawing/Uokno.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

namespace {

QByteArray typicalWindow()
{
    TOkno o;
    ZrobOknoDwuskrzydlowe(o);
    o.Pole[1]->slupek_ruchomy = true;
    o.OdswiezOkno();   // lays the panes out, so the stored drawing has its glass outlines
    QByteArray s;
    o.SaveToStream(s);
    return s;
}

void BM_RenderTwoSashWindow400(benchmark::State& state)
{
    const QByteArray blob = typicalWindow();
    QImage bitmap;
    for (auto _ : state) {
        RenderDrawingToBitmap(bitmap, std::optional<QByteArray>(blob), true, 400);
        benchmark::DoNotOptimize(bitmap.constBits());
    }
}
BENCHMARK(BM_RenderTwoSashWindow400)->Unit(benchmark::kMillisecond);

// The first drawing of a session, once: run one of these alone (a filter
// naming it) so it is the first in a fresh process. Cold: nothing drawn
// before it. Warm: after WarmUpDrawing, as start-up calls it while the
// splash screen waits.
void BM_FirstRenderCold(benchmark::State& state)
{
    const QByteArray blob = typicalWindow();
    QImage bitmap;
    for (auto _ : state) {
        RenderDrawingToBitmap(bitmap, std::optional<QByteArray>(blob), true, 400);
        benchmark::DoNotOptimize(bitmap.constBits());
    }
}
BENCHMARK(BM_FirstRenderCold)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FirstRenderWarm(benchmark::State& state)
{
    const QByteArray blob = typicalWindow();
    WarmUpDrawing();
    QImage bitmap;
    for (auto _ : state) {
        RenderDrawingToBitmap(bitmap, std::optional<QByteArray>(blob), true, 400);
        benchmark::DoNotOptimize(bitmap.constBits());
    }
}
BENCHMARK(BM_FirstRenderWarm)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
