#include "app/BackupLogika.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include "app/MainZorva500Logika.h"
#include "common/ChildProgram.h"
#include "common/Translate.h"
#include "platform/db/Database.h"
#include "platform/db/Services.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The embedded engine runs gbak inside this process, on its console: a
// restore that reaches the end of a cut backup asks on the standard input for
// the next volume, and would wait there for ever when the program was started
// from a terminal. While an embedded service runs, the standard input reads
// from /dev/null, so such a question ends the run with an error at once.
class StdinFromNull {
public:
    explicit StdinFromNull(bool on)
    {
        if (!on) return;
        m_saved = ::dup(0);
        const int fd = ::open("/dev/null", O_RDONLY);
        if (fd >= 0) {
            ::dup2(fd, 0);
            ::close(fd);
        }
    }
    ~StdinFromNull()
    {
        if (m_saved < 0) return;
        ::dup2(m_saved, 0);
        ::close(m_saved);
    }
    StdinFromNull(const StdinFromNull&) = delete;
    StdinFromNull& operator=(const StdinFromNull&) = delete;

private:
    int m_saved = -1;
};

}  // namespace

QString BackupFileName(const QString& version, const QDateTime& when)
{
    return QStringLiteral("ZORVA500_") + version + QLatin1Char('_') + when.toString(QStringLiteral("yyyyMMdd_hhmm")) +
           QStringLiteral(".fbk");
}

BackupTarget BackupTargetOf(const QString& databaseName)
{
    if (zdb::Database::isEmbeddedPath(databaseName)) return {QString(), databaseName};
    const int colon = static_cast<int>(databaseName.indexOf(QLatin1Char(':')));
    return {databaseName.left(colon), databaseName.mid(colon + 1)};
}

QString BackupFolderText(const QString& path)
{
    const QString p = path.trimmed();
    if (p.isEmpty() || p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\'))) return p;
    return p + QLatin1Char('/');
}

static QString errorText(const std::exception& e)
{
    if (auto* d = dynamic_cast<const zdb::DbError*>(&e)) return d->message();
    return QString::fromUtf8(e.what());
}

// Why a backup could not be loaded, in the interface language where the
// cause is one the user can act on; any other keeps the engine's text.
static QString restoreErrorText(const QString& engine)
{
    const auto has = [&engine](const char* s) { return engine.contains(QLatin1String(s), Qt::CaseInsensitive); };
    if (has("expected backup description record") || has("not a valid backup") || has("unexpected end of file") ||
        has("Backup incomplete") || has("Exiting before completion due to errors"))
        return Translate(QStringLiteral("Plik nie jest kopią zapasową bazy danych albo jest uszkodzony."), 10650).trimmed();
    if (has("user name and password are not defined"))
        return Translate(QStringLiteral("Nieprawidłowe hasło użytkownika SYSDBA."), 10651).trimmed();
    if (has("cannot open backup file") || has("No such file"))
        return Translate(QStringLiteral("Nie można otworzyć pliku kopii."), 10652).trimmed();
    if (has("gbak (package"))
        return Translate(QStringLiteral("Brak programu gbak (pakiet firebird3.0-utils)."), 10653).trimmed();
    return engine;
}

// A backup holds the whole database: the embedded engine writes it in this
// process, into a file made owner-only (0600) before the first byte goes in,
// so it is never readable by others, not even while it is written.
static bool prepareOwnerOnly(const QString& file, bool* created, QString* error)
{
    const QByteArray path = QFile::encodeName(file);
    *created = !QFileInfo::exists(file);
    // Not truncated here: a run that fails before it starts keeps what was there.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0 || ::fchmod(fd, 0600) != 0) {
        *error = QStringLiteral("%1: %2").arg(file, QString::fromLocal8Bit(std::strerror(errno)));
        if (fd >= 0) ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

BackupOutcome RunBackup(const QString& databaseName, const QString& password, const QString& file, const LineSink& onLine)
{
    BackupOutcome r;
    const BackupTarget t = BackupTargetOf(databaseName);
    const bool local = t.host.isEmpty();
    const StdinFromNull quiet(local);
    bool created = false;
    if (local && !prepareOwnerOnly(file, &created, &r.error)) return r;
    try {
        zdb::ServiceManager sm(t.host, QStringLiteral("SYSDBA"), password);
        sm.backup(t.path, file, onLine);
        r.ok = true;
    } catch (const std::exception& e) {
        r.error = errorText(e);
    }
    if (local) {
        if (!r.ok && created) QFile::remove(file);
        else if (r.ok) QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }
    return r;
}

// A name beside `path` with `tag` before the extension: /d/baza.fdb -> /d/baza_tag.fdb.
static QString besideName(const QString& path, const QString& tag, const QString& ext = QString())
{
    const int slash = static_cast<int>(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))));
    const int dot = static_cast<int>(path.lastIndexOf(QLatin1Char('.')));
    const QString base = dot > slash ? path.left(dot) : path;
    const QString extension = ext.isEmpty() ? (dot > slash ? path.mid(dot) : QString()) : ext;
    return base + QLatin1Char('_') + tag + extension;
}

