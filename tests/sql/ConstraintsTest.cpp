// Named constraints and exceptions fire with their names in the server text (the
// clients map errors by those names), key actions cascade or refuse as designed,
// the delete permissions of sales staff hold, and V_FAKTURY sums correctly.

#include <gtest/gtest.h>

#include "support/TestDatabase.h"
#include "tests/sql/SqlTestUtil.h"

using namespace sqltest;

namespace {

// Checks the schema's rules by running SQL against a test database: which edits it refuses and
// with what text, which it accepts, what a key change or delete carries along, who may delete, and
// how the invoice view rounds. Most tests are tables of cases. Each case runs its statements in
// order through runUntilError inside its own transaction, judges the returned text, sometimes
// counts rows, and rolls back, so cases can reuse ids such as 9002. The permission test differs:
// it commits its grants and extra rows first, because it then logs in as other users on separate
// connections.
class ConstraintsTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so a connection closed or altered by one test
    // is not handed to the next.
    void SetUp() override { db = tdb.connect(); }
    // Declared before db on purpose: members are destroyed in reverse order, so the connection
    // goes before the database object it came from.
    testing_support::TestDatabase tdb;
    std::unique_ptr<zdb::Database> db;
};

// One refused edit. Statements before the last only prepare rows, such as a drawing N1 that must
// exist before it can be given a name already in use.
struct NamedCase {
    const char* name;                 // text the error must contain
    std::vector<QString> statements;  // the last one must fail
};

// The %1 takes a whole SQL literal, quotes included, so the same text serves for a tax number
// ("'7841234567'") and for none ("null").
const QString kNewKlient = QStringLiteral(
    "insert into klient (klient_id, nazwa, adres, miasto, typ, nip) values (9001, 'X', 'x', 'y', 0, %1)");

}  // namespace

