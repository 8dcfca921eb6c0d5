// The drawing library opened by F5 from the launcher on a demo copy, its names
// dialog and the drawing chooser, driven through their widgets.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/LoginLogika.h"
#include "app/MainDM.h"
#include "app/RysunkiStart.h"
#include "app/UMainZorva500.h"
#include "common/Common.h"
#include "common/Options.h"
#include "drawing/DrawingServices.h"
#include "drawing/RysBaza.h"
#include "drawing/UBazRys.h"
#include "drawing/URys.h"
#include "drawing/URysEdit.h"
#include "drawing/UWybierzRys.h"
#include "drawing/Uokno.h"
#include "platform/db/Dataset.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/MessageService.h"
#include "support/GdyPokazany.h"
#include "support/TestDatabase.h"
#include "SignedInTest.h"

using testing_support::TestDatabase;
using testing_support::gdyPokazany;

namespace {

// Shared set-up for the library tests. Their checks work on two sides: inside the modal windows,
// through widgets and the dataset behind them, and afterwards through a second connection that
// shows what really reached the database. The windows run modally, so each callback is registered
// before the action that opens its window.
class DrawingLibraryTest : public testing_support::SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        // The language is fixed at PL before the main window is built, because later checks expect
        // new names to be given this language.
        UserIni->writeString("lng", "jezyk", "PL");
        win = std::make_unique<TFMainZorva500>();
        PodlaczRysunki(win.get());
    }
    void TearDown() override
    {
        // Clears the drawing editor hook before the base class takes down what it set up, so the
        // order is the reverse of SetUp.
        UstawEdytorRysunku(nullptr);
        SignedInTest::TearDown();
    }
    // The library through the launcher's F5 action, closed after `f` as its
    // window's close button does.
    void biblioteka(const std::function<void(TFBazRys&)>& f)
    {
        // Records that the callback ran. Without it a library that never opened would skip the
        // expectations in `f` and the test would still pass.
        bool byla = false;
        EXPECT_EQ(win->rys_action->shortcut(), QKeySequence(Qt::Key_F5));
        ASSERT_TRUE(win->rys_action->isEnabled());
        gdyPokazany<TFBazRys>([&](TFBazRys& b) {
            byla = true;
            f(b);
            // A failed ASSERT inside `f` returns from `f` alone, so the window is still closed
            // here and trigger() below can return.
            b.close();
        });
        win->rys_action->trigger();
        EXPECT_TRUE(byla);
    }
    // What another connection sees (committed rows only).
    QStringList zBazy(const QString& sql)
    {
        auto db = copy.connect();
        zdb::Dataset q(*db);
        q.setSql(sql);
        q.open();
        QStringList out;
        // Collects the first column only, in the order the query gives. A query without rows
        // yields an empty list, which the rollback and delete checks rely on.
        for (q.first(); !q.eof(); q.next())
            out << q.field(0).asString();
        return out;
    }
    static void nazwa(TFRysEdit& d, const QString& tekst)
    {
        d.DBNavigator1->click(platform::DbNavigator::Insert);
        // A refused insert has shown its message and left no new row to type into.
        if (d.RysNazwa_IBQ->state() != zdb::Dataset::State::Insert) return;
        d.RysNazwa_IBQ->field("NAZWA").setString(tekst);
        // Posting is not final: the dialog's Cancel still discards the row, as
        // OkWithoutANameStaysAndCancelRollsBack shows with a name posted here.
        d.DBNavigator1->click(platform::DbNavigator::Post);
    }
};

} // namespace

