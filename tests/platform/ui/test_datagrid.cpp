/*
 * Drives DataGrid, its model and DbNavigator over a real table and checks what reaches the screen,
 * the dataset and the database. GridFixture creates the 40 rows, opens an editable dataset on
 * them, keeps grid layouts in a temporary ini file and collects messages for the tests to read.
 * Most tests take a grid from makeGrid() and work it with mouse, keys, hooks or the dataset. Grid
 * and dataset share the current row, counted from 0, so in ID order row 7 holds ID 8. Edits live
 * in the dataset until they are posted, by a call or by leaving the row.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QMimeData>
#include <QTimer>

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlScript.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/UiText.h"
#include "support/TestDatabase.h"

using namespace platform;
using testing_support::TestDatabase;

namespace {

// 40 rows: NR1 = i % 5, NR2 = 40 - i, so orders differ visibly.
void createRows(zdb::Database& db)
{
    QString script = "create table TT_ROW (ID integer not null primary key, NR1 integer, NR2 integer, "
                     "NAME varchar(20) character set utf8, PRICE numeric(18,4), FLAG smallint default 0 not null, "
                     "KIND varchar(10) character set utf8);\n";
    // For example, row 10 gets NR1 0, NR2 30, PRICE 105 and FLAG 0. Within one NR1 value a higher
    // ID means a lower NR2, so sorting by both fields turns the ID order round.
    for (int i = 1; i <= 40; ++i)
        script += QString("insert into TT_ROW values (%1, %2, %3, 'Row %1', %4, %5, 'A');\n")
                      .arg(i).arg(i % 5).arg(40 - i).arg(i * 10.5).arg(i % 2);
    // Gives one row a name of blanks only, for the column that shows "?" in place of a blank
    // value.
    script += "update TT_ROW set NAME = '  ' where ID = 3;\n";
    zdb::runSqlScript(db, script);
}

// Members are destroyed in reverse order, so the dataset goes before its connection, and the
// connection before the database copy. Keep this order when adding members.
struct GridFixture : ::testing::Test {
    TestDatabase copy;
    std::unique_ptr<zdb::Database> db = copy.connect();
    std::unique_ptr<zdb::Dataset> ds;
    QTemporaryDir iniDir;
    std::shared_ptr<IniFile> ini;
    RecordingMessageService messages;

    void SetUp() override
    {
        createRows(*db);
        ds = std::make_unique<zdb::Dataset>(*db);
        ds->setName("Row_IBQ");
        ds->setSql("select ID, NR1, NR2, NAME, PRICE, FLAG, KIND from TT_ROW order by ID");
        // :OLD_ID finds the row by the key it was read with. The update leaves out ID, NR1 and
        // NR2, so a change to those in an existing row would not be stored.
        ds->setUpdateSql({"insert into TT_ROW (ID, NR1, NR2, NAME, PRICE, FLAG, KIND) values (:ID, :NR1, :NR2, :NAME, :PRICE, :FLAG, :KIND)",
                          "update TT_ROW set NAME = :NAME, PRICE = :PRICE, FLAG = :FLAG, KIND = :KIND where ID = :OLD_ID",
                          "delete from TT_ROW where ID = :OLD_ID", ""});
        ds->open();
        ini = IniFile::open(iniDir.filePath("user.ini"));
        setGridLayoutStore(ini);
    }
    // The store is set for the whole program, not for one grid, so it is taken away again before
    // the temporary directory goes.
    void TearDown() override { setGridLayoutStore(nullptr); }

    std::unique_ptr<DataGrid> makeGrid()
    {
        auto g = std::make_unique<DataGrid>();
        g->setObjectName("Row_DBG");
        // Grids made here share one layout section. A test that shows two of them gives each its
        // own, or they would read and write the same entries.
        g->setLayoutSection("TFTest.Row_DBG");
        GridColumn c;
        c.field = "ID"; c.title = "Id"; c.width = 40;
        g->addColumn(c);
        // Starts from a fresh column each time, so that settings of the column before, such as
        // decimals or the pick list, do not carry over.
        c = GridColumn{}; c.field = "NAME"; c.titleId = 115; c.title = "Nazwa"; c.width = 120;
        c.displayText = GridColumn::questionWhenBlank();
        g->addColumn(c);
        c = GridColumn{}; c.field = "PRICE"; c.title = "Cena"; c.decimals = 2;
        c.alignment = Qt::AlignRight | Qt::AlignVCenter; c.footer = "Suma"; c.footerBold = true; c.footerColor = Qt::red;
        g->addColumn(c);
        // The checked value comes first, the unchecked one second: FLAG 1 shows a tick and 0 an
        // empty box.
        c = GridColumn{}; c.field = "FLAG"; c.title = "F"; c.checkValues = "1;0"; c.width = 30;
        g->addColumn(c);
        c = GridColumn{}; c.field = "KIND"; c.title = "Rodzaj"; c.pickList = {"A", "B", "C"}; c.ellipsis = true;
        g->addColumn(c);
        g->setDataset(ds.get());
        g->resize(500, 300);
        return g;
    }
    // Asks the database and not the dataset, so an edit shows up here only after it has been
    // posted.
    QVariant dbValue(const QString& sql) { return db->queryValue(sql); }
};

}  // namespace

TEST_F(GridFixture, ModelPassesTesterAndShowsColumnsAsConfigured)
{
    auto g = makeGrid();
    // Stays alive to the end of the test, so it also watches the title changes and the append
    // below. Fatal ends the program on the first broken model rule.
    QAbstractItemModelTester tester(g->gridModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    DataGridModel* m = g->gridModel();
    ASSERT_EQ(m->rowCount(), 40);
    ASSERT_EQ(m->columnCount(), 5);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Nazwa");
    // Only NAME was given a titleId; columns without one appear as empty texts, which keeps the
    // list in step with the column numbers.
    EXPECT_EQ(g->property("columnTextIds").toStringList(), QStringList({"", "115", "", "", ""}));
    EXPECT_EQ(m->data(m->index(2, 1)).toString(), "?");          // blank name
    EXPECT_EQ(m->data(m->index(0, 1)).toString(), "Row 1");
    // Row 1 is ID 2: 2 * 10.5 = 21, shown with the two decimals set for the column.
    EXPECT_EQ(m->data(m->index(1, 2)).toString(), "21.00");
    EXPECT_EQ(m->data(m->index(0, 3), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(m->data(m->index(1, 3), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // TranslateForm titles through setHeaderData; titles change at run time too.
    m->setHeaderData(1, Qt::Horizontal, "Name");
    EXPECT_EQ(g->column(1).title, "Name");
    g->setColumnTitle("PRICE", "Price");
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "Price");
    // Model rows follow dataset changes (an append); cells of the row being
    // inserted are set one after the other without posting it half filled.
    ds->append();
    ASSERT_TRUE(m->setData(m->index(ds->recNo(), 1), "New"));
    // Posting at this point would fail, because the primary key ID is filled in only below.
    EXPECT_EQ(ds->state(), zdb::Dataset::State::Insert);
    ds->field("ID").setInteger(41);
    ds->field("FLAG").setInteger(0);
    ds->post();
    EXPECT_EQ(m->rowCount(), 41);
    EXPECT_EQ(dbValue("select NAME from TT_ROW where ID = 41").toString(), "New");
}

TEST_F(GridFixture, GridRowAndDatasetRowFollowEachOther)
{
    auto g = makeGrid();
    g->show();
    ds->setRecNo(7);
    EXPECT_EQ(g->currentRow(), 7);
    g->setCurrentIndex(g->gridModel()->index(12, 1));
    EXPECT_EQ(ds->recNo(), 12);
    g->nextRow();
    // From row 12 one step down is row 13, which holds ID 14. The two steps back end on row 11
    // with ID 12.
    EXPECT_EQ(ds->field("ID").asInteger(), 14);
    g->priorRow();
    g->priorRow();
    EXPECT_EQ(ds->field("ID").asInteger(), 12);
    g->nextColumn();
    EXPECT_EQ(g->currentField(), "PRICE");
    g->priorColumn();
    EXPECT_EQ(g->currentField(), "NAME");
}

TEST_F(GridFixture, TitleClickSortsThroughTheOrderHookOnTheSameRow)
{
    auto g = makeGrid();
    g->setKeyFields("ID");
    QStringList asked;
    // The grid passes in the order it wants, and the answer is what goes into the select. asked
    // keeps the incoming text, so the test sees both sides of the translation.
    g->orderHook = [&](const QString& order) {
        asked << order;
        // The form translates its column into two fields.
        if (order == "ID") return QString("NR1, NR2");
        if (order == "ID DESC") return QString("NR1 DESC, NR2 DESC");
        return order;
    };
    g->show();
    ds->setRecNo(9);   // ID 10
    QTest::mouseClick(g->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(g->horizontalHeader()->sectionViewportPosition(0) + 5, 5));
    ASSERT_EQ(asked, QStringList({"ID"}));
    EXPECT_TRUE(ds->sql().endsWith("order by NR1, NR2"));
    // ID 10 was row 9. Under NR1, NR2 the rows with NR1 0 come first as 40, 35, 30, 25, 20, 15,
    // 10, so it now stands at row 6 and the grid has to move there.
    EXPECT_EQ(ds->field("ID").asInteger(), 10);   // same row
    ds->first();
    EXPECT_EQ(ds->field("ID").asInteger(), 40);   // NR1 0, NR2 0
    QTest::mouseClick(g->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(g->horizontalHeader()->sectionViewportPosition(0) + 5, 5));
    EXPECT_EQ(asked.last(), "ID DESC");            // a second click: descending
    ds->first();
    // With both fields descending NR1 4 comes first, and among those rows the greatest NR2 is 36,
    // which belongs to ID 4.
    EXPECT_EQ(ds->field("ID").asInteger(), 4);    // NR1 4, NR2 36
    // A vetoed or foreign order changes nothing.
    const QString before = ds->sql();
    // An empty answer is the veto. The second hook returns text with a further statement in it,
    // which must not get into the select; the row count below shows that nothing was deleted.
    g->orderHook = [](const QString&) { return QString(); };
    g->setOrderFields("NAME");
    g->orderHook = [](const QString&) { return QString("NAME; delete from TT_ROW"); };
    g->setOrderFields("NAME");
    EXPECT_EQ(ds->sql(), before);
    EXPECT_EQ(dbValue("select count(*) from TT_ROW").toInt(), 40);
}

TEST_F(GridFixture, LayoutIsWrittenOnHideAndReadOnShow)
{
    {
        // The inner block ends the first grid before the second is made, so what the second one
        // knows can only come from the ini file.
        auto g = makeGrid();
        g->show();
        g->setColumnWidth("NAME", 177);
        // Moves the section only on screen. Saving writes the columns in their visible order,
        // which makes PRICE Column1.
        g->horizontalHeader()->moveSection(2, 0);   // PRICE first
        g->setColumnVisible("KIND", false);
        g->setOrderFields("NAME DESC");
        g->hide();
    }
    EXPECT_EQ(ini->readInteger("TFTest.Row_DBG", "Columns", 0), 5);
    EXPECT_EQ(ini->readString("TFTest.Row_DBG", "Column1"), "PRICE,80,1,0");
    EXPECT_EQ(ini->readString("TFTest.Row_DBG", "OrderFields"), "NAME DESC");
    // Puts the select back to the ID order. Otherwise the "order by NAME DESC" checked at the end
    // could be left over from the first grid.
    ds->setSql("select ID, NR1, NR2, NAME, PRICE, FLAG, KIND from TT_ROW order by ID");
    ds->open();
    auto g = makeGrid();
    g->show();
    EXPECT_EQ(g->column(0).field, "PRICE");
    // The stored order becomes the order of the columns themselves: PRICE, ID, NAME, so NAME is
    // now 2 and not 1.
    EXPECT_EQ(g->columnIndex("NAME"), 2);
    EXPECT_EQ(g->columnWidth(2), 177);
    EXPECT_TRUE(g->isColumnHidden(g->columnIndex("KIND")));
    EXPECT_EQ(g->orderFields(), "NAME DESC");
    EXPECT_TRUE(ds->sql().endsWith("order by NAME DESC"));
}

TEST_F(GridFixture, MarksAreReportedInMarkOrder)
{
    auto g = makeGrid();
    g->setMultiSelect(true);
    g->show();
    // Clicks the middle of the NAME cell of a row; the rectangle is in viewport coordinates, so
    // the event goes to the viewport.
    auto click = [&](int row, Qt::KeyboardModifiers mods) {
        const QRect r = g->visualRect(g->gridModel()->index(row, 1));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, mods, r.center());
    };
    click(5, Qt::ControlModifier);
    click(1, Qt::ControlModifier);
    click(3, Qt::ControlModifier);
    EXPECT_EQ(g->markedRows(), QList<int>({5, 1, 3}));
    click(1, Qt::ControlModifier);   // toggles off
    EXPECT_EQ(g->markedRows(), QList<int>({5, 3}));
    // Row 1 was unmarked by the last click but is still the anchor. The range 1 to 6 holds six
    // rows and takes in the marks on 5 and 3.
    click(6, Qt::ShiftModifier);     // from the anchor (row 1) to 6
    EXPECT_EQ(g->markCount(), 6);
    click(8, Qt::NoModifier);
    EXPECT_EQ(g->markCount(), 0);
    // Switched to single selection at run time, the current row is the one mark.
    g->setMultiSelect(false);
    // The plain click on row 8 cleared the marks but made that row the current one, which is what
    // single selection reports.
    EXPECT_EQ(g->markedRows(), QList<int>({8}));
}

TEST_F(GridFixture, CellDrawingHookPaintsAndMayCallTheDefault)
{
    auto g = makeGrid();
    int calls = 0;
    // def paints the cell the usual way. It is left out for the NAME cell of row 0, so there
    // nothing but the fill and the image appears.
    g->drawCell = [&](QPainter& p, const QRect& r, int row, const QString& field, int, const std::function<void()>& def) {
        ++calls;
        if (field == "NAME" && row == 0) {
            p.fillRect(r, QColor(0, 200, 0));
            MainImageList1().draw(p, r.right() - 20, r.top() + 2, imgPriceTable);
        } else {
            def();
        }
    };
    g->show();
    // Grabbing renders the grid, which is what makes the hook run.
    const QImage img = g->grab().toImage();
    // visualRect() counts from the viewport, the grabbed image from the whole grid with its
    // headers, so the rectangle is shifted by the viewport's place.
    const QRect r = g->visualRect(g->gridModel()->index(0, 1)).translated(g->viewport()->pos());
    EXPECT_GT(calls, 0);
    // Looks 3 pixels in from the left, well away from the image drawn at the right end.
    EXPECT_EQ(img.pixelColor(r.left() + 3, r.center().y()), QColor(0, 200, 0));
    // The image is drawn: some pixel near the right end differs from the fill.
    bool drawn = false;
    for (int x = r.right() - 20; x < r.right() - 4; ++x)
        for (int y = r.top() + 2; y < r.bottom(); ++y)
            if (img.pixelColor(x, y) != QColor(0, 200, 0)) drawn = true;
    EXPECT_TRUE(drawn);
    // Row 1 is drawn by default: not green.
    const QRect r1 = g->visualRect(g->gridModel()->index(1, 1)).translated(g->viewport()->pos());
    EXPECT_NE(img.pixelColor(r1.left() + 3, r1.center().y()), QColor(0, 200, 0));
    EXPECT_FALSE(MainImageList1().pixmap(imgPriceTable).isNull());
    EXPECT_EQ(MainImageList1().pixmap(imgChecked).width(), 16);
}

TEST_F(GridFixture, KeysRemapEnterHeldArrowsAndTypedText)
{
    auto g = makeGrid();
    // Read-only, so that typed letters are reported through keyTyped instead of opening an editor.
    g->setReadOnly(true);
    g->show();
    g->setFocus();
    g->setCurrentIndex(g->gridModel()->index(0, 1));
    QSignalSpy enter(g.get(), &DataGrid::enterPressed);
    QSignalSpy typed(g.get(), &DataGrid::keyTyped);
    QSignalSpy down(g.get(), &DataGrid::arrowKeyDown);
    QSignalSpy up(g.get(), &DataGrid::arrowKeyUp);

    g->remapKey(Qt::Key_Tab, Qt::Key_Down);
    // Tab now acts as Down: the row changes from 0 to 1 and the column stays. After the mapping is
    // cleared the same key is made to act as Right.
    QTest::keyClick(g.get(), Qt::Key_Tab);
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_EQ(g->currentField(), "NAME");
    g->clearKeyRemap();
    g->remapKey(Qt::Key_Tab, Qt::Key_Right);
    QTest::keyClick(g.get(), Qt::Key_Tab);
    EXPECT_EQ(g->currentField(), "PRICE");

    QTest::keyClick(g.get(), Qt::Key_Return);
    ASSERT_EQ(enter.count(), 1);
    EXPECT_EQ(enter[0][0].toString(), "PRICE");

    // Held Down: auto-repeated presses, one report at the start and one on release.
    down.clear();
    up.clear();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(g.get(), &press);
    for (int i = 0; i < 4; ++i) {
        // A held key arrives as pairs of release and press flagged as repeats. Such a release must
        // not count as letting the key go, so arrowKeyUp stays silent until the unflagged one.
        QKeyEvent rel(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(g.get(), &rel);
        QKeyEvent rep(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(g.get(), &rep);
    }
    EXPECT_EQ(down.count(), 1);
    EXPECT_EQ(up.count(), 0);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(g.get(), &release);
    EXPECT_EQ(up.count(), 1);
    // The first press and four repeats make five steps, from row 1 to row 6.
    EXPECT_EQ(g->currentRow(), 6);

    // A key hook swallows; typed characters are reported with their column.
    g->keyDown = [](QKeyEvent* e, const QString&) { return e->key() == Qt::Key_Up; };
    QTest::keyClick(g.get(), Qt::Key_Up);
    EXPECT_EQ(g->currentRow(), 6);
    QTest::keyClicks(g.get(), "ro");
    ASSERT_EQ(typed.count(), 2);
    EXPECT_EQ(typed[1][0].toString(), "o");
    EXPECT_EQ(typed[1][1].toString(), "PRICE");
}

TEST_F(GridFixture, EditorsCheckBoxPickListAndEllipsisReachTheDatabase)
{
    auto g = makeGrid();
    g->show();
    g->setFocus();
    // Check box: a click toggles the stored value.
    const QRect flag = g->visualRect(g->gridModel()->index(0, 3));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, flag.center());
    // The click changes the record in the dataset; the post writes it. ID 1 is odd and started
    // with FLAG 1, so the table now holds 0.
    ds->post();
    EXPECT_EQ(dbValue("select FLAG from TT_ROW where ID = 1").toInt(), 0);
    // Typed key opens the editor with the key in it; moving on posts.
    g->setCurrentIndex(g->gridModel()->index(1, 1));
    QTest::keyClicks(g.get(), "X");
    auto* editor = qobject_cast<QLineEdit*>(g->cellEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "X");
    // The limit comes from the field, declared varchar(20).
    EXPECT_EQ(editor->maxLength(), 20);
    QTest::keyClicks(editor, "yz");
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor's value is committed through the event queue, so without this the row would be
    // left before the dataset has it.
    QApplication::processEvents();
    // Leaving the row posts it. The grid is now on row 2, ID 3, where the pick list is tried next,
    // and priorRow() posts that in turn.
    g->nextRow();
    EXPECT_EQ(dbValue("select NAME from TT_ROW where ID = 2").toString(), "Xyz");
    // Pick list.
    ASSERT_TRUE(g->openEditor("KIND", "C"));
    auto* combo = qobject_cast<QComboBox*>(g->cellEditor());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);
    QTest::keyClick(combo, Qt::Key_Return);
    QApplication::processEvents();
    g->priorRow();
    EXPECT_EQ(dbValue("select KIND from TT_ROW where ID = 3").toString(), "C");
    // Ellipsis button of the current cell.
    QSignalSpy ellipsis(g.get(), &DataGrid::ellipsisClicked);
    // The button belongs to the current cell, so KIND has to be current before the click 3 pixels
    // inside its right edge.
    g->setCurrentField("KIND");
    const QRect kind = g->visualRect(g->currentIndex());
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(kind.right() - 3, kind.center().y()));
    ASSERT_EQ(ellipsis.count(), 1);
    EXPECT_EQ(ellipsis[0][0].toString(), "KIND");
    // A value the dataset refuses is reported; the field keeps what it held.
    const QVariant price = ds->field("PRICE").value();
    // openEditor() puts its text straight into the editor, so letters get into a number's cell,
    // which typing would not allow.
    ASSERT_TRUE(g->openEditor("PRICE", "abc"));
    auto* priceEditor = qobject_cast<QLineEdit*>(g->cellEditor());
    ASSERT_NE(priceEditor, nullptr);
    EXPECT_EQ(priceEditor->text(), "abc");
    QTest::keyClick(priceEditor, Qt::Key_Return);
    QApplication::processEvents();   // the delegate commits queued
    ASSERT_EQ(messages.messages.size(), 1u);
    // The refused text must leave the field as it was; cancel() then ends any edit still open
    // before the read-only check.
    EXPECT_EQ(ds->field("PRICE").value(), price);
    ds->cancel();
    // Read-only at run time: no editor.
    g->setReadOnly(true);
    EXPECT_FALSE(g->openEditor("NAME", "Q"));
}

// Typing into a cell as a user types, the program running between the keys:
// the first key opens the editor with it and every key after it follows; a
// number's cell takes no letters, and junk put into it is refused naming the
// column by its title.
TEST_F(GridFixture, TypedCellsKeepEveryKeyAndNumbersTakeNoLetters)
{
    auto g = makeGrid();
    g->show();
    g->activateWindow();
    // Without an active window focusWidget() may be null, and the keys below are sent to whatever
    // it returns.
    ASSERT_TRUE(QTest::qWaitForWindowActive(g.get()));
    struct Case {
        int row;
        const char* field;
        const char* typed;
        const char* stored;
    };
    // PRICE has four decimals, so 800 is read back as "800.0000". From "x1y1z11" the letters are
    // dropped on the way in and 1111 is left.
    const Case cases[] = {{1, "PRICE", "800", "800.0000"}, {2, "PRICE", "x1y1z11", "1111.0000"},
                          {3, "NAME", "Abc 1", "Abc 1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        g->setFocus();
        g->setCurrentIndex(g->gridModel()->index(c.row, g->columnIndex(c.field)));
        for (const char* k = c.typed; *k; ++k) {
            // The first key meets the grid, later ones the editor that it opened. Asking for the
            // focus each time, and handling events in between, follows that change as real typing
            // would.
            QTest::keyClick(QApplication::focusWidget(), *k);
            QApplication::processEvents();
        }
        ASSERT_NE(g->cellEditor(), nullptr);
        QTest::keyClick(g->cellEditor(), Qt::Key_Return);
        QApplication::processEvents();
        ds->post();
        // The cast to text compares the stored digits themselves and avoids any rounding through a
        // double. The row number plus 1 is the ID.
        EXPECT_EQ(dbValue(QString("select cast(%1 as varchar(20)) from TT_ROW where ID = %2").arg(c.field).arg(c.row + 1))
                      .toString(), c.stored);
    }
    // Dropping a letter while typing is silent; a message comes only when unreadable text is
    // committed, as below.
    EXPECT_TRUE(messages.messages.empty());
    ASSERT_TRUE(g->openEditor("PRICE", "12x"));
    QTest::keyClick(g->cellEditor(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(messages.messages.size(), 1u);
    // The column is named by its title, Cena, and not by its field name PRICE.
    EXPECT_EQ(messages.messages[0].text.toStdString(), "'12x' nie jest poprawną liczbą w polu 'Cena'.");
    ds->cancel();
}

TEST_F(GridFixture, FootersAndOverlayFollowTheCell)
{
    auto g = makeGrid();
    g->setFootersVisible(true);
    g->show();
    auto* footer = g->findChild<QWidget*>("GridFooter");
    ASSERT_NE(footer, nullptr);
    EXPECT_TRUE(footer->isVisible());
    EXPECT_GE(footer->geometry().top(), g->viewport()->geometry().bottom());
    // Red bold footer text under the PRICE column.
    const QImage img = footer->grab().toImage();
    // The section position counts from the header's viewport, so the grid viewport's x is added to
    // find the column in the footer, which starts further left.
    const int x0 = g->horizontalHeader()->sectionViewportPosition(2) + g->viewport()->x();
    bool red = false;
    for (int x = x0; x < x0 + g->columnWidth(2); ++x)
        for (int y = 0; y < img.height(); ++y) {
            const QColor c = img.pixelColor(x, y);
            // Smoothed letters have few pixels of pure red, so a clearly reddish one is enough.
            if (c.red() > 150 && c.green() < 100 && c.blue() < 100) red = true;
        }
    EXPECT_TRUE(red);

    auto* button = new QPushButton("v");
    button->setProperty("overlayWidth", 18);
    g->attachOverlay(button, "NAME");
    // The current cell is in column 0, yet the button sits in NAME: an overlay follows the current
    // row but keeps to its own column.
    g->setCurrentIndex(g->gridModel()->index(2, 0));
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->geometry().right(), g->cellRect(2, "NAME").right());
    EXPECT_EQ(button->geometry().top(), g->cellRect(2, "NAME").top());
    // Scroll the current row away: hidden; back: on its cell again.
    g->verticalScrollBar()->setValue(20);
    QApplication::processEvents();
    // With row 20 at the top, row 2 is out of view, and a button left visible would lie on the
    // wrong row.
    EXPECT_FALSE(button->isVisible());
    g->setCurrentIndex(g->gridModel()->index(25, 0));
    g->scrollTo(g->currentIndex());
    QApplication::processEvents();
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->geometry().top(), g->cellRect(25, "NAME").top());
}

TEST_F(GridFixture, NavigatorInsertsPostsCancelsAndDeletes)
{
    DbNavigator nav;
    nav.setDataset(ds.get());
    // The dataset stands on its first record and nothing is being edited, so neither going to the
    // first record nor posting makes sense.
    EXPECT_FALSE(nav.button(DbNavigator::First)->isEnabled());
    EXPECT_FALSE(nav.button(DbNavigator::Post)->isEnabled());
    nav.click(DbNavigator::Last);
    EXPECT_EQ(ds->field("ID").asInteger(), 40);
    nav.click(DbNavigator::Insert);
    EXPECT_TRUE(nav.button(DbNavigator::Post)->isEnabled());
    ds->field("ID").setInteger(50);
    ds->field("FLAG").setInteger(0);
    ds->field("NAME").setString("New");
    nav.click(DbNavigator::Post);
    EXPECT_EQ(dbValue("select NAME from TT_ROW where ID = 50").toString(), "New");

    nav.click(DbNavigator::Edit);
    ds->field("NAME").setString("Changed");
    nav.click(DbNavigator::Cancel);
    // The cancelled edit never reached the table, which still holds the name from the insert.
    EXPECT_EQ(dbValue("select NAME from TT_ROW where ID = 50").toString(), "New");

    // The hook vetoes; no question without one being asked for.
    nav.beforeAction = [](DbNavigator::Button b) { return b != DbNavigator::Delete; };
    // The hook answers false for Delete, so the click does nothing and the count stays at 40 + 1 =
    // 41.
    nav.click(DbNavigator::Delete);
    EXPECT_EQ(dbValue("select count(*) from TT_ROW").toInt(), 41);
    nav.beforeAction = nullptr;
    // With the hook gone and no confirmation text set, the record is deleted at once. The question
    // appears only after setConfirmDelete(), and Cancel then keeps the row.
    nav.click(DbNavigator::Delete);
    EXPECT_EQ(dbValue("select count(*) from TT_ROW").toInt(), 40);
    EXPECT_TRUE(messages.questions.empty());
    nav.setConfirmDelete("Usunąć?");
    messages.answers = {MessageAnswer::Cancel};
    nav.click(DbNavigator::Delete);
    EXPECT_EQ(messages.questions.size(), 1u);
    EXPECT_EQ(dbValue("select count(*) from TT_ROW").toInt(), 40);

    // A refused post is shown in the table's words; the new row keeps what
    // was typed, so the user can put it right (or cancel it).
    setErrorTextTranslator(&dbErrorText);
    nav.click(DbNavigator::Insert);
    ds->field("ID").setInteger(1);   // duplicate key
    ds->field("FLAG").setInteger(0);
    ds->field("NAME").setString("Typed");
    nav.click(DbNavigator::Post);
    // The translator is set for the whole program, so it is removed as soon as the refused post
    // has been reported.
    setErrorTextTranslator({});
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, QString::fromUtf8("Taki rekord już istnieje: ta wartość nie może się powtarzać."));
    EXPECT_EQ(ds->state(), zdb::Dataset::State::Insert);
    EXPECT_EQ(ds->field("NAME").asString(), "Typed");
    // Only the key is changed: the record is still being inserted with its name and flag, and
    // posting again has to succeed without a second message.
    ds->field("ID").setInteger(51);
    nav.click(DbNavigator::Post);
    EXPECT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(dbValue("select NAME from TT_ROW where ID = 51").toString(), "Typed");
    // 40 rows were left after the deletion; the refused post added nothing and the corrected one
    // added a single row.
    EXPECT_EQ(ds->recordCount(), 41);

    nav.setHintsEnabled(false);
    EXPECT_TRUE(nav.button(DbNavigator::Next)->toolTip().isEmpty());
    nav.setVisibleButtons({DbNavigator::Insert, DbNavigator::Post});
    EXPECT_FALSE(nav.isButtonVisible(DbNavigator::First));
    EXPECT_TRUE(nav.isButtonVisible(DbNavigator::Post));
}

TEST_F(GridFixture, FixedColumnsStayWhileTheOthersScrollAndBandsSpanTheirColumns)
{
    auto g = makeGrid();
    // Made narrow so that there is something to scroll sideways.
    g->resize(260, 300);
    g->setFixedColumns(2);
    g->addBand("Wymiary", "PRICE", "FLAG");
    g->show();
    QApplication::processEvents();
    QTableView* fixed = g->fixedView();
    ASSERT_NE(fixed, nullptr);
    EXPECT_FALSE(fixed->isColumnHidden(0));
    EXPECT_FALSE(fixed->isColumnHidden(1));
    EXPECT_TRUE(fixed->isColumnHidden(2));
    // The fixed view covers the row header and the two fixed columns exactly; any other width
    // would hide part of a scrolling column or leave a gap.
    EXPECT_EQ(fixed->width(), g->verticalHeader()->width() + g->columnWidth(0) + g->columnWidth(1));
    // Scrolled sideways, the fixed columns still show row 0's name at the left.
    g->horizontalScrollBar()->setValue(g->horizontalScrollBar()->maximum());
    g->verticalScrollBar()->setValue(5);
    QApplication::processEvents();
    // The fixed part is a view of its own, so its vertical position has to follow the grid's or
    // the two halves of a row would drift apart.
    EXPECT_EQ(fixed->verticalScrollBar()->value(), 5);
    // 5 pixels past the width of column 0 lies NAME, although the grid itself is scrolled to its
    // right end.
    EXPECT_EQ(fixed->indexAt(QPoint(g->columnWidth(0) + 5, 3)).column(), 1);
    // The header is two rows high with the band drawn over PRICE..FLAG.
    DataGrid plain;
    // A grid without bands gives the height of a one-row title to measure against.
    EXPECT_GE(g->horizontalHeader()->sizeHint().height(), 2 * plain.horizontalHeader()->sizeHint().height());
    // A click in the fixed part moves the grid.
    const QRect r = fixed->visualRect(g->gridModel()->index(7, 1));
    QTest::mouseClick(fixed->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(ds->recNo(), 7);
    g->setFixedColumns(0);
    EXPECT_EQ(g->fixedView(), nullptr);
}

TEST_F(GridFixture, MarkedRowsDroppedOnAnotherGridAreReportedInMarkOrder)
{
    auto source = makeGrid();
    source->setLayoutSection("TFTest.Source");
    source->setMultiSelect(true);
    source->setDragRows(true);
    auto target = makeGrid();
    target->setLayoutSection("TFTest.Target");
    target->setAcceptRowDrops(true);
    source->show();
    target->show();
    // Row 4 is marked before row 2, so a list sorted by row would be told apart from one in mark
    // order.
    source->setMarked(4, true);
    source->setMarked(2, true);
    QSignalSpy dropped(target.get(), &DataGrid::rowsDropped);
    // The drag itself needs a window system; the drop is sent as the drag would.
    auto drop = [&](const QByteArray& sourceId) {
        // The dragged data is the address of the source grid as decimal digits; the rows are not
        // in it but are asked of that grid. Enter and move are sent first, as in a real drag, and
        // all aim at row 6.
        QMimeData mime;
        mime.setData("application/x-zorva-grid-rows", sourceId);
        const QPoint at = target->visualRect(target->gridModel()->index(6, 1)).center();
        QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target->viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target->viewport(), &move);
        QDropEvent e(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target->viewport(), &e);
    };
    // A number that matches no living grid has to be ignored, not used as a pointer.
    drop("12345");   // no grid of this program
    EXPECT_EQ(dropped.count(), 0);
    drop(QByteArray::number(reinterpret_cast<quintptr>(source.get())));
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped[0][1].value<QList<int>>(), QList<int>({4, 2}));
    EXPECT_EQ(dropped[0][2].toInt(), 6);
    // Without marks the drag carries the current row.
    source->clearMarks();
    // Both grids show the same dataset, so this moves the target's current row too; the rows
    // reported are still those of the source.
    source->dataset()->setRecNo(3);
    drop(QByteArray::number(reinterpret_cast<quintptr>(source.get())));
    ASSERT_EQ(dropped.count(), 2);
    EXPECT_EQ(dropped[1][1].value<QList<int>>(), QList<int>({3}));
}

TEST_F(GridFixture, ProgramFormatsCellColoursAndASortTheFormReopensItself)
{
    // Set for the whole program, so it is taken back below. The angle brackets show which values
    // went through it.
    setMoneyFormatter([](const QVariant& v) { return QString("<%1>").arg(v.toDouble(), 0, 'f', 2); });
    zdb::Dataset lista(*db);
    lista.setSql("select ID, NAME, PRICE, cast(PRICE as double precision) as D, "
                 "cast('2026-03-04 10:11:12' as timestamp) as TS, "
                 "cast('line one' || ascii_char(10) || '  line two' as blob sub_type text) as MEMO "
                 "from TT_ROW order by ID");
    lista.open();
    DataGrid g;
    std::vector<GridColumn> cols;
    // Columns 0 to 4 leave their look to the program. D is added once more as column 5 without the
    // flag, to show the same value both ways.
    for (const char* f : {"NAME", "PRICE", "D", "TS", "MEMO"}) {
        GridColumn c;
        c.field = f;
        c.programFormat = true;
        cols.push_back(c);
    }
    GridColumn plain;
    plain.field = "D";
    plain.fontColor = Qt::blue;
    cols.push_back(plain);
    g.setColumns(cols);
    g.setDataset(&lista);
    DataGridModel* m = g.gridModel();
    const auto right = QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(m->data(m->index(1, 1)).toString(), "<21.00>");    // money
    EXPECT_EQ(m->data(m->index(1, 2)).toString(), "<21.00>");    // a floating number
    EXPECT_EQ(m->data(m->index(1, 1), Qt::TextAlignmentRole), right);
    EXPECT_EQ(m->data(m->index(1, 2), Qt::TextAlignmentRole), right);
    EXPECT_NE(m->data(m->index(1, 0), Qt::TextAlignmentRole), right);   // text stays left
    EXPECT_EQ(m->data(m->index(0, 3)).toString(), "04-03-2026");  // a timestamp as its date
    // The text holds a line feed and two blanks between its halves; in a cell such a run becomes a
    // single blank.
    EXPECT_EQ(m->data(m->index(0, 4)).toString(), "line one line two");
    EXPECT_EQ(m->data(m->index(1, 5)).toString(), "21");          // without the flag, as it comes
    setMoneyFormatter(nullptr);

    // Per-cell colours come before the column's; an invalid colour leaves the column's.
    g.cellFontColor = [](int row, const QString& field) { return row == 0 && field == "D" ? QColor(Qt::red) : QColor(); };
    g.cellColor = [](int row, const QString&) { return row == 1 ? QColor(Qt::yellow) : QColor(); };
    EXPECT_EQ(m->data(m->index(0, 5), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(m->data(m->index(1, 5), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    // NAME has a colour neither from the hook nor from its column, so the model gives none and the
    // view uses its own.
    EXPECT_FALSE(m->data(m->index(1, 0), Qt::ForegroundRole).isValid());
    EXPECT_EQ(m->data(m->index(1, 0), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    EXPECT_FALSE(m->data(m->index(2, 0), Qt::BackgroundRole).isValid());
    // Bold cells besides the bold columns.
    EXPECT_FALSE(m->data(m->index(1, 0), Qt::FontRole).isValid());
    g.cellBold = [](int row, const QString&) { return row == 1; };
    EXPECT_TRUE(m->data(m->index(1, 0), Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(m->data(m->index(0, 0), Qt::FontRole).isValid());

    // A form that builds its own select takes the title sort and reopens the
    // list itself: the grid keeps the sort and leaves the select alone.
    QStringList reopened;
    // Records the order passed in together with the one the grid reports at that moment: the grid
    // has to take over the new sort before it calls the hook, as the form may ask for it.
    g.reopenHook = [&](const QString& order) { reopened << order + "|" + g.orderFields(); };
    g.resize(600, 200);
    g.show();
    const QString sql = lista.sql();
    for (int i = 0; i < 2; ++i)
        QTest::mouseClick(g.horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(g.horizontalHeader()->sectionViewportPosition(1) + 5, 5));
    // The first click sorts PRICE upwards, the second turns it round.
    EXPECT_EQ(reopened, QStringList({"PRICE|PRICE", "PRICE DESC|PRICE DESC"}));
    EXPECT_EQ(lista.sql(), sql);
}
