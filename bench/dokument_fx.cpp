// Evaluating the formulas of a document: the demo offer opened in the
// document data module on the embedded engine, its first sash current.
//
//   BM_SizeFormula: a feature size formula that reads only the sash.
//   BM_ParameterFormula: a system parameter and an item parameter.
//   BM_SystemParameterFormula, BM_ItemParameterFormula: each alone.
// Outside a pricing run, as editors evaluate: the parameters are read once
// and kept until the connection changes data.
//   BM_ScriptFormula: a type price through two nested scripts with
//   parameters (script texts, like the parameters, read once and kept).
//   BM_FeatureSetter: setting a feature's item (an update and the feature
//   list reopened on the same row).
// Each also as its first evaluation (…First): the formula evaluated by a new
// evaluator, as the first time an editor asks, so the text is parsed and its
// statements prepared and run; making the evaluator is not timed.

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

// Evaluates `formula` again and again with the fixture's evaluator or, with
// `first`, once with each of a series of new evaluators.
void run(benchmark::State& state, const char* formula, TTypFx typ, double expected, bool first)
{
    Fixture& f = zbench::once<Fixture>();
    std::vector<platform::Message>& messages = f.doc->messages.messages;
    messages.clear();
    const QString text = QString::fromUtf8(formula);
    double v = 0;
    std::unique_ptr<TDokumentFx> fresh;
    for (auto _ : state) {
        if (first) {
            state.PauseTiming();
            fresh.reset();
            fresh = std::make_unique<TDokumentFx>(f.doc->dm);
            state.ResumeTiming();
        }
        v = (first ? *fresh : *f.fx).policzFx(text, typ);
        benchmark::DoNotOptimize(v);
    }
    if (!messages.empty() || (expected >= 0 && std::abs(v - expected) > 1e-6))
        state.SkipWithError("unexpected value or message");
}

#define ZBENCH_FORMULA(name, formula, typ, expected)                                                    \
    void name(benchmark::State& state) { run(state, formula, typ, expected, false); }                 \
    BENCHMARK(name)->Unit(benchmark::kMicrosecond);                                                    \
    void name##First(benchmark::State& state) { run(state, formula, typ, expected, true); }            \
    BENCHMARK(name##First)->Unit(benchmark::kMicrosecond);

ZBENCH_FORMULA(BM_SizeFormula, "(Szer - 110) * (Wys - 110) / 1000000", fxCechy, 1.5151)
ZBENCH_FORMULA(BM_ParameterFormula, "SZYBA('Ug') + CenaM2", fxCechy, 451)
ZBENCH_FORMULA(BM_SystemParameterFormula, "CenaM2", fxCechy, 450)
ZBENCH_FORMULA(BM_ItemParameterFormula, "SZYBA('Ug')", fxCechy, 1)
ZBENCH_FORMULA(BM_ScriptFormula, "skrypt('cena_balkon');", fxTyp, 1.8 * 450 * 1.35 + 150)
ZBENCH_FORMULA(BM_FeatureSetter, "begin CechaWartosc('KOLOR', 'KOL_DAB'); Result := 1; end", fxCechy, 1)

}  // namespace

int main(int argc, char** argv) { return zbench::runBenchmarks(argc, argv); }
