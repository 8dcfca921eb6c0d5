#include "platform/db/FbApi.h"
#include "platform/db/Database.h"

#include <ibase.h>
#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <csignal>
#include <pthread.h>
#include <unistd.h>
#include <sys/stat.h>
#include <cerrno>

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

namespace {
// The signals that end the program in order: Ctrl+C, a polite kill, and the
// terminal it was started from closing.
constexpr int kShutdownSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t shutdownSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int sig : kShutdownSignals)
        sigaddset(&set, sig);
    return set;
}

std::mutex g_signalMutex;
std::function<void()> g_signalHandler;
pthread_t g_signalWaiter{};
bool g_signalWaiterRunning = false;

// A thread that does not block the signals (one started before the handler was
// set) hands them on to the waiting thread.
void onShutdownSignal(int sig)
{
    if (g_signalWaiterRunning)
        pthread_kill(g_signalWaiter, sig);
}

void runShutdownHandler()
{
    std::function<void()> h;
    {
        std::lock_guard<std::mutex> lock(g_signalMutex);
        h = g_signalHandler;
    }
    if (h)
        h();
}

int shutdownConfirmation(const int reason, const int, void*)
{
    if (reason != fb_shutrsn_signal)
        return 0;
    std::function<void()> h;
    {
        std::lock_guard<std::mutex> lock(g_signalMutex);
        h = g_signalHandler;
    }
    if (!h)
        return 0;
    h();
    return 1;   // refuse the library's own shutdown: the program ends itself
}
}  // namespace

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

// A lock folder of this account: created with mode 0700 when missing; an
// existing one must be a real folder (no link) that belongs to this account and
// that nobody else may write, so no other account can tamper with the locks.
static bool ownLockDir(const QString& path)
{
    const QByteArray p = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(p.constData(), &st) != 0) {
        if (!QDir().mkpath(path)) return false;
        ::chmod(p.constData(), 0700);
        if (::lstat(p.constData(), &st) != 0) return false;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return false;
    return ::access(p.constData(), R_OK | W_OK | X_OK) == 0;
}

// The engine's shared lock folder can be used when it exists and this account
// may read and write it and every lock file in it. It is never created here by
// an ordinary account: the folder would then belong to that account and shut
// out every other one, the server's included (root's engine hands it to the
// firebird account itself).
static bool sharedLockDirUsable(const QString& path)
{
    const QByteArray p = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(p.constData(), &st) != 0) return ::geteuid() == 0;
    if (!S_ISDIR(st.st_mode) || ::access(p.constData(), R_OK | W_OK | X_OK) != 0) return false;
    const QFileInfoList entries = QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries)
        if (::access(QFile::encodeName(e.absoluteFilePath()).constData(), R_OK | W_OK) != 0) return false;
    return true;
}

QString sharedLockDir()
{
    return QStringLiteral("/tmp/firebird");
}

QString chooseLockDir(const QString& shared, const QStringList& ownCandidates)
{
    if (sharedLockDirUsable(shared)) return QString();
    for (const QString& c : ownCandidates)
        if (ownLockDir(c)) return c;
    return QString();
}

QStringList ownLockDirCandidates()
{
    QStringList candidates;
    if (const char* rt = std::getenv("XDG_RUNTIME_DIR"); rt && *rt)
        candidates << QString::fromLocal8Bit(rt) + "/zorva500-firebird";
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty())
        candidates << cache + "/zorva500/firebird-lock";
    candidates << QStringLiteral("/tmp/zorva500-firebird-%1").arg(::geteuid());
    return candidates;
}

QString systemEngineRoot()
{
    QStringList candidates;
    const QStringList arches = QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& a : arches) candidates << QStringLiteral("/usr/lib/") + a + QStringLiteral("/firebird/3.0");
    candidates << QStringLiteral("/usr/lib/firebird/3.0") << QStringLiteral("/opt/firebird");
    for (const QString& c : candidates)
        if (QFileInfo(c + QStringLiteral("/firebird.conf")).isFile() && QFileInfo(c + QStringLiteral("/plugins")).isDir())
            return c;
    return QString();
}

