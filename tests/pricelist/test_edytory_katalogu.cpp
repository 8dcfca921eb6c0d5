// The catalogue editors on a copy of the demo database, opened as the
// price-list window opens them (their run functions) and driven through
// their widgets. A second connection checks what each OK stored and that
// every cancel path leaves the catalogue as it was.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "common/Common.h"
#include "documents/model/UDokumentContext.h"
#include "documents/choosers/UWybierzSystem.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/MessageService.h"
#include "pricelist/CennikHooks.h"
#include "pricelist/EdytoryKatalogu.h"
#include "pricelist/CechaEditLogika.h"
#include "pricelist/CenEditLogika.h"
#include "pricelist/GrupaEditLogika.h"
#include "pricelist/SysEditLogika.h"
#include "pricelist/TypEditLogika.h"
#include "pricelist/KatalogLogika.h"
#include "pricelist/UCechaEdit.h"
#include "pricelist/UCenEdit.h"
#include "pricelist/USysEdit.h"
#include "pricelist/UTypCechaEdit.h"
#include "pricelist/UTypEdit.h"
#include "pricelist/UWybierzCeche.h"
#include "pricelist/UWybierzWartosc.h"
#include "pricelist/UgrupaEdit.h"
#include "drawing/UWybierzRys.h"
#include "support/GdyPokazany.h"
#include "support/TestDatabase.h"
#include "support/WmfFixture.h"

using namespace cennik;
using testing_support::gdyPokazany;

namespace {

// Opens the editors on one connection and reads the results on another, so a check sees what was
// really committed and not what an editor still holds. The fingerprint taken in SetUp is the
// measure for the cancel and refusal tests.
class Edytory : public ::testing::Test {
protected:
    void SetUp() override
    {
        zapisanyIni = UserIni;
        UserIni = platform::IniFile::open(dir.filePath("user.ini"));
        // New name rows take their language from this entry, so each test starts from Polish and
        // does not depend on what ran before.
        UserIni->writeString("lng", "jezyk", "PL");
        db = kopia.connect();
        // A second connection to the same copy; uncommitted changes of the first are invisible to
        // it.
        drugie = kopia.connect();
        // The services the editors receive are built on db, so they must not outlive it.
        main = std::make_unique<TDokumentMainServices>(*db);
        // Taken last, as it reads through the second connection.
        przed = stan();
    }
    void TearDown() override
    {
        // Released here, while the connection it refers to is still open.
        main.reset();
        UserIni = zapisanyIni;
    }

    QVariant wartosc(const QString& sql, const QVariantMap& p = {})
    {
        // A new transaction for each read makes sure that it sees what was committed up to this
        // moment; a transaction left open could go on showing an older state.
        zdb::Transaction t(*drugie);
        const QVariant v = drugie->queryValue(sql, p, &t);
        t.commit();
        return v;
    }
    // A fingerprint of the catalogue tables the editors write.
    QString stan()
    {
        QStringList out;
        // Catches added and removed rows by their number, plus changed type formulas, item prices
        // and second symbols. A change in another column, such as a name's text or a position,
        // does not show here and needs a check of its own.
        for (const char* t : {"SYSTEM", "SYSTEM_NAZWA", "SYSTEM_PARAM", "TYP", "TYP_NAZWA", "TYP_CECHA", "CENNIK",
                              "CENNIK_NAZWA", "CENNIK_PARAM", "CENNIKGR", "CENNIKGR_NAZWA", "CECHA", "CECHA_NAZWA",
                              "SYSTEMCENNIK"})
            out << QString::fromLatin1(t) + "=" + wartosc(QStringLiteral("select count(*) from %1").arg(t)).toString();
        // Joining text with a null gives null, which the list would skip; the "-" keeps such a row
        // in the result.
        out << wartosc("select list(coalesce(fcena, '-'), '|') from typ").toString();
        out << wartosc("select list(cena || '/' || coalesce(symbol, '-'), '|') from cennik").toString();
        return out.join(';');
    }
    // Fills the row that was just inserted, name first and language second. It does not post the
    // row: the caller does that with Post, with another Insert or by pressing OK.
    static void wpiszNazwe(platform::DataGrid* g, const QString& nazwa, const QString& jezyk)
    {
        g->setFocus();
        ASSERT_TRUE(g->openEditor("NAZWA", nazwa));
        QTest::keyClick(g->cellEditor(), Qt::Key_Return);
        // Lets the grid finish closing the first cell's editor before the next one is opened.
        QApplication::processEvents();
        ASSERT_TRUE(g->openEditor("JEZYK", jezyk));
        QTest::keyClick(g->cellEditor(), Qt::Key_Return);
        QApplication::processEvents();
    }
    // In a line edit the typed text replaces the old one; in another widget it goes in at the
    // caret.
    static void wpisz(QWidget* w, const QString& text)
    {
        w->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
        QTest::keyClicks(w, text);
    }
    // Looks through the messages recorded since the list was last cleared, so a loop over cases
    // has to clear it before each case.
    bool jestKomunikat(const QString& fragment) const
    {
        for (const auto& m : messages.messages)
            if (m.text.contains(fragment)) return true;
        return false;
    }

    QTemporaryDir dir;
    std::shared_ptr<platform::IniFile> zapisanyIni;
    testing_support::TestDatabase kopia;
    // Both connections are declared after the database copy and so are closed before it is
    // removed.
    std::unique_ptr<zdb::Database> db, drugie;
    std::unique_ptr<TDokumentMainServices> main;
    platform::RecordingMessageService messages;
    QString przed;
};

}  // namespace

TEST_F(Edytory, TypeFormulaStoredByOkAndNothingByAnuluj)
{
    const QString formula = QStringLiteral("Szer*Wys/1000000*321");
    // Anuluj runs first: it is compared with the fingerprint from SetUp, which the stored formula
    // of the OK run would change.
    for (bool ok : {false, true}) {
        gdyPokazany<TFTypEdit>([&](TFTypEdit& f) {
            EXPECT_FALSE(f.FCena_Btn->isEnabled());   // no formula editor installed: typed into the memo
            // The page has to be in front before the memo can take the focus and the typed keys.
            f.PageControl1->setCurrentWidget(f.Wycena_Tab);
            f.FCena_DBMemo->setFocus();
            f.FCena_DBMemo->selectAll();
            QTest::keyClicks(f.FCena_DBMemo, formula);
            (ok ? f.OK_Btn : f.Anuluj_Btn)->click();
        });
        // The braces hold the marked types and the two symbols after them name the current one.
        // The result is true only after OK.
        const bool wynik = TFTypEdit::Uruchom(nullptr, *main, aEdit, {{"PCV70", "PCV_O1"}}, "PCV70", "PCV_O1", "PL", 0);
        EXPECT_EQ(wynik, ok);
        const QString zapisana =
            wartosc("select fcena from typ where sys_symbol = 'PCV70' and typ_symbol = 'PCV_O1'").toString();
        if (ok) EXPECT_EQ(zapisana, formula);
        else EXPECT_EQ(stan(), przed);
    }
}

// A new name row takes the language of the name saved last: the row shows it
// in full, in view, before the name is typed, so that a name is not saved
// under another language unnoticed.
TEST_F(Edytory, ANewNameRowShowsItsLanguageInView)
{
    for (const char* jezyk : {"EN", "PL"}) {
        SCOPED_TRACE(jezyk);
        // Sets the remembered language directly, as if a name in it had just been saved.
        cennik::ZapamietajJezykNazwy(QString::fromLatin1(jezyk));
        gdyPokazany<TFCenEdit>([&](TFCenEdit& f) {
            f.Nazwa_DBN->click(platform::DbNavigator::Insert);
            QApplication::processEvents();
            platform::DataGrid* g = f.Nazwa_DBG;
            // Points at the language cell of the row that the insert made current.
            const QModelIndex i = g->model()->index(g->currentIndex().row(), g->columnIndex("JEZYK"));
            EXPECT_EQ(i.data().toString(), QString::fromLatin1(jezyk));
            const QRect r = g->visualRect(i);
            // The cell must lie between the left and right edges of the visible area and be at
            // least as wide as its content needs, so it is neither scrolled out of view nor cut
            // off.
            EXPECT_GE(r.left(), 0);
            EXPECT_LE(r.right(), g->viewport()->width());
            EXPECT_GE(r.width(), g->sizeHintForIndex(i).width());
            f.Anuluj_Btn->click();
        });
        TFCenEdit::Uruchom(nullptr, *main, aInsert, {}, QString(), "G_SZYBY", "Szyby", "PL", 0);
    }
}

