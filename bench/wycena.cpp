// Repricing a whole offer of 100, 300 or 1000 windows (the argument) on the
// embedded engine, in a database made as the demo installation is (every
// window carries a drawing).
//
// The offer uses the demo catalogue: windows of three types in turn (PVC
// priced from its table, PVC priced by a formula with a script, aluminium
// from its table in EUR), sizes spread over the tables, one sash each with
// the type's six features and default items, two window add-ons (a sill by
// formula and a sill from the item's table), plus two document add-ons and
// two services.
//
//   BM_WycenWszystko: TFDokumentDM::WycenWszystko on the open offer (every
//   sash, feature, window add-on, window total, add-on and service), again
//   and again in one transaction.
//   BM_WycenWszystkoFirst: the first reprice of the offer as stored (prices
//   cleared, every sash marked changed, by another connection, as another
//   workstation would leave it: every row the run posts is checked against
//   what the module read), in a module opened for it, with its commit;
//   "writes" counts the write calls the process issued meanwhile
//   (/proc/self/io), "commit_ms" the commit's share of the time.
//   BM_WycenWszystkoOkno: "Wycen wszystko" from the document window (offscreen)
//   on the same offer; "podglady" counts the side-panel redraws of one run.
//   BM_FormulaParametr: a formula reading a system parameter, inside a
//   pricing run.
//   BM_WycenSkrzydlo: one sash with its six features.
//   BM_PodsumujOkno: one window total.

#include "BenchDocument.h"

#include <chrono>

#include <QAction>
#include <QApplication>

#include "documents/model/DokumentFx.h"
#include "documents/model/DokumentHooks.h"
#include "documents/window/UDokument.h"
#include "documents/window/UDokumentPozycje.h"
#include "documents/model/UWycena.h"
#include "platform/db/Statement.h"

namespace {

constexpr int kDokumentId = 910000;

struct Fixture : zbench::DemoDatabase {
    explicit Fixture(int windows) : DemoDatabase(true), windows(windows)
    {
        db.executeSql(QStringLiteral(
            "insert into dokument (dokument_id, typ, nr1, nr2, klient_id, data, waluta, kurs) "
            "values (:ID, 0, 910, '/B', 101, current_date, 'PLN', 1)"), {{QStringLiteral("ID"), kDokumentId}});
        zbench::addCatalogueOfferWindows(db, kDokumentId, windows, true);
        const char* dodatek = "insert into dodatek (dodatek_id, dokument_id, typ, cennik_symbol, lp, szer, wys, vat, "
                              "drukuj_rys, blokada_cena, blokada_ilosc, blokada_marza) values (gen_id(id_gen, 1), %1, :TYP, "
                              ":C, :LP, :SZ, :W, 23, 0, 0, 0, 0)";
        const struct { int typ; const char* c; int lp, szer, wys; } dodatki[] = {
            {0, "MOSK_RAM", 1, 1200, 1500}, {0, "PAR_ZEW", 2, 0, 0}, {1, "US_MONT_M2", 1, 0, 0}, {1, "US_TRANSP", 2, 0, 0}};
        for (const auto& d : dodatki)
            db.executeSql(QString::fromLatin1(dodatek).arg(kDokumentId),
                          {{QStringLiteral("TYP"), d.typ}, {QStringLiteral("C"), QString::fromLatin1(d.c)},
                           {QStringLiteral("LP"), d.lp}, {QStringLiteral("SZ"), d.szer}, {QStringLiteral("W"), d.wys}});
        zbench::drawWindows(db, kDokumentId);
        db.defaultTransaction().commit();
        inny.setParams(db.params());
        inny.connect();
    }