// Covers two kinds of clash on symbols. Inserting a system with symbol 'A60' breaks a unique
// constraint, while using 'A60' as the key of another system raises the exception E_SYMBOLEXISTS,
// because a key may not equal a different row's second symbol. The names are matched literally, so
// renaming a constraint or exception in the schema has to be followed here and in the clients.
TEST_F(ConstraintsTest, EveryNamedConstraintAndExceptionFiresWithItsName)
{
    // Keys and names below are taken by the demo data.
    const std::vector<NamedCase> cases = {
        {"PK_JEZYK", {"insert into jezyk (jezyk, def) values ('PL', 0)"}},
        {"PK_JM", {"insert into jm (jm) values ('SZT')"}},
        {"PK_PLATNOSC", {"insert into platnosc (platnosc_symbol, def) values ('GOTOWKA', 0)"}},
        {"E_WALUTA1", {"insert into waluta (waluta, kurs) values ('CHF', 1)"}},
        {"E_WALUTA1", {"update waluta set kurs = 1 where waluta = 'EUR'"}},
        {"NIP_UNIQUE", {kNewKlient.arg("'7841234567'")}},
        {"UNIQUE_DOKUMENT_NR", {"insert into dokument (dokument_id, typ, nr1, nr2, klient_id, waluta) "
                                "values (9002, 0, 1, '/OF', 100, 'PLN')"}},
        // an empty suffix and no suffix print the same number
        {"UNIQUE_DOKUMENT_NR", {"insert into dokument (dokument_id, typ, nr1, nr2, klient_id, waluta) "
                                "values (9002, 2, 5, '', 100, 'PLN')",
                                "insert into dokument (dokument_id, typ, nr1, nr2, klient_id, waluta) "
                                "values (9003, 2, 5, null, 100, 'PLN')"}},
        {"PK_RYS", {"insert into rys (rys_symbol) values ('PCV_O1')"}},
        {"PK_RYS_NAZWA", {"insert into rys_nazwa (rys_symbol, jezyk, nazwa) values ('PCV_O1', 'PL', 'Inna nazwa')"}},
        // a name another drawing has, whatever the language
        {"RYSNAZWA_UNIQUE", {"insert into rys (rys_symbol) values ('N1')",
                             "insert into rys_nazwa (rys_symbol, jezyk, nazwa) values ('N1', 'DE', 'Arched window')"}},
        {"RYSNAZWA_UNIQUE", {"update rys_nazwa set nazwa = 'Okno łukowe' where rys_symbol = '121' and jezyk = 'PL'"}},
        {"PK_SYSTEM", {"insert into system (sys_symbol) values ('PCV70')"}},
        {"SYSTEM_SYMBOL_UNIQUE", {"insert into system (sys_symbol, symbol) values ('S1', 'A60')"}},
        {"E_SYMBOLEXISTS", {"insert into system (sys_symbol) values ('P70')"}},
        {"E_SYMBOLEXISTS", {"update system set sys_symbol = 'A60' where sys_symbol = 'PCV70'"}},
        {"PK_SYSTEM_NAZWA", {"insert into system_nazwa (sys_symbol, jezyk, nazwa) values ('PCV70', 'PL', 'Inny')"}},
        {"SYSTEMNAZWA_UNIQUE", {"insert into system (sys_symbol) values ('S1')",
                                "insert into system_nazwa (sys_symbol, jezyk, nazwa) values ('S1', 'EN', 'PVC system 70')"}},
        {"PK_TYP", {"insert into typ (sys_symbol, typ_symbol) values ('PCV70', 'PCV_O1')"}},
        {"TYP_SYMBOL_UNIQUE", {"insert into typ (sys_symbol, typ_symbol, symbol) values ('ALU60', 'T1', 'P70-O1')"}},
        {"E_SYMBOLEXISTS", {"insert into typ (sys_symbol, typ_symbol) values ('PCV70', 'P70-DB')"}},
        {"PK_TYP_NAZWA", {"insert into typ_nazwa (sys_symbol, typ_symbol, jezyk, nazwa) "
                          "values ('PCV70', 'PCV_O1', 'PL', 'Inny')"}},
        {"SYSTEMTYPNAZWA_UNIQUE", {"insert into typ (sys_symbol, typ_symbol) values ('PCV70', 'T1')",
                                   "insert into typ_nazwa (sys_symbol, typ_symbol, jezyk, nazwa) "
                                   "values ('PCV70', 'T1', 'DE', 'Balkontür')"}},
        {"PK_CENNIK", {"insert into cennik (cennik_symbol, grupa_symbol) values ('SZ_P2', 'G_SZYBY')"}},
        {"CENNIK_SYMBOL_UNIQUE", {"insert into cennik (cennik_symbol, grupa_symbol, symbol) values ('C1', 'G_SZYBY', 'RC2')"}},
        {"E_SYMBOLEXISTS", {"insert into cennik (cennik_symbol, grupa_symbol) values ('MR-1', 'G_MOSKIT')"}},
        {"PK_CENNIK_NAZWA", {"insert into cennik_nazwa (cennik_symbol, jezyk, nazwa) values ('SZ_P2', 'EN', 'Other')"}},
        {"CENNIKNAZWA_UNIQUE", {"insert into cennik (cennik_symbol, grupa_symbol) values ('C1', 'G_KOLORY')",
                                "insert into cennik_nazwa (cennik_symbol, jezyk, nazwa) values ('C1', 'PL', 'Biały')"}},
        {"PK_GRUPA", {"insert into cennikgr (grupa_symbol) values ('DODATKI')"}},
        {"PK_CENNIKGR_NAZWA", {"insert into cennikgr_nazwa (grupa_symbol, jezyk, nazwa) values ('G_SZYBY', 'DE', 'X')"}},
        {"CENNIKGRNAZWA_UNIQUE", {"insert into cennikgr (grupa_symbol, parent_symbol) values ('G1', 'DODATKI')",
                                  "insert into cennikgr_nazwa (grupa_symbol, jezyk, nazwa) values ('G1', 'EN', 'Sills')"}},
        {"PK_CECHA", {"insert into cecha (cecha_symbol) values ('SZYBA')"}},
        {"PK_CECHA_NAZWA", {"insert into cecha_nazwa (cecha_symbol, jezyk, nazwa) values ('SZYBA', 'PL', 'Szkło')"}},
        // a delete refused by a reference: the clients map this text to message 558
        {"Foreign key references are present for the record",
         {"delete from cennik where cennik_symbol = 'SZ_P2'"}},   // a feature value
        {"Foreign key references are present for the record",
         {"delete from typ where typ_symbol = 'PCV_O1'"}},        // used by a sash of the offer
        {"Foreign key references are present for the record",
         {"delete from waluta where waluta = 'EUR'"}},            // currency of an item
        // the customer of a document: the clients show "Wybierz klienta."
        {"KLIENT_ID", {"insert into dokument (dokument_id, typ, klient_id, waluta) values (9002, 0, 4711, 'PLN')"}},
    };
    // A transaction per case keeps cases independent: S1, C1 and T1 are each inserted by more than
    // one case, which would collide on the primary key if an earlier insert were kept.
    for (const NamedCase& c : cases) {
        zdb::Transaction tr(*db);
        tr.start();
        // Statements must stay in their listed order, since a later one refers to rows the earlier
        // ones inserted. The result is the server's error text, empty when everything ran.
        const QString err = runUntilError(*db, c.statements, tr);
        // Looks for the name inside the text rather than comparing the whole, because the server
        // surrounds it with further wording. The last statement is printed to tell apart cases
        // that share a name, such as the E_SYMBOLEXISTS ones.
        EXPECT_TRUE(err.contains(QLatin1String(c.name)))
            << c.name << " / " << c.statements.back().toStdString() << "\n  got: " << err.toStdString();
        // Also removes the preparatory rows that succeeded before the refusal.
        tr.rollback();
    }
}