TEST_F(Edytory, NewItemInASubGroupWithSymbolPriceAndTwoNames)
{
    // The editor gets the highest position in the group and gives the new item the next one,
    // ostatni + 1.
    const int ostatni = wartosc("select max(lp) from cennik where grupa_symbol = 'G_SZYBY'").toInt();
    gdyPokazany<TFCenEdit>([&](TFCenEdit& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Szyby"));
        // In this field lower-case letters are taken in upper case, while a letter typed in upper
        // case is dropped.
        wpisz(f.CennikSymbol_DBEdit, QStringLiteral("szQ 9"));   // "Q" dropped, the blank becomes "_"
        EXPECT_EQ(f.CennikSymbol_DBEdit->text(), QStringLiteral("SZ_9"));
        // The price sits on another page, which must be in front for its field to take the focus.
        f.PageControl1->setCurrentWidget(f.Cena_Tab);
        wpisz(f.Cena_DBEdit, QStringLiteral("125"));
        f.PageControl1->setCurrentWidget(f.Ogolne_Tab);
        // OK without a name: 522, the dialog stays.
        f.OK_Btn->click();
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(jestKomunikat(QStringLiteral("Brak nazwy.")));
        f.Nazwa_DBN->click(platform::DbNavigator::Insert);
        wpiszNazwe(f.Nazwa_DBG, QStringLiteral("Szyba testowa"), QStringLiteral("PL"));
        // The first name has no Post of its own: this second Insert stores it, and two names are
        // counted at the end.
        f.Nazwa_DBN->click(platform::DbNavigator::Insert);
        EXPECT_EQ(f.CennikNazwa_IBQ.field("JEZYK").asString(), QStringLiteral("PL"));   // the language last used
        wpiszNazwe(f.Nazwa_DBG, QStringLiteral("Test glass"), QStringLiteral("EN"));
        f.Nazwa_DBN->click(platform::DbNavigator::Post);
        f.OK_Btn->click();
    });
    EXPECT_TRUE(TFCenEdit::Uruchom(nullptr, *main, aInsert, {}, QString(), "G_SZYBY", "Szyby", "PL", ostatni));
    EXPECT_EQ(wartosc("select lp from cennik where cennik_symbol = 'SZ_9'").toInt(), ostatni + 1);
    EXPECT_EQ(wartosc("select grupa_symbol from cennik where cennik_symbol = 'SZ_9'").toString(), "G_SZYBY");
    // The cast makes the column a plain floating-point number, whatever its numeric type is.
    EXPECT_DOUBLE_EQ(wartosc("select cast(cena as double precision) from cennik where cennik_symbol = 'SZ_9'").toDouble(),
                     125.0);
    EXPECT_EQ(wartosc("select count(*) from cennik_nazwa where cennik_symbol = 'SZ_9'").toInt(), 2);
    EXPECT_EQ(wartosc("select nazwa from cennik_nazwa where cennik_symbol = 'SZ_9' and jezyk = 'EN'").toString(),
              "Test glass");
    // Saving the English name last makes English the language for the next new name.
    EXPECT_EQ(UserIni->readString("lng", "jezyk"), QStringLiteral("EN"));
}

TEST_F(Edytory, NewItemCancelledLeavesNoRow)
{
    gdyPokazany<TFCenEdit>([&](TFCenEdit& f) {
        wpisz(f.CennikSymbol_DBEdit, QStringLiteral("nowy"));
        f.Nazwa_DBN->click(platform::DbNavigator::Insert);   // posts the item row first
        wpiszNazwe(f.Nazwa_DBG, QStringLiteral("Do skasowania"), QStringLiteral("PL"));
        // The item row is already posted and its name is under way, so Anuluj has to take back
        // more than the edit in hand.
        f.Anuluj_Btn->click();
    });
    EXPECT_FALSE(TFCenEdit::Uruchom(nullptr, *main, aInsert, {}, QString(), "G_SZYBY", "Szyby", "PL", 9));
    EXPECT_EQ(stan(), przed);
}

