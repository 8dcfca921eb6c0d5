// The price-list window opened by F6 from the launcher on a demo copy and
// driven through its widgets, with fake catalogue editors and dialogs. A
// second connection checks that each change is committed when its action ends.

#include <gtest/gtest.h>

#include <QApplication>
#include <deque>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "app/CennikStart.h"
#include "app/MainDM.h"
#include "app/UMainZorva500.h"
#include "common/Common.h"
#include "drawing/DrawingServices.h"
#include "drawing/Uokno.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlScript.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/DataGrid.h"
#include "pricelist/CennikHooks.h"
#include "pricelist/CennikLogika.h"
#include "pricelist/CennikUslugi.h"
#include "pricelist/UCennik.h"
#include "pricelist/UFxEdit.h"
#include "pricelist/UPrzecena.h"
#include "pricelist/UTypEdit.h"
#include "support/GdyPokazany.h"
#include "SignedInTest.h"

namespace {

// A drawing editor that saves a two-sash window, or closes without saving.
class EdytorTestowy : public TEdytorRysunku {
public:
    // Set by a test before it opens the editor: true makes Edytuj draw and report a save, false
    // makes it leave the drawing alone and report none.
    bool zapisz = true;
    // Counts calls whether or not they save, so a test can tell a cancelled edit from an editor
    // that was never opened.
    int wywolania = 0;
    void InicjujOkno(TOkno&) override {}
    // Answers at once without showing a window. The return value is the caller's sign to store or
    // discard the drawing, so it must agree with whether okno was filled in.
    bool Edytuj(TOkno& okno, const QString&) override
    {
        ++wywolania;
        if (zapisz) ZrobOknoDwuskrzydlowe(okno);
        return zapisz;
    }
};

// Fixture that swaps the catalogue editors, dialogs and drawing editor, all reached through global
// hooks, for fakes that write to otwarteOkna or count calls. The fakes capture this and the
// drawing editor is a member, so the hooks must be reset before the fixture is destroyed.
class CennikTest : public testing_support::SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        // Fixes the starting language before any window exists; tests that read Polish names or
        // expect "PL" in the language box depend on it.
        UserIni->writeString("opcje", "SelLng", "PL");
        win = std::make_unique<TFMainZorva500>();
        // Has to run before the fakes are assigned, since it installs the program's own editors
        // and would overwrite them. One test below calls it again for exactly that effect.
        InstallCennik(*win);
        // Every editor and dialog only records that it was opened.
        auto& ed = cennik::catalogueEditors();
        // otwarte returns false, so one expression both records the opening and gives the editor's
        // answer. None of these fakes touches the database.
        ed.editSystem = [this](QWidget*, TDBAkcja, const QString&, const QString&, int) { return otwarte("system"); };
        ed.editTypes = [this](QWidget*, TDBAkcja, const QList<cennik::TTypPK>&, const QString&, const QString&,
                              const QString&, int) { return otwarte("typy"); };
        ed.editGroup = [this](QWidget*, TDBAkcja, const QString&, const QString&, int) { return otwarte("grupa"); };
        ed.editItems = [this](QWidget*, TDBAkcja, const QStringList&, const QString&, const QString&, const QString&,
                              const QString&, int) { return otwarte("pozycje"); };
        ed.editFeature = [this](QWidget*, TDBAkcja, const QString&, int) { return otwarte("cecha"); };
        // Has to return an optional list, so it cannot pass on the bool from otwarte; the empty
        // optional stands for a dialog closed without a choice.
        ed.chooseFeatureValues = [this](QWidget*, const QString&, const QString&, const QString&, bool) {
            otwarte("wartosci");
            return std::optional<QStringList>();
        };
        auto& d = cennik::cennikDialogs();
        d.tabelaTyp = [this](QWidget*, const QString&, const QString&, const QString&) { otwarte("tabela"); };
        d.tabelaCennik = [this](QWidget*, const QString&, const QString&) { otwarte("tabela"); };
        // Default answer is no mark-down at all. Tests that need a percentage replace this one
        // hook after SetUp has run.
        d.przecena = [this](QWidget*, const QString&) {
            otwarte("przecena");
            return std::optional<cennik::CennikDialogs::Przecena>();
        };
        // Also records the group number and the current key, which lets a test check the
        // arguments: with gr 0 on system PCV70 the entry is "rabat 0 PCV70".
        d.rabatDealerski = [this](QWidget*, int gr, const cennik::CennikDialogs::Klucze& k) {
            otwarte(QString("rabat %1 %2").arg(gr).arg(k.biezacy));
            return false;
        };
        // One hook serves two commands; the flag picks the recorded word, giving "cechy PCV70" or
        // "ograniczenia PCV70".
        d.kopiujCechy = [this](QWidget*, bool ograniczenia, const QString& sys) {
            otwarte(QString(ograniczenia ? "ograniczenia " : "cechy ") + sys);
        };
        // The returned pointer is the editor that was registered before; it is kept so that
        // TearDown can put it back.
        poprzedniEdytor = UstawEdytorRysunku(&edytor);
    }
    // Undoes SetUp while the fixture is still alive. The hook tables are global, so lambdas left
    // in them would keep a dangling this into the next test.
    void TearDown() override
    {
        UstawEdytorRysunku(poprzedniEdytor);
        cennik::catalogueEditors() = {};
        cennik::cennikDialogs() = {};
        cennik::uslugiCennika() = {};
        SignedInTest::TearDown();
    }
    // Appends to the log in call order, which tests compare as a whole list. The constant false
    // lets the editor fakes return this call directly.
    bool otwarte(const QString& co)
    {
        otwarteOkna << co;
        return false;
    }
    // The window through the launcher's "Cennik" action, closed after `f`
    // as Escape closes it.
    void cennik(const std::function<void(TFCennik&)>& f, bool klawiszem = false)
    {
        // Proves that the callback ran. Without the check at the end, a window that never opened
        // would skip every expectation in f and the test would still pass.
        bool byl = false;
        // Arms the callback and does not open anything itself. It must run before the key press or
        // trigger, because by the time either returns the window has already been used and closed.
        const auto krok = [&] {
            testing_support::gdyPokazany<TFCennik>([&](TFCennik& c) {
                byl = true;
                c.activateWindow();
                // Simulated keys and focus changes depend on an active window, so f must not start
                // before activation.
                EXPECT_TRUE(QTest::qWaitForWindowActive(&c));
                f(c);
                // f may have closed the window itself, as the Escape test does; reject is for a
                // window that is still open.
                if (c.isVisible()) c.reject();
            });
        };
        // A failed ASSERT leaves just this helper, not the calling test, whose remaining lines
        // still run.
        ASSERT_TRUE(win->cennik_action->isEnabled());
        if (klawiszem) {
            // A shortcut fires only in an active window, so the launcher has to be shown and
            // activated before F6 is sent. The trigger path needs neither.
            win->show();
            win->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
            krok();
            QTest::keyClick(win.get(), Qt::Key_F6);
        } else {
            krok();
            win->cennik_action->trigger();
        }
        EXPECT_TRUE(byl);
    }
    // What another connection sees (committed rows only).
    QString zBazy(const QString& sql)
    {
        // Gives one string with columns joined by ":" and rows by ",", for example
        // "PAR_ZEW:1,PAR_WEW:2". Queries with more than one row need an order by for a stable
        // comparison.
        return copy.rowsAsText(sql);
    }
    // Reads the field's stored values in dataset order, unlike pokazane, which returns the text
    // the grid paints.
    static QStringList kolumna(zdb::Dataset& ds, const QString& pole)
    {
        QStringList out;
        const int f = ds.fieldIndex(pole);
        for (int r = 0; r < ds.recordCount(); ++r) out << ds.valueAt(r, f).toString();
        return out;
    }
    // Returns what the user sees, after formatting: a price of 11 comes back as "11,00" and a
    // missing name as "?". It covers the rows the grid model holds at that moment, which for a
    // long list may be just the pages read so far.
    static QStringList pokazane(platform::DataGrid* g, const QString& pole)
    {
        QStringList out;
        const int c = g->gridModel()->columnOf(pole);
        for (int r = 0; r < g->gridModel()->rowCount(); ++r) out << g->gridModel()->displayText(r, c);
        return out;
    }
    // Goes to a row the way a user would. Focus comes first because the focused grid decides which
    // list the window's actions work on. Select from the outer list inwards, group before
    // sub-group before item, since the inner lists are filled from the current outer row.
    static void naWiersz(platform::DataGrid* g, const QString& pole, const QString& wartosc)
    {
        g->setFocus();
        ASSERT_TRUE(g->dataset()->locate(pole, wartosc));
        // Lets pending events run, so that the window has reacted to the new row before the caller
        // reads it.
        QApplication::processEvents();
    }
    // Plays a drag by sending enter, move and drop straight to naCo, with no mouse and no drag
    // loop. The point is in naCo's own coordinates, so a header and a grid body each need their
    // own. sendEvent finishes before it returns, which is why the mime data can live on the stack.
    static void upusc(platform::DataGrid* cel, platform::DataGrid* zrodlo, QWidget* naCo, const QPoint& at)
    {
        QMimeData mime;
        // The drag data is the source grid's address written as a decimal number, so it has
        // meaning only inside this process and while that grid exists.
        mime.setData("application/x-zorva-grid-rows", QByteArray::number(reinterpret_cast<quintptr>(zrodlo)));
        QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(naCo, &enter);
        QDragMoveEvent move(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(naCo, &move);
        QDropEvent e(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(naCo, &e);
        Q_UNUSED(cel);
    }

    // Log of the fakes that ran, in order; empty means that no editor or dialog was opened through
    // them.
    QStringList otwarteOkna;
    EdytorTestowy edytor;
    // Editor to restore in TearDown; not owned here.
    TEdytorRysunku* poprzedniEdytor = nullptr;
};

TEST_F(CennikTest, F6OpensItAndTheListsFollowLanguageFilterAndScrolling)
{
    // A wood system named in Polish only.
    dm->IBDatabase1.executeSql("insert into system (sys_symbol, lp, typ, ukryj) values ('DR68', 4, 2, 1)");
    // With no EN row for this system, the list has to show a placeholder once the language
    // changes.
    dm->IBDatabase1.executeSql("insert into system_nazwa (sys_symbol, jezyk, nazwa) values ('DR68', 'PL', 'Drewno 68')");
    dm->IBDatabase1.executeSql("insert into typ (sys_symbol, typ_symbol, lp) values ('DR68', 'DR_O1', 1)");
    TOkno o;
    // Gives PCV_O1 a real drawing, so the preview of the first system's first type can be told
    // apart from the one shown after moving to ALU60.
    ZrobOknoDwuskrzydlowe(o);
    QByteArray blob;
    o.SaveToStream(blob);
    dm->IBDatabase1.executeSql("update rys set rys = :RYS where rys_symbol = 'PCV_O1'", {{"RYS", blob}});
    // Commits the prepared rows, so they are settled before the window opens and starts its own
    // work.
    dm->IBDatabase1.defaultTransaction().commitRetaining();

    // The call passes true as its last argument, so this test goes through the F6 key and not
    // through the action directly.
    cennik([&](TFCennik& c) {
        EXPECT_TRUE(c.title_Label->text().startsWith("Cennik"));
        EXPECT_EQ(c.jezyk_cb->currentText(), "PL");
        EXPECT_EQ(c.aktywnaLista(), cennik::Lista::Systemy);
        // DR68 has lp 4 and so stands last, which the later checks on last() rely on.
        EXPECT_EQ(kolumna(c.System_IBQ, "SYS_SYMBOL"), QStringList({"PCV70", "ALU60", "ROLETY", "DR68"}));
        // The first system's first type has a drawing; the preview is not blank.
        const QImage z = c.Image1->pixmap().toImage();
        // Down through the systems: types and preview follow.
        c.System_DBG->setFocus();
        // One step from PCV70 to ALU60, the second system; the type list must be refilled for it
        // without any further action.
        QTest::keyClick(c.System_DBG, Qt::Key_Down);
        EXPECT_EQ(c.System_IBQ.field("SYS_SYMBOL").asString(), "ALU60");
        EXPECT_EQ(kolumna(c.Typ_IBQ, "TYP_SYMBOL"), QStringList({"ALU_O1", "ALU_DW"}));
        EXPECT_NE(c.Image1->pixmap().toImage(), z);

        // EN: the Polish-only system shows "?"; the choice is kept and becomes the document language.
        c.jezyk_cb->setFocus();
        const int en = c.jezyk_cb->findText("EN");
        // findText gives -1 for a missing entry, and the loop below would then never reach its
        // target.
        ASSERT_GE(en, 0);
        // The direction is worked out again at every press, so the loop does not depend on where
        // the two languages stand in the list. Using keys, not setCurrentIndex, tests the path a
        // user takes.
        while (c.jezyk_cb->currentIndex() != en)
            QTest::keyClick(c.jezyk_cb, en > c.jezyk_cb->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
        EXPECT_EQ(pokazane(c.System_DBG, "NAZWA").last(), "?");
        // The reload in another language must come back to the same system, not to the first row.
        EXPECT_EQ(c.System_IBQ.field("SYS_SYMBOL").asString(), "ALU60");
        // Checked while the window is still open: the choice is written when it changes, not on
        // closing.
        EXPECT_EQ(UserIni->readString("opcje", "SelLng", ""), "EN");
        EXPECT_EQ(dm->WybranyJezyk(), "EN");
        const int pl = c.jezyk_cb->findText("PL");
        while (c.jezyk_cb->currentIndex() != pl)
            QTest::keyClick(c.jezyk_cb, pl > c.jezyk_cb->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
        EXPECT_EQ(pokazane(c.System_DBG, "NAZWA").last(), "Drewno 68");
        EXPECT_EQ(UserIni->readString("opcje", "SelLng", ""), "PL");

        // The material filter "Drewno".
        c.Typ_s_CB->setFocus();
        QTest::keyClick(c.Typ_s_CB, Qt::Key_Down);
        QTest::keyClick(c.Typ_s_CB, Qt::Key_Down);
        QTest::keyClick(c.Typ_s_CB, Qt::Key_Down);
        EXPECT_EQ(c.Typ_s_CB->currentText(), "Drewno");
        EXPECT_EQ(kolumna(c.System_IBQ, "SYS_SYMBOL"), QStringList({"DR68"}));
        EXPECT_EQ(kolumna(c.Typ_IBQ, "TYP_SYMBOL"), QStringList({"DR_O1"}));
        // Three steps back undo the three steps down, and all four systems must return.
        for (int i = 0; i < 3; ++i) QTest::keyClick(c.Typ_s_CB, Qt::Key_Up);
        EXPECT_EQ(c.System_IBQ.recordCount(), 4);

        // Cechy lists the features and the values of the current one.
        c.PageControl->setCurrentWidget(c.cechy_tab);
        EXPECT_EQ(c.aktywnaLista(), cennik::Lista::Cechy);
        EXPECT_EQ(c.Cecha_IBQ.field("CECHA_SYMBOL").asString(), "PROFIL");
        EXPECT_EQ(kolumna(c.CechaWartosc_IBQ, "CENNIK_SYMBOL"), QStringList({"OP_5KOM", "OP_7KOM", "OP_ALU"}));
        // Moves to the second feature; the value list must follow it just as types follow systems.
        QTest::keyClick(c.Cecha_DBG, Qt::Key_Down);
        EXPECT_EQ(kolumna(c.CechaWartosc_IBQ, "CENNIK_SYMBOL"), QStringList({"SZ_4164", "SZ_3SZ", "SZ_P2"}));
        // Drawing and mark-down do not apply to features, so on this tab their actions are hidden,
        // not merely disabled.
        EXPECT_FALSE(c.Rys_Action->isVisible());
        EXPECT_FALSE(c.Przecen_Action->isVisible());
    }, true);
    // Moving, filtering and changing tabs must not open any editor or dialog.
    EXPECT_TRUE(otwarteOkna.isEmpty());
}

// A sub-group of 700 items: its grid shows the first page read and reads on
// as it scrolls; whatever needs every item (refresh on a deep item, the last
// item, renumbering, a mark-down of the sub-group) still meets all of them.
TEST_F(CennikTest, ALargeSubGroupIsReadAsItsGridScrolls)
{
    // Item Di gets lp 1000 + 2i and price 10 + i, so D0 has 1000 and 10, D699 has 2398 and 709.
    // The number in the symbol lets later queries compute what each row should hold. The gaps in
    // lp mean that renumbering has to change every row. The terminator is switched to ^ because
    // the block contains semicolons.
    zdb::runSqlScript(dm->IBDatabase1, R"(
        insert into CENNIKGR (GRUPA_SYMBOL, LP, UKRYJ, PARENT_SYMBOL) values ('G_DUZA', 50, 0, 'WYPOS');
        insert into CENNIKGR_NAZWA (GRUPA_SYMBOL, JEZYK, NAZWA) values ('G_DUZA', 'PL', 'Duża');
        set term ^ ;
        execute block as declare i integer = 0; begin
          while (i < 700) do begin
            insert into CENNIK (CENNIK_SYMBOL, GRUPA_SYMBOL, LP, CENA, TAB, JM, WALUTA, VAT, UKRYJ)
              values ('D' || :i, 'G_DUZA', 1000 + 2 * :i, 10 + :i, 0, 'SZT', 'PLN', 23, 0);
            i = i + 1;
          end
        end^
        set term ; ^
    )");
    dm->IBDatabase1.defaultTransaction().commitRetaining();
    // Replaces the fake from SetUp, which answers with nothing; this one raises prices by 10 %.
    cennik::cennikDialogs().przecena = [](QWidget*, const QString&) {
        return std::optional<cennik::CennikDialogs::Przecena>({10.0, 0});
    };
    cennik([&](TFCennik& c) {
        c.PageControl->setCurrentWidget(c.Dodatki_Tab);
        // WYPOS is the parent of G_DUZA, so the sub-group is not in the second list until this row
        // is current.
        naWiersz(c.Gr_DBG, "GRUPA_SYMBOL", "WYPOS");
        naWiersz(c.CennikGr_DBG, "GRUPA_SYMBOL", "G_DUZA");
        // Equality with the page size, not with 700, shows that opening the sub-group did not read
        // it whole.
        EXPECT_EQ(c.Cennik_IBQ.fetchedCount(), cennik::kStronaPozycji);
        EXPECT_EQ(c.Cennik_DBG->gridModel()->rowCount(), cennik::kStronaPozycji);
        // The grid scrolled to its end reads the next page.
        c.Cennik_DBG->scrollToBottom();
        // Reading on happens in response to the scroll, so events must run before the row count is
        // checked.
        QApplication::processEvents();
        EXPECT_GT(c.Cennik_DBG->gridModel()->rowCount(), cennik::kStronaPozycji);
        // Ctrl+End goes to the sub-group's last item, past the pages read.
        QTest::keyClick(c.Cennik_DBG, Qt::Key_End, Qt::ControlModifier);
        // Rows count from zero, so the last of 700 items is row 699.
        EXPECT_EQ(c.Cennik_DBG->currentRow(), 699);
        EXPECT_EQ(c.Cennik_IBQ.field("CENNIK_SYMBOL").asString(), "D699");

        // Odśwież on an item past the pages read finds it again.
        naWiersz(c.Cennik_DBG, "CENNIK_SYMBOL", "D650");
        QTest::keyClick(c.Cennik_DBG, Qt::Key_F5);
        EXPECT_EQ(c.Cennik_IBQ.field("CENNIK_SYMBOL").asString(), "D650");
        // Symbol and row agree because the items are ordered by lp, which grows with the number in
        // the symbol. The refresh has to read far enough to find the item again.
        EXPECT_EQ(c.Cennik_DBG->currentRow(), 650);
        c.Cennik_IBQ.last();
        EXPECT_EQ(c.Cennik_IBQ.field("CENNIK_SYMBOL").asString(), "D699");
        // Meaningful after last(), which has brought in the remaining rows; before it the count
        // could cover just the part read.
        EXPECT_EQ(c.Cennik_IBQ.recordCount(), 700);

        // Aktualizuj Lp numbers all 700 items 1 to 700 in their order.
        naWiersz(c.Cennik_DBG, "CENNIK_SYMBOL", "D0");
        c.LP_Action->trigger();
        // The condition keeps items whose lp is one more than the number in their symbol: D0 at 1,
        // D699 at 700. An item that was skipped or put out of order drops out, so a count of 700
        // proves the whole sequence.
        EXPECT_EQ(zBazy("select count(*) || ':' || min(lp) || ':' || max(lp) from cennik where grupa_symbol = 'G_DUZA' "
                        "and lp = 1 + cast(substring(cennik_symbol from 2) as integer)"), "700:1:700");

        // A mark-down of the sub-group reaches its every item, and the grid shows the new prices.
        c.CennikGr_DBG->setFocus();
        // The same action marks down items or a sub-group depending on the active list, so a wrong
        // focus here would test something else.
        ASSERT_EQ(c.aktywnaLista(), cennik::Lista::Podgrupy);
        c.Przecen_Action->trigger();
        // D0 goes from 10 to 11.00 and D5 from 15 to 16.50. The starting prices are whole numbers,
        // so a 10 % rise needs no rounding and exact equality is fair.
        EXPECT_EQ(zBazy("select count(*) from cennik where grupa_symbol = 'G_DUZA' and cena = (10 + "
                        "cast(substring(cennik_symbol from 2) as integer)) * 1.1"), "700");
        // Prices changed in the database must also reach the rows already on screen; D0 is the
        // first.
        EXPECT_EQ(pokazane(c.Cennik_DBG, "CENA").first(), "11,00");
    });
    // None of these steps may end in an error message.
    EXPECT_TRUE(messages.messages.empty());
}

// Esc on an open drop-down closes the list only; Esc on the window closes it.
TEST_F(CennikTest, EscClosesAnOpenDropDownOnly)
{
    cennik([&](TFCennik& c) {
        for (QComboBox* box : {c.Typ_s_CB, c.jezyk_cb}) {
            const int before = box->currentIndex();
            box->setFocus();
            box->showPopup();
            // The popup may appear some time after showPopup returns, so the test waits for it.
            ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
            // While the list is open the keyboard belongs to it, not to the box; a key sent to the
            // box would not test what a user's Escape does.
            QWidget* list = QApplication::focusWidget();
            ASSERT_NE(list, nullptr);
            QTest::keyClick(list, Qt::Key_Escape);
            EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }))
                << box->objectName().toStdString();
            // If Escape travelled on from the list to the window, the window would be closed here.
            EXPECT_TRUE(c.isVisible()) << box->objectName().toStdString();
            // Leaving the list with Escape must not change the selection.
            EXPECT_EQ(box->currentIndex(), before);
        }
        c.System_DBG->setFocus();
        // With no list open the same key closes the window, so the helper finds it hidden and does
        // not reject it again.
        QTest::keyClick(c.System_DBG, Qt::Key_Escape);
        EXPECT_FALSE(c.isVisible());
    });
}

