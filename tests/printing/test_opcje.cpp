// The print options dialog on a copy of the demo database: the tabs the open
// document offers, clicks stored in the user INI at once, the zeros a tab
// forces, missing keys shown as the printout takes them, the dependencies between the boxes,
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

// The fields are declared in the order they need one another: main takes *db, ctx takes main, dm
// takes ctx. C++ initialises them in that order and destroys them in reverse, so dm goes first and
// the connection last. Moving a field would bind a reference to something not yet built.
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
        // UserIni and UiLanguageCode are globals shared with the other tests of the program, so
        // both are saved before they are replaced. Without that, later tests would go on with an
        // INI file whose directory is gone.
        savedUser = UserIni;
        savedLanguage = UiLanguageCode;
        UiLanguageCode = QStringLiteral("PL");
        // The file lies in a new temporary directory for each test, so no key exists at the start.
        // The checks on missing keys depend on that.
        UserIni = platform::IniFile::open(dir.filePath(QStringLiteral("user.ini")));
        doc = std::make_unique<OpenDoc>(copy);
    }
    void TearDown() override
    {
        // The document goes first, while the test's own INI and language are still in place.
        doc.reset();
        UserIni = savedUser;
        UiLanguageCode = savedLanguage;
    }
    // Captions in the order shown, so one comparison with a list checks the number, the order and
    // the texts of the tabs.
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
    // Sends a real mouse click instead of setting the state, so the box runs its own storing and
    // the dialog its handlers. The point lies eight pixels from the left edge at half height, on
    // the side of the indicator; the default, the centre, could miss the text of a wide box.
    void click(TFopcje& f, const char* key)
    {
        TKXCheckBoxInifile* box = f.pole(QString::fromLatin1(key));
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }

    QTemporaryDir dir;
    // Declared before doc, so it is destroyed after the connection that doc opened on it.
    TestDatabase copy;
    std::unique_ptr<OpenDoc> doc;
    std::shared_ptr<platform::IniFile> savedUser;
    QString savedLanguage;
};

TEST_F(OpcjeTest, TheOpenDocumentDecidesTheTabs)
{
    // Document 200 is the offer and 201 the order. The last two rows differ only in the flag: 0
    // adds the tab "Zamówienie uslug" in the middle, 1 leaves it out.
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
        // Packs both inputs into one number for the failure message: document 201 with flag 0
        // reads 2010, with flag 1 it reads 2011.
        SCOPED_TRACE(c.dokument * 10 + c.uslugiDoZam);
        // The flag is written before OpenTables, so the record opened next already holds this
        // case's value.
        doc->db->executeSql(QStringLiteral("update DOKUMENT set USLUGIDOZAM = :U where DOKUMENT_ID = :D"),
                            {{QStringLiteral("U"), c.uslugiDoZam}, {QStringLiteral("D"), c.dokument}});
        doc->dm.OpenTables(c.dokument, QStringLiteral("PL"));
        TFopcje f(nullptr, doc->dm);
        EXPECT_EQ(tabs(f), c.tabs);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Opcje wydruku"));
        // No tab has been picked yet, so this is the section of the first tab.
        EXPECT_EQ(f.inisection, c.dokument == 200 ? QStringLiteral("opcjeoferta") : QStringLiteral("opcjezam"));
    }
}