TEST_F(Edytory, NewSystemWithAParameterAndANewSubGroup)
{
    gdyPokazany<TFSysEdit>([&](TFSysEdit& f) {
        // The first kind is preselected and stored as typ 0, which is checked after the run.
        EXPECT_EQ(f.Typ_CB->currentIndex(), 0);
        f.Nazwa_DBN->click(platform::DbNavigator::Insert);   // posts the system, reads it back under its key
        // No symbol was typed, so the editor supplies the key at the first post. The test cannot
        // know it and later finds the system by its name.
        EXPECT_EQ(f.SYS_SYMBOL, f.System_IBQ.field("SYS_SYMBOL").asString());
        wpiszNazwe(f.Nazwa_DBG, QStringLiteral("System testowy"), QStringLiteral("PL"));
        f.Nazwa_DBN->click(platform::DbNavigator::Post);
        f.PageControl1->setCurrentIndex(2);
        f.FrParam1->DBNavigator1->click(platform::DbNavigator::Insert);
        platform::DataGrid* g = f.FrParam1->DBGrid1;
        // Opened without a text so that the keys pass through the editor's own filter one by one.
        // Parameter names keep their case, unlike item symbols.
        ASSERT_TRUE(g->openEditor("NAZWA"));
        QTest::keyClicks(g->cellEditor(), "Gr_ub 1");   // "_" typed is dropped, the blank becomes "_"
        EXPECT_EQ(qobject_cast<QLineEdit*>(g->cellEditor())->text(), QStringLiteral("Grub_1"));
        QTest::keyClick(g->cellEditor(), Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_TRUE(g->openEditor("WARTOSC", "5"));
        QTest::keyClick(g->cellEditor(), Qt::Key_Return);
        QApplication::processEvents();
        f.FrParam1->DBNavigator1->click(platform::DbNavigator::Post);
        // A second parameter named like a formula identifier is stored as "?".
        f.FrParam1->DBNavigator1->click(platform::DbNavigator::Insert);
        // Here the whole name is handed over at once. It is taken for the formula name Wys
        // although the case differs.
        ASSERT_TRUE(g->openEditor("NAZWA", "WYS"));
        QTest::keyClick(g->cellEditor(), Qt::Key_Return);
        QApplication::processEvents();
        f.FrParam1->DBNavigator1->click(platform::DbNavigator::Post);
        f.OK_Btn->click();
    });
    // Read just before the run, because the new system gets the position after this one.
    const int ostatni = wartosc("select max(lp) from system").toInt();
    EXPECT_TRUE(TFSysEdit::Uruchom(nullptr, *main, aInsert, QString(), "PL", ostatni));
    const QString sys =
        wartosc("select sys_symbol from system_nazwa where nazwa = 'System testowy' and jezyk = 'PL'").toString();
    ASSERT_FALSE(sys.isEmpty());
    EXPECT_EQ(wartosc("select lp from system where sys_symbol = :S", {{"S", sys}}).toInt(), ostatni + 1);
    EXPECT_EQ(wartosc("select typ from system where sys_symbol = :S", {{"S", sys}}).toInt(), 0);
    EXPECT_DOUBLE_EQ(wartosc("select cast(wartosc as double precision) from system_param where sys_symbol = :S and "
                             "nazwa = 'Grub_1'",
                             {{"S", sys}}).toDouble(), 5.0);
    // The name was replaced, yet the row itself is kept: exactly one "?" belongs to the new
    // system.
    EXPECT_EQ(wartosc("select count(*) from system_param where sys_symbol = :S and nazwa = '?'", {{"S", sys}}).toInt(), 1);

    gdyPokazany<TFgrupaEdit>([&](TFgrupaEdit& f) {
        EXPECT_TRUE(f.Symbol_DBEdit->isEnabled());
        // The underscore stays in a group symbol, while a parameter name loses it.
        wpisz(f.Symbol_DBEdit, QStringLiteral("g_Testx"));   // "T" dropped
        EXPECT_EQ(f.Symbol_DBEdit->text(), QStringLiteral("G_ESTX"));
        f.Nazwa_DBN->click(platform::DbNavigator::Insert);
        wpiszNazwe(f.Nazwa_DBG, QStringLiteral("Podgrupa testowa"), QStringLiteral("PL"));
        // No Post before OK here: the button stores the pending name together with the group.
        f.OK_Btn->click();
    });
    // The new group hangs under WYPOS and, being placed after position 5, gets 6.
    EXPECT_TRUE(TFgrupaEdit::Uruchom(nullptr, *main, aInsert, QString(), "WYPOS", 5));
    EXPECT_EQ(wartosc("select parent_symbol from cennikgr where grupa_symbol = 'G_ESTX'").toString(), "WYPOS");
    EXPECT_EQ(wartosc("select lp from cennikgr where grupa_symbol = 'G_ESTX'").toInt(), 6);
    EXPECT_EQ(wartosc("select nazwa from cennikgr_nazwa where grupa_symbol = 'G_ESTX'").toString(), "Podgrupa testowa");
}

TEST_F(Edytory, BuiltInTopGroupKeepsItsSymbol)
{
    // Built directly and not through Uruchom, so the test sets the keys itself, and before
    // openTables, which reads them.
    TFgrupaEdit f(nullptr, *main);
    f.GRUPA_SYMBOL = "DODATKI";
    f.openTables();
    EXPECT_FALSE(f.Symbol_DBEdit->isEnabled());
    f.LP = 3;
    // The lock belongs to the record and not to the window: a new group started from the same
    // dialog may be given a symbol.
    f.CennikGR_IBQ.insert();   // "Nowy" from there
    EXPECT_TRUE(f.Symbol_DBEdit->isEnabled());
    // Closes the editor as a cancel does, dropping the unfinished group.
    f.done(QDialog::Rejected);
    EXPECT_EQ(stan(), przed);
}

TEST_F(Edytory, NewFeatureAndSeveralValuesFromTheItemChooser)
{
    gdyPokazany<TFCechaEdit>([&](TFCechaEdit& f) {
        wpisz(f.Symbol_DBEdit, QStringLiteral("wypel"));
        f.OK_Btn->click();   // no name: its own message, stays open
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(jestKomunikat(QStringLiteral("Nie podano nazwy")));
        f.Nazwa_DBN->click(platform::DbNavigator::Insert);
        wpiszNazwe(f.Nazwa_DBG, QStringLiteral("Wypełnienie"), QStringLiteral("PL"));
        f.OK_Btn->click();
    });
    // Here the number is the position itself: 8 is stored as 8, while the system, item and group
    // editors store one more than they are given.
    EXPECT_TRUE(TFCechaEdit::Uruchom(nullptr, *main, aInsert, QString(), 8));
    EXPECT_EQ(wartosc("select lp from cecha where cecha_symbol = 'WYPEL'").toInt(), 8);
    EXPECT_EQ(wartosc("select nazwa from cecha_nazwa where cecha_symbol = 'WYPEL'").toString(), "Wypełnienie");

    // The values: the chooser opens on the preselected item and returns the marked ones.
    gdyPokazany<TFWybierzWartosc>([&](TFWybierzWartosc& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Wypełnienie"));
        // From the preselected item the chooser finds its way up: SZ_3SZ lies in G_SZYBY, which
        // lies in WYPOS, and the three lists stand on those rows.
        EXPECT_EQ(f.Gr_IBQ.field("GRUPA_SYMBOL").asString(), "WYPOS");
        EXPECT_EQ(f.CennikGr_IBQ.field("GRUPA_SYMBOL").asString(), "G_SZYBY");
        EXPECT_EQ(f.Cennik_IBQ.field("CENNIK_SYMBOL").asString(), "SZ_3SZ");
        f.Cennik_DBG->setMarked(2, true);
        f.Cennik_DBG->setMarked(0, true);
        f.Wybierz_Btn->click();
    });
    const auto wybrane = TFWybierzWartosc::Wybierz(nullptr, *main, "Wypełnienie", "SZ_3SZ", "PL", true);
    ASSERT_TRUE(wybrane);
    // The preselected item SZ_3SZ was not marked and so is missing from the result.
    EXPECT_EQ(*wybrane, (QStringList{"SZ_P2", "SZ_4164"}));
    // An item directly under a top group (none in a sub-group) locates nothing.
    gdyPokazany<TFWybierzWartosc>([&](TFWybierzWartosc& f) {
        // An unknown item leaves the list of top groups on its first row and raises no error.
        EXPECT_EQ(f.Gr_IBQ.recNo(), 0);
        f.Anuluj_Btn->click();
    });
    EXPECT_FALSE(TFWybierzWartosc::Wybierz(nullptr, *main, "x", "NIEMA", "PL", false));
}

TEST_F(Edytory, FeatureAddedToTwoMarkedTypesThroughTheFeatureDialogAndChooser)
{
    gdyPokazany<TFTypEdit>([&](TFTypEdit& f) {
        // With two types only what they can share is offered: the editor opens on the features and
        // hides the page with one type's own data.
        EXPECT_EQ(f.PageControl1->currentWidget(), f.Cechy_Tab);
        EXPECT_FALSE(f.PageControl1->isTabVisible(f.PageControl1->indexOf(f.Ogolne_Tab)));
        EXPECT_TRUE(f.selCount_label->text().endsWith(QStringLiteral(" 2")));
        // Three dialogs open inside one another, and each one's steps are registered before the
        // click that opens it.
        gdyPokazany<TFTypCechaEdit>([&](TFTypCechaEdit& d) {
            gdyPokazany<TFWybierzCeche>([&](TFWybierzCeche& w) {
                ASSERT_TRUE(w.Cecha_IBQ.locate("CECHA_SYMBOL", "NAPED"));
                ASSERT_TRUE(w.CechaWartosc_IBQ.locate("CENNIK_SYMBOL", "NAP_SILNIK"));
                w.Wybierz_Btn->click();
            });
            d.Cecha_Btn->click();
            // The chooser has already written its pick into the current row of the shared list,
            // and the dialog shows the name from there.
            EXPECT_EQ(d.Cennik_DBEdit->text(), f.TypCecha_cds.field("CENNIK_NAZWA").asString());
            // U_CB on its own is stored as font style 4.
            d.U_CB->click();
            d.OK_Btn->click();
        });
        f.Insert_Action->trigger();
        // The dialog's OK only put the row into the list; this OK writes it to both marked types.
        f.OK_Btn->click();
    });
    EXPECT_TRUE(TFTypEdit::Uruchom(nullptr, *main, aEdit, {{"PCV70", "PCV_O1"}, {"PCV70", "PCV_O2"}}, "PCV70",
                                   "PCV_O1", "PL", 0));
    for (const char* typ : {"PCV_O1", "PCV_O2"}) {
        EXPECT_EQ(wartosc("select cennik_symbol from typ_cecha where typ_symbol = :T and cecha_symbol = 'NAPED'",
                          {{"T", typ}}).toString(), "NAP_SILNIK") << typ;
        EXPECT_EQ(wartosc("select fontstyle from typ_cecha where typ_symbol = :T and cecha_symbol = 'NAPED'",
                          {{"T", typ}}).toInt(), 4) << typ;
    }
    // PCV_DB was not marked and must not receive the feature.
    EXPECT_EQ(wartosc("select count(*) from typ_cecha where typ_symbol = 'PCV_DB' and cecha_symbol = 'NAPED'").toInt(), 0);
}

TEST_F(Edytory, ListEditsSurviveThePostOfAPageChange)
{
    gdyPokazany<TFTypEdit>([&](TFTypEdit& f) {
        f.PageControl1->setCurrentWidget(f.Cechy_Tab);
        ASSERT_TRUE(f.TypCecha_cds.locate("CECHA_SYMBOL", "PARAPET"));
        f.TypCecha_DBG->setFocus();
        // Deletes the row in the editor's list; the database is changed only by OK.
        QTest::keyClick(f.TypCecha_DBG, Qt::Key_Delete, Qt::ControlModifier);
        f.PageControl1->setCurrentWidget(f.Ogolne_Tab);
        wpisz(f.Symbol_DBEdit, QStringLiteral("p70-o1x"));   // "-" is no symbol key
        // Going back to the features posts the changed type row, and that post must not reload the
        // list from the database, or the deleted feature would return.
        f.PageControl1->setCurrentWidget(f.Cechy_Tab);   // posts the type row
        EXPECT_FALSE(f.Typ_IBQ.isEditing());
        EXPECT_FALSE(f.TypCecha_cds.locate("CECHA_SYMBOL", "PARAPET"));   // the deletion is kept
        // Six features less the deleted one.
        EXPECT_EQ(f.TypCecha_cds.recordCount(), 5);
        f.OK_Btn->click();
    });
    EXPECT_TRUE(TFTypEdit::Uruchom(nullptr, *main, aEdit, {{"PCV70", "PCV_O1"}}, "PCV70", "PCV_O1", "PL", 0));
    EXPECT_EQ(wartosc("select symbol from typ where typ_symbol = 'PCV_O1'").toString(), "P70O1X");
    EXPECT_EQ(wartosc("select count(*) from typ_cecha where typ_symbol = 'PCV_O1' and cecha_symbol = 'PARAPET'").toInt(), 0);
    // The same feature of another type is left alone.
    EXPECT_EQ(wartosc("select count(*) from typ_cecha where typ_symbol = 'PCV_O2' and cecha_symbol = 'PARAPET'").toInt(), 1);
    // With one type, deleting renumbers the rest.
    EXPECT_EQ(wartosc("select max(lp) from typ_cecha where typ_symbol = 'PCV_O1'").toInt(), 5);
}

TEST_F(Edytory, DuplicateSymbolsAndNamesShowTheirMessagesAndChangeNothing)
{
    auto nazwa = [&](const char* sql) { return wartosc(QString::fromLatin1(sql)).toString(); };
    const QString nazwaSystemu = nazwa("select nazwa from system_nazwa where sys_symbol = 'PCV70' and jezyk = 'PL'");
    const QString nazwaTypu = nazwa("select nazwa from typ_nazwa where typ_symbol = 'PCV_O1' and jezyk = 'PL'");
    const QString nazwaPozycji = nazwa("select nazwa from cennik_nazwa where cennik_symbol = 'SZ_3SZ' and jezyk = 'PL'");
    const QString nazwaGrupy = nazwa("select nazwa from cennikgr_nazwa where grupa_symbol = 'G_SZYBY' and jezyk = 'PL'");
    // nowySystem reads an empty name as "skip the name step", so a missing demo name would quietly
    // turn a name case into something else.
    ASSERT_FALSE(nazwaSystemu.isEmpty() || nazwaTypu.isEmpty() || nazwaPozycji.isEmpty() || nazwaGrupy.isEmpty());

    // A symbol typed into a new record; adding a name posts the record first.
    struct Symbol {
        const char* opis;
        const char* symbol;
        const char* tekst;
        std::function<void(const QString& symbol)> krok;
    };
    // Serves both kinds of case, with an empty argument leaving its step out. With a symbol, the
    // record itself fails when the name insert posts it. With a name, the record goes through and
    // the name's own Post fails.
    auto nowySystem = [&](const QString& symbol, const QString& nazwaPl) {
        TFSysEdit f(nullptr, *main);
        f.show();
        f.OpenTables();
        f.System_IBQ.insert();
        if (!symbol.isEmpty()) wpisz(f.SysSymbol_DBEdit, symbol);
        f.Nazwa_DBN->click(platform::DbNavigator::Insert);
        if (!nazwaPl.isEmpty()) {
            wpiszNazwe(f.Nazwa_DBG, nazwaPl, QStringLiteral("PL"));
            f.Nazwa_DBN->click(platform::DbNavigator::Post);
        } else {
            EXPECT_FALSE(f.SystemNazwa_IBQ.isEditing());   // the insert was abandoned
            // A widget reports the focus only while its window is active, so the check gives way
            // when the desktop did not activate the window.
            EXPECT_TRUE(f.SysSymbol_DBEdit->hasFocus() || !f.isActiveWindow());
        }
        f.done(QDialog::Rejected);
    };
    // System and type symbols may be typed in upper case; the item and group fields drop such
    // keys, so their cases use lower case.
    const Symbol symbole[] = {
        {"system", "ALU60", "System o tym symbolu już istnieje.", [&](const QString& s) { nowySystem(s, {}); }},
        {"system = symbol 2 of another", "A60", "Element cennika o tym symbolu już istnieje.",
         [&](const QString& s) { nowySystem(s, {}); }},
        {"type", "PCV_O2", "Typ o tym symbolu już istnieje.", [&](const QString& s) {
             TFTypEdit f(nullptr, *main);
             f.show();
             // These fields are set by hand because Uruchom is not used: the action and the system
             // before openTables, the position before the insert.
             f.akcja = aInsert;
             f.SYS_symbol = "PCV70";
             f.openTables();
             f.LP = 3;
             f.Typ_IBQ.insert();
             wpisz(f.TypSymbol_DBEdit, s);
             f.Nazwa_DBN->click(platform::DbNavigator::Insert);
             EXPECT_FALSE(f.TypNazwa_IBQ.isEditing());
             f.done(QDialog::Rejected);
         }},
        {"item", "kol_dab", "Element cennika o tym symbolu już istnieje.", [&](const QString& s) {
             TFCenEdit f(nullptr, *main);
             f.show();
             f.akcja = aInsert;
             // KOL_DAB belongs to the colours and the new item goes into the glass group, so an
             // item symbol is unique across groups.
             f.GRUPA_SYMBOL = "G_SZYBY";
             f.JEZYK = "PL";
             f.openTables();
             f.Cennik_IBQ.insert();
             wpisz(f.CennikSymbol_DBEdit, s);
             f.Nazwa_DBN->click(platform::DbNavigator::Insert);
             EXPECT_FALSE(f.CennikNazwa_IBQ.isEditing());
             f.done(QDialog::Rejected);
         }},
        {"group", "g_szyby", "Grupa o tym symbolu już istnieje.", [&](const QString& s) {
             TFgrupaEdit f(nullptr, *main);
             f.show();
             f.PARENT_SYMBOL = "WYPOS";
             f.openTables();
             f.CennikGR_IBQ.insert();
             wpisz(f.Symbol_DBEdit, s);
             // Here OK runs into the duplicate by itself, with no name added first, and the dialog
             // has to stay open.
             f.OK_Btn->click();
             EXPECT_TRUE(f.isVisible());
             f.done(QDialog::Rejected);
         }},
    };
    for (const Symbol& c : symbole) {
        messages.messages.clear();
        c.krok(QString::fromLatin1(c.symbol));
        EXPECT_TRUE(jestKomunikat(QString::fromUtf8(c.tekst))) << c.opis;
        // The failed record must leave nothing behind after the dialog is cancelled.
        EXPECT_EQ(stan(), przed) << c.opis;
    }

    // Names: one per language, and a name used once per language (types: per system).
    struct Nazwa {
        const char* opis;
        const char* tekst;
        std::function<void()> krok;
    };
    const Nazwa nazwy[] = {
        {"system name", "System o tej nazwie już istnieje.", [&] { nowySystem({}, nazwaSystemu); }},
        {"second name in one language", "Nazwa w wybranym języku już istnieje.", [&] {
             TFSysEdit f(nullptr, *main);
             f.show();
             f.SYS_SYMBOL = "PCV70";
             f.OpenTables();
             f.Nazwa_DBN->click(platform::DbNavigator::Insert);
             // The text is new and only the language repeats, since PCV70 already has a Polish
             // name. So this case tests the one-name-per-language rule alone.
             wpiszNazwe(f.Nazwa_DBG, QStringLiteral("Inna nazwa"), QStringLiteral("PL"));
             f.Nazwa_DBN->click(platform::DbNavigator::Post);
             f.done(QDialog::Rejected);
         }},
        {"type name", "Typ o tej nazwie już istnieje.", [&] {
             TFTypEdit f(nullptr, *main);
             f.show();
             f.akcja = aInsert;
             f.SYS_symbol = "PCV70";
             f.openTables();
             // No symbol is typed, so the symbol cannot be what collides and the message must come
             // from the name.
             f.Typ_IBQ.insert();
             f.Nazwa_DBN->click(platform::DbNavigator::Insert);
             wpiszNazwe(f.Nazwa_DBG, nazwaTypu, QStringLiteral("PL"));
             f.Nazwa_DBN->click(platform::DbNavigator::Post);
             f.done(QDialog::Rejected);
         }},
        {"item name", "Element o tej nazwie już istnieje.", [&] {
             TFCenEdit f(nullptr, *main);
             f.show();
             f.akcja = aInsert;
             f.GRUPA_SYMBOL = "G_SZYBY";
             f.openTables();
             f.Cennik_IBQ.insert();
             f.Nazwa_DBN->click(platform::DbNavigator::Insert);
             wpiszNazwe(f.Nazwa_DBG, nazwaPozycji, QStringLiteral("PL"));
             f.Nazwa_DBN->click(platform::DbNavigator::Post);
             f.done(QDialog::Rejected);
         }},
        {"group name", "Grupa o tej nazwie już istnieje.", [&] {
             TFgrupaEdit f(nullptr, *main);
             f.show();
             f.PARENT_SYMBOL = "WYPOS";
             f.openTables();
             f.CennikGR_IBQ.insert();
             // Posts the group first; after that only its name can be refused.
             f.Nazwa_DBN->click(platform::DbNavigator::Insert);
             wpiszNazwe(f.Nazwa_DBG, nazwaGrupy, QStringLiteral("PL"));
             f.Nazwa_DBN->click(platform::DbNavigator::Post);
             f.done(QDialog::Rejected);
         }},
    };
    for (const Nazwa& c : nazwy) {
        messages.messages.clear();
        c.krok();
        EXPECT_TRUE(jestKomunikat(QString::fromUtf8(c.tekst))) << c.opis;
        EXPECT_EQ(stan(), przed) << c.opis;
    }
}

TEST_F(Edytory, PicturesThatCannotBeShownAndJunkInNumbersChangeNothing)
{
    QFile wmf(dir.filePath("rys.wmf"));
    ASSERT_TRUE(wmf.open(QIODevice::WriteOnly));
    // A few leading bytes and then filler: neither this file nor the next holds a picture that
    // could be drawn.
    wmf.write(QByteArray::fromHex("d7cdc69a0000") + QByteArray(64, '\0'));
    wmf.close();
    QFile zly(dir.filePath("zly.jpg"));
    ASSERT_TRUE(zly.open(QIODevice::WriteOnly));
    zly.write(QByteArray::fromHex("ffd8ffe000104a464946") + QByteArray(30, 'x'));
    zly.close();
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(dir.filePath("dobry.png")));

    TFCenEdit f(nullptr, *main);
    f.show();
    f.CENNIK_SYMBOL = "SZ_3SZ";
    f.GRUPA_SYMBOL = "G_SZYBY";
    // The editor works on the items in SelList, so the item is entered there as well as in
    // CENNIK_SYMBOL before the tables are opened.
    f.SelList.AddItem().cennik_symbol = "SZ_3SZ";
    f.openTables();
    // A refused file must leave the stored picture byte for byte as it is, with one message for
    // each file.
    const QByteArray przedObrazem = f.Cennik_IBQ.field("PICTURE").asBytes();
    for (const QString& plik : {dir.filePath("rys.wmf"), dir.filePath("zly.jpg")}) {
        messages.messages.clear();
        EXPECT_FALSE(f.WczytajObraz(plik)) << plik.toStdString();
        EXPECT_EQ(messages.messages.size(), 1u) << plik.toStdString();
        EXPECT_EQ(f.Cennik_IBQ.field("PICTURE").asBytes(), przedObrazem);
    }
    EXPECT_TRUE(f.WczytajObraz(dir.filePath("dobry.png")));
    EXPECT_TRUE(f.Rozmiar_Label->text().endsWith(QStringLiteral("Kb")));
    // A Windows metafile is stored as it is and drawn.
    QFile dobryWmf(dir.filePath("dobry.wmf"));
    ASSERT_TRUE(dobryWmf.open(QIODevice::WriteOnly));
    dobryWmf.write(testwmf::twoSquares());
    dobryWmf.close();
    messages.messages.clear();
    EXPECT_TRUE(f.WczytajObraz(dir.filePath("dobry.wmf")));
    EXPECT_TRUE(messages.messages.empty());
    // The metafile goes into the field unconverted, and the size and the colour below come from
    // drawing it.
    EXPECT_EQ(f.Cennik_IBQ.field("PICTURE").asBytes(), testwmf::twoSquares());
    EXPECT_EQ(f.Picture_DBImage->pictureSize(), QSize(96, 48));
    EXPECT_EQ(f.Picture_DBImage->image().pixelColor(24, 24).rgb(), qRgb(255, 0, 0));

    // Junk pasted into the price and a discount: a message, the value stays.
    const double cena = f.Cennik_IBQ.field("CENA").asDouble();
    for (platform::DBLineEdit* e : {f.Cena_DBEdit, f.Rabat1_DBEdit}) {
        messages.messages.clear();
        // The field name comes from the widget's own link, so the same steps serve the price and
        // the discount.
        const QString field = e->dataLink().fieldName();
        const QVariant przedWartosc = f.Cennik_IBQ.field(field).value();
        QApplication::clipboard()->setText(QStringLiteral("12abc"));
        e->setFocus();
        e->selectAll();
        // A paste brings the letters and digits in as one text, which is judged when it is written
        // to the field.
        QTest::keySequence(e, QKeySequence::Paste);
        // commit returns false when the text could not be written to the field.
        EXPECT_FALSE(e->commit());
        EXPECT_FALSE(messages.messages.empty()) << field.toStdString();
        EXPECT_EQ(f.Cennik_IBQ.field(field).value(), przedWartosc) << field.toStdString();
    }
    EXPECT_DOUBLE_EQ(f.Cennik_IBQ.field("CENA").asDouble(), cena);

    // The margin: -10 and -5 give 16.96; -100 is refused with a message.
    f.Cennik_IBQ.edit();
    f.Cennik_IBQ.field("RABAT_SYSTEMU").setInteger(0);
    f.Cennik_IBQ.field("RABAT1").setInteger(-10);
    f.Cennik_IBQ.field("RABAT2").setInteger(-5);
    f.Marza_Btn->click();
    // 0.90 * 0.95 = 0.855 and 1 / 0.855 = 1.169591, so the margin is 16.9591.
    EXPECT_NEAR(f.Cennik_IBQ.field("MARZA").asDouble(), 16.9591, 1e-4);
    messages.messages.clear();
    f.Cennik_IBQ.field("RABAT1").setInteger(-100);
    f.Cennik_IBQ.field("RABAT2").setInteger(0);
    f.Marza_Btn->click();
    EXPECT_EQ(messages.messages.size(), 1u);
    // A discount of -100 leaves a factor of 0, which nothing can be divided by, so the margin
    // keeps its last value.
    EXPECT_NEAR(f.Cennik_IBQ.field("MARZA").asDouble(), 16.9591, 1e-4);
    // The picture, the discounts and the margin were changed only in the open record, and the
    // cancel throws them away.
    f.done(QDialog::Rejected);
    EXPECT_EQ(stan(), przed);
}