TEST_F(DrawingLibraryTest, NewDrawingWithSymbolAndNameIsCommitted)
{
    biblioteka([&](TFBazRys& b) {
        // A lower bound, so the demo data may hold more drawings without breaking the test.
        EXPECT_GE(b.Rys_IBQ->recordCount(), 6);
        gdyPokazany<TFRysEdit>([&](TFRysEdit& d) {
            d.symbol_DBEdit->clear();
            d.symbol_DBEdit->setFocus();
            // Typed in lower case with a space on purpose: the edit must turn "nowy rys" into
            // "NOWY_RYS", the form that is later looked up in the table.
            QTest::keyClicks(d.symbol_DBEdit, "nowy rys");
            EXPECT_EQ(d.symbol_DBEdit->text(), "NOWY_RYS");
            nazwa(d, QStringLiteral("Okno testowe"));
            // nazwa() sets only NAZWA, so the language in the new row was filled in by the
            // program.
            EXPECT_EQ(d.RysNazwa_IBQ->field("JEZYK").asString(), "PL") << "from [lng] jezyk";
            QTest::mouseClick(d.ok_btn, Qt::LeftButton);
            EXPECT_EQ(d.result(), QDialog::Accepted);
        });
        EXPECT_EQ(b.New_Action->shortcut(), QKeySequence(Qt::Key_Insert));
        b.New_Action->trigger();
        // locate() both proves that the list shows the new drawing and moves the cursor to it, so
        // the next check reads its name and not that of another row.
        EXPECT_TRUE(b.Rys_IBQ->locate("RYS_SYMBOL", "NOWY_RYS"));
        EXPECT_EQ(b.Rys_IBQ->field("NAZWA").asString(), "Okno testowe");
    });
    EXPECT_TRUE(messages.messages.empty()) << (messages.messages.empty() ? "" : messages.messages[0].text.toStdString());
    EXPECT_EQ(zBazy("select rys_symbol from rys where rys_symbol = 'NOWY_RYS'"), QStringList{"NOWY_RYS"});
    EXPECT_EQ(zBazy("select nazwa from rys_nazwa where rys_symbol = 'NOWY_RYS'"), QStringList{"Okno testowe"});
    // Adding a name must leave the language setting as SetUp wrote it.
    EXPECT_EQ(UserIni->readString("lng", "jezyk"), "PL");
}

TEST_F(DrawingLibraryTest, OkWithoutANameStaysAndCancelRollsBack)
{
    biblioteka([&](TFBazRys& b) {
        const int przed = b.Rys_IBQ->recordCount();
        gdyPokazany<TFRysEdit>([&](TFRysEdit& d) {
            d.symbol_DBEdit->clear();
            QTest::keyClicks(d.symbol_DBEdit, "BEZ_NAZWY");
            QTest::mouseClick(d.ok_btn, Qt::LeftButton);
            // ASSERT rather than EXPECT, because the next lines index the first message.
            ASSERT_EQ(messages.messages.size(), 1u);
            EXPECT_EQ(messages.messages[0].text, "Nie podano nazwy rysunku.");
            EXPECT_EQ(messages.messages[0].caption, d.windowTitle());
            EXPECT_TRUE(d.isVisible()) << "the form stays open";
            // A name is posted after the refusal so that Cancel has two things to undo, the
            // drawing and its name row.
            nazwa(d, QStringLiteral("Jednak z nazwą"));
            QTest::mouseClick(d.anuluj_btn, Qt::LeftButton);
        });
        b.New_Action->trigger();
        EXPECT_EQ(b.Rys_IBQ->recordCount(), przed);
    });
    EXPECT_TRUE(zBazy("select rys_symbol from rys where rys_symbol = 'BEZ_NAZWY'").isEmpty());
    // Searched by name and not by symbol, so a leftover name row would be found whatever symbol it
    // carried.
    EXPECT_TRUE(zBazy("select nazwa from rys_nazwa where nazwa = 'Jednak z nazwą'").isEmpty());
}

