// Opening a large document in the document data module, and moving through
// its windows: 300 windows, each with 2 sashes of 10 features, 2 window
// add-ons and a window discount, on the embedded engine.
//
//   BM_OpenDocument: creating the module and opening every dataset.
//   BM_MoveToNextWindow: one move to the next window (the sash, feature,
//   add-on and discount lists follow it), wrapping round at the end.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "common/Common.h"
#include "documents/DokumentDM.h"
#include "platform/db/Database.h"
#include "platform/db/SqlScript.h"

namespace {

constexpr int kWindows = 300;
constexpr int kDokumentId = 900000;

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
    Fixture()
    {
        db.setParams({dir.filePath(QStringLiteral("bench.fdb")), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), QString()});
        db.createDatabase();
        runFolder(db, QStringLiteral(ZORVA_SOURCE_DIR "/sql/schema"));
        runFolder(db, QStringLiteral(ZORVA_SOURCE_DIR "/sql/demo"));
        db.executeSql(QStringLiteral(
            "insert into dokument (dokument_id, typ, nr1, nr2, klient_id, data, waluta, kurs) "
            "values (:ID, 0, 900, '/B', 101, current_date, 'PLN', 1)"), {{QStringLiteral("ID"), kDokumentId}});
        zdb::runSqlScript(db, QStringLiteral(R"(
            SET TERM ^ ;
            execute block as
              declare w integer = 0; declare s integer; declare f integer;
              declare okno integer; declare skrz integer;
            begin
              while (w < %1) do begin
                okno = gen_id(id_gen, 1);
                insert into okno (okno_id, dokument_id, lp, szer, wys, ilosc, jm, vat, marza, rabat, blokada_rys)
                  values (:okno, %2, :w + 1, 1000 + :w, 1200, 1, 'SZT', 23, 0, 0, 0);
                s = 0;
                while (s < 2) do begin
                  skrz = gen_id(id_gen, 1);
                  insert into skrzydlo (skrzydlo_id, okno_id, dokument_id, sys_symbol, typ_symbol, tablock)
                    values (:skrz, :okno, %2, 'PCV70', 'PCV_O1', 1);
                  f = 0;
                  while (f < 10) do begin
                    insert into skrzydlocecha (skrzydlocecha_id, skrzydlo_id, dokument_id, cecha_symbol, cennik_symbol, lp, ilosc)
                      values (gen_id(id_gen, 1), :skrz, %2,
                              decode(mod(:f, 7), 0, 'PROFIL', 1, 'SZYBA', 2, 'KOLOR', 3, 'OKUCIE', 4, 'KLAMKA', 5, 'PARAPET', 'NAPED'),
                              'NULL', :f + 1, 1);
                    f = f + 1;
                  end
                  s = s + 1;
                end
                insert into oknododatek (oknododatek_id, okno_id, dokument_id, cennik_symbol, lp, vat, drukuj_rys)
                  values (gen_id(id_gen, 1), :okno, %2, 'PAR_ZEW', 1, 23, 0);
                insert into oknododatek (oknododatek_id, okno_id, dokument_id, cennik_symbol, lp, vat, drukuj_rys)
                  values (gen_id(id_gen, 1), :okno, %2, 'MOSK_RAM', 2, 23, 0);
                insert into rabat (rabat_id, rabat, okno_id, dokument_id) values (gen_id(id_gen, 1), -5, :okno, %2);
                w = w + 1;
              end
            end^
            SET TERM ; ^
        )").arg(kWindows).arg(kDokumentId));
        db.defaultTransaction().commit();
    }
    static Fixture& get()
    {
        static Fixture f;
        return f;
    }
};

struct OpenModule {
    explicit OpenModule(zdb::Database& db) : main(db), ctx(main), dm(ctx)
    {
        dm.OpenTables(kDokumentId, QStringLiteral("PL"));
    }
    TDokumentMainServices main;
    TDokumentContext ctx;
    TFDokumentDM dm;
};

void BM_OpenDocument(benchmark::State& state)
{
    Fixture& f = Fixture::get();
    for (auto _ : state) {
        OpenModule m(f.db);
        if (m.dm.Okno_IBQ.recordCount() != kWindows || m.dm.SkrzydloCecha_IBQ.recordCount() != 10) {
            state.SkipWithError("document not read completely");
            break;
        }
        benchmark::DoNotOptimize(m.dm.Okno_IBQ.recordCount());
    }
    state.SetLabel("300 windows, 600 sashes, 6000 features");
}
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_MoveToNextWindow(benchmark::State& state)
{
    Fixture& f = Fixture::get();
    OpenModule m(f.db);
    zdb::Dataset& okno = m.dm.Okno_IBQ;
    for (auto _ : state) {
        if (okno.recNo() + 1 >= okno.recordCount()) okno.first();
        else okno.next();
        benchmark::DoNotOptimize(m.dm.SkrzydloCecha_IBQ.recordCount());
    }
    if (m.dm.Skrzydlo_IBQ.recordCount() != 2 || m.dm.SkrzydloCecha_IBQ.recordCount() != 10 ||
        m.dm.oknododatek_ibq.recordCount() != 2 || m.dm.OknoRabat_IBQ.recordCount() != 1)
        state.SkipWithError("the lists did not follow the window");
}
BENCHMARK(BM_MoveToNextWindow)->Unit(benchmark::kMicrosecond);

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
