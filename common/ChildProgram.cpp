#include "common/ChildProgram.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <thread>
#include <vector>

#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

// An owner of posix_spawn attributes.
struct SpawnAttr {
    posix_spawnattr_t attr;
    bool ok = posix_spawnattr_init(&attr) == 0;
    ~SpawnAttr()
    {
        if (ok) posix_spawnattr_destroy(&attr);
    }
};

} // namespace

bool StartProgram(const QString& program, const QStringList& arguments, qint64* pid)
{
    const QString path = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.isFile() || !fi.isExecutable()) return false;

    std::vector<QByteArray> args;
    args.push_back(QFile::encodeName(path));
    for (const QString& a : arguments) args.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    SpawnAttr sa;
    if (!sa.ok) return false;
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    // (The C library still leaves its own two reserved signals ignored.)
    if (posix_spawnattr_setsigmask(&sa.attr, &none) != 0 || posix_spawnattr_setsigdefault(&sa.attr, &all) != 0 ||
        posix_spawnattr_setflags(&sa.attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID) != 0)
        return false;
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, &sa.attr, argv.data(), environ) != 0) return false;
    if (pid) *pid = child;
    // The child is not waited for by anyone else: a thread of its own collects
    // its exit status when it ends, so it does not linger as a zombie.
    std::thread([child] {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

bool OpenUrlExternally(const QUrl& url)
{
    // Never an option of xdg-open: the address has a scheme ("http:", "mailto:", "file:").
    if (!url.isValid() || url.scheme().isEmpty()) return false;
    return StartProgram(QStringLiteral("xdg-open"), {QString::fromLatin1(url.toEncoded())});
}

void ResetSignalsInChild()
{
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    // The C library keeps the few signals between the standard ones and
    // SIGRTMIN for itself.
    for (int sig = 1; sig < NSIG; ++sig)
        if (sig != SIGKILL && sig != SIGSTOP && (sig < 32 || sig >= SIGRTMIN)) ::sigaction(sig, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::pthread_sigmask(SIG_SETMASK, &none, nullptr);
}
