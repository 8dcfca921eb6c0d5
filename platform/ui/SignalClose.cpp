#include "platform/ui/SignalClose.h"

#include "platform/db/Database.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <atomic>

namespace platform {

namespace {

std::atomic<bool> g_closing{false};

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
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, &closeNow, Qt::QueuedConnection);
    });
}

bool closingOnSignal()
{
    return g_closing;
}

}  // namespace platform
