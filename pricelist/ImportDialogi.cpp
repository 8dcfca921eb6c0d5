/*
 * Connects the price-list window to the file imports and the export through the hooks in
 * cennikDialogs(). Installing stores the database and a language callback in one shared context,
 * and the hooks read that context each time they run, doing nothing while no database is set. The
 * CSV hook asks for a file, reads it up to a size limit and passes its text to ImportujCsv; the
 * other two get a file name from the window. File errors are raised as AppError, while bad CSV
 * lines are shown in a message.
 */
#include "pricelist/ImportDialogi.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QWidget>

#include "common/Common.h"
#include "common/Translate.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageService.h"
#include "pricelist/CennikHooks.h"
#include "common/DataFile.h"
#include "pricelist/ImportCenLogika.h"
#include "pricelist/ImportCsvLogika.h"
#include "pricelist/UImportCen.h"

namespace cennik {

namespace {

// Item files are small; anything larger is not one.
constexpr qint64 kMaxCsvSize = qint64(64) << 20;

// Asks the callback at each import, so a language changed in the meantime is used. "PL" applies
// when no callback is set.
QString jezykImportu()
{
    const auto& k = kontekstImportu();
    return k.jezyk ? k.jezyk() : QStringLiteral("PL");
}

// The bytes of a regular file of at most `cap` bytes; raises AppError otherwise.
QByteArray czytajPlik(const QString& fileName, qint64 cap)
{
    const QFileInfo fi(fileName);
    QFile f(fileName);
    if (!fi.isFile() || fi.size() > cap || !f.open(QIODevice::ReadOnly))
        throw AppError(Translate(QStringLiteral("Nie można otworzyć pliku: %1"), kTxtFileOpen).arg(fileName));
    // Reads one byte more than allowed, so a file that has grown past the limit since the size
    // check is refused instead of being silently cut short.
    QByteArray b = f.read(cap + 1);
    if (b.size() > cap)
        throw AppError(Translate(QStringLiteral("Nie można otworzyć pliku: %1"), kTxtFileOpen).arg(fileName));
    return b;
}

}  // namespace

// The single context shared by the hooks, created on first use. It is returned by reference, so an
// assignment through it changes what every later call sees.
KontekstImportu& kontekstImportu()
{
    static KontekstImportu k;
    return k;
}

// Returns true only when items were stored, so false covers a cancelled dialog, a file without
// items and a file with bad lines. Only the last of these shows a message; read and database
// errors are thrown to the caller.
bool ImportCsvDialog(zdb::Database& db, QWidget* owner, const QString& grupaSymbol, const QString& jezyk)
{
    QFileDialog dlg(owner);
    dlg.setObjectName(QStringLiteral("wczytaj_OpenDialog"));
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setDefaultSuffix(QStringLiteral("csv"));
    dlg.setNameFilters({QStringLiteral("csv (*.csv)"), QStringLiteral("txt (*.txt)")});
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    const QString fileName = dlg.selectedFiles().constFirst();

    // The file is read and decoded completely before the database is touched.
    const QString tekst = DecodeCsvText(czytajPlik(fileName, kMaxCsvSize));
    const WynikImportuCsv w = ImportujCsv(db, db.defaultTransaction(), grupaSymbol, jezyk, tekst);
    if (!w.ok()) ShowInfo(OpisBledowCsv(w.bledy));
    return w.dodane > 0;
}

void EksportujCennikDoPliku(zdb::Database& db, const QString& fileName)
{
    // The whole package is built in memory first, so an error while reading the catalogue leaves
    // the target file untouched.
    const QByteArray dane = ZapiszPakietCen(EksportujCennik(db, db.defaultTransaction()));
    QSaveFile f(fileName);
    // QSaveFile writes to a temporary file and puts it in place only on commit(). After a failed
    // or short write the commit is not reached, and an earlier file of that name survives.
    if (!f.open(QIODevice::WriteOnly) || f.write(dane) != dane.size() || !f.commit())
        throw AppError(Translate(QStringLiteral("Nie można zapisać pliku."), kTxtDataFileWrite) + QLatin1Char(' ') +
                       fileName);
}

void InstallImportDialogs()
{
    // The hooks capture nothing and fetch the database when called, so they may be installed
    // before the context is filled.
    CennikDialogs& h = cennikDialogs();
    h.importCsv = [](QWidget* owner, const QString& grupaSymbol) {
        if (zdb::Database* db = kontekstImportu().db) ImportCsvDialog(*db, owner, grupaSymbol, jezykImportu());
    };
    // The window asks for the file before it calls these.
    h.importuj = [](QWidget* owner, const QString& fileName) {
        zdb::Database* db = kontekstImportu().db;
        if (!db || fileName.isEmpty()) return;
        PokazImportCen(*db, owner, fileName);
    };
    h.eksportuj = [](QWidget*, const QString& fileName) {
        zdb::Database* db = kontekstImportu().db;
        if (!db || fileName.isEmpty()) return;
        EksportujCennikDoPliku(*db, fileName);
    };
}

void InstallImportDialogs(zdb::Database& db, std::function<QString()> jezyk)
{
    // Only the address is kept, so the database must outlive every use of the hooks.
    kontekstImportu().db = &db;
    kontekstImportu().jezyk = std::move(jezyk);
    InstallImportDialogs();
}

}  // namespace cennik
