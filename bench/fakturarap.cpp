// The invoice register: composing and paginating a register of 5,000
// invoices over two years, and turning a page in the report preview.

#include "BenchMain.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>

#include "platform/richtext/Paginator.h"
#include "platform/richtext/RichPreview.h"
#include "printing/FakturaRap.h"
#include "printing/UCustPreview.h"

namespace {

// One synthetic set of invoices feeds both benchmarks: rows() builds it, TQRFakturaRap groups it
// and composes a document, and that document is then paginated or previewed. Grouping has to come
// before compose(), which is given no rows itself. The first benchmark repeats these steps in its
// timed loop, while the second does them once and times only the page turns.
constexpr int kInvoices = 5000;

std::vector<FakturaRapRow> rows()
{
    std::vector<FakturaRapRow> v;
    v.reserve(kInvoices);
    for (int i = 0; i < kInvoices; ++i) {
        FakturaRapRow r;
        // Integer division keeps the dates ascending: i = 0 gives 1 January 2025 and i = 4999
        // gives day 729, 31 December 2026, the two ends of the period label used below.
        r.data = QDate(2025, 1, 1).addDays(i * 730 / kInvoices);
        r.rok = r.data.year();
        r.miesiac = r.data.month();
        r.nr = QStringLiteral("%1/FV").arg(i + 1);
        r.platnosc = QStringLiteral("przelew");
        r.dataZaplaty = r.data.addDays(14);
        r.nazwa = QStringLiteral("Klient numer %1 Sp. z o.o.").arg(i % 300);
        r.nip = QStringLiteral("78412%1").arg(i % 10000, 5, 10, QLatin1Char('0'));
        r.netto = Currency::fromRaw(1000000 + i * 137);
        // Multiplied first, then truncated: i = 1 gives 1000137 * 23 / 100 = 230031.
        r.vat = Currency::fromRaw((1000000 + i * 137) * 23 / 100);
        r.brutto = r.netto + r.vat;
        v.push_back(r);
    }
    return v;
}

void BM_ComposeAndPaginateRegister5000(benchmark::State& state)
{
    const std::vector<FakturaRapRow> data = rows();
    int pages = 0;
    for (auto _ : state) {
        TQRFakturaRap rap;
        rap.group(data, true);
        auto doc = rap.compose(TQRFakturaRap::okresLabel(QDate(2025, 1, 1), QDate(2026, 12, 31)));
        pages = richtext::Paginator(*doc).pageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_ComposeAndPaginateRegister5000)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_TurnPreviewPage(benchmark::State& state)
{
    TQRFakturaRap rap;
    rap.group(rows(), true);
    auto doc = rap.compose(QStringLiteral("Okres"));
    TCustPreview p(nullptr, doc.get());
    p.resize(1400, 900);
    p.show();
    bool forward = true;
    for (auto _ : state) {
        if (forward) p.nextPage(); else p.priorPage();
        // The direction flips at pages 20 and 1, so the turning can go on for as many iterations
        // as the benchmark needs.
        if (p.QRPreview1->currentPage() >= 20) forward = false;
        if (p.QRPreview1->currentPage() <= 1) forward = true;
        QApplication::processEvents();
    }
    state.counters["pages"] = p.QRPreview1->pageCount();
}
BENCHMARK(BM_TurnPreviewPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    return zbench::runBenchmarks<QApplication>(argc, argv);
}
