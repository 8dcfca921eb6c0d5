// Price-list imports on the embedded engine with the demo catalogue.
//
//   BM_ImportCen: a package of 50,000 item rows through the offscreen import
//   window (worker thread, progress, commit). Counters: the longest gap
//   between progress repaints and between ticks of a 10 ms timer on the
//   window's thread (an event-loop stall), and the peak resident memory.
//   BM_ImportCsv: 20,000 ';' lines into one sub-group, committed.
// The rows are deleted (outside the timing) after each run.

#include "BenchDocument.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>
#include <QTimer>

#include "pricelist/ImportCsvLogika.h"
#include "pricelist/PakietCen.h"
#include "pricelist/UImportCen.h"

namespace {

constexpr int kWiersze = 50000;
constexpr int kLinie = 20000;

struct Fixture : zbench::DemoDatabase {
    QString plik;
    qint64 rozmiar = 0;
    Fixture()
    {
        cennik::Pakiet p;
        cennik::PakietKrok h;
        h.rodzaj = cennik::PakietKrok::Naglowek;
        h.naglowek.cennik_v = QStringLiteral("B1");
        p.kroki.push_back(h);
        for (int i = 0; i < kWiersze; ++i) {
            cennik::PakietKrok w;
            w.rodzaj = cennik::PakietKrok::Wiersz;
            w.tabela = QStringLiteral("CENNIK");
            w.wartosci = {{QStringLiteral("CENNIK_SYMBOL"), QStringLiteral("BN%1").arg(i)},
                          {QStringLiteral("GRUPA_SYMBOL"), QStringLiteral("G_SZYBY")},
                          {QStringLiteral("LP"), 1000 + i},
                          {QStringLiteral("CENA"), 10.0 + i % 100},
                          {QStringLiteral("WALUTA"), QStringLiteral("PLN")},
                          {QStringLiteral("JM"), QStringLiteral("SZT")},
                          {QStringLiteral("VAT"), 23.0}};
            p.kroki.push_back(w);
        }
        rozmiar = cennik::ZapiszPakiet(p).size();
        plik = dir.filePath(QStringLiteral("bench.cen"));
        QFile f(plik);
        f.open(QIODevice::WriteOnly);
        f.write(cennik::ZapiszPakietCen(p));
        db.defaultTransaction().commit();
    }
    void sprzataj()
    {
        db.executeSql(QStringLiteral("delete from cennik where cennik_symbol starting with 'BN'"));
        db.defaultTransaction().commit();
    }
};

double szczytPamieciMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:")) return l.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

void BM_ImportCen(benchmark::State& state)
{
    Fixture& f = zbench::once<Fixture>();
    qint64 maxPostep = 0, maxPrzestoj = 0;
    for (auto _ : state) {
        TFImportCen okno(f.db, nullptr);
        QElapsedTimer zegar, postep;
        zegar.start();
        postep.start();
        qint64 ostatniTik = 0;
        QTimer tik;
        QObject::connect(&tik, &QTimer::timeout, [&] {
            const qint64 t = zegar.elapsed();
            if (ostatniTik) maxPrzestoj = std::max(maxPrzestoj, t - ostatniTik);
            ostatniTik = t;
        });
        QObject::connect(okno.Progress, &QProgressBar::valueChanged, [&] {
            maxPostep = std::max(maxPostep, postep.restart());
        });
        tik.start(10);
        const int r = okno.importuj(f.plik);
        state.PauseTiming();
        if (r != QDialog::Accepted) state.SkipWithError("import failed");
        f.sprzataj();
        state.ResumeTiming();
    }
    state.counters["max_progress_gap_ms"] = double(maxPostep);
    state.counters["max_stall_ms"] = double(maxPrzestoj);
    state.counters["peak_rss_mb"] = szczytPamieciMb();
    state.counters["inflated_mb"] = double(f.rozmiar) / (1024.0 * 1024.0);
    state.SetLabel("50,000 item rows");
}
BENCHMARK(BM_ImportCen)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportCsv(benchmark::State& state)
{
    Fixture& f = zbench::once<Fixture>();
    QString tekst;
    for (int i = 0; i < kLinie; ++i) tekst += QStringLiteral("BN%1;Pozycja %1;12,50;PLN;szt;23%\n").arg(i);
    for (auto _ : state) {
        const auto w = cennik::ImportujCsv(f.db, f.db.defaultTransaction(), QStringLiteral("G_SZYBY"),
                                           QStringLiteral("PL"), tekst);
        state.PauseTiming();
        if (!w.ok()) state.SkipWithError("csv import failed");
        f.sprzataj();
        state.ResumeTiming();
    }
    state.SetLabel("20,000 lines");
}
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return zbench::runBenchmarks<QApplication>(argc, argv); }
