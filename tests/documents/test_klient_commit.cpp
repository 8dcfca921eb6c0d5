// The customer list when the database refuses the commit after the editor's
// OK: the user is told why, and the customer with its construction address is
// rolled back, so neither this list nor a later commit stores part of it.

#include <gtest/gtest.h>

#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "common/Common.h"
#include "documents/UKlient.h"
#include "documents/UKlientEdit.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/MessageService.h"
#include "support/TestDatabase.h"

namespace {

void gdyEdytor(std::function<void(TFKlientEdit&)> drive)
{
    QTimer::singleShot(0, [drive] {
        auto* e = qobject_cast<TFKlientEdit*>(QApplication::activeModalWidget());
        ASSERT_NE(e, nullptr);
        e->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(e));
        drive(*e);
        if (e->isVisible()) e->Anuluj_Btn->click();
    });
}

class KlientCommit : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedUser = UserIni;
        UserIni = platform::IniFile::open(dir.filePath("user.ini"));
        db = copy.connect();
        // The database refuses to commit a customer named "Odmowa" (as a
        // server-side rule checked at commit would).
        db->executeImmediate("create exception E_ODMOWA 'Zatwierdzenie odrzucone'");
        db->defaultTransaction().commit();
        db->executeImmediate("create trigger T_ODMOWA on transaction commit as begin "
                             "if (exists(select 1 from KLIENT where NAZWA = 'Odmowa')) then exception E_ODMOWA; end");
        db->defaultTransaction().commit();
    }
    void TearDown() override { UserIni = savedUser; }

    QString stan()
    {
        auto c = copy.connect();
        QStringList s;
        for (const char* t : {"KLIENT", "KLIENT_ADRES", "RABAT"})
            s << c->queryValue(QString("select count(*) from %1").arg(t)).toString();
        return s.join(',');
    }
    void nowy(TFKlient& f, const QString& nazwa, const QString& adres)
    {
        gdyEdytor([nazwa, adres](TFKlientEdit& e) {
            QTest::keyClicks(e.Nazwa_DBEdit, nazwa);
            QTest::keyClicks(e.Adres_DBEdit, "ul. Dluga 2");
            e.Miasto_DBLookup->setFocus();
            QTest::keyClicks(e.Miasto_DBLookup, "Kalisz");
            if (QWidget* p = e.Miasto_DBLookup->listCompleter()->popup(); p->isVisible())
                QTest::keyClick(p, Qt::Key_Escape);
            e.Tel_DBEdit->setFocus();   // the city is written when the user moves on
            e.PageControl1->setCurrentWidget(e.AdrBud_tab);
            e.Adres_Nav->click(platform::DbNavigator::Insert);
            ASSERT_EQ(e.Adres_IBQ.state(), zdb::Dataset::State::Insert);
            e.Adres_IBQ.field("ADRES").setString(adres);
            e.OK_Btn->click();
            EXPECT_FALSE(e.isVisible());
        });
        f.New_Action->trigger();
    }

    QTemporaryDir dir;
    std::shared_ptr<platform::IniFile> savedUser;
    testing_support::TestDatabase copy;
    std::unique_ptr<zdb::Database> db;
    platform::RecordingMessageService messages;
};

}  // namespace

TEST_F(KlientCommit, ARefusedCommitIsShownAndRolledBack)
{
    const QString przed = stan();
    PokazKlientow(nullptr, *db, false, false, 0, nullptr, [&](TFKlient& f) {
        QTimer::singleShot(0, &f, [&] {
            nowy(f, "Odmowa", "Budowa: Kalisz, ul. Polna 7");
            ASSERT_EQ(messages.messages.size(), 1u);
            EXPECT_EQ(messages.messages[0].icon, platform::MessageIcon::Error);
            EXPECT_TRUE(messages.messages[0].text.contains("Zatwierdzenie odrzucone"))
                << messages.messages[0].text.toStdString();
            // Rolled back in the list's own transaction too: the list does not show it.
            EXPECT_FALSE(f.Klient_IBQ.locate("NAZWA", "Odmowa"));
            EXPECT_FALSE(f.Klient_IBQ.isEditing());
            EXPECT_EQ(stan(), przed);
            // The next customer commits, and the refused one does not come with it.
            nowy(f, "Zgoda", "Budowa: Kalisz, ul. Polna 8");
            EXPECT_EQ(messages.messages.size(), 1u);
            f.reject();
        });
    });
    auto c = copy.connect();
    EXPECT_EQ(c->queryValue("select count(*) from KLIENT where NAZWA = 'Odmowa'").toInt(), 0);
    EXPECT_EQ(c->queryValue("select count(*) from KLIENT_ADRES where ADRES = 'Budowa: Kalisz, ul. Polna 7'").toInt(), 0);
    const qint64 id = c->queryValue("select KLIENT_ID from KLIENT where NAZWA = 'Zgoda'").toLongLong();
    ASSERT_GT(id, 0);
    EXPECT_EQ(c->queryValue("select ADRES from KLIENT_ADRES where KLIENT_ID = :I", {{"I", id}}).toString(),
              "Budowa: Kalisz, ul. Polna 8");
}