TEST_F(DrawingLibraryTest, DuplicatesGiveTheirMessages)
{
    struct Case { const char* symbol; QStringList nazwy; const char* komunikat; };
    // Each row breaks one rule: a symbol already in the table with a new name, a new symbol with a
    // name already taken, and a new symbol given two names, both in the default language.
    const Case cases[] = {
        {"PCV_O1", {"Inna nazwa"}, "Rysunek o tym symbolu już istnieje."},
        {"DUPL_NAZWA", {"Okno jednoskrzydłowe RU"}, "Rysunek o tej nazwie już istnieje."},
        {"DWIE_NAZWY", {"Pierwsza", "Druga"}, "Nazwa w wybranym języku już istnieje."},
    };
    for (const Case& c : cases) {
        // Emptied for each case so that the first message belongs to the current one. After the
        // loop the list still holds the messages of DWIE_NAZWY, which the check below the loop
        // uses.
        messages.messages.clear();
        biblioteka([&](TFBazRys& b) {
            gdyPokazany<TFRysEdit>([&](TFRysEdit& d) {
                d.symbol_DBEdit->clear();
                QTest::keyClicks(d.symbol_DBEdit, c.symbol);
                for (const QString& n : c.nazwy)
                    nazwa(d, n);
                QTest::mouseClick(d.anuluj_btn, Qt::LeftButton);
            });
            b.New_Action->trigger();
        });
        ASSERT_FALSE(messages.messages.empty()) << c.symbol;
        // Only the beginning is compared, since further text may follow the program's own
        // sentence.
        EXPECT_TRUE(messages.messages[0].text.startsWith(QString::fromUtf8(c.komunikat)))
            << c.symbol << ": " << messages.messages[0].text.toStdString();
    }
    // The second name in one language shows the server's text after the message.
    EXPECT_TRUE(messages.messages[0].text.contains("PK_RYS_NAZWA"));
    // PCV_O1 is left out because that drawing existed before the test.
    EXPECT_TRUE(zBazy("select rys_symbol from rys where rys_symbol in ('DUPL_NAZWA', 'DWIE_NAZWY')").isEmpty());
}

TEST_F(DrawingLibraryTest, AnotherLanguageListsQuestionMarksAndIsRemembered)
{
    biblioteka([&](TFBazRys& b) {
        gdyPokazany<TFRysEdit>([&](TFRysEdit& d) {
            d.symbol_DBEdit->clear();
            QTest::keyClicks(d.symbol_DBEdit, "TYLKO_PL");
            nazwa(d, QStringLiteral("Tylko po polsku"));
            QTest::mouseClick(d.ok_btn, Qt::LeftButton);
        });
        b.New_Action->trigger();
        const int en = b.Jezyk_DBEdit->findText("EN");
        // findText() gives -1 when the language is not in the list.
        ASSERT_GE(en, 0);
        b.Jezyk_DBEdit->setCurrentIndex(en);
        // setCurrentIndex() does not emit activated(), which Qt sends only for a choice made by
        // the user, so the test emits it itself.
        emit b.Jezyk_DBEdit->activated(en);
        EXPECT_EQ(dm->WybranyJezyk(), "EN");
        ASSERT_TRUE(b.Rys_IBQ->locate("RYS_SYMBOL", "TYLKO_PL"));
        // The record number of the located row serves as the grid row, so displayText() reads the
        // cell of TYLKO_PL, which has a name in PL but none in EN.
        const int row = b.Rys_IBQ->recNo();
        const int col = b.Rys_DBG->columnIndex("NAZWA");
        EXPECT_EQ(b.Rys_DBG->gridModel()->displayText(row, col), "?");
        ASSERT_TRUE(b.Rys_IBQ->locate("RYS_SYMBOL", "PCV_O1"));
        EXPECT_EQ(b.Rys_IBQ->field("NAZWA").asString(), "Single-sash tilt&turn window");
    });
    // The choice is kept under its own key, separate from the [lng] jezyk value that gives new
    // names their language.
    EXPECT_EQ(UserIni->readString("opcje", "SelLng"), "EN");
}

