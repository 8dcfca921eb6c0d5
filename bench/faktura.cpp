// The invoice editor's logic on an invoice of 500 lines: opening it (header,
// lines with their amounts, lists, totals) and posting a changed line (the
// totals and footers follow).

#include "BenchFaktura.h"

#include "common/Money.h"
#include "documents/invoices/FakturaLogika.h"
#include "documents/model/UDokumentContext.h"

namespace {

constexpr int kLines = zbench::InvoiceFixture::kLines;
constexpr int kFakturaId = zbench::InvoiceFixture::kFakturaId;
using Fixture = zbench::InvoiceFixture;

void BM_OpenInvoice500Lines(benchmark::State& state)
{
    Fixture& fx = zbench::once<Fixture>();
    for (auto _ : state) {
        TFakturaLogika f(fx.main);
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
    TFakturaLogika f(fx.main);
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
