#pragma once
// Decisions of the backup form that need no widget: the backup file name, the
// service target of a database name, the folder setting, and the runs of the
// backup and the safe restore (called on a worker thread).

#include <QDateTime>
#include <QString>
#include <functional>

// Text ids of the backup messages.
enum : int {
    kTxtRestoreAsk = 9731,        // "Wczytać kopię %2 do bazy %1? ..."
    kTxtRestoreKept = 9732,       // "Poprzednia baza została zachowana jako %1."
    kTxtRestoreRecovered = 9733,  // "Wczytanie kopii nie powiodło się; przywrócono poprzednią bazę."
    kTxtRestoreLost = 9734,       // "Wczytanie kopii nie powiodło się i nie udało się przywrócić bazy; kopia bazy sprzed próby: %1"
    kTxtBackupFailed = 9735,      // "Kopia zapasowa nie powiodła się:"
    kTxtRestoreFailed = 9736,     // "Wczytanie kopii nie powiodło się:"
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
// embedded, the backup is restored into a new file beside the database, and
// only after it completes the old file is kept under a dated name and the new
// one moved in; on a server, the live database is first backed up beside
// itself, then replaced, and on failure that copy is restored.
BackupOutcome RunSafeRestore(const QString& databaseName, const QString& password, const QString& fbk,
                             const QDateTime& now, const LineSink& onLine);
