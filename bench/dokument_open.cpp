// Opening a large document in the document data module, and moving through
// its windows: 100, 300 or 1000 windows (the argument), each with 2 sashes of
// 10 features, 2 window add-ons, a window discount and a drawing, on the
// embedded engine.
//
//   BM_OpenDocument: creating the module and opening every dataset.
//   BM_OpenDocumentFirst: the same, once; run it alone (a filter naming one
//   size) to time the first open in a fresh process.
//   BM_OpenDocumentCold: the first open read from disk: the database is
//   written and closed by this process and dropped from the page cache, and
//   each iteration times the open in a new process of this program. Before
//   the clock starts, that process does what the program has done before a
//   document can be opened: it connects, signs in (the user's names read,
//   the transaction started) and opens the languages and the settings row,
//   as the main module does after the sign-in. "connect_ms" gives the time
//   of the connection, "signin_ms" of the rest (the engine reads its own
//   tables from disk for the first statement on a table of the database),
//   "open_cpu_ms" the processor time of the open in all its threads.
//   One open per run: --benchmark_repetitions=5 gives min, median and max.
//   BM_MoveToNextWindowFirst: one move to the next window (the sash,
//   feature, add-on and discount lists follow it) that this module has not
//   shown before, as the user meets each window the first time: its lists
//   are read then. When every window was shown, a new module is opened
//   (not timed).
//   BM_MoveToNextWindow: the same move to a window shown before (every
//   window is visited once before the clock starts), wrapping round at the
//   end. Both give the slowest single move ("slowest_ms").
//
// The same offer in the document window, on an offscreen QApplication, its
// windows drawn as zorva-createdb --demo draws the demo windows:
//   BM_OpenDocumentWindow: creating the window and its OpenTables (the
//   module opened, the three lists bound, the side panel drawn once).
//   BM_WindowDown: Down pressed and released in the window list (the lists
//   follow, the side panel is drawn once), wrapping round at the end.
//   BM_OffersTab: the document browser opened on the offers tab over 10,000 offers.

#include "BenchDocument.h"
#include "platform/db/Services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>
#include <QKeyEvent>
#include <QLabel>

