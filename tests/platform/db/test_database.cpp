/*
 * Exercises the zdb database layer against a live server, from the text helpers that rewrite
 * parameters and split scripts up to connections, transactions, statements and datasets. The
 * fixture gives a test its own database copy and one connection, and tests open a second
 * connection from the same copy when they need to see what has been committed. Rows usually go in
 * through executeSql on the default transaction, which is not committed unless the test does so,
 * and come back through a Dataset or queryValue. The dataset tests supply their own insert,
 * update, delete and refresh statements, so what reaches the server is just what those texts
 * write.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QRandomGenerator>
#include <functional>

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlScript.h"
#include "platform/db/Statement.h"
#include "support/TestDatabase.h"

using namespace zdb;
using testing_support::TestDatabase;

namespace {

// A fresh database copy with two small tables of our own.
class DbTest : public ::testing::Test {
protected:
    // gtest calls this before each fixture test. TT_MASTER mixes scales 2, 4 and 10 with dates and
    // both blob kinds so that conversions can be told apart, and its unique constraint has an
    // explicit name because a post-error test looks for that name in the server's message.
    void SetUp() override
    {
        db = copy.connect();
        runSqlScript(*db, QStringLiteral(R"(
            create table TT_MASTER (ID integer not null, CODE varchar(10) character set utf8 not null,
                NAME varchar(40) character set utf8, AMOUNT numeric(18,4), RATE numeric(9,2),
                BIG numeric(18,10), F double precision, D date, TS timestamp, NOTE blob sub_type 1, PIC blob sub_type 0,
                constraint PK_TT_MASTER primary key (ID), constraint TT_CODE_UNIQUE unique (CODE));
            create table TT_DETAIL (ID integer not null primary key, MASTER_ID integer not null, LP smallint, TXT varchar(20) character set utf8);
            create generator TT_GEN;
        )"));
    }

    // Returns the dataset closed, so that a test can attach handlers, calculated fields or details
    // before opening it. It keeps working on the fixture's connection and must not outlive it. The
    // select reads every column, but the insert and update write just ID, CODE, NAME, AMOUNT and
    // RATE; a test that needs BIG, F, D, TS or the blobs has to write them itself.
    std::unique_ptr<Dataset> masterDataset()
    {
        auto ds = std::make_unique<Dataset>(*db);
        ds->setName("Master_IBQ");
        ds->setSql("select * from TT_MASTER order by ID");
        // The four texts are insert, update, delete and refresh, in that order. The update and
        // delete find the row by :OLD_ID, the key as it was read, so that ID itself can be changed
        // in an edit.
        ds->setUpdateSql({
            "insert into TT_MASTER (ID, CODE, NAME, AMOUNT, RATE) values (:ID, :CODE, :NAME, :AMOUNT, :RATE)",
            "update TT_MASTER set ID = :ID, CODE = :CODE, NAME = :NAME, AMOUNT = :AMOUNT, RATE = :RATE where ID = :OLD_ID",
            "delete from TT_MASTER where ID = :OLD_ID",
            "select * from TT_MASTER where ID = :ID"});
        return ds;
    }

    // Writes in the default transaction and does not commit. A test that wants the row seen by
    // another connection, or kept after a rollback, has to commit first.
    void insertMaster(int id, const QString& code, const QString& name)
    {
        db->executeSql("insert into TT_MASTER (ID, CODE, NAME) values (:ID, :CODE, :NAME)",
                       {{"ID", id}, {"CODE", code}, {"NAME", name}});
    }

    // Masters 1 and 2, with two details (LP 1, 2) and one; and a detail list
    // in LP order of the current master.
    void insertMastersWithDetails(Dataset& detail)
    {
        insertMaster(1, "A", "a");
        insertMaster(2, "B", "b");
        db->executeSql("insert into TT_DETAIL values (10, 1, 1, 'a1')");
        db->executeSql("insert into TT_DETAIL values (11, 1, 2, 'a2')");
        db->executeSql("insert into TT_DETAIL values (12, 2, 1, 'b1')");
        // :ID is the master's key here, not the detail's own ID. Once the datasets are linked with
        // setMaster, its value comes from the master's current row: master 1 gives details 10 and
        // 11, master 2 gives 12.
        detail.setSql("select * from TT_DETAIL where MASTER_ID = :ID order by LP");
    }

    // Declared before the connection on purpose of lifetime: members are destroyed in reverse
    // order, so the connection goes first and the database copy after it.
    TestDatabase copy;
    std::unique_ptr<Database> db;
};

TEST(NamedParams, ConvertsOutsideStringsAndComments)
{
    QStringList names;
    // A colon counts as a parameter only outside quotes and comments. ':X', "a:b", the :C after
    // the dashes and the :D in the block comment stay as they are, while the line break ends the
    // dash comment, so :Id on the next line is converted. :Other_1 shows that no space is needed
    // before the colon and that digits and underscores belong to the name.
    const QString out = convertNamedParams(
        "select ':X', \"a:b\" from t -- :C\n where a = :Id and b = :id /* :D */ and c=:Other_1", &names);
    EXPECT_EQ(out, "select ':X', \"a:b\" from t -- :C\n where a = ? and b = ? /* :D */ and c=?");
    // There is one name for each marker, in marker order and in upper case. The repeated ID is
    // kept twice, since the i-th name has to say which value goes to the i-th question mark.
    EXPECT_EQ(names, (QStringList{"ID", "ID", "OTHER_1"}));
}

TEST(SqlScriptSplit, HonoursSetTermAndComments)
{
    // Three statements come out of this text: the semicolons inside the two comments do not split
    // it, and the SET TERM lines change the terminator without being returned as statements.
    const QStringList s = splitSqlScript(
        "create table a (x int); -- c;\n/* ; */ SET TERM ^ ;\ncreate trigger t for a as begin x = 1; end^\nSET TERM ; ^\ninsert into a values ('a;b');");
    ASSERT_EQ(s.size(), 3);
    // While ^ is the terminator, the semicolon after x = 1 is part of the trigger body. Splitting
    // there would send the server half a trigger.
    EXPECT_EQ(s[1], "create trigger t for a as begin x = 1; end");
    EXPECT_EQ(s[2], "insert into a values ('a;b')");
}

TEST_F(DbTest, ParametersKeepApostrophesPolishLettersAndRepeatNames)
{
    const QString name = QStringLiteral("O'Brien Zażółć gęślą jaźń");
    insertMaster(1, "A'1", name);
    // The text spells the parameters :code, :ID and :id while the values are given as CODE and id.
    // Names match without regard to case, and the one value for id serves both of its markers.
    const QVariant v = db->queryValue("select NAME from TT_MASTER where CODE = :code and (ID = :ID or ID = :id + 0)",
                                      {{"CODE", "A'1"}, {"id", 1}});
    EXPECT_EQ(v.toString(), name);
    // A text longer than the column raises the server's truncation error.
    EXPECT_THROW(insertMaster(2, "B", QString(41, 'x')), DbError);
}

