// The print options dialog on a copy of the demo database: the tabs the open
// document offers, clicks stored in the user INI at once, the zeros a tab
// forces, greyed boxes for missing keys, the dependencies between the boxes,
// and the next printout following the clicks.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include "common/Common.h"
#include "controls/KXCheckBoxIniFile.h"
#include "documents/model/DokumentDM.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "printing/DokPrintLogika.h"
#include "printing/OpcjeWydruku.h"
#include "printing/UOpcje.h"
#include "support/TestDatabase.h"

#include <QGroupBox>
#include <QTabWidget>

using testing_support::TestDatabase;

namespace {

struct OpenDoc {
    explicit OpenDoc(const TestDatabase& copy) : db(copy.connect()), main(*db), ctx(main), dm(ctx) {}
    std::unique_ptr<zdb::Database> db;
    TDokumentMainServices main;
    TDokumentContext ctx;
    TFDokumentDM dm;
};

class OpcjeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedUser = UserIni;
        savedLanguage = UiLanguageCode;
        UiLanguageCode = QStringLiteral("PL");
        UserIni = platform::IniFile::open(dir.filePath(QStringLiteral("user.ini")));
        doc = std::make_unique<OpenDoc>(copy);
    }
    void TearDown() override
    {
        doc.reset();
        UserIni = savedUser;
        UiLanguageCode = savedLanguage;
    }
    QStringList tabs(const TFopcje& f) const
    {
        QStringList out;
        for (int i = 0; i < f.PageControl1->count(); ++i)
            out << f.PageControl1->tabText(i);
        return out;
    }
    // The stored value: "1", "0" or "" when the key is missing.
    QString stored(const char* section, const char* key) const
    {
        return UserIni->readString(QString::fromLatin1(section), QString::fromLatin1(key));
    }
    void click(TFopcje& f, const char* key)
    {
        TKXCheckBoxInifile* box = f.pole(QString::fromLatin1(key));
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }

    QTemporaryDir dir;
    TestDatabase copy;
    std::unique_ptr<OpenDoc> doc;
    std::shared_ptr<platform::IniFile> savedUser;
    QString savedLanguage;
};

