// ZORVA500 starts and closes without a person: the splash screen, the main data
// module signing in through the login form on a copy of the demo database, the
// launcher shown with its update check running on the worker thread, then the
// window closed through the event loop as a user would close it. Only the
// network is replaced, by a fetch that hangs until the check is cancelled.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>

#include "app/MainDM.h"
#include "app/UAbout.h"
#include "app/UMainZorva500.h"
#include "app/Ulogin.h"
#include "common/Common.h"
#include "common/Options.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/MessageService.h"
#include "support/TestDatabase.h"

TEST(StartupSmoke, SignsInShowsTheLauncherAndClosesWithTheUpdateWorkerJoined)
{
    testing_support::TestDatabase copy;
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    const QString previousDir = QDir::currentPath();
    QDir::setCurrent(home.path());
    // The working folder of an installation: language file and setup INI.
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZORVA_SOURCE_DIR) + "/resources/ZORVA500.LNG", home.filePath("ZORVA500.LNG")));
    OpenSetupIni()->writeString("Database", "Path", copy.path());
    platform::RecordingMessageService messages;

    auto about = std::make_unique<TFAbout>();
    about->show();
    QCoreApplication::processEvents();

    int loginShown = 0;
    auto dm = std::make_unique<TFMainDM>();
    FMainDM = dm.get();
    dm->showLoginHook = [&dm, &loginShown] {
        ++loginShown;
        TFlogin login(*dm);
        // OK with what the form offers (the stock account of the demo database);
        // should that not sign in, cancel rather than wait for a person.
        QTimer::singleShot(0, &login, [&login] {
            login.accept();
            if (login.isVisible()) login.reject();
        });
        return login.exec() == QDialog::Accepted;
    };
    ASSERT_TRUE(dm->DataModuleCreate()) << (messages.messages.empty() ? "" : messages.messages[0].text.toStdString());
    EXPECT_EQ(loginShown, 1);
    ASSERT_TRUE(dm->IBDatabase1.connected());
    EXPECT_TRUE(dm->Ustawienia_IBQ.isOpen());

    auto win = std::make_unique<TFMainZorva500>();
    std::atomic<bool> fetching{false}, fetchReturned{false};
    win->updateFetch = [&](const QString&, QByteArray&) {
        auto* self = qobject_cast<TUpdateCheckThread*>(QThread::currentThread());
        fetching = true;
        while (self && !self->cancelFlag()->load()) QThread::yieldCurrentThread();
        fetchReturned = true;
        return false;
    };
    about.reset();
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    // The first activation starts the update check; the version check passes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fetching.load(); }, 10000));
    EXPECT_TRUE(win->windowTitle().endsWith(" v" + VersionText() + "/" + VersionText().section('.', 0, 1)))
        << win->windowTitle().toStdString();

    // Closing the last window ends the event loop, as it ends the program.
    QTimer::singleShot(0, win.get(), &QWidget::close);
    QTimer hung;   // a window that refuses to close ends the loop with 1
    hung.setSingleShot(true);
    QObject::connect(&hung, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    hung.start(60000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(win->isVisible());
    EXPECT_TRUE(fetchReturned.load());    // the worker was cancelled and joined on closing
    EXPECT_EQ(win->findChild<TUpdateCheckThread*>(), nullptr);
    for (const auto& m : messages.messages) ADD_FAILURE() << "message box: " << m.text.toStdString();
    for (const auto& q : messages.questions) ADD_FAILURE() << "question: " << q.text.toStdString();

    win.reset();
    dm->IBDatabase1.disconnect();
    dm.reset();
    FMainDM = nullptr;
    UserIni.reset();
    QDir::setCurrent(previousDir);
}
