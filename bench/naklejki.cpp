// Box stickers of a 300-window order composed and paginated for the preview
// (each window with a two-sash drawing rendered at 400 px), and the guide-rail
// table of the same order.

#include "drawing/DrawingServices.h"
#include "drawing/Uokno.h"
#include "platform/richtext/Paginator.h"
#include "platform/richtext/RichDocument.h"
#include "printing/Naklejki.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

namespace {

// Builds one serialized window drawing and a 300-position order around it, then times composing
// the order into stickers and paginating the result. The order is prepared before the timed loop,
// while each iteration starts from an empty document with the style sheet of its sticker kind. The
// paginator works on the composed document, so composing has to come first.
QByteArray twoSashWindow()
{
    TOkno o;
    ZrobOknoDwuskrzydlowe(o);
    QByteArray s;
    o.SaveToStream(s);
    return s;
}

std::vector<naklejki::Okno> order300()
{
    const QByteArray rys = twoSashWindow();
    std::vector<naklejki::Okno> okna;
    for (int i = 1; i <= 300; ++i) {
        naklejki::Okno o;
        o.klient = QStringLiteral("Przedsiębiorstwo Budowlane Kowalski i Synowie");
        o.numer = QStringLiteral("125/ZAM/2026");
        o.lp = i;
        o.szer = 1500;
        o.wys = 1400;
        o.ilosc = 1;
        // QByteArray shares its data on copying, so the 300 positions refer to one drawing in
        // memory.
        o.rys = rys;
        okna.push_back(std::move(o));
    }
    return okna;
}

void BM_BoxStickers300Windows(benchmark::State& state)
{
    const auto okna = order300();
    for (auto _ : state) {
        richtext::RichDocument doc(richtext::StyleSheet::boxStickers());
        naklejki::komponujSkrzynki(doc, okna);
        richtext::Paginator pages(doc);
        // The expected count is one page more than the 300 windows, so a change to the order's
        // size has to change this number too.
        if (pages.pageCount() != 301) state.SkipWithError("wrong page count");
        benchmark::DoNotOptimize(pages.pageCount());
    }
}
BENCHMARK(BM_BoxStickers300Windows)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GuideRailStickers300Windows(benchmark::State& state)
{
    const auto okna = order300();
    for (auto _ : state) {
        richtext::RichDocument doc(richtext::StyleSheet::railStickers());
        naklejki::komponujProwadnice(doc, okna);
        richtext::Paginator pages(doc);
        benchmark::DoNotOptimize(pages.pageCount());
    }
}
BENCHMARK(BM_GuideRailStickers300Windows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    // Has to happen before the application object exists, because Qt chooses its platform plugin
    // in that constructor. A platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