QStringList RemoveRestoreLeftovers(const QString& path)
{
    const QFileInfo db(path);
    const QString base = db.completeBaseName();
    const QString ext = db.suffix().isEmpty() ? QString() : QLatin1Char('.') + db.suffix();
    const QRegularExpression re(QLatin1Char('^') + QRegularExpression::escape(base) + QStringLiteral("_restore_\\d{8}_\\d{6}") +
                                QRegularExpression::escape(ext) + QLatin1Char('$'));
    QStringList removed;
    const QFileInfoList entries = QDir(db.absolutePath()).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& e : entries)
        if (re.match(e.fileName()).hasMatch() && QFile::remove(e.absoluteFilePath())) removed << e.absoluteFilePath();
    return removed;
}

int OtherAttachments(const QString& databaseName, const QString& password)
{
    zdb::Database db;
    db.setParams({databaseName, QStringLiteral("SYSDBA"), password, QString()});
    db.connect();
    const int n = db.queryValue(QStringLiteral("select count(*) from mon$attachments where mon$system_flag = 0 "
                                               "and mon$attachment_id <> current_connection")).toInt();
    db.disconnect();
    return n;
}

QString CheckRestoredDatabase(const QString& connectName, const QString& password, const QString& programVersion)
{
    zdb::Database db;
    db.setParams({connectName, QStringLiteral("SYSDBA"), password, QString()});
    db.connect();
    QString why;
    if (db.queryValue(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'USTAWIENIA'")).toInt() == 0) {
        why = Translate(QStringLiteral("Kopia nie jest bazą danych programu ZORVA500 (brak tabeli USTAWIENIA)."), kTxtRestoreNotOurs);
    } else {
        const QString bazaV = db.queryValue(QStringLiteral("select first 1 baza_v from ustawienia")).toString().trimmed();
        QString versions;
        if (!CheckDatabaseVersionText(programVersion, bazaV, &versions))
            why = Translate(QStringLiteral("Wersja bazy w kopii nie pasuje do wersji programu."), kTxtRestoreVersion) +
                  QLatin1Char('\r') + versions;
    }
    db.disconnect();
    return why;
}

namespace {

bool cancelled(const std::atomic<bool>* cancel)
{
    return cancel && cancel->load();
}

// Restores `fbk` into the new file `target` with gbak in a session of its own:
// with no controlling terminal and nothing on its standard input, a question
// of gbak (the next volume of a cut backup) ends the run with an error instead
// of waiting on the terminal the program was started from. True when it
// completed; false when `cancel` stopped it (the process is then gone).
bool gbakRestore(const QString& fbk, const QString& target, const LineSink& onLine, const std::atomic<bool>* cancel)
{
    QProcess p;
    p.setProgram(QStringLiteral("gbak"));
    p.setArguments({QStringLiteral("-c"), QStringLiteral("-v"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), fbk, target});
    p.setStandardInputFile(QProcess::nullDevice());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setChildProcessModifier([] {
        ResetSignalsInChild();
        ::setsid();
    });
    p.start();
    if (!p.waitForStarted())
        throw zdb::DbError(QStringLiteral("gbak (package firebird3.0-utils): %1").arg(p.errorString()));
    QByteArray pending;
    bool closed = false;
    QString last;
    auto take = [&](bool all) {
        for (;;) {
            int nl = static_cast<int>(pending.indexOf('\n'));
            if (nl < 0 && !(all && !pending.isEmpty())) return;
            if (nl < 0) nl = static_cast<int>(pending.size());
            const QString line = QString::fromUtf8(pending.left(nl)).trimmed();
            pending.remove(0, nl + 1);
            if (line.isEmpty()) continue;
            if (zdb::ServiceManager::isRestoreClosingLine(line)) closed = true;
            last = line;
            if (onLine) onLine(line);
        }
    };
    while (p.state() != QProcess::NotRunning) {
        if (cancelled(cancel)) {
            // Asked to end, gbak's engine shuts down in order; a process killed
            // outright could leave the engine's shared lock files locked for
            // every other program on the machine.
            p.terminate();
            if (!p.waitForFinished(30000)) {
                p.kill();
                p.waitForFinished(-1);
            }
            return false;
        }
        p.waitForReadyRead(100);
        pending += p.readAll();
        take(false);
    }
    pending += p.readAll();
    take(true);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !closed)
        throw zdb::DbError(QStringLiteral("The restore did not complete: %1").arg(last.isEmpty() ? fbk : last));
    return true;
}

}  // namespace

