// The data grid: the text of every cell over 10,000 rows x 10 columns with
// calculated and money fields, and one viewport painted with a cell-drawing
// hook. The price-table grid model filling a 40 x 40 table.

#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>

#include "controls/DBTabGridModel.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlScript.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ImageList.h"

namespace {

// Times a grid over a generated table and a model that turns a list of sizes and prices into a
// two-way table. One fixture, built on first use, creates a temporary database, opens a dataset
// for each of the two, and shows a grid with a custom cell painter. The benchmarks share these
// objects: one asks the grid's model for cell texts, one scrolls and renders the viewport to an
// image, one refills the table model. kRows has to equal the row loop's limit in the script.
constexpr int kRows = 10000;

struct Fixture {
    // Members are destroyed in reverse order, and that order matters: the grid goes before the
    // dataset it points to, the datasets before the database, and the database before the
    // directory holding its file is removed.
    QTemporaryDir dir;
    zdb::Database db;
    std::unique_ptr<zdb::Dataset> ds;
    std::unique_ptr<platform::DataGrid> grid;
    std::unique_ptr<zdb::Dataset> tab;
    Fixture()
    {
        db.setParams({dir.filePath("grid.fdb"), "SYSDBA", "masterkey", QString()});
        db.createDatabase();
        zdb::runSqlScript(db, R"(
            create table G (ID integer not null primary key, SYMBOL varchar(10) character set utf8,
                            NAZWA varchar(60) character set utf8, CENA numeric(18,4), ILOSC numeric(18,2),
                            VAT numeric(9,2), TAB smallint, D date);
            create table T (SZER smallint not null, WYS smallint not null, CENA numeric(18,2), KOLOR integer,
                            primary key (SZER, WYS));
            SET TERM ^ ;
            execute block as declare i integer = 0; declare j integer; begin
              while (i < 10000) do begin
                insert into G values (:i, 'S' || :i, 'Pozycja cennika ' || :i, :i * 1.2345, mod(:i, 17), 23,
                                      mod(:i, 2), dateadd(mod(:i, 900) day to date '2021-01-01'));
                i = i + 1;
              end
              i = 1;
              while (i <= 40) do begin
                j = 1;
                while (j <= 40) do begin
                  insert into T values (:i * 100, :j * 100, :i * :j, 16777215);
                  j = j + 1;
                end
                i = i + 1;
              end
            end^
            SET TERM ; ^
        )");
        db.defaultTransaction().commitRetaining();
        ds = std::make_unique<zdb::Dataset>(db);
        ds->setSql("select ID, SYMBOL, NAZWA, CENA, ILOSC, VAT, TAB, D from G order by ID");
        ds->addCalcField("WARTOSC", zdb::FieldType::Float);
        ds->addCalcField("BRUTTO", zdb::FieldType::Float);
        // Row 10 has CENA 12.345, ILOSC 10 and VAT 23, so WARTOSC is 123.45 and BRUTTO 123.45 *
        // 1.23 = 151.8435. Rows whose ID is a multiple of 17 have quantity 0, hence both values 0.
        ds->onCalcFields = [](zdb::Dataset& d) {
            const double w = d.field("CENA").asDouble() * d.field("ILOSC").asDouble();
            d.field("WARTOSC").setDouble(w);
            d.field("BRUTTO").setDouble(w * (1 + d.field("VAT").asDouble() / 100));
        };
        ds->open();
        grid = std::make_unique<platform::DataGrid>();
        auto col = [](const char* f, int decimals = -1) {
            platform::GridColumn c;
            c.field = f;
            c.title = f;
            c.decimals = decimals;
            return c;
        };
        platform::GridColumn nazwa = col("NAZWA");
        nazwa.displayText = platform::GridColumn::questionWhenBlank();
        grid->setColumns({col("ID"), col("SYMBOL"), nazwa, col("CENA", 2), col("ILOSC", 2), col("VAT", 2), col("TAB"),
                          col("D"), col("WARTOSC", 2), col("BRUTTO", 2)});
        grid->setDataset(ds.get());
        grid->resize(1000, 700);
        grid->drawCell = [](QPainter& p, const QRect& r, int row, const QString& field, int,
                            const std::function<void()>& def) {
            // Odd rows of CENA get an icon in place of their text, and the return skips the
            // default painting. The other cells go through def(), so a painted viewport mixes both
            // paths.
            if (field == QLatin1String("CENA") && row % 2 == 1) {
                p.fillRect(r, Qt::white);
                platform::MainImageList1().draw(p, r.right() - 20, r.top() + 2, platform::imgPriceTable);
                return;
            }
            def();
        };
        grid->show();
        tab = std::make_unique<zdb::Dataset>(db);
        // Sorting by price hands the model its cells in neither width nor height order: the first
        // row is 4000 x 4000 at 40 * 40 = 1600. The model has to place cells by their sizes, not
        // by arrival.
        tab->setSql("select SZER, WYS, CENA, KOLOR from T order by CENA desc");
        tab->open();
    }
};

Fixture& fixture()
{
    // A widget can't be created before the QApplication, so the fixture is a local static, made
    // when a benchmark first asks for it.
    static Fixture f;
    return f;
}

void BM_GridCellText(benchmark::State& state)
{
    Fixture& f = fixture();
    platform::DataGridModel* m = f.grid->gridModel();
    const int cols = m->columnCount();
    for (auto _ : state) {
        // Calculated fields are computed again on every pass.
        f.ds->refreshCalcFields();
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < cols; ++c) benchmark::DoNotOptimize(m->data(m->index(r, c), Qt::DisplayRole));
    }
    state.SetItemsProcessed(state.iterations() * kRows * cols);
    // Rate divides the cell count by the time, and invert turns that into seconds per cell:
    // 1,000,000 cells in 0.5 s give 5e-7, printed as 500n.
    state.counters["ns_per_cell"] = benchmark::Counter(static_cast<double>(state.iterations()) * kRows * cols,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GridCellText)->Unit(benchmark::kMillisecond);

void BM_GridViewportPaint(benchmark::State& state)
{
    Fixture& f = fixture();
    QImage img(f.grid->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    int row = 0;
    for (auto _ : state) {
        f.grid->scrollTo(f.grid->gridModel()->index(row, 0), QAbstractItemView::PositionAtTop);
        // Steps through the rows so that successive passes paint different cells: 0, 37, 74 and so
        // on up to 9916, then 9953 % 9950 = 3. The top row stays at or below 9949, which leaves at
        // least 50 rows from it to the end.
        row = (row + 37) % (kRows - 50);
        f.grid->viewport()->render(&img);
    }
}
BENCHMARK(BM_GridViewportPaint)->Unit(benchmark::kMillisecond);

void BM_TabGridFill40x40(benchmark::State& state)
{
    Fixture& f = fixture();
    TDBTabModel m;
    m.setDataset(f.tab.get());
    for (auto _ : state) {
        // 40 widths by 40 heights plus one header row and one header column make 41 x 41.
        if (!m.fill() || m.colCount() != 41 || m.rowCount() != 41) state.SkipWithError("wrong table");
    }
}
BENCHMARK(BM_TabGridFill40x40)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return zbench::runBenchmarks<QApplication>(argc, argv);
}