TEST_F(Edytory, InstalledHooksOpenTheEditors)
{
    // The editors are reached through a table shared by the whole program. It is put back at the
    // end, because the installed functions use main, which TearDown destroys.
    CatalogueEditors zapisane = catalogueEditors();
    InstallCatalogueEditors(*main);
    const CatalogueEditors& e = catalogueEditors();
    EXPECT_TRUE(e.editSystem && e.editTypes && e.editGroup && e.editItems && e.editFeature && e.chooseFeatureValues);
    gdyPokazany<TFCenEdit>([&](TFCenEdit& f) {
        // Three items at once: only their systems.
        EXPECT_EQ(f.PageControl1->currentWidget(), f.Ograniczenia_Tab);
        EXPECT_FALSE(f.PageControl1->isTabVisible(f.PageControl1->indexOf(f.Cena_Tab)));
        EXPECT_EQ(f.systemcennik_cds.recordCount(), 1);   // PCV70, common to all three
        f.Anuluj_Btn->click();
    });
    EXPECT_FALSE(e.editItems(nullptr, aEdit, {"KOL_DAB", "KOL_ANTR", "OP_5KOM"}, "KOL_DAB", "G_KOLORY", "Kolory",
                             "PL", 0));
    // The price table's chooser: the features of one type, positioned on the given pair.
    CennikDialogs zapisaneDialogi = cennikDialogs();
    InstallCatalogueEditors(*main);
    ASSERT_TRUE(cennikDialogs().wybierzCecheTypu);
    gdyPokazany<TFWybierzCeche>([&](TFWybierzCeche& w) {
        // The list holds the six features of PCV_O1 and not the full catalogue, and it opens on
        // the pair passed in.
        EXPECT_EQ(w.Cecha_IBQ.recordCount(), 6);
        EXPECT_EQ(w.Cecha_IBQ.field("CECHA_SYMBOL").asString(), "KOLOR");
        EXPECT_EQ(w.CechaWartosc_IBQ.field("CENNIK_SYMBOL").asString(), "KOL_DAB");
        w.Wybierz_Btn->click();
    });
    const auto c = cennikDialogs().wybierzCecheTypu(nullptr, "PCV70", "PCV_O1", "KOLOR", "KOL_DAB");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->cecha, QStringLiteral("KOLOR"));
    EXPECT_EQ(c->cennik, QStringLiteral("KOL_DAB"));
    // The names travel with the symbols, so that the caller can show the choice without another
    // query.
    EXPECT_FALSE(c->cennikNazwa.isEmpty());
    cennikDialogs() = zapisaneDialogi;
    catalogueEditors() = zapisane;
    EXPECT_EQ(stan(), przed);
}

