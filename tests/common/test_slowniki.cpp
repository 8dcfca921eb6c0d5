// The lookup tables on a copy of the demo database: their lists, editing
// through the statements they put on a dataset, the errors the server gives
// for duplicates, a second base currency and rows still in use, and the
// "one default" rule of VAT rates and payment kinds.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "common/AppError.h"
#include "common/Slowniki.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "support/TestDatabase.h"

using testing_support::TestDatabase;

namespace {

// The fixture is built anew for each test, so each works on its own copy of the database and may
// commit changes without disturbing the others.
class Slowniki : public ::testing::Test {
protected:
    TestDatabase copy;
    // Declared after the copy it connects to: members are built in this order and destroyed in
    // reverse, so the connection goes before the database does.
    std::unique_ptr<zdb::Database> db = copy.connect();

    // The keys holding DEF = 1, joined by ',' in key order, as `tr` sees them;
    // every other row must hold 0.
    QString domyslne(TSlownik s, zdb::Transaction& tr)
    {
        // Any table other than Vat is read as PLATNOSC, so call this only for the two tables that
        // are queried here.
        const bool vat = s == TSlownik::Vat;
        const QString tab = vat ? "VAT" : "PLATNOSC";
        const QString key = vat ? "cast(VAT as integer)" : "PLATNOSC_SYMBOL";
        // Both queries run in tr, so they see changes not yet committed. If no row holds 1, the
        // list is null and comes back as "", which the tests expect for "no default".
        EXPECT_EQ(db->queryValue("select count(*) from " + tab + " where DEF is null or DEF not in (0, 1)", {}, &tr).toInt(), 0);
        return db->queryValue("select list(k, ',') from (select " + key + " k from " + tab + " where DEF = 1 order by 1)",
                              {}, &tr).toString();
    }
};

}  // namespace

TEST_F(Slowniki, ListsOfRatesCurrenciesAndDefaults)
{
    TSlowniki s(*db);
    EXPECT_EQ(s.StawkiVat(), (std::vector<double>{0.0, 8.0, 23.0}));
    QStringList waluty;
    for (const TWalutaKurs& w : s.Waluty()) waluty << w.waluta + '=' + QString::number(w.kurs);
    // Sorted here so that the test does not depend on the order in which the table is listed.
    waluty.sort();
    EXPECT_EQ(waluty.join(' '), "EUR=4.28 PLN=1 USD=3.95");

    // The same dataset serves all the static lookups below. They must leave it closed, which the
    // isOpen check confirms.
    zdb::Dataset q(*db);
    EXPECT_EQ(TSlowniki::WalutaPodstawowa(q), "PLN");
    EXPECT_DOUBLE_EQ(TSlowniki::KursWaluty(q, "EUR"), 4.28);
    // An unknown currency gives -1 and does not raise.
    EXPECT_DOUBLE_EQ(TSlowniki::KursWaluty(q, "XYZ"), -1.0);
    EXPECT_DOUBLE_EQ(TSlowniki::VatDomyslny(q), 23.0);
    EXPECT_EQ(TSlowniki::PlatnoscDomyslna(q), "GOTOWKA");
    EXPECT_FALSE(q.isOpen());
    db->executeSql("update VAT set DEF = 0");
    db->executeSql("update PLATNOSC set DEF = 0");
    EXPECT_DOUBLE_EQ(TSlowniki::VatDomyslny(q), 0.0);
    EXPECT_EQ(TSlowniki::PlatnoscDomyslna(q), "");

    zdb::Dataset jezyk(*db);
    // Only prepares the dataset; opening it is left to the caller, as with Jezyk below.
    TSlowniki::KodyJezykow(jezyk);
    jezyk.open();
    QStringList kody;
    for (jezyk.first(); !jezyk.eof(); jezyk.next()) kody << jezyk.field("JEZYK").asString();
    kody.sort();
    EXPECT_EQ(kody.join(' '), "DE EN PL");
    jezyk.close();
    TSlowniki::Jezyk(jezyk, "EN");
    jezyk.open();
    ASSERT_EQ(jezyk.recordCount(), 1);
    EXPECT_EQ(jezyk.field("JEZYK").asString(), "EN");
    EXPECT_TRUE(jezyk.hasField("OFERTA_WSTEP"));
    TSlowniki::Jezyk(jezyk, "XX");
    // The test has not closed the dataset since it read EN, so it is reopened to fetch the rows
    // for the new code. An unknown code gives no rows and no error.
    jezyk.reopen();
    EXPECT_TRUE(jezyk.isEmpty());
}

