#include "platform/db/FbApi.h"

#include <ibase.h>
#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cstdlib>
#include <mutex>
#include <unistd.h>
#include <sys/stat.h>

using namespace Firebird;

namespace zdb::fb {

IMaster* master()
{
    static IMaster* m = fb_get_master_interface();
    return m;
}

IUtil* util()
{
    static IUtil* u = master()->getUtilInterface();
    return u;
}

IProvider* provider()
{
    prepareEmbeddedEnvironment();
    static IProvider* p = master()->getDispatcher();
    return p;
}

static DbError makeError(const ISC_STATUS* vec)
{
    char buf[4096];
    QString text;
    // formatStatus needs an IStatus; build the text from the vector with fb_interpret.
    const ISC_STATUS* p = vec;
    while (fb_interpret(buf, sizeof buf, &p) > 0) {
        if (!text.isEmpty()) text += '\n';
        text += QString::fromUtf8(buf);
    }
    const int sqlCode = isc_sqlcode(vec);
    long gds = 0;
    if (vec[0] == isc_arg_gds) gds = vec[1];
    if (text.isEmpty()) text = QStringLiteral("Database error %1").arg(gds);
    return DbError(text, sqlCode, gds);
}

void raise(IStatus* status)
{
    const ISC_STATUS* v = reinterpret_cast<const ISC_STATUS*>(status->getErrors());
    throw makeError(v);
}

void raise(const FbException& e)
{
    raise(e.getStatus());
}

bool isPlainIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    return re.match(name).hasMatch();
}

static bool usableDir(const QString& path)
{
    QFileInfo fi(path);
    if (!fi.exists()) {
        if (!QDir().mkpath(path)) return false;
        ::chmod(QFile::encodeName(path).constData(), 0700);
    }
    return ::access(QFile::encodeName(path).constData(), R_OK | W_OK | X_OK) == 0;
}

void prepareEmbeddedEnvironment()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The engine keeps its lock files in FIREBIRD_LOCK (default /tmp/firebird).
        // That shared folder belongs to whoever opened a database first, so every
        // account uses a folder of its own unless one was set explicitly.
        if (std::getenv("FIREBIRD_LOCK")) return;
        QStringList candidates;
        if (const char* rt = std::getenv("XDG_RUNTIME_DIR"); rt && *rt)
            candidates << QString::fromLocal8Bit(rt) + "/zorva500-firebird";
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        if (!cache.isEmpty())
            candidates << cache + "/zorva500/firebird-lock";
        candidates << QStringLiteral("/tmp/zorva500-firebird-%1").arg(::getuid());
        for (const QString& c : candidates) {
            if (usableDir(c)) {
                setenv("FIREBIRD_LOCK", QFile::encodeName(c).constData(), 1);
                return;
            }
        }
    });
}

}  // namespace zdb::fb