TEST_F(Edytory, FeatureListMovesRenumbersPaintsSilverAndRequiresAFeature)
{
    // Gives the two types different lists: KLAMKA stays in PCV_O1 and is gone from PCV_DB.
    db->executeSql("delete from typ_cecha where typ_symbol = 'PCV_DB' and cecha_symbol = 'KLAMKA'", {},
                   &db->defaultTransaction());
    // The deletion has to be committed before the second connection can see it.
    db->defaultTransaction().commitRetaining();
    przed = stan();
    {
        TFTypEdit f(nullptr, *main);
        f.show();
        // Both types are selected, and the two symbols below say which of them is the current one.
        f.SelList.AddItem() = {"PCV70", "PCV_O1"};
        f.SelList.AddItem() = {"PCV70", "PCV_DB"};
        f.SYS_symbol = "PCV70";
        f.TYP_symbol = "PCV_O1";
        f.openTables();
        ASSERT_TRUE(f.TypCecha_cds.locate("CECHA_SYMBOL", "PROFIL"));
        // Searches by row number without moving the cursor, which locate has just placed on
        // PROFIL; -1 means that the feature is not in the list.
        const int klamka = [&] {
            for (int r = 0; r < f.TypCecha_cds.recordCount(); ++r)
                if (f.TypCecha_cds.valueAt(r, f.TypCecha_cds.fieldIndex("CECHA_SYMBOL")).toString() == "KLAMKA") return r;
            return -1;
        }();
        ASSERT_GE(klamka, 0);
        EXPECT_EQ(f.TypCecha_DBG->cellFontColor(klamka, "LP"), QColor(0xC0, 0xC0, 0xC0));   // in one of the two
        // An invalid colour means that the row has none of its own: the next feature is in both
        // types.
        EXPECT_FALSE(f.TypCecha_DBG->cellFontColor(klamka + 1, "LP").isValid());
        f.done(QDialog::Rejected);
    }
    gdyPokazany<TFTypEdit>([&](TFTypEdit& f) {
        f.PageControl1->setCurrentWidget(f.Cechy_Tab);
        ASSERT_TRUE(f.TypCecha_cds.locate("CECHA_SYMBOL", "PROFIL"));
        f.TypCecha_DBG->setFocus();
        // Alt+Down swaps PROFIL with SZYBA below it, so its row number goes from 0 to 1.
        QTest::keyClick(f.TypCecha_DBG, Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(f.TypCecha_cds.field("CECHA_SYMBOL").asString(), "PROFIL");   // the cursor follows the row
        EXPECT_EQ(f.TypCecha_cds.recNo(), 1);
        // Positions are given from the order of the rows, counting from 1: row 1 becomes 2.
        f.ponumeruj_Action->trigger();
        EXPECT_EQ(f.TypCecha_cds.field("LP").asInteger(), 2);
        // A new row without a feature cannot be kept; Anuluj drops it.
        gdyPokazany<TFTypCechaEdit>([&](TFTypCechaEdit& d) {
            // OK in the feature dialog demands a feature and names the missing field; a row
            // without one must not get into the list.
            d.OK_Btn->click();
            EXPECT_TRUE(d.isVisible());
            EXPECT_TRUE(jestKomunikat(QStringLiteral("CECHA_SYMBOL")));
            d.Anuluj_Btn->click();
        });
        f.Insert_Action->trigger();
        // The dropped row is gone from the list, which has its six features again.
        EXPECT_EQ(f.TypCecha_cds.recordCount(), 6);
        f.OK_Btn->click();
    });
    EXPECT_TRUE(TFTypEdit::Uruchom(nullptr, *main, aEdit, {{"PCV70", "PCV_O1"}}, "PCV70", "PCV_O1", "PL", 0));
    EXPECT_EQ(wartosc("select lp from typ_cecha where typ_symbol = 'PCV_O1' and cecha_symbol = 'PROFIL'").toInt(), 2);
    EXPECT_EQ(wartosc("select lp from typ_cecha where typ_symbol = 'PCV_O1' and cecha_symbol = 'SZYBA'").toInt(), 1);
    // The other type was not selected, so PROFIL is still first there.
    EXPECT_EQ(wartosc("select lp from typ_cecha where typ_symbol = 'PCV_O2' and cecha_symbol = 'PROFIL'").toInt(), 1);
}

TEST_F(Edytory, ChosenDrawingRenamesANewTypeAndGivesItsNames)
{
    gdyPokazany<TFTypEdit>([&](TFTypEdit& f) {
        gdyPokazany<TFWybierzRys>([&](TFWybierzRys& w) {
            // Drawings that other types of the system use are not offered.
            EXPECT_FALSE(w.Rys_IBQ->locate("RYS_SYMBOL", "PCV_O2"));
            // A drawing that belongs to another system's type may be chosen, as PCV70 does not use
            // it yet.
            EXPECT_TRUE(w.Rys_IBQ->locate("RYS_SYMBOL", "ALU_O1"));
            QTest::mouseClick(w.wybierz_btn, Qt::LeftButton);
        });
        f.rys_SB->click();
        // The drawing's symbol becomes the symbol of the type, in place of the one the new record
        // started with.
        EXPECT_EQ(f.TypSymbol_DBEdit->text(), QStringLiteral("ALU_O1"));
        // One name is taken over for each name of the drawing, so the two numbers must agree.
        EXPECT_EQ(f.TypNazwa_IBQ.recordCount(),
                  wartosc("select count(*) from rys_nazwa where rys_symbol = 'ALU_O1'").toInt());
        f.OK_Btn->click();
    });
    // A new type has nothing marked. It is placed after position 3 and so gets 4.
    EXPECT_TRUE(TFTypEdit::Uruchom(nullptr, *main, aInsert, {}, "PCV70", "PCV_O1", "PL", 3));
    EXPECT_EQ(wartosc("select lp from typ where sys_symbol = 'PCV70' and typ_symbol = 'ALU_O1'").toInt(), 4);
    EXPECT_EQ(wartosc("select nazwa from typ_nazwa where sys_symbol = 'PCV70' and typ_symbol = 'ALU_O1' and "
                      "jezyk = 'PL'").toString(),
              wartosc("select nazwa from rys_nazwa where rys_symbol = 'ALU_O1' and jezyk = 'PL'").toString());
}

TEST_F(Edytory, RenamedFeatureAndItemsReachTheDocumentRows)
{
    const QString ileCechy = QStringLiteral("select count(*) from skrzydlocecha where cecha_symbol = :S");
    const int kolor = wartosc(ileCechy, {{"S", "KOLOR"}}).toInt();
    // Without such rows the checks below would pass with nothing renamed.
    ASSERT_GT(kolor, 0);
    gdyPokazany<TFCechaEdit>([&](TFCechaEdit& f) {
        wpisz(f.Symbol_DBEdit, QStringLiteral("kolor2"));
        f.OK_Btn->click();
    });
    EXPECT_TRUE(TFCechaEdit::Uruchom(nullptr, *main, aEdit, "KOLOR", 0));
    // No row may keep the old symbol, and as many must carry the new one as carried the old, so
    // none is lost on the way.
    EXPECT_EQ(wartosc(ileCechy, {{"S", "KOLOR"}}).toInt(), 0);
    EXPECT_EQ(wartosc(ileCechy, {{"S", "KOLOR2"}}).toInt(), kolor);

    // An item used by each kind of document row.
    const struct {
        const char* stary;
        const char* nowy;
        const char* tabela;
    } pozycje[] = {{"KL_BIALA", "KL_BIALA2", "skrzydlocecha"},
                   {"PAR_WEW", "PAR_WEW2", "oknododatek"},
                   {"MOSK_RAM", "MOSK_RAM2", "dodatek"},
                   {"RB_STALY", "RB_STALY2", "rabat"}};
    for (const auto& p : pozycje) {
        // A table name cannot be a query parameter, so it is put into the text, while the symbol
        // is bound.
        const QString ile = QStringLiteral("select count(*) from %1 where cennik_symbol = :S").arg(p.tabela);
        // The number of rows before renaming; inside this loop the name hides the fixture's
        // fingerprint.
        const int przed = wartosc(ile, {{"S", p.stary}}).toInt();
        ASSERT_GT(przed, 0) << p.stary;
        const QString grupa =
            wartosc("select grupa_symbol from cennik where cennik_symbol = :S", {{"S", p.stary}}).toString();
        gdyPokazany<TFCenEdit>([&](TFCenEdit& f) {
            // Typed in lower case, since this field drops upper-case letters and turns the others
            // into upper case.
            wpisz(f.CennikSymbol_DBEdit, QString::fromLatin1(p.nowy).toLower());
            f.OK_Btn->click();
        });
        EXPECT_TRUE(TFCenEdit::Uruchom(nullptr, *main, aEdit, {p.stary}, p.stary, grupa, "x", "PL", 0)) << p.stary;
        EXPECT_EQ(wartosc(ile, {{"S", p.stary}}).toInt(), 0) << p.stary;
        EXPECT_EQ(wartosc(ile, {{"S", p.nowy}}).toInt(), przed) << p.stary;
    }
}

TEST_F(Edytory, AnulujInTheFeatureDialogKeepsTheRowAsItWas)
{
    // A value in frys shows that cancelling brings back the whole row and not the feature symbol
    // alone.
    db->executeSql("update typ_cecha set frys = 'rysuj(1)' where typ_symbol = 'PCV_O1' and cecha_symbol = 'KLAMKA'", {},
                   &db->defaultTransaction());
    db->defaultTransaction().commitRetaining();
    gdyPokazany<TFTypEdit>([&](TFTypEdit& f) {
        f.PageControl1->setCurrentWidget(f.Cechy_Tab);
        ASSERT_TRUE(f.TypCecha_cds.locate("CECHA_SYMBOL", "KLAMKA"));
        gdyPokazany<TFTypCechaEdit>([&](TFTypCechaEdit& d) {
            gdyPokazany<TFWybierzCeche>([&](TFWybierzCeche& w) {
                ASSERT_TRUE(w.Cecha_IBQ.locate("CECHA_SYMBOL", "NAPED"));
                w.Wybierz_Btn->click();
            });
            // The chosen feature lands in the shared list at once, before the dialog's own OK, so
            // Anuluj has to undo a change that has already been made.
            d.Cecha_Btn->click();
            EXPECT_EQ(f.TypCecha_cds.field("CECHA_SYMBOL").asString(), "NAPED");
            d.Anuluj_Btn->click();
        });
        f.TypCecha_DBG->setFocus();
        QTest::keyClick(f.TypCecha_DBG, Qt::Key_Return);   // Edycja
        // After the cancel the row is KLAMKA again and still the current one.
        EXPECT_EQ(f.TypCecha_cds.field("CECHA_SYMBOL").asString(), "KLAMKA");
        // The type is saved after all, so a leftover of the cancelled change would now reach the
        // database.
        f.OK_Btn->click();
    });
    EXPECT_TRUE(TFTypEdit::Uruchom(nullptr, *main, aEdit, {{"PCV70", "PCV_O1"}}, "PCV70", "PCV_O1", "PL", 0));
    EXPECT_EQ(wartosc("select frys from typ_cecha where typ_symbol = 'PCV_O1' and cecha_symbol = 'KLAMKA'").toString(),
              "rysuj(1)");
    EXPECT_EQ(wartosc("select count(*) from typ_cecha where typ_symbol = 'PCV_O1' and cecha_symbol = 'NAPED'").toInt(), 0);
    // The frys set above does not disturb this comparison, as the fingerprint only counts the
    // features of the types.
    EXPECT_EQ(stan(), przed);
}

TEST_F(Edytory, MovesWithTwoTypesReorderOnlyTheTypesThatHaveTheFeature)
{
    // Leaves KLAMKA in just one of the two types that are edited together below.
    db->executeSql("delete from typ_cecha where typ_symbol = 'PCV_DB' and cecha_symbol = 'KLAMKA'", {},
                   &db->defaultTransaction());
    db->defaultTransaction().commitRetaining();
    // Writes a type's features as "symbol=position" in the order of their positions, so one
    // comparison covers both order and numbers.
    auto kolejnosc = [&](const char* typ) {
        return wartosc("select list(cecha_symbol || '=' || lp, ',') from (select * from typ_cecha where sys_symbol = "
                       "'PCV70' and typ_symbol = :T order by lp)",
                       {{"T", typ}}).toString().toStdString();
    };
    // Read after the deletion, so this is the order PCV_DB must keep.
    const std::string db0 = kolejnosc("PCV_DB");
    const std::string o1 = kolejnosc("PCV_O1");
    ASSERT_EQ(o1, "PROFIL=1,SZYBA=2,KOLOR=3,OKUCIE=4,KLAMKA=5,PARAPET=6");
    // The second round starts from what the first one stored: KLAMKA goes from 5 to 4 and then,
    // with renumbering, from 4 to 3.
    for (bool ponumeruj : {false, true}) {
        gdyPokazany<TFTypEdit>([&](TFTypEdit& f) {
            // No page is chosen first, because with two types the editor already opens on the
            // features.
            ASSERT_TRUE(f.TypCecha_cds.locate("CECHA_SYMBOL", "KLAMKA"));
            f.TypCecha_DBG->setFocus();
            QTest::keyClick(f.TypCecha_DBG, Qt::Key_Up, Qt::AltModifier);
            if (ponumeruj) f.ponumeruj_Action->trigger();
            f.OK_Btn->click();
        });
        EXPECT_TRUE(TFTypEdit::Uruchom(nullptr, *main, aEdit, {{"PCV70", "PCV_O1"}, {"PCV70", "PCV_DB"}}, "PCV70",
                                       "PCV_O1", "PL", 0));
        // PCV_DB does not have the moved feature, so neither the move nor the renumbering may
        // touch its positions.
        EXPECT_EQ(kolejnosc("PCV_DB"), db0) << ponumeruj;
    }
    // In the type that has it, KLAMKA went above OKUCIE, then above KOLOR.
    EXPECT_EQ(kolejnosc("PCV_O1"), "PROFIL=1,SZYBA=2,KLAMKA=3,KOLOR=4,OKUCIE=5,PARAPET=6");
}

TEST_F(Edytory, ParametersTypedOneAfterAnotherEachGetARowOfTheirOwn)
{
    // Keys go where the user's keys go: to the widget with the focus.
    auto pisz = [](const QString& tekst) {
        for (const QChar c : tekst) {
            // Asked for again at each key, because the first one may open a cell editor that then
            // takes the focus.
            QWidget* w = QApplication::focusWidget();
            ASSERT_NE(w, nullptr);
            QTest::keyClick(w, c.toLatin1());
        }
    };
    auto klawisz = [](Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k);
        // Lets the grid move the focus and close its editor before the next key is sent.
        QApplication::processEvents();
    };
    gdyPokazany<TFSysEdit>([&](TFSysEdit& f) {
        f.activateWindow();
        // While no window of the program is active there is no focus widget to send keys to.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        // The tab widget expects the page itself, and that is the parent of the parameter frame.
        f.PageControl1->setCurrentWidget(f.FrParam1->parentWidget());
        // The real button is looked up and clicked with the mouse, because its enabled state is
        // part of what is tested.
        QToolButton* plus = f.FrParam1->DBNavigator1->findChild<QToolButton*>("nbInsert");
        ASSERT_NE(plus, nullptr);
        for (const auto& [nazwa, wartosc] : {std::pair{"Grubosc", "5"}, std::pair{"Nowy", "7"}}) {
            // In the second round this shows that the first parameter was posted and the navigator
            // is ready for another row.
            ASSERT_TRUE(plus->isEnabled()) << nazwa;
            QTest::mouseClick(plus, Qt::LeftButton);
            pisz(QString::fromLatin1(nazwa));
            // Tab carries the typing from the name to the value of the same row.
            klawisz(Qt::Key_Tab);
            pisz(QString::fromLatin1(wartosc));
            klawisz(Qt::Key_Return);   // posts the row
            EXPECT_FALSE(f.SystemParam_IBQ.isEditing()) << nazwa;
        }
        f.OK_Btn->click();
    });
    EXPECT_TRUE(TFSysEdit::Uruchom(nullptr, *main, aEdit, "PCV70", "PL", 0));
    // The cast drops the decimals for easy reading. The rows are sorted by name, so the two new
    // parameters stand between the three that PCV70 already had.
    EXPECT_EQ(wartosc("select list(nazwa || '=' || cast(wartosc as integer), ',') from (select * from system_param "
                      "where sys_symbol = 'PCV70' order by nazwa)").toString().toStdString(),
              "CenaM2=450,Grubosc=5,Minimum=380,Nowy=7,Uf=1");
}