TEST_F(Slowniki, OneDefaultAtATime)
{
    struct Case { TSlownik tab; QVariant key; bool on; const char* expected; };
    // Each row starts from the demo defaults, 23 and GOTOWKA. Switching off clears the flag in the
    // whole table whichever key is named: 8 is not the default, yet switching it off leaves 23
    // without its flag too.
    const Case cases[] = {
        {TSlownik::Vat, 8.0, true, "8"},
        {TSlownik::Vat, 23.0, true, "23"},       // the default stays the only one
        {TSlownik::Vat, 0.0, true, "0"},
        {TSlownik::Vat, 23.0, false, ""},        // switched off: no default left
        {TSlownik::Vat, 8.0, false, ""},
        {TSlownik::Platnosc, "KARTA", true, "KARTA"},
        {TSlownik::Platnosc, "GOTOWKA", true, "GOTOWKA"},
        {TSlownik::Platnosc, "PRZELEW", false, ""},
    };
    for (const Case& c : cases) {
        zdb::Transaction tr(*db);
        TSlowniki(*db, &tr).UstawDomyslny(c.tab, c.key, c.on);
        EXPECT_EQ(domyslne(c.tab, tr), c.expected) << c.key.toString().toStdString() << ' ' << c.on;
        // Puts the demo defaults back for the next row, which relies on them.
        tr.rollback();
    }
    // Two defaults left behind by an old program: setting one clears the other.
    db->executeSql("update VAT set DEF = 1 where VAT in (0, 8)");
    // The update ran outside tr, so it has to be committed before the new transaction can see it.
    db->defaultTransaction().commit();
    zdb::Transaction tr(*db);
    // The third argument is left out here and means switching on. Rate 23 was already the default
    // in the demo data, so it has to end up as the only one.
    TSlowniki(*db, &tr).UstawDomyslny(TSlownik::Vat, 23.0);
    EXPECT_EQ(domyslne(TSlownik::Vat, tr), "23");
    tr.commit();
}

TEST_F(Slowniki, DefaultRefusedForATableWithoutTheFlagOrAMissingRow)
{
    zdb::Transaction tr(*db);
    TSlowniki s(*db, &tr);
    // Asking for a default in a table without the flag is a caller's mistake and raises
    // invalid_argument, while a key that is not in the table raises AppError.
    for (TSlownik t : {TSlownik::Waluta, TSlownik::Jm, TSlownik::JmNazwa, TSlownik::PlatnoscNazwa}) {
        EXPECT_FALSE(TSlowniki::MaDomyslny(t));
        EXPECT_THROW(s.UstawDomyslny(t, "PLN"), std::invalid_argument);
    }
    EXPECT_THROW(s.UstawDomyslny(TSlownik::Vat, 5.0), AppError);
    EXPECT_THROW(s.UstawDomyslny(TSlownik::Vat, QVariant()), AppError);
    // A missing row is refused for switching off too, although nothing would have to be set.
    EXPECT_THROW(s.UstawDomyslny(TSlownik::Platnosc, "CZEK", false), AppError);
    // Nothing changed.
    EXPECT_EQ(domyslne(TSlownik::Vat, tr), "23");
    // Read in the same transaction as the refused calls, so flags cleared before the refusal would
    // show up here.
    EXPECT_EQ(domyslne(TSlownik::Platnosc, tr), "GOTOWKA");
}

TEST_F(Slowniki, InsertChangeAndDeleteThroughTheTablesStatements)
{
    zdb::Transaction tr(*db);
    zdb::Dataset vat(*db, &tr), jm(*db, &tr), jmNazwa(*db, &tr), platnosc(*db, &tr), nazwa(*db, &tr), waluta(*db, &tr),
        jezyk(*db, &tr);
    TSlowniki::Edycja(vat, TSlownik::Vat);
    TSlowniki::Edycja(jm, TSlownik::Jm);
    TSlowniki::Edycja(jmNazwa, TSlownik::JmNazwa);
    // The detail dataset follows the current row of its master, so the master has to be positioned
    // before a row is looked up in the detail.
    jmNazwa.setMaster(&jm);
    TSlowniki::Edycja(platnosc, TSlownik::Platnosc);
    TSlowniki::Edycja(nazwa, TSlownik::PlatnoscNazwa);
    nazwa.setMaster(&platnosc);
    TSlowniki::Edycja(waluta, TSlownik::Waluta);
    TSlowniki::Edycja(jezyk, TSlownik::Jezyk);
    // The order of the list opens each master before its detail.
    for (zdb::Dataset* ds : {&vat, &jm, &jmNazwa, &platnosc, &nazwa, &waluta, &jezyk}) ds->open();

    vat.insert();
    vat.field("VAT").setDouble(5);
    vat.field("DEF").setInteger(0);
    vat.post();
    ASSERT_TRUE(vat.locate("VAT", 5.0));
    // Changes the key itself, so the update has to find the row by its old value. The final list
    // holds 7 and no 5.
    vat.edit();
    vat.field("VAT").setDouble(7);
    vat.post();
    jm.insert();
    jm.field("JM").setString("KG");
    jm.post();
    jmNazwa.insert();
    jmNazwa.field("JM").setString("KG");
    jmNazwa.field("JEZYK").setString("PL");
    jmNazwa.field("NAZWA").setString("kilogram");
    jmNazwa.post();
    ASSERT_TRUE(platnosc.locate("PLATNOSC_SYMBOL", "KARTA"));
    // Searches the names of KARTA only, because platnosc was moved to that row just before.
    ASSERT_TRUE(nazwa.locate("JEZYK", "EN"));
    nazwa.edit();
    nazwa.field("NAZWA").setString("card");
    nazwa.post();
    ASSERT_TRUE(nazwa.locate("JEZYK", "DE"));
    nazwa.deleteRecord();
    ASSERT_TRUE(waluta.locate("WALUTA", "EUR"));
    EXPECT_EQ(waluta.field("WALUTA1").asString(), "PLN");   // the base currency beside every row
    waluta.edit();
    waluta.field("KURS").setDouble(4.5);
    waluta.post();
    // A language with a printout text.
    jezyk.insert();
    jezyk.field("JEZYK").setString("CZ");
    jezyk.field("DEF").setInteger(0);
    jezyk.post();
    // Edits the row just posted without a locate, so the dataset must still stand on it after the
    // insert.
    jezyk.edit();
    jezyk.field("UMOWA").setBytes("smlouva");
    jezyk.post();
    ASSERT_TRUE(jezyk.locate("JEZYK", "DE"));
    jezyk.deleteRecord();
    // The checks below read through the copy and not through tr, so they need the changes
    // committed.
    tr.commit();

    auto rows = [&](const char* sql) { return copy.rowsAsText(sql); };
    // Columns come back joined by ':' and rows by ','. The casts keep decimals out of the text,
    // which is why the rate 4.5 is read further down as 450.
    EXPECT_EQ(rows("select cast(VAT as integer) from VAT order by 1"), "0,7,8,23");
    EXPECT_EQ(rows("select JM, JEZYK, NAZWA from JM_NAZWA where JM = 'KG'"), "KG:PL:kilogram");
    EXPECT_EQ(rows("select JEZYK, NAZWA from PLATNOSC_NAZWA where PLATNOSC_SYMBOL = 'KARTA' order by 1"),
              "EN:card,PL:karta płatnicza");
    EXPECT_EQ(rows("select cast(KURS * 100 as integer) from WALUTA where WALUTA = 'EUR'"), "450");
    EXPECT_EQ(rows("select DEF, cast(UMOWA as varchar(20)) from JEZYK where JEZYK = 'CZ'"), "0:smlouva");
    EXPECT_EQ(rows("select count(*) from JEZYK where JEZYK = 'DE'"), "0");
}

