#pragma once
// Shared set-up of the document benchmarks: a fresh database on the embedded
// engine with the schema and the demo data, the windows of a large offer and
// a document module opened on one document.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "BenchMain.h"

#include "documents/DokumentDM.h"
#include "platform/db/Database.h"
#include "platform/db/SqlScript.h"
#include "platform/ui/MessageService.h"

namespace zbench {

// The number of windows in the large offers.
constexpr int kWindows = 300;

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
// not yet committed.
struct DemoDatabase {
    QTemporaryDir dir;
    zdb::Database db;
    DemoDatabase()
    {
        db.setParams({dir.filePath(QStringLiteral("bench.fdb")), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), QString()});
        db.createDatabase();
        runSqlFolder(db, QStringLiteral(ZORVA_SOURCE_DIR "/sql/schema"));
        runSqlFolder(db, QStringLiteral(ZORVA_SOURCE_DIR "/sql/demo"));
    }
};

// kWindows windows of document `dokumentId`, each with 2 sashes (PCV70 /
// PCV_O1) of 10 features, the window add-ons PAR_ZEW and MOSK_RAM and a
// window discount of -5 %. Window w (from 0) is (1000 + w) x 1200 at line
// w + 1; `oknoColumns` and `oknoValues` give its further columns, the values
// may use :w. With `printed` the features have catalogue items and are
// printed with their quantities and prices; otherwise their item is "NULL".
inline void addLargeOfferWindows(zdb::Database& db, int dokumentId, const QString& oknoColumns, const QString& oknoValues,
                                 bool printed = false)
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
    )").arg(QString::number(kWindows), QString::number(dokumentId), oknoColumns, oknoValues, item, flags));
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