bool makeSharedModeRoot(const QString& systemRoot, const QString& own)
{
    if (systemRoot.isEmpty() || !ownLockDir(own)) return false;
    // Everything of the engine's own folder is linked, but its settings: they
    // are read whole and the server mode is set after them.
    const QFileInfoList entries = QDir(systemRoot).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    for (const QFileInfo& e : entries) {
        if (e.fileName() == QLatin1String("firebird.conf")) continue;
        const QString link = own + QLatin1Char('/') + e.fileName();
        const QString target = systemRoot + QLatin1Char('/') + e.fileName();
        if (QFileInfo(link).symLinkTarget() == QFileInfo(target).absoluteFilePath() && QFileInfo(link).isSymLink()) continue;
        QFile::remove(link);
        if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) != 0 && errno != EEXIST)
            return false;
    }
    const QByteArray conf = "# Written by ZORVA500: the engine's own settings, then the mode in which\n"
                            "# several programs may open one database file at once.\n"
                            "include " + QFile::encodeName(systemRoot) + "/firebird.conf\n"
                            "ServerMode = SuperClassic\n";
    const QString confPath = own + QStringLiteral("/firebird.conf");
    QFile current(confPath);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == conf) return true;
    current.close();
    const QString temp = confPath + QStringLiteral(".%1").arg(::getpid());
    QFile out(temp);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(conf) != conf.size()) {
        QFile::remove(temp);
        return false;
    }
    out.close();
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(confPath).constData()) != 0) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

void prepareEmbeddedEnvironment()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The engine keeps its lock files in FIREBIRD_LOCK, by default the shared
        // /tmp/firebird. That folder belongs to whoever's engine made it first
        // and is closed to other accounts; an account that cannot use it gets a
        // lock folder of its own. A folder set explicitly is left alone.
        if (const char* set = std::getenv("FIREBIRD_LOCK"); !set || !*set) {
            const QString own = chooseLockDir(sharedLockDir(), ownLockDirCandidates());
            if (!own.isEmpty()) setenv("FIREBIRD_LOCK", QFile::encodeName(own).constData(), 1);
        }
        // The embedded engine opens a database file for its process alone unless
        // it runs in its shared mode: then ZORVA500, Tabrevo and a second
        // ZORVA500 work on one file at once, as on a server. The mode is a
        // setting of the engine's folder, so the engine is pointed at a folder
        // of this account that links the installed one and sets the mode. An
        // engine folder set explicitly (FIREBIRD) is left alone.
        if (const char* set = std::getenv("FIREBIRD"); set && *set) return;
        const QString system = systemEngineRoot();
        QStringList candidates;
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        if (!cache.isEmpty()) candidates << cache + QStringLiteral("/zorva500/firebird-root");
        candidates << QStringLiteral("/tmp/zorva500-firebird-root-%1").arg(::geteuid());
        for (const QString& c : candidates) {
            if (!makeSharedModeRoot(system, c)) continue;
            setenv("FIREBIRD", QFile::encodeName(c).constData(), 1);
            return;
        }
    });
}

}  // namespace zdb::fb

namespace zdb {

void fb::reclaimShutdownSignals()
{
    std::lock_guard<std::mutex> lock(g_signalMutex);
    if (!g_signalHandler || !g_signalWaiterRunning)
        return;
    struct sigaction sa {};
    sa.sa_handler = onShutdownSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (const int sig : kShutdownSignals)
        sigaction(sig, &sa, nullptr);
}

void setShutdownSignalHandler(std::function<void()> handler)
{
    static std::once_flag registered;
    {
        std::lock_guard<std::mutex> lock(fb::g_signalMutex);
        fb::g_signalHandler = std::move(handler);
    }
    std::call_once(registered, [] {
        // Should the library's own handler still run, its engine shutdown is refused.
        ISC_STATUS_ARRAY status{};
        fb_shutdown_callback(status, fb::shutdownConfirmation, fb_shut_confirmation, nullptr);
        // The signals are blocked in this thread and so in every thread it
        // starts later, the engine's among them: a signal never interrupts
        // the engine's waits. One thread of ours takes them.
        const sigset_t set = fb::shutdownSignalSet();
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
        // Programs started from here get the signals as usual.
        pthread_atfork(nullptr, nullptr, [] {
            const sigset_t own = fb::shutdownSignalSet();
            pthread_sigmask(SIG_UNBLOCK, &own, nullptr);
        });
        std::thread waiter([set] {
            for (;;) {
                int sig = 0;
                if (sigwait(&set, &sig) == 0)
                    fb::runShutdownHandler();
            }
        });
        fb::g_signalWaiter = waiter.native_handle();
        fb::g_signalWaiterRunning = true;
        waiter.detach();
    });
    fb::reclaimShutdownSignals();
}

}  // namespace zdb
