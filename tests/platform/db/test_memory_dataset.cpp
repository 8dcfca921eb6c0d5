#include <gtest/gtest.h>

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatasetModel.h"

using namespace zdb;

namespace {

FieldDef def(const char* name, FieldType type, int scale = 0)
{
    FieldDef d;
    d.name = QString::fromLatin1(name);
    d.type = type;
    d.scale = scale;
    return d;
}

struct MemoryFixture {
    Database db;   // never connected: a memory-only dataset must not need it
    Dataset ds{db};
    MemoryFixture()
    {
        ds.setName("mem");
        ds.setMemoryFields({def("lp", FieldType::Integer), def("name", FieldType::String),
                            def("cena", FieldType::Numeric, 4), def("ilosc", FieldType::Float)});
        ds.setFetchOrder("lp");
        ds.addCalcField("_wartosc", FieldType::Numeric, 4);
        ds.onCalcFields = [](Dataset& d) {
            d.field("_wartosc").setCurrency(d.field("cena").asCurrency() * d.field("ilosc").asDouble());
        };
        ds.open();
    }
    void add(int lp, const char* name, const char* cena, double ilosc)
    {
        ds.append();
        ds.field("lp").setInteger(lp);
        ds.field("name").setString(QString::fromLatin1(name));
        ds.field("cena").setString(QString::fromLatin1(cena));
        ds.field("ilosc").setDouble(ilosc);
        ds.post();
    }
    QStringList names()
    {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r) out << ds.valueAt(r, ds.fieldIndex("name")).toString();
        return out;
    }
};

}  // namespace

