// ZORVA500: splash screen, main data module with the login, then the launcher.

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <memory>

#include "app/MainDM.h"
#include "app/Program.h"
#include "app/UAbout.h"
#include "app/UMainZorva500.h"
#include "app/Ulogin.h"
#include "common/ProgramServices.h"
#include "drawing/DrawingServices.h"
#include "platform/ui/GuardedApplication.h"
#include "platform/ui/QtMessageService.h"
#include "platform/ui/SignalClose.h"

int main(int argc, char** argv)
{
    platform::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZORVA500"));
    platform::QtMessageService messages;
    platform::setMessageService(&messages);
    // Translation, number formats and the database's refusals in the user's words.
    InstallProgramServices();
    platform::closeApplicationOnSignal();

    // The splash is up before any slow start-up work; processEvents paints it, as no event loop
    // runs yet.
    auto about = std::make_unique<TFAbout>();
    about->show();
    QApplication::processEvents();
    {
        // The wait also pays drawing's first-use costs.
        QEventLoop wait;
        QTimer::singleShot(1500, &wait, &QEventLoop::quit);
        // The zero timer fires once `wait` is running. The splash stays at least 1500 ms, and
        // longer if the warm-up takes longer, because it holds up the loop that would deliver the
        // quit.
        QTimer::singleShot(0, &wait, [] { WarmUpDrawing(); });
        wait.exec();
    }

    TFMainDM dm;
    FMainDM = &dm;
    dm.showLoginHook = [&dm] {
        TFlogin login(dm);
        return login.exec() == QDialog::Accepted;
    };
    std::unique_ptr<TFMainZorva500> mainWindow;
    try {
        // A false result is a normal end, so the exit code is 0; only an exception gives the error
        // box and 1.
        if (!dm.DataModuleCreate()) return 0;
        mainWindow = std::make_unique<TFMainZorva500>();
        InstalujProgram(*mainWindow, dm);
    } catch (const std::exception& e) {
        // The splash goes first so that it cannot cover the error box.
        about.reset();
        messages.show(platform::MessageIcon::Error, QStringLiteral("Error..."), QString::fromUtf8(e.what()));
        return 1;
    }
    about.reset();
    mainWindow->show();
    const int rc = app.exec();
    // The window is destroyed while the message service and `dm` still exist.
    mainWindow.reset();
    platform::setMessageService(nullptr);
    return rc;
}
