// Cuts the pages of a body holding one long two-column table (as a document
// text pulled in from a file may hold): the time of the cutting alone, the
// body being laid out beforehand, for tables of growing length. Twice the
// rows should take about twice the time.
#include "platform/richtext/Builder.h"
#include "platform/richtext/Paginator.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>
#include <memory>

using namespace richtext;

namespace {

std::unique_ptr<RichDocument> longTable(int rows)
{
    auto doc = std::make_unique<RichDocument>();
    {
        RichDocument::Batch batch(*doc);
        Builder b(*doc);
        b.addText(QStringLiteral("Zestawienie"), 1, 0);
        Table t(1, 2);
        t.setColumnWidthMm(1, 40);
        for (int r = 0; r < rows; ++r) {
            if (r)
                t.appendRow();
            t.cell(r, 0).content.addText(QStringLiteral("Pozycja %1 z pliku, opis na tyle długi, że czasem się zawija").arg(r + 1), 3, 0);
            t.cell(r, 1).content.addText(QStringLiteral("%1,00 zł").arg(r * 7 % 1000), 3, 2);
        }
        b.appendTable(t);
        b.addText(QStringLiteral("Koniec"), 0, 0);
    }
    doc->body();   // laid out whole here, outside the timing
    return doc;
}

RichDocument& documentOf(int rows)
{
    static std::map<int, std::unique_ptr<RichDocument>> docs;
    auto& d = docs[rows];
    if (!d)
        d = longTable(rows);
    return *d;
}

void BM_PaginateLongTable(benchmark::State& state)
{
    RichDocument& doc = documentOf(int(state.range(0)));
    int pages = 0;
    for (auto _ : state) {
        Paginator p(doc);
        pages = p.pageCount();
    }
    state.counters["pages"] = pages;
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PaginateLongTable)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same from composing: the batch, the layout of the body and the cutting.
void BM_ComposeAndPaginateLongTable(benchmark::State& state)
{
    int pages = 0;
    for (auto _ : state) {
        RichDocument doc;
        {
            RichDocument::Batch batch(doc);
            Builder b(doc);
            Table t(1, 2);
            t.setColumnWidthMm(1, 40);
            for (int r = 0; r < state.range(0); ++r) {
                if (r)
                    t.appendRow();
                t.cell(r, 0).content.addText(QStringLiteral("Pozycja %1 z pliku").arg(r + 1), 3, 0);
                t.cell(r, 1).content.addText(QStringLiteral("%1,00 zł").arg(r * 7 % 1000), 3, 2);
            }
            b.appendTable(t);
        }
        Paginator p(doc);
        pages = p.pageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_ComposeAndPaginateLongTable)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