// A statement prepared as written binds its "?" markers by position; unset ones are NULL.
TEST_F(DbTest, MarkersOfAStatementPreparedAsWrittenBindByPosition)
{
    Statement st(*db, &db->defaultTransaction());
    // Passing false keeps the text as written, without the conversion of named parameters, so the
    // values have no names and can be set only by position.
    st.prepare("select cast(? as integer), cast(? as varchar(10)) from rdb$database", false);
    std::vector<QVariant> row;
    st.execute();
    ASSERT_TRUE(st.fetch(row));
    EXPECT_TRUE(row[0].isNull());
    EXPECT_TRUE(row[1].isNull());
    // The first cursor is closed before the same prepared statement runs again with values.
    // Positions count from 0.
    st.closeCursor();
    st.setParamAt(0, 7);
    st.setParamAt(1, QStringLiteral("zażółć"));
    st.execute();
    ASSERT_TRUE(st.fetch(row));
    EXPECT_EQ(row[0].toInt(), 7);
    EXPECT_EQ(row[1].toString(), QStringLiteral("zażółć"));
    st.closeCursor();
}

TEST_F(DbTest, NumericAndOtherTypesRoundTripExactly)
{
    auto ds = masterDataset();
    ds->open();
    ds->append();
    ds->field("ID").setInteger(7);
    ds->field("CODE").setString("N");
    ds->field("AMOUNT").setCurrency(Currency::fromRaw(123456789012345678LL));  // 12345678901234.5678
    ds->field("RATE").setDouble(0.125);   // 0.1250 to 2 decimals, the half away from zero -> 0.13
    ds->post();
    // These columns are not in the dataset's update statement, so they are written directly. BIG
    // is given as text because its ten decimals fit neither a four-decimal money value nor, in
    // general, an exact double.
    db->executeSql("update TT_MASTER set BIG = :B, F = :F, D = :D, TS = :T where ID = 7",
                   {{"B", "1.2345678901"}, {"F", 0.1}, {"D", QDate(2026, 2, 28)},
                    {"T", QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58, 120))}});
    // Runs the select again, so that the checks below see what the server stored and not the
    // values left in the edited row. For RATE that is the rounded 0.13.
    ds->reopen();
    ASSERT_EQ(ds->recordCount(), 1);
    EXPECT_EQ(ds->field("AMOUNT").asCurrency().raw(), 123456789012345678LL);
    EXPECT_EQ(ds->field("AMOUNT").asString(), "12345678901234.5678");
    EXPECT_EQ(ds->field("RATE").asString(), "0.13");
    EXPECT_EQ(ds->field("BIG").asString(), "1.2345678901");
    EXPECT_DOUBLE_EQ(ds->field("F").asDouble(), 0.1);
    EXPECT_EQ(ds->field("D").asDate(), QDate(2026, 2, 28));
    // The 120 milliseconds must survive too; a conversion that kept whole seconds would fail here.
    EXPECT_EQ(ds->field("TS").asDateTime(), QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58, 120)));
    EXPECT_TRUE(ds->field("NAME").isNull());
    // Empty text typed into a nullable column is stored as NULL.
    ds->edit();
    ds->field("NAME").setString("");
    EXPECT_TRUE(ds->field("NAME").isNull());
    ds->cancel();
}

// Money stored in a column of fewer decimals rounds halves away from zero, as
// the server's own cast does, whether it goes through a dataset post or a
// bound parameter; four-decimal values stay exact.
TEST_F(DbTest, MoneyNarrowedToTheColumnRoundsHalvesAwayFromZero)
{
    runSqlScript(*db, QStringLiteral("create table TT_PRICE (ID integer not null primary key, PRICE numeric(18,2), "
                                     "QTY integer, EXACT numeric(18,4));"));
    Dataset ds(*db);
    ds.setSql("select * from TT_PRICE order by ID");
    // Only inserts are posted in this test, so the update and delete texts are left empty.
    ds.setUpdateSql({"insert into TT_PRICE (ID, PRICE, QTY, EXACT) values (:ID, :PRICE, :QTY, :EXACT)", "", "",
                     "select * from TT_PRICE where ID = :ID"});
    ds.open();
    struct Case { const char* value; const char* price; int qty; };
    // Each value is paired with its expected PRICE at two decimals and QTY at none. 423.225 and
    // 2.5 are exact halves and go to 423.23 and 3, where rounding halves to even would give 423.22
    // and 2. 423.2249 must give 423.22: rounding it first to 423.225 and then again would wrongly
    // reach 423.23. The negative twins show that halves move away from zero and not upwards.
    const Case cases[] = {
        {"423.225", "423.23", 423}, {"-423.225", "-423.23", -423}, {"423.2249", "423.22", 423},
        {"0.005", "0.01", 0}, {"-0.005", "-0.01", 0}, {"2.5", "2.50", 3}, {"-2.5", "-2.50", -3},
        {"0.0049", "0.00", 0}, {"12.3450", "12.35", 12},
    };
    int id = 0;
    for (const Case& c : cases) {
        Currency v;
        ASSERT_TRUE(Currency::tryParse(QString::fromLatin1(c.value), v));
        // Row id takes the value through the dataset, and row 1000 + id takes the same value as a
        // bound parameter, so the two paths can be compared case by case.
        ++id;
        ds.append();
        ds.field("ID").setInteger(id);
        ds.field("PRICE").setCurrency(v);
        ds.field("QTY").setCurrency(v);
        ds.field("EXACT").setCurrency(v);
        ds.post();
        // One :P fills three columns of different scale. Each marker has to be converted for its
        // own column, so 2.5 becomes 2.50, 3 and 2.5000 in the same row.
        db->executeSql("insert into TT_PRICE (ID, PRICE, QTY, EXACT) values (:ID, :P, :P, :P)",
                       {{"ID", 1000 + id}, {"P", QVariant::fromValue(v)}});
    }
    db->defaultTransaction().commitRetaining();
    ds.reopen();
    // Starts the count again, so that the second pass gives each case the key it was stored under.
    id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ++id;
        ASSERT_TRUE(ds.locate("ID", id));
        EXPECT_EQ(ds.field("PRICE").asString(), QString::fromLatin1(c.price));
        EXPECT_EQ(ds.field("QTY").asInteger(), c.qty);
        Currency v;
        Currency::tryParse(QString::fromLatin1(c.value), v);
        EXPECT_EQ(ds.field("EXACT").asCurrency(), v);
        // The cast makes the server produce the text, so the comparison shows the stored digits
        // without the client's own number formatting in between.
        EXPECT_EQ(db->queryValue("select cast(PRICE as varchar(30)) from TT_PRICE where ID = :ID", {{"ID", 1000 + id}})
                      .toString(), QString::fromLatin1(c.price));
        EXPECT_EQ(db->queryValue("select QTY from TT_PRICE where ID = :ID", {{"ID", 1000 + id}}).toInt(), c.qty);
    }
}

