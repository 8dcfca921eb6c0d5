// Opening a large document in the document data module, and moving through
// its windows: 100, 300 or 1000 windows (the argument), each with 2 sashes of
// 10 features, 2 window add-ons, a window discount and a drawing, on the
// embedded engine.
//
//   BM_OpenDocument: creating the module and opening every dataset.
//   BM_OpenDocumentFirst: the same, once; run it alone (a filter naming one
//   size) to time the first open in a fresh process.
//   BM_MoveToNextWindow: one move to the next window (the sash, feature,
//   add-on and discount lists follow it), wrapping round at the end.

#include "BenchDocument.h"

namespace {

constexpr int kDokumentId = 900000;

struct Fixture : zbench::DemoDatabase {
    explicit Fixture(int windows) : DemoDatabase(true), windows(windows)
    {
        db.executeSql(QStringLiteral(
            "insert into dokument (dokument_id, typ, nr1, nr2, klient_id, data, waluta, kurs) "
            "values (:ID, 0, 900, '/B', 101, current_date, 'PLN', 1)"), {{QStringLiteral("ID"), kDokumentId}});
        zbench::addLargeOfferWindows(db, kDokumentId, QStringLiteral("ilosc, jm, vat, marza, rabat, blokada_rys"),
                                     QStringLiteral("1, 'SZT', 23, 0, 0, 0"), windows);
        zbench::drawWindows(db, kDokumentId);
        db.defaultTransaction().commit();
    }
    int windows;
};

// Every window, sash, feature, add-on and discount read, and the first
// window's lists and drawing in place.
bool complete(zbench::OpenDocument& m, int windows)
{
    TFDokumentDM& d = m.dm;
    return d.Okno_IBQ.recordCount() == windows && d.Skrzydlo_IBQ.recordCount() == 2 &&
           d.SkrzydloCecha_IBQ.recordCount() == 10 && d.oknododatek_ibq.recordCount() == 2 &&
           d.OknoRabat_IBQ.recordCount() == 1 && !d.Okno_IBQ.field(QStringLiteral("RYS")).asBytes().isEmpty();
}

void openDocument(benchmark::State& state)
{
    const int windows = int(state.range(0));
    Fixture& f = zbench::onceFor<Fixture>(windows);
    for (auto _ : state) {
        zbench::OpenDocument m(f.db, kDokumentId);
        if (!complete(m, windows)) {
            state.SkipWithError("document not read completely");
            break;
        }
        benchmark::DoNotOptimize(m.dm.Okno_IBQ.recordCount());
    }
    state.SetLabel(QStringLiteral("%1 windows, %2 sashes, %3 features").arg(windows).arg(2 * windows).arg(20 * windows)
                       .toStdString());
}

void BM_OpenDocument(benchmark::State& state) { openDocument(state); }
BENCHMARK(BM_OpenDocument)->Apply(zbench::windowCounts)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_OpenDocumentFirst(benchmark::State& state) { openDocument(state); }
BENCHMARK(BM_OpenDocumentFirst)->Apply(zbench::windowCounts)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MoveToNextWindow(benchmark::State& state)
{
    const int windows = int(state.range(0));
    Fixture& f = zbench::onceFor<Fixture>(windows);
    zbench::OpenDocument m(f.db, kDokumentId);
    zdb::Dataset& okno = m.dm.Okno_IBQ;
    for (auto _ : state) {
        if (okno.recNo() + 1 >= okno.recordCount()) okno.first();
        else okno.next();
        benchmark::DoNotOptimize(m.dm.SkrzydloCecha_IBQ.recordCount());
    }
    // The lists follow the window they stopped on: its own sashes, features,
    // add-ons and discount.
    const QVariant oknoId = okno.field(QStringLiteral("OKNO_ID")).value();
    const QVariant skrzydloId = m.dm.Skrzydlo_IBQ.isEmpty() ? QVariant() : m.dm.Skrzydlo_IBQ.field(QStringLiteral("SKRZYDLO_ID")).value();
    if (okno.recordCount() != windows)
        state.SkipWithError("document not read completely");
    else if (m.dm.Skrzydlo_IBQ.recordCount() != 2 || m.dm.SkrzydloCecha_IBQ.recordCount() != 10 ||
             m.dm.oknododatek_ibq.recordCount() != 2 || m.dm.OknoRabat_IBQ.recordCount() != 1 ||
             m.dm.Skrzydlo_IBQ.field(QStringLiteral("OKNO_ID")).value() != oknoId ||
             m.dm.oknododatek_ibq.field(QStringLiteral("OKNO_ID")).value() != oknoId ||
             m.dm.OknoRabat_IBQ.field(QStringLiteral("OKNO_ID")).value() != oknoId ||
             m.dm.SkrzydloCecha_IBQ.field(QStringLiteral("SKRZYDLO_ID")).value() != skrzydloId)
        state.SkipWithError("the lists did not follow the window");
}
BENCHMARK(BM_MoveToNextWindow)->Apply(zbench::windowCounts)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return zbench::runBenchmarks(argc, argv); }
