#pragma once
// Files from outside that a reader must refuse at once: a FIFO nobody writes
// to (opening it would wait for ever) and /dev/zero (which never ends). A
// probe that does not come back in time ends the test program with a failure
// instead of hanging it or filling the memory.

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <sys/stat.h>

namespace testing_support {

struct OutsideFiles {
    OutsideFiles()
    {
        fifo = dir.filePath(QStringLiteral("fifo.rtf"));
        EXPECT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    }
    QTemporaryDir dir;
    QString fifo;
    QString zero = QStringLiteral("/dev/zero");
    // The two that must be refused, each with a name for messages.
    std::vector<std::pair<const char*, QString>> hostile() const { return {{"FIFO", fifo}, {"/dev/zero", zero}}; }
};

// Runs `probe` on this thread; when it has not returned after `seconds`, the
// test program ends with a failure naming `what`.
template <class F>
void returnsAtOnce(const char* what, F&& probe, int seconds = 10)
{
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(m);
        if (!cv.wait_for(lock, std::chrono::seconds(seconds), [&] { return done; })) {
            std::fprintf(stderr, "FAILED: reading %s did not return within %d s\n", what, seconds);
            std::fflush(stderr);
            std::_Exit(1);
        }
    });
    probe();
    {
        std::lock_guard<std::mutex> lock(m);
        done = true;
    }
    cv.notify_one();
    watchdog.join();
}

}  // namespace testing_support