TEST_F(CennikTest, DeleteAsksKeepsUsedItemsAndBuiltInGroups)
{
    // Moves PAR_WEW from second place to third to make room for PAR_X at 2. Deleting PAR_X later
    // leaves a gap that the renumbering must close.
    dm->IBDatabase1.executeSql("update cennik set lp = 3 where cennik_symbol = 'PAR_WEW'");
    dm->IBDatabase1.executeSql("insert into cennik (cennik_symbol, grupa_symbol, lp, cena) values ('PAR_X', 'G_PARAP', 2, 5)");
    dm->IBDatabase1.defaultTransaction().commitRetaining();
    // Snapshot of every item with its lp; comparing all of it also catches a deletion that was
    // refused but had already renumbered the rest.
    const QString przed = zBazy("select cennik_symbol, lp from cennik order by cennik_symbol");
    cennik([&](TFCennik& c) {
        c.PageControl->setCurrentWidget(c.Dodatki_Tab);
        naWiersz(c.Gr_DBG, "GRUPA_SYMBOL", "OPISY");
        naWiersz(c.Cennik_DBG, "CENNIK_SYMBOL", "OP_5KOM");
        EXPECT_EQ(c.aktywnaLista(), cennik::Lista::Pozycje);
        // The reply must be in place before the key press, because the question is asked and
        // answered within it.
        messages.answers = {platform::MessageAnswer::No};
        QTest::keyClick(c.Cennik_DBG, Qt::Key_Delete, Qt::ControlModifier);
        // ASSERT, since the next line indexes the first question.
        ASSERT_EQ(messages.questions.size(), 1u);
        EXPECT_EQ(messages.questions[0].text, "Usunąć wybraną pozycję?");
        EXPECT_EQ(zBazy("select cennik_symbol, lp from cennik order by cennik_symbol"), przed);

        // An item that is a feature's value stays, with text 558 and the name of the reference.
        messages.answers = {platform::MessageAnswer::Yes};
        QTest::keyClick(c.Cennik_DBG, Qt::Key_Delete, Qt::ControlModifier);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_TRUE(messages.messages[0].text.startsWith("Nie można usunąć"));
        EXPECT_TRUE(messages.messages[0].text.contains("CECHA_WARTOSC_CENNIK_FK"));
        // The refused deletion must leave other items' numbers as they were too.
        EXPECT_EQ(zBazy("select cennik_symbol, lp from cennik order by cennik_symbol"), przed);
        // The list on screen must still hold the item, not just the table.
        EXPECT_TRUE(kolumna(c.Cennik_IBQ, "CENNIK_SYMBOL").contains("OP_5KOM"));

        // "RABATY" is built in: nothing is asked, nothing deleted.
        naWiersz(c.Gr_DBG, "GRUPA_SYMBOL", "RABATY");
        // True when the VAT column is either absent or hidden for this group; the index is tested
        // first because a missing column gives a negative one.
        EXPECT_FALSE(c.Cennik_DBG->columnIndex("VAT") >= 0 && !c.Cennik_DBG->isColumnHidden(c.Cennik_DBG->columnIndex("VAT")));
        QTest::keyClick(c.Gr_DBG, Qt::Key_Delete, Qt::ControlModifier);
        // Still the two questions from the attempts on OP_5KOM, so this key press asked nothing.
        EXPECT_EQ(messages.questions.size(), 2u);
        EXPECT_EQ(zBazy("select count(*) from cennikgr where grupa_symbol = 'RABATY'"), "1");

        // A plain item goes, and the rest is renumbered at once.
        naWiersz(c.Gr_DBG, "GRUPA_SYMBOL", "DODATKI");
        naWiersz(c.CennikGr_DBG, "GRUPA_SYMBOL", "G_PARAP");
        naWiersz(c.Cennik_DBG, "CENNIK_SYMBOL", "PAR_X");
        messages.answers = {platform::MessageAnswer::Yes};
        QTest::keyClick(c.Cennik_DBG, Qt::Key_Delete, Qt::ControlModifier);
        // Still the one message from the refused deletion; this one went through silently.
        EXPECT_EQ(messages.messages.size(), 1u);
        // PAR_X at 2 is gone and PAR_WEW has moved from 3 to 2.
        EXPECT_EQ(zBazy("select cennik_symbol, lp from cennik where grupa_symbol = 'G_PARAP' order by lp"),
                  "PAR_ZEW:1,PAR_WEW:2");
    });
}