// A number is checked against its column's type before anything is stored:
// the storage's range for SMALLINT and INTEGER, the digits less the decimals
// for NUMERIC (no more than the 14 whole digits money holds at up to four
// decimals), whatever form the value comes in; the limits themselves are
// stored, and a refused value leaves the field and the table as they were.
TEST_F(DbTest, NumbersOutsideTheirColumnsAreRefusedAndNothingIsStored)
{
    runSqlScript(*db, QStringLiteral("create table TT_RANGE (ID integer not null primary key, S smallint, I integer, "
                                     "N92 numeric(9,2), N94 numeric(9,4), N182 numeric(18,2), N1810 numeric(18,10));"));
    Dataset ds(*db);
    ds.setSql("select * from TT_RANGE order by ID");
    // The update, delete and refresh texts are empty because the rows are only inserted; the
    // stored values are checked later from another connection.
    ds.setUpdateSql({"insert into TT_RANGE (ID, S, I, N92, N94, N182, N1810) values (:ID, :S, :I, :N92, :N94, :N182, "
                     ":N1810)", "", "", ""});
    ds.open();
    struct Case {
        const char* field;
        QVariant value;
        const char* stored;   // nullptr: refused as out of range
    };
    // The limits follow the declared digits, not the storage. numeric(9,2) leaves 7 whole digits,
    // so 9999999.99 passes and 10000000 is refused, although a 32-bit integer could hold it.
    // numeric(18,10) leaves 8 whole digits. numeric(18,2) would leave 16, but money caps it at 14.
    // 9.3e14 times 10000 is 9.3e18, beyond a signed 64-bit integer, so it must be refused rather
    // than wrapped. The same limits are tried as text, integer, double and money.
    const Case cases[] = {
        {"S", "32767", "32767"}, {"S", "-32768", "-32768"}, {"S", "32768", nullptr}, {"S", 40000.0, nullptr},
        {"S", QVariant::fromValue(Currency::fromInt(-32769)), nullptr},
        {"I", qlonglong(2147483647), "2147483647"}, {"I", qlonglong(2147483648LL), nullptr},
        {"I", "99999999999999999999", nullptr}, {"I", 1e308, nullptr},
        {"N92", "9999999.99", "9999999.99"}, {"N92", "10000000", nullptr}, {"N92", -1e7, nullptr},
        {"N94", "-99999.9999", "-99999.9999"}, {"N94", 1e308, nullptr}, {"N94", qlonglong(100000), nullptr},
        {"N182", "99999999999999.99", "99999999999999.99"}, {"N182", "100000000000000", nullptr},
        {"N182", "123456789012345678901234567890", nullptr}, {"N182", 9.3e14, nullptr},
        {"N1810", "99999999.9999999999", "99999999.9999999999"}, {"N1810", "100000000", nullptr},
        {"N1810", QVariant::fromValue(Currency::fromInt(123456789)), nullptr},
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value.toString().toStdString());
        ds.append();
        ds.field("ID").setInteger(++id);
        if (!c.stored) {
            // Assigning the value must throw at once, before any post. ADD_FAILURE records a value
            // that was wrongly taken but lets the remaining cases run.
            try {
                ds.field(c.field).setValue(c.value);
                ADD_FAILURE() << "taken";
            } catch (const FieldValueError& e) {
                EXPECT_EQ(e.reason(), FieldValueError::Reason::OutOfRange);
                EXPECT_EQ(e.field(), QString::fromLatin1(c.field));
                // The error has to name both ends of the permitted range, so that a message for
                // the user can be built from it.
                EXPECT_FALSE(e.minimum().isEmpty() || e.maximum().isEmpty());
            }
            // The freshly appended field was NULL and must still be NULL, which shows that a
            // refused value leaves no partial result in the row.
            EXPECT_TRUE(ds.field(c.field).isNull());
        } else {
            ds.field(c.field).setValue(c.value);
        }
        // Refused cases are posted as well, with just their ID set. That proves the row is still
        // usable after the error, and gives the second loop a row with NULL to find.
        ds.post();
    }
    db->defaultTransaction().commitRetaining();
    // A second connection sees only committed data, so the commit above has to come first. Reading
    // from there also rules out values that exist only in the dataset.
    const auto other = copy.connect();
    id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value.toString().toStdString());
        // A column name cannot be a bound parameter, so it is put into the text from the table of
        // cases; the key is still bound. The keys are counted from 1 in the same order as in the
        // first loop.
        const QVariant v = other->queryValue(
            QStringLiteral("select cast(%1 as varchar(40)) from TT_RANGE where ID = :ID").arg(c.field), {{"ID", ++id}});
        // Both a NULL from the server and a refused case are turned into the word NULL, so that
        // one comparison covers stored and refused values.
        EXPECT_EQ(v.isNull() ? QString("NULL") : v.toString(), c.stored ? QString::fromLatin1(c.stored) : "NULL");
    }
    // Junk stays junk, whatever its length.
    ds.append();
    try {
        // Text that is no number must be reported as NotANumber and not as out of range, and the
        // error gives the text back as it was typed.
        ds.field("N182").setValue("4,3x5");
        ADD_FAILURE() << "taken";
    } catch (const FieldValueError& e) {
        EXPECT_EQ(e.reason(), FieldValueError::Reason::NotANumber);
        EXPECT_EQ(e.value(), "4,3x5");
    }
    ds.cancel();
}

TEST_F(DbTest, BlobsOfOneMegabyteAndTextBlobsRoundTrip)
{
    QByteArray pic(1024 * 1024, '\0');
    // The fixed seed makes the picture the same on each run. Random bytes cover zeros and values
    // above 127, which a detour through text would damage.
    QRandomGenerator gen(42);
    for (auto& c : pic) c = static_cast<char>(gen.bounded(256));
    // The repeated letter takes two bytes in UTF-8, so the note is about 140,000 bytes long, more
    // than a single blob segment of at most 65,535 bytes can carry. A character cut between two
    // segments must come out whole.
    const QString note = QStringLiteral("Łódź – ") + QString(70000, QChar(0x0144));
    insertMaster(1, "B", "blob");
    db->executeSql("update TT_MASTER set PIC = :P, NOTE = :N where ID = 1", {{"P", pic}, {"N", note}});
    Dataset ds(*db);
    ds.setSql("select PIC, NOTE from TT_MASTER where ID = 1");
    ds.open();
    EXPECT_EQ(ds.field("PIC").asBytes(), pic);
    EXPECT_EQ(ds.field("NOTE").asString(), note);
    // A blob of sub_type 1 is text and is reported as Memo; PIC, of sub_type 0, is read as bytes.
    EXPECT_EQ(ds.field("NOTE").type(), FieldType::Memo);
}

