// Totalling a large offer per VAT rate: 300 windows (each with 2 sashes of 10
// features, 2 window add-ons and a window discount), 20 add-ons and 5
// services, in EUR with group and document discounts, on the embedded engine.
//
//   BM_SumujDokument/0: windows without a name, so each window's display
//   fields look up the type name of its first sash (one query per window).
//   BM_SumujDokument/1: every window named, no lookup.
// Each run recalculates every display field of the windows, add-ons and
// services (summing marks them stale first) and fills all six totals.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "common/Common.h"
#include "documents/DokumentDM.h"
#include "documents/UDokumentSuma.h"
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
        for (int nazwane = 0; nazwane < 2; ++nazwane) dokument(nazwane);
        db.defaultTransaction().commit();
    }
    void dokument(int nazwane)
    {
        const int id = kDokumentId + nazwane;
        db.executeSql(QStringLiteral(
            "insert into dokument (dokument_id, typ, nr1, nr2, klient_id, data, waluta, kurs, dok_rabat_stopniowy, "
            "okno_rabat_stopniowy, dodatek_rabat_stopniowy, usluga_rabat_stopniowy) "
            "values (:ID, 0, :NR, '/B', 101, current_date, 'EUR', 4.28, 1, 0, 0, 0)"),
            {{QStringLiteral("ID"), id}, {QStringLiteral("NR"), 900 + nazwane}});
        zdb::runSqlScript(db, QStringLiteral(R"(
            SET TERM ^ ;
            execute block as
              declare w integer = 0; declare s integer; declare f integer;
              declare okno integer; declare skrz integer;
            begin
              while (w < %1) do begin
                okno = gen_id(id_gen, 1);
                insert into okno (okno_id, dokument_id, lp, szer, wys, ilosc, jm, vat, nazwa, cena, cena_cen, marza,
                                  rabat, blokada_rys)
                  values (:okno, %2, :w + 1, 1000 + :w, 1200, 1 + mod(:w, 3), 'SZT', 23, %3, 959.41 + :w, 1045.81 + :w,
                          239.85, 0, 0);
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
              w = 0;
              while (w < 25) do begin
                insert into dodatek (dodatek_id, dokument_id, typ, lp, ilosc, jm, vat, cena, cena_cen, marza, rabat,
                                     rabat_stopniowy, drukuj_rys)
                  values (gen_id(id_gen, 1), %2, iif(:w < 20, 0, 1), :w + 1, 2.5, 'SZT', iif(:w < 20, 23, 8),
                          186 + :w, 200 + :w, 20, -5, 0, 0);
                w = w + 1;
              end
              insert into rabat (rabat_id, rabat, typ, dokument_id) values (gen_id(id_gen, 1), -10, 0, %2);
              insert into rabat (rabat_id, rabat, typ, dokument_id) values (gen_id(id_gen, 1), -5, 0, %2);
              insert into rabat (rabat_id, rabat, typ, dokument_id) values (gen_id(id_gen, 1), -3, 1, %2);
            end^
            SET TERM ; ^
        )").arg(kWindows).arg(id).arg(nazwane ? QStringLiteral("'Okno ' || :w") : QStringLiteral("null")));
    }
    static Fixture& get()
    {
        static Fixture f;
        return f;
    }
};

void BM_SumujDokument(benchmark::State& state)
{
    Fixture& f = Fixture::get();
    TDokumentMainServices main(f.db);
    TDokumentContext ctx(main);
    TFDokumentDM dm(ctx);
    dm.OpenTables(kDokumentId + static_cast<int>(state.range(0)), QStringLiteral("PL"));
    for (auto _ : state) {
        TDokumentSuma suma(&dm);
        if (!suma.sumuj() || suma.Okna.Ilosc != 600 || suma.Dokument.vat.Count() != 2) {
            state.SkipWithError("the document was not totalled");
            break;
        }
        benchmark::DoNotOptimize(suma.Dokument.brutto_z_marza_z_rabatem());
    }
    state.SetLabel(state.range(0) ? "named windows" : "windows named after their first sash");
}
BENCHMARK(BM_SumujDokument)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