TEST_F(CennikTest, MovesDragAndDropAndCopy)
{
    cennik([&](TFCennik& c) {
        c.PageControl->setCurrentWidget(c.Dodatki_Tab);
        naWiersz(c.Gr_DBG, "GRUPA_SYMBOL", "WYPOS");
        naWiersz(c.CennikGr_DBG, "GRUPA_SYMBOL", "G_SZYBY");
        naWiersz(c.Cennik_DBG, "CENNIK_SYMBOL", "SZ_3SZ");
        // Swaps SZ_3SZ with SZ_4164 above it; the current row must then follow the moved item, not
        // stay at its old position.
        QTest::keyClick(c.Cennik_DBG, Qt::Key_Up, Qt::AltModifier);
        EXPECT_EQ(zBazy("select cennik_symbol from cennik where grupa_symbol = 'G_SZYBY' order by lp"),
                  "SZ_3SZ,SZ_4164,SZ_P2");
        EXPECT_EQ(c.Cennik_IBQ.field("CENNIK_SYMBOL").asString(), "SZ_3SZ");

        // Two marked items dragged onto "Kolory" become its last two.
        const QString kolory = zBazy("select cennik_symbol from cennik where grupa_symbol = 'G_KOLORY' order by lp");
        // Position of the target sub-group, used below to find the cell to drop on; -1 if it is
        // not listed, hence the check.
        const int wiersz = static_cast<int>(kolumna(c.CennikGr_IBQ, "GRUPA_SYMBOL").indexOf("G_KOLORY"));
        ASSERT_GE(wiersz, 0);
        // After the move above, rows 0 and 2 are SZ_3SZ and SZ_P2; SZ_4164 between them is left
        // unmarked and must stay behind.
        c.Cennik_DBG->setMarked(0, true);
        c.Cennik_DBG->setMarked(2, true);
        // A drop on the title row does nothing.
        upusc(c.CennikGr_DBG, c.Cennik_DBG, c.CennikGr_DBG->horizontalHeader()->viewport(), QPoint(20, 5));
        EXPECT_EQ(zBazy("select cennik_symbol from cennik where grupa_symbol = 'G_KOLORY' order by lp"), kolory);
        // Drops on the middle of the target's cell in the grid body. The title row is a separate
        // widget, which is why the drop before this one went to the header's viewport.
        upusc(c.CennikGr_DBG, c.Cennik_DBG, c.CennikGr_DBG->viewport(),
              c.CennikGr_DBG->visualRect(c.CennikGr_DBG->gridModel()->index(wiersz, 1)).center());
        // The four colours already there keep places 1 to 4, and the newcomers take 5 and 6.
        EXPECT_EQ(zBazy("select cennik_symbol || ':' || lp from cennik where grupa_symbol = 'G_KOLORY' and lp <= 4 "
                        "order by lp"), "KOL_BIALY:1,KOL_DAB:2,KOL_ANTR:3,KOL_RAL:4");
        EXPECT_EQ(zBazy("select lp from cennik where cennik_symbol in ('SZ_3SZ', 'SZ_P2') and grupa_symbol = 'G_KOLORY' "
                        "order by lp"), "5,6");
        EXPECT_EQ(zBazy("select cennik_symbol from cennik where grupa_symbol = 'G_SZYBY'"), "SZ_4164");
        // The window follows the items: the target sub-group becomes current and the item list
        // active, with the marks cleared so that they cannot apply to other rows.
        EXPECT_EQ(c.CennikGr_IBQ.field("GRUPA_SYMBOL").asString(), "G_KOLORY");
        EXPECT_EQ(c.aktywnaLista(), cennik::Lista::Pozycje);
        EXPECT_EQ(c.Cennik_DBG->markCount(), 0);

        // Kopiuj of a type adds the copy last.
        c.PageControl->setCurrentWidget(c.Okna_Tab);
        naWiersz(c.Typ_DBG, "TYP_SYMBOL", "PCV_O2");
        QTest::keyClick(c.Typ_DBG, Qt::Key_K, Qt::ControlModifier);
        // The copy is finished by the time the key press returns, so the counts below can be read
        // straight away.
        EXPECT_FALSE(c.kopiowanieTrwa());
        EXPECT_EQ(zBazy("select count(*) from typ where sys_symbol = 'PCV70'"), "4");
        // The copy's symbol is not known in advance, so it is found as the one that is none of the
        // three original types.
        EXPECT_EQ(zBazy("select lp from typ where sys_symbol = 'PCV70' and typ_symbol not in "
                        "('PCV_O1', 'PCV_O2', 'PCV_DB')"), "4");
        EXPECT_EQ(c.Typ_IBQ.recNo(), 3);
        EXPECT_TRUE(messages.messages.empty());
    });
}

