// Evaluating the formulas of a document: the demo offer opened in the
// document data module on the embedded engine, its first sash current.
//
//   BM_SizeFormula: a feature size formula that reads only the sash.
//   BM_ParameterFormula: a system parameter and an item parameter.
//   BM_SystemParameterFormula, BM_ItemParameterFormula: each alone.
// Outside a pricing run, as editors evaluate: the parameters are read once
// and kept until the connection changes data.
//   BM_ScriptFormula: a type price through two nested scripts with
//   parameters (script texts read from the database at every evaluation).
//   BM_FeatureSetter: setting a feature's item (an update and the feature
//   list reopened on the same row).

#include "BenchDocument.h"

#include <cmath>
#include <memory>

#include "documents/model/DokumentFx.h"

namespace {

// The demo offer 200 opened with its messages recorded, and its formula
// evaluator.
struct Fixture : zbench::DemoDatabase {
    std::unique_ptr<zbench::OpenDocument> doc;
    std::unique_ptr<TDokumentFx> fx;

    Fixture()
    {
        db.defaultTransaction().commit();
        doc = std::make_unique<zbench::OpenDocument>(db, 200, true);
        fx = std::make_unique<TDokumentFx>(doc->dm);
    }
};

void run(benchmark::State& state, const char* formula, TTypFx typ, double expected)
{
    Fixture& f = zbench::once<Fixture>();
    std::vector<platform::Message>& messages = f.doc->messages.messages;
    messages.clear();
    const QString text = QString::fromUtf8(formula);
    double v = 0;
    for (auto _ : state) {
        v = f.fx->policzFx(text, typ);
        benchmark::DoNotOptimize(v);
    }
    if (!messages.empty() || (expected >= 0 && std::abs(v - expected) > 1e-6))
        state.SkipWithError("unexpected value or message");
}

void BM_SizeFormula(benchmark::State& state) { run(state, "(Szer - 110) * (Wys - 110) / 1000000", fxCechy, 1.5151); }
BENCHMARK(BM_SizeFormula)->Unit(benchmark::kMicrosecond);

void BM_ParameterFormula(benchmark::State& state) { run(state, "SZYBA('Ug') + CenaM2", fxCechy, 451); }
BENCHMARK(BM_ParameterFormula)->Unit(benchmark::kMicrosecond);

void BM_SystemParameterFormula(benchmark::State& state) { run(state, "CenaM2", fxCechy, 450); }
BENCHMARK(BM_SystemParameterFormula)->Unit(benchmark::kMicrosecond);

void BM_ItemParameterFormula(benchmark::State& state) { run(state, "SZYBA('Ug')", fxCechy, 1); }
BENCHMARK(BM_ItemParameterFormula)->Unit(benchmark::kMicrosecond);

void BM_ScriptFormula(benchmark::State& state) { run(state, "skrypt('cena_balkon');", fxTyp, 1.8 * 450 * 1.35 + 150); }
BENCHMARK(BM_ScriptFormula)->Unit(benchmark::kMicrosecond);

void BM_FeatureSetter(benchmark::State& state)
{
    run(state, "begin CechaWartosc('KOLOR', 'KOL_DAB'); Result := 1; end", fxCechy, 1);
}
BENCHMARK(BM_FeatureSetter)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return zbench::runBenchmarks(argc, argv); }