// The counterpart of the refusal test: a rule made too strict shows up here. Several lists are
// near misses of refused cases. Setting EUR to rate 1 directly raises E_WALUTA1 there, but passes
// here once PLN has been moved to 0.25. Likewise a null tax number may repeat although a real one
// may not, and an item may carry its own key as its second symbol.
TEST_F(ConstraintsTest, EverydayEditsAreAccepted)
{
    // Things the program does that the constraints must not refuse.
    const std::vector<std::vector<QString>> cases = {
        // two orders awaiting their numbers
        {"insert into dokument (dokument_id, typ, klient_id, waluta) values (9002, 1, 100, 'PLN')",
         "insert into dokument (dokument_id, typ, klient_id, waluta) values (9003, 1, 100, 'PLN')"},
        // the same number in another document kind
        {"insert into dokument (dokument_id, typ, nr1, nr2, klient_id, waluta) values (9002, 2, 1, '/OF', 100, 'PLN')"},
        // names left empty in two systems, and customers without a tax number
        {"insert into system (sys_symbol) values ('S1')", "insert into system (sys_symbol) values ('S2')",
         "insert into system_nazwa (sys_symbol, jezyk) values ('S1', 'PL')",
         "insert into system_nazwa (sys_symbol, jezyk) values ('S2', 'PL')",
         kNewKlient.arg("null"), "insert into klient (klient_id, nazwa, adres, miasto, typ) values (9004, 'Y', 'y', 'z', 0)"},
        // one drawing with the same name in two languages, then renamed
        {"insert into rys (rys_symbol) values ('N1')",
         "insert into rys_nazwa (rys_symbol, jezyk, nazwa) values ('N1', 'PL', 'Okno portfenetr')",
         "insert into rys_nazwa (rys_symbol, jezyk, nazwa) values ('N1', 'EN', 'Okno portfenetr')",
         "update rys set rys_symbol = 'N2' where rys_symbol = 'N1'"},
        // renaming the base currency; moving the base to another currency in two steps
        {"update waluta set waluta = 'PLZ' where waluta = 'PLN'"},
        {"update waluta set kurs = 0.25 where waluta = 'PLN'", "update waluta set kurs = 1 where waluta = 'EUR'"},
        // a type feature item given its own key as Symbol 2
        {"update cennik set symbol = 'OK_STD' where cennik_symbol = 'OK_STD'"},
        // a transient discount row without any owner
        {"insert into rabat (rabat_id, rabat) values (9005, -5)"},
        // a sash whose type was cleared after a failed system change
        {"update skrzydlo set sys_symbol = 'ALU60', typ_symbol = null where skrzydlo_id = 400"},
    };
    // The statements of one list share a transaction, so the second of two similar rows is checked
    // against the first. Splitting them up would stop testing, for instance, two orders that both
    // lack a number.
    for (const auto& c : cases) {
        zdb::Transaction tr(*db);
        tr.start();
        const QString err = runUntilError(*db, c, tr);
        // The message names the last statement of the list even if an earlier one failed; the
        // server text tells which rule was hit.
        EXPECT_TRUE(err.isEmpty()) << c.back().toStdString() << "\n  got: " << err.toStdString();
        tr.rollback();
    }
}