BackupOutcome RunSafeRestore(const QString& databaseName, const QString& password, const QString& fbk,
                             const QDateTime& now, const LineSink& onLine, const QString& programVersion,
                             const std::atomic<bool>* cancel)
{
    BackupOutcome r;
    const BackupTarget t = BackupTargetOf(databaseName);
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd_hhmmss"));
    const QString unchanged = Translate(QStringLiteral("Baza danych nie została zmieniona."), kTxtRestoreUnchanged);
    const QString cancelText = Translate(QStringLiteral("Wczytywanie kopii przerwane."), kTxtRestoreCancelled);
    if (t.host.isEmpty()) {
        // Embedded: the file is ours to move.
        RemoveRestoreLeftovers(t.path);
        const QString fresh = besideName(t.path, QStringLiteral("restore_") + stamp);
        const QString kept = besideName(t.path, stamp);
        auto fail = [&](const QString& error) {
            QFile::remove(fresh);
            r.error = error;
            r.note = unchanged;
            return r;
        };
        // Until the restored file has taken the database's place no one else
        // may attach to it: whatever another program saved into the old file
        // meanwhile would be lost with it. The database is shut down to
        // single-user maintenance and this run holds its one attachment; a
        // program that tries is refused as the database being shut down.
        zdb::ServiceManager local(QString(), QStringLiteral("SYSDBA"), password);
        try {
            local.shutdownSingle(t.path);
        } catch (const std::exception& e) {
            return fail(Translate(QStringLiteral("Z bazą połączył się właśnie inny użytkownik lub program."), kTxtRestoreJoined) +
                        QLatin1Char('\r') + errorText(e));
        }
        zdb::Database holder;
        holder.setParams({t.path, QStringLiteral("SYSDBA"), password, QString()});
        // Lets the database (under the name it has by then) take attachments again.
        auto release = [&](const QString& path) {
            try {
                if (holder.connected()) holder.disconnect();
            } catch (const std::exception&) {
            }
            try {
                local.bringOnline(path);
            } catch (const std::exception&) {
            }
        };
        auto failHeld = [&](const QString& error) {
            release(t.path);
            return fail(error);
        };
        try {
            holder.connect();
        } catch (const std::exception& e) {
            return failHeld(Translate(QStringLiteral("Z bazą połączył się właśnie inny użytkownik lub program."), kTxtRestoreJoined) +
                            QLatin1Char('\r') + errorText(e));
        }
        try {
            if (!gbakRestore(fbk, fresh, onLine, cancel)) return failHeld(cancelText);
            const QString why = CheckRestoredDatabase(fresh, password, programVersion);
            if (!why.isEmpty()) return failHeld(why);
        } catch (const std::exception& e) {
            return failHeld(restoreErrorText(errorText(e)));
        }
        if (cancelled(cancel)) return failHeld(cancelText);
        // The restored file is open to whom the old one was, no wider.
        QFile::setPermissions(fresh, QFileInfo(t.path).permissions());
        if (QFileInfo::exists(kept) || !QFile::rename(t.path, kept)) return failHeld(Translate(QStringLiteral("Nie można zmienić nazwy pliku %1."), 10654).trimmed().arg(t.path));
        if (!QFile::rename(fresh, t.path)) {
            QFile::rename(kept, t.path);
            return failHeld(Translate(QStringLiteral("Nie można zmienić nazwy pliku %1."), 10654).trimmed().arg(fresh));
        }
        // The attachment held goes with the old file, kept under its new name,
        // which is left on line for whoever opens it later.
        release(kept);
        r.ok = true;
        r.note = Translate(QStringLiteral("Poprzednia baza została zachowana jako %1."), kTxtRestoreKept).arg(kept);
        return r;
    }
    zdb::ServiceManager sm(t.host, QStringLiteral("SYSDBA"), password);
    // Server: the backup is restored beside the database first and checked.
    {
        const QString probe = besideName(t.path, QStringLiteral("restore_") + stamp);
        const QString probeName = t.host + QLatin1Char(':') + probe;
        auto drop = [&] {
            try {
                zdb::Database d;
                d.setParams({probeName, QStringLiteral("SYSDBA"), password, QString()});
                d.connect();
                d.dropDatabase();
            } catch (const std::exception&) {
            }
        };
        QString why;
        try {
            sm.restore(fbk, probe, false, onLine);
            why = CheckRestoredDatabase(probeName, password, programVersion);
        } catch (const std::exception& e) {
            why = errorText(e);
        }
        drop();
        if (!why.isEmpty()) {
            r.error = why;
            r.note = unchanged;
            return r;
        }
        if (cancelled(cancel)) {
            r.error = cancelText;
            r.note = unchanged;
            return r;
        }
    }
    // Then a copy of the live database beside it.
    const QString safety = besideName(t.path, QStringLiteral("before_restore_") + stamp, QStringLiteral(".fbk"));
    try {
        sm.backup(t.path, safety, onLine);
    } catch (const std::exception& e) {
        r.error = errorText(e);
        r.note = unchanged;
        return r;
    }
    try {
        sm.restore(fbk, t.path, true, onLine);
        r.ok = true;
        r.note = Translate(QStringLiteral("Poprzednia baza została zachowana jako %1."), kTxtRestoreKept).arg(safety);
        return r;
    } catch (const std::exception& e) {
        r.error = errorText(e);
    }
    // A database in use is not dropped: the restore stopped before touching it.
    const bool inUse =
        r.error.contains(QLatin1String("could not drop database")) || r.error.contains(QLatin1String("might be in use"));
    r.error = restoreErrorText(r.error);
    if (inUse) {
        r.note = unchanged;
        return r;
    }
    try {
        sm.restore(safety, t.path, true, onLine);
        r.note = Translate(QStringLiteral("Wczytanie kopii nie powiodło się; przywrócono poprzednią bazę."), kTxtRestoreRecovered);
    } catch (const std::exception&) {
        r.note = Translate(QStringLiteral("Wczytanie kopii nie powiodło się i nie udało się przywrócić bazy; kopia bazy sprzed próby: %1"),
                           kTxtRestoreLost).arg(safety);
    }
    return r;
}
