// Price-list imports on the embedded engine with the demo catalogue.
//
//   BM_ImportCen: a package of 50,000 item rows through the offscreen import
//   window (worker thread, progress, commit). Counters: the longest gap
//   between progress repaints and between ticks of a 10 ms timer on the
//   window's thread (an event-loop stall), and the memory the import adds
//   over what is resident before it starts, against the inflated package.
//   BM_ImportCsv: 20,000 ';' lines into one sub-group, committed. Counters:
//   the engine's page fetches, marks and writes per import, which do not
//   change with the load of the machine.
// The rows are deleted (outside the timing) after each run.

#include "BenchDocument.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>
#include <QTimer>
#include <array>
#include <malloc.h>
#include <sys/resource.h>

#include "common/ZlibData.h"
#include "platform/db/Statement.h"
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
        // The engine's page cache, which the first import fills.
        cacheMb = db.queryValue(QStringLiteral("select mon$page_buffers * mon$page_size from mon$database")).toDouble() /
                  (1024.0 * 1024.0);
        db.defaultTransaction().commit();
        // The import window once on a one-row package, so the measured runs
        // find Qt's first-use costs of a dialog paid.
        cennik::Pakiet maly;
        maly.kroki.push_back(p.kroki[0]);
        maly.kroki.push_back(p.kroki[1]);
        const QString m = dir.filePath(QStringLiteral("maly.cen"));
        QFile mf(m);
        mf.open(QIODevice::WriteOnly);
        mf.write(cennik::ZapiszPakietCen(maly));
        mf.close();
        TFImportCen okno(db, nullptr);
        okno.importuj(m);
        sprzataj();
    }
    double cacheMb = 0;
    void sprzataj()
    {
        db.executeSql(QStringLiteral("delete from cennik where cennik_symbol starting with 'BN'"));
        db.defaultTransaction().commit();
    }
    // Reads the emptied tables through, so that the engine collects the
    // deleted rows and their index entries now instead of inside the next
    // timed import (which would meet every deleted key again).
    void zbierzSmieci()
    {
        db.queryValue(QStringLiteral("select count(*) from cennik"));
        db.queryValue(QStringLiteral("select count(*) from cennik_nazwa"));
        db.defaultTransaction().commit();
    }
};

// A line of /proc/self/status ("VmRSS", "VmHWM") in MB.
double pamiecMb(const char* klucz)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray k = QByteArray(klucz) + ':';
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(k)) return l.mid(k.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Heap in use (every arena, mapped blocks included), in MB.
double stertaMb()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// CPU time of the whole process (every thread, the engine's included), in ms:
// unlike the wall time, it does not grow with the load of the machine.
double cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

// Sets the peak (VmHWM) back to what is resident now.
void zerujSzczyt()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

void BM_ImportCen(benchmark::State& state)
{
    Fixture& f = zbench::once<Fixture>();
    qint64 maxPostep = 0, maxPrzestoj = 0;
    // Memory the import adds: its peak over what was resident just before it
    // (Qt, the engine and the demo catalogue), the first import apart (it also
    // fills the engine's page cache, which stays for the next ones); later
    // imports reuse memory the first one freed but the allocator kept, so the
    // heap in use is counted too.
    // The heap the import adds is sampled on every tick of the timer below.
    double baza = 0, pierwszy = -1, dodany = 0, pozostaje = 0, sterta = 0, cpu = 0;
    for (auto _ : state) {
        const double cpuPrzed = cpuMs();
        state.PauseTiming();
        malloc_trim(0);
        baza = pamiecMb("VmRSS");
        const double stertaPrzed = stertaMb();
        zerujSzczyt();
        state.ResumeTiming();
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
            sterta = std::max(sterta, stertaMb() - stertaPrzed);
        });
        QObject::connect(okno.Progress, &QProgressBar::valueChanged, [&] {
            maxPostep = std::max(maxPostep, postep.restart());
        });
        tik.start(10);
        const int r = okno.importuj(f.plik);
        state.PauseTiming();
        cpu += cpuMs() - cpuPrzed;
        const double szczyt = pamiecMb("VmHWM") - baza;
        if (pierwszy < 0) pierwszy = szczyt;
        else dodany = std::max(dodany, szczyt);
        malloc_trim(0);
        pozostaje = std::max(pozostaje, pamiecMb("VmRSS") - baza);
        if (r != QDialog::Accepted) state.SkipWithError("import failed");
        f.sprzataj();
        state.ResumeTiming();
    }
    const double pakiet = double(f.rozmiar) / (1024.0 * 1024.0);
    state.counters["max_progress_gap_ms"] = double(maxPostep);
    state.counters["max_stall_ms"] = double(maxPrzestoj);
    state.counters["baseline_rss_mb"] = baza;
    state.counters["inflated_mb"] = pakiet;
    state.counters["added_first_mb"] = pierwszy;
    state.counters["added_peak_mb"] = dodany;
    state.counters["added_x_inflated"] = dodany / pakiet;
    state.counters["kept_after_mb"] = pozostaje;
    state.counters["heap_added_mb"] = sterta;
    state.counters["heap_x_inflated"] = sterta / pakiet;
    state.counters["engine_cache_mb"] = f.cacheMb;
    state.counters["peak_rss_mb"] = pamiecMb("VmHWM");
    state.counters["cpu_ms"] = cpu / double(state.iterations());
    state.SetLabel("50,000 item rows");
}
BENCHMARK(BM_ImportCen)->Unit(benchmark::kMillisecond)->Iterations(3);

