// The invoice editor's logic on an invoice of 500 lines: opening it (header,
// lines with their amounts, lists, totals) and posting a changed line (the
// totals and footers follow).

#include "BenchDocument.h"

#include "common/Money.h"
#include "documents/FakturaCore.h"
#include "documents/UDokumentContext.h"

namespace {

constexpr int kLines = 500;
constexpr int kFakturaId = 800;

struct Fixture {
    zbench::DemoDatabase demo;
    TDokumentMainServices main{demo.db};
    platform::RecordingMessageService messages;
    Fixture()
    {
        zdb::runSqlScript(demo.db, QStringLiteral(R"(
            insert into faktura (faktura_id, typ, nr1, nr2, klient_id, data, data_sprzedazy, data_zaplaty,
                                 miejscowosc, platnosc_symbol, waluta, kurs)
              values (%1, 1, 99, '/FV', 102, current_date, current_date, current_date, 'Poznań', 'PRZELEW', 'EUR', 4.28);
            SET TERM ^ ;
            execute block as declare i integer = 0; begin
              while (i < %2) do begin
                insert into faktura_el (fakturael_id, faktura_id, lp, ilosc, jm, cena, vat, nazwa)
                  values (20000 + :i, %1, :i + 1, 1 + mod(:i, 7), 'SZT', 10 + :i * 1.37,
                          case when mod(:i, 3) = 0 then 8 else 23 end, 'Pozycja ' || :i);
                i = i + 1;
              end
            end^
            SET TERM ; ^
        )").arg(kFakturaId).arg(kLines), QStringLiteral("faktura"));
        demo.db.defaultTransaction().commitRetaining();
    }
};

void BM_OpenInvoice500Lines(benchmark::State& state)
{
    Fixture& fx = zbench::once<Fixture>();
    for (auto _ : state) {
        TFakturaCore f(fx.main);
        f.FAKTURA_ID = kFakturaId;
        f.OpenTables();
        // Every line's amounts, as the grid shows them.
        Currency sum;
        const int col = f.FakturaEl_IBQ.fieldIndex(QStringLiteral("_wartosc_brutto_wal"));
        for (int r = 0; r < f.FakturaEl_IBQ.recordCount(); ++r)
            sum += Currency::fromDouble(f.FakturaEl_IBQ.valueAt(r, col).toDouble());
        if (f.FakturaEl_IBQ.recordCount() != kLines || sum != f.FakturaSuma.brutto())
            state.SkipWithError("lines or totals do not agree");
        benchmark::DoNotOptimize(f.StopkaBrutto());
    }
}
BENCHMARK(BM_OpenInvoice500Lines)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PostLine(benchmark::State& state)
{
    Fixture& fx = zbench::once<Fixture>();
    TFakturaCore f(fx.main);
    f.FAKTURA_ID = kFakturaId;
    f.OpenTables();
    f.FakturaEl_IBQ.setRecNo(250);
    int n = 0;
    for (auto _ : state) {
        f.FakturaEl_IBQ.edit();
        f.FakturaEl_IBQ.field(QStringLiteral("ILOSC")).setDouble(1 + (n++ % 5));
        f.FakturaEl_IBQ.post();   // totals per rate and the footers
        benchmark::DoNotOptimize(f.StopkaBrutto());
    }
}
BENCHMARK(BM_PostLine)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return zbench::runBenchmarks(argc, argv); }