// Blobs read on demand: the row keeps the blob's id until the value is asked
// for, and a transaction that ends first has the dataset read it before.
TEST_F(DbTest, BlobsOnDemandAreReadWhenAskedForOrBeforeTheirTransactionEnds)
{
    // The two pictures differ in length and content, so a blob read for the wrong row cannot pass.
    const QByteArray pic1(200000, 'a'), pic2(3000, 'b');
    const QString note = QStringLiteral("Zażółć");
    insertMaster(1, "A", "one");
    insertMaster(2, "B", "two");
    insertMaster(3, "C", "three");
    db->executeSql("update TT_MASTER set PIC = :P, NOTE = :N where ID = 1", {{"P", pic1}, {"N", note}});
    db->executeSql("update TT_MASTER set PIC = :P where ID = 2", {{"P", pic2}});
    db->defaultTransaction().commit();

    Statement st(*db, &db->defaultTransaction());
    st.prepare("select ID, PIC, NOTE from TT_MASTER where ID = 1");
    // Set before execute, so that the fetch below leaves blob columns unread.
    st.setBlobsOnDemand(true);
    st.execute();
    std::vector<QVariant> row;
    ASSERT_TRUE(st.fetch(row));
    // An invalid QVariant marks a blob that has not been read. It must not be taken for NULL: the
    // column has a value, and its entry waits in pendingBlobs.
    EXPECT_FALSE(row[1].isValid());
    ASSERT_EQ(st.pendingBlobs().size(), 2u);
    // The pending entries follow the column order, PIC first and NOTE second. The column's sub
    // type decides whether the result holds bytes or text.
    EXPECT_EQ(st.readBlob(st.pendingBlobs()[0]).toByteArray(), pic1);
    EXPECT_EQ(st.readBlob(st.pendingBlobs()[1]).toString(), note);
    st.closeCursor();

    // Each way the transaction ends; the other connection then replaces the
    // blobs, which the dataset must not see.
    const std::vector<std::function<void(Transaction&)>> ends = {
        [](Transaction& t) { t.commit(); }, [](Transaction& t) { t.commitRetaining(); },
        [](Transaction& t) { t.rollback(); }, [](Transaction& t) { t.rollbackRetaining(); }};
    // One round for each way of ending. Each round needs the table as it was at the start, so the
    // end of the loop body puts the old blobs back.
    for (size_t i = 0; i < ends.size(); ++i) {
        SCOPED_TRACE(i);
        Dataset ds(*db);
        ds.setSql("select ID, NAME, PIC, NOTE from TT_MASTER order by ID");
        ds.setUpdateSql({{}, "update TT_MASTER set NAME = :NAME, PIC = :PIC where ID = :OLD_ID", {}, {}});
        ds.setBlobsOnDemand(true);
        ds.open();
        // Reads the picture of row 1 only. The note of row 1 and the picture of row 2 are still
        // unread when the transaction ends on the next line.
        EXPECT_EQ(ds.field("PIC").asBytes(), pic1);
        ends[i](db->defaultTransaction());
        auto other = copy.connect();
        // With no where clause this replaces the picture in all three rows and clears the notes. A
        // dataset that went to the server late would therefore show new, or NULL, instead of the
        // values checked below.
        other->executeSql("update TT_MASTER set PIC = :P, NOTE = null", {{"P", QByteArray("new")}});
        other->defaultTransaction().commit();
        // valueAt takes a row index counted from 0 and does not move the current row: index 1 is
        // ID 2.
        EXPECT_EQ(ds.valueAt(1, ds.fieldIndex("PIC")).toByteArray(), pic2);
        EXPECT_EQ(ds.valueAt(0, ds.fieldIndex("NOTE")).toString(), note);
        // Row 3 had no picture when it was read, so NULL is the right answer even though the table
        // now holds one.
        EXPECT_TRUE(ds.valueAt(2, ds.fieldIndex("PIC")).isNull());
        other->executeSql("update TT_MASTER set PIC = :P, NOTE = :N where ID = 1", {{"P", pic1}, {"N", note}});
        other->executeSql("update TT_MASTER set PIC = :P where ID = 2", {{"P", pic2}});
        other->executeSql("update TT_MASTER set PIC = null where ID = 3");
        other->defaultTransaction().commit();
        // Ends whatever the dataset's connection has open, so that the next round starts in a new
        // transaction and reads the restored blobs.
        db->defaultTransaction().commit();
    }

    // An edit of another field keeps the unread blob, and writes it back unchanged.
    Dataset ds(*db);
    ds.setSql("select ID, NAME, PIC from TT_MASTER order by ID");
    // The update writes PIC along with NAME. Posting a changed NAME therefore has to supply the
    // picture as well; if the unread blob were sent as NULL, renaming the row would erase it.
    ds.setUpdateSql({{}, "update TT_MASTER set NAME = :NAME, PIC = :PIC where ID = :OLD_ID", {}, {}});
    ds.setBlobsOnDemand(true);
    ds.open();
    ds.next();
    ds.edit();
    ds.field("NAME").setString("dwa");
    ds.post();
    // Row index 1, column 2: the picture of ID 2, which no earlier step asked for.
    EXPECT_EQ(ds.loadedValues(1)[2].toByteArray(), pic2);
    db->defaultTransaction().commit();
    EXPECT_EQ(db->queryValue("select PIC from TT_MASTER where ID = 2").toByteArray(), pic2);
    EXPECT_EQ(db->queryValue("select NAME from TT_MASTER where ID = 2").toString(), "dwa");
}

TEST_F(DbTest, CommitRetainingKeepsDatasetOpenAndShowsDataToOthers)
{
    auto ds = masterDataset();
    ds->open();
    ds->append();
    ds->field("ID").setInteger(1);
    ds->field("CODE").setString("C");
    ds->post();
    auto other = copy.connect();
    // The posted row is not committed yet, so the second connection must still count 0.
    EXPECT_EQ(other->queryValue("select count(*) from TT_MASTER").toInt(), 0);
    db->defaultTransaction().commitRetaining();
    EXPECT_TRUE(ds->isOpen());
    EXPECT_EQ(ds->recordCount(), 1);
    // The reading side commits too, so the test says nothing about what its already running
    // transaction would have seen.
    other->defaultTransaction().commitRetaining();
    EXPECT_EQ(other->queryValue("select count(*) from TT_MASTER").toInt(), 1);
}

TEST_F(DbTest, RollbackRetainingAndSavepointUndoExactlyTheirPart)
{
    Transaction& tr = db->defaultTransaction();
    insertMaster(1, "KEEP", "committed");
    tr.commitRetaining();
    insertMaster(2, "BEFORE", "before savepoint");
    tr.setSavepoint("sp1");
    insertMaster(3, "AFTER", "after savepoint");
    db->executeSql("update TT_MASTER set NAME = 'changed' where ID = 2");
    // Takes back both changes made after the savepoint, the insert of row 3 and the update of row
    // 2, and leaves the insert of row 2 alone.
    tr.rollbackToSavepoint("sp1");
    // list() joins the rows into one text, so a single comparison checks which rows exist and what
    // their names are.
    EXPECT_EQ(db->queryValue("select list(ID || ':' || NAME, ',') from (select * from TT_MASTER order by ID)").toString(),
              "1:committed,2:before savepoint");
    // Goes back to the last commitRetaining. Row 2 goes, since it came after that commit, and row
    // 1 stays.
    tr.rollbackRetaining();
    EXPECT_EQ(db->queryValue("select count(*) from TT_MASTER").toInt(), 1);
    // A savepoint name is an identifier and cannot be bound as a parameter. A name with more than
    // that in it must raise DbError.
    EXPECT_THROW(tr.setSavepoint("sp1; drop table x"), DbError);
}

TEST_F(DbTest, LockConflictUnderNoWaitRaisesAtOnce)
{
    insertMaster(1, "L", "lock");
    // The row has to be committed first, or the other connection would not find it to update. The
    // update on the next line then stays uncommitted and holds the row.
    db->defaultTransaction().commitRetaining();
    db->executeSql("update TT_MASTER set NAME = 'mine' where ID = 1");
    auto other = copy.connect();
    // The transactions do not wait for locks (a lock timeout of 0 in the
    // server's own view; -1 would wait for ever), so the conflict is raised
    // at once rather than after the first transaction ends.
    EXPECT_EQ(other->queryValue("select mon$lock_timeout from mon$transactions "
                                "where mon$transaction_id = current_transaction").toInt(), 0);
    try {
        other->executeSql("update TT_MASTER set NAME = 'theirs' where ID = 1");
        FAIL() << "expected a lock conflict";
    } catch (const DbError& e) {
        // Either wording of the conflict is accepted. What matters is that the server's text and a
        // nonzero error code reach the caller.
        EXPECT_TRUE(e.message().contains("lock conflict") || e.message().contains("update conflicts"))
            << e.message().toStdString();
        EXPECT_NE(e.gdsCode(), 0);
    }
}

