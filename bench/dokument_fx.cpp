// Evaluating the formulas of a document: the demo offer opened in the
// document data module on the embedded engine, its first sash current.
//
//   BM_SizeFormula: a feature size formula that reads only the sash.
//   BM_ParameterFormula: a system parameter and an item parameter (two
//   parameter lists opened and closed per identifier).
//   BM_ScriptFormula: a type price through two nested scripts with
//   parameters (script texts read from the database at every evaluation).
//   BM_FeatureSetter: setting a feature's item (an update and the feature
//   list reopened on the same row).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "documents/DokumentDM.h"
#include "documents/DokumentFx.h"
#include "platform/db/Database.h"
#include "platform/db/SqlScript.h"
#include "platform/ui/MessageService.h"

namespace {

void runFolder(zdb::Database& db, const QString& dir)
{
    QDir d(dir);
    for (const QString& f : d.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile file(d.filePath(f));
        if (!file.open(QIODevice::ReadOnly)) throw zdb::DbError(QStringLiteral("Cannot read %1").arg(file.fileName()));
        zdb::runSqlScript(db, QString::fromUtf8(file.readAll()), f);
    }
}

struct Fixture {
    QTemporaryDir dir;
    zdb::Database db;
    std::unique_ptr<TDokumentMainServices> main;
    std::unique_ptr<TDokumentContext> ctx;
    std::unique_ptr<TFDokumentDM> dm;
    std::unique_ptr<TDokumentFx> fx;
    platform::RecordingMessageService messages;

    Fixture()
    {
        db.setParams({dir.filePath(QStringLiteral("bench.fdb")), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), QString()});
        db.createDatabase();
        runFolder(db, QStringLiteral(ZORVA_SOURCE_DIR "/sql/schema"));
        runFolder(db, QStringLiteral(ZORVA_SOURCE_DIR "/sql/demo"));
        db.defaultTransaction().commit();
        main = std::make_unique<TDokumentMainServices>(db);
        ctx = std::make_unique<TDokumentContext>(*main);
        dm = std::make_unique<TFDokumentDM>(*ctx);
        dm->OpenTables(200, QStringLiteral("PL"));
        fx = std::make_unique<TDokumentFx>(*dm);
    }
    static Fixture& get()
    {
        static Fixture f;
        return f;
    }
};

void run(benchmark::State& state, const char* formula, TTypFx typ, double expected)
{
    Fixture& f = Fixture::get();
    f.messages.messages.clear();
    const QString text = QString::fromUtf8(formula);
    double v = 0;
    for (auto _ : state) {
        v = f.fx->policzFx(text, typ);
        benchmark::DoNotOptimize(v);
    }
    if (!f.messages.messages.empty() || (expected >= 0 && std::abs(v - expected) > 1e-6))
        state.SkipWithError("unexpected value or message");
}

void BM_SizeFormula(benchmark::State& state) { run(state, "(Szer - 110) * (Wys - 110) / 1000000", fxCechy, 1.5151); }
BENCHMARK(BM_SizeFormula)->Unit(benchmark::kMicrosecond);

void BM_ParameterFormula(benchmark::State& state) { run(state, "SZYBA('Ug') + CenaM2", fxCechy, 451); }
BENCHMARK(BM_ParameterFormula)->Unit(benchmark::kMicrosecond);

void BM_ScriptFormula(benchmark::State& state) { run(state, "skrypt('cena_balkon');", fxTyp, 1.8 * 450 * 1.35 + 150); }
BENCHMARK(BM_ScriptFormula)->Unit(benchmark::kMicrosecond);

void BM_FeatureSetter(benchmark::State& state)
{
    run(state, "begin CechaWartosc('KOLOR', 'KOL_DAB'); Result := 1; end", fxCechy, 1);
}
BENCHMARK(BM_FeatureSetter)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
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
