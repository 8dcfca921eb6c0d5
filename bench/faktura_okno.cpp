// The invoice window on an invoice of 500 lines: creating it, opening its
// tables and showing it with the line grid and footers.

#include "BenchDocument.h"

#include <QApplication>

#include "documents/UDokumentContext.h"
#include "documents/UFaktura.h"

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

void BM_OpenInvoiceWindow500Lines(benchmark::State& state)
{
    Fixture& fx = zbench::once<Fixture>();
    for (auto _ : state) {
        TFFaktura f(nullptr, fx.main);
        f.FAKTURA_ID = kFakturaId;
        f.OpenTables();
        f.show();
        QApplication::processEvents();
        if (f.core().FakturaEl_IBQ.recordCount() != kLines)
            state.SkipWithError("lines missing");
        f.hide();
    }
}
BENCHMARK(BM_OpenInvoiceWindow500Lines)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
