// The database built from sql/ has every table and column of the design, text
// columns in UTF8, the generators, exceptions, roles and the invoice register view.

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>
#include <map>

#include "support/TestDatabase.h"
#include "tests/sql/SqlTestUtil.h"

using namespace sqltest;

namespace {

// Tables and columns as the program's statements, exchange files and
// packages use them (column order does not matter here).
const std::map<QString, QString> kTables = {
    {"CECHA", "CECHA_SYMBOL LP"},
    {"CECHA_NAZWA", "CECHA_SYMBOL JEZYK NAZWA OPIS"},
    {"CECHA_WARTOSC", "LP CECHA_SYMBOL CENNIK_SYMBOL"},
    {"CENNIK", "CENNIK_SYMBOL GRUPA_SYMBOL PKWIU KOD LP MARZA PICTURE DO_OKNA DO_OFERTY RABAT1 RABAT2 RABAT3 "
               "PRODUCENT_ID UKRYJ CENA TAB JM WALUTA VAT WEB U FILOSC SYMBOL RABAT_SYSTEMU"},
    {"CENNIKGR", "GRUPA_SYMBOL LP UKRYJ PARENT_SYMBOL"},
    {"CENNIKGR_NAZWA", "GRUPA_SYMBOL JEZYK NAZWA"},
    {"CENNIK_NAZWA", "CENNIK_SYMBOL JEZYK NAZWA OPIS"},
    {"CENNIK_PARAM", "CENNIK_SYMBOL NAZWA WARTOSC OPIS"},
    {"DODATEK", "DODATEK_ID DOKUMENT_ID TYP CENNIK_SYMBOL LP NAZWA SZER WYS ILOSC JM VAT CENA CENA_CEN MARZA RABAT "
                "RABAT_STOPNIOWY DRUKUJ_RYS TAB TABLOCK BLOKADA_CENA BLOKADA_ILOSC BLOKADA_MARZA"},
    {"DOKUMENT", "DOKUMENT_ID FKDOKUMENT_ID TYP NR1 NR2 KLIENT_ID PRODUCENT_ID DATA DATA_WAZNOSCI DATA_ZAPLATY "
                 "DATA_ZAPLATY_ZAL WYSLANE_DATA ZALICZKA WSTEP ZAKONCZENIE UMOWA OPIS WALUTA KURS DOK_RABAT_STOPNIOWY "
                 "OKNO_RABAT_STOPNIOWY DODATEK_RABAT_STOPNIOWY USLUGA_RABAT_STOPNIOWY PLATNOSC_SYMBOL "
                 "ZAL_PLATNOSC_SYMBOL ZREALIZOWANE WYSLANE USLUGIDOZAM DODATKIDOZLEC HANDLOWIEC USERNAME "
                 "KLIENT_ADRES VAT_ZLEC FIRMAID"},
    {"FAKTURA", "FAKTURA_ID TYP NR1 NR2 KLIENT_ID DATA DATA_SPRZEDAZY DATA_ZAPLATY MIEJSCOWOSC PLATNOSC_SYMBOL "
                "ODEBRAL WALUTA KURS HANDLOWIEC USERNAME UWAGI UWAGI_STOPKA KLIENT_ADRES SYMBOL ZALICZKA "
                "DOKUMENT_ID ZAPLACONE"},
    {"FAKTURA_EL", "FAKTURAEL_ID FAKTURA_ID LP ILOSC JM CENA VAT RABAT PKWIU NAZWA"},
    {"JEZYK", "JEZYK DEF OFERTA_NAGLOWEK OFERTA_WSTEP OFERTA_ZAKONCZ ZAM_NAGLOWEK ZAM_WSTEP ZAM_ZAKONCZ "
              "ZAMUSLUG_NAGLOWEK ZAMUSLUG_WSTEP ZAMUSLUG_ZAKONCZ ZLEC_NAGLOWEK ZLEC_WSTEP ZLEC_ZAKONCZ UMOWA "
              "FAKTURA FAKTURA_NAGLOWEK FAKTURA_STOPKA WZ_NAGLOWEK WZ_STOPKA"},
    {"JM", "JM"},
    {"JM_NAZWA", "JEZYK JM NAZWA"},
    {"KLIENT", "KLIENT_ID NAZWA ADRES MIASTO KOD KRAJ TEL FAX NIP OPIS TYP RABATPCV_STOPNIOWY RABATALU_STOPNIOWY "
               "RABATDREWNO_STOPNIOWY RABATROLETA_STOPNIOWY SYMBOL WALUTA N1 N2 KOM EMAIL WWW"},
    {"KLIENT_ADRES", "KLIENTADRES_ID KLIENT_ID ADRES"},
    {"OKNO", "OKNO_ID DOKUMENT_ID LP SZER WYS ILOSC JM VAT NAZWA RYS OPIS CENA CENA_CEN MARZA RABAT "
             "RABAT_STOPNIOWY BLOKADA_RYS"},
    {"OKNODODATEK", "OKNODODATEK_ID OKNO_ID DOKUMENT_ID CENNIK_SYMBOL LP NAZWA SZER WYS ILOSC JM VAT CENA CENA_CEN "
                    "MARZA RABAT DRUKUJ_RYS TAB TABLOCK BLOKADA_CENA BLOKADA_ILOSC BLOKADA_MARZA"},
    {"PLATNOSC", "PLATNOSC_SYMBOL DEF"},
    {"PLATNOSC_NAZWA", "PLATNOSC_SYMBOL JEZYK NAZWA"},
    {"RABAT", "RABAT_ID RABAT NAZWA CENNIK_SYMBOL TYP OKNO_ID DODATEK_ID DOKUMENT_ID KLIENT_ID"},
    {"RYS", "RYS_SYMBOL RYS"},
    {"RYS_NAZWA", "RYS_SYMBOL JEZYK NAZWA"},
    {"SCRIPT", "NAZWA SCRIPT OPIS"},
    {"SKRZYDLO", "SKRZYDLO_ID OKNO_ID DOKUMENT_ID SYS_SYMBOL TYP_SYMBOL SYSTEM TYP SYSTYP SZER WYS OKNO_CENA_TAB "
                 "OKNO_CENA OKNO_MARZA RABAT1 RABAT2 RABAT3 TABLOCK ZMIANA U BLOKADA_CENA BLOKADA_MARZA CECHY_CENA "
                 "CECHY_MARZA SZYBA_CENA KOLOR_CENA OKUCIE_CENA SZYBA_MARZA KOLOR_MARZA OKUCIE_MARZA RABAT"},
    {"SKRZYDLOCECHA", "SKRZYDLOCECHA_ID SKRZYDLO_ID DOKUMENT_ID CECHA_SYMBOL CENNIK_SYMBOL LP NAZWA ILOSC SZER WYS "
                      "CENA CENA_CEN MARZA RABAT DRUKUJ DRUKRYS DRUKUJ_ILOSC DRUKUJ_CENA FONTCOLOR FONTSTYLE TYPDOK "
                      "BLOKADA BLOKADA_ILOSC BLOKADA_CENA BLOKADA_MARZA"},
    {"SYSTEM", "SYS_SYMBOL WALUTA PKWIU KOD WSPOLCZYNNIK LP MARZA RABAT1 RABAT2 RABAT3 VAT TYP PRODUCENT_ID UKRYJ "
               "WEB SYMBOL RABAT_DODATKI"},
    {"SYSTEMCENNIK", "SYS_SYMBOL CENNIK_SYMBOL"},
    {"SYSTEM_NAZWA", "SYS_SYMBOL JEZYK NAZWA OPIS WEB_OPIS"},
    {"SYSTEM_PARAM", "SYS_SYMBOL NAZWA WARTOSC OPIS"},
    {"TABELACENNIK", "CENNIK_SYMBOL SZER WYS CENA"},
    {"TABELATYP", "SYS_SYMBOL TYP_SYMBOL SZER WYS CENA KOLOR"},
    {"TABELATYP_CECHA", "SYS_SYMBOL TYP_SYMBOL SZER WYS CECHA_SYMBOL CENNIK_SYMBOL"},
    {"TYP", "SYS_SYMBOL TYP_SYMBOL LP FCENA SYMBOL UKRYJ WEB WEB_RYS"},
    {"TYP_CECHA", "SYS_SYMBOL TYP_SYMBOL CECHA_SYMBOL CENNIK_SYMBOL LP DRUKUJ BLOKADA RABAT DRUKRYS DRUKUJ_ILOSC "
                  "DRUKUJ_CENA FONTCOLOR FONTSTYLE TYPDOK FILOSC FSZER FWYS FRYS"},
    {"TYP_NAZWA", "SYS_SYMBOL TYP_SYMBOL JEZYK NAZWA OPIS WEB_OPIS"},
    {"USTAWIENIA", "ID DOPLATA_PROC SPOSOB_WYCENY RABAT_SZYBA RABAT_KOLOR RABAT_OKUCIE RABAT_DODATKI OFERTA_NR2 "
                   "ZAM_NR2 ZAMUSLUG_NR2 ZLECENIE_NR2 OFERTA_TERMIN ZAM_TERMIN ZAMUSLUG_TERMIN USLUGIDOZAM FIRMANAZWA "
                   "FIRMAADRES FIRMAMIASTO FIRMAKOD FIRMATEL FIRMAFAX FIRMAEMAIL FIRMAWWW FIRMANIP FIRMAREGON "
                   "FIRMABANK FIRMALOGO FIRMANAGLOWEK DODATKIDOZLEC WALUTA2 OPISY KOPIA_OFERTY ZMIANA_OFERTY "
                   "ZMIANA_ZAM BAZA_V CENNIK_V CENNIK_OPIS FAKTURA_NR2 FAKTURA_MIEJSCOWOSC ILOSC_KOPII WZ_NR2 "
                   "CENNIK_URL PROGRAM_URL DEALER FIRMAN1 FIRMAN2 VAT_ZLEC GUID FIRMAID NAGLOWEK_STR CENAUP"},
    {"VAT", "VAT DEF"},
    {"WALUTA", "WALUTA KURS"},
    // the invoice register view
    {"V_FAKTURY", "FAKTURA_ID KLIENT_ID NAZWA NIP NR1 NR2 NR WALUTA KURS DATA DATA_ZAPLATY PLATNOSC_SYMBOL MIESIAC "
                  "ROK WARTOSC_NETTO WARTOSC_VAT WARTOSC_BRUTTO"},
};

QSet<QString> words(const QString& s)
{
    const QStringList l = s.split(' ', Qt::SkipEmptyParts);
    return QSet<QString>(l.begin(), l.end());
}

QSet<QString> column(const Rows& r)
{
    QSet<QString> out;
    for (const auto& row : r) out.insert(row[0].toString().trimmed());
    return out;
}

class SchemaTest : public ::testing::Test {
protected:
    void SetUp() override { db = tdb.connect(); }
    testing_support::TestDatabase tdb;
    std::unique_ptr<zdb::Database> db;
};

}  // namespace

