// The invoice window on an invoice of 500 lines: creating it, opening its
// tables and showing it with the line grid and footers.

#include "BenchFaktura.h"

#include <QApplication>

#include "documents/model/UDokumentContext.h"
#include "documents/invoices/UFaktura.h"

namespace {

constexpr int kLines = zbench::InvoiceFixture::kLines;
constexpr int kFakturaId = zbench::InvoiceFixture::kFakturaId;
using Fixture = zbench::InvoiceFixture;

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
    return zbench::runBenchmarks<QApplication>(argc, argv);
}
