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

// The members depend on their order: the copy of the demo database comes first, the connection
// opens it, and destruction runs backwards, so the connection closes before the copy goes. The
// tests hand msg to nothing they call; they only look in it for the messages the import gave.
struct UImportCenTest : ::testing::Test {
    testing_support::TestDatabase tdb;
    std::unique_ptr<zdb::Database> db = tdb.connect();
    QTemporaryDir dir;
    platform::RecordingMessageService msg;

    // Builds a package with one header step followed by pozycji rows for CENNIK and writes it
    // under the given name. With pozycji = 3 the rows are T0, T1 and T2, with LP 100 to 102 and
    // CENA 1.0 to 3.0. The local QFile is closed when the method returns, so the caller finds the
    // whole package on disk.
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
    // This counts as the number of imported rows because the demo price list has no symbol
    // starting with T; the cancelled import relies on it when it expects exactly 0.
    int nowe() { return db->queryValue("select count(*) from cennik where cennik_symbol starting with 'T'").toInt(); }
};

}  // namespace

TEST_F(UImportCenTest, PackageThroughImportEndsWithTheNewVersion)
{
    InstallImportDialogs(*db, [] { return QStringLiteral("PL"); });
    // The upper-case extension is deliberate: together with duzy.cen below it shows that the case
    // of the extension does not matter.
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
    // The slot runs while importuj is still at work on this thread. Waiting for a progress above 0
    // puts the click in the middle of the import and not before it, and the flag limits it to one
    // click although the timer goes on firing every millisecond.
    QObject::connect(zegar, &QTimer::timeout, &f, [&] {
        if (!kliknieto && f.workerRunning() && f.Progress->value() > 0) {
            kliknieto = true;
            f.BitBtn1->click();
        }
    });
    zegar->start(1);
    const int r = f.importuj(fn);
    // Guards the test itself: if the 4000 rows were through before the timer saw the worker
    // running, nothing would have been cancelled and the checks below would mean nothing.
    EXPECT_TRUE(kliknieto);
    EXPECT_EQ(r, int(TFImportCen::mrAbort));
    ASSERT_EQ(msg.messages.size(), 1u);
    EXPECT_EQ(msg.messages[0].text, "Import cennika przerwany.");
    EXPECT_EQ(wersja(), v0);
    EXPECT_EQ(nowe(), 0);
}

TEST_F(UImportCenTest, DamagedOrUnknownFilesAreRefused)
{
    const QString v0 = wersja();
    TFImportCen f(*db, nullptr);
    // The file plik.txt is never created, so the refusal has to come from its name.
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
    EXPECT_EQ(msg.messages[1].text, "Plik nie jest pakietem cennika: " + zle);
    EXPECT_EQ(wersja(), v0);

    // A package cut short and one with data after its end, told apart; the version stays.
    QFile d(zapisz("dobry.cen", 2));
    ASSERT_TRUE(d.open(QIODevice::ReadOnly));
    const QByteArray dobry = d.readAll();
    // Both packages come from one good one. Chopping 3 bytes leaves its end missing; one added
    // byte sits at offset dobry.size(), counted from 0, and that offset is the position the
    // message has to give.
    const struct {
        const char* nazwa;
        QByteArray dane;
        QString komunikat;
    } zlePakiety[] = {
        {"uciety.cen", dobry.chopped(3), "Pakiet cennika jest ucięty: %1"},
        {"ogon.cen", dobry + "\n", "Pakiet cennika ma dane po końcu (pozycja " + QString::number(dobry.size()) + "): %1"},
    };
    for (const auto& p : zlePakiety) {
        const QString fn = dir.filePath(p.nazwa);
        QFile o(fn);
        o.open(QIODevice::WriteOnly);
        o.write(p.dane);
        // Closed by hand because the import reads the file while this QFile is still in scope;
        // unflushed bytes would make it look cut short in the wrong place.
        o.close();
        msg.messages.clear();
        EXPECT_EQ(f.importuj(fn), int(TFImportCen::mrAbort));
        ASSERT_EQ(msg.messages.size(), 1u) << p.nazwa;
        EXPECT_EQ(msg.messages[0].text, p.komunikat.arg(fn)) << p.nazwa;
        EXPECT_EQ(wersja(), v0);
    }
}

// A row the server refuses is asked about by its number in the package, its
// table and key, and the column whose limit its value passes, in the
// interface language; OK skips it and the other rows are stored.
TEST_F(UImportCenTest, RowErrorQuestionNamesTheRowAndTheField)
{
    Pakiet p;
    PakietKrok h;
    h.rodzaj = PakietKrok::Naglowek;
    h.naglowek.cennik_v = "2027.02";
    p.kroki.push_back(h);
    // Only the middle code breaks the column's limit: it has 7 characters where 6 fit. Rows are
    // counted from 1 without the header step, so T1, at index 1, is row 2 in the question.
    const QList<QVariant> kody{QString("K1"), QString("1234567"), QString("K3")};
    for (int i = 0; i < 3; ++i) {
        PakietKrok w;
        w.rodzaj = PakietKrok::Wiersz;
        w.tabela = "CENNIK";
        w.wartosci = {{"CENNIK_SYMBOL", QString("T%1").arg(i)}, {"GRUPA_SYMBOL", QString("G_SZYBY")},
                      {"KOD", kody[i]}, {"WALUTA", QString("PLN")}, {"JM", QString("SZT")}};
        p.kroki.push_back(w);
    }
    const QString fn = dir.filePath("kod.cen");
    {
        QFile f(fn);
        f.open(QIODevice::WriteOnly);
        f.write(ZapiszPakietCen(p));
    }
    // The answer is queued before the import starts, since the question comes up while
    // PokazImportCen is running.
    msg.answers = {platform::MessageAnswer::Ok};
    EXPECT_EQ(PokazImportCen(*db, nullptr, fn), int(QDialog::Accepted));
    ASSERT_EQ(msg.questions.size(), 1u);
    const QStringList linie = msg.questions[0].text.split('\n');
    ASSERT_GE(linie.size(), 6);
    EXPECT_EQ(linie[0], "Wiersz 2 pakietu nie został zapisany: tabela CENNIK, klucz CENNIK_SYMBOL = T1.");
    EXPECT_EQ(linie[1], "Kolumna KOD: 7 znaków, najwyżej 6.");
    EXPECT_EQ(linie[3], "OK pomija ten wiersz i import trwa dalej, Anuluj przerywa import.");
    EXPECT_TRUE(linie[5].startsWith("Szczegóły: ")) << linie[5].toStdString();
    // T0 and T2 are stored and T1 is skipped; the version still changes, so a skipped row does not
    // undo the import.
    EXPECT_EQ(nowe(), 2);
    EXPECT_EQ(wersja(), "2027.02");
}

TEST_F(UImportCenTest, ExportThenImportThroughTheHooks)
{
    InstallImportDialogs(*db, [] { return QStringLiteral("PL"); });
    const QString fn = dir.filePath("eksport.cen");
    cennikDialogs().eksportuj(nullptr, fn);
    ASSERT_TRUE(QFile::exists(fn));
    cennikDialogs().importuj(nullptr, fn);
    // One message after both calls means that the export to a given file name finished without a
    // message of its own.
    ASSERT_EQ(msg.messages.size(), 1u);
    EXPECT_EQ(msg.messages[0].text, "Import cennika zakończony.");
}