TEST_F(SchemaTest, EveryTableAndViewHasExactlyItsColumns)
{
    const QSet<QString> relations = column(rows(*db,
        "select rdb$relation_name from rdb$relations where coalesce(rdb$system_flag, 0) = 0"));
    QSet<QString> expectedRelations;
    for (const auto& [table, cols] : kTables) {
        expectedRelations.insert(table);
        const QSet<QString> actual = column(rows(*db, QStringLiteral(
            "select rdb$field_name from rdb$relation_fields where rdb$relation_name = '%1'").arg(table)));
        const QSet<QString> expected = words(cols);
        EXPECT_EQ(QStringList((expected - actual).values()), QStringList()) << "missing in " << table.toStdString();
        EXPECT_EQ(QStringList((actual - expected).values()), QStringList()) << "unexpected in " << table.toStdString();
    }
    EXPECT_EQ(QStringList((expectedRelations - relations).values()), QStringList()) << "missing relations";
    EXPECT_EQ(QStringList((relations - expectedRelations).values()), QStringList()) << "unexpected relations";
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
    EXPECT_EQ(db->queryValue("select baza_v from ustawienia").toString(), QStringLiteral("7.0"));
    EXPECT_EQ(count(*db, "select count(*) from jezyk where def = 1"), 1);
    EXPECT_EQ(db->queryValue("select waluta from waluta where kurs = 1").toString(), QStringLiteral("PLN"));
    EXPECT_EQ(count(*db, "select count(*) from jm where jm in ('SZT', 'M', 'M2', '%')"), 4);
    EXPECT_EQ(count(*db, "select count(*) from cennikgr where parent_symbol is null "
                         "and grupa_symbol in ('DODATKI', 'USLUGI', 'RABATY')"), 3);
    EXPECT_EQ(count(*db, "select count(*) from cennik where cennik_symbol = 'NULL'"), 1);
}