TEST_F(CennikTest, DrawingIsSavedWithItsNamesOrDiscarded)
{
    // A type with names in two languages but no drawing, so any row in rys for it must come from
    // this test.
    dm->IBDatabase1.executeSql("insert into typ (sys_symbol, typ_symbol, lp) values ('PCV70', 'PCV_NEW', 4)");
    dm->IBDatabase1.executeSql("insert into typ_nazwa (sys_symbol, typ_symbol, jezyk, nazwa) values ('PCV70', 'PCV_NEW', 'PL', 'Nowe')");
    dm->IBDatabase1.executeSql("insert into typ_nazwa (sys_symbol, typ_symbol, jezyk, nazwa) values ('PCV70', 'PCV_NEW', 'EN', 'New')");
    dm->IBDatabase1.defaultTransaction().commitRetaining();
    cennik([&](TFCennik& c) {
        naWiersz(c.Typ_DBG, "TYP_SYMBOL", "PCV_NEW");
        // The editor opens and closes without saving; the call count rises but no empty drawing
        // row may be left behind.
        edytor.zapisz = false;
        c.Rys_Action->trigger();
        EXPECT_EQ(edytor.wywolania, 1);
        EXPECT_EQ(zBazy("select count(*) from rys where rys_symbol = 'PCV_NEW'"), "0");
        // A double click on the preview runs Rysunek.
        edytor.zapisz = true;
        QTest::mouseDClick(c.Image1, Qt::LeftButton);
        EXPECT_EQ(edytor.wywolania, 2);
        EXPECT_EQ(zBazy("select count(*) from rys where rys_symbol = 'PCV_NEW' and rys is not null"), "1");
        // The new drawing takes over the type's names in both languages, not just the one selected
        // in the window.
        EXPECT_EQ(zBazy("select jezyk, nazwa from rys_nazwa where rys_symbol = 'PCV_NEW' order by jezyk"),
                  "EN:New,PL:Nowe");
        // Storing the drawing must not move the current row away from the type.
        EXPECT_EQ(c.Typ_IBQ.field("TYP_SYMBOL").asString(), "PCV_NEW");
    });
}