// One reading pass over the 50,000-row package, without a database: the
// import makes two (a check, then the writing).
void BM_CzytajPakiet(benchmark::State& state)
{
    Fixture& f = zbench::once<Fixture>();
    const QByteArray dane = LoadZlibData(f.plik);
    for (auto _ : state) {
        qint64 n = 0;
        cennik::CzytajPakiet(dane, [&n](cennik::PakietKrok&& k) {
            n += k.wartosci.size();
            return true;
        });
        benchmark::DoNotOptimize(n);
    }
    state.SetLabel("50,000 item rows");
}
BENCHMARK(BM_CzytajPakiet)->Unit(benchmark::kMillisecond)->Iterations(5);

// The engine's page work on this connection so far: fetches, marks (pages
// changed) and writes. Unlike the times, they do not grow with the load of
// the machine. Ends the default transaction (the monitoring tables show
// what was true when a transaction first read them).
std::array<qint64, 3> stronyBazy(zdb::Database& db)
{
    db.defaultTransaction().commit();
    zdb::Statement q(db, &db.defaultTransaction());
    q.prepare(QStringLiteral("select i.mon$page_fetches, i.mon$page_marks, i.mon$page_writes from mon$io_stats i "
                             "join mon$attachments a on a.mon$stat_id = i.mon$stat_id "
                             "where a.mon$attachment_id = current_connection"));
    const auto r = q.rows({});
    db.defaultTransaction().commit();
    if (r.empty()) return {0, 0, 0};
    return {r[0][0].toLongLong(), r[0][1].toLongLong(), r[0][2].toLongLong()};
}

void BM_ImportCsv(benchmark::State& state)
{
    Fixture& f = zbench::once<Fixture>();
    QString tekst;
    for (int i = 0; i < kLinie; ++i) tekst += QStringLiteral("BN%1;Pozycja %1;12,50;PLN;szt;23%\n").arg(i);
    f.zbierzSmieci();   // what an earlier benchmark deleted
    std::array<qint64, 3> strony{};
    for (auto _ : state) {
        state.PauseTiming();
        const auto przed = stronyBazy(f.db);
        state.ResumeTiming();
        const auto w = cennik::ImportujCsv(f.db, f.db.defaultTransaction(), QStringLiteral("G_SZYBY"),
                                           QStringLiteral("PL"), tekst);
        state.PauseTiming();
        const auto po = stronyBazy(f.db);
        for (size_t i = 0; i < strony.size(); ++i) strony[i] += po[i] - przed[i];
        if (!w.ok()) state.SkipWithError("csv import failed");
        f.sprzataj();
        f.zbierzSmieci();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["page_fetches"] = double(strony[0]) / n;
    state.counters["page_marks"] = double(strony[1]) / n;
    state.counters["page_writes"] = double(strony[2]) / n;
    state.SetLabel("20,000 lines");
}
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return zbench::runBenchmarks<QApplication>(argc, argv); }
