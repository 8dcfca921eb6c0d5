// The type editor on a type with 40 features: creating it, reading the type,
// its names and its feature list (the in-memory list with its unique key and
// order), and showing it; and the same for three such types edited at once.

#include <benchmark/benchmark.h>

#include <QApplication>

#include "BenchDocument.h"
#include "common/Common.h"
#include "documents/model/UDokumentContext.h"
#include "platform/db/SqlScript.h"
#include "pricelist/UTypEdit.h"

namespace {

// Fills the demo catalogue with three types that share the same 40 features, then times the editor
// and its feature list on them. The fixture is built on the first call of fixture() and serves
// every benchmark here, so the inserts run once and stay out of the timed loops. The window
// benchmarks set the selected types and the key before openTables(), and close the form without
// accepting it. The list benchmark bypasses the form and loads straight into a dataset.
struct Fixture {
    zbench::DemoDatabase demo;
    std::unique_ptr<TDokumentMainServices> main;
    Fixture()
    {
        // The terminator is switched to ^ because the block contains semicolons of its own. The
        // loops give 40 features and 3 * 40 = 120 TYP_CECHA rows: each type gets BC0 to BC39 with
        // LP 1 to 40. The names are entered under 'PL', the language set below and passed to the
        // list loader.
        zdb::runSqlScript(demo.db, R"(
            insert into TYP (SYS_SYMBOL, TYP_SYMBOL, LP, UKRYJ, WEB) values ('PCV70', 'BT0', 10, 0, 0);
            insert into TYP (SYS_SYMBOL, TYP_SYMBOL, LP, UKRYJ, WEB) values ('PCV70', 'BT1', 11, 0, 0);
            insert into TYP (SYS_SYMBOL, TYP_SYMBOL, LP, UKRYJ, WEB) values ('PCV70', 'BT2', 12, 0, 0);
            insert into TYP_NAZWA (SYS_SYMBOL, TYP_SYMBOL, JEZYK, NAZWA) values ('PCV70', 'BT0', 'PL', 'Typ testowy');
            SET TERM ^ ;
            execute block as declare i integer = 0; declare t integer; begin
              while (i < 40) do begin
                insert into CECHA (CECHA_SYMBOL, LP) values ('BC' || :i, 100 + :i);
                insert into CECHA_NAZWA (CECHA_SYMBOL, JEZYK, NAZWA) values ('BC' || :i, 'PL', 'Cecha testowa ' || :i);
                t = 0;
                while (t < 3) do begin
                  insert into TYP_CECHA (SYS_SYMBOL, TYP_SYMBOL, CECHA_SYMBOL, CENNIK_SYMBOL, LP, DRUKUJ, BLOKADA, RABAT,
                                         DRUKRYS, DRUKUJ_ILOSC, DRUKUJ_CENA, FONTCOLOR, FONTSTYLE, TYPDOK, FILOSC)
                    values ('PCV70', 'BT' || :t, 'BC' || :i, 'SZ_4164', :i + 1, 1, 0, 1, 0, 1, 1, 0, 1, 0,
                            '(Szer - 110) * (Wys - 110) / 1000000');
                  t = t + 1;
                end
                i = i + 1;
              end
            end^
            SET TERM ; ^
        )");
        demo.db.defaultTransaction().commitRetaining();
        // Built after the rows are in place. It is declared after demo, so it is destroyed before
        // the database it was given.
        main = std::make_unique<TDokumentMainServices>(demo.db);
        UiLanguageCode = "PL";
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Shared body of the two window benchmarks. The list must not be empty, since its first entry
// becomes the type the form opens on, while all entries go into SelList. Creating and destroying
// the form is part of each timed iteration.
void otworz(benchmark::State& state, const QList<cennik::TTypPK>& typy)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        cennik::TFTypEdit form(nullptr, *f.main);
        form.akcja = aEdit;
        for (const cennik::TTypPK& t : typy) form.SelList.AddItem() = t;
        form.SYS_symbol = "PCV70";
        form.TYP_symbol = typy.front().typ_symbol;
        form.openTables();
        form.show();
        QApplication::processEvents();
        // The count is 40 for three types as well: their 120 rows name the same 40 features and
        // merge into one line each.
        if (form.TypCecha_cds.recordCount() != 40) state.SkipWithError("wrong feature count");
        form.done(QDialog::Rejected);
    }
}

void BM_TypEditOpen40(benchmark::State& state)
{
    otworz(state, {{"PCV70", "BT0"}});
}
BENCHMARK(BM_TypEditOpen40)->Unit(benchmark::kMillisecond);

void BM_TypEditOpenThreeTypes40(benchmark::State& state)
{
    otworz(state, {{"PCV70", "BT0"}, {"PCV70", "BT1"}, {"PCV70", "BT2"}});
}
BENCHMARK(BM_TypEditOpenThreeTypes40)->Unit(benchmark::kMillisecond);

// Where the time goes: the feature list alone (the select, the merge into the
// in-memory list and its renumbering), and the form without showing it.
void BM_FeatureListLoad40(benchmark::State& state)
{
    Fixture& f = fixture();
    zdb::Dataset cds(f.demo.db);
    // The dataset is prepared once and reused, so only the loading is timed.
    cennik::PrzygotujListeCech(cds);
    for (auto _ : state) {
        cennik::WczytajCechy(f.demo.db, f.demo.db.defaultTransaction(), cds, "PCV70", {"BT0", "BT1", "BT2"}, "PL");
        // A count that stays at 40 on later iterations also shows that a load replaces the
        // previous lines instead of adding to them.
        if (cds.recordCount() != 40) state.SkipWithError("wrong feature count");
    }
}
BENCHMARK(BM_FeatureListLoad40)->Unit(benchmark::kMillisecond);

// Takes the same type as BM_TypEditOpen40 but leaves out show() and the event processing, so the
// difference between the two times is roughly the cost of showing the window.
void BM_TypEditCreateAndOpenHidden40(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        cennik::TFTypEdit form(nullptr, *f.main);
        form.SelList.AddItem() = {"PCV70", "BT0"};
        form.SYS_symbol = "PCV70";
        form.TYP_symbol = "BT0";
        form.openTables();
        form.done(QDialog::Rejected);
    }
}
BENCHMARK(BM_TypEditCreateAndOpenHidden40)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return zbench::runBenchmarks<QApplication>(argc, argv);
}
