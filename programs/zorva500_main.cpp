// ZORVA500: splash screen, main data module with the login, then the launcher.

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <memory>

#include "app/CennikStart.h"
#include "app/DokumentyProgramu.h"
#include "app/FakturyProgramu.h"
#include "app/MainDM.h"
#include "app/RysunkiStart.h"
#include "app/UAbout.h"
#include "app/UBackup.h"
#include "app/UEmailSets.h"
#include "app/UMainZorva500.h"
#include "app/UUstawienia.h"
#include "app/Ulogin.h"
#include "common/UDokIstnieje.h"
#include "drawing/DrawingServices.h"
#include "documents/customers/UKlient.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/GuardedApplication.h"
#include "platform/ui/QtMessageService.h"
#include "platform/ui/SignalClose.h"

int main(int argc, char** argv)
{
    platform::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZORVA500"));
    platform::QtMessageService messages;
    platform::setMessageService(&messages);
    // Refusals of the database in the user's words, on every guarded path.
    platform::installDbErrorTexts();
    platform::closeApplicationOnSignal();

    auto about = std::make_unique<TFAbout>();
    about->show();
    QApplication::processEvents();
    {
        // The wait also pays drawing's first-use costs.
        QEventLoop wait;
        QTimer::singleShot(1500, &wait, &QEventLoop::quit);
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
        if (!dm.DataModuleCreate()) return 0;
        mainWindow = std::make_unique<TFMainZorva500>();
        InstalujDokumenty(*mainWindow, dm.uslugiDokumentu());
        mainWindow->backupHook = [&dm, &mainWindow] { RunExitBackup(dm.IBDatabase1, mainWindow.get()); };
        InstallDokIstniejeDialog();
        InstalujFaktury(*mainWindow, dm.uslugiDokumentu());
        PodlaczRysunki(mainWindow.get());
        InstallCennik(*mainWindow);
        mainWindow->onUstawienia = [&dm](QWidget* owner) {
            return PokazUstawienia(owner, [&dm](TFUstawienia& f) {
                f.onProducent = [&dm](QWidget* o) { PokazKlientow(o, dm.IBDatabase1, false, true); };
                f.onEmail = [](QWidget* o) { PokazEmailSets(o); };
                f.onBackup = [&dm](QWidget* o) {
                    if (!ShowBackupForm(dm.IBDatabase1, o)) return false;
                    // Without its database the program cannot go on.
                    if (!PolaczPonownie(dm)) QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
                    return true;
                };
            });
        };
        mainWindow->enableActions();
    } catch (const std::exception& e) {
        about.reset();
        messages.show(platform::MessageIcon::Error, QStringLiteral("Error..."), QString::fromUtf8(e.what()));
        return 1;
    }
    about.reset();
    mainWindow->show();
    const int rc = app.exec();
    mainWindow.reset();
    platform::setMessageService(nullptr);
    return rc;
}