TEST_F(DbTest, PostUsesOldKeyAfterKeyChangeAndDeleteAndRefresh)
{
    insertMaster(1, "A", "first");
    insertMaster(2, "B", "second");
    auto ds = masterDataset();
    ds->open();
    // CaseInsensitive lets b find the code B, and the successful locate makes that row current for
    // the edit.
    ASSERT_TRUE(ds->locate("CODE", "b", Dataset::CaseInsensitive));
    ds->edit();
    // The post must bind 20 to :ID and 2 to :OLD_ID. If the where clause got the new key it would
    // match no row, and the two queries below would find the old row still there.
    ds->field("ID").setInteger(20);
    ds->field("NAME").setString("renamed");
    ds->post();
    EXPECT_EQ(db->queryValue("select NAME from TT_MASTER where ID = 20").toString(), "renamed");
    EXPECT_EQ(db->queryValue("select count(*) from TT_MASTER where ID = 2").toInt(), 0);

    db->executeSql("update TT_MASTER set NAME = 'from server' where ID = 20");
    // Reads the current row again through the fourth statement with its present key, 20, and so
    // picks up the name changed behind the dataset.
    ds->refreshRecord();
    EXPECT_EQ(ds->field("NAME").asString(), "from server");

    ds->first();
    // Deletes ID 1 on the server and in the list. The row after it, ID 20, becomes current.
    ds->deleteRecord();
    EXPECT_EQ(ds->recordCount(), 1);
    EXPECT_EQ(ds->field("ID").asInteger(), 20);
    EXPECT_EQ(db->queryValue("select count(*) from TT_MASTER").toInt(), 1);

    // Cancel of an insert removes the row; cancel of an edit restores the values.
    ds->insert();
    ds->field("ID").setInteger(99);
    ds->cancel();
    EXPECT_EQ(ds->recordCount(), 1);
    ds->edit();
    ds->field("NAME").setString("x");
    ds->cancel();
    EXPECT_EQ(ds->field("NAME").asString(), "from server");
}

TEST_F(DbTest, PostErrorEventSeesConstraintNameAndCanAmendMessage)
{
    insertMaster(1, "DUP", "one");
    auto ds = masterDataset();
    QString seen;
    // The handler gets the error by reference, so a message set here is the one post() throws when
    // the handler returns Fail. The server's text is saved first, because amending the message
    // replaces it.
    ds->onPostError = [&](Dataset& d, DbError& e) {
        seen = e.message();
        if (e.contains("TT_CODE_UNIQUE")) e.setMessage("Duplicate code.\n\n" + d.name() + "\n" + e.message());
        return Dataset::ErrorAction::Fail;
    };
    ds->open();
    ds->append();
    ds->field("ID").setInteger(2);
    ds->field("CODE").setString("DUP");
    try {
        ds->post();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith("Duplicate code.\n\nMaster_IBQ\n")) << e.message().toStdString();
    }
    EXPECT_TRUE(seen.contains("TT_CODE_UNIQUE"));
    EXPECT_EQ(ds->state(), Dataset::State::Insert);  // the row stays in insert state
    ds->cancel();
}

TEST_F(DbTest, RequiredFieldsAreCheckedBeforePostingOnlyWhereTheStatementWritesThem)
{
    insertMaster(1, "A", "a");
    db->executeSql("insert into TT_DETAIL values (10, 1, 1, 'a1')");
    // D_MASTER is NOT NULL in its table but the update statements do not write it;
    // ID is NOT NULL and comes from the generator on insert.
    Dataset ds(*db);
    ds.setName("Master_IBQ");
    ds.setSql("select m.ID, m.CODE, m.NAME, d.MASTER_ID as D_MASTER from TT_MASTER m "
              "join TT_DETAIL d on d.MASTER_ID = m.ID order by m.ID");
    ds.setUpdateSql({"insert into TT_MASTER (ID, CODE, NAME) values (:ID, :CODE, :NAME)",
                     "update TT_MASTER set CODE = :CODE, NAME = :NAME where ID = :OLD_ID", "", ""});
    // The insert cases below never set ID themselves; append takes it from the generator.
    ds.setGeneratorField("ID", "TT_GEN");
    QStringList seen;
    ds.onPostError = [&](Dataset&, DbError& e) { seen << e.message(); return Dataset::ErrorAction::Fail; };
    ds.open();
    // Without this precondition the D_MASTER case would prove nothing: it has to be a column
    // reported as NOT NULL that still does not block the post.
    ASSERT_FALSE(ds.field("D_MASTER").def().nullable);

    struct Case { Dataset::State state; const char* clear; QString expected; };
    // The order matters. Append draws from TT_GEN at once, so the first insert case uses up 1 and
    // is cancelled, and the NAME case gets 2. Were the NAME case first, it would post with ID 1
    // and collide with the master already stored. An empty expected text means that the post must
    // succeed.
    const Case cases[] = {
        {Dataset::State::Insert, "CODE", "Field 'CODE' must have a value"},
        {Dataset::State::Edit, "CODE", "Field 'CODE' must have a value"},
        {Dataset::State::Insert, "NAME", QString()},       // nullable column
        {Dataset::State::Edit, "D_MASTER", QString()},     // not written by the statement
    };
    int next = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clear);
        seen.clear();
        ds.first();
        if (c.state == Dataset::State::Insert) {
            ds.append();
            // A new code for each insert keeps the unique constraint out of the picture, so that a
            // failure can come only from the missing value.
            ds.field("CODE").setString(QString("N%1").arg(next++));
            ds.field("NAME").setString("new");
        } else {
            ds.edit();
        }
        ds.field(c.clear).clear();
        if (c.expected.isEmpty()) {
            EXPECT_NO_THROW(ds.post());
            EXPECT_EQ(ds.state(), Dataset::State::Browse);
            continue;
        }
        try {
            ds.post();
            ADD_FAILURE() << "posted without " << c.clear;
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), c.expected);
        }
        EXPECT_EQ(seen, QStringList{c.expected});           // the post-error handler saw it
        EXPECT_EQ(ds.state(), c.state);                     // the row stays in edit/insert
        ds.cancel();
    }
    // Two rows are the original one and the insert with an empty NAME; the refused insert left
    // nothing behind.
    EXPECT_EQ(db->queryValue("select count(*) from TT_MASTER").toInt(), 2);
    EXPECT_EQ(db->queryValue("select count(*) from TT_MASTER where CODE is null").toInt(), 0);
    // Empty text in a required column is no value: refused as missing, not stored as ''.
    seen.clear();
    ds.first();
    ds.edit();
    // Setting the empty text is accepted and makes the field NULL; the refusal comes at the post.
    ds.field("CODE").setString("");
    EXPECT_THROW(ds.post(), FieldValueError);
    EXPECT_EQ(seen, QStringList{"Field 'CODE' must have a value"});
    ds.cancel();
    EXPECT_EQ(db->queryValue("select count(*) from TT_MASTER where CODE = ''").toInt(), 0);
}

