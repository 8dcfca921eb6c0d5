#pragma once
// Runs part of a test binary under ordinary accounts (the test command runs as
// root): a demo installation every account may use, root's embedded engine
// used first on it with the engine's shared lock folder, then this binary
// started again under each account with only the child test selected.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ini/IniFile.h"

namespace testing_support {

inline constexpr const char* kOrdinaryAccountEnv = "ZORVA_EMBEDDED_CHILD";

class OrdinaryAccountRun {
public:
    // Makes the installation folder (setup INI and a copy of the template
    // database, open to every account) and a copy of this binary.
    bool prepare(QString* error)
    {
        if (!m_top.isValid()) return fail(error, "no temporary folder");
        ::chmod(QFile::encodeName(m_top.path()).constData(), 0755);
        m_inst = m_top.filePath("inst");
        QDir().mkpath(m_inst);
        ::chmod(QFile::encodeName(m_inst).constData(), 0777);
        m_db = m_inst + "/demo.fdb";
        if (!QFile::copy(QStringLiteral(ZORVA_TEST_TEMPLATE_DB), m_db)) return fail(error, "cannot copy the template database");
        ::chmod(QFile::encodeName(m_db).constData(), 0666);
        {
            auto setup = platform::IniFile::open(m_inst + "/ZORVA500.INI");
            setup->writeString("Database", "Path", m_db);
            setup->writeString("Database", "username", "SYSDBA");
            setup->writeString("Database", "password", "plumtreez");
        }
        ::chmod(QFile::encodeName(m_inst + "/ZORVA500.INI").constData(), 0666);
        m_exe = m_top.filePath("test_binary");
        if (!QFile::copy(QStringLiteral("/proc/self/exe"), m_exe)) return fail(error, "cannot copy the test binary");
        ::chmod(QFile::encodeName(m_exe).constData(), 0755);
        return true;
    }

    // Root opens the database with the embedded engine and its default lock folder.
    bool rootUsesEngineFirst(QString* error)
    {
        QProcess isql;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("FIREBIRD_LOCK");
        isql.setProcessEnvironment(env);
        isql.start("isql-fb", {"-q", "-user", "SYSDBA", m_db});
        if (!isql.waitForStarted()) return fail(error, "isql-fb (package firebird3.0-utils) is needed");
        isql.write("select count(*) from ustawienia;\nexit;\n");
        isql.closeWriteChannel();
        if (!isql.waitForFinished(60000) || isql.exitCode() != 0)
            return fail(error, "isql-fb: " + QString::fromLocal8Bit(isql.readAllStandardError()));
        return true;
    }

    // Runs the tests matching `filter` of this binary as account `uid` with a
    // home folder of its own; true when they passed. `output` gets what they printed.
    bool runAs(uid_t uid, const QString& filter, QString* output)
    {
        const QString home = m_top.filePath(QStringLiteral("home%1").arg(uid));
        QDir().mkpath(home);
        const QByteArray h = QFile::encodeName(home);
        if (::chown(h.constData(), uid, uid) != 0) { *output = "cannot give the home folder away"; return false; }
        ::chmod(h.constData(), 0700);
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        const QString id = QString::number(uid);
        child.start("setpriv", {"--reuid=" + id, "--regid=" + id, "--clear-groups", "env", "-i", "HOME=" + home,
                                "PATH=/usr/bin:/bin", "QT_QPA_PLATFORM=offscreen",
                                QString(kOrdinaryAccountEnv) + "=" + m_inst, m_exe, "--gtest_filter=" + filter});
        if (!child.waitForStarted()) { *output = "setpriv (package util-linux) is needed"; return false; }
        child.waitForFinished(120000);
        *output = QString::fromLocal8Bit(child.readAll());
        return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 && output->contains("[  PASSED  ] 1 test");
    }

    const QString& installation() const { return m_inst; }

private:
    static bool fail(QString* error, const QString& text)
    {
        if (error) *error = text;
        return false;
    }
    QTemporaryDir m_top;
    QString m_inst, m_db, m_exe;
};

// Registers the child test `suite`.`name`, made by `make`, when this binary
// runs as the child under an ordinary account; true when it did.
template <class MakeTest>
bool registerOrdinaryAccountChild(const char* suite, const char* name, const char* file, int line, MakeTest make)
{
    if (!std::getenv(kOrdinaryAccountEnv)) return false;
    ::testing::RegisterTest(suite, name, nullptr, nullptr, file, line, make);
    return true;
}

// The parent's part, run as root: prepares the installation, lets root use
// the engine first, then runs the child tests matching `filter` under two
// ordinary accounts, one after the other. Skips without root, and in the child.
inline void runChildUnderOrdinaryAccounts(const QString& filter)
{
    if (::geteuid() != 0) GTEST_SKIP() << "switching accounts needs root (the test command runs as root)";
    if (std::getenv(kOrdinaryAccountEnv)) GTEST_SKIP();
    OrdinaryAccountRun run;
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    ASSERT_TRUE(run.rootUsesEngineFirst(&error)) << error.toStdString();
    for (const uid_t uid : {uid_t(65534), uid_t(65533)}) {
        QString out;
        EXPECT_TRUE(run.runAs(uid, filter, &out)) << "account " << uid << ":\n" << out.toStdString();
    }
}

}  // namespace testing_support