TEST_F(DrawingLibraryTest, EnterEditsTheDrawingAndDeleteAsksFirst)
{
    biblioteka([&](TFBazRys& b) {
        ASSERT_TRUE(b.Rys_IBQ->locate("RYS_SYMBOL", "ALU_O1"));
        const QByteArray przed = b.Rys_IBQ->field("RYS").asBytes();
        QString tytul;
        // The zero timer fires once the editor's own event loop runs. It has to be set before the
        // Return key, because that key press does not come back until the editor is closed.
        QTimer::singleShot(0, [&] {
            auto* f = qobject_cast<TFrys*>(QApplication::activeModalWidget());
            ASSERT_NE(f, nullptr);
            tytul = f->windowTitle();
            // Choosing another shape changes the drawing, so closing has something to ask about.
            QTest::mouseClick(f->ksztalty[toKolo], Qt::LeftButton);
            // The answer is queued before close(), which asks the question while it runs.
            messages.answers.push_back(platform::MessageAnswer::No);
            f->close();
        });
        b.Rys_DBG->setFocus();
        QTest::keyClick(b.Rys_DBG, Qt::Key_Return);
        EXPECT_EQ(tytul, "Okno aluminiowe jednoskrzydłowe");
        EXPECT_FALSE(b.Rys_IBQ->isEditing());
        // Located again so that the comparison reads ALU_O1 wherever the cursor stands after the
        // editor.
        ASSERT_TRUE(b.Rys_IBQ->locate("RYS_SYMBOL", "ALU_O1"));
        EXPECT_EQ(b.Rys_IBQ->field("RYS").asBytes(), przed) << "No leaves the row unchanged";

        // Delete: No keeps the row, Yes deletes and commits.
        messages.answers.push_back(platform::MessageAnswer::No);
        b.Del_Action->trigger();
        // Two questions so far: the first came from closing the editor, the second, at index 1,
        // from the delete.
        ASSERT_EQ(messages.questions.size(), 2u);
        EXPECT_EQ(messages.questions[1].text, "Usunąć wybrany rysunek?");
        EXPECT_TRUE(b.Rys_IBQ->locate("RYS_SYMBOL", "ALU_O1"));
        messages.answers.push_back(platform::MessageAnswer::Yes);
        b.Del_Action->trigger();
        EXPECT_FALSE(b.Rys_IBQ->locate("RYS_SYMBOL", "ALU_O1"));
    });
    EXPECT_TRUE(zBazy("select rys_symbol from rys where rys_symbol = 'ALU_O1'").isEmpty());
}

TEST_F(DrawingLibraryTest, ADeleteTheDatabaseRefusesShowsItsTextAndKeepsTheRow)
{
    {
        auto db = copy.connect();
        db->executeImmediate("create exception RYS_W_UZYCIU 'Rysunek jest w użyciu.'");
        db->defaultTransaction().commit();
        // The trigger raises the exception for PCV_O1 alone. Its commit below makes it visible to
        // the connection the library uses.
        db->executeImmediate("create trigger RYS_BD_TEST for RYS before delete as begin "
                             "if (old.rys_symbol = 'PCV_O1') then exception RYS_W_UZYCIU; end");
        db->defaultTransaction().commit();
    }
    biblioteka([&](TFBazRys& b) {
        ASSERT_TRUE(b.Rys_IBQ->locate("RYS_SYMBOL", "PCV_O1"));
        const int ile = b.Rys_IBQ->recordCount();
        // The user agrees, so the refusal comes from the database and not from the question.
        messages.answers.push_back(platform::MessageAnswer::Yes);
        b.Del_Action->trigger();
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_TRUE(messages.messages[0].text.contains("Rysunek jest w użyciu.")) << messages.messages[0].text.toStdString();
        EXPECT_EQ(b.Rys_IBQ->recordCount(), ile);
        // The cursor must still stand on the refused row, not on a neighbour.
        EXPECT_EQ(b.Rys_IBQ->field("RYS_SYMBOL").asString(), "PCV_O1");
    });
    EXPECT_EQ(zBazy("select rys_symbol from rys where rys_symbol = 'PCV_O1'"), QStringList{"PCV_O1"});
}

TEST_F(DrawingLibraryTest, ChangedDrawingIsSavedWithoutTheChangedMark)
{
    biblioteka([&](TFBazRys& b) {
        ASSERT_TRUE(b.Rys_IBQ->locate("RYS_SYMBOL", "PCV_DB"));
        QTimer::singleShot(0, [&] {
            auto* f = qobject_cast<TFrys*>(QApplication::activeModalWidget());
            ASSERT_NE(f, nullptr);
            QTest::mouseClick(f->ksztalty[toLuk], Qt::LeftButton);
            messages.answers.push_back(platform::MessageAnswer::Yes);
            f->close();
        });
        b.Rysunek_Action->trigger();
    });
    auto db = copy.connect();
    zdb::Dataset q(*db);
    // Reads the stored bytes over a separate connection, so a change held only in the library's
    // dataset would not pass.
    q.setSql("select rys from rys where rys_symbol = 'PCV_DB'");
    q.open();
    TOkno o;
    ASSERT_TRUE(o.LoadFormStream(q.field("rys").asBytes()).ok());
    EXPECT_EQ(o.TypOkna(), toLuk);
    // The drawing was changed when it was saved, yet loading it into a fresh object must not show
    // it as changed.
    EXPECT_FALSE(o.bylaZmiana);
}

