#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include "common/UPostep.h"

// The progress window keeps the event loop running while the work goes on,
// and its "Anuluj" stops the work.
TEST(Postep, WorkShowsProgressKeepsTheProgramAnsweringAndStopsOnAnuluj)
{
    TFPostep p(nullptr, QStringLiteral("Wczytywanie pliku x.dok"));
    int timerRuns = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++timerRuns; });
    tick.start(10);
    QElapsedTimer t;
    t.start();
    qint64 done = 0;
    while (t.elapsed() < 400) {
        ASSERT_TRUE(p.krok(done, 1000));
        done = std::min<qint64>(1000, done + 1);
        QThread::usleep(500);
    }
    EXPECT_TRUE(p.isVisible());
    EXPECT_GT(timerRuns, 3);   // events were handled during the work
    EXPECT_GT(p.value(), 0);
    EXPECT_EQ(p.findChild<QPushButton*>()->text(), QStringLiteral("Anuluj"));

    // "Anuluj" pressed while the work runs: the next step answers false.
    QTimer::singleShot(0, [&] { p.findChild<QPushButton*>()->click(); });
    bool stopped = false;
    for (int i = 0; i < 200 && !stopped; ++i) {
        stopped = !p.krok(done, 1000);
        QThread::msleep(5);
    }
    EXPECT_TRUE(stopped);
}