TEST_F(OpcjeTest, ClicksAreStoredAtOnceAndTabsForceTheirZeros)
{
    // These three keys start as true, so a "0" found later can only come from the dialog
    // overwriting them. "okno_doplata" is left out on purpose of the list and covers a forced zero
    // on a missing key.
    UserIni->writeBool(QStringLiteral("opcjezam"), QStringLiteral("okno_rabat_dealerski"), true);
    UserIni->writeBool(QStringLiteral("opcjezlec"), QStringLiteral("ceny_marza"), true);
    UserIni->writeBool(QStringLiteral("opcjezlec"), QStringLiteral("okno_rabat"), true);
    doc->dm.OpenTables(201, QStringLiteral("PL"));
    TFopcje f(nullptr, doc->dm);
    f.SetActiveTypDok(tdZamowienie);
    // A child widget counts as visible only once its window is shown, so the isVisible() check on
    // GroupOkna further down needs this call.
    f.show();

    // Opening "Zamówienie" stored the dealer discount as 0; a missing key
    // shows what the printout takes for it.
    EXPECT_EQ(stored("opcjezam", "okno_rabat_dealerski"), QStringLiteral("0"));
    EXPECT_EQ(f.pole("symbol")->checkState(), Qt::Unchecked);
    EXPECT_EQ(f.pole("ceny")->checkState(), Qt::Checked);
    // Showing a default must not store it: the box has been filled in, yet the key is still
    // missing.
    EXPECT_EQ(stored("opcjezam", "symbol"), QString());
    // A box whose value the tab forces to 0 is locked as well, so a click cannot bring the value
    // back.
    EXPECT_FALSE(f.pole("okno_rabat_dealerski")->isEnabled());
    EXPECT_FALSE(f.pole("ceny_cen")->isEnabled());
    EXPECT_TRUE(f.pole("ceny_marza")->isEnabled());

    // A click is in the INI at once.
    click(f, "symbol");
    EXPECT_EQ(f.pole("symbol")->checkState(), Qt::Checked);
    EXPECT_EQ(stored("opcjezam", "symbol"), QStringLiteral("1"));
    click(f, "symbol");
    EXPECT_EQ(stored("opcjezam", "symbol"), QStringLiteral("0"));

    // "Ceny" and "Wyposażenie " steer their dependants.
    click(f, "ceny");   // on (missing) -> off
    EXPECT_EQ(stored("opcjezam", "ceny"), QStringLiteral("0"));
    for (const char* key : {"tylko_ceny_netto", "ceny_waluta_dodatkowa", "ceny_marza"})
        EXPECT_FALSE(f.pole(key)->isEnabled()) << key;
    // The second click turns prices on again and stores "1", the value still expected after the
    // dialog has closed.
    click(f, "ceny");
    for (const char* key : {"tylko_ceny_netto", "ceny_waluta_dodatkowa", "ceny_marza"})
        EXPECT_TRUE(f.pole(key)->isEnabled()) << key;
    EXPECT_FALSE(f.pole("ceny_cen")->isEnabled());   // only on the production order
    click(f, "okno_wyposazenie");   // on (missing) -> off
    EXPECT_EQ(stored("opcjezam", "okno_wyposazenie"), QStringLiteral("0"));
    for (const char* key : {"okno_cecha_ilosc", "okno_cecha_cena", "okno_opis"})
        EXPECT_FALSE(f.pole(key)->isEnabled()) << key;

    // The production tab reloads from its section and stores its three zeros.
    f.SetActiveTypDok(tdZlecenie);
    EXPECT_EQ(f.inisection, QStringLiteral("opcjezlec"));
    // "ceny_marza" and "okno_rabat" were stored as true above, "okno_doplata" not at all; opening
    // the tab brings the three to "0" alike.
    for (const char* key : {"ceny_marza", "okno_rabat", "okno_doplata"}) {
        EXPECT_EQ(stored("opcjezlec", key), QStringLiteral("0")) << key;
        EXPECT_FALSE(f.pole(key)->isEnabled()) << key;
    }
    // The dealer discount works the other way round from these three: locked on the order tab,
    // free on the production tab.
    EXPECT_TRUE(f.pole("okno_rabat_dealerski")->isEnabled());
    EXPECT_EQ(stored("opcjezlec", "symbol"), QString());   // its own section
    EXPECT_EQ(f.pole("symbol")->checkState(), Qt::Unchecked);
    EXPECT_TRUE(f.GroupOkna->isVisible());

    // Esc closes with OK; the clicks stay.
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(stored("opcjezam", "ceny"), QStringLiteral("1"));

    // "Wstęp" tells its section and key when the mouse comes onto it.
    QEvent enter(QEvent::Enter);
    // sendEvent runs the handler before it returns, so the tooltip can be read on the next line,
    // and it leaves the event, which lives on the stack, to the caller. Neither a real pointer nor
    // an open window is needed.
    QCoreApplication::sendEvent(f.pole("wstep"), &enter);
    // The section is that of the production tab, the last one made active.
    EXPECT_EQ(f.pole("wstep")->toolTip(), QStringLiteral("opcjezlec : wstep"));
}

TEST_F(OpcjeTest, ServiceOrderTabHidesTheWindowGroupAndTheNextPrintoutFollowsTheClicks)
{
    // Flag 0 gives document 201 its service order tab, which this test opens.
    doc->db->executeSql(QStringLiteral("update DOKUMENT set USLUGIDOZAM = 0 where DOKUMENT_ID = 201"));
    doc->dm.OpenTables(201, QStringLiteral("PL"));
    {
        TFopcje f(nullptr, doc->dm);
        f.show();
        f.SetActiveTypDok(tdZamUslug);
        EXPECT_EQ(f.inisection, QStringLiteral("opcjezamuslug"));
        EXPECT_FALSE(f.GroupOkna->isVisible());
        EXPECT_EQ(stored("opcjezamuslug", "okno_rabat_dealerski"), QStringLiteral("0"));
        // A click is stored in the section of the active tab, so going back to the order first
        // decides that "symbol" lands in "opcjezam".
        f.SetActiveTypDok(tdZamowienie);
        EXPECT_TRUE(f.GroupOkna->isVisible());
        click(f, "symbol");   // off (missing) -> on
    }
    // The dialog is gone; the engine reads what the clicks stored.
    const DokPrintSources src = DokPrintSources::fromModule(doc->dm);
    DokPrintEngine e(src);
    e.SetTypWydruku(tdZamowienie);
    EXPECT_TRUE(e.DrukujSymbol());
    // The same engine is switched to the other kind and reads the service order's own section,
    // where "symbol" was not clicked.
    e.SetTypWydruku(tdZamUslug);
    EXPECT_FALSE(e.DrukujSymbol());
}

