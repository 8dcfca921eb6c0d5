// The demo installation: a small catalogue that exercises the program's
// features, named in every demo language, and documents to work on.

#include <gtest/gtest.h>

#include "drawing/DrawingServices.h"
#include "drawing/Uokno.h"
#include "support/TestDatabase.h"
#include "tests/sql/SqlTestUtil.h"

#include <QImage>

using namespace sqltest;

namespace {

// Checks that the demo data is complete and consistent, through counting queries and by loading
// and painting its drawings. The tests only read, so they need no transactions or rollbacks of
// their own. Lookups, names and counters are judged in SQL alone; the drawing test takes the
// stored bytes, loads them into a TOkno, renders them and compares the result with the sizes in
// the database. Expected figures are fixed in the tests, so a change to the demo data usually has
// to be matched here.
class DemoDataTest : public ::testing::Test {
protected:
    void SetUp() override { db = tdb.connect(); }
    testing_support::TestDatabase tdb;
    // Destroyed before tdb, as it is declared after it.
    std::unique_ptr<zdb::Database> db;
};

}  // namespace

// Some pairs of counts prove more together than alone. One default row that is PL and one default
// row in total mean PL is the only default language. Three types with a price table and no
// formula, plus four with a formula, account for seven types. Queries expecting 0 search for rows
// that break a rule.
TEST_F(DemoDataTest, LookupsAndCounts)
{
    struct Case { const char* sql; qint64 expected; };
    const Case cases[] = {
        {"select count(*) from jezyk where jezyk in ('PL', 'EN', 'DE')", 3},
        {"select count(*) from jezyk where def = 1 and jezyk = 'PL'", 1},
        {"select count(*) from jezyk where def = 1", 1},
        {"select count(*) from waluta where waluta in ('PLN', 'EUR', 'USD') and kurs > 0", 3},
        {"select count(*) from vat where vat in (23, 8, 0)", 3},
        {"select count(*) from vat where def = 1 and vat = 23", 1},
        {"select count(*) from platnosc where def = 1", 1},
        {"select count(*) from system", 3},
        // one PVC system in PLN, one aluminium system in EUR, one roller-shutter system
        {"select count(*) from system where (typ = 0 and waluta = 'PLN') or (typ = 1 and waluta = 'EUR') or typ = 3", 3},
        // types priced by their table and types priced by a formula
        {"select count(*) from typ t where t.fcena is null and exists (select 1 from tabelatyp x "
         "where x.sys_symbol = t.sys_symbol and x.typ_symbol = t.typ_symbol)", 3},
        {"select count(*) from typ where fcena is not null", 4},
        // every type has its drawing row and features
        {"select count(*) from typ t where not exists (select 1 from rys r where r.rys_symbol = t.typ_symbol)", 0},
        {"select count(*) from typ t where not exists (select 1 from typ_cecha c "
         "where c.sys_symbol = t.sys_symbol and c.typ_symbol = t.typ_symbol)", 0},
        // every feature offers the default items its types name
        {"select count(*) from typ_cecha tc where tc.cennik_symbol is not null and not exists "
         "(select 1 from cecha_wartosc w where w.cecha_symbol = tc.cecha_symbol and w.cennik_symbol = tc.cennik_symbol)", 0},
        {"select count(*) from script", 3},
        {"select count(*) from klient where typ = 1", 1},
        {"select count(*) from klient where typ = 0", 3},
        {"select count(*) from dokument where typ = 0", 1},
        {"select count(*) from dokument where typ = 1", 1},
        // both documents have windows, add-ons and a service
        {"select count(*) from dokument d where exists (select 1 from okno o where o.dokument_id = d.dokument_id) "
         "and exists (select 1 from dodatek a where a.dokument_id = d.dokument_id and a.typ = 1) "
         "and (exists (select 1 from oknododatek a where a.dokument_id = d.dokument_id) "
         "     or exists (select 1 from dodatek a where a.dokument_id = d.dokument_id and a.typ = 0))", 2},
        // choosers filter on "ukryj = 0": no catalogue row may leave it NULL
        {"select (select count(*) from cennik where ukryj is null) + (select count(*) from system where ukryj is null) "
         "+ (select count(*) from typ where ukryj is null) from rdb$database", 0},
    };
    // Uses EXPECT, so one wrong count does not hide the others; the query is the label.
    for (const Case& c : cases) EXPECT_EQ(count(*db, c.sql), c.expected) << c.sql;
}

