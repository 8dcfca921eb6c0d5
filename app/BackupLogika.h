#pragma once
// Decisions of the backup form that need no widget: the backup file name, the
// service target of a database name, the folder setting, and the runs of the
// backup and the safe restore (called on a worker thread).

#include <QDateTime>
#include <QString>
#include <atomic>
#include <functional>

// Text ids of the backup messages.
enum : int {
    kTxtRestoreAsk = 9731,        // "Wczytać kopię %2 do bazy %1? ..."
    kTxtRestoreKept = 9732,       // "Poprzednia baza została zachowana jako %1."
    kTxtRestoreRecovered = 9733,  // "Wczytanie kopii nie powiodło się; przywrócono poprzednią bazę."
    kTxtRestoreLost = 9734,       // "Wczytanie kopii nie powiodło się i nie udało się przywrócić bazy; kopia bazy sprzed próby: %1"
    kTxtBackupFailed = 9735,      // "Kopia zapasowa nie powiodła się:"
    kTxtRestoreFailed = 9736,     // "Wczytanie kopii nie powiodło się:"
    kTxtRestoreInUse = 9737,      // "Wczytanie kopii jest niemożliwe: z bazą połączonych jest jeszcze %1 ..."
    kTxtRestoreUnchanged = 9738,  // "Baza danych nie została zmieniona."
    kTxtRestoreNotOurs = 9739,    // "Kopia nie jest bazą danych programu ZORVA500 (brak tabeli USTAWIENIA)."
    kTxtRestoreVersion = 9740,    // "Wersja bazy w kopii nie pasuje do wersji programu."
    kTxtRestoreCancelled = 9742,  // "Wczytywanie kopii przerwane."
    kTxtRestoreJoined = 10304,    // "Z bazą połączył się właśnie inny użytkownik lub program."
};

// "ZORVA500_" + version + "_yyyyMMdd_hhmm.fbk".
QString BackupFileName(const QString& version, const QDateTime& when);

// Where the service runs and the database path it is given: a local path goes
// whole to the embedded service manager (empty host); "host[/port]:path" to
// that server with the path.
struct BackupTarget {
    QString host;
    QString path;
};
BackupTarget BackupTargetOf(const QString& databaseName);

// A non-blank folder gets a trailing "/" (a "\" counts as one too).
QString BackupFolderText(const QString& path);

// One run of a service. `ok` false carries the error text.
struct BackupOutcome {
    bool ok = false;
    QString error;
    QString note;   // what the user is told besides (the kept old database, a recovery)
};
using LineSink = std::function<void(const QString&)>;

// Backs `databaseName` (as the program opens it) up into `file`.
BackupOutcome RunBackup(const QString& databaseName, const QString& password, const QString& file, const LineSink& onLine);

// Restores `fbk` over `databaseName` without ever leaving no database:
// embedded, the backup is restored into a new file beside the database (by
// gbak in a process of its own, with no terminal to ask on, so that a cut
// backup fails instead of waiting and `cancel` can stop it), and only after
// it completes and proves to be a database of this program (USTAWIENIA, and
// BAZA_V of `programVersion`'s major and minor number) the old file is kept
// under a dated name and the new one moved in; a partial new file is removed
// on failure and on cancel, and those of an earlier, killed run at the start.
// On a server, the backup is first restored beside the database and checked
// the same way, then the live database is backed up beside itself, replaced,
// and on failure that copy is restored. A failure that left the database as it
// was says so in `note`.
BackupOutcome RunSafeRestore(const QString& databaseName, const QString& password, const QString& fbk,
                             const QDateTime& now, const LineSink& onLine, const QString& programVersion,
                             const std::atomic<bool>* cancel = nullptr);

// The attachments to `databaseName` other than the caller's own (user ones,
// not the engine's), counted as SYSDBA with `password`. Raises DbError when
// the database cannot be reached.
int OtherAttachments(const QString& databaseName, const QString& password);

// Empty when the database `connectName` is one of this program at
// `programVersion`; otherwise why not.
QString CheckRestoredDatabase(const QString& connectName, const QString& password, const QString& programVersion);

// Removes the partial files `<base>_restore_<yyyyMMdd_hhmmss><ext>` that a
// killed restore left beside `path`; answers the names removed.
QStringList RemoveRestoreLeftovers(const QString& path);