TEST_F(DbTest, DetailReopensWhenMasterMovesAndGeneratorFieldFillsKey)
{
    auto master = masterDataset();
    Dataset detail(*db);
    insertMastersWithDetails(detail);
    detail.setUpdateSql({"insert into TT_DETAIL (ID, MASTER_ID, LP, TXT) values (:ID, :MASTER_ID, :LP, :TXT)", "", "", ""});
    detail.setGeneratorField("ID", "TT_GEN");
    // From here the master drives the detail: opening or moving the master opens the detail again
    // with the new :ID, without a call on the detail itself.
    detail.setMaster(master.get());
    int opens = 0;
    detail.afterOpen = [&](Dataset&) { ++opens; };
    master->open();
    EXPECT_EQ(detail.recordCount(), 2);
    master->next();
    EXPECT_EQ(detail.recordCount(), 1);
    EXPECT_EQ(detail.field("TXT").asString(), "b1");
    // Remembers the count before the moves, so the check does not depend on how many openings the
    // linking itself needed.
    const int before = opens;
    master->disableControls();
    master->first();
    master->next();
    EXPECT_EQ(opens, before);   // no reopen while controls are disabled
    master->enableControls();
    // The master ends on row 2, so after enableControls the detail works for master 2. ID is
    // filled as soon as the row is appended, before the post, whereas MASTER_ID has to be set by
    // hand.
    detail.append();
    EXPECT_EQ(detail.field("ID").asInteger(), 1);   // first value of TT_GEN
    detail.field("MASTER_ID").setInteger(2);
    detail.field("LP").setInteger(2);
    detail.post();
    EXPECT_EQ(db->queryValue("select count(*) from TT_DETAIL where MASTER_ID = 2").toInt(), 2);
}

// A detail that only follows while open is not opened by its master; once
// opened it is read again as the master moves, and closes with it.
TEST_F(DbTest, DetailFollowingWhileOpenStaysClosedUntilOpened)
{
    auto master = masterDataset();
    Dataset detail(*db);
    insertMastersWithDetails(detail);
    // The default link would open the detail with its master; FollowsWhileOpen leaves the first
    // opening to the caller.
    detail.setMaster(master.get(), Dataset::MasterLink::FollowsWhileOpen);
    int opens = 0;
    detail.afterOpen = [&](Dataset&) { ++opens; };
    master->open();
    master->next();
    EXPECT_FALSE(detail.isOpen());
    EXPECT_EQ(opens, 0);
    detail.open();
    EXPECT_EQ(detail.recordCount(), 1);   // the master's current row
    master->first();
    EXPECT_EQ(detail.recordCount(), 2);
    // One opening from the explicit open() and one from the master's move to its first row.
    EXPECT_EQ(opens, 2);
    master->close();
    EXPECT_FALSE(detail.isOpen());
    // Opening the master again does not bring back a detail that was closed along with it.
    master->open();
    EXPECT_FALSE(detail.isOpen());
}

TEST_F(DbTest, NavigationLocateFilterCalcFieldsAndBookmarks)
{
    for (int i = 1; i <= 5; ++i) insertMaster(i, QString("C%1").arg(i), QString("Name %1").arg(i));
    auto ds = masterDataset();
    // DOUBLE_ID is not in the select, so its value comes only from the handler below.
    ds->addCalcField("DOUBLE_ID", FieldType::Integer);
    int calcRuns = 0;
    // Fields may be set here although the dataset is in browse state; the same assignment outside
    // the handler throws, as the last check of this test shows.
    ds->onCalcFields = [&](Dataset& d) { ++calcRuns; d.field("DOUBLE_ID").setInteger(d.field("ID").asInteger() * 2); };
    int scrolls = 0;
    ds->afterScroll = [&](Dataset&) { ++scrolls; };
    ds->open();
    int seen = 0;
    for (ds->first(); !ds->eof(); ds->next()) ++seen;
    EXPECT_EQ(seen, 5);
    // Moving past the end leaves the last row current, so the value is 5 * 2 = 10.
    EXPECT_EQ(ds->field("DOUBLE_ID").asInteger(), 10);
    // The values pair up with the field names between the semicolons. With PartialKey a value
    // needs to match only the beginning: c3 fits C3, and name fits Name 3.
    EXPECT_TRUE(ds->locate("CODE;NAME", {"c3", "name"}, Dataset::CaseInsensitive | Dataset::PartialKey));
    EXPECT_EQ(ds->field("ID").asInteger(), 3);
    const auto bm = ds->bookmark();
    // A locate that finds nothing leaves the current row where it was.
    EXPECT_FALSE(ds->locate("CODE", "nothing"));
    EXPECT_EQ(ds->field("ID").asInteger(), 3);

    ds->setFilter([](Dataset& d) { return d.field("ID").asInteger() % 2 == 1; });
    ds->setFiltered(true);
    EXPECT_EQ(ds->recordCount(), 3);
    EXPECT_EQ(ds->field("ID").asInteger(), 3);   // current row kept when still visible
    // Row indexes count visible rows. With IDs 1, 3 and 5 showing, index 2 is ID 5 and its
    // calculated value is 10.
    EXPECT_EQ(ds->valueAt(2, ds->fieldIndex("DOUBLE_ID")).toInt(), 10);
    ds->setFiltered(false);
    ds->last();
    ds->gotoBookmark(bm);
    EXPECT_EQ(ds->field("ID").asInteger(), 3);
    EXPECT_GT(scrolls, 3);
    EXPECT_THROW(ds->field("NO_SUCH"), DbError);
    EXPECT_THROW(ds->field("NAME").setString("x"), DbError);   // browse state
}

