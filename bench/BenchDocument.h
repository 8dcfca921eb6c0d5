#pragma once
// Shared set-up of the document benchmarks: a fresh database on the embedded
// engine with the schema and the demo data, the windows of a large offer and
// a document module opened on one document.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "BenchMain.h"

#include "documents/model/DokumentDM.h"
#include "platform/db/Database.h"
#include "platform/db/SqlScript.h"
#include "platform/ui/MessageService.h"

namespace zbench {

// The number of windows in the large offers (the default size; the
// document benchmarks take it as their argument).
constexpr int kWindows = 300;

// The sizes the document benchmarks run at.
inline void windowCounts(benchmark::internal::Benchmark* b)
{
    b->ArgName("windows")->Arg(100)->Arg(300)->Arg(1000);
}

// One fixture per document size, made when a benchmark first asks for it.
template <class T>
T& onceFor(int windows)
{
    static std::map<int, std::unique_ptr<T>> fixtures;
    auto& f = fixtures[windows];
    if (!f) f = std::make_unique<T>(windows);
    return *f;
}

// Synchronous writes the process has issued so far (syscw of /proc/self/io;
// the embedded engine writes from this process). -1 where it cannot be read.
inline qint64 writeCalls()
{
    QFile f(QStringLiteral("/proc/self/io"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("syscw:")) return line.mid(6).trimmed().toLongLong();
    return -1;
}

// Runs every *.sql file of a folder, in name order.
inline void runSqlFolder(zdb::Database& db, const QString& dir)
{
    QDir d(dir);
    for (const QString& f : d.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile file(d.filePath(f));
        if (!file.open(QIODevice::ReadOnly)) throw zdb::DbError(QStringLiteral("Cannot read %1").arg(file.fileName()));
        zdb::runSqlScript(db, QString::fromUtf8(file.readAll()), f);
    }
}

// A new database in a temporary folder with the schema and the demo data,
// not yet committed. With `withDrawings` it is made as the demo installation
// is, by zorva-createdb --demo, so the drawing library holds its drawings.
struct DemoDatabase {
    QTemporaryDir dir;
    zdb::Database db;
    explicit DemoDatabase(bool withDrawings = false)
    {
        const QString path = dir.filePath(QStringLiteral("bench.fdb"));
        db.setParams({path, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), QString()});
        if (withDrawings) {
            QProcess p;
            p.start(QStringLiteral(ZORVA_BINARY_DIR "/zorva-createdb"),
                    {QStringLiteral("--force"), QStringLiteral("--demo"), QStringLiteral("--sql"),
                     QStringLiteral(ZORVA_SOURCE_DIR "/sql"), path});
            if (!p.waitForFinished(-1) || p.exitCode() != 0)
                throw zdb::DbError(QStringLiteral("zorva-createdb failed: ") + QString::fromLocal8Bit(p.readAllStandardError()));
            db.connect();
            return;
        }
        db.createDatabase();
        runSqlFolder(db, QStringLiteral(ZORVA_SOURCE_DIR "/sql/schema"));
        runSqlFolder(db, QStringLiteral(ZORVA_SOURCE_DIR "/sql/demo"));
    }
};

// Every window of a document gets the library drawing of its first sash's
// type (a one-sash PVC window where the type has none), as windows drawn
// in the editor carry a drawing stream.
inline void drawWindows(zdb::Database& db, int dokumentId)
{
    db.executeSql(QStringLiteral(
        "update okno o set o.rys = coalesce("
        "(select r.rys from rys r where r.rys_symbol = (select first 1 s.typ_symbol from skrzydlo s "
        "where s.okno_id = o.okno_id order by s.skrzydlo_id)), "
        "(select r.rys from rys r where r.rys_symbol = 'PCV_O1')) where o.dokument_id = :ID"),
        {{QStringLiteral("ID"), dokumentId}});
}

// `windows` windows of document `dokumentId`, each with 2 sashes (PCV70 /
// PCV_O1) of 10 features, the window add-ons PAR_ZEW and MOSK_RAM and a
// window discount of -5 %. Window w (from 0) is (1000 + w) x 1200 at line
// w + 1; `oknoColumns` and `oknoValues` give its further columns, the values
// may use :w. With `printed` the features have catalogue items and are
// printed with their quantities and prices; otherwise their item is "NULL".
inline void addLargeOfferWindows(zdb::Database& db, int dokumentId, const QString& oknoColumns, const QString& oknoValues,
                                 int windows = kWindows, bool printed = false)
{
    const QString item = printed ? QStringLiteral(
        "decode(mod(:f, 7), 0, 'OP_5KOM', 1, 'SZ_4164', 2, 'KOL_BIALY', 3, 'OK_STD', 4, 'KL_BIALA', 5, 'PAR_ZEW', 'NULL')")
                                 : QStringLiteral("'NULL'");
    const QString flags = printed ? QStringLiteral("1") : QStringLiteral("null");
    zdb::runSqlScript(db, QStringLiteral(R"(
        SET TERM ^ ;
        execute block as
          declare w integer = 0; declare s integer; declare f integer;
          declare okno integer; declare skrz integer;
        begin
          while (w < %1) do begin
            okno = gen_id(id_gen, 1);
            insert into okno (okno_id, dokument_id, lp, szer, wys, %3)
              values (:okno, %2, :w + 1, 1000 + :w, 1200, %4);
            s = 0;
            while (s < 2) do begin
              skrz = gen_id(id_gen, 1);
              insert into skrzydlo (skrzydlo_id, okno_id, dokument_id, sys_symbol, typ_symbol, tablock)
                values (:skrz, :okno, %2, 'PCV70', 'PCV_O1', 1);
              f = 0;
              while (f < 10) do begin
                insert into skrzydlocecha (skrzydlocecha_id, skrzydlo_id, dokument_id, cecha_symbol, cennik_symbol, lp, ilosc,
                                           drukuj, drukuj_ilosc, drukuj_cena)
                  values (gen_id(id_gen, 1), :skrz, %2,
                          decode(mod(:f, 7), 0, 'PROFIL', 1, 'SZYBA', 2, 'KOLOR', 3, 'OKUCIE', 4, 'KLAMKA', 5, 'PARAPET', 'NAPED'),
                          %5, :f + 1, 1, %6, %6, %6);
                f = f + 1;
              end
              s = s + 1;
            end
            insert into oknododatek (oknododatek_id, okno_id, dokument_id, cennik_symbol, lp, vat, drukuj_rys)
              values (gen_id(id_gen, 1), :okno, %2, 'PAR_ZEW', 1, 23, 0);
            insert into oknododatek (oknododatek_id, okno_id, dokument_id, cennik_symbol, lp, vat, drukuj_rys)
              values (gen_id(id_gen, 1), :okno, %2, 'MOSK_RAM', 2, 23, 0);
            insert into rabat (rabat_id, rabat, okno_id, dokument_id) values (gen_id(id_gen, 1), -5, :okno, %2);
            w = w + 1;
          end
        end^
        SET TERM ; ^
    )").arg(QString::number(windows), QString::number(dokumentId), oknoColumns, oknoValues, item, flags));
}

// `windows` windows of document `dokumentId` on the demo catalogue, of three
// types in turn (two PVC, one aluminium), sizes spread over the price tables,
// one sash each with the type's features and default items; with
// `windowAddOns` each window also gets two sills (one priced by formula, one
// from the item's table).
inline void addCatalogueOfferWindows(zdb::Database& db, int dokumentId, int windows, bool windowAddOns)
{
    QString script = QStringLiteral(R"(
            SET TERM ^ ;
            execute block as
              declare w integer = 0; declare okno integer; declare skrz integer;
              declare sys varchar(10); declare typ varchar(25); declare szer integer; declare wys integer;
            begin
              while (w < %1) do begin
                okno = gen_id(id_gen, 1);
                szer = 600 + mod(:w * 70, 1200);
                wys = 600 + mod(:w * 130, 1200);
                sys = decode(mod(:w, 3), 0, 'PCV70', 1, 'PCV70', 'ALU60');
                typ = decode(mod(:w, 3), 0, 'PCV_O1', 1, 'PCV_O2', 'ALU_O1');
                insert into okno (okno_id, dokument_id, lp, szer, wys, ilosc, jm, vat, marza, rabat, blokada_rys)
                  values (:okno, %2, :w + 1, :szer, :wys, 1, 'SZT', 23, 0, -5, 0);
                skrz = gen_id(id_gen, 1);
                insert into skrzydlo (skrzydlo_id, okno_id, dokument_id, sys_symbol, typ_symbol, szer, wys, tablock,
                                      blokada_cena, blokada_marza, zmiana)
                  values (:skrz, :okno, %2, :sys, :typ, :szer, :wys, 1, 0, 0, 1);
                insert into skrzydlocecha (skrzydlocecha_id, skrzydlo_id, dokument_id, cecha_symbol, cennik_symbol, lp,
                                           rabat, drukuj, blokada, blokada_ilosc, blokada_cena, blokada_marza)
                  select gen_id(id_gen, 1), :skrz, %2, tc.cecha_symbol, tc.cennik_symbol, tc.lp, tc.rabat, tc.drukuj,
                         tc.blokada, 0, 0, 0
                  from typ_cecha tc where tc.sys_symbol = :sys and tc.typ_symbol = :typ;
)");
    if (windowAddOns) script += QStringLiteral(R"(                insert into oknododatek (oknododatek_id, okno_id, dokument_id, cennik_symbol, lp, szer, wys, jm, vat,
                                         drukuj_rys, rabat, blokada_cena, blokada_ilosc, blokada_marza)
                  values (gen_id(id_gen, 1), :okno, %2, 'PAR_ZEW', 1, :szer, 0, 'M', 23, 0, 1, 0, 0, 0);
                insert into oknododatek (oknododatek_id, okno_id, dokument_id, cennik_symbol, lp, szer, wys, jm, vat,
                                         drukuj_rys, rabat, blokada_cena, blokada_ilosc, blokada_marza)
                  values (gen_id(id_gen, 1), :okno, %2, 'PAR_WEW', 2, :szer, 200, 'SZT', 23, 0, 1, 0, 0, 0);
)");
    script += QStringLiteral(R"(                w = w + 1;
              end
            end^
            SET TERM ; ^
        )");
    zdb::runSqlScript(db, script.arg(windows).arg(dokumentId));
}

// A document module opened on one document. With `withMessages` its
// messages go to `messages` instead of the default service.
struct OpenDocument {
    OpenDocument(zdb::Database& db, int dokumentId, bool withMessages = false) : main(db), ctx(main), dm(ctx)
    {
        if (withMessages) ctx.setMessages(&messages);
        dm.OpenTables(dokumentId, QStringLiteral("PL"));
    }
    platform::RecordingMessageService messages;
    TDokumentMainServices main;
    TDokumentContext ctx;
    TFDokumentDM dm;
};

}  // namespace zbench