    // The prices as a run leaves them: sums of the stored prices, quantities
    // and margins of every row kind, in hundredths.
    QString sumy()
    {
        QStringList out;
        for (const char* sql : {
                 "select sum(okno_cena_tab), sum(okno_cena), sum(okno_marza), count(*) from skrzydlo where dokument_id = :ID",
                 "select sum(cena), sum(cena_cen), sum(ilosc), sum(marza), count(*) from skrzydlocecha where dokument_id = :ID",
                 "select sum(cena), sum(cena_cen), sum(ilosc), sum(marza), count(*) from oknododatek where dokument_id = :ID",
                 "select sum(cena), sum(cena_cen), sum(ilosc), sum(marza), count(*) from dodatek where dokument_id = :ID",
                 "select sum(cena), sum(cena_cen), sum(marza) from okno where dokument_id = :ID"}) {
            zdb::Statement st(db, &db.defaultTransaction());
            st.prepare(QString::fromLatin1(sql));
            st.setParam(QStringLiteral("ID"), kDokumentId);
            st.execute();
            std::vector<QVariant> row;
            if (st.fetch(row))
                for (const QVariant& v : row) out << (v.isValid() ? v.toString() : QStringLiteral("-"));
            st.closeCursor();
        }
        return out.join(QLatin1Char(' '));
    }

    // The offer as stored before anything priced it, written by another connection.
    void wyczysc()
    {
        zdb::runSqlScript(inny, QStringLiteral(
            "update skrzydlo set okno_cena_tab = null, okno_cena = null, okno_marza = null, zmiana = 1 where dokument_id = %1;"
            "update skrzydlocecha set cena = null, cena_cen = null, ilosc = null, marza = null where dokument_id = %1;"
            "update oknododatek set cena = null, cena_cen = null, ilosc = null, marza = null where dokument_id = %1;"
            "update dodatek set cena = null, cena_cen = null, ilosc = null, marza = null where dokument_id = %1;"
            "update okno set cena = null, cena_cen = null, marza = null where dokument_id = %1;").arg(kDokumentId));
        inny.defaultTransaction().commit();
    }