// A number beyond its column, typed into an editor, is refused with a text of
// the interface language that names the field by its caption and gives the
// range; the stored value stays, in Polish and in English.
TEST_F(Edytory, NumbersBeyondTheirColumnAreRefusedByCaptionInBothLanguages)
{
    LngIni = platform::IniFile::open(QStringLiteral(ZORVA_SOURCE_DIR) + "/resources/ZORVA500.LNG");
    // The language is global, so a destructor sets it back to Polish even when a failed ASSERT
    // ends the test early.
    struct Restore { ~Restore() { UiLanguageCode = "PL"; } } restore;
    // system chooses the editor to run, and komunikat is the complete text expected, caption and
    // range included.
    struct Case {
        const char* jezyk;
        bool system;   // the system's margin; otherwise the item's price
        const char* wpisane;
        const char* komunikat;
    };
    // "1e308" is a proper number and fails on the range, while "abc" is no number and gets another
    // text. The margin has four decimals and the price two, which shows in the ranges.
    const Case cases[] = {
        {"PL", true, "1e308", "Pole 'Marża' przyjmuje liczby od -99 999 999 999 999,9999 do 99 999 999 999 999,9999."},
        {"PL", false, "123456789012345678901234567890",
         "Pole 'Cena' przyjmuje liczby od -99 999 999 999 999,99 do 99 999 999 999 999,99."},
        {"PL", true, "abc", "'abc' nie jest poprawną liczbą w polu 'Marża'."},
        {"EN", true, "1e308", "The field 'Margin' takes numbers from -99 999 999 999 999,9999 up to 99 999 999 999 999,9999."},
        {"EN", false, "abc", "'abc' is not a valid number for the field 'Price'."},
    };
    const QString marza = wartosc("select cast(marza as varchar(30)) from system where sys_symbol = 'PCV70'").toString();
    const QString cena = wartosc("select cast(cena as varchar(30)) from cennik where cennik_symbol = 'SZ_3SZ'").toString();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.jezyk) + " " + c.wpisane);
        // Set before the editor is opened, so that the captions and the message come out in the
        // same language.
        UiLanguageCode = QString::fromLatin1(c.jezyk);
        messages.messages.clear();
        // The steps both editors share; each caller passes its field together with the page and
        // tab widget needed to bring it into view.
        auto krok = [&](QDialog& f, platform::DBLineEdit* e, QWidget* zakladka, QTabWidget* zakladki) {
            f.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
            zakladki->setCurrentWidget(zakladka);
            wpisz(e, QString::fromLatin1(c.wpisane));
            // Leaving the field is what triggers the check, and it must give exactly one message.
            e->clearFocus();   // leaving the field writes it
            ASSERT_EQ(messages.messages.size(), 1u);
            EXPECT_EQ(messages.messages[0].text.toStdString(), c.komunikat);
            // The refused text was never stored, so OK goes through with the old value, and
            // closing lets Uruchom return.
            f.accept();   // OK: the field holds what it held
        };
        if (c.system) {
            gdyPokazany<TFSysEdit>([&](TFSysEdit& f) {
                // This page is reached from the field, two parents up.
                krok(f, f.Marza_DBEdit, f.Marza_DBEdit->parentWidget()->parentWidget(), f.PageControl1);
            });
            TFSysEdit::Uruchom(nullptr, *main, aEdit, "PCV70", "PL", 0);
        } else {
            gdyPokazany<TFCenEdit>([&](TFCenEdit& f) { krok(f, f.Cena_DBEdit, f.Cena_Tab, f.PageControl1); });
            TFCenEdit::Uruchom(nullptr, *main, aEdit, {}, "SZ_3SZ", "G_SZYBY", "Szyby", "PL", 0);
        }
        // Both values are compared in each case, so a number written to the wrong record would
        // show too.
        EXPECT_EQ(wartosc("select cast(marza as varchar(30)) from system where sys_symbol = 'PCV70'").toString(), marza);
        EXPECT_EQ(wartosc("select cast(cena as varchar(30)) from cennik where cennik_symbol = 'SZ_3SZ'").toString(), cena);
    }
}

