// The demo installation: a small catalogue that exercises the program's
// features, named in every demo language, and documents to work on.

#include <gtest/gtest.h>

#include "support/TestDatabase.h"
#include "tests/sql/SqlTestUtil.h"

using namespace sqltest;

namespace {

class DemoDataTest : public ::testing::Test {
protected:
    void SetUp() override { db = tdb.connect(); }
    testing_support::TestDatabase tdb;
    std::unique_ptr<zdb::Database> db;
};

}  // namespace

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
    for (const Case& c : cases) EXPECT_EQ(count(*db, c.sql), c.expected) << c.sql;
}

TEST_F(DemoDataTest, EveryCatalogueRowIsNamedInEveryLanguage)
{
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
        const Rows missing = rows(*db, QStringLiteral(
            "select j.jezyk from %1 t cross join jezyk j where not exists "
            "(select 1 from %2 n where %3 and n.jezyk = j.jezyk and trim(n.nazwa) > '')").arg(c.table, c.names, c.join));
        EXPECT_TRUE(missing.empty()) << c.table << ": " << missing.size() << " names missing";
        EXPECT_GT(count(*db, QStringLiteral("select count(*) from %1").arg(c.table)), 0) << c.table;
    }
}

TEST_F(DemoDataTest, CountersStandAboveTheDemoRows)
{
    // A new row takes the next ID_GEN value; it must not collide with a demo id
    // or a numeric catalogue symbol.
    const qint64 id = db->genId("ID_GEN", 0);
    const char* maxIds[] = {
        "select max(klient_id) from klient", "select max(klientadres_id) from klient_adres",
        "select max(dokument_id) from dokument", "select max(okno_id) from okno", "select max(skrzydlo_id) from skrzydlo",
        "select max(skrzydlocecha_id) from skrzydlocecha", "select max(oknododatek_id) from oknododatek",
        "select max(dodatek_id) from dodatek", "select max(rabat_id) from rabat", "select max(id) from ustawienia",
        "select max(cast(rys_symbol as integer)) from rys where rys_symbol similar to '[0-9]+'",
    };
    for (const char* sql : maxIds) EXPECT_GT(id, db->queryValue(sql).toLongLong()) << sql;
    EXPECT_EQ(db->genId("oferta_nr1", 0), count(*db, "select max(nr1) from dokument where typ = 0"));
    EXPECT_EQ(db->genId("zam_nr1", 0), count(*db, "select max(nr1) from dokument where typ = 1"));
}