    int windows;
    zdb::Database inny;   // a second attachment to the same database
    QString wzorzec;   // the sums of the first complete run
};

// The offer opened with its messages recorded.
struct OpenModule : zbench::OpenDocument {
    explicit OpenModule(zdb::Database& db) : OpenDocument(db, kDokumentId, true) {}
};

// Every run of one size stores the same prices; the first sets the pattern.
// The sums go to stderr once per size with ZORVA_BENCH_SUMS set.
bool sprawdzSumy(benchmark::State& state, Fixture& f)
{
    const QString s = f.sumy();
    if (f.wzorzec.isEmpty()) {
        f.wzorzec = s;
        if (qEnvironmentVariableIsSet("ZORVA_BENCH_SUMS"))
            std::fprintf(stderr, "windows %d: %s\n", f.windows, qPrintable(s));
    }
    if (s == f.wzorzec && !s.contains(QLatin1Char('-'))) return true;
    state.SkipWithError("the stored prices differ between runs");
    return false;
}

void BM_WycenWszystko(benchmark::State& state)
{
    const int windows = int(state.range(0));
    Fixture& f = zbench::onceFor<Fixture>(windows);
    OpenModule m(f.db);
    for (auto _ : state) {
        m.dm.WycenWszystko();
        benchmark::DoNotOptimize(m.dm.Okno_IBQ.recordCount());
    }
    const bool zgodne = sprawdzSumy(state, f);
    f.db.defaultTransaction().rollbackRetaining();
    if (zgodne && (m.dm.Okno_IBQ.recordCount() != windows || m.dm.SkrzydloCecha_IBQ.recordCount() != 6))
        state.SkipWithError("document not read completely");
    // The messages of one run (cells that cannot be made, sizes outside a table), once.
    static bool shown = false;
    if (!shown && qEnvironmentVariableIsSet("ZORVA_BENCH_MESSAGES")) {
        shown = true;
        for (std::size_t i = 0; i < m.messages.messages.size() / std::size_t(state.iterations()); ++i)
            std::fprintf(stderr, "%s\n", qPrintable(m.messages.messages[i].text.replace('\r', ' ')));
    }
    state.counters["messages"] = double(m.messages.messages.size()) / double(state.iterations());
    state.SetLabel(QStringLiteral("%1 sashes, %2 features, %3 window add-ons, 2 add-ons, 2 services")
                       .arg(windows).arg(6 * windows).arg(2 * windows).toStdString());
}
BENCHMARK(BM_WycenWszystko)->Apply(zbench::windowCounts)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_WycenWszystkoOkno(benchmark::State& state)
{
    const int windows = int(state.range(0));
    Fixture& f = zbench::onceFor<Fixture>(windows);
    platform::RecordingMessageService messages;
    TDokumentMainServices main(f.db);
    TFDokument okno(main);
    okno.DOKUMENT_ID = kDokumentId;
    okno.OpenTables();
    okno.show();
    QApplication::processEvents();
    QAction* a = okno.akcja(QStringLiteral("WycenWszystko_Action"));
    if (!a || !a->isEnabled()) {
        state.SkipWithError("the action is not available");
        return;
    }
    int podglady = 0;
    for (auto _ : state) {
        const int przed = okno.liczbaPodgladow();
        a->trigger();
        podglady += okno.liczbaPodgladow() - przed;
        benchmark::DoNotOptimize(okno.dm().Okno_IBQ.recordCount());
    }
    const bool zgodne = sprawdzSumy(state, f);
    f.db.defaultTransaction().rollbackRetaining();
    if (zgodne && okno.dm().Okno_IBQ.recordCount() != windows) state.SkipWithError("document not read completely");
    state.counters["podglady"] = double(podglady) / double(state.iterations());
}
BENCHMARK(BM_WycenWszystkoOkno)->Apply(zbench::windowCounts)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_WycenWszystkoFirst(benchmark::State& state)
{
    const int windows = int(state.range(0));
    Fixture& f = zbench::onceFor<Fixture>(windows);
    qint64 writes = 0;
    qint64 commitNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.wyczysc();
        auto m = std::make_unique<OpenModule>(f.db);
        const qint64 before = zbench::writeCalls();
        state.ResumeTiming();
        m->dm.WycenWszystko();
        const auto c0 = std::chrono::steady_clock::now();
        f.db.defaultTransaction().commitRetaining();
        commitNs += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - c0).count();
        state.PauseTiming();
        writes += zbench::writeCalls() - before;
        m.reset();
        const bool zgodne = sprawdzSumy(state, f);
        state.ResumeTiming();
        if (!zgodne) break;
    }
    state.counters["writes"] = double(writes) / double(state.iterations());
    state.counters["commit_ms"] = double(commitNs) / 1e6 / double(state.iterations());
}
BENCHMARK(BM_WycenWszystkoFirst)->Apply(zbench::windowCounts)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_FormulaParametr(benchmark::State& state)
{
    Fixture& f = zbench::onceFor<Fixture>(int(state.range(0)));
    OpenModule m(f.db);
    // A pricing run as WycenSkrzydlo makes one, around the formula alone.
    TWycen wycena(&m.dm);
    TWycenaWToku wToku(wycena, m.dm.Formuly());
    double v = 0;
    for (auto _ : state) {
        v = m.dm.Formuly().policzFx(QStringLiteral("CenaM2 + 1"), fxCechy);
        benchmark::DoNotOptimize(v);
    }
    if (!m.messages.messages.empty() || v <= 1) state.SkipWithError("the parameter was not read");
}
BENCHMARK(BM_FormulaParametr)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_WycenSkrzydlo(benchmark::State& state)
{
    Fixture& f = zbench::onceFor<Fixture>(int(state.range(0)));
    OpenModule m(f.db);
    for (auto _ : state) {
        m.dm.WycenSkrzydlo();
        benchmark::DoNotOptimize(m.dm.Skrzydlo_IBQ.recordCount());
    }
    f.db.defaultTransaction().rollbackRetaining();
    state.SetLabel("one sash with six features");
}
BENCHMARK(BM_WycenSkrzydlo)->Apply(zbench::windowCounts)->Unit(benchmark::kMicrosecond);

void BM_PodsumujOkno(benchmark::State& state)
{
    Fixture& f = zbench::onceFor<Fixture>(int(state.range(0)));
    OpenModule m(f.db);
    for (auto _ : state) m.dm.PodsumujOkno();
    f.db.defaultTransaction().rollbackRetaining();
    state.SetLabel("one window total");
}
BENCHMARK(BM_PodsumujOkno)->Apply(zbench::windowCounts)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return zbench::runBenchmarks<QApplication>(argc, argv, [] {
    });
}
