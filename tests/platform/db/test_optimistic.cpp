// Two connections on one database: a post or delete that meets a row the
// other connection changed or deleted since this one read it.

#include <gtest/gtest.h>

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlScript.h"
#include "support/TestDatabase.h"

using namespace zdb;
using testing_support::TestDatabase;

namespace {

// Connection a owns the datasets under test, and b plays the other user. Each test gets its own
// database with two committed rows; row 1 has a NOTE and row 2 has none.
class TwoConnections : public ::testing::Test {
protected:
    void SetUp() override
    {
        a = copy.connect();
        runSqlScript(*a, QStringLiteral(R"(
            create table TT_ROW (ID integer not null primary key, NAME varchar(40) character set utf8,
                QTY integer, NOTE blob sub_type 1);
            create view TT_ROW_V as select ID, NAME, QTY from TT_ROW;
        )"));
        a->executeSql("insert into TT_ROW (ID, NAME, QTY, NOTE) values (1, 'okno', 1, 'opis')");
        a->executeSql("insert into TT_ROW (ID, NAME, QTY) values (2, 'drzwi', 2)");
        // b sees only committed rows, so the data must be committed before b takes part.
        a->defaultTransaction().commit();
        b = copy.connect();
    }

    // Opens a list over the table or the view. EXTRA is a computed column that can be shown but
    // has no place in the update. For a view without NOTE, withNote must be false, or the update
    // would name a column that does not exist.
    std::unique_ptr<Dataset> rows(const QString& table = QStringLiteral("TT_ROW"), bool withNote = true)
    {
        auto ds = std::make_unique<Dataset>(*a);
        ds->setName("Row_IBQ");
        ds->setSql(QStringLiteral("select r.*, 'x' as EXTRA from %1 r order by ID").arg(table));
        // The texts are insert, update, delete and the select that reads a single row again.
        // Insert stays empty because no test here appends.
        ds->setUpdateSql({QString(),
                          QStringLiteral("update %1 set ID = :ID, NAME = :NAME, QTY = :QTY%2 where ID = :OLD_ID")
                              .arg(table, withNote ? QStringLiteral(", NOTE = :NOTE") : QString()),
                          QStringLiteral("delete from %1 where ID = :OLD_ID").arg(table),
                          QStringLiteral("select r.*, 'x' as EXTRA from %1 r where ID = :ID").arg(table)});
        ds->open();
        return ds;
    }

    // The row as the other connection sees it after both committed.
    QString stored(int id)
    {
        // Commits a first, since b could not see a posted but uncommitted row. The untouched row 1
        // reads "okno/1", and a row that no longer exists gives "gone".
        a->defaultTransaction().commitRetaining();
        const QVariant v = b->queryValue("select NAME || '/' || QTY from TT_ROW where ID = :ID", {{"ID", id}});
        b->defaultTransaction().commitRetaining();
        return v.isValid() ? v.toString() : QStringLiteral("gone");
    }

    // Declared first and so destroyed last, after both connections into it are closed.
    TestDatabase copy;
    std::unique_ptr<Database> a, b;
};

// What post() is expected to do: succeed, throw RecordChangedError or throw RecordDeletedError.
enum class Outcome { Posted, Changed, Deleted };

// The order of steps is the point of each case: the dataset reads row 1, one connection commits a
// change, and only then does the dataset edit a field and post.
TEST_F(TwoConnections, PostChecksWhatTheOtherDidSinceTheRowWasRead)
{
    struct Case {
        const char* name;
        const char* other;      // run by the other connection (committed), or by this one
        bool ours;              // run by this connection instead, committed
        bool changedColumns;    // the dataset writes the changed columns only
        const char* field;      // what this connection edits
        QVariant value;
        Outcome outcome;
        const char* after;      // NAME/QTY of row 1 afterwards (and NOTE where given)
        bool compareUnwritten = false;   // the columns not written are compared too
    };
    // When all columns are written, a post that edits only NAME would put the old QTY 1 back over
    // the other's 7, so it is refused. When only changed columns are written, both edits survive
    // as "okno2/7". Comparing the unwritten columns as well refuses it again, because QTY was read
    // as 1 and is now 7. A blob that is not written does not count in that comparison, so a
    // changed NOTE does not stop the post.
    const Case cases[] = {
        {"changed by the other, same column", "update TT_ROW set QTY = 7 where ID = 1", false, false, "QTY", 5,
         Outcome::Changed, "okno/7"},
        // A blob the edit leaves alone is not written back: the other's text stays.
        {"the other changed a blob this edit leaves alone", "update TT_ROW set NOTE = 'inny' where ID = 1", false, false,
         "NAME", "okno2", Outcome::Posted, "okno2/1/inny"},
        {"both changed the blob", "update TT_ROW set NOTE = 'inny' where ID = 1", false, false, "NOTE", "moja",
         Outcome::Changed, "okno/1/inny"},
        {"deleted by the other", "delete from TT_ROW where ID = 1", false, false, "NAME", "okno2",
         Outcome::Deleted, "gone"},
        {"both, different columns", "update TT_ROW set QTY = 7 where ID = 1", false, false, "NAME", "okno2",
         Outcome::Changed, "okno/7"},
        {"both, different columns, changed columns written", "update TT_ROW set QTY = 7 where ID = 1", false, true,
         "NAME", "okno2", Outcome::Posted, "okno2/7"},
        {"both, same column, changed columns written", "update TT_ROW set QTY = 7 where ID = 1", false, true, "QTY", 5,
         Outcome::Changed, "okno/7"},
        {"both, different columns, changed columns written, the row compared whole",
         "update TT_ROW set QTY = 7 where ID = 1", false, true, "NAME", "okno2", Outcome::Changed, "okno/7", true},
        {"the other changed a blob this edit leaves alone, the row compared whole",
         "update TT_ROW set NOTE = 'inny' where ID = 1", false, true, "NAME", "okno2", Outcome::Posted, "okno2/1/inny",
         true},
        {"by this connection alone, the row compared whole", "update TT_ROW set QTY = 7 where ID = 1", true, true, "NAME",
         "okno2", Outcome::Posted, "okno2/7", true},
        {"by this connection alone", "update TT_ROW set QTY = 7 where ID = 1", true, false, "NAME", "okno2",
         Outcome::Posted, "okno2/1"},
        {"the other changed another row", "update TT_ROW set QTY = 9 where ID = 2", false, false, "QTY", 5,
         Outcome::Posted, "okno/5"},
        {"the other wrote the same values", "update TT_ROW set QTY = 1, NAME = 'okno' where ID = 1", false, false,
         "QTY", 5, Outcome::Posted, "okno/5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings row 1 back to its starting values, inserting it again if the previous case
        // deleted it.
        a->executeSql("update or insert into TT_ROW (ID, NAME, QTY, NOTE) values (1, 'okno', 1, 'opis') matching (ID)");
        a->defaultTransaction().commit();
        auto ds = rows();
        ds->setWriteChangedColumns(c.changedColumns);
        ds->setCompareUnwrittenColumns(c.compareUnwritten);
        ASSERT_TRUE(ds->locate("ID", 1));
        // A change made through the dataset's own connection is no conflict. With all columns
        // written, the QTY read earlier simply replaces it: 7 goes back to 1, hence "okno2/1".
        Database& who = c.ours ? *a : *b;
        who.executeSql(QString::fromLatin1(c.other));
        // Must be committed before the post. A change still open would hold the row, and the case
        // would then test a lock and not a comparison.
        who.defaultTransaction().commitRetaining();
        ds->edit();
        ds->field(QString::fromLatin1(c.field)).setValue(c.value);
        switch (c.outcome) {
        case Outcome::Posted: EXPECT_NO_THROW(ds->post()); break;
        case Outcome::Changed: EXPECT_THROW(ds->post(), RecordChangedError); break;
        case Outcome::Deleted: EXPECT_THROW(ds->post(), RecordDeletedError); break;
        }
        // A refused post keeps the typed value for the user and writes nothing.
        if (c.outcome != Outcome::Posted) {
            EXPECT_TRUE(ds->isEditing());
            EXPECT_EQ(ds->field(QString::fromLatin1(c.field)).value(), c.value);
            ds->cancel();
        }
        const QString after = QString::fromLatin1(c.after);
        // Two slashes in the expected text mean that NOTE is given too: "okno2/1/inny" is NAME,
        // QTY and NOTE.
        if (after.count('/') == 2)
            EXPECT_EQ(stored(1) + '/' + b->queryValue("select NOTE from TT_ROW where ID = 1").toString(), after);
        else
            EXPECT_EQ(stored(1), after);
        // The dataset is closed before the next case resets its row. Row 2 then gets its QTY back,
        // which one of the cases sets to 9.
        ds.reset();
        b->executeSql("update TT_ROW set QTY = 2 where ID = 2");
        b->defaultTransaction().commit();
    }
}

TEST_F(TwoConnections, UnchangedPostSendsNothingAndOwnPostsRepeat)
{
    auto ds = rows();
    ASSERT_TRUE(ds->locate("ID", 1));
    // The other connection holds the row: a post that changes nothing does not touch it.
    b->executeSql("update TT_ROW set NAME = 'trzymany' where ID = 1");
    ds->edit();
    // QTY is already 1, so the field is assigned but does not differ. An update sent here would
    // run into the row that b holds.
    ds->field("QTY").setInteger(1);
    EXPECT_NO_THROW(ds->post());
    // Releases the row and discards b's name, so the posts below can write it and the final check
    // still finds 'okno'.
    b->defaultTransaction().rollback();
    // Rows this connection posted before post again, inside one transaction and after its commit.
    for (int qty : {3, 4, 5}) {
        // Each post must take the version it wrote as the new basis. If it kept the one first
        // read, the next post would mistake its own earlier write for someone else's. Values 3 and
        // 4 share a transaction; 5 comes after the commit.
        ds->edit();
        ds->field("QTY").setInteger(qty);
        ds->post();
        if (qty == 4) a->defaultTransaction().commitRetaining();
    }
    EXPECT_EQ(stored(1), "okno/5");
}

TEST_F(TwoConnections, DeleteOfARowTheOtherDeletedSaysSo)
{
    auto ds = rows();
    ASSERT_TRUE(ds->locate("ID", 2));
    b->executeSql("delete from TT_ROW where ID = 2");
    b->defaultTransaction().commit();
    EXPECT_THROW(ds->deleteRecord(), RecordDeletedError);
    // A refused delete leaves the list as it was: it still counts the row that is already gone
    // from the table.
    EXPECT_EQ(ds->recordCount(), 2);
    ASSERT_TRUE(ds->locate("ID", 1));
    EXPECT_NO_THROW(ds->deleteRecord());
    EXPECT_EQ(stored(1), "gone");
}

TEST_F(TwoConnections, AHandlerReloadsTheRowOrTheList)
{
    std::vector<Conflict> asked;
    bool reload = true;
    // With a handler set, a conflict ends in AbortOperation and not in one of the record errors.
    // Returning true asks for a reload, false keeps the edit.
    const ConflictHandler previous = setConflictHandler([&](Dataset&, Conflict k) {
        asked.push_back(k);
        return reload;
    });
    auto ds = rows();
    ASSERT_TRUE(ds->locate("ID", 1));
    b->executeSql("update TT_ROW set QTY = 7 where ID = 1");
    b->defaultTransaction().commitRetaining();

    // Kept: the typed value stays, and pressing OK again does not win.
    reload = false;
    ds->edit();
    ds->field("QTY").setInteger(5);
    EXPECT_THROW(ds->post(), AbortOperation);
    // The second refusal shows that the first one did not adopt the other's version as the new
    // basis.
    EXPECT_THROW(ds->post(), AbortOperation);
    EXPECT_EQ(ds->field("QTY").asInteger(), 5);
    // Reloaded: the other's value is shown and can be edited from there.
    reload = true;
    // The same edit is still pending and conflicts a third time, but now the handler asks for a
    // reload: the typed 5 is dropped and the stored 7 takes its place.
    EXPECT_THROW(ds->post(), AbortOperation);
    EXPECT_FALSE(ds->isEditing());
    EXPECT_EQ(ds->field("QTY").asInteger(), 7);
    ds->edit();
    ds->field("QTY").setInteger(8);
    // The reload also renewed the version to compare with, so this post goes through without
    // asking.
    EXPECT_NO_THROW(ds->post());
    EXPECT_EQ(stored(1), "okno/8");

    // Deleted: the list is read again.
    b->executeSql("delete from TT_ROW where ID = 2");
    b->defaultTransaction().commitRetaining();
    // The list still shows row 2, because the deletion comes to light only when the row is posted.
    ASSERT_TRUE(ds->locate("ID", 2));
    ds->edit();
    ds->field("NAME").setString("inne");
    EXPECT_THROW(ds->post(), AbortOperation);
    EXPECT_EQ(ds->recordCount(), 1);
    // Three refused posts on row 1 and one on row 2; the successful post did not call the handler.
    EXPECT_EQ((std::vector<Conflict>{Conflict::Changed, Conflict::Changed, Conflict::Changed, Conflict::Deleted}), asked);
    // The handler refers to local variables of this test, so it must not stay installed after the
    // test ends.
    setConflictHandler(previous);
}

// Whatever form the select takes, the dataset shows the select's own fields
// and writes the row, and a row the other connection changed is still found.
TEST_F(TwoConnections, EverySelectFormShowsItsFieldsAndPosts)
{
    // The forms differ in how directly a shown row leads back to a table row: with and without an
    // alias, joined to itself, distinct, grouped and as a union. Each must give two rows in which
    // ID 1 can be found.
    const char* const selects[] = {
        "select r.*, 'x' as EXTRA from TT_ROW r order by ID",
        "select * from TT_ROW order by ID",
        "select TT_ROW.ID, NAME, QTY from TT_ROW where ID > 0 order by ID",
        "select r.ID, r.NAME, r.QTY from TT_ROW as r order by r.ID",
        "select r.ID, r.NAME, r.QTY, o.NAME as OTHER from TT_ROW r left join TT_ROW o on o.ID = r.ID + 1 order by r.ID",
        "select distinct ID, NAME, QTY from TT_ROW order by ID",
        "select ID, NAME, max(QTY) as QTY from TT_ROW group by ID, NAME order by ID",
        "select ID, NAME, QTY from TT_ROW where ID = 1 union all select ID, NAME, QTY from TT_ROW where ID = 2",
    };
    for (const char* sql : selects) {
        SCOPED_TRACE(sql);
        // The previous pass left row 1 as "drzwi/5", so every form starts again from "okno/1".
        a->executeSql("update TT_ROW set NAME = 'okno', QTY = 1 where ID = 1");
        a->defaultTransaction().commit();
        // Has no update texts and so serves as the reference: whatever the writable dataset needs
        // for its checks must not appear among its fields.
        Dataset plain(*a);
        plain.setSql(QString::fromLatin1(sql));
        plain.open();
        Dataset ds(*a);
        ds.setSql(QString::fromLatin1(sql));
        ds.setUpdateSql({QString(), QStringLiteral("update TT_ROW set NAME = :NAME, QTY = :QTY where ID = :OLD_ID"),
                         QString(), QString()});
        ds.setCompareUnwrittenColumns(true);
        ds.open();
        ASSERT_EQ(ds.fieldCount(), plain.fieldCount());
        for (int i = 0; i < ds.fieldCount(); ++i) EXPECT_EQ(ds.field(i).name(), plain.field(i).name());
        ASSERT_EQ(ds.recordCount(), 2);
        ASSERT_TRUE(ds.locate("ID", 1));
        ds.edit();
        ds.field("QTY").setInteger(4);
        ds.post();
        ds.edit();
        ds.field("QTY").setInteger(5);
        ds.post();
        // Besides checking the value, stored() commits a, which frees the row for b's update
        // below.
        EXPECT_EQ(stored(1), "okno/5");
        // After the commit the other changes the row: the next post sees it.
        b->executeSql("update TT_ROW set NAME = 'drzwi' where ID = 1");
        b->defaultTransaction().commit();
        ds.edit();
        ds.field("QTY").setInteger(6);
        EXPECT_THROW(ds.post(), RecordChangedError);
        ds.cancel();
        // Only the other's name has changed; the refused QTY of 6 was not written.
        EXPECT_EQ(stored(1), "drzwi/5");
    }
}

TEST_F(TwoConnections, AViewIsWrittenAsBefore)
{
    // The view has no NOTE, so the update leaves it out. The post goes through the view, while the
    // check reads the table beneath it.
    auto ds = rows(QStringLiteral("TT_ROW_V"), false);
    ASSERT_TRUE(ds->locate("ID", 1));
    ds->edit();
    ds->field("QTY").setInteger(6);
    EXPECT_NO_THROW(ds->post());
    EXPECT_EQ(stored(1), "okno/6");
}

}  // namespace