TEST_F(DrawingLibraryTest, ChooserLocatesChoosesKeepsItsSizeAndFilters)
{
    // Locates the symbol, Enter chooses, the size is kept.
    gdyPokazany<TFWybierzRys>([&](TFWybierzRys& f) {
        // This position comes from RYS_SYMBOL, which is set below before openTables().
        EXPECT_EQ(f.Rys_IBQ->field("RYS_SYMBOL").asString(), "PCV_O2");
        f.resize(700, 500);
        f.DBGrid1->setFocus();
        QTest::keyClick(f.DBGrid1, Qt::Key_Return);
    });
    {
        TFWybierzRys f(*KontekstRysunkow(), nullptr);
        f.RYS_SYMBOL = "PCV_O2";
        f.openTables();
        EXPECT_EQ(f.exec(), QDialog::Accepted);
    }
    // The default of 0 would come back if nothing had been written, so 700 proves that the chooser
    // stored its width.
    EXPECT_EQ(UserIni->readInteger("FWybierzRys", "width", 0), 700);
    EXPECT_EQ(UserIni->readInteger("FWybierzRys", "height", 0), 500);
    {
        TFWybierzRys f(*KontekstRysunkow(), nullptr);
        // The size is restored by the constructor, since neither openTables() nor exec() has been
        // called here.
        EXPECT_EQ(f.width(), 700);
        EXPECT_EQ(f.height(), 500);
    }

    // Double click chooses too; the editor's library button takes its stream.
    gdyPokazany<TFWybierzRys>([&](TFWybierzRys& f) {
        EXPECT_TRUE(f.Rys_IBQ->locate("RYS_SYMBOL", "PCV_DB"));
        const QRect r = f.DBGrid1->cellRect(f.Rys_IBQ->recNo(), "NAZWA");
        // The cell rectangle is in the grid's coordinates, while the mouse events go to the
        // viewport, so the point is converted first.
        const QPoint p = f.DBGrid1->viewport()->mapFrom(f.DBGrid1, r.center());
        QTest::mouseClick(f.DBGrid1->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(f.DBGrid1->viewport(), Qt::LeftButton, {}, p);
    });
    const auto rys = ChooseLibraryDrawing(nullptr);
    ASSERT_TRUE(rys.has_value());
    {
        auto db = copy.connect();
        zdb::Dataset q(*db);
        q.setSql("select rys from rys where rys_symbol = 'PCV_DB'");
        q.open();
        // The bytes must equal the stored ones exactly. Loading them below then shows that they
        // form a valid drawing.
        EXPECT_EQ(*rys, q.field("rys").asBytes());
    }
    TOkno o;
    EXPECT_TRUE(o.LoadFormStream(*rys).ok());

    // The type editor's filter, with a symbol holding a quote.
    struct Case { QString system, typ; bool pcvO1; };
    // A drawing is hidden only when its system matches the filter and it is not the type's own.
    // PCV_O1 is therefore missing for PCV70 with X'Y, stays when the type is PCV_O1, and is
    // untouched by a filter on ALU'. The quotes show that such values do not break the query.
    const Case cases[] = {
        {"PCV70", "X'Y", false},       // another type's drawing of the system: not listed
        {"PCV70", "PCV_O1", true},     // the type's own drawing stays
        {"ALU'", "PCV_O1", true},      // another system
    };
    for (const Case& c : cases) {
        TFWybierzRys f(*KontekstRysunkow(), nullptr);
        // Both filter values are set before openTables(), which runs the filtered query.
        f.filtrSystem = c.system;
        f.filtrTyp = c.typ;
        f.openTables();
        EXPECT_EQ(f.Rys_IBQ->locate("RYS_SYMBOL", "PCV_O1"), c.pcvO1) << c.system.toStdString() << c.typ.toStdString();
        // ALU_O1 is listed in all three cases, so a missing PCV_O1 cannot be explained by an empty
        // list.
        EXPECT_TRUE(f.Rys_IBQ->locate("RYS_SYMBOL", "ALU_O1"));
    }
}