// From F6 to the stored formula with the editors the program installs: Enter
// on a type opens the type editor, Fx the formula editor; the type editor's OK
// commits at once, and its Anuluj stores nothing.
TEST_F(CennikTest, EnterOnATypeEditsItsFormulaThroughTheInstalledEditors)
{
    // Puts the program's own editors back over the fakes from SetUp, so real windows open here.
    InstallCennik(*win);
    const QString formula = QStringLiteral("Szer*Wys/1000000*321");
    // A missing formula reads as "-", which keeps it distinct from an empty result.
    const QString sql = QStringLiteral("select coalesce(fcena, '-') from typ where typ_symbol = 'PCV_O1'");
    // Cancel goes first on purpose: it expects the formula still to be missing, which would no
    // longer hold once OK had stored one.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Anuluj");
        cennik([&](TFCennik& c) {
            naWiersz(c.Typ_DBG, "TYP_SYMBOL", "PCV_O1");
            // The callbacks are nested like the windows. Each is armed just before the action that
            // opens its window: this one before Enter, the inner one before the Fx button.
            testing_support::gdyPokazany<cennik::TFTypEdit>([&](cennik::TFTypEdit& t) {
                t.PageControl1->setCurrentWidget(t.Wycena_Tab);
                ASSERT_TRUE(t.FCena_Btn->isEnabled());
                testing_support::gdyPokazany<TFFxEdit>([&](TFFxEdit& fx) {
                    fx.Editor->setFocus();
                    QTest::keyClicks(fx.Editor, formula);
                    fx.OK_Btn->click();
                });
                t.FCena_Btn->click();
                // The formula reaches the editor's field in both rounds; it is the closing button
                // alone that decides whether it is stored.
                EXPECT_EQ(t.FCena_DBMemo->toPlainText(), formula);
                (ok ? t.OK_Btn : t.Anuluj_Btn)->click();
            });
            QTest::keyClick(c.Typ_DBG, Qt::Key_Return);
            // Read through the second connection while the price list is still open, so the commit
            // cannot be left to the window's closing.
            EXPECT_EQ(zBazy(sql), ok ? formula : QStringLiteral("-"));
        });
    }
}

