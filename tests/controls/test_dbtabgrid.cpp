/*
 * Drives a price table stored as one database row per width and height, first through the table
 * model and then through the grid widget that sits on it. The fixture keeps one connection and one
 * dataset, whose insert, update and delete statements carry the edits back to TABELATYP. A test
 * opens the dataset, hands it to a model or grid, fills that, and edits it by column and row. The
 * outcome is then read both from the model and with separate queries on the same connection, so a
 * change shown on screen but not stored would be noticed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "common/Money.h"
#include "controls/DBTabGrid.h"
#include "controls/DBTabGridModel.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/MessageService.h"
#include "support/TestDatabase.h"

using testing_support::TestDatabase;

namespace {

// The demo price table of type PCV_O1 (5 widths x 5 heights), or an own one.
struct TabFixture : ::testing::Test {
    // Declaration order matters here: db is made from copy, and members are destroyed in reverse,
    // so the dataset goes before its connection and the connection before the database copy.
    TestDatabase copy;
    std::unique_ptr<zdb::Database> db = copy.connect();
    std::unique_ptr<zdb::Dataset> ds;
    platform::RecordingMessageService messages;
    // The type that count() and price() ask about; open() sets it together with the dataset, so
    // the queries and the model look at the same table.
    QString typ = "PCV_O1";

    // Opening again destroys the previous dataset. A model that was given the old pointer must get
    // the new one through setDataset() before it is filled again.
    void open(const QString& t = "PCV_O1")
    {
        typ = t;
        ds = std::make_unique<zdb::Dataset>(*db);
        // Deliberately not in (WYS, SZER) order.
        ds->setSql("select SZER, WYS, CENA, KOLOR from TABELATYP where SYS_SYMBOL = 'PCV70' and TYP_SYMBOL = :T order by CENA desc");
        ds->setParam("T", t);
        const QString key = QString("SYS_SYMBOL = 'PCV70' and TYP_SYMBOL = '%1'").arg(t);
        // The :OLD_ parameters hold the row's size before the edit. A width change rewrites SZER,
        // which is part of the key, so the row can be found only by its former value.
        ds->setUpdateSql({QString("insert into TABELATYP (SYS_SYMBOL, TYP_SYMBOL, SZER, WYS, CENA, KOLOR) values ('PCV70', '%1', :SZER, :WYS, :CENA, :KOLOR)").arg(t),
                          "update TABELATYP set SZER = :SZER, WYS = :WYS, CENA = :CENA, KOLOR = :KOLOR where " + key + " and SZER = :OLD_SZER and WYS = :OLD_WYS",
                          "delete from TABELATYP where " + key + " and SZER = :OLD_SZER and WYS = :OLD_WYS", ""});
        ds->open();
    }
    // Rebuilds PCV_O2 as every combination of the given sizes and opens it: three widths and two
    // heights make six rows, and empty lists leave none. The price is 1 throughout, so a cell
    // added later at price 0 can be told apart.
    void setTable(const std::vector<int>& widths, const std::vector<int>& heights)
    {
        db->executeSql("delete from TABELATYP where SYS_SYMBOL = 'PCV70' and TYP_SYMBOL = 'PCV_O2'");
        for (int w : widths)
            for (int h : heights)
                db->executeSql("insert into TABELATYP (SYS_SYMBOL, TYP_SYMBOL, SZER, WYS, CENA, KOLOR) values ('PCV70', 'PCV_O2', :S, :W, 1, 16777215)",
                               {{"S", w}, {"W", h}});
        open("PCV_O2");
    }
    int count() { return db->queryValue(QString("select count(*) from TABELATYP where TYP_SYMBOL = '%1'").arg(typ)).toInt(); }
    QString price(int w, int h)
    {
        return db->queryValue(QString("select cast(CENA as double precision) from TABELATYP where TYP_SYMBOL = '%1' and SZER = %2 and WYS = %3").arg(typ).arg(w).arg(h)).toString();
    }
};

}  // namespace

TEST_F(TabFixture, FillsCellsByHeightThenWidthWhateverTheOrder)
{
    open();
    TDBTabModel m;
    m.setDataset(ds.get());
    std::vector<std::pair<int, int>> loaded;
    // Columns and rows count from 1 here because 0 is the heading, hence c - 1 as the index:
    // column 2 is widths()[1], 900. The dataset must stand on the cell's own row during the call.
    m.onLoad = [&](int c, int r) {
        loaded.push_back({c, r});
        EXPECT_EQ(ds->field("SZER").asInteger(), m.widths()[static_cast<size_t>(c - 1)]);
    };
    ASSERT_TRUE(m.fill());
    EXPECT_EQ(m.widths(), std::vector<int>({600, 900, 1200, 1500, 1800}));
    EXPECT_EQ(m.heights(), std::vector<int>({600, 900, 1200, 1500, 1800}));
    EXPECT_EQ(m.colCount(), 6);
    EXPECT_EQ(m.text(0, 0), "");
    EXPECT_EQ(m.text(2, 0), "900");
    EXPECT_EQ(m.text(0, 3), "1200");
    EXPECT_EQ(m.text(1, 1), TDBTabModel::priceText(316.8));
    // The column comes first, then the row: column 3 is the width 1200 and row 2 the height 900.
    EXPECT_EQ(m.cell(3, 2)->SZER, 1200);
    EXPECT_EQ(m.cell(3, 2)->WYS, 900);
    EXPECT_EQ(m.cell(3, 2)->kolor, 0xFFFFFF);
    EXPECT_EQ(loaded.size(), 25u);
    // Locating a cell also moves the dataset to its row, which is why CENA can be read from ds
    // directly afterwards.
    ASSERT_TRUE(m.locateCell(3, 2));
    EXPECT_DOUBLE_EQ(ds->field("CENA").asDouble(), 590.4);
    m.selectAll();
    EXPECT_EQ(m.selCount(), 25);
}

TEST_F(TabFixture, InsertedColumnsAndRowsGetTheirSizeOrAreRefused)
{
    struct Case {
        std::vector<int> widths;
        int selCol;
        int expected;   // 0: refused
    };
    // A new column goes after the selected one. Between 1200 and 1800 it takes the middle, 1500;
    // after the last it repeats the last step, 1800 + 600 = 2400; before the first it takes half,
    // 300. A lone 1000 is followed by 2001. After 32700 the step of 700 would give 33400, above
    // 32767, so it is refused.
    const Case cases[] = {
        {{600, 1200, 1800}, 2, 1500},
        {{600, 1200, 1800}, 3, 2400},
        {{600, 1200, 1800}, 0, 300},
        {{1000}, 1, 2001},
        {{600, 601}, 1, 0},          // midway is 600, which exists
        {{32000, 32700}, 2, 0},      // beyond SMALLINT
        {{1, 2}, 0, 0},              // half of 1 is 0
    };
    for (const Case& c : cases) {
        setTable(c.widths, {500, 700});
        TDBTabModel m;
        m.setDataset(ds.get());
        ASSERT_TRUE(m.fill());
        const int before = count();
        QString err;
        const bool ok = m.insCol(c.selCol, &err);
        EXPECT_EQ(ok, c.expected != 0) << c.widths.size() << " sel " << c.selCol;
        if (ok) {
            EXPECT_NE(std::find(m.widths().begin(), m.widths().end(), c.expected), m.widths().end()) << c.expected;
            // The table has two heights, so one new column means two new rows, one for each
            // height.
            EXPECT_EQ(count(), before + 2);
            EXPECT_EQ(price(c.expected, 700).toDouble(), 0.0);
        } else {
            EXPECT_FALSE(err.isEmpty());
            EXPECT_EQ(count(), before);
        }
    }
    // Rows likewise; an empty table gets one 100 x 100 cell at price 0.
    setTable({600}, {500, 700});
    TDBTabModel m;
    m.setDataset(ds.get());
    m.fill();
    QString err;
    ASSERT_TRUE(m.insRow(1, &err));
    EXPECT_EQ(m.heights(), std::vector<int>({500, 600, 700}));
    setTable({}, {});
    // setTable() has replaced the dataset, so the model is given the new one before fill() touches
    // it.
    m.setDataset(ds.get());
    m.fill();
    ASSERT_TRUE(m.insCol(0, &err));
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(price(100, 100).toDouble(), 0.0);
}

TEST_F(TabFixture, WidthChangesDeletionsAndPrices)
{
    open();
    TDBTabModel m;
    m.setDataset(ds.get());
    m.fill();
    QString err;
    EXPECT_FALSE(m.changeWidth(900, 1200, &err));   // exists
    EXPECT_FALSE(m.changeWidth(900, 0, &err));
    EXPECT_FALSE(m.changeHeight(900, 40000, &err));
    // The three refused changes must have left the stored row under its old width with its old
    // price.
    EXPECT_EQ(price(900, 600).toDouble(), 385.2);
    ASSERT_TRUE(m.changeWidth(900, 1000, &err));
    EXPECT_EQ(price(1000, 600).toDouble(), 385.2);
    EXPECT_EQ(m.widths()[1], 1000);
    ASSERT_TRUE(m.setPrice(2, 1, 12.5, &err));
    EXPECT_EQ(price(1000, 600).toDouble(), 12.5);
    EXPECT_EQ(m.text(2, 1), TDBTabModel::priceText(12.5));
    // Column 0 is the heading, so only the row counts. Deleting it takes the five cells of height
    // 900, 25 - 5 = 20; deleting the first column afterwards takes one cell from each of the four
    // remaining heights, 20 - 4 = 16.
    m.locateCell(0, 2);   // the row of height 900
    m.delRow();
    EXPECT_EQ(count(), 20);
    EXPECT_EQ(m.heights(), std::vector<int>({600, 1200, 1500, 1800}));
    m.locateCell(1, 0);
    m.delCol();
    EXPECT_EQ(count(), 16);
}

TEST_F(TabFixture, CopyThenPasteIsIdentityAndBadPastesChangeNothing)
{
    open();
    TDBTabModel m;
    m.setDataset(ds.get());
    m.fill();
    // The text starts with an empty corner and the widths, then has one line per height with its
    // prices, separated by tabs. paste() reads the same layout.
    const QString copied = m.copyText();
    EXPECT_TRUE(copied.startsWith("\t600\t900\t1200\t1500\t1800\n600\t"));
    EXPECT_TRUE(copied.endsWith("\n"));
    QString err;
    ASSERT_TRUE(m.paste(copied, &err)) << err.toStdString();
    EXPECT_EQ(m.copyText(), copied);
    EXPECT_EQ(count(), 25);

    const char* bad[] = {
        "\t600\t900\n600\t1\t2\n900\t3\n",        // ragged
        "\t600\t600\n600\t1\t2\n",                // duplicate width
        "\t600\t0\n600\t1\t2\n",                  // 0
        "\t600\t40000\n600\t1\t2\n",              // beyond SMALLINT
        "\t600\tx\n600\t1\t2\n",                  // no number
        "\t600\t900\n",                           // no rows
        "",
    };
    // A paste has to be checked as a whole before anything is written, so both the model's text
    // and the row count are compared after each refusal.
    for (const char* t : bad) {
        err.clear();
        EXPECT_FALSE(m.paste(t, &err)) << t;
        EXPECT_FALSE(err.isEmpty()) << t;
        EXPECT_EQ(m.copyText(), copied) << t;
        EXPECT_EQ(count(), 25) << t;
    }
    // A price that is no number becomes 0; the last line needs no line feed.
    ASSERT_TRUE(m.paste("\t600\t900\r\n700\tabc\t2,5\r\n800\t3\t4", &err));
    // Pasting replaces the table and does not merge into it: the 25 old cells are gone and two
    // widths by two heights remain. The comma in "2,5" is read as a decimal point.
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(price(600, 700).toDouble(), 0.0);
    EXPECT_EQ(price(900, 700).toDouble(), 2.5);
    EXPECT_EQ(price(900, 800).toDouble(), 4.0);
}

TEST_F(TabFixture, GridEditsPricesMarksCellsAndInsertsColumnsOnScreen)
{
    open();
    TDBTabGrid g;
    g.resize(700, 300);
    g.setDataSource(ds.get());
    ASSERT_TRUE(g.Open());
    EXPECT_FALSE(g.Open());   // already active
    g.show();
    g.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g));
    EXPECT_EQ(g.columnCount(), 6);
    // Typing a letter does nothing; "5" opens the editor with the 5 in it.
    g.setCurrentCell(2, 3);
    QTest::keyClick(&g, Qt::Key_A);
    EXPECT_FALSE(g.EditValue->isVisible());
    QTest::keyClick(&g, Qt::Key_5);
    ASSERT_TRUE(g.EditValue->isVisible());
    EXPECT_EQ(g.EditValue->text(), "5");
    QTest::keyClick(g.EditValue, Qt::Key_Return);
    EXPECT_FALSE(g.EditValue->isVisible());
    EXPECT_EQ(price(1200, 900).toDouble(), 5.0);
    EXPECT_DOUBLE_EQ(g.DajCene(3, 2), 5.0);

    // Shift+click marks three cells; a plain click clears the marks.
    auto click = [&](int row, int col, Qt::KeyboardModifiers mods) {
        // Item views receive mouse events on their viewport, and visualRect() is given in viewport
        // coordinates, so the click must go there and not to the grid itself.
        QTest::mouseClick(g.viewport(), Qt::LeftButton, mods, g.visualRect(g.model()->index(row, col)).center());
    };
    click(1, 1, Qt::ShiftModifier);
    click(1, 2, Qt::ShiftModifier);
    click(2, 2, Qt::ShiftModifier);
    EXPECT_EQ(g.SelCount(), 3);
    EXPECT_TRUE(g.cellAt(2, 1)->Selected);
    bool asked = false;
    g.OnBeforeUnselectAll = [&](TDBTabGrid*, bool& can) { asked = true; can = true; };
    click(3, 3, Qt::NoModifier);
    EXPECT_TRUE(asked);
    EXPECT_EQ(g.SelCount(), 0);
    click(0, 0, Qt::NoModifier);   // the corner is ignored
    // The current row is still 3 from the click on (3, 3), which shows that the corner did not
    // take the cursor.
    EXPECT_EQ(g.currentRow(), 3);

    // A new column after the last one.
    click(1, 5, Qt::NoModifier);
    // Column 5 is the width 1800, so the new one is 1800 + 300 = 2100. It adds a cell for each of
    // the five heights, 25 + 5 = 30, and the cursor ends on its heading in row 0.
    g.InsCol();
    EXPECT_EQ(g.columnCount(), 7);
    EXPECT_EQ(g.DajSzer(6), 2100);
    EXPECT_EQ(count(), 30);
    EXPECT_EQ(g.currentRow(), 0);
    EXPECT_EQ(g.currentColumn(), 6);
    // Clipboard round trip through the grid.
    g.CopyToClipboard();
    const QString copied = QApplication::clipboard()->text();
    g.PasteFromClipboard();
    EXPECT_EQ(g.tabModel().copyText(), copied);
    // One width but two prices make this text ragged. It must give exactly one message, which also
    // shows that no earlier step of the test raised any, and leave the rows as they were.
    QApplication::clipboard()->setText("\t1\n1\t1\t2\n");
    g.PasteFromClipboard();
    EXPECT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(count(), 30);
}
