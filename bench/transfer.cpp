// Saving and opening a large document as a ".dok" file: 300 windows with a
// drawing each (8 KB), 2 sashes of 10 features, 2 window add-ons and a window
// discount, on the embedded engine.
//
//   BM_SaveDok: the export of the whole document into a file.
//   BM_OpenDok: reading the file and inserting every row with new keys (rolled
//   back after each run, so the database does not grow).

#include "BenchDocument.h"

#include "common/Common.h"
#include "common/UKopiuj.h"

namespace {

constexpr int kDokumentId = 900000;

struct Fixture : zbench::DemoDatabase {
    QString file;
    Fixture()
    {
        db.executeSql(QStringLiteral(
            "insert into dokument (dokument_id, typ, nr1, nr2, klient_id, data, waluta, kurs) "
            "values (:ID, 0, 900, '/B', 101, current_date, 'PLN', 1)"), {{QStringLiteral("ID"), kDokumentId}});
        zbench::addLargeOfferWindows(db, kDokumentId, QStringLiteral("ilosc, jm, vat, marza, rabat, blokada_rys"),
                                     QStringLiteral("1, 'SZT', 23, 0, 0, 0"));
        QByteArray drawing(8192, '\0');
        for (int i = 0; i < drawing.size(); ++i) drawing[i] = static_cast<char>((i * 37) & 0xFF);
        db.executeSql(QStringLiteral("update okno set rys = :R where dokument_id = :D"),
                      {{QStringLiteral("R"), drawing}, {QStringLiteral("D"), kDokumentId}});
        db.defaultTransaction().commit();
        file = dir.filePath(QStringLiteral("oferta.dok"));
        LoginUser = QStringLiteral("SYSDBA");
    }
};

void BM_SaveDok(benchmark::State& state)
{
    Fixture& f = zbench::once<Fixture>();
    for (auto _ : state) {
        TKopiuj k(f.db);
        k.ZapiszDokument(kDokumentId, f.file);
        benchmark::DoNotOptimize(k.dane.Size());
    }
    state.SetLabel("300 windows with drawings");
}
BENCHMARK(BM_SaveDok)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_OpenDok(benchmark::State& state)
{
    Fixture& f = zbench::once<Fixture>();
    {
        TKopiuj k(f.db);
        k.ZapiszDokument(kDokumentId, f.file);
    }
    const int before = f.db.queryValue(QStringLiteral("select count(*) from okno")).toInt();
    for (auto _ : state) {
        TKopiuj k(f.db);
        k.otworz(f.file, DocumentTransferTables());
        state.PauseTiming();
        const int okna = f.db.queryValue(QStringLiteral("select count(*) from okno where dokument_id = :D"),
                                         {{QStringLiteral("D"), k.DOKUMENT_ID}}).toInt();
        f.db.defaultTransaction().rollback();
        state.ResumeTiming();
        if (okna != zbench::kWindows) {
            state.SkipWithError("document not copied completely");
            break;
        }
    }
    if (f.db.queryValue(QStringLiteral("select count(*) from okno")).toInt() != before) state.SkipWithError("rows left behind");
    state.SetLabel("300 windows with drawings");
}
BENCHMARK(BM_OpenDok)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return zbench::runBenchmarks(argc, argv); }