// With no key stored yet every box is on or off as the printout takes it,
// never in a third state.
TEST_F(OpcjeTest, MissingKeysShowWhatThePrintoutTakes)
{
    using Getter = bool (DokPrintEngine::*)() const;
    // The getter is a pointer to a const method, so one loop can ask the engine about any row. The
    // kind names a tab that leaves the box free: "okno_rabat_dealerski" is forced to 0 on the
    // order and "ceny_cen" is locked there, so both are compared on the production order.
    struct Case { const char* key; Getter getter; TTypDok kind; };
    const Case cases[] = {
        {"wstep", &DokPrintEngine::DrukujWstep, tdZamowienie},
        {"zakonczenie", &DokPrintEngine::DrukujZakonczenie, tdZamowienie},
        {"naglowek", &DokPrintEngine::DrukujNaglowek, tdZamowienie},
        {"naglowekstr", &DokPrintEngine::DrukujNaglowekStr, tdZamowienie},
        {"podsumowanie_na_osobnej_stronie", &DokPrintEngine::DrukujPodsumowanieNaOsobnejStronie, tdZamowienie},
        {"ceny", &DokPrintEngine::DrukujCeny, tdZamowienie},
        {"tylko_ceny_netto", &DokPrintEngine::DrukujTylkoCenyNetto, tdZamowienie},
        {"ceny_waluta_dodatkowa", &DokPrintEngine::DrukujCenyWalutaDodatkowa, tdZamowienie},
        {"ceny_marza", &DokPrintEngine::DrukujCenyMarza, tdZamowienie},
        {"ceny_cen", &DokPrintEngine::DrukujCenyCen, tdZlecenie},
        {"okno_cecha_ilosc", &DokPrintEngine::DrukujCechyIlosc, tdZamowienie},
        {"okno_cecha_cena", &DokPrintEngine::DrukujCechyCena, tdZamowienie},
        {"symbol", &DokPrintEngine::DrukujSymbol, tdZamowienie},
        {"okno_rabat_dealerski", &DokPrintEngine::DrukujOknoRabatDealerski, tdZlecenie},
        {"okno_rabat", &DokPrintEngine::DrukujOknoRabat, tdZamowienie},
        {"okno_doplata", &DokPrintEngine::DrukujOknoDoplata, tdZamowienie},
        {"okno_wymiary", &DokPrintEngine::DrukujWymiary, tdZamowienie},
        {"okno_wyposazenie", &DokPrintEngine::DrukujOknoWyposazenie, tdZamowienie},
        {"bez_powt", &DokPrintEngine::DrukujOknoBezPowtorzen, tdZamowienie},
        {"okno_opis", &DokPrintEngine::DrukujOknoOpis, tdZamowienie},
        {"jedno_okno_na_str", &DokPrintEngine::jednoOknoNaStr, tdZamowienie},
        {"okno_pow", &DokPrintEngine::DrukujPowOkna, tdZamowienie},
    };
    // Ties the table to the dialog's list of fields: a field added to pola() without a row here
    // fails at this line.
    EXPECT_EQ(std::size(cases), static_cast<size_t>(opcje_wydruku::pola().size()));
    doc->dm.OpenTables(201, QStringLiteral("PL"));
    const DokPrintSources src = DokPrintSources::fromModule(doc->dm);
    DokPrintEngine e(src);
    TFopcje f(nullptr, doc->dm);
    for (TTypDok kind : {tdZamowienie, tdZlecenie}) {
        // Dialog and engine must be set to the same kind, or the two would be compared across
        // different sections.
        f.SetActiveTypDok(kind);
        e.SetTypWydruku(kind);
        for (const Case& c : cases) {
            if (c.kind != kind) continue;
            // The keys a tab forces to 0 are stored by opening it.
            if (!stored(kind == tdZlecenie ? "opcjezlec" : "opcjezam", c.key).isEmpty()) continue;
            TKXCheckBoxInifile* box = f.pole(QString::fromLatin1(c.key));
            // Checked apart from the next line because Qt's isChecked() is true for a partly
            // checked box too; a third state would pass there whenever the printout takes the
            // option as on.
            EXPECT_NE(box->checkState(), Qt::PartiallyChecked) << c.key;
            EXPECT_EQ(box->isChecked(), (e.*c.getter)()) << c.key;
        }
    }
}

TEST(OpcjeWydrukuDecyzje, TabRulesAndDependencies)
{
    namespace ow = opcje_wydruku;
    EXPECT_EQ(ow::zakladki(tdOferta, false), QVector<TTypDok>({tdOferta}));
    // With true the service order tab is left out, as for USLUGIDOZAM 1 in the first test.
    EXPECT_EQ(ow::zakladki(tdZlecenie, true), QVector<TTypDok>({tdZamowienie, tdZlecenie}));
    // ceny and wyposazenie are the states of the two steering boxes. Rows for one key change a
    // single input where possible: "ceny_marza" on the order is enabled with prices on and
    // disabled with prices off. "okno_cecha_cena" stays enabled without prices, as it follows the
    // equipment box.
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
    // The number is fixed here as well, so a new field means changing this line besides adding a
    // row to the table of getters above.
    EXPECT_EQ(ow::pola().size(), 22);
}

}  // namespace