TEST_F(CennikTest, ADealerInstallationOpensNoEditor)
{
    // Set before the window is opened, so that it starts as a dealer's.
    dm->IBDatabase1.executeSql("update ustawienia set dealer = 1");
    dm->IBDatabase1.defaultTransaction().commitRetaining();
    const QString przed = zBazy("select sys_symbol, lp from system order by sys_symbol");
    cennik([&](TFCennik& c) {
        // Tries every way to an editor in both lists: insert, F2, Enter, delete, copy and a double
        // click on a cell.
        for (platform::DataGrid* g : {c.System_DBG, c.Typ_DBG}) {
            g->setFocus();
            QTest::keyClick(g, Qt::Key_Insert);
            QTest::keyClick(g, Qt::Key_F2);
            QTest::keyClick(g, Qt::Key_Return);
            QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
            QTest::keyClick(g, Qt::Key_K, Qt::ControlModifier);
            // Mouse events of an item view go to its viewport, and visualRect gives coordinates in
            // that same widget.
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->gridModel()->index(0, 1)).center());
        }
        QTest::mouseDClick(c.Image1, Qt::LeftButton);
        for (QAction* a : c.PopupMenu1->actions())
            if (a == c.Nowy_Action || a == c.edycja_Action || a == c.Usun_Action) EXPECT_FALSE(a->isEnabled());
        EXPECT_TRUE(otwarteOkna.isEmpty()) << otwarteOkna.join(',').toStdString();
        // Deletion must be stopped before the question, not after it.
        EXPECT_TRUE(messages.questions.empty());
        EXPECT_EQ(edytor.wywolania, 0);
        EXPECT_EQ(zBazy("select sys_symbol, lp from system order by sys_symbol"), przed);

        // The dealer's discount, the moves and the copy sub-items still work.
        naWiersz(c.System_DBG, "SYS_SYMBOL", "PCV70");
        c.rabatDealerski_Action->trigger();
        // Alt+Down swaps PCV70 with ALU60 below it; ordering is still open to a dealer.
        QTest::keyClick(c.System_DBG, Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(zBazy("select sys_symbol from system order by lp"), "ALU60,PCV70,ROLETY");
        // The button has to stay enabled although its main copy action is not, because its menu
        // holds the two sub-items run below.
        EXPECT_TRUE(c.Kopiuj_TB->isEnabled());
        EXPECT_FALSE(c.Kopiuj_Action->isEnabled());
        c.kopiujCechy_action->trigger();
        c.kopiujOgraniczenia_Action->trigger();
        // The log was empty up to this point, so these three entries are exactly what the allowed
        // commands opened, in order.
        EXPECT_EQ(otwarteOkna, QStringList({"rabat 0 PCV70", "cechy PCV70", "ograniczenia PCV70"}));
    });
}

