#pragma once
// The document browser, window and header dialog on a signed-in copy of the
// demo database, driven through their widgets. Modal windows are handled by
// `modalne`: each step runs when a window of its class is the active modal
// window, from inside that window's event loop.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/DokumentyProgramu.h"
#include "app/Program.h"
#include "app/LoginLogika.h"
#include "app/MainDM.h"
#include "app/UMainZorva500.h"
#include "common/Common.h"
#include "common/Options.h"
#include "documents/model/UDokumentContext.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/MessageService.h"
#include "support/TestDatabase.h"

namespace testing_support {

class ModalSteps : public QObject {
public:
    ModalSteps()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }
    // Runs `f` on the next active modal window of class T.
    template <class T>
    ModalSteps& then(std::function<void(T*)> f)
    {
        m_steps.push_back({T::staticMetaObject.className(), [f](QWidget* w) { f(static_cast<T*>(w)); }});
        return *this;
    }
    bool done() const { return m_steps.empty(); }
    QStringList seen;         // class names of the modal windows the steps acted on
    QStringList unexpected;   // modal windows closed because no step expected them

private:
    struct Step {
        const char* cls;
        std::function<void(QWidget*)> f;
    };
    void poll()
    {
        if (m_busy) return;
        QWidget* w = QApplication::activeModalWidget();
        // A window no step expects: closed after a while, so a test cannot hang.
        if (w && (m_steps.empty() || qstrcmp(w->metaObject()->className(), m_steps.front().cls) != 0)) {
            if (++m_idle > 5000) {
                unexpected << QString::fromLatin1(w->metaObject()->className());
                m_idle = 0;
                w->close();
            }
            return;
        }
        m_idle = 0;
        if (m_steps.empty()) return;
        if (!w || !w->isVisible()) return;
        Step s = m_steps.front();
        m_steps.erase(m_steps.begin());
        seen << QString::fromLatin1(s.cls);
        // Run from the event loop, not from this poll, so the step may open
        // further modal windows that later steps handle.
        m_busy = true;
        QPointer<QWidget> target(w);
        QTimer::singleShot(0, this, [this, s, target] {
            m_busy = false;
            if (target) s.f(target);
        });
    }
    QTimer m_timer;
    std::vector<Step> m_steps;
    bool m_busy = false;
    int m_idle = 0;
};

class DokumentyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        QDir::setCurrent(home.path());
        UiLanguageCode = "PL";
        QDir().mkpath(UserIniFolder());
        UserIni = OpenUserIni();
        UserIni->writeInteger("opcje", "aktualizacja_programu", 0);
        UserIni->writeInteger("opcje", "aktualizacja_cennika", 0);
        QFile::copy(QStringLiteral(ZORVA_SOURCE_DIR) + "/resources/ZORVA500.LNG", home.filePath("ZORVA500.LNG"));
        LngIni = OpenLanguageFile();
        OpenSetupIni()->writeString("Database", "Path", copy.path());
        dm = std::make_unique<TFMainDM>();
        FMainDM = dm.get();
        LoadLoginDefaults(*dm);
        ASSERT_TRUE(LoginConnect(*dm, "sysdba", "masterkey"));
        dm->openTables();
        LoginUser = "SYSDBA";
        UserFirstName = "Jan";
        UserLastName = "Nowak";
    }
    // The hooks, the grid layouts' INI and the folders this test changed are
    // put back by the guard of the test main (support/ProcessGuard.h).
    void TearDown() override
    {
        win.reset();
        dm.reset();
    }
    TDokumentMainServices& uslugi() { return dm->uslugiDokumentu(); }
    // A value read in a transaction of its own (what is committed).
    QVariant committed(const QString& sql, const QVariantMap& params = {})
    {
        auto c = copy.connect();
        return c->queryValue(sql, params);
    }
    QVariant value(const QString& sql, const QVariantMap& params = {})
    {
        return dm->IBDatabase1.queryValue(sql, params, &dm->IBTransaction1);
    }
    void exec(const QString& sql, const QVariantMap& params = {})
    {
        dm->IBTransaction1.ensureStarted();
        dm->IBDatabase1.executeSql(sql, params, &dm->IBTransaction1);
        dm->IBTransaction1.commitRetaining();
        dm->Ustawienia_IBQ.close();
        if (dm->Ustawienia_IBT.inTransaction()) dm->Ustawienia_IBT.commit();
        dm->Ustawienia_IBQ.open();
    }
    void makeWindow()
    {
        win = std::make_unique<TFMainZorva500>();
        InstalujProgram(*win, *dm);
    }

    QTemporaryDir home;
    TestDatabase copy;
    std::unique_ptr<TFMainDM> dm;
    std::unique_ptr<TFMainZorva500> win;
    platform::RecordingMessageService messages;
};

}  // namespace testing_support
