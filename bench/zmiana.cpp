// The bulk change of windows on an offer of 300 windows (embedded engine, a
// database made as the demo installation is): windows of three types in
// turn (two PVC, one aluminium), one sash each with the type's features.
//
//   BM_ZmianaOkien: one glass item for every window, from loading the change
//   list to the last window total (the list loaded, the line chosen, every
//   sash's glass changed, re-priced and every window totalled). The glass
//   goes back and forth between two items, so every run changes every sash.

#include "BenchDocument.h"

#include <QApplication>

#include "documents/model/Zmiana1.h"

namespace {

constexpr int kDokumentId = 920000;

struct Fixture : zbench::DemoDatabase {
    explicit Fixture(int windows) : windows(windows)
    {
        db.executeSql(QStringLiteral(
            "insert into dokument (dokument_id, typ, nr1, nr2, klient_id, data, waluta, kurs) "
            "values (:ID, 0, 920, '/B', 101, current_date, 'PLN', 1)"), {{QStringLiteral("ID"), kDokumentId}});
        zbench::addCatalogueOfferWindows(db, kDokumentId, windows, false);
        db.defaultTransaction().commit();
    }
    int windows;
};

void BM_ZmianaOkien(benchmark::State& state)
{
    const int windows = int(state.range(0));
    Fixture& f = zbench::onceFor<Fixture>(windows);
    zbench::OpenDocument m(f.db, kDokumentId, true);
    const QString szyby[2] = {QStringLiteral("SZ_3SZ"), QStringLiteral("SZ_4164")};
    int i = 0;
    for (auto _ : state) {
        TZmiana1 z(m.dm);
        z.Zakres = zWszystko;
        z.WczytajZakres();
        if (!z.cecha_cds.locate(QStringLiteral("cecha_symbol"), QStringLiteral("SZYBA"))) {
            state.SkipWithError("no glass line");
            break;
        }
        const QString& szyba = szyby[i++ % 2];
        z.WybranoWartoscCechy(szyba, szyba);
        if (!z.Zastosuj()) {
            state.SkipWithError("the change failed");
            break;
        }
    }
    const int zmienione =
        f.db.queryValue(QStringLiteral("select count(*) from skrzydlocecha where dokument_id = :ID and "
                                       "cecha_symbol = 'SZYBA' and cennik_symbol = :S"),
                        {{QStringLiteral("ID"), kDokumentId}, {QStringLiteral("S"), szyby[(i + 1) % 2]}}).toInt();
    f.db.defaultTransaction().rollbackRetaining();
    if (i > 0 && zmienione != windows) state.SkipWithError("not every sash took the glass");
    if (qEnvironmentVariableIsSet("ZORVA_BENCH_MESSAGES"))
        for (std::size_t k = 0; k < m.messages.messages.size() && k < 8; ++k)
            std::fprintf(stderr, "%s\n", qPrintable(m.messages.messages[k].text.replace('\r', ' ')));
    state.counters["messages"] = double(m.messages.messages.size()) / double(std::max(1, i));
    state.SetLabel(QStringLiteral("%1 windows, one sash each").arg(windows).toStdString());
}
BENCHMARK(BM_ZmianaOkien)->ArgName("windows")->Arg(300)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

int main(int argc, char** argv)
{
    return zbench::runBenchmarks<QApplication>(argc, argv);
}