// Shows which side owns which. Names, positions and addresses follow their parent, whereas an
// invoice survives the loss of its document with the reference set to null and blocks the deletion
// of its customer.
TEST_F(ConstraintsTest, KeyRenamesAndDeletesCascadeWhereOwned)
{
    // The check is a query giving one number, compared with expected. Where several tables matter
    // it adds their counts, selecting from rdb$database, Firebird's one-row table, to get a single
    // result row.
    struct Case { std::vector<QString> change; const char* check; qint64 expected; };
    // Expected values are written as sums in the order of the subqueries. For SZ_4164 that is 3
    // names and 1 feature value under the new key plus 0 type features left under the old one, so
    // 4. For PCV70 it is 3 types, 3 sashes and 2 price table rows, so 8. Changing the demo data
    // for these keys means changing these numbers.
    const std::vector<Case> cases = {
        // renamed catalogue keys reach names, values, type features, price tables and sashes
        {{"update cennik set cennik_symbol = 'SZ_X' where cennik_symbol = 'SZ_4164'"},
         "select (select count(*) from cennik_nazwa where cennik_symbol = 'SZ_X') "
         "     + (select count(*) from cecha_wartosc where cennik_symbol = 'SZ_X') "
         "     + (select count(*) from typ_cecha where cennik_symbol = 'SZ_4164') from rdb$database", 3 + 1 + 0},
        {{"update system set sys_symbol = 'PCV71' where sys_symbol = 'PCV70'"},
         "select (select count(*) from typ where sys_symbol = 'PCV71') "
         "     + (select count(*) from skrzydlo where sys_symbol = 'PCV71') "
         "     + (select count(*) from tabelatyp_cecha where sys_symbol = 'PCV71') from rdb$database", 3 + 3 + 2},
        {{"update typ set typ_symbol = 'PCV_O1X' where typ_symbol = 'PCV_O1'"},
         "select count(*) from skrzydlo where typ_symbol = 'PCV_O1X'", 1},
        // deleting a language removes every name in it
        {{"delete from jezyk where jezyk = 'DE'"},
         "select (select count(*) from cennik_nazwa where jezyk = 'DE') + (select count(*) from rys_nazwa where jezyk = 'DE') "
         "     + (select count(*) from jm_nazwa where jezyk = 'DE') from rdb$database", 0},
        // a document takes its positions, and a customer its documents and addresses
        {{"delete from dokument where dokument_id = 200"},
         "select (select count(*) from okno where dokument_id = 200) + (select count(*) from skrzydlocecha "
         "where dokument_id = 200) + (select count(*) from dodatek where dokument_id = 200) "
         "     + (select count(*) from rabat where dokument_id = 200) from rdb$database", 0},
        {{"delete from klient where klient_id = 101"},
         "select (select count(*) from dokument where klient_id = 101) + (select count(*) from klient_adres "
         "where klient_id = 101) + (select count(*) from rabat where klient_id = 101) from rdb$database", 0},
        // a production order goes with its order
        {{"insert into dokument (dokument_id, fkdokument_id, typ, klient_id, waluta) values (9002, 201, 3, 100, 'PLN')",
          "delete from dokument where dokument_id = 201"},
         "select count(*) from dokument where dokument_id = 9002", 0},
        // an invoice outlives its document
        {{"insert into faktura (faktura_id, typ, klient_id, data, data_sprzedazy, data_zaplaty, miejscowosc, "
          "platnosc_symbol, dokument_id) values (9002, 1, 100, current_date, current_date, current_date, 'P', "
          "'GOTOWKA', 201)",
          "delete from dokument where dokument_id = 201"},
         "select count(*) from faktura where faktura_id = 9002 and dokument_id is null", 1},
    };
    for (const Case& c : cases) {
        zdb::Transaction tr(*db);
        tr.start();
        // A refused change is reported here with its server text; the count below still runs and
        // may then fail as a consequence.
        const QString err = runUntilError(*db, c.change, tr);
        EXPECT_TRUE(err.isEmpty()) << c.change.back().toStdString() << "\n  got: " << err.toStdString();
        // The count has to run in the same transaction, because the change is not committed and
        // another transaction would still see the old rows.
        EXPECT_EQ(count(*db, c.check, &tr), c.expected) << c.change.back().toStdString();
        tr.rollback();
    }

    // A customer with an invoice stays.
    zdb::Transaction tr(*db);
    tr.start();
    // The invoice is inserted first so that the customer has something to block the delete.
    // Customer 101, deleted successfully in the loop above, shows that a customer can otherwise
    // go.
    const QString err = runUntilError(*db, {
        "insert into faktura (faktura_id, typ, klient_id, data, data_sprzedazy, data_zaplaty, miejscowosc, "
        "platnosc_symbol) values (9002, 1, 100, current_date, current_date, current_date, 'P', 'GOTOWKA')",
        "delete from klient where klient_id = 100"}, tr);
    // Expects the name of the foreign key itself, so a refusal for some other reason does not
    // pass.
    EXPECT_TRUE(err.contains("FAKTURA_KLIENT_FK")) << err.toStdString();
    tr.rollback();
}

