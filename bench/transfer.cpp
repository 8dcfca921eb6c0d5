// Saving and opening a large document as a ".dok" file: 300 windows with a
// drawing each (8 KB), 2 sashes of 10 features, 2 window add-ons and a window
// discount, on the embedded engine.
//
//   BM_SaveDok: the export of the whole document into a file.
//   BM_OpenDok: reading the file and inserting every row with new keys (rolled
//   back after each run, so the database does not grow).
//   BM_OpenLongDok/N: a document file of N plain window rows (no drawings):
//   the time, and how far the process's resident memory rose above what it
//   held before the first run (its peak during the run), against the file's
//   size.

#include "BenchDocument.h"

#include "common/Common.h"
#include "common/DataFile.h"
#include "common/UKopiuj.h"

#include <QFileInfo>
#include <QFile>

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

// The process's resident memory now, and its peak since the last reset (kB
// lines of /proc/self/status; writing "5" to clear_refs resets the peak).
double statusMb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(static_cast<int>(qstrlen(key))).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// A document file of one offer and `windows` window rows.
QString writeLongDok(const QString& dir, int windows)
{
    const QString fn = dir + QStringLiteral("/dlugi_%1.dok").arg(windows);
    if (QFileInfo::exists(fn)) return fn;
    const QStringList tables = DocumentTransferTables();
    const QStringList fields = {"DOKUMENT_ID", "TYP", "NR1", "NR2", "KLIENT_ID", "WALUTA", "KURS",
                                "OKNO_ID", "LP", "NAZWA", "ILOSC", "VAT", "SZER", "WYS", "CENA"};
    TDataFile f;
    f.WriteString(QStringLiteral("@"), QStringLiteral("TABLES"));
    for (int i = 0; i < tables.size(); ++i) f.WriteByte(tables[i], static_cast<std::uint8_t>(i));
    f.WriteString(QStringLiteral("@"), QStringLiteral("FIELDS"));
    for (int i = 0; i < fields.size(); ++i) f.WriteByte(fields[i], static_cast<std::uint8_t>(i));
    auto tag = [&](const char* c) { return QString::number(fields.indexOf(QString::fromLatin1(c))); };
    f.WriteString(QStringLiteral("@"), QString::number(tables.indexOf(QStringLiteral("DOKUMENT"))));
    f.WriteInteger(tag("DOKUMENT_ID"), 1);
    f.WriteInteger(tag("TYP"), 0);
    f.WriteInteger(tag("NR1"), 1);
    f.WriteWideString(tag("NR2"), QStringLiteral("/D"));
    f.WriteInteger(tag("KLIENT_ID"), 1);
    f.WriteWideString(tag("WALUTA"), QStringLiteral("PLN"));
    f.WriteFloat(tag("KURS"), 1.0);
    const QString okno = QString::number(tables.indexOf(QStringLiteral("OKNO")));
    for (int i = 0; i < windows; ++i) {
        f.WriteString(QStringLiteral("@"), okno);
        f.WriteInteger(tag("OKNO_ID"), i + 2);
        f.WriteInteger(tag("DOKUMENT_ID"), 1);
        f.WriteInteger(tag("LP"), i % 30000 + 1);
        f.WriteWideString(tag("NAZWA"), QStringLiteral("Okno %1").arg(i));
        f.WriteInteger(tag("ILOSC"), 1);
        f.WriteFloat(tag("VAT"), 23.0);
        f.WriteInteger(tag("SZER"), 1200);
        f.WriteInteger(tag("WYS"), 1500);
        f.WriteFloat(tag("CENA"), 812.5);
    }
    f.FileName = fn;
    f.Save();
    return fn;
}

void BM_OpenLongDok(benchmark::State& state)
{
    Fixture& f = zbench::once<Fixture>();
    const int windows = static_cast<int>(state.range(0));
    const QString fn = writeLongDok(f.dir.path(), windows);
    const double fileMb = static_cast<double>(QFileInfo(fn).size()) / (1024.0 * 1024.0);
    resetPeak();
    const double rssBefore = statusMb("VmRSS:");
    double growth = -1;
    for (auto _ : state) {
        TKopiuj k(f.db);
        k.nowyNumer = true;
        k.KLIENT_ID = 101;
        k.otworz(fn, DocumentTransferTables());
        state.PauseTiming();
        if (growth < 0) growth = statusMb("VmHWM:") - rssBefore;
        const int okna = f.db.queryValue(QStringLiteral("select count(*) from okno where dokument_id = :D"),
                                         {{QStringLiteral("D"), k.DOKUMENT_ID}}).toInt();
        f.db.defaultTransaction().rollback();
        state.ResumeTiming();
        if (okna != windows) {
            state.SkipWithError("document not copied completely");
            break;
        }
    }
    state.counters["file_MB"] = fileMb;
    state.counters["peak_growth_MB"] = growth;
    state.SetLabel(QStringLiteral("%1 window rows").arg(windows).toStdString());
}
BENCHMARK(BM_OpenLongDok)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return zbench::runBenchmarks(argc, argv); }
