// The window position editor on a 300-window offer (2 sashes of 10 features
// per window): opening it on a position until it is shown, moving to the
// other sash (its lines rebuilt), building the lines of a sash of 40
// features, and the feature grid's cell texts.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>

#include "BenchDocument.h"
#include "common/Common.h"
#include "documents/positions/UOknoEdit1.h"

namespace {

// Prepares one large offer, opens it once and measures the position editor and its parts on that
// open document. The benchmarks share the data module held by the fixture, including its current
// records, so each one moves to its own window before creating a form or logic object. The editor
// follows that module: its feature lines belong to the current sash. One sash is enlarged to 40
// features, and the line counts checked in the loops depend on which sash is current.
constexpr int kDokumentId = 900000;

struct Fixture : zbench::DemoDatabase {
    Fixture() : DemoDatabase(true)
    {
        db.executeSql(QStringLiteral(
            "insert into dokument (dokument_id, typ, nr1, nr2, klient_id, data, waluta, kurs) "
            "values (:ID, 0, 900, '/B', 101, current_date, 'PLN', 1)"), {{QStringLiteral("ID"), kDokumentId}});
        // The column list and the value list are matched by position: ilosc gets 1, jm 'SZT', vat
        // 23, and the remaining three 0.
        zbench::addLargeOfferWindows(db, kDokumentId, QStringLiteral("ilosc, jm, vat, marza, rabat, blokada_rys"),
                                     QStringLiteral("1, 'SZT', 23, 0, 0, 0"), zbench::kWindows);
        zbench::drawWindows(db, kDokumentId);
        // The first window's first sash gets 30 more features (40 in all).
        zdb::runSqlScript(db, QStringLiteral(R"(
            SET TERM ^ ;
            execute block as
              declare s integer; declare f integer = 0;
            begin
              select first 1 skrzydlo_id from skrzydlo where dokument_id = %1 order by skrzydlo_id into :s;
              while (f < 30) do begin
                insert into skrzydlocecha (skrzydlocecha_id, skrzydlo_id, dokument_id, cecha_symbol, cennik_symbol, lp, ilosc)
                  values (gen_id(id_gen, 1), :s, %1, 'KOLOR', 'NULL', 11 + :f, 1);
                f = f + 1;
              end
            end^
            SET TERM ; ^
        )").arg(kDokumentId));
        db.defaultTransaction().commit();
        // Opened last, when the offer is complete and committed. As a member it is destroyed
        // before the database in the base class.
        open = std::make_unique<zbench::OpenDocument>(db, kDokumentId, true);
        UiLanguageCode = "PL";
    }
    std::unique_ptr<zbench::OpenDocument> open;
};

void BM_OknoEditOpenShown(benchmark::State& state)
{
    Fixture& f = zbench::once<Fixture>();
    TFDokumentDM& dm = f.open->dm;
    // Record 1 is not the window with the enlarged sash, so 14 lines are expected here: 10
    // features and four more. The enlarged sash gives 40 + 4 = 44.
    dm.Okno_IBQ.setRecNo(1);
    for (auto _ : state) {
        TFOknoEdit1 form(nullptr, dm);
        form.OpenTables();
        form.show();
        QApplication::processEvents();
        if (form.cecha_cds.recordCount() != 14) state.SkipWithError("wrong line count");
    }
}
BENCHMARK(BM_OknoEditOpenShown)->Unit(benchmark::kMillisecond);

void BM_OknoEditMoveToOtherSash(benchmark::State& state)
{
    Fixture& f = zbench::once<Fixture>();
    TFDokumentDM& dm = f.open->dm;
    dm.Okno_IBQ.setRecNo(1);
    TFOknoEdit1 form(nullptr, dm);
    form.OpenTables();
    form.show();
    QApplication::processEvents();
    bool drugie = false;
    for (auto _ : state) {
        // Alternates next() and prior(), one move per iteration, so the cursor swings between the
        // window's two sashes. The form is not called directly: moving the shared dataset is what
        // makes it rebuild its lines. Both sashes have 10 features, hence the same count each
        // time.
        drugie = !drugie;
        if (drugie) dm.Skrzydlo_IBQ.next();
        else dm.Skrzydlo_IBQ.prior();
        if (form.cecha_cds.recordCount() != 14) state.SkipWithError("wrong line count");
    }
}
BENCHMARK(BM_OknoEditMoveToOtherSash)->Unit(benchmark::kMicrosecond);

void BM_WczytajCechy40(benchmark::State& state)
{
    Fixture& f = zbench::once<Fixture>();
    TFDokumentDM& dm = f.open->dm;
    // first() on both datasets selects the enlarged sash, which the 44 lines checked below rely
    // on.
    dm.Okno_IBQ.first();
    dm.Skrzydlo_IBQ.first();
    TOknoEdit1Logika edycja(dm);
    // A reference obtained from edycja, so that object has to live as long as the loop uses it.
    TCechySkrzydla& cechy = edycja.cechy();
    for (auto _ : state) {
        cechy.WczytajCechy();
        if (cechy.cecha_cds.recordCount() != 44) state.SkipWithError("wrong line count");
    }
}
BENCHMARK(BM_WczytajCechy40)->Unit(benchmark::kMicrosecond);

void BM_CechaGridCellText(benchmark::State& state)
{
    Fixture& f = zbench::once<Fixture>();
    TFDokumentDM& dm = f.open->dm;
    dm.Okno_IBQ.first();
    dm.Skrzydlo_IBQ.first();
    TFOknoEdit1 form(nullptr, dm);
    form.OpenTables();
    auto* model = form.Cecha_DBG->gridModel();
    // The size is read once; the lines do not change while the texts are being read.
    const int rows = model->rowCount(), cols = model->columnCount();
    for (auto _ : state) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) benchmark::DoNotOptimize(model->data(model->index(r, c)));
    }
    // Counts every cell as an item, so the report also gives a rate per cell that does not depend
    // on the size of the grid.
    state.SetItemsProcessed(state.iterations() * rows * cols);
}
BENCHMARK(BM_CechaGridCellText)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return zbench::runBenchmarks<QApplication>(argc, argv);
}