// Logs in as real users with roles, since the rule depends on who is connected. A salesman may
// delete documents and invoices saved under his name but no customer, while the manager role may
// delete a customer. A cascade is judged by the parent: MAREK may delete order 201 together with
// EWA's production order, yet may not delete that production order directly.
TEST_F(ConstraintsTest, SalesStaffDeleteOnlyTheirOwnDocuments)
{
    // MAREK (sales) saved the demo documents; EWA is another salesman.
    db->executeImmediate("grant handlowiec to user marek");
    db->executeImmediate("grant handlowiec to user ewa");
    db->executeImmediate("grant kierownik to user piotr");
    // The grants must be committed before the users connect, or their connections would not see
    // them and could not take the roles.
    db->defaultTransaction().commit();
    // The fixture's connection is finished with here; everything below opens its own.
    db->disconnect();

    // Each case is independent of the others, and allowed selects between expecting no error and
    // expecting E_NOPERMISSION.
    struct Case { const char* user; const char* role; const char* sql; bool allowed; };
    const Case cases[] = {
        {"EWA", "HANDLOWIEC", "delete from dokument where dokument_id = 200", false},
        {"MAREK", "HANDLOWIEC", "delete from dokument where dokument_id = 200", true},
        {"MAREK", "HANDLOWIEC", "delete from klient where klient_id = 102", false},
        {"PIOTR", "KIEROWNIK", "delete from klient where klient_id = 101", true},
        {"EWA", "HANDLOWIEC", "delete from faktura where faktura_id = 9100", false},
        {"MAREK", "HANDLOWIEC", "delete from faktura where faktura_id = 9100", true},
        // MAREK's order takes EWA's production order with it
        {"MAREK", "HANDLOWIEC", "delete from dokument where dokument_id = 201", true},
        {"MAREK", "HANDLOWIEC", "delete from dokument where dokument_id = 9101", false},
    };
    {
        // A short-lived connection of its own adds the rows the demo data lacks; it ends with this
        // block, before the first user logs in.
        auto sys = tdb.connect();
        // The owner is written explicitly, because the connection doing the insert is not MAREK's.
        // EWA's refused delete and MAREK's accepted one both rely on this value.
        sys->executeSql("insert into faktura (faktura_id, typ, klient_id, data, data_sprzedazy, data_zaplaty, "
                        "miejscowosc, platnosc_symbol, username) values (9100, 1, 100, current_date, current_date, "
                        "current_date, 'P', 'GOTOWKA', 'MAREK')");
        // Points to order 201 through fkdokument_id but belongs to EWA, which is what the last two
        // cases need.
        sys->executeSql("insert into dokument (dokument_id, fkdokument_id, typ, klient_id, waluta, username) "
                        "values (9101, 201, 3, 100, 'PLN', 'EWA')");
        // Without the commit the rows would be invisible to the users' connections, and their
        // deletes would match nothing.
        sys->defaultTransaction().commit();
    }
    // User and role are fixed when a connection is made, so each case needs a fresh one.
    for (const Case& c : cases) {
        zdb::Database conn;
        // The names are in upper case although the grants used lower case: SQL folds unquoted
        // names to upper case.
        conn.setParams({tdb.path(), c.user, QString(), c.role});
        conn.connect();
        // Makes sure the role is in force before judging anything. Otherwise a refusal could come
        // from the missing role instead of the ownership rule. trimmed() drops any padding from
        // the returned name.
        ASSERT_EQ(conn.queryValue("select current_role from rdb$database").toString().trimmed(), QString(c.role));
        zdb::Transaction tr(conn);
        tr.start();
        const QString err = runUntilError(conn, {c.sql}, tr);
        // A refusal counts only with the exception's name in it, so a plain missing table
        // privilege would fail the test.
        if (c.allowed)
            EXPECT_TRUE(err.isEmpty()) << c.user << ": " << c.sql << "\n  got: " << err.toStdString();
        else
            EXPECT_TRUE(err.contains("E_NOPERMISSION")) << c.user << ": " << c.sql << "\n  got: " << err.toStdString();
        // Undoing the delete matters for the order of cases: deleting 201 takes 9101 with it, and
        // the next case needs 9101 to be there.
        tr.rollback();
        conn.disconnect();
    }
}

