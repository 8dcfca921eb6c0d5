#include "app/BackupLogic.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

BackupOutcome RunSafeRestore(const QString& databaseName, const QString& password, const QString& fbk,
                             const QDateTime& now, const LineSink& onLine)
{
    BackupOutcome r;
    const BackupTarget t = BackupTargetOf(databaseName);
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd_hhmmss"));
    const StdinFromNull quiet(t.host.isEmpty());
    zdb::ServiceManager sm(t.host, QStringLiteral("SYSDBA"), password);
    if (t.host.isEmpty()) {
        // Embedded: the file is ours to move.
        const QString fresh = besideName(t.path, QStringLiteral("restore_") + stamp);
        const QString kept = besideName(t.path, stamp);
        QFile::remove(fresh);
        try {
            sm.restore(fbk, fresh, false, onLine);
        } catch (const std::exception& e) {
            QFile::remove(fresh);
            r.error = errorText(e);
            return r;
        }
        if (QFileInfo::exists(kept) || !QFile::rename(t.path, kept)) {
            QFile::remove(fresh);
            r.error = QStringLiteral("Cannot rename %1").arg(t.path);
            return r;
        }
        if (!QFile::rename(fresh, t.path)) {
            QFile::rename(kept, t.path);
            QFile::remove(fresh);
            r.error = QStringLiteral("Cannot rename %1").arg(fresh);
            return r;
        }
        r.ok = true;
        r.note = Translate(QStringLiteral("Poprzednia baza została zachowana jako %1."), kTxtRestoreKept).arg(kept);
        return r;
    }
    // Server: a copy of the live database beside it first.
    const QString safety = besideName(t.path, QStringLiteral("before_restore_") + stamp, QStringLiteral(".fbk"));
    try {
        sm.backup(t.path, safety, onLine);
    } catch (const std::exception& e) {
        r.error = errorText(e);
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
    try {
        sm.restore(safety, t.path, true, onLine);
        r.note = Translate(QStringLiteral("Wczytanie kopii nie powiodło się; przywrócono poprzednią bazę."), kTxtRestoreRecovered);
    } catch (const std::exception&) {
        r.note = Translate(QStringLiteral("Wczytanie kopii nie powiodło się i nie udało się przywrócić bazy; kopia bazy sprzed próby: %1"),
                           kTxtRestoreLost).arg(safety);
    }
    return r;
}