// The key filter shows what a record filter comparing the same key shows,
// row for row and in the same order, whatever was done to the rows: three
// datasets over three copies of a table, one filtered through its index, one
// by scanning every row, one reading the rows of two keys at a time when the
// filter first asks for one of them, take the same steps.
TEST_F(DbTest, KeyFilterShowsWhatARecordFilterShowsAcrossInsertEditCancelDeleteAndRefilter)
{
    for (const char* t : {"TT_DETAIL2", "TT_DETAIL3"})
        runSqlScript(*db, QStringLiteral("create table %1 (ID integer not null primary key, MASTER_ID integer not null, "
                                         "LP smallint, TXT varchar(20) character set utf8);").arg(QLatin1String(t)));
    for (int i = 1; i <= 3; ++i) insertMaster(i, QString("C%1").arg(i), QString("Name %1").arg(i));
    // The expression 1 + (i * 5) % 3 gives masters 1, 3, 2 in turn, so each master owns three rows
    // scattered through the table. Master 1 has IDs 10, 13 and 16, shown as 16 13 10 because the
    // select orders by LP downwards.
    for (const char* t : {"TT_DETAIL", "TT_DETAIL2", "TT_DETAIL3"})
        for (int i = 0; i < 9; ++i)
            db->executeSql(QStringLiteral("insert into %1 values (:ID, :M, :LP, :T)").arg(QLatin1String(t)),
                           {{"ID", 10 + i}, {"M", 1 + (i * 5) % 3}, {"LP", i}, {"T", QString("r%1").arg(i)}});

    // Each case is a small script of step names, carried out by the loop further down on each of
    // the datasets.
    const struct { const char* name; std::vector<const char*> steps; } cases[] = {
        {"fetched", {"refilter", "next master", "next master", "next master"}},
        {"insert in the middle", {"next row", "insert", "refilter", "next master", "next master", "next master"}},
        {"append", {"append", "append", "refilter", "next master", "next master", "next master"}},
        {"key change", {"key change", "refilter", "next master", "refilter", "next master", "key change", "next master"}},
        {"delete", {"next row", "delete", "delete", "refilter", "next master", "delete", "next master", "next master"}},
        {"cancel insert", {"next row", "cancel insert", "refilter", "next master", "cancel insert", "next master"}},
        {"cancel edit", {"cancel edit", "refilter", "next master", "next master", "next master"}},
        {"refresh", {"refresh", "next master", "refilter", "next master", "next master"}},
        {"all", {"insert", "key change", "delete", "next master", "append", "cancel edit", "next row", "insert",
                 "cancel insert", "refresh", "refilter", "delete", "next master", "next master"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Transaction& tr = db->defaultTransaction();
        // The cases share one transaction; the rollback at the end of the loop body gives the next
        // case the same starting rows.
        tr.setSavepoint("KEY_CASE");
        auto master = masterDataset();
        master->open();
        // Reads the master's current ID anew on each call, so the filters follow the master only
        // when they are run again. The lambda refers to master, which is declared before the
        // datasets and therefore outlives them.
        auto key = [&]() -> QVariant { return master->isEmpty() ? QVariant() : master->field("ID").raw(); };
        std::vector<std::unique_ptr<Dataset>> ds(3);
        for (int k = 0; k < 3; ++k) {
            const QString t = k == 0 ? "TT_DETAIL" : k == 1 ? "TT_DETAIL2" : "TT_DETAIL3";
            // Each dataset writes to its own table, so the same inserts with the same IDs can be
            // posted by each without breaking the primary key.
            ds[k] = std::make_unique<Dataset>(*db, &tr);
            ds[k]->setSql("select * from " + t + " order by LP desc");
            ds[k]->setUpdateSql({"insert into " + t + " (ID, MASTER_ID, LP, TXT) values (:ID, :MASTER_ID, :LP, :TXT)",
                                 "update " + t + " set ID = :ID, MASTER_ID = :MASTER_ID, TXT = :TXT where ID = :OLD_ID",
                                 "delete from " + t + " where ID = :OLD_ID", "select * from " + t + " where ID = :ID"});
        }
        ds[0]->setKeyFilter("MASTER_ID", key);
        ds[2]->setKeyFilter("MASTER_ID", key);
        // The last function gives the upper end of the range to read for a wanted key. Key 1 reads
        // masters 1 to 2, so moving on to 2 needs no further read, while 3 reads 3 to 4.
        ds[2]->setRowsOnDemand("select * from TT_DETAIL3 where MASTER_ID between :KEY_FROM and :KEY_TO order by LP desc",
                               "id", [](qint64 k) { return k + 1; });
        // Rows read on demand are in the select's order within each read: a
        // row moved to another key keeps its place in the cache rather than
        // the one a read of every row gives it, so that dataset takes the
        // steps that move no row between keys.
        if (std::any_of(c.steps.begin(), c.steps.end(),
                        [](const char* st) { return QString(st) == "key change" || QString(st) == "refresh"; }))
            ds.pop_back();
        // The plain version that the other two are measured against: it looks at each row and
        // compares its master with the wanted key. A missing key on either side matches nothing.
        ds[1]->setFilter([&](Dataset& d) {
            const QVariant want = key();
            const QVariant have = d.field("MASTER_ID").raw();
            return want.isValid() && have.isValid() && have.toLongLong() == want.toLongLong();
        });
        // Puts the visible IDs in order and then the current one into a single text, such as 16 13
        // 10 @16, or a dash after the @ when no row shows. Comparing these texts checks content,
        // order and position together.
        auto visible = [](Dataset& d) {
            QStringList ids;
            for (int r = 0; r < d.recordCount(); ++r) ids << d.valueAt(r, d.fieldIndex("ID")).toString();
            return ids.join(' ') + " @" + (d.isEmpty() ? QString("-") : d.field("ID").asString());
        };
        for (auto& d : ds) {
            d->setFiltered(true);
            d->open();
        }
        EXPECT_EQ(visible(*ds[0]), visible(*ds[1]));
        if (ds.size() > 2) EXPECT_EQ(visible(*ds[2]), visible(*ds[1]));
        // Starts above the IDs 10 to 18 already stored, and grows after a step so that new rows
        // get unused keys.
        int nextId = 100;
        for (const char* step : c.steps) {
            SCOPED_TRACE(step);
            const QString s = step;
            // Picks a different master to move rows to: 1 goes to 2, 2 to 3 and 3 to 1.
            const int other = key().isValid() ? int(key().toLongLong()) % 3 + 1 : 1;
            // What the key-filtered lists hold for the master's next row, read
            // before moving there: the rows they show once moved, and reading
            // them changes nothing they show now.
            std::vector<QString> ahead(ds.size());
            if (s == "next master") {
                // Works out the row the master is about to reach, wrapping from the last to the
                // first exactly as the move below does. Three such steps therefore visit each
                // master once.
                const int nextRow = master->recNo() + 1 >= master->recordCount() ? 0 : master->recNo() + 1;
                const QVariant nextKey = master->valueAt(nextRow, master->fieldIndex("ID"));
                for (size_t i = 0; i < ds.size(); ++i) {
                    // Index 1 is the dataset with the record filter. It has no key filter, so it
                    // cannot be asked for the rows of a key.
                    if (i == 1) continue;
                    const QString now = visible(*ds[i]);
                    QStringList ids;
                    for (const auto& row : ds[i]->valuesOfKey(nextKey, {ds[i]->fieldIndex("ID")})) ids << row[0].toString();
                    ahead[i] = ids.join(' ');
                    EXPECT_EQ(visible(*ds[i]), now);
                }
                if (master->recNo() + 1 >= master->recordCount()) master->first(); else master->next();
            } else if (s == "refresh") {
                if (ds[0]->isEmpty()) continue;
                // Changes the row behind the datasets' backs, giving it another master. The
                // refreshRecord that follows has to notice the new key and move the row out of the
                // shown list.
                for (const char* t : {"TT_DETAIL", "TT_DETAIL2", "TT_DETAIL3"})
                    db->executeSql(QStringLiteral("update %1 set MASTER_ID = :M where ID = :ID").arg(QLatin1String(t)),
                                   {{"M", other}, {"ID", ds[0]->field("ID").asInteger()}}, &tr);
            }
            for (auto& d : ds) {
                if (s == "refilter" || s == "next master") {
                    // The datasets are not linked through setMaster, so a move of the master has
                    // no effect until the filter is run again. first() then puts them on the same
                    // row for the next step.
                    d->refilter();
                    d->first();
                } else if (s == "next row") {
                    d->next();
                } else if (s == "insert" || s == "append" || s == "cancel insert") {
                    if (s == "append") d->append(); else d->insert();
                    d->field("ID").setInteger(nextId);
                    // The new row belongs to the current master, so it passes the filter and stays
                    // visible after the post.
                    d->field("MASTER_ID").setValue(key());
                    d->field("LP").setInteger(nextId);
                    if (s == "cancel insert") d->cancel(); else d->post();
                } else if (s == "key change" || s == "cancel edit") {
                    if (d->isEmpty()) continue;
                    d->edit();
                    d->field("MASTER_ID").setInteger(other);
                    d->field("TXT").setString("moved");
                    if (s == "cancel edit") d->cancel(); else d->post();
                } else if (s == "delete") {
                    if (!d->isEmpty()) d->deleteRecord();
                } else if (s == "refresh") {
                    d->refreshRecord();
                }
            }
            ++nextId;
            // The rows read ahead must be the ones shown after the move. The part before the @ is
            // compared, since valuesOfKey knows nothing of a current row.
            for (size_t i = 0; i < ds.size(); ++i)
                if (s == "next master" && i != 1) EXPECT_EQ(ahead[i], visible(*ds[i]).section(" @", 0, 0)) << i;
            EXPECT_EQ(visible(*ds[0]), visible(*ds[1]));
            if (ds.size() > 2) EXPECT_EQ(visible(*ds[2]), visible(*ds[1]));
        }
        // What the index was kept as is what a fresh read builds.
        for (auto& d : ds) {
            d->close();
            d->open();
        }
        // Walks on from the master that the steps left current; once the last one is reached,
        // next() stays there and the comparison is simply repeated.
        for (int m = 0; m < 3; ++m) {
            for (auto& d : ds) d->refilter();
            EXPECT_EQ(visible(*ds[0]), visible(*ds[1]));
            if (ds.size() > 2) EXPECT_EQ(visible(*ds[2]), visible(*ds[1]));
            master->next();
        }
        // The datasets are closed before the rollback removes rows they hold.
        for (auto& d : ds) d->close();
        tr.rollbackToSavepoint("KEY_CASE");
    }
}

// A range read on demand counts for every key in it, those without rows too:
// the list goes back to the database only for a key outside every range read.
TEST_F(DbTest, RowsOnDemandCountEveryKeyOfARangeAsRead)
{
    Transaction& tr = db->defaultTransaction();
    db->executeSql("insert into TT_DETAIL (ID, MASTER_ID, LP, TXT) values (1, 1, 1, 'a')", {}, &tr);
    Dataset d(*db, &tr);
    d.setSql("select * from TT_DETAIL order by LP");
    // The filter reads this variable through its reference, so changing it and calling refilter()
    // plays the part of a moving master.
    qint64 want = 1;
    d.setKeyFilter("MASTER_ID", [&] { return QVariant(want); });
    d.setRowsOnDemand("select * from TT_DETAIL where MASTER_ID between :KEY_FROM and :KEY_TO order by LP", "ID",
                      [](qint64 k) { return k + 1; });
    d.setFiltered(true);
    d.open();
    auto shown = [&](qint64 k) {
        want = k;
        d.refilter();
        return d.recordCount();
    };
    // Ranges 1-2, 5-6 and 3-4, the last one joining the other two.
    EXPECT_EQ(shown(1), 1);
    // Key 5 has no rows, but asking for it reads the range 5 to 6, and both keys count as read
    // from then on.
    EXPECT_EQ(shown(5), 0);
    EXPECT_EQ(shown(3), 0);
    // Rows written past the list for keys of those ranges, and for one beyond.
    for (int k : {2, 4, 6, 7})
        db->executeSql("insert into TT_DETAIL (ID, MASTER_ID, LP, TXT) values (:ID, :M, 1, 'x')",
                       {{"ID", 10 + k}, {"M", k}}, &tr);
    for (int k : {2, 4, 6}) EXPECT_EQ(shown(k), 0) << k;
    // 7 lies outside the ranges 1 to 6 read so far, so it causes a new read and the row written
    // just now is found.
    EXPECT_EQ(shown(7), 1);
    d.close();
    d.open();
    EXPECT_EQ(shown(2), 1) << "a new opening reads again";
}

// A post whose values equal those the row was read with sends no update; a
// value set back to what it was counts as unchanged.
TEST_F(DbTest, PostOfAnUnchangedRowSendsNoUpdate)
{
    insertMaster(1, "A", "a");
    Dataset ds(*db);
    ds.setSql("select ID, CODE, NAME, AMOUNT, RATE from TT_MASTER");
    // Every update that reaches the server counts itself in RATE.
    ds.setUpdateSql({"", "update TT_MASTER set NAME = :NAME, AMOUNT = :AMOUNT, RATE = coalesce(RATE, 0) + 1 where ID = :OLD_ID",
                     "", ""});
    ds.open();
    // RATE is raised by the update statement on the server, so it tells how many updates arrived
    // and not what the dataset believes it sent.
    auto updates = [&] { return db->queryValue("select cast(coalesce(RATE, 0) as integer) from TT_MASTER where ID = 1").toInt(); };
    // The expected counts are running totals, and the cases build on each other: changed and back
    // starts from the b left by new text and must keep the total at 1. Raw 15000 is 1.5 at four
    // decimals, so setting the double 1.5 afterwards is no change.
    const struct { const char* name; std::function<void()> edit; int updates; } cases[] = {
        {"nothing set", [] {}, 0},
        {"same text", [&] { ds.field("NAME").setString("a"); }, 0},
        {"NULL again", [&] { ds.field("AMOUNT").clear(); }, 0},
        {"new text", [&] { ds.field("NAME").setString("b"); }, 1},
        {"changed and back", [&] { ds.field("NAME").setString("c"); ds.field("NAME").setString("b"); }, 1},
        {"amount", [&] { ds.field("AMOUNT").setCurrency(Currency::fromRaw(15000)); }, 2},
        {"same amount as double", [&] { ds.field("AMOUNT").setDouble(1.5); }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ds.edit();
        c.edit();
        ds.post();
        EXPECT_EQ(updates(), c.updates);
    }
    EXPECT_EQ(db->queryValue("select NAME from TT_MASTER where ID = 1").toString(), "b");
}

// Rows put in order on the client: NULL first, equal values in the order read.
TEST_F(DbTest, FetchOrderSortsRowsOnTheClient)
{
    insertMaster(1, "A", "a");
    // Pairs of ID and LP, with -1 standing for NULL.
    const int lp[][2] = {{1, 3}, {2, -1}, {3, 1}, {4, 3}, {5, 1}, {6, 0}};
    for (const auto& r : lp)
        db->executeSql("insert into TT_DETAIL values (:ID, 1, :LP, 'x')",
                       {{"ID", r[0]}, {"LP", r[1] < 0 ? QVariant() : QVariant(r[1])}});
    Dataset ds(*db);
    ds.setSql("select * from TT_DETAIL order by ID");
    // Replaces the order of the select with one by LP. The select's own order by ID still decides
    // between equal values, since the rows arrive that way.
    ds.setFetchOrder("lp");
    ds.open();
    QStringList ids;
    for (ds.first(); !ds.eof(); ds.next()) ids << ds.field("ID").asString();
    // ID 2 has no LP and comes first, then 6 with 0, then 3 and 5 with 1, and 1 and 4 with 3, each
    // pair in the order it was read.
    EXPECT_EQ(ids.join(' '), "2 6 3 5 1 4");
}

TEST_F(DbTest, GeneratorsReadAndSet)
{
    db->setGenerator("TT_GEN", 41);
    // A step of 0 reads the generator without moving it; a step of 1 moves it and returns the new
    // value, 42.
    EXPECT_EQ(db->genId("TT_GEN", 0), 41);
    EXPECT_EQ(db->genId("TT_GEN", 1), 42);
    EXPECT_EQ(db->genId("TT_GEN", 0), 42);
    // The generator's name becomes part of the statement's text, so a name that carries more than
    // an identifier must raise DbError.
    EXPECT_THROW(db->genId("TT_GEN, 1) from rdb$database --"), DbError);
}

TEST_F(DbTest, ErrorsCarryServerTextAndCodes)
{
    try {
        db->executeSql("select * from NO_SUCH_TABLE");
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("NO_SUCH_TABLE"));
        // -204 is the server's SQLCODE for an unknown table.
        EXPECT_EQ(e.sqlCode(), -204);
        EXPECT_NE(e.gdsCode(), 0);
    }
}

}  // namespace
