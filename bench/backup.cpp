// The demo database backed up through the offscreen backup form, on the
// embedded engine: the time until the first line of the service shows in the
// memo, and the longest time the event loop went without running (the
// service runs on a worker thread, so the form keeps responding).
//
//   BM_BackupForm: one whole backup; counters first_line_ms, max_stall_ms, lines.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>

#include "BenchDocument.h"
#include "app/UBackup.h"
#include "common/Common.h"
#include "platform/ui/MessageService.h"

namespace {

struct Fixture : zbench::DemoDatabase {
    Fixture()
    {
        db.defaultTransaction().commit();
        db.disconnect();   // the first closing of a fresh database is not part of the measure
        db.connect();
    }
};

void BM_BackupForm(benchmark::State& state)
{
    Fixture& f = zbench::once<Fixture>();
    QTemporaryDir home;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(home.path());
    platform::RecordingMessageService messages;
    double firstLine = 0, maxStall = 0;
    int lines = 0;
    for (auto _ : state) {
        if (!f.db.connected()) f.db.connect();
        TFBackup form(f.db);
        form.passwordHook = [](const QString&, const QString&) { return QStringLiteral("masterkey"); };
        const QString target = home.filePath(QStringLiteral("demo.fbk"));
        QFile::remove(target);
        form.saveFileHook = [&](const QString&, const QString&) { return target; };
        QElapsedTimer clock;
        qint64 first = -1;
        QObject::connect(form.Memo1, &QPlainTextEdit::blockCountChanged, &form, [&] {
            if (first < 0 && !form.Memo1->toPlainText().isEmpty()) first = clock.elapsed();
        });
        // A tick every 5 ms: the largest gap between ticks is the longest stall.
        QTimer tick;
        qint64 last = 0, stall = 0;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            stall = std::max(stall, now - last);
            last = now;
        });
        form.show();
        tick.start(5);
        clock.start();
        form.Backup_btn->click();
        tick.stop();
        if (!messages.messages.empty() || !form.Memo1->toPlainText().endsWith(QStringLiteral("--- OK ---"))) {
            state.SkipWithError("the backup failed");
            break;
        }
        firstLine = std::max(firstLine, static_cast<double>(first));
        maxStall = std::max(maxStall, static_cast<double>(stall));
        lines = form.Memo1->blockCount();
    }
    state.counters["first_line_ms"] = firstLine;
    state.counters["max_stall_ms"] = maxStall;
    state.counters["lines"] = lines;
    QDir::setCurrent(previous);
}
BENCHMARK(BM_BackupForm)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    return zbench::runBenchmarks<QApplication>(argc, argv);
}
