#include "platform/ui/SignalClose.h"

#include "platform/db/Database.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace platform {

namespace {

std::atomic<bool> g_closing{false};
std::atomic<int> g_signals{0};
std::atomic<int> g_graceMs{1800};

void closeNow()
{
    g_closing = true;
    // Cancel open dialogs first, innermost last, then close the windows.
    QList<QPointer<QDialog>> dialogs;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
            dialogs.append(d);
    for (const QPointer<QDialog>& d : dialogs)
        if (d)
            d->reject();
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
}

}  // namespace

void closeApplicationOnSignal()
{
    zdb::setShutdownSignalHandler([] {
        // Runs on the signal thread, never inside a signal handler.
        if (g_signals.fetch_add(1) > 0) {
            // A second signal: the user means it, at once. Nothing was saved
            // since the first, and the server drops what was not committed.
            std::_Exit(1);
        }
        g_closing = true;
        // A close that cannot finish (a handler stuck in a wait) still ends
        // the program within its grace.
        std::thread([ms = g_graceMs.load()] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            std::_Exit(1);
        }).detach();
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, &closeNow, Qt::QueuedConnection);
    });
}

void setSignalCloseGrace(int ms)
{
    g_graceMs = ms;
}

bool closingOnSignal()
{
    return g_closing;
}

}  // namespace platform