#include "platform/ui/DataGrid.h"
#include "documents/window/UBazDok.h"
#include "documents/window/UDokument.h"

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
bool complete(TFDokumentDM& d, int windows)
{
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
        if (!complete(m.dm, windows)) {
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

// The database of a size, written and closed; its path.
struct ColdFixture {
    explicit ColdFixture(int windows) : fixture(std::make_unique<Fixture>(windows))
    {
        path = fixture->db.databaseName();
        fixture->db.disconnect();
    }
    std::unique_ptr<Fixture> fixture;
    QString path;
};

// Drops the file's pages from the page cache (they are on disk: the engine
// writes through).
bool dropFromCache(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0) return false;
    const bool ok = ::fdatasync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    return ok;
}

void BM_OpenDocumentCold(benchmark::State& state)
{
    const int windows = int(state.range(0));
    ColdFixture& f = zbench::onceFor<ColdFixture>(windows);
    double connect = 0, cpu = 0, signin = 0;
    for (auto _ : state) {
        if (!dropFromCache(f.path)) {
            state.SkipWithError("the database cannot be dropped from the page cache");
            break;
        }
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--open-cold"), f.path, QString::number(kDokumentId), QString::number(windows)});
        if (!p.waitForFinished(-1) || p.exitCode() != 0) {
            state.SkipWithError(("the open failed: " + p.readAllStandardError()).constData());
            break;
        }
        // "<open ns> <connect ns> <open cpu ns> <sign-in ns>"
        const QList<QByteArray> out = p.readAllStandardOutput().trimmed().split(' ');
        if (out.size() != 4) {
            state.SkipWithError("no time from the open");
            break;
        }
        state.SetIterationTime(out[0].toDouble() / 1e9);
        connect += out[1].toDouble() / 1e6;
        cpu += out[2].toDouble() / 1e6;
        signin += out[3].toDouble() / 1e6;
    }
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["connect_ms"] = connect / n;
    state.counters["signin_ms"] = signin / n;
    state.counters["open_cpu_ms"] = cpu / n;
    state.SetLabel(QStringLiteral("%1 windows, read from disk in a new process").arg(windows).toStdString());
}
BENCHMARK(BM_OpenDocumentCold)->Apply(zbench::windowCounts)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

qint64 processCpuNs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The new process of BM_OpenDocumentCold: connects, signs in, opens the
// document and prints the nanoseconds of the open, of the connection, of the
// open's processor time and of the sign-in.
int openCold(const QString& path, int dokumentId, int windows)
{
    try {
        QElapsedTimer t;
        t.start();
        zdb::Database db;
        db.setParams({path, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), QString()});
        db.connect();
        const qint64 connect = t.nsecsElapsed();
        t.restart();
        try {
            zdb::readUserNames(db, QStringLiteral("SYSDBA"));
        } catch (const zdb::DbError&) {
            // as at the sign-in: the embedded engine may not read the security database
        }
        db.defaultTransaction().start();
        TDokumentMainServices main(db);
        main.Jezyk_IBQ();
        main.Ustawienia_IBQ();
        const qint64 signin = t.nsecsElapsed();
        const qint64 cpuBefore = processCpuNs();
        t.restart();
        TDokumentContext ctx(main);
        TFDokumentDM dm(ctx);
        dm.OpenTables(dokumentId, QStringLiteral("PL"));
        const qint64 open = t.nsecsElapsed();
        const qint64 cpu = processCpuNs() - cpuBefore;
        if (!complete(dm, windows)) {
            std::fprintf(stderr, "document not read completely\n");
            return 1;
        }
        std::printf("%lld %lld %lld %lld\n", static_cast<long long>(open), static_cast<long long>(connect),
                    static_cast<long long>(cpu), static_cast<long long>(signin));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

// The lists follow the window they stopped on: its own sashes, features,
// add-ons and discount.
void checkFollowed(benchmark::State& state, TFDokumentDM& dm, int windows)
{
    zdb::Dataset& okno = dm.Okno_IBQ;
    const QVariant oknoId = okno.field(QStringLiteral("OKNO_ID")).value();
    const QVariant skrzydloId = dm.Skrzydlo_IBQ.isEmpty() ? QVariant() : dm.Skrzydlo_IBQ.field(QStringLiteral("SKRZYDLO_ID")).value();
    if (okno.recordCount() != windows)
        state.SkipWithError("document not read completely");
    else if (dm.Skrzydlo_IBQ.recordCount() != 2 || dm.SkrzydloCecha_IBQ.recordCount() != 10 ||
             dm.oknododatek_ibq.recordCount() != 2 || dm.OknoRabat_IBQ.recordCount() != 1 ||
             dm.Skrzydlo_IBQ.field(QStringLiteral("OKNO_ID")).value() != oknoId ||
             dm.oknododatek_ibq.field(QStringLiteral("OKNO_ID")).value() != oknoId ||
             dm.OknoRabat_IBQ.field(QStringLiteral("OKNO_ID")).value() != oknoId ||
             dm.SkrzydloCecha_IBQ.field(QStringLiteral("SKRZYDLO_ID")).value() != skrzydloId)
        state.SkipWithError("the lists did not follow the window");
}

// One move to the next window, timed on its own too: the slowest so far in `slowest` (ns).
void moveOn(zdb::Dataset& okno, TFDokumentDM& dm, qint64& slowest)
{
    const auto t0 = std::chrono::steady_clock::now();
    if (okno.recNo() + 1 >= okno.recordCount()) okno.first();
    else okno.next();
    benchmark::DoNotOptimize(dm.SkrzydloCecha_IBQ.recordCount());
    slowest = std::max<qint64>(
        slowest, std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count());
}

void BM_MoveToNextWindowFirst(benchmark::State& state)
{
    const int windows = int(state.range(0));
    Fixture& f = zbench::onceFor<Fixture>(windows);
    auto m = std::make_unique<zbench::OpenDocument>(f.db, kDokumentId);
    qint64 slowest = 0;
    int modules = 1;
    for (auto _ : state) {
        if (m->dm.Okno_IBQ.recNo() + 1 >= m->dm.Okno_IBQ.recordCount()) {
            state.PauseTiming();
            m.reset();
            m = std::make_unique<zbench::OpenDocument>(f.db, kDokumentId);
            ++modules;
            state.ResumeTiming();
        }
        moveOn(m->dm.Okno_IBQ, m->dm, slowest);
    }
    checkFollowed(state, m->dm, windows);
    state.counters["slowest_ms"] = double(slowest) / 1e6;
    state.counters["modules"] = modules;
}
BENCHMARK(BM_MoveToNextWindowFirst)->Apply(zbench::windowCounts)->Unit(benchmark::kMicrosecond);

void BM_MoveToNextWindow(benchmark::State& state)
{
    const int windows = int(state.range(0));
    Fixture& f = zbench::onceFor<Fixture>(windows);
    zbench::OpenDocument m(f.db, kDokumentId);
    zdb::Dataset& okno = m.dm.Okno_IBQ;
    for (okno.first(); !okno.eof(); okno.next()) {
    }
    okno.first();
    qint64 slowest = 0;
    for (auto _ : state) moveOn(okno, m.dm, slowest);
    checkFollowed(state, m.dm, windows);
    state.counters["slowest_ms"] = double(slowest) / 1e6;
}
BENCHMARK(BM_MoveToNextWindow)->Apply(zbench::windowCounts)->Unit(benchmark::kMicrosecond);

// The offer on a database made by zorva-createdb --demo, each window drawn as
// the first demo window with a drawing, and 10,000 further offers.
struct WindowFixture {
    QTemporaryDir dir;
    zdb::Database db;
    WindowFixture()
    {
        const QString path = dir.filePath(QStringLiteral("bench.fdb"));
        const int rc = QProcess::execute(QStringLiteral(ZORVA_BINARY_DIR "/zorva-createdb"),
                                         {QStringLiteral("--force"), QStringLiteral("--demo"), path});
        if (rc != 0) throw zdb::DbError(QStringLiteral("zorva-createdb failed"));
        db.setParams({path, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), QString()});
        db.connect();
        db.executeSql(QStringLiteral(
            "insert into dokument (dokument_id, typ, nr1, nr2, klient_id, data, waluta, kurs) "
            "values (:ID, 0, 900, '/B', 101, current_date, 'PLN', 1)"), {{QStringLiteral("ID"), kDokumentId}});
        zbench::addLargeOfferWindows(db, kDokumentId, QStringLiteral("ilosc, jm, vat, marza, rabat, blokada_rys"),
                                     QStringLiteral("1, 'SZT', 23, 0, 0, 0"));
        db.executeSql(QStringLiteral("update okno set rys = (select first 1 rys from okno where rys is not null "
                                     "and dokument_id <> :ID order by okno_id) where dokument_id = :ID"),
                      {{QStringLiteral("ID"), kDokumentId}});
        zdb::runSqlScript(db, QStringLiteral(R"(
            SET TERM ^ ;
            execute block as declare i integer = 0;
            begin
              while (i < 10000) do begin
                insert into dokument (dokument_id, typ, nr1, nr2, klient_id, data, data_waznosci, waluta, kurs, opis,
                                      handlowiec, username)
                  values (gen_id(id_gen, 1), 0, 1000 + :i, '/BO', 100 + mod(:i, 3), current_date - mod(:i, 400),
                          current_date + 14, 'PLN', 1, 'Oferta ' || :i, 'Jan Nowak', 'SYSDBA');
                i = i + 1;
              end
            end^
            SET TERM ; ^
        )"), QStringLiteral("offers"));
        db.defaultTransaction().commit();
    }
};

void BM_OpenDocumentWindow(benchmark::State& state)
{
    WindowFixture& f = zbench::once<WindowFixture>();
    platform::RecordingMessageService messages;
    TDokumentMainServices main(f.db);
    for (auto _ : state) {
        TFDokument okno(main);
        okno.DOKUMENT_ID = kDokumentId;
        okno.OpenTables();
        if (okno.Okno_DBG->model()->rowCount() != zbench::kWindows || okno.liczbaPodgladow() != 1
            || okno.Rys_Image->pixmap().isNull()) {
            state.SkipWithError("window not shown completely");
            break;
        }
    }
    state.SetLabel("300 windows with drawings");
}
BENCHMARK(BM_OpenDocumentWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_WindowDown(benchmark::State& state)
{
    WindowFixture& f = zbench::once<WindowFixture>();
    platform::RecordingMessageService messages;
    TDokumentMainServices main(f.db);
    TFDokument okno(main);
    okno.DOKUMENT_ID = kDokumentId;
    okno.OpenTables();
    okno.show();
    zdb::Dataset& o = okno.dm().Okno_IBQ;
    const int start = okno.liczbaPodgladow();
    int presses = 0;
    for (auto _ : state) {
        if (o.recNo() + 1 >= o.recordCount()) {
            state.PauseTiming();
            o.first();
            state.ResumeTiming();
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(okno.Okno_DBG, &press);
        QCoreApplication::sendEvent(okno.Okno_DBG, &release);
        ++presses;
    }
    if (okno.dm().SkrzydloCecha_IBQ.recordCount() != 10 || okno.liczbaPodgladow() - start < presses)
        state.SkipWithError("the lists or the side panel did not follow");
}
BENCHMARK(BM_WindowDown)->Unit(benchmark::kMicrosecond);

void BM_OffersTab(benchmark::State& state)
{
    WindowFixture& f = zbench::once<WindowFixture>();
    platform::RecordingMessageService messages;
    TDokumentMainServices main(f.db);
    for (auto _ : state) {
        TFBazDok b(main);
        b.setTYPDOK(tdOferta);
        b.OpenTables();
        if (b.Oferta_IBQ.recordCount() < 10000) {
            state.SkipWithError("offers not listed");
            break;
        }
    }
    state.SetLabel("10,000 offers");
}
BENCHMARK(BM_OffersTab)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--open-cold") == 0) {
        QCoreApplication app(argc, argv);
        return openCold(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    }
    return zbench::runBenchmarks<QApplication>(argc, argv);
}
