// The price-list item chooser over a group of 2,000 items priced in euro:
// opening it (form, groups, items with their prices converted) and applying
// a filter on the item names.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>

#include "BenchDocument.h"
#include "common/Common.h"
#include "common/Money.h"
#include "documents/model/UDokumentContext.h"
#include "documents/choosers/UWybierz1.h"

namespace {

// Times the price-list chooser form on a demo database extended with one group of generated items.
// A fixture built on first use holds the data and the services the form needs. Both benchmarks set
// the form's symbols, call OpenTables and check the record count, so a wrong result set marks the
// run as failed. The first builds a new form per pass and reads the converted price of each row;
// the second keeps one form and switches its name filter on and off. kItems has to equal the loop
// limit written out in the fixture's script.
constexpr int kItems = 2000;

struct Fixture {
    zbench::DemoDatabase demo;
    // Declared after demo, so it is destroyed before the database it was made from.
    std::unique_ptr<TDokumentMainServices> main;
    Fixture()
    {
        zdb::runSqlScript(demo.db, R"(
            insert into CENNIKGR (GRUPA_SYMBOL, LP, UKRYJ, PARENT_SYMBOL) values ('G_BENCH', 0, 0, 'DODATKI');
            insert into CENNIKGR_NAZWA (GRUPA_SYMBOL, JEZYK, NAZWA) values ('G_BENCH', 'PL', 'Benchmark');
            SET TERM ^ ;
            execute block as declare i integer = 0; begin
              while (i < 2000) do begin
                insert into CENNIK (CENNIK_SYMBOL, GRUPA_SYMBOL, LP, DO_OKNA, DO_OFERTY, UKRYJ, CENA, TAB, JM, WALUTA, VAT)
                  values ('B' || :i, 'G_BENCH', :i, 1, 1, 0, :i * 1.5, mod(:i, 3), 'SZT', 'EUR', 23);
                insert into CENNIK_NAZWA (CENNIK_SYMBOL, JEZYK, NAZWA) values ('B' || :i, 'PL', 'Pozycja wyposażenia ' || :i);
                i = i + 1;
              end
            end^
            SET TERM ; ^
        )");
        demo.db.defaultTransaction().commitRetaining();
        main = std::make_unique<TDokumentMainServices>(demo.db);
        ProgramMoneyFormat().currencyString = "PLN";
        UiLanguageCode = "PL";
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_Wybierz1Open2000(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        TFWybierz1 form(nullptr, *f.main);
        form.PARENT_SYMBOL = "DODATKI";
        form.CENNIK_SYMBOL = "B1999";
        form.OpenTables();
        if (form.Cennik_IBQ.recordCount() != kItems) state.SkipWithError("wrong item count");
        // Every price shown once (the converted price is calculated per row).
        auto* m = form.Cennik_DBG->gridModel();
        const int c = form.Cennik_DBG->columnIndex("_cena");
        for (int r = 0; r < m->rowCount(); ++r) benchmark::DoNotOptimize(m->data(m->index(r, c)));
    }
}
BENCHMARK(BM_Wybierz1Open2000)->Unit(benchmark::kMillisecond);

void BM_Wybierz1Filter2000(benchmark::State& state)
{
    Fixture& f = fixture();
    TFWybierz1 form(nullptr, *f.main);
    form.PARENT_SYMBOL = "DODATKI";
    form.CENNIK_SYMBOL = "B1";
    form.OpenTables();
    bool on = false;
    for (auto _ : state) {
        // Passes alternate between setting and clearing the filter, so the reported time is an
        // average of the two.
        on = !on;
        form.filtr_edit->setText(on ? "wyposażenia 1" : "");
        form.zastosujFiltr();
        // The generated names end in the item number, so the text matches numbers beginning with
        // 1: 1, 10-19, 100-199 and 1000-1999, which is 1 + 10 + 100 + 1000 = 1111.
        if (on && form.Cennik_IBQ.recordCount() != 1111) state.SkipWithError("wrong filtered count");
    }
}
BENCHMARK(BM_Wybierz1Filter2000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return zbench::runBenchmarks<QApplication>(argc, argv);
}
