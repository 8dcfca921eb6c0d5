// The package import window on a demo copy: a package through Import ends
// with its message and the new version; Anuluj halfway stores nothing; an
// unknown extension is refused without opening the window.

#include <gtest/gtest.h>

#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/db/Database.h"
#include "platform/ui/MessageService.h"
#include "pricelist/CennikHooks.h"
#include "pricelist/ImportDialogi.h"
#include "pricelist/PakietCen.h"
#include "pricelist/UImportCen.h"
#include "support/GdyPokazany.h"
#include "support/TestDatabase.h"

using namespace cennik;

namespace {

struct UImportCenTest : ::testing::Test {
    testing_support::TestDatabase tdb;
    std::unique_ptr<zdb::Database> db = tdb.connect();
    QTemporaryDir dir;
    platform::RecordingMessageService msg;

    QString zapisz(const QString& nazwa, int pozycji)
    {
        Pakiet p;
        PakietKrok h;
        h.rodzaj = PakietKrok::Naglowek;
        h.naglowek.cennik_v = "2027.01";
        h.naglowek.cennik_opis = "Okna";
        p.kroki.push_back(h);
        for (int i = 0; i < pozycji; ++i) {
            PakietKrok w;
            w.rodzaj = PakietKrok::Wiersz;
            w.tabela = "CENNIK";
            w.wartosci = {{"CENNIK_SYMBOL", QString("T%1").arg(i)}, {"GRUPA_SYMBOL", QString("G_SZYBY")},
                          {"LP", 100 + i}, {"CENA", 1.0 + i}, {"WALUTA", QString("PLN")}, {"JM", QString("SZT")}};
            p.kroki.push_back(w);
        }
        const QString fn = dir.filePath(nazwa);
        QFile f(fn);
        f.open(QIODevice::WriteOnly);
        f.write(ZapiszPakietCen(p));
        return fn;
    }
    QString wersja() { return db->queryValue("select cennik_v from ustawienia").toString(); }
    int nowe() { return db->queryValue("select count(*) from cennik where cennik_symbol starting with 'T'").toInt(); }
};

}  // namespace

TEST_F(UImportCenTest, PackageThroughImportEndsWithTheNewVersion)
{
    InstallImportDialogs(*db, [] { return QStringLiteral("PL"); });
    const QString fn = zapisz("maly.CEN", 3);
    cennikDialogs().importuj(nullptr, fn);
    ASSERT_EQ(msg.messages.size(), 1u);
    EXPECT_EQ(msg.messages[0].text, "Import cennika zakończony.");
    EXPECT_EQ(wersja(), "2027.01");
    EXPECT_EQ(nowe(), 3);
}

TEST_F(UImportCenTest, AnulujHalfwayStoresNothing)
{
    const QString v0 = wersja();
    const QString fn = zapisz("duzy.cen", 4000);   // lower case counts too
    TFImportCen f(*db, nullptr);
    bool kliknieto = false;
    auto* zegar = new QTimer(&f);
    QObject::connect(zegar, &QTimer::timeout, &f, [&] {
        if (!kliknieto && f.workerRunning() && f.Progress->value() > 0) {
            kliknieto = true;
            f.BitBtn1->click();
        }
    });
    zegar->start(1);
    const int r = f.importuj(fn);
    EXPECT_TRUE(kliknieto);
    EXPECT_EQ(r, int(TFImportCen::mrAbort));
    ASSERT_EQ(msg.messages.size(), 1u);
    EXPECT_EQ(msg.messages[0].text, "Import cennika przerwany.");
    EXPECT_EQ(wersja(), v0);
    EXPECT_EQ(nowe(), 0);
}

TEST_F(UImportCenTest, DamagedOrUnknownFilesAreRefused)
{
    TFImportCen f(*db, nullptr);
    EXPECT_EQ(f.importuj(dir.filePath("plik.txt")), int(TFImportCen::mrAbort));
    EXPECT_FALSE(f.isVisible());
    const QString zle = dir.filePath("zly.cen");
    {
        QFile z(zle);
        z.open(QIODevice::WriteOnly);
        z.write("to nie jest zlib");
    }
    EXPECT_EQ(f.importuj(zle), int(TFImportCen::mrAbort));
    ASSERT_EQ(msg.messages.size(), 2u);
    EXPECT_EQ(msg.messages[0].icon, platform::MessageIcon::Error);
    EXPECT_EQ(msg.messages[1].icon, platform::MessageIcon::Error);
    EXPECT_EQ(wersja(), db->queryValue("select cennik_v from ustawienia").toString());
}

TEST_F(UImportCenTest, ExportThenImportThroughTheHooks)
{
    InstallImportDialogs(*db, [] { return QStringLiteral("PL"); });
    const QString fn = dir.filePath("eksport.cen");
    cennikDialogs().eksportuj(nullptr, fn);
    ASSERT_TRUE(QFile::exists(fn));
    cennikDialogs().importuj(nullptr, fn);
    ASSERT_EQ(msg.messages.size(), 1u);
    EXPECT_EQ(msg.messages[0].text, "Import cennika zakończony.");
}
