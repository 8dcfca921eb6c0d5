/*
 * Checks that a grid's column layout and sort order survive being written to an ini file and read
 * back, and that a sort order can be put into an SQL select. The layout tests build a real ini
 * file in a temporary directory and go through the read and write functions. The select test works
 * on strings alone and needs no file.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/ini/IniFile.h"
#include "platform/ui/GridLayout.h"

using namespace platform;

namespace {

// Fields the reader accepts. ID is not among them, so the damaged cases use it as an unknown
// field.
const QStringList kFields = {"LP", "SYMBOL", "NAZWA", "CENA"};

// The directory must outlive the returned ini, because QTemporaryDir deletes its contents when
// destroyed.
std::shared_ptr<IniFile> iniWith(const QTemporaryDir& dir, const QString& text)
{
    const QString path = dir.filePath("grid.ini");
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text.toUtf8());
    // Closing flushes the buffered text to disk before the file is opened again.
    f.close();
    return IniFile::open(path);
}

}  // namespace

TEST(GridLayout, RoundTripKeepsOrderWidthsVisibilityAndSortOrder)
{
    QTemporaryDir dir;
    // Column9 lies beyond the three columns written below, so its absence afterwards proves that
    // old entries are cleared, while x proves that other sections are kept.
    auto ini = iniWith(dir, "[Other]\nx=1\n[F.G]\nColumn9=stale,1,1,0\n");
    GridLayoutState st;
    st.columns = {{"NAZWA", 200, true, true}, {"LP", 40, false, false}, {"CENA", 90, true, false}};
    st.orderFields = "NAZWA DESC, LP";
    writeGridLayout(*ini, "F.G", st);
    EXPECT_FALSE(ini->valueExists("F.G", "Column9"));
    EXPECT_EQ(ini->readString("Other", "x"), "1");
    EXPECT_EQ(ini->readString("F.G", "Column1"), "NAZWA,200,1,1");

    // The section was written as F.G, so this read also proves that case is ignored.
    const GridLayoutState back = readGridLayout(*ini, "f.g", kFields);
    // ASSERT stops the test here on a wrong count, before the indexing below could run past the
    // end.
    ASSERT_EQ(back.columns.size(), 3u);
    EXPECT_EQ(back.columns[0].field, "NAZWA");
    EXPECT_EQ(back.columns[0].width, 200);
    EXPECT_TRUE(back.columns[0].expanded);
    EXPECT_EQ(back.columns[1].field, "LP");
    EXPECT_FALSE(back.columns[1].visible);
    EXPECT_EQ(back.columns[2].width, 90);
    EXPECT_EQ(back.orderFields, "NAZWA DESC, LP");
}

TEST(GridLayout, DamagedEntriesAreSkipped)
{
    struct Case {
        const char* section;
        QStringList fields;       // expected fields read
        const char* order;        // expected order
    };
    // A bad entry does not stop the ones after it: in the second case LP has no width and SYMBOL
    // has width x, yet CENA is still read. An order is taken whole or not at all, so "LP ASC, ID"
    // gives an empty order.
    const Case cases[] = {
        {"Columns=abc\nColumn1=LP,10,1,0\n", {}, ""},                                  // count is junk
        {"Columns=3\nColumn1=LP\nColumn2=SYMBOL,x,1,0\nColumn3=CENA,50,1,0\n", {"CENA"}, ""},
        {"Columns=3\nColumn1=LP,-5,1,0\nColumn2=LP,20,1,0\nColumn3=LP,30,1,0\n", {"LP"}, ""},  // duplicate
        {"Columns=2\nColumn1=ID,10,1,0\nColumn2=nazwa,10,7,0\n", {}, ""},             // unknown field, bad flag
        {"Columns=1\nColumn1=CENA,99999999,1,0\nOrderFields=CENA; drop table X\n", {}, ""},
        {"Columns=1\nColumn1=CENA,20\nOrderFields=cena desc\n", {"CENA"}, "CENA DESC"},
        {"OrderFields=LP ASC, ID\n", {}, ""},                                          // a field of no column
        {"OrderFields=LP DESC DESC\n", {}, ""},
        {"Columns=999999999\n", {}, ""},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        auto ini = iniWith(dir, QString("[F.G]\n") + c.section);
        const GridLayoutState st = readGridLayout(*ini, "F.G", kFields);
        QStringList got;
        for (const auto& col : st.columns) got << col.field;
        EXPECT_EQ(got, c.fields) << c.section;
        EXPECT_EQ(st.orderFields, QString(c.order)) << c.section;
    }
}

TEST(GridLayout, SelectWithOrderReplacesOnlyTheTopLevelOrder)
{
    struct Case {
        const char* sql;
        const char* order;
        const char* expected;
    };
    // An empty order removes the clause and the trailing semicolon. Text in parentheses or quotes
    // is left alone, as is "border", which merely contains the word order.
    const Case cases[] = {
        {"select * from T order by LP", "NAZWA DESC", "select * from T order by NAZWA DESC"},
        {"select * from T ORDER BY LP;", "", "select * from T"},
        {"select * from T", "LP", "select * from T order by LP"},
        {"select a from T where x in (select y from U order by y) order by a", "B",
         "select a from T where x in (select y from U order by y) order by B"},
        {"select 'order by x' s, border from T", "S", "select 'order by x' s, border from T order by S"},
    };
    for (const Case& c : cases) EXPECT_EQ(selectWithOrder(c.sql, c.order), QString(c.expected)) << c.sql;
}