TEST(MemoryDataset, OpensFromDeclaredFieldsAndKeepsRowsInOrderOfOneField)
{
    MemoryFixture m;
    EXPECT_TRUE(m.ds.isOpen());
    EXPECT_TRUE(m.ds.isEmpty());
    EXPECT_TRUE(m.ds.canModify());
    EXPECT_FALSE(m.ds.sum("cena").isValid());   // no rows: the footer stays empty

    m.add(3, "c", "1", 1);
    m.add(1, "a", "2", 1);
    m.add(2, "b", "3", 1);
    EXPECT_EQ(m.names(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(m.ds.field("name").asString(), "b");   // the posted row stays current

    // Editing the order field moves the row; cancelling an edit restores it.
    ASSERT_TRUE(m.ds.locate("lp", 1));
    m.ds.edit();
    m.ds.field("lp").setInteger(9);
    m.ds.post();
    EXPECT_EQ(m.names(), (QStringList{"b", "c", "a"}));
    EXPECT_EQ(m.ds.field("name").asString(), "a");
    m.ds.edit();
    m.ds.field("name").setString("zz");
    m.ds.cancel();
    EXPECT_EQ(m.ds.field("name").asString(), "a");

    // An appended row that is cancelled leaves nothing; a deleted row goes.
    m.ds.append();
    m.ds.field("lp").setInteger(0);
    m.ds.cancel();
    EXPECT_EQ(m.ds.recordCount(), 3);
    ASSERT_TRUE(m.ds.locate("name", "c"));
    m.ds.deleteRecord();
    EXPECT_EQ(m.names(), (QStringList{"b", "a"}));

    // Reopening starts empty again (a rebuild).
    m.ds.close();
    m.ds.open();
    EXPECT_TRUE(m.ds.isEmpty());
}

TEST(MemoryDataset, EventsVetoPostsAndSumsCoverCalculatedFields)
{
    MemoryFixture m;
    int afterPosts = 0;
    m.ds.afterPost = [&](Dataset&) { ++afterPosts; };
    m.ds.beforePost = [](Dataset& d) {
        if (d.field("name").asString() == "veto") throw AbortOperation();
    };
    m.add(1, "a", "100.10", 3);      // 300.30
    m.add(2, "b", "0.3333", 3);      // 0.9999
    EXPECT_EQ(afterPosts, 2);

    m.ds.append();
    m.ds.field("lp").setInteger(3);
    m.ds.field("name").setString("veto");
    EXPECT_THROW(m.ds.post(), AbortOperation);
    EXPECT_EQ(m.ds.state(), Dataset::State::Insert);   // the row waits for a fix or a cancel
    m.ds.cancel();
    EXPECT_EQ(afterPosts, 2);
    EXPECT_EQ(m.ds.recordCount(), 2);

    const QVariant total = m.ds.sum("_wartosc");
    ASSERT_TRUE(total.canConvert<Currency>());
    EXPECT_EQ(total.value<Currency>(), Currency::fromScaled(3012999, 4));   // 300.30 + 0.9999, exact
    EXPECT_EQ(m.ds.sum("lp").toLongLong(), 3);
    EXPECT_DOUBLE_EQ(m.ds.sum("ilosc").toDouble(), 6.0);

    // A view edits it like any dataset.
    DatasetModel model(&m.ds);
    const int nameCol = m.ds.fieldIndex("name");
    ASSERT_TRUE(model.flags(model.index(0, nameCol)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(0, m.ds.fieldIndex("_wartosc"))) & Qt::ItemIsEditable);
    ASSERT_TRUE(model.setData(model.index(0, nameCol), "A"));
    m.ds.post();
    EXPECT_EQ(m.names(), (QStringList{"A", "b"}));
}

TEST(MemoryDataset, ChangeLogCountsWhatWasDoneAfterTheMerge)
{
    using S = Dataset::UpdateStatus;
    MemoryFixture m;
    m.add(1, "a", "1", 1);
    m.add(2, "b", "2", 1);
    m.add(3, "c", "3", 1);
    EXPECT_EQ(m.ds.changeCount(), 3);
    EXPECT_EQ(m.ds.updateStatusAt(0), S::Inserted);
    int resets = 0;
    QObject::connect(&m.ds, &Dataset::dataReset, [&] { ++resets; });

    // After loading, the merge makes the rows count as unchanged (a pending
    // edit is posted first); the views are told, so they can repaint.
    m.ds.edit();
    m.ds.field("name").setString("c2");
    m.ds.mergeChangeLog();
    EXPECT_FALSE(m.ds.isEditing());
    EXPECT_EQ(m.ds.changeCount(), 0);
    EXPECT_EQ(resets, 1);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(m.ds.updateStatusAt(r), S::Unmodified);

    // An edit posted with the values it had, or cancelled, changes nothing.
    ASSERT_TRUE(m.ds.locate("lp", 1));
    m.ds.edit();
    m.ds.field("name").setString("a");
    m.ds.post();
    m.ds.edit();
    m.ds.field("name").setString("x");
    m.ds.cancel();
    EXPECT_EQ(m.ds.changeCount(), 0);

    // A changed row counts once however often it is edited, also when it
    // moves in the order; the status follows the row, not the position.
    m.ds.edit();
    m.ds.field("name").setString("a2");
    m.ds.post();
    m.ds.edit();
    m.ds.field("lp").setInteger(9);
    m.ds.post();
    EXPECT_EQ(m.names(), (QStringList{"b", "c2", "a2"}));
    EXPECT_EQ(m.ds.updateStatus(), S::Modified);
    EXPECT_EQ(m.ds.updateStatusAt(0), S::Unmodified);
    EXPECT_EQ(m.ds.changeCount(), 1);

    // A row inserted and then edited stays inserted; deleting it takes it
    // out of the log, deleting a loaded row adds one.
    m.add(4, "d", "4", 1);
    m.ds.edit();
    m.ds.field("name").setString("d2");
    m.ds.post();
    EXPECT_EQ(m.ds.updateStatus(), S::Inserted);
    EXPECT_EQ(m.ds.changeCount(), 2);
    m.ds.deleteRecord();
    EXPECT_EQ(m.ds.changeCount(), 1);
    ASSERT_TRUE(m.ds.locate("name", "b"));
    m.ds.deleteRecord();
    EXPECT_EQ(m.ds.changeCount(), 2);

    // A row being inserted is not in the log until it is posted.
    m.ds.append();
    m.ds.field("lp").setInteger(5);
    EXPECT_EQ(m.ds.changeCount(), 2);
    m.ds.cancel();

    // Closing forgets the log.
    m.ds.close();
    m.ds.open();
    EXPECT_EQ(m.ds.changeCount(), 0);
    EXPECT_EQ(m.ds.updateStatus(), S::Unmodified);
}

TEST(MemoryDataset, UniqueFieldRefusesADuplicatePostAndKeepsTheEdit)
{
    MemoryFixture m;
    m.ds.setUniqueField("name");
    m.add(1, "a", "1", 1);
    m.add(2, "b", "1", 1);
    m.ds.append();
    m.ds.field("lp").setInteger(3);
    m.ds.field("name").setString("a");
    EXPECT_THROW(m.ds.post(), DbError);
    EXPECT_EQ(m.ds.state(), Dataset::State::Insert);   // the caller decides: cancel or correct
    m.ds.cancel();
    // Changing a row to another row's key is refused too; keeping its own is not.
    ASSERT_TRUE(m.ds.locate("name", "b"));
    m.ds.edit();
    m.ds.field("name").setString("a");
    EXPECT_THROW(m.ds.post(), DbError);
    m.ds.field("name").setString("b");
    m.ds.field("lp").setInteger(5);
    EXPECT_NO_THROW(m.ds.post());
    // NULL never collides.
    for (int i = 0; i < 2; ++i) {
        m.ds.append();
        m.ds.field("lp").setInteger(10 + i);
        EXPECT_NO_THROW(m.ds.post());
    }
    EXPECT_EQ(m.ds.recordCount(), 4);
}

TEST(MemoryDataset, FetchOrderSwitchedOffLeavesRowsWhereTheyAreAndSortsWhenSwitchedOn)
{
    MemoryFixture m;
    m.add(1, "a", "1", 1);
    m.add(2, "b", "1", 1);
    m.add(3, "c", "1", 1);
    m.ds.setFetchOrderActive(false);
    // Renumbering in the rows' own order: each post stays in place while the order is off.
    const int lps[] = {30, 20, 10};
    int i = 0;
    for (m.ds.first(); !m.ds.eof(); m.ds.next()) {
        m.ds.edit();
        m.ds.field("lp").setInteger(lps[i++]);
        m.ds.post();
    }
    EXPECT_EQ(m.names(), (QStringList{"a", "b", "c"}));
    ASSERT_TRUE(m.ds.locate("name", "b"));
    m.ds.setFetchOrderActive(true);
    EXPECT_EQ(m.names(), (QStringList{"c", "b", "a"}));
    EXPECT_EQ(m.ds.field("name").asString(), "b");   // the current row is kept
}

TEST(MemoryDataset, LoadedValuesAndDeletedRowsAreThoseOfTheLastMerge)
{
    MemoryFixture m;
    m.add(1, "a", "1", 1);
    m.add(2, "b", "1", 1);
    m.add(3, "c", "1", 1);
    m.ds.mergeChangeLog();
    const int fName = m.ds.fieldIndex("name");
    ASSERT_TRUE(m.ds.locate("name", "a"));
    m.ds.edit();
    m.ds.field("name").setString("x");
    m.ds.post();
    EXPECT_EQ(m.ds.loadedValues(m.ds.recNo()).at(static_cast<size_t>(fName)).toString(), "a");
    // Deleting the changed row gives its loaded values, not the edited ones.
    m.ds.deleteRecord();
    m.add(4, "n", "1", 1);
    EXPECT_TRUE(m.ds.loadedValues(m.ds.recNo()).empty());   // inserted since the merge
    m.ds.deleteRecord();                                      // inserted and deleted: not listed
    ASSERT_EQ(m.ds.deletedRows().size(), 1u);
    EXPECT_EQ(m.ds.deletedRows()[0].at(static_cast<size_t>(fName)).toString(), "a");
    m.ds.mergeChangeLog();
    EXPECT_TRUE(m.ds.deletedRows().empty());
    ASSERT_TRUE(m.ds.locate("name", "b"));
    EXPECT_EQ(m.ds.loadedValues(m.ds.recNo()).at(static_cast<size_t>(fName)).toString(), "b");
}