TEST_F(OpcjeTest, TheOpenDocumentDecidesTheTabs)
{
    struct Case {
        int dokument;
        int uslugiDoZam;
        QStringList tabs;
    } cases[] = {
        {200, 1, {"Oferta"}},
        {201, 1, {"Zamówienie", "Zlecenie do produkcji"}},
        {201, 0, {"Zamówienie", "Zamówienie uslug", "Zlecenie do produkcji"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dokument * 10 + c.uslugiDoZam);
        doc->db->executeSql(QStringLiteral("update DOKUMENT set USLUGIDOZAM = :U where DOKUMENT_ID = :D"),
                            {{QStringLiteral("U"), c.uslugiDoZam}, {QStringLiteral("D"), c.dokument}});
        doc->dm.OpenTables(c.dokument, QStringLiteral("PL"));
        TFopcje f(nullptr);
        EXPECT_EQ(tabs(f), c.tabs);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Opcje wydruku"));
        EXPECT_EQ(f.inisection, c.dokument == 200 ? QStringLiteral("opcjeoferta") : QStringLiteral("opcjezam"));
    }
}

TEST_F(OpcjeTest, ClicksAreStoredAtOnceAndTabsForceTheirZeros)
{
    UserIni->writeBool(QStringLiteral("opcjezam"), QStringLiteral("okno_rabat_dealerski"), true);
    UserIni->writeBool(QStringLiteral("opcjezlec"), QStringLiteral("ceny_marza"), true);
    UserIni->writeBool(QStringLiteral("opcjezlec"), QStringLiteral("okno_rabat"), true);
    doc->dm.OpenTables(201, QStringLiteral("PL"));
    TFopcje f(nullptr);
    f.SetActiveTypDok(tdZamowienie);
    f.show();

    // Opening "Zamówienie" stored the dealer discount as 0; missing keys are greyed.
    EXPECT_EQ(stored("opcjezam", "okno_rabat_dealerski"), QStringLiteral("0"));
    EXPECT_EQ(f.pole("symbol")->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(stored("opcjezam", "symbol"), QString());
    EXPECT_FALSE(f.pole("okno_rabat_dealerski")->isEnabled());
    EXPECT_FALSE(f.pole("ceny_cen")->isEnabled());
    EXPECT_TRUE(f.pole("ceny_marza")->isEnabled());

    // A click is in the INI at once and leaves the greyed state.
    click(f, "symbol");
    EXPECT_EQ(f.pole("symbol")->checkState(), Qt::Checked);
    EXPECT_EQ(stored("opcjezam", "symbol"), QStringLiteral("1"));
    click(f, "symbol");
    EXPECT_EQ(stored("opcjezam", "symbol"), QStringLiteral("0"));

    // "Ceny" and "Wyposażenie " steer their dependants.
    click(f, "ceny");   // greyed -> checked
    click(f, "ceny");   // -> unchecked
    EXPECT_EQ(stored("opcjezam", "ceny"), QStringLiteral("0"));
    for (const char* key : {"tylko_ceny_netto", "ceny_waluta_dodatkowa", "ceny_marza"})
        EXPECT_FALSE(f.pole(key)->isEnabled()) << key;
    click(f, "ceny");
    for (const char* key : {"tylko_ceny_netto", "ceny_waluta_dodatkowa", "ceny_marza"})
        EXPECT_TRUE(f.pole(key)->isEnabled()) << key;
    EXPECT_FALSE(f.pole("ceny_cen")->isEnabled());   // only on the production order
    click(f, "okno_wyposazenie");
    click(f, "okno_wyposazenie");
    EXPECT_EQ(stored("opcjezam", "okno_wyposazenie"), QStringLiteral("0"));
    for (const char* key : {"okno_cecha_ilosc", "okno_cecha_cena", "okno_opis"})
        EXPECT_FALSE(f.pole(key)->isEnabled()) << key;

    // The production tab reloads from its section and stores its three zeros.
    f.SetActiveTypDok(tdZlecenie);
    EXPECT_EQ(f.inisection, QStringLiteral("opcjezlec"));
    for (const char* key : {"ceny_marza", "okno_rabat", "okno_doplata"}) {
        EXPECT_EQ(stored("opcjezlec", key), QStringLiteral("0")) << key;
        EXPECT_FALSE(f.pole(key)->isEnabled()) << key;
    }
    EXPECT_TRUE(f.pole("okno_rabat_dealerski")->isEnabled());
    EXPECT_EQ(f.pole("symbol")->checkState(), Qt::PartiallyChecked);   // its own section
    EXPECT_TRUE(f.GroupOkna->isVisible());

    // Esc closes with OK; the clicks stay.
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(stored("opcjezam", "ceny"), QStringLiteral("1"));

    // "Wstęp" tells its section and key when the mouse comes onto it.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(f.pole("wstep"), &enter);
    EXPECT_EQ(f.pole("wstep")->toolTip(), QStringLiteral("opcjezlec : wstep"));
}

TEST_F(OpcjeTest, ServiceOrderTabHidesTheWindowGroupAndTheNextPrintoutFollowsTheClicks)
{
    doc->db->executeSql(QStringLiteral("update DOKUMENT set USLUGIDOZAM = 0 where DOKUMENT_ID = 201"));
    doc->dm.OpenTables(201, QStringLiteral("PL"));
    {
        TFopcje f(nullptr);
        f.show();
        f.SetActiveTypDok(tdZamUslug);
        EXPECT_EQ(f.inisection, QStringLiteral("opcjezamuslug"));
        EXPECT_FALSE(f.GroupOkna->isVisible());
        EXPECT_EQ(stored("opcjezamuslug", "okno_rabat_dealerski"), QStringLiteral("0"));
        f.SetActiveTypDok(tdZamowienie);
        EXPECT_TRUE(f.GroupOkna->isVisible());
        click(f, "symbol");   // greyed -> on
    }
    // The dialog is gone; the engine reads what the clicks stored.
    const DokPrintSources src = DokPrintSources::fromModule(doc->dm);
    DokPrintEngine e(src);
    e.SetTypWydruku(tdZamowienie);
    EXPECT_TRUE(e.DrukujSymbol());
    e.SetTypWydruku(tdZamUslug);
    EXPECT_FALSE(e.DrukujSymbol());
}

TEST(OpcjeWydrukuDecyzje, TabRulesAndDependencies)
{
    namespace ow = opcje_wydruku;
    EXPECT_EQ(ow::zakladki(tdOferta, false), QVector<TTypDok>({tdOferta}));
    EXPECT_EQ(ow::zakladki(tdZlecenie, true), QVector<TTypDok>({tdZamowienie, tdZlecenie}));
    struct Case {
        const char* key;
        TTypDok kind;
        bool ceny, wyposazenie, enabled;
    } cases[] = {
        {"ceny_marza", tdZamowienie, true, true, true},   {"ceny_marza", tdZamowienie, false, true, false},
        {"ceny_marza", tdZlecenie, true, true, false},    {"ceny_cen", tdZlecenie, true, true, true},
        {"ceny_cen", tdOferta, true, true, false},        {"ceny_cen", tdZlecenie, false, true, false},
        {"okno_rabat", tdZlecenie, true, true, false},    {"okno_rabat_dealerski", tdZlecenie, false, false, true},
        {"okno_rabat_dealerski", tdOferta, true, true, false}, {"okno_opis", tdOferta, true, false, false},
        {"okno_cecha_cena", tdOferta, false, true, true}, {"symbol", tdZlecenie, false, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ow::wlaczone(QString::fromLatin1(c.key), c.kind, c.ceny, c.wyposazenie), c.enabled)
            << c.key << " " << c.kind;
    EXPECT_EQ(ow::pola().size(), 22);
}

}  // namespace
