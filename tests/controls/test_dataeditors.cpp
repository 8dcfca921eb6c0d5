/*
 * Drives the data-bound editors against a real database table, from keystrokes to the stored row.
 * An editor writes its field when it loses focus or a choice is made, the dataset holds the change
 * until it is posted, by post() or by moving to another row, and the tests then read the table
 * directly. Refused input must leave a message in the recorder and the row unchanged. The last
 * part covers the control grid, whose few panels are reused for whichever rows are in view, and
 * the navigator that posts, cancels, inserts and deletes.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Common.h"
#include "common/Money.h"
#include "controls/DBNumEdit.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlScript.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/MessageService.h"
#include "support/OutsideFiles.h"
#include "support/TestDatabase.h"

using namespace platform;
using testing_support::TestDatabase;

namespace {

// Gives each test its own database, an open dataset on the first row and a shown form. Member
// order matters: members are destroyed in reverse, so the form and the editors it owns go first,
// while the datasets they are bound to still exist, and the datasets go before their connection.
struct EditorFixture : ::testing::Test {
    TestDatabase copy;
    std::unique_ptr<zdb::Database> db = copy.connect();
    std::unique_ptr<zdb::Dataset> ds;
    std::unique_ptr<zdb::Dataset> kinds;
    RecordingMessageService messages;
    QWidget form;
    QVBoxLayout* lay = new QVBoxLayout(&form);
    QLineEdit* other = new QLineEdit(&form);   // somewhere to move the focus to

    void SetUp() override
    {
        // The tests count on these rows: QTY equals ID, PRICE is ID plus a half, only row 1 has a
        // date, and only row 2 has FLAG 1. NOTE and PIC start as null everywhere.
        zdb::runSqlScript(*db, R"(
            create table TT_ED (ID integer not null primary key, NAME varchar(10) character set utf8,
              QTY integer, PRICE numeric(18,4), DZIEN date, FLAG smallint, KIND varchar(5) character set utf8,
              NOTE varchar(200) character set utf8, PIC blob sub_type 0);
            insert into TT_ED (ID, NAME, QTY, PRICE, DZIEN, FLAG, KIND) values (1, 'one', 1, 1.5, '2024-01-02', 0, 'A');
            insert into TT_ED (ID, NAME, QTY, PRICE, DZIEN, FLAG, KIND) values (2, 'two', 2, 2.5, null, 1, 'B');
            insert into TT_ED (ID, NAME, QTY, PRICE, DZIEN, FLAG, KIND) values (3, 'three', 3, 3.5, null, 0, 'C');
            create table TT_KIND (SYMBOL varchar(5) character set utf8 not null primary key, NAZWA varchar(20) character set utf8);
            insert into TT_KIND values ('A', 'Alfa');
            insert into TT_KIND values ('B', 'Beta');
            insert into TT_KIND values ('C', 'Gamma');
        )");
        ds = std::make_unique<zdb::Dataset>(*db);
        ds->setSql("select * from TT_ED order by ID");
        // Each statement takes its parameters from the fields of the same name. Update and delete
        // find the row by OLD_ID, the key before the edit, so a changed ID would still hit the
        // right row.
        ds->setUpdateSql({"insert into TT_ED (ID, NAME, QTY, PRICE, DZIEN, FLAG, KIND, NOTE, PIC) values (:ID, :NAME, :QTY, :PRICE, :DZIEN, :FLAG, :KIND, :NOTE, :PIC)",
                          "update TT_ED set NAME = :NAME, QTY = :QTY, PRICE = :PRICE, DZIEN = :DZIEN, FLAG = :FLAG, KIND = :KIND, NOTE = :NOTE, PIC = :PIC where ID = :OLD_ID",
                          "delete from TT_ED where ID = :OLD_ID", ""});
        ds->open();
        kinds = std::make_unique<zdb::Dataset>(*db);
        kinds->setSql("select SYMBOL, NAZWA from TT_KIND order by SYMBOL");
        kinds->open();
        lay->addWidget(other);
        // Qt gives keyboard focus only within an active window, and the tests rely on focus
        // changes to make the editors write.
        form.show();
        form.activateWindow();
    }
    QVariant dbValue(const QString& column, int id = 1)
    {
        // Asks the database and not the dataset, so an edit that has not been posted does not show
        // up here.
        return db->queryValue(QString("select %1 from TT_ED where ID = %2").arg(column).arg(id));
    }
    template <class W> W* add(W* w, const QString& field)
    {
        // The layout makes the form the widget's parent, so the form deletes it unless a test does
        // so earlier.
        lay->addWidget(w);
        w->bind(ds.get(), field);
        return w;
    }
};

}  // namespace

TEST_F(EditorFixture, TypedInputReachesTheDatabaseAfterMovingOn)
{
    // One row per editor: how to build it, what to type, and what the table must then hold. A null
    // expected value means the column must be null.
    struct Case {
        const char* what;
        std::function<QWidget*(EditorFixture&)> make;   // returns the widget to type into
        QString typed;
        const char* column;
        QVariant expected;
    };
    // The money case expects 122500 because PRICE has four decimals and is read back as a scaled
    // integer: 12.25 times 10000.
    const std::vector<Case> cases = {
        {"line edit, upper case", [](EditorFixture& f) {
             auto* e = f.add(new DBLineEdit, "NAME");
             e->setUpperCase(true);
             return static_cast<QWidget*>(e);
         }, "abc", "NAME", QVariant("ABC")},
        {"line edit, key filter drops digits", [](EditorFixture& f) {
             auto* e = f.add(new DBLineEdit, "NAME");
             e->keyFilter = [](QChar& c) { return !c.isDigit(); };
             return static_cast<QWidget*>(e);
         }, "a1b2", "NAME", QVariant("ab")},
        {"numeric edit, integer", [](EditorFixture& f) {
             auto* e = f.add(new TDBNumEdit, "QTY");
             e->setInteger(true);
             return static_cast<QWidget*>(e);
         }, "42", "QTY", QVariant(42)},
        {"numeric edit, money", [](EditorFixture& f) { return static_cast<QWidget*>(f.add(new TDBNumEdit, "PRICE")); },
         QString("12") + ProgramMoneyFormat().decimalSeparator + "25", "PRICE", QVariant(122500)},
        {"date edit", [](EditorFixture& f) { return static_cast<QWidget*>(f.add(new DBDateEdit, "DZIEN")->lineEdit()); },
         "05-03-2024", "DZIEN", QVariant(QDate(2024, 3, 5))},
        {"date edit, emptied", [](EditorFixture& f) { return static_cast<QWidget*>(f.add(new DBDateEdit, "DZIEN")->lineEdit()); },
         "", "DZIEN", QVariant()},
        {"memo", [](EditorFixture& f) { return static_cast<QWidget*>(f.add(new DBMemo, "NOTE")); },
         "first line", "NOTE", QVariant("first line")},
        {"lookup edit, free text", [](EditorFixture& f) {
             auto* e = f.add(new DBLookupEdit, "KIND");
             e->setList(f.kinds.get(), "SYMBOL", "NAZWA");
             return static_cast<QWidget*>(e);
         }, "ZZ", "KIND", QVariant("ZZ")},
    };
    for (const Case& c : cases) {
        // The previous case ended on row 2, while the checks read row 1.
        ds->first();
        QWidget* w = c.make(*this);
        w->setFocus();
        QApplication::processEvents();
        if (auto* le = qobject_cast<QLineEdit*>(w)) {
            // Selecting everything makes the typed text replace the row's current value. An empty
            // text sends no keys at all, so emptying the field needs an explicit Delete.
            le->selectAll();
            if (c.typed.isEmpty()) QTest::keyClick(le, Qt::Key_Delete);
        } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
            pe->selectAll();
        }
        QTest::keyClicks(w, c.typed);
        other->setFocus();   // leaving the editor writes the field
        QApplication::processEvents();
        ds->next();          // moving on posts
        EXPECT_EQ(dbValue(c.column).isNull(), c.expected.isNull()) << c.what;
        if (!c.expected.isNull()) EXPECT_EQ(dbValue(c.column), c.expected) << c.what;
        EXPECT_TRUE(messages.messages.empty()) << c.what;
        // The date edit hands out its inner line edit, whose parent is the editor itself; the
        // others sit directly on the form. Deleting the outer widget keeps an old editor from
        // staying bound to the dataset during the next case.
        delete (w->parentWidget() == &form ? w : w->parentWidget());
    }
}

TEST_F(EditorFixture, ChoosingEditorsWriteTheirValues)
{
    auto* box = add(new DBCheckBox, "FLAG");
    auto* inverted = new DBCheckBox;
    lay->addWidget(inverted);
    // The checked and unchecked values are swapped: FLAG 0 shows as checked here and as unchecked
    // in the first box. Both are bound to one field, so a click on either flips the other before
    // anything is posted.
    inverted->setValues("0", "1");
    inverted->bind(ds.get(), "FLAG");
    EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(inverted->isChecked());
    box->click();
    EXPECT_FALSE(inverted->isChecked());   // follows the field
    ds->post();
    EXPECT_EQ(dbValue("FLAG").toInt(), 1);
    inverted->click();
    ds->post();
    EXPECT_EQ(dbValue("FLAG").toInt(), 0);

    auto* radio = add(new DBRadioGroup, "QTY");
    radio->setItems({"zero", "one", "two"});
    EXPECT_EQ(radio->itemIndex(), 1);
    // The index of the chosen item is the number written, so the third button stores 2 in QTY.
    radio->findChildren<QRadioButton*>()[2]->click();
    ds->next();
    EXPECT_EQ(dbValue("QTY").toInt(), 2);
    EXPECT_EQ(radio->itemIndex(), 2);       // row 2 has QTY 2

    auto* combo = add(new DBLookupCombo, "KIND");
    combo->setList(kinds.get(), "SYMBOL", "NAZWA");
    EXPECT_EQ(combo->currentText(), "Beta");
    combo->setCurrentIndex(2);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits it
    // by hand to make the combo write its field.
    emit combo->activated(2);
    ds->post();
    EXPECT_EQ(dbValue("KIND", 2).toString(), "C");
    // Unbound: the list moves.
    auto* langs = new DBLookupCombo;
    lay->addWidget(langs);
    langs->setList(kinds.get(), "SYMBOL", "NAZWA");
    // With no field to write, choosing an entry moves the list dataset to that row, here index 1,
    // symbol B. It works the other way too: moving the dataset changes the shown text.
    emit langs->activated(1);
    EXPECT_EQ(kinds->field("SYMBOL").asString(), "B");
    kinds->last();
    EXPECT_EQ(langs->currentText(), "Gamma");

    auto* label = add(new DBLabel, "NAME");
    EXPECT_EQ(label->text(), "two");
    ds->next();
    EXPECT_EQ(label->text(), "three");
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(EditorFixture, RefusedInputIsReportedAndChangesNothing)
{
    auto* date = add(new DBDateEdit, "DZIEN");
    date->lineEdit()->setFocus();
    date->lineEdit()->selectAll();
    // Well formed but no real date. Return makes the editor check it, report it once with the
    // typed text, and go back to the stored 2 January.
    QTest::keyClicks(date->lineEdit(), "31-02-2024");
    QTest::keyClick(date->lineEdit(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(messages.messages[0].text.contains("31-02-2024"));
    EXPECT_EQ(date->lineEdit()->text(), "02-01-2024");

    auto* num = add(new TDBNumEdit, "PRICE");
    num->setFocus();
    QTest::keyClicks(num, "5");
    // Set directly because a number with two separators is meant to fail at parsing, not at the
    // keys.
    num->setText("5" + QString(ProgramMoneyFormat().decimalSeparator) + "5" + ProgramMoneyFormat().decimalSeparator + "5");
    QTest::keyClick(num, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_GE(messages.messages.size(), 2u);

    auto* name = add(new DBLineEdit, "NAME");
    name->setFocus();
    // Twenty characters against varchar(10). The paste is refused as a whole and not cut to fit,
    // so the old text stays.
    QApplication::clipboard()->setText("far too long for ten");
    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(name->text(), "one");
    EXPECT_GE(messages.messages.size(), 3u);

    // Pictures: a PNG is stored, a WMF and a broken file are refused.
    QTemporaryDir dir;
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::red);
    img.save(dir.filePath("a.png"));
    QFile wmf(dir.filePath("b.wmf"));
    wmf.open(QIODevice::WriteOnly);
    wmf.write(QByteArray::fromHex("d7cdc69a0000") + QByteArray(40, 'x'));
    wmf.close();
    QFile junk(dir.filePath("c.jpg"));
    junk.open(QIODevice::WriteOnly);
    junk.write("not a picture");
    junk.close();
    auto* pic = add(new DBPicture, "PIC");
    // The checks above only set a lower limit on the message count, so the pictures are counted
    // from here: two refusals, then three more, make five.
    const size_t before = messages.messages.size();
    EXPECT_FALSE(pic->loadFromFile(dir.filePath("b.wmf")));
    EXPECT_FALSE(pic->loadFromFile(dir.filePath("c.jpg")));
    EXPECT_EQ(messages.messages.size(), before + 2);
    // A FIFO, a device and a file over a picture's cap are refused at once,
    // each with the message, and nothing reaches the field.
    testing_support::OutsideFiles outside;
    QFile big(dir.filePath("big.png"));
    big.open(QIODevice::WriteOnly);
    big.write("\x89PNG");
    // One byte past the cap, with a start that looks like a PNG, so the size has to be what rules
    // it out.
    big.resize(DBPicture::MaxFileBytes + 1);
    big.close();
    // Reading a FIFO that nobody writes to can block for ever, so each load also has to come back
    // promptly.
    for (const QString& plik : {outside.fifo, outside.zero, big.fileName()})
        testing_support::returnsAtOnce("a picture file", [&] { EXPECT_FALSE(pic->loadFromFile(plik)) << plik.toStdString(); });
    EXPECT_EQ(messages.messages.size(), before + 5);
    // Drops any pending edit, so that the picture loaded next is the first one to be posted.
    ds->cancel();
    EXPECT_TRUE(dbValue("PIC").isNull());
    ASSERT_TRUE(pic->loadFromFile(dir.filePath("a.png")));
    EXPECT_EQ(pic->pictureSize(), QSize(4, 3));
    ds->post();
    EXPECT_FALSE(dbValue("PIC").toByteArray().isEmpty());
    EXPECT_EQ(dbValue("DZIEN").toDate(), QDate(2024, 1, 2));
    EXPECT_EQ(dbValue("NAME").toString(), "one");
    // Clearing must store null, not an empty blob.
    pic->clearPicture();
    ds->post();
    EXPECT_TRUE(dbValue("PIC").isNull());
}

TEST_F(EditorFixture, DataLinkReportsRowStateAndWatchedField)
{
    DataLink link;
    // A link reports changes of its own field and of the fields it watches. Below, QTY is reported
    // because it is watched, while PRICE is neither watched nor bound and stays silent.
    link.watchField("QTY");
    link.bind(ds.get(), "NAME");
    QStringList changed;
    int rows = 0, states = 0;
    QObject::connect(&link, &DataLink::fieldChanged, [&](const QString& f) { changed << f; });
    QObject::connect(&link, &DataLink::rowChanged, [&] { ++rows; });
    QObject::connect(&link, &DataLink::stateChanged, [&] { ++states; });
    ds->next();
    EXPECT_EQ(rows, 1);
    ds->edit();
    ds->field("QTY").setInteger(9);
    ds->field("PRICE").setDouble(1);
    EXPECT_EQ(changed, QStringList({"QTY"}));
    EXPECT_GE(states, 1);
    // Rebinding at run time.
    link.bind(ds.get(), "PRICE");
    // The link reads the dataset's current value, so it sees the pending 1.0; after the cancel it
    // sees row 2's stored 2.5.
    EXPECT_DOUBLE_EQ(link.value().toDouble(), 1.0);
    ds->cancel();
    EXPECT_DOUBLE_EQ(link.value().toDouble(), 2.5);
}

TEST_F(EditorFixture, ControlGridPanelsEditTheirRowsWithTheNavigator)
{
    ControlGrid grid;
    grid.setDataset(ds.get());
    // The builder runs for each panel and names only the field. The dataset is left null because
    // the grid supplies the right row's data to each panel.
    grid.setPanels(2, 28, [](QWidget* panel) {
        auto* l = new QHBoxLayout(panel);
        auto* e = new DBLineEdit(panel);
        e->setObjectName("Nazwa_DBEdit");
        e->dataLink().bind(nullptr, "NAME");
        l->addWidget(e);
    });
    lay->addWidget(&grid);
    DbNavigator nav;
    nav.setDataset(ds.get());
    // Looks up the edit by panel position, not by row: after scrolling, the same widget shows
    // another row.
    auto edit = [&](int panel) { return grid.panel(panel)->findChild<DBLineEdit*>("Nazwa_DBEdit"); };
    EXPECT_EQ(edit(0)->text(), "one");
    EXPECT_EQ(edit(1)->text(), "two");
    // Typing into the second panel edits row 2.
    edit(1)->setFocus();
    QApplication::processEvents();
    // Giving focus to a panel's edit makes its row current; recNo counts from 0, so row 2 is 1.
    EXPECT_EQ(ds->recNo(), 1);
    edit(1)->selectAll();
    QTest::keyClicks(edit(1), "dwa");
    nav.click(DbNavigator::Post);
    EXPECT_EQ(dbValue("NAME", 2).toString(), "dwa");
    // Cancel leaves the row as it was.
    edit(1)->selectAll();
    QTest::keyClicks(edit(1), "xx");
    nav.click(DbNavigator::Cancel);
    EXPECT_EQ(edit(1)->text(), "dwa");
    EXPECT_EQ(dbValue("NAME", 2).toString(), "dwa");
    // Moving to the last row scrolls the panels.
    ds->last();
    // Three rows and two panels: with the last row, number 2, in view, the panels show rows 1 and
    // 2, and the second one holds "three".
    EXPECT_EQ(grid.topRow(), 1);
    EXPECT_EQ(edit(1)->text(), "three");
    // Insert and delete through the navigator.
    nav.click(DbNavigator::Insert);
    ds->field("ID").setInteger(4);
    ds->field("NAME").setString("four");
    nav.click(DbNavigator::Post);
    EXPECT_EQ(dbValue("NAME", 4).toString(), "four");
    // Makes the new row current again by its key, so that it is in view and the Delete below hits
    // it and not one of the original three.
    ds->locate("ID", 4);
    EXPECT_EQ(edit(grid.panelCount() - 1)->text(), "four");
    nav.click(DbNavigator::Delete);
    EXPECT_EQ(db->queryValue("select count(*) from TT_ED").toInt(), 3);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(EditorFixture, ControlGridRowsByClickArrowsAndInsert)
{
    ControlGrid grid;
    grid.setDataset(ds.get());
    grid.setPanels(2, 28, [](QWidget* panel) {
        auto* l = new QHBoxLayout(panel);
        auto* b = new QToolButton(panel);
        b->setObjectName("Image1");
        // Without focus of its own, the button cannot change the row by the focus route, so the
        // grid has to react to the click itself.
        b->setFocusPolicy(Qt::NoFocus);
        l->addWidget(b);
        auto* e = new DBLineEdit(panel);
        e->setObjectName("Nazwa_DBEdit");
        e->dataLink().bind(nullptr, "NAME");
        l->addWidget(e);
    });
    lay->addWidget(&grid);
    form.show();
    QApplication::setActiveWindow(&form);
    auto edit = [&](int panel) { return grid.panel(panel)->findChild<DBLineEdit*>("Nazwa_DBEdit"); };
    // A click on a button that takes no focus still makes its row current.
    ASSERT_EQ(ds->recNo(), 0);
    QToolButton* b = grid.panel(1)->findChild<QToolButton*>("Image1");
    EXPECT_EQ(grid.rowOf(b), 1);
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(ds->recNo(), 1);
    // Down in the second panel's edit moves to the third row: the panels scroll
    // and the same edit of that row has the focus; a typed change goes with it.
    edit(1)->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(edit(1), "X");
    // Leaving the row posts "twoX". The dataset goes from row 1 to row 2 and the top row from 0 to
    // 1, so the new row appears in the same panel and its edit keeps the focus.
    QTest::keyClick(edit(1), Qt::Key_Down);
    EXPECT_EQ(ds->recNo(), 2);
    EXPECT_EQ(grid.topRow(), 1);
    EXPECT_EQ(dbValue("NAME", 2).toString(), "twoX");
    EXPECT_TRUE(edit(1)->hasFocus());
    EXPECT_EQ(edit(1)->text(), "three");
    // Down on the last row stays; Up goes back.
    QTest::keyClick(edit(1), Qt::Key_Down);
    EXPECT_EQ(ds->recNo(), 2);
    QTest::keyClick(edit(1), Qt::Key_Up);
    EXPECT_EQ(ds->recNo(), 1);
    // An inserted row gets a panel at once (the panels follow the row count).
    ds->last();
    ds->append();
    ds->field("ID").setInteger(9);
    // The appended row counts before it is posted: four rows put the top at 2. Cancelling removes
    // it and the top returns to 1.
    EXPECT_EQ(grid.topRow(), 2);
    EXPECT_TRUE(grid.panel(1)->isVisibleTo(&grid));
    ds->cancel();
    EXPECT_EQ(grid.topRow(), 1);
    EXPECT_TRUE(messages.messages.empty());
}

TEST(DbNavigatorLanguage, HintsOnlyInThePolishInterface)
{
    const QString before = UiLanguageCode;
    // Set before the navigator is built, as each of the two is checked under the language it was
    // created in. Only the global code changes here, so it is all that has to be restored.
    UiLanguageCode = "EN";
    DbNavigator en;
    EXPECT_TRUE(en.button(DbNavigator::Next)->toolTip().isEmpty());
    UiLanguageCode = "PL";
    DbNavigator pl;
    EXPECT_FALSE(pl.button(DbNavigator::Next)->toolTip().isEmpty());
    UiLanguageCode = before;
}
