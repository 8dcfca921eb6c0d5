// Totalling a large offer per VAT rate: 300 windows (each with 2 sashes of 10
// features, 2 window add-ons and a window discount), 20 add-ons and 5
// services, in EUR with group and document discounts, on the embedded engine.
//
//   BM_SumujDokument/0: windows without a name, so each window's display
//   fields look up the type name of its first sash (one query per window).
//   BM_SumujDokument/1: every window named, no lookup.
// Each run recalculates every display field of the windows, add-ons and
// services (summing marks them stale first) and fills all six totals.

#include "BenchDocument.h"

#include "documents/model/UDokumentSuma.h"

namespace {

constexpr int kDokumentId = 900000;

struct Fixture : zbench::DemoDatabase {
    Fixture()
    {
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
        zbench::addLargeOfferWindows(
            db, id, QStringLiteral("ilosc, jm, vat, nazwa, cena, cena_cen, marza, rabat, blokada_rys"),
            QStringLiteral("1 + mod(:w, 3), 'SZT', 23, %1, 959.41 + :w, 1045.81 + :w, 239.85, 0, 0")
                .arg(nazwane ? QStringLiteral("'Okno ' || :w") : QStringLiteral("null")));
        zdb::runSqlScript(db, QStringLiteral(R"(
            SET TERM ^ ;
            execute block as
              declare w integer = 0;
            begin
              while (w < 25) do begin
                insert into dodatek (dodatek_id, dokument_id, typ, lp, ilosc, jm, vat, cena, cena_cen, marza, rabat,
                                     rabat_stopniowy, drukuj_rys)
                  values (gen_id(id_gen, 1), %1, iif(:w < 20, 0, 1), :w + 1, 2.5, 'SZT', iif(:w < 20, 23, 8),
                          186 + :w, 200 + :w, 20, -5, 0, 0);
                w = w + 1;
              end
              insert into rabat (rabat_id, rabat, typ, dokument_id) values (gen_id(id_gen, 1), -10, 0, %1);
              insert into rabat (rabat_id, rabat, typ, dokument_id) values (gen_id(id_gen, 1), -5, 0, %1);
              insert into rabat (rabat_id, rabat, typ, dokument_id) values (gen_id(id_gen, 1), -3, 1, %1);
            end^
            SET TERM ; ^
        )").arg(id));
    }
};

void BM_SumujDokument(benchmark::State& state)
{
    Fixture& f = zbench::once<Fixture>();
    zbench::OpenDocument m(f.db, kDokumentId + static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TDokumentSuma suma(&m.dm);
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

int main(int argc, char** argv) { return zbench::runBenchmarks(argc, argv); }