TEST_F(CennikTest, MarkDownOfMarkedOrCurrentRowsKeepsCellsThatCannotBeMade)
{
    auto& db = dm->IBDatabase1;
    // Leaves just the four cells inserted below, so the price list can be compared as one short
    // string.
    db.executeSql("delete from tabelatyp");
    db.executeSql("insert into tabelatyp (sys_symbol, typ_symbol, szer, wys, cena) values ('PCV70', 'PCV_O1', 500, 500, 200)");
    db.executeSql("insert into tabelatyp (sys_symbol, typ_symbol, szer, wys, cena) values ('PCV70', 'PCV_O1', 600, 500, -1)");
    db.executeSql("insert into tabelatyp (sys_symbol, typ_symbol, szer, wys, cena) values ('ALU60', 'ALU_O1', 500, 500, 100)");
    db.executeSql("insert into tabelatyp (sys_symbol, typ_symbol, szer, wys, cena) values ('ROLETY', 'ROL_NAT', 500, 500, 50)");
    db.defaultTransaction().commitRetaining();
    // One answer for each of the three mark-downs, taken from the front: -5 %, +12.5 %, 0 %.
    // Another mark-down in this test needs another entry, as front() on an empty deque is
    // undefined.
    std::deque<cennik::CennikDialogs::Przecena> odpowiedzi = {{-5, 0}, {12.5, 0}, {0, 1}};
    cennik::cennikDialogs().przecena = [&](QWidget*, const QString& caption) {
        otwarteOkna << caption;
        const auto p = odpowiedzi.front();
        odpowiedzi.pop_front();
        return std::optional<cennik::CennikDialogs::Przecena>(p);
    };
    // Sorted by system, so the result reads ALU_O1, PCV_O1 at 500, PCV_O1 at 600, ROL_NAT.
    const QString ceny = "select cast(cena as varchar(20)) from tabelatyp order by sys_symbol, typ_symbol, szer";
    cennik([&](TFCennik& c) {
        // Nothing marked: the current system only.
        naWiersz(c.System_DBG, "SYS_SYMBOL", "PCV70");
        c.Przecen_Action->trigger();
        // 200 less 5 % is 190.00. The cell at -1 marks a size that cannot be made, so it is
        // skipped and not scaled to -0.95.
        EXPECT_EQ(zBazy(ceny), "100.00,190.00,-1.00,50.00");
        // The marked systems.
        c.System_DBG->setMarked(1, true);
        // Rows 1 and 2 are ALU60 and ROLETY. PCV70 is still the current row but not marked, and
        // once there are marks they alone count: 100 becomes 112.50, 50 becomes 56.25 and 190
        // stays.
        c.System_DBG->setMarked(2, true);
        c.Przecen_Action->trigger();
        EXPECT_EQ(zBazy(ceny), "112.50,190.00,-1.00,56.25");
        // 0 % changes nothing.
        c.Przecen_Action->trigger();
        EXPECT_EQ(zBazy(ceny), "112.50,190.00,-1.00,56.25");
    });
    // The dialog was asked for each time, also for the change of 0 %.
    EXPECT_EQ(otwarteOkna, QStringList({"Przecena systemu", "Przecena systemu", "Przecena systemu"}));
}

