#include <gtest/gtest.h>

#include "common/ChildProgram.h"
#include "support/ChildSignals.h"

#include <QProcess>
#include <QUrl>

using testing_support::ChildSignals;

// Programs started from here (by path, by name in PATH, a URL through
// xdg-open, a waited-for child whose modifier resets its signals) start with
// no blocked and no ignored signal, though this program blocks the shutdown
// signals and ignores SIGQUIT.
TEST(ChildProgram, ChildrenStartWithTheDefaultSignals)
{
    ChildSignals env;
    struct Case {
        const char* how;
        std::function<bool(const QString& out)> start;
    };
    const Case cases[] = {
        {"by path", [&](const QString& out) { return StartProgram(env.reporter(), {out}); }},
        {"by name", [&](const QString& out) { return StartProgram(QStringLiteral("zorva-report"), {out}); }},
        {"a URL", [&](const QString& out) { return OpenUrlExternally(QUrl::fromLocalFile(out)); }},
        {"waited for",
         [&](const QString& out) {
             QProcess p;
             p.setProgram(env.reporter());
             p.setArguments({out});
             p.setChildProcessModifier([] { ResetSignalsInChild(); });
             p.start();
             return p.waitForFinished(10000) && p.exitCode() == 0;
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString out = env.outFile(QStringLiteral("mask%1.txt").arg(++n));
        ASSERT_TRUE(c.start(out)) << c.how;
        EXPECT_EQ(ChildSignals::report(out), ChildSignals::clean()) << c.how;
    }
}

TEST(ChildProgram, AProgramThatCannotRunIsReported)
{
    ChildSignals env;
    QFile plain(env.outFile(QStringLiteral("plain.txt")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    qint64 pid = -1;
    EXPECT_FALSE(StartProgram(QStringLiteral("zorva-no-such-program"), {}, &pid));
    EXPECT_FALSE(StartProgram(plain.fileName(), {}, &pid));
    EXPECT_FALSE(StartProgram(env.outFile(QStringLiteral("missing")), {}, &pid));
    EXPECT_EQ(pid, -1);
    EXPECT_TRUE(StartProgram(env.reporter(), {env.outFile(QStringLiteral("x.txt"))}, &pid));
    EXPECT_GT(pid, 0);
    EXPECT_FALSE(ChildSignals::report(env.outFile(QStringLiteral("x.txt"))).empty());
}