// The first invoice is built so that rounding each line differs from rounding the total. Rounded
// per line, gross is 1.29 + 16.30 = 17.59; unrounded it would be 1.2915 + 16.291275 = 17.582775,
// which gives 17.58.
TEST_F(ConstraintsTest, InvoiceRegisterRoundsPerLineAndListsFinalInvoicesOnly)
{
    // Each arg() call fills the lowest remaining marker in all its places, so the one date goes
    // into all three date columns. The order is id, kind, number, date.
    const char* head = "insert into faktura (faktura_id, typ, nr1, nr2, klient_id, data, data_sprzedazy, data_zaplaty, "
                       "miejscowosc, platnosc_symbol) values (%1, %2, %3, '/FV', 101, '%4', '%4', '%4', 'P', 'PRZELEW')";
    // Markers in order: line id, invoice id, position, quantity, price, VAT rate. The last three
    // are passed as text, so the decimals reach the server exactly as written.
    const char* line = "insert into faktura_el (fakturael_id, faktura_id, lp, ilosc, jm, cena, vat, nazwa) "
                       "values (%1, %2, %3, %4, 'SZT', %5, %6, 'x')";
    zdb::Transaction tr(*db);
    tr.start();
    // A header comes before its lines, which refer to it by id. The invoice without lines and the
    // pro-forma are there to test the view's edge cases.
    const QString err = runUntilError(*db, {
        QString(head).arg(9001).arg(1).arg(7).arg("2024-12-30"),
        QString(line).arg(9011).arg(9001).arg(1).arg("3").arg("0.35").arg("23"),     // 1.05 net, 1.29 gross
        QString(line).arg(9012).arg(9001).arg(2).arg("1.5").arg("10.01").arg("8.5"), // 15.02 net, 16.30 gross
        QString(head).arg(9002).arg(1).arg(8).arg("2025-01-02"),                     // no lines
        QString(head).arg(9003).arg(0).arg(9).arg("2025-01-03"),                     // pro-forma
        QString(line).arg(9013).arg(9003).arg(1).arg("1").arg("100").arg("23"),
    }, tr);
    // Stops the test here, since the figures below mean nothing if a row is missing.
    ASSERT_TRUE(err.isEmpty()) << err.toStdString();

    // Amounts are multiplied by 100 and cast to integers, so they are compared exactly and not as
    // floating point. Ordering by date puts the December invoice at r[0] and the January one at
    // r[1].
    const Rows r = rows(*db, "select nr, nazwa, nip, miesiac, rok, cast(wartosc_netto * 100 as bigint), "
                             "cast(wartosc_vat * 100 as bigint), cast(wartosc_brutto * 100 as bigint) "
                             "from v_faktury where klient_id like '101' order by data, nr2, nr1", &tr);
    // Three headers were inserted and the pro-forma, kind 0, must be left out. An assertion is
    // needed because the lines below index both rows.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0][0].toString(), QStringLiteral("7/FV"));
    EXPECT_EQ(r[0][1].toString(), QStringLiteral("Budmax Sp. z o.o."));
    EXPECT_EQ(r[0][2].toString(), QStringLiteral("7841234567"));
    // Month and year are separate columns; the late December date shows a mix-up with the
    // following year's invoice.
    EXPECT_EQ(r[0][3].toInt(), 12);
    EXPECT_EQ(r[0][4].toInt(), 2024);
    // Net 1.05 + 15.02 = 16.07.
    EXPECT_EQ(r[0][5].toLongLong(), 1607);
    // VAT 0.24 + 1.28 = 1.52, each line's gross less its net.
    EXPECT_EQ(r[0][6].toLongLong(), 152);
    // Gross 1.29 + 16.30 = 17.59, which is also net plus VAT: 16.07 + 1.52.
    EXPECT_EQ(r[0][7].toLongLong(), 1759);
    EXPECT_EQ(r[1][0].toString(), QStringLiteral("8/FV"));
    EXPECT_EQ(r[1][5].toLongLong(), 0);
    // Checked separately because toLongLong() turns a null into 0, so the comparison below would
    // pass even if the sum over no lines came back null.
    EXPECT_FALSE(r[1][7].isNull());
    EXPECT_EQ(r[1][7].toLongLong(), 0);
    tr.rollback();
}