TEST_F(CennikTest, MarkDownsThatWouldLeaveAPriceZeroOrNegativeAreRefused)
{
    auto& db = dm->IBDatabase1;
    db.executeSql("delete from tabelatyp");
    // Three cells with different fates: 200 survives any reduction tried here that leaves
    // something, -1 must not be touched, and 0.5 is small enough to round to zero.
    db.executeSql("insert into tabelatyp (sys_symbol, typ_symbol, szer, wys, cena) values ('PCV70', 'PCV_O1', 500, 500, 200)");
    db.executeSql("insert into tabelatyp (sys_symbol, typ_symbol, szer, wys, cena) values ('PCV70', 'PCV_O1', 600, 500, -1)");
    db.executeSql("insert into tabelatyp (sys_symbol, typ_symbol, szer, wys, cena) values ('PCV70', 'PCV_O1', 700, 500, 0.5)");
    db.defaultTransaction().commitRetaining();
    // The window's own mark-down dialog, typed into.
    cennik::cennikDialogs().przecena = [](QWidget* o, const QString& c) -> std::optional<cennik::CennikDialogs::Przecena> {
        // Runs the real dialog and converts its result to the hook's type; a cancelled dialog
        // becomes an empty optional.
        const auto p = PokazPrzecene(o, c);
        if (!p) return std::nullopt;
        return cennik::CennikDialogs::Przecena{p->wartosc, static_cast<int>(p->zakres)};
    };
    // Replaces the field's text and confirms with Enter. Decimals are typed with a comma, as in
    // "-12,5".
    auto wpisz = [](TFPrzecena& p, const char* procent) {
        p.Wartosc_edit->setFocus();
        p.Wartosc_edit->selectAll();
        QTest::keyClicks(p.Wartosc_edit, QString::fromLatin1(procent));
        QTest::keyClick(p.Wartosc_edit, Qt::Key_Return);   // presses OK
    };
    // Joins the prices, in order of width, into a single value: at the start "200.00,-1.00,0.50".
    const QString ceny = "select list(cast(cena as varchar(20)), ',') from (select cena from tabelatyp order by szer)";
    const QString przed = zBazy(ceny);
    const QString odmowa = QStringLiteral("Ta przecena dałaby cenę zerową lub ujemną.");
    cennik([&](TFCennik& c) {
        naWiersz(c.System_DBG, "SYS_SYMBOL", "PCV70");
        // -150 % and -100 % are refused in the dialog, which stays open.
        testing_support::gdyPokazany<TFPrzecena>([&](TFPrzecena& p) {
            // Both leave no positive price whatever the cell holds: -100 % multiplies by 0 and
            // -150 % by -0.5. The dialog can therefore refuse them without looking at the table.
            for (const char* procent : {"-150", "-100"}) {
                wpisz(p, procent);
                EXPECT_TRUE(p.isVisible()) << procent;
            }
            // The dialog is still open after two refusals, and the action below does not return
            // until it closes.
            p.Anuluj_Btn->click();
        });
        c.Przecen_Action->trigger();
        EXPECT_EQ(zBazy(ceny), przed);
        // -99,5 % would leave 0,50 at 0,00: refused, nothing changed.
        testing_support::gdyPokazany<TFPrzecena>([&](TFPrzecena& p) { wpisz(p, "-99,5"); });
        c.Przecen_Action->trigger();
        // 0.50 at -99.5 % is 0.0025, which rounds to 0.00, while 200 would become a valid 1.00.
        // One bad cell refuses the whole mark-down, so the 200 must be unchanged too.
        EXPECT_EQ(zBazy(ceny), przed);
        // A valid percent with decimals still works.
        testing_support::gdyPokazany<TFPrzecena>([&](TFPrzecena& p) { wpisz(p, "-12,5"); });
        c.Przecen_Action->trigger();
        // 200 × 0.875 is 175.00 and 0.50 × 0.875 is 0.4375, stored as 0.44; the -1 stays.
        EXPECT_EQ(zBazy(ceny), "175.00,-1.00,0.44");
    });
    // Counts messages with exactly this text: two from the dialog, for -150 and -100, and one for
    // -99,5, which passed the dialog but failed against the prices.
    int odmowy = 0;
    for (const auto& m : messages.messages) odmowy += m.text == odmowa;
    EXPECT_EQ(odmowy, 3);
}

TEST_F(CennikTest, AFailedCopyIsRolledBackAndKopiujStaysUsable)
{
    auto& db = dm->IBDatabase1;
    db.executeSql("create exception E_TEST_KOPIA 'no copies today'");
    // The exception is committed first because the trigger created next refers to it.
    db.defaultTransaction().commitRetaining();
    // Makes the database refuse any new type, so the copy fails part-way through real work and not
    // in a check beforehand.
    db.executeSql("create trigger TEST_KOPIA for typ before insert as begin exception E_TEST_KOPIA; end");
    db.defaultTransaction().commitRetaining();
    cennik([&](TFCennik& c) {
        naWiersz(c.Typ_DBG, "TYP_SYMBOL", "PCV_O2");
        // The second round shows that the first failure left nothing behind that blocks another
        // copy.
        for (int i = 1; i <= 2; ++i) {
            // The wait window had the activation; the list asks for it back.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&c));
            QTest::keyClick(c.Typ_DBG, Qt::Key_K, Qt::ControlModifier);
            // The flag must be cleared on the error path as well, or the window would go on
            // believing that a copy is running.
            EXPECT_FALSE(c.kopiowanieTrwa());
            // Exactly one message for each failed attempt; ASSERT, because back() below needs a
            // message to exist.
            ASSERT_EQ(messages.messages.size(), size_t(i));
            EXPECT_TRUE(messages.messages.back().text.contains("no copies today"));
            // Still the three original types: nothing of the failed copy was committed.
            EXPECT_EQ(zBazy("select count(*) from typ where sys_symbol = 'PCV70'"), "3");
            // Override cursors are stacked for the whole application, so one left by the failed
            // copy would stay over every window.
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        }
    });
}

}  // namespace
