#pragma once
// Programs that report the signals they start with, for the tests of the
// programs ZORVA500 starts. The program's own state is set up as at run time:
// the database layer's handler takes SIGINT, SIGTERM and SIGHUP (blocking them
// in the thread that starts children) and SIGQUIT is ignored, as a library may
// leave it; everything is put back afterwards.

#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include <pthread.h>

namespace testing_support {

class ChildSignals {
public:
    ChildSignals()
    {
        pthread_sigmask(SIG_SETMASK, nullptr, &m_mask);
        for (int i = 0; i < 4; ++i) sigaction(kSignals[i], nullptr, &m_actions[i]);
        zdb::setShutdownSignalHandler([] {});
        std::signal(SIGQUIT, SIG_IGN);
        m_path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ":" + m_path);
        // Writes the SigBlk and SigIgn lines of its /proc status to the file
        // (or file: URL) it is given.
        for (const char* name : {"zorva-report", "xdg-open"}) {
            QFile f(m_dir.filePath(QString::fromLatin1(name)));
            f.open(QIODevice::WriteOnly);
            f.write("#!/bin/sh\nf=\"${1#file://}\"\n"
                    "grep -E '^Sig(Blk|Ign):' /proc/self/status > \"$f.part\" && mv \"$f.part\" \"$f\"\n");
            f.close();
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
    ~ChildSignals()
    {
        qputenv("PATH", m_path);
        zdb::setShutdownSignalHandler({});
        for (int i = 0; i < 4; ++i) sigaction(kSignals[i], &m_actions[i], nullptr);
        pthread_sigmask(SIG_SETMASK, &m_mask, nullptr);
    }
    ChildSignals(const ChildSignals&) = delete;
    ChildSignals& operator=(const ChildSignals&) = delete;

    QString reporter() const { return m_dir.filePath(QStringLiteral("zorva-report")); }
    QString outFile(const QString& name) const { return m_dir.filePath(name); }

    // What the child wrote (waits up to 10 s for it); empty when it never came.
    static std::string report(const QString& file)
    {
        for (int i = 0; i < 1000 && !QFile::exists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? withoutReserved(f.readAll()).toStdString() : std::string();
    }
    // The report of a child with no blocked and no ignored signal. The C
    // library's spawn leaves its own two reserved signals (32 and 33, below
    // SIGRTMIN, which every program's C library takes over as it starts)
    // ignored; they are left out.
    static std::string clean() { return "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n"; }
    static QByteArray withoutReserved(QByteArray report)
    {
        const qsizetype at = report.indexOf("SigIgn:\t");
        if (at >= 0 && report.size() >= at + 8 + 16) {
            bool ok = false;
            const qulonglong ignored = report.mid(at + 8, 16).toULongLong(&ok, 16) & ~0x180000000ULL;
            if (ok) report.replace(at + 8, 16, QByteArray::number(ignored, 16).rightJustified(16, '0'));
        }
        return report;
    }

private:
    static constexpr int kSignals[4] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    sigset_t m_mask;
    struct sigaction m_actions[4];
    QByteArray m_path;
    QTemporaryDir m_dir;
};

} // namespace testing_support