// Adding a language or a catalogue row makes this fail until the names are supplied.
TEST_F(DemoDataTest, EveryCatalogueRowIsNamedInEveryLanguage)
{
    // The join condition uses alias t for the catalogue table and n for its name table, as the
    // query below defines them. Types need both key columns, since a type symbol belongs to a
    // system.
    struct Case { const char* table; const char* names; const char* join; };
    const Case cases[] = {
        {"system", "system_nazwa", "n.sys_symbol = t.sys_symbol"},
        {"typ", "typ_nazwa", "n.sys_symbol = t.sys_symbol and n.typ_symbol = t.typ_symbol"},
        {"cennikgr", "cennikgr_nazwa", "n.grupa_symbol = t.grupa_symbol"},
        {"cennik", "cennik_nazwa", "n.cennik_symbol = t.cennik_symbol"},
        {"cecha", "cecha_nazwa", "n.cecha_symbol = t.cecha_symbol"},
        {"rys", "rys_nazwa", "n.rys_symbol = t.rys_symbol"},
        {"jm", "jm_nazwa", "n.jm = t.jm"},
        {"platnosc", "platnosc_nazwa", "n.platnosc_symbol = t.platnosc_symbol"},
    };
    for (const Case& c : cases) {
        // The cross join pairs each catalogue row with each language, and pairs without a name are
        // kept. With 3 languages a table of 10 rows gives 30 pairs to satisfy. A null name counts
        // as missing, because the comparison is then not true.
        const Rows missing = rows(*db, QStringLiteral(
            "select j.jezyk from %1 t cross join jezyk j where not exists "
            "(select 1 from %2 n where %3 and n.jezyk = j.jezyk and trim(n.nazwa) > '')").arg(c.table, c.names, c.join));
        EXPECT_TRUE(missing.empty()) << c.table << ": " << missing.size() << " names missing";
        // An empty table would have no missing names and pass the check above, so it must hold at
        // least one row.
        EXPECT_GT(count(*db, QStringLiteral("select count(*) from %1").arg(c.table)), 0) << c.table;
    }
}

// A step of 0 reads a counter without advancing it.
TEST_F(DemoDataTest, CountersStandAboveTheDemoRows)
{
    // A new row takes the next ID_GEN value; it must not collide with a demo id
    // or a numeric catalogue symbol.
    const qint64 id = db->genId("ID_GEN", 0);
    // Drawing symbols are text, so the last query first filters those made of digits only; casting
    // one such as 'PCV_O1' to integer would fail.
    const char* maxIds[] = {
        "select max(klient_id) from klient", "select max(klientadres_id) from klient_adres",
        "select max(dokument_id) from dokument", "select max(okno_id) from okno", "select max(skrzydlo_id) from skrzydlo",
        "select max(skrzydlocecha_id) from skrzydlocecha", "select max(oknododatek_id) from oknododatek",
        "select max(dodatek_id) from dodatek", "select max(rabat_id) from rabat", "select max(id) from ustawienia",
        "select max(cast(rys_symbol as integer)) from rys where rys_symbol similar to '[0-9]+'",
    };
    for (const char* sql : maxIds) EXPECT_GT(id, db->queryValue(sql).toLongLong()) << sql;
    // Number counters must equal the highest number, not just exceed it: the next offer then gets
    // the following number with no gap. The helper count() simply returns the query's single
    // value.
    EXPECT_EQ(db->genId("oferta_nr1", 0), count(*db, "select max(nr1) from dokument where typ = 0"));
    // Orders are numbered by a counter of their own.
    EXPECT_EQ(db->genId("zam_nr1", 0), count(*db, "select max(nr1) from dokument where typ = 1"));
}

