// Opening a large document in the document data module, and moving through
// its windows: 300 windows, each with 2 sashes of 10 features, 2 window
// add-ons and a window discount, on the embedded engine.
//
//   BM_OpenDocument: creating the module and opening every dataset.
//   BM_MoveToNextWindow: one move to the next window (the sash, feature,
//   add-on and discount lists follow it), wrapping round at the end.

#include "BenchDocument.h"

namespace {

using zbench::kWindows;
constexpr int kDokumentId = 900000;

struct Fixture : zbench::DemoDatabase {
    Fixture()
    {
        db.executeSql(QStringLiteral(
            "insert into dokument (dokument_id, typ, nr1, nr2, klient_id, data, waluta, kurs) "
            "values (:ID, 0, 900, '/B', 101, current_date, 'PLN', 1)"), {{QStringLiteral("ID"), kDokumentId}});
        zbench::addLargeOfferWindows(db, kDokumentId, QStringLiteral("ilosc, jm, vat, marza, rabat, blokada_rys"),
                                     QStringLiteral("1, 'SZT', 23, 0, 0, 0"));
        db.defaultTransaction().commit();
    }
};

void BM_OpenDocument(benchmark::State& state)
{
    Fixture& f = zbench::once<Fixture>();
    for (auto _ : state) {
        zbench::OpenDocument m(f.db, kDokumentId);
        if (m.dm.Okno_IBQ.recordCount() != kWindows || m.dm.SkrzydloCecha_IBQ.recordCount() != 10) {
            state.SkipWithError("document not read completely");
            break;
        }
        benchmark::DoNotOptimize(m.dm.Okno_IBQ.recordCount());
    }
    state.SetLabel("300 windows, 600 sashes, 6000 features");
}
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_MoveToNextWindow(benchmark::State& state)
{
    Fixture& f = zbench::once<Fixture>();
    zbench::OpenDocument m(f.db, kDokumentId);
    zdb::Dataset& okno = m.dm.Okno_IBQ;
    for (auto _ : state) {
        if (okno.recNo() + 1 >= okno.recordCount()) okno.first();
        else okno.next();
        benchmark::DoNotOptimize(m.dm.SkrzydloCecha_IBQ.recordCount());
    }
    if (m.dm.Skrzydlo_IBQ.recordCount() != 2 || m.dm.SkrzydloCecha_IBQ.recordCount() != 10 ||
        m.dm.oknododatek_ibq.recordCount() != 2 || m.dm.OknoRabat_IBQ.recordCount() != 1)
        state.SkipWithError("the lists did not follow the window");
}
BENCHMARK(BM_MoveToNextWindow)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return zbench::runBenchmarks(argc, argv); }
