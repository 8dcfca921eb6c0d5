// SIGTERM, SIGINT and SIGHUP end a signed-in program as a user's close would: the
// database client library does not shut its engine down under it, the dialog
// and window close, and the program detaches and ends by itself.
#include "platform/db/Database.h"
#include "platform/ui/SignalClose.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <QTimer>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <csignal>
#include <cstdio>
#include <sys/types.h>

namespace {

constexpr const char* kChildEnv = "ZORVA_SIGNAL_CLOSE_CHILD";

// The program: signed in, a window and a modal dialog open, waiting for the user.
TEST(SignalCloseChild, SignedInProgram)
{
    if (qEnvironmentVariableIsEmpty(kChildEnv))
        GTEST_SKIP() << "run by SignalClose.EndsLikeAUsersClose";
    // As the program's main does: first thing, before the database is used.
    platform::closeApplicationOnSignal();
    testing_support::TestDatabase copy;
    auto db = copy.connect();
    ASSERT_EQ(db->queryValue(QStringLiteral("select count(*) from ustawienia")).toInt(), 1);
    QWidget window;
    window.show();
    QDialog dialog(&window);
    bool dialogClosed = false;
    QTimer::singleShot(0, [&] {
        std::printf("ready\n");
        std::fflush(stdout);
        dialogClosed = dialog.exec() == QDialog::Rejected;
    });
    QApplication::exec();
    EXPECT_TRUE(dialogClosed);
    EXPECT_TRUE(platform::closingOnSignal());
    EXPECT_FALSE(window.isVisible());
    // The connection still works: nothing closed it under the program.
    EXPECT_EQ(db->queryValue(QStringLiteral("select count(*) from ustawienia")).toInt(), 1);
    db->disconnect();
    std::printf("detached\n");
    std::fflush(stdout);
}

// A program whose main thread is stuck (a handler in a long wait): the close
// cannot run. The grace is set by the test.
TEST(SignalCloseChild, StuckProgram)
{
    const QByteArray grace = qgetenv("ZORVA_SIGNAL_GRACE");
    if (grace.isEmpty()) GTEST_SKIP() << "run by SignalClose.AStuckProgramEndsAfterItsGraceOrAtASecondSignal";
    platform::closeApplicationOnSignal();
    platform::setSignalCloseGrace(grace.toInt());
    std::printf("ready\n");
    std::fflush(stdout);
    QThread::sleep(60);
    std::printf("woke\n");
    std::fflush(stdout);
}

TEST(SignalClose, AStuckProgramEndsAfterItsGraceOrAtASecondSignal)
{
    // grace, signals sent, the latest the program may end after the first signal
    struct Case { int grace; int sygnaly; int withinMs; };
    for (const Case c : {Case{500, 1, 10000}, Case{60000, 2, 10000}}) {
        SCOPED_TRACE(c.sygnaly);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZORVA_SIGNAL_GRACE", QString::number(c.grace));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QStringLiteral("/proc/self/exe"), {QStringLiteral("--gtest_filter=SignalCloseChild.StuckProgram")});
        ASSERT_TRUE(child.waitForStarted());
        QByteArray out;
        while (!out.contains("ready\n") && child.waitForReadyRead(60000)) out += child.readAll();
        ASSERT_TRUE(out.contains("ready\n")) << out.toStdString();
        ::kill(pid_t(child.processId()), SIGTERM);
        if (c.sygnaly == 2) {
            // The first signal alone does not end it within a long grace...
            EXPECT_FALSE(child.waitForFinished(1500));
            ::kill(pid_t(child.processId()), SIGTERM);
        }
        const bool ended = child.waitForFinished(c.withinMs);
        out += child.readAll();
        if (!ended) {
            child.kill();
            child.waitForFinished();
        }
        EXPECT_TRUE(ended) << out.toStdString();
        EXPECT_FALSE(out.contains("woke")) << out.toStdString();
    }
}

TEST(SignalClose, EndsLikeAUsersClose)
{
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kChildEnv, QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QStringLiteral("/proc/self/exe"), {QStringLiteral("--gtest_filter=SignalCloseChild.*")});
        ASSERT_TRUE(child.waitForStarted());
        QByteArray out;
        while (!out.contains("ready\n") && child.waitForReadyRead(60000))
            out += child.readAll();
        ASSERT_TRUE(out.contains("ready\n")) << out.toStdString();
        ::kill(pid_t(child.processId()), sig);
        const bool ended = child.waitForFinished(60000);
        out += child.readAll();
        if (!ended) {
            child.kill();
            child.waitForFinished();
        }
        ASSERT_TRUE(ended) << "the program ran on after the signal\n" << out.toStdString();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains("detached")) << out.toStdString();
    }
}

}  // namespace
