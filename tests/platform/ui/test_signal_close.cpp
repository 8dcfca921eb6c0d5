// SIGTERM and SIGINT end a signed-in program as a user's close would: the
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

TEST(SignalClose, EndsLikeAUsersClose)
{
    for (int sig : {SIGTERM, SIGINT}) {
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