TEST_F(Slowniki, ServerRefusalsNameTheirConstraint)
{
    // Takes a rate and a currency that the price list really uses, so that deleting them runs into
    // a foreign key. The asserts stop the test if the demo data has none.
    const QString usedVat = db->queryValue("select first 1 cast(VAT as integer) from CENNIK where VAT is not null").toString();
    const QString usedWaluta = db->queryValue("select first 1 WALUTA from CENNIK where WALUTA is not null").toString();
    ASSERT_FALSE(usedVat.isEmpty());
    ASSERT_FALSE(usedWaluta.isEmpty());
    struct Case {
        const char* name;
        TSlownik tab;
        std::function<void(zdb::Dataset&)> action;
        const char* serverText;   // what the form's message mapping looks for
    };
    // A rate of 1 marks the base currency, so CHF with 1 collides with PLN. The last two actions
    // hold the used values by reference, which works because the list does not outlive them.
    const std::vector<Case> cases = {
        {"unit twice", TSlownik::Jm,
         [](zdb::Dataset& ds) { ds.insert(); ds.field("JM").setString("KPL"); ds.post(); }, "PK_JM"},
        {"payment kind twice", TSlownik::Platnosc,
         [](zdb::Dataset& ds) { ds.insert(); ds.field("PLATNOSC_SYMBOL").setString("KARTA"); ds.post(); },
         "PK_PLATNOSC"},
        {"second base currency", TSlownik::Waluta,
         [](zdb::Dataset& ds) { ds.insert(); ds.field("WALUTA").setString("CHF"); ds.field("KURS").setDouble(1); ds.post(); },
         "E_WALUTA1"},
        {"rate in use", TSlownik::Vat,
         [&](zdb::Dataset& ds) { ASSERT_TRUE(ds.locate("VAT", usedVat.toDouble())); ds.deleteRecord(); },
         "Foreign key references are present for the record"},
        {"currency in use", TSlownik::Waluta,
         [&](zdb::Dataset& ds) { ASSERT_TRUE(ds.locate("WALUTA", usedWaluta)); ds.deleteRecord(); },
         "Foreign key references are present for the record"},
    };
    // A transaction and dataset of its own for each case keep a refused statement or a half-made
    // record from reaching the next one.
    for (const Case& c : cases) {
        zdb::Transaction tr(*db);
        zdb::Dataset ds(*db, &tr);
        TSlowniki::Edycja(ds, c.tab);
        ds.open();
        // A locate that fails inside an action leaves only the lambda, so the case is then
        // reported as not refused as well.
        try {
            c.action(ds);
            ADD_FAILURE() << c.name << ": not refused";
        } catch (const zdb::DbError& e) {
            EXPECT_TRUE(e.message().contains(c.serverText, Qt::CaseInsensitive)) << c.name << ": " << e.what();
        }
        tr.rollback();
    }
}
