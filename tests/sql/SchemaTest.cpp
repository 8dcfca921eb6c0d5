// The database built from sql/ has every table and column of the design, text
// columns in UTF8, the generators, exceptions, roles and the invoice register view.

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>
#include <map>

#include "Version.h"
#include "support/TestDatabase.h"
#include "tests/sql/SchemaInventory.h"
#include "tests/sql/SqlTestUtil.h"

using namespace sqltest;

namespace {

class SchemaTest : public ::testing::Test {
protected:
    void SetUp() override { db = tdb.connect(); }
    testing_support::TestDatabase tdb;
    std::unique_ptr<zdb::Database> db;
};

}  // namespace

TEST_F(SchemaTest, EveryTableAndViewHasExactlyItsColumns)
{
    expectEveryTableAndColumn(*db);
}

TEST_F(SchemaTest, TextColumnsAreUtf8AndTablesHaveNoComputedColumns)
{
    // Record transfer and package import list columns from RDB$RELATION_FIELDS and
    // write every one of them; Tabrevo talks WIN1250, so no column may be NONE.
    const Rows bad = rows(*db,
        "select rf.rdb$relation_name, rf.rdb$field_name, f.rdb$field_type, f.rdb$character_set_id, "
        "       f.rdb$computed_blr "
        "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
        "join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name "
        "where coalesce(r.rdb$system_flag, 0) = 0 and r.rdb$view_blr is null "
        "  and (f.rdb$computed_blr is not null "
        "       or ((f.rdb$field_type in (14, 37) or (f.rdb$field_type = 261 and f.rdb$field_sub_type = 1)) "
        "           and f.rdb$character_set_id <> 4))");
    for (const auto& r : bad)
        ADD_FAILURE() << r[0].toString().trimmed().toStdString() << "." << r[1].toString().trimmed().toStdString();
}

TEST_F(SchemaTest, TextLimitsAreCharacters)
{
    // A few limits the program relies on, counted in characters.
    struct Case { const char* table; const char* column; int chars; };
    const Case cases[] = {
        {"USTAWIENIA", "GUID", 36},  {"RYS", "RYS_SYMBOL", 25},   {"TYP", "TYP_SYMBOL", 25},
        {"SKRZYDLO", "TYP_SYMBOL", 25}, {"DOKUMENT", "NR2", 30}, {"DOKUMENT", "HANDLOWIEC", 61},
        {"FAKTURA_EL", "NAZWA", 400}, {"KLIENT", "NIP", 15},      {"RYS_NAZWA", "NAZWA", 100},
    };
    for (const Case& c : cases) {
        const QVariant len = db->queryValue(QStringLiteral(
            "select f.rdb$character_length from rdb$relation_fields rf "
            "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
            "where rf.rdb$relation_name = '%1' and rf.rdb$field_name = '%2'").arg(c.table, c.column));
        EXPECT_EQ(len.toInt(), c.chars) << c.table << "." << c.column;
    }
}

TEST_F(SchemaTest, GeneratorsExceptionsAndRolesExist)
{
    const QSet<QString> gens = column(rows(*db,
        "select rdb$generator_name from rdb$generators where coalesce(rdb$system_flag, 0) = 0"));
    for (const char* g : {"ID_GEN", "OFERTA_NR1", "ZAM_NR1", "ZAMUSLUG_NR1", "ZLECENIE_NR1", "FAKTURA_NR1", "WZ_NR1"})
        EXPECT_TRUE(gens.contains(g)) << g;
    // The program passes generator names unquoted in any letter case.
    EXPECT_NO_THROW(db->genId("zamUslug_nr1", 0));

    const QSet<QString> exc = column(rows(*db, "select rdb$exception_name from rdb$exceptions"));
    EXPECT_EQ(exc, (QSet<QString>{"E_WALUTA1", "E_SYMBOLEXISTS", "E_NOPERMISSION", "RYSNAZWA_UNIQUE"}));

    const QSet<QString> roles = column(rows(*db,
        "select rdb$role_name from rdb$roles where coalesce(rdb$system_flag, 0) = 0"));
    EXPECT_EQ(roles, (QSet<QString>{"HANDLOWIEC", "KIEROWNIK", "ADMINISTRATOR"}));

    // Each role may read and write every table and read the view.
    for (const char* role : {"HANDLOWIEC", "KIEROWNIK", "ADMINISTRATOR"}) {
        const QString noPriv = QStringLiteral(
            "select count(*) from rdb$relations r where coalesce(r.rdb$system_flag, 0) = 0 %1 "
            "and not exists (select 1 from rdb$user_privileges p where p.rdb$user = '%2' "
            "and p.rdb$relation_name = r.rdb$relation_name and p.rdb$privilege = '%3')");
        const qint64 missing = count(*db, noPriv.arg("", role, "S"))
            + count(*db, noPriv.arg("and r.rdb$view_blr is null", role, "D"))
            + count(*db, noPriv.arg("and r.rdb$view_blr is null", role, "I"))
            + count(*db, noPriv.arg("and r.rdb$view_blr is null", role, "U"));
        EXPECT_EQ(missing, 0) << role;
    }
}

TEST_F(SchemaTest, SettingsRowCarriesTheProgramVersion)
{
    // GetGen relies on exactly one settings row.
    EXPECT_EQ(count(*db, "select count(*) from ustawienia"), 1);
    EXPECT_EQ(db->queryValue("select baza_v from ustawienia").toString(),
              QStringLiteral("%1.%2").arg(ZORVA_VERSION_MAJOR).arg(ZORVA_VERSION_MINOR));
    EXPECT_EQ(count(*db, "select count(*) from jezyk where def = 1"), 1);
    EXPECT_EQ(db->queryValue("select waluta from waluta where kurs = 1").toString(), QStringLiteral("PLN"));
    EXPECT_EQ(count(*db, "select count(*) from jm where jm in ('SZT', 'M', 'M2', '%')"), 4);
    EXPECT_EQ(count(*db, "select count(*) from cennikgr where parent_symbol is null "
                         "and grupa_symbol in ('DODATKI', 'USLUGI', 'RABATY')"), 3);
    EXPECT_EQ(count(*db, "select count(*) from cennik where cennik_symbol = 'NULL'"), 1);
}