// A cleared symbol or name is no value: OK is refused with "Pole 'X' jest
// wymagane." naming the field by its caption, the dialog stays open with the
// field empty, and nothing with an empty key reaches the catalogue.
TEST_F(Edytory, ClearedSymbolOrNameIsRefusedAsMissing)
{
    // Clears the field with the keyboard, as a user would, after bringing its window to the front.
    // It works for form fields and for the editor of a grid cell.
    auto wyczysc = [](QLineEdit* e) {
        e->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(e->window()));
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
    };
    struct Case {
        const char* opis;
        const char* komunikat;
        std::function<void()> uruchom;
    };
    // Presses OK and expects one message and a dialog that is still open, then closes it with
    // reject so that Uruchom can return. The cast is valid because each editor passed in is a
    // TKatalogEdytor.
    auto sprawdz = [&](QDialog& f, QLineEdit* symbol, const char* komunikat) {
        messages.messages.clear();
        QTest::mouseClick(static_cast<TKatalogEdytor&>(f).OK_Btn, Qt::LeftButton);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].text.toStdString(), komunikat);
        EXPECT_TRUE(f.isVisible());
        // The field must stay empty and not fall back to the old symbol. The feature name has no
        // field of its own on the form and passes nullptr.
        if (symbol) EXPECT_EQ(symbol->text(), QString());
        f.reject();
    };
    const Case cases[] = {
        {"system", "Pole 'Symbol' jest wymagane.", [&] {
             gdyPokazany<TFSysEdit>([&](TFSysEdit& f) {
                 wyczysc(f.SysSymbol_DBEdit);
                 sprawdz(f, f.SysSymbol_DBEdit, "Pole 'Symbol' jest wymagane.");
             });
             TFSysEdit::Uruchom(nullptr, *main, aEdit, "PCV70", "PL", 0);
         }},
        {"feature name", "Pole 'Nazwa' jest wymagane.", [&] {
             gdyPokazany<TFCechaEdit>([&](TFCechaEdit& f) {
                 ASSERT_TRUE(f.CechaNazwa_IBQ.locate("JEZYK", "PL"));
                 f.Nazwa_DBG->setFocus();
                 // The cleared text is still in the open cell editor when OK is pressed, so OK has
                 // to take it over before it checks the name.
                 ASSERT_TRUE(f.Nazwa_DBG->openEditor("NAZWA"));
                 wyczysc(qobject_cast<QLineEdit*>(f.Nazwa_DBG->cellEditor()));
                 sprawdz(f, nullptr, "Pole 'Nazwa' jest wymagane.");
             });
             TFCechaEdit::Uruchom(nullptr, *main, aEdit, "KOLOR", 0);
         }},
        {"type", "Pole 'Symbol' jest wymagane.", [&] {
             gdyPokazany<TFTypEdit>([&](TFTypEdit& f) {
                 wyczysc(f.TypSymbol_DBEdit);
                 sprawdz(f, f.TypSymbol_DBEdit, "Pole 'Symbol' jest wymagane.");
             });
             TFTypEdit::Uruchom(nullptr, *main, aEdit, {{"PCV70", "PCV_O1"}}, "PCV70", "PCV_O1", "PL", 0);
         }},
        {"item", "Pole 'Symbol' jest wymagane.", [&] {
             gdyPokazany<TFCenEdit>([&](TFCenEdit& f) {
                 wyczysc(f.CennikSymbol_DBEdit);
                 sprawdz(f, f.CennikSymbol_DBEdit, "Pole 'Symbol' jest wymagane.");
             });
             TFCenEdit::Uruchom(nullptr, *main, aEdit, {}, "SZ_3SZ", "G_SZYBY", "Szyby", "PL", 0);
         }},
        {"group", "Pole 'Symbol' jest wymagane.", [&] {
             gdyPokazany<TFgrupaEdit>([&](TFgrupaEdit& f) {
                 wyczysc(f.Symbol_DBEdit);
                 sprawdz(f, f.Symbol_DBEdit, "Pole 'Symbol' jest wymagane.");
             });
             TFgrupaEdit::Uruchom(nullptr, *main, aEdit, "G_SZYBY", "WYPOS", 0);
         }},
        {"feature", "Pole 'Symbol' jest wymagane.", [&] {
             gdyPokazany<TFCechaEdit>([&](TFCechaEdit& f) {
                 wyczysc(f.Symbol_DBEdit);
                 sprawdz(f, f.Symbol_DBEdit, "Pole 'Symbol' jest wymagane.");
             });
             TFCechaEdit::Uruchom(nullptr, *main, aEdit, "KOLOR", 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opis);
        c.uruchom();
        // Checked after each case, so that a change is reported under the case that caused it.
        EXPECT_EQ(stan(), przed);
    }
    // Six counts added up in a single row; the sum is 0 only if each of them is 0.
    EXPECT_EQ(wartosc("select (select count(*) from system where sys_symbol = '') + (select count(*) from typ where "
                      "typ_symbol = '') + (select count(*) from cennik where cennik_symbol = '') + (select count(*) "
                      "from cennikgr where grupa_symbol = '') + (select count(*) from cecha where cecha_symbol = '') + "
                      "(select count(*) from cecha_nazwa where nazwa = '') from rdb$database").toInt(), 0);
}

// Pasting into a symbol gives what typing the same text gives: lower-case
// letters taken in upper case, a blank as "_"; a key typing drops refuses
// the paste.
TEST_F(Edytory, PastedSymbolIsTakenAsTyped)
{
    struct Case {
        const char* schowek;
        const char* tekst;   // nullptr: refused with a message
    };
    // Typing would just leave out the "A" or the "-"; a paste containing such a key is refused as
    // a whole with a message.
    const Case cases[] = {{"ab_1 c", "AB_1_C"}, {"szyba9", "SZYBA9"}, {"Ab", nullptr}, {"a-b", nullptr}};
    // Runs the same texts through a group symbol and an item symbol, as both must follow one rule.
    for (bool grupa : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(grupa ? "group " : "item ") + c.schowek);
            messages.messages.clear();
            // Pastes over the whole field and checks either the result or the single message.
            auto wklej = [&](platform::DBLineEdit* e) {
                QApplication::clipboard()->setText(QString::fromLatin1(c.schowek));
                e->setFocus();
                e->selectAll();
                QTest::keySequence(e, QKeySequence::Paste);
                if (c.tekst) {
                    EXPECT_TRUE(messages.messages.empty());
                    EXPECT_EQ(e->text(), QString::fromLatin1(c.tekst));
                    // The same text typed gives the same.
                    e->selectAll();
                    QTest::keyClicks(e, QString::fromLatin1(c.schowek));
                    EXPECT_EQ(e->text(), QString::fromLatin1(c.tekst));
                } else {
                    ASSERT_EQ(messages.messages.size(), 1u);
                }
            };
            if (grupa) {
                TFgrupaEdit f(nullptr, *main);
                f.show();
                f.GRUPA_SYMBOL = "G_SZYBY";
                f.PARENT_SYMBOL = "WYPOS";
                f.openTables();
                wklej(f.Symbol_DBEdit);
                f.done(QDialog::Rejected);
            } else {
                TFCenEdit f(nullptr, *main);
                f.show();
                f.CENNIK_SYMBOL = "SZ_3SZ";
                f.GRUPA_SYMBOL = "G_SZYBY";
                // The item editor needs its item in the selection too, while the group editor
                // above takes its key alone.
                f.SelList.AddItem().cennik_symbol = "SZ_3SZ";
                f.openTables();
                wklej(f.CennikSymbol_DBEdit);
                f.done(QDialog::Rejected);
            }
        }
    }
    // All sessions ended in a cancel, so no pasted symbol may have reached the catalogue.
    EXPECT_EQ(stan(), przed);
}