// Loading proves the stored bytes are readable, rendering proves they show something, and the
// tables after the loop pin down what certain drawings contain.
TEST_F(DemoDataTest, EveryDrawingLoadsAndRendersAtItsSize)
{
    // Library drawings by symbol, document windows by id with their size.
    const Rows drawings = rows(*db, QStringLiteral(
        "select rys_symbol, rys, cast(null as integer), cast(null as integer) from rys "
        "union all select cast(okno_id as varchar(25)), rys, szer, wys from okno"));
    // union all keeps identical rows, so the result must have as many rows as both tables
    // together.
    ASSERT_EQ(qint64(drawings.size()),
              count(*db, "select (select count(*) from rys) + (select count(*) from okno) from rdb$database"));
    for (const auto& r : drawings) {
        const std::string name = r[0].toString().toStdString();
        // Ends the test before a null is passed on as drawing data.
        ASSERT_FALSE(r[1].isNull()) << name << ": no drawing";
        TOkno o;
        ASSERT_TRUE(o.LoadFormStream(r[1].toByteArray()).ok()) << name;
        EXPECT_GT(o.Ilosc_Pol(), 0) << name;
        // Library drawings carry null sizes in the query, so only document windows are compared
        // with their stored width and height.
        if (!r[2].isNull()) {
            EXPECT_EQ(o.szerokosc, r[2].toInt()) << name;
            EXPECT_EQ(o.wysokosc, r[3].toInt()) << name;
        }
        QImage img;
        RenderDrawingToBitmap(img, std::optional<QByteArray>(r[1].toByteArray()), true, 200);
        ASSERT_EQ(img.size(), QSize(200, 200)) << name;
        int dark = 0;
        // Each comparison adds 1 for a pixel darker than mid-grey. The image has 40000 pixels, so
        // the limit of 300 asks for less than one percent, enough to tell thin lines from a blank
        // picture.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                dark += qGray(img.pixel(x, y)) < 128;
        EXPECT_GT(dark, 300) << name << ": hardly anything painted";
        // LastDrawingWidth is a global, so it must be read before another drawing is rendered. It
        // is expected to hold the drawing's own width, not the 200 pixels of the image.
        EXPECT_EQ(LastDrawingWidth, o.szerokosc) << name;
    }

    // Each window looks like its construction: the kinds of its panes, and
    // the shapes of the two library shapes.
    struct Case { const char* sql; std::vector<int> kinds; int shape; };
    // Kinds are listed in the order of Pole, and that order is compared too. Drawing '121' is a
    // triangle but has the shape value toKwadrat, which is why its outline is checked by points at
    // the end.
    const Case cases[] = {
        {"select rys from okno where okno_id = 300", {tpURL}, toKwadrat},
        {"select rys from okno where okno_id = 301", {tpRl, tpURP}, toKwadrat},
        {"select rys from okno where okno_id = 302", {tpRoleta, tpURL}, toKwadrat},
        {"select rys from okno where okno_id = 303", {tpURL}, toKwadrat},
        {"select rys from rys where rys_symbol = 'ROL_NAD'", {tpRoleta}, toKwadrat},
        {"select rys from rys where rys_symbol = '120'", {tpS, tpURL}, toLuk},
        {"select rys from rys where rys_symbol = '121'", {tpS}, toKwadrat},
    };
    for (const Case& c : cases) {
        TOkno o;
        ASSERT_TRUE(o.LoadFormStream(db->queryValue(QString::fromLatin1(c.sql)).toByteArray()).ok()) << c.sql;
        std::vector<int> kinds;
        for (const auto& p : o.Pole)
            kinds.push_back(p->typ);
        EXPECT_EQ(kinds, c.kinds) << c.sql;
        EXPECT_EQ(int(o.TypOkna()), c.shape) << c.sql;
    }
    // The door under its roller shutter: the box divider sits at the box height.
    TOkno drzwi;
    ASSERT_TRUE(drzwi.LoadFormStream(db->queryValue("select rys from okno where okno_id = 302").toByteArray()).ok());
    const TPole& roleta = *drzwi.Pole.at(0);
    // Rules out a zero box height, with which the comparison below could hold without any box.
    // Pane 0 is the shutter and pane 1 the door, as the table above has checked.
    ASSERT_GT(roleta.wys_skrzyni, 0);
    EXPECT_EQ(drzwi.Get_Y(drzwi.Pole.at(1)->y1), roleta.wys_skrzyni);
    // The triangle keeps its frame: apex, two bottom corners and the bottom middle.
    TOkno trojkat;
    ASSERT_TRUE(trojkat.LoadFormStream(db->queryValue("select rys from rys where rys_symbol = '121'").toByteArray()).ok());
    // y grows downwards: the apex is at 0 and the base at 900. The point (600, 900) lies on the
    // straight line between the bottom corners, so losing it would not change the outline, only
    // this list.
    EXPECT_EQ(trojkat.Rama->PunktyMm(), (TPunkty{{600, 0}, {1200, 900}, {600, 900}, {0, 900}}));
}
