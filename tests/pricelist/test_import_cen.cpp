// Package import on a demo copy: what a good package stores, and that a
// refused, stopped or failing one leaves the catalogue and its version as
// they were.

#include <gtest/gtest.h>

#include "platform/db/Database.h"
#include "pricelist/ImportCenLogika.h"
#include "support/TestDatabase.h"

using namespace cennik;

namespace {

// The title and the version given here are what a finished import leaves in ustawienia, so the
// tests compare against "Cennik testowy" and "2026.12". The flag rabat goes in last and decides
// whether margins are stored.
PakietKrok naglowek(bool rabat)
{
    PakietKrok h;
    h.rodzaj = PakietKrok::Naglowek;
    h.naglowek = {"7.0", "3", "2026.12", "Cennik testowy", "Nowe ceny", QDateTime(QDate(2026, 12, 1), QTime()), rabat};
    return h;
}
// Several statements travel in one step, in list order. Their place among the rows of the package
// matters, because a script put last runs when the rows are already written.
PakietKrok sql(QStringList s)
{
    PakietKrok k;
    k.rodzaj = PakietKrok::Sql;
    k.instrukcje = std::move(s);
    return k;
}
// Neither the table nor the column names are checked here, which lets a test build a row the
// import has to refuse or cope with.
PakietKrok wiersz(const QString& t, QList<PakietWartosc> w)
{
    PakietKrok k;
    k.rodzaj = PakietKrok::Wiersz;
    k.tabela = t;
    k.wartosci = std::move(w);
    return k;
}
// The key PCV70/PCV_O1 stays fixed and only the symbol varies. "P70-O1" gives a row that is
// stored, while "P70-DB" belongs to another type and makes the row fail.
PakietKrok typO1(const QString& symbol)
{
    return wiersz("TYP", {{"SYS_SYMBOL", QString("PCV70")}, {"TYP_SYMBOL", QString("PCV_O1")}, {"LP", 1},
                          {"SYMBOL", symbol}, {"FCENA", QString("Szer * 2")}});
}
// The row carries a column the table does not have and a null value, and neither may keep it from
// being stored. The margin of 40 reaches the database only under a header with the dealer flag.
PakietKrok pozycja(const QString& symbol)
{
    return wiersz("CENNIK", {{"CENNIK_SYMBOL", symbol}, {"GRUPA_SYMBOL", QString("G_SZYBY")}, {"LP", 50},
                             {"CENA", 12.5}, {"MARZA", 40.0}, {"WALUTA", QString("PLN")}, {"JM", QString("SZT")},
                             {"VAT", 23.0}, {"NIE_MA_TAKIEJ", QString("x")}, {"PKWIU", QVariant()}});
}

// GoogleTest builds the fixture anew for each test, so commits made by one test do not reach the
// next. The copy is declared before the connection because members are destroyed in reverse order:
// the connection goes first, then the database under it.
struct ImportCen : ::testing::Test {
    testing_support::TestDatabase tdb;
    std::unique_ptr<zdb::Database> db = tdb.connect();
    // Log lines of every importuj call in a test pile up here, so a check after several imports
    // cannot tell which of them wrote a line.
    QStringList logi;
    // Counts the questions asked about failing rows. Nothing resets it between two imports of the
    // same test.
    int pytania = 0;
    // The answer given to each such question: true skips the row and goes on, false abandons the
    // whole import.
    bool odpowiedz = true;
    // Set this before calling importuj, which copies it into the events of that one import.
    // Returning true asks the import to stop.
    std::function<bool()> przerwij = [] { return false; };

    QString wartosc(const QString& sql) { return db->queryValue(sql).toString(); }
    // A null or a text that is no number also reads as 0, so an expected 0 is only telling when
    // the query is a count or the row is known to exist.
    int liczba(const QString& sql) { return db->queryValue(sql).toInt(); }
    QString wersja() { return wartosc("select cennik_v from ustawienia"); }
    // Counts the features of the type that typO1 rewrites. Storing that type deletes them, so this
    // number shows whether the deletion was kept or undone.
    int cechyO1() { return liczba("select count(*) from typ_cecha where sys_symbol = 'PCV70' and typ_symbol = 'PCV_O1'"); }

    // Runs the package through its written form, so the import reads what ZapiszPakiet produced
    // and not the structures themselves. The rollback afterwards makes the queries that follow see
    // committed data only; without it, an import that forgot to commit would look successful.
    WynikImportuCen importuj(const Pakiet& p)
    {
        ImportCenZdarzenia z;
        z.przerwij = przerwij;
        z.log = [this](const QString& s) { logi.append(s); };
        z.bladWiersza = [this](const QString&) { ++pytania; return odpowiedz; };
        auto w = ImportujPakiet(*db, db->defaultTransaction(), ZapiszPakiet(p), z);
        // Whatever was not committed is gone after this.
        db->defaultTransaction().rollbackRetaining();
        return w;
    }
};

}  // namespace

TEST_F(ImportCen, GoodPackageIsStoredWhole)
{
    // Without features to begin with, the later count of 0 would prove nothing about their
    // deletion.
    ASSERT_GT(cechyO1(), 0);
    Pakiet p;
    // The update sets lp of SZ_3SZ to 99 and the merge after it would set 5 on a match. The later
    // check for 99 therefore also shows that the merge ran without touching that item.
    p.kroki = {naglowek(false), sql({"update cennik set lp = 99 where cennik_symbol = 'SZ_3SZ'",
                                     "update or insert into jm (jm) values ('KG') matching (jm)",
                                     "merge into cennik c using cennik_nazwa n on c.cennik_symbol = n.cennik_symbol "
                                     "and n.jezyk = 'XX' when matched then update set lp = 5"}),
               typO1("P70-O1"), pozycja("P1"),
               wiersz("CENNIK_NAZWA", {{"CENNIK_SYMBOL", QString("P1")}, {"JEZYK", QString("PL")},
                                       {"NAZWA", QString("Łódź")}}),
               wiersz("JEZYK", {{"JEZYK", QString("CZ")}, {"NAZWA", QString("dropped")}})};
    const auto w = importuj(p);
    ASSERT_EQ(w.stan, WynikImportuCen::Zakonczony) << w.komunikat.toStdString();
    EXPECT_EQ(w.komunikat, "Import cennika zakończony.");
    EXPECT_EQ(wersja(), "2026.12");
    EXPECT_EQ(wartosc("select cennik_opis from ustawienia"), "Cennik testowy");
    EXPECT_TRUE(logi.contains("Cennik testowy v2026.12"));
    EXPECT_EQ(liczba("select lp from cennik where cennik_symbol = 'SZ_3SZ'"), 99);
    EXPECT_EQ(liczba("select count(*) from jm where jm = 'KG'"), 1);
    EXPECT_EQ(wartosc("select fcena from typ where sys_symbol = 'PCV70' and typ_symbol = 'PCV_O1'"), "Szer * 2");
    EXPECT_EQ(cechyO1(), 0);   // a type's features are replaced by what the package brings
    // The price 12.5 comes back as "12.50" from a column with two decimals. In SQL a null operand
    // makes the whole || null, so a missing margin is turned into -1 to stay visible.
    EXPECT_EQ(wartosc("select cast(cena as varchar(20)) || '/' || coalesce(cast(marza as integer), -1) from cennik "
                      "where cennik_symbol = 'P1'"), "12.50/-1");   // no dealer flag: no margin
    EXPECT_EQ(wartosc("select nazwa from cennik_nazwa where cennik_symbol = 'P1'"), "Łódź");
    EXPECT_EQ(liczba("select count(*) from jezyk where jezyk = 'CZ'"), 1);

    // With the dealer flag the margins come too.
    p.kroki = {naglowek(true), pozycja("P2")};
    // This second import runs on the database the first one has already committed to, hence the
    // new symbol P2.
    ASSERT_EQ(importuj(p).stan, WynikImportuCen::Zakonczony);
    EXPECT_EQ(liczba("select cast(marza as integer) from cennik where cennik_symbol = 'P2'"), 40);
}

TEST_F(ImportCen, RefusedStoppedOrFailingPackagesStoreNothing)
{
    // The three values cover what the packages below would change: the header sets the version,
    // typO1 deletes features and pozycja adds an item.
    const QString v0 = wersja();
    const int cechy0 = cechyO1();
    const int pozycje0 = liczba("select count(*) from cennik");

    struct Przypadek {
        const char* nazwa;
        Pakiet pakiet;
        std::function<bool()> przerwij;
        WynikImportuCen::Stan stan;
    };
    // Lives outside the cases because the stop functions hold a reference to it. It has to return
    // to 0 before each case, or the counts of the previous one would stop the next too early.
    int kroki = 0;
    // A table outside the list, written by hand past the writer's dictionaries.
    Pakiet zlaTabela;
    zlaTabela.kroki = {naglowek(false), pozycja("P1"), wiersz("USTAWIENIA", {{"ID", 1}})};
    Pakiet skryptNaKoncu;
    // The statement names a permitted table and fails only when it runs, as 'abc' is no number. By
    // then the type and the item are written, so the failure has to undo both.
    skryptNaKoncu.kroki = {naglowek(false), typO1("P70-O1"), pozycja("P1"),
                           sql({"update cennik set lp = 'abc' where cennik_symbol = 'P1'"})};
    Pakiet dobry;
    dobry.kroki = {naglowek(false), typO1("P70-O1"), pozycja("P1")};
    std::vector<Przypadek> przypadki;
    przypadki.push_back({"table outside the list", zlaTabela, nullptr, WynikImportuCen::Blad});
    przypadki.push_back({"script error in the last section", skryptNaKoncu, nullptr, WynikImportuCen::Przerwany});
    // The first two polls answer false and the third true, which stops a package of three steps
    // before it is complete.
    przypadki.push_back({"stop halfway", dobry, [&kroki] { return ++kroki > 2; }, WynikImportuCen::Przerwany});
    // Here the fourth poll is the first to answer true. The package has three steps, so the case
    // passes only if the import asks more often than it has steps to store.
    przypadki.push_back({"stop after the last record", dobry, [&kroki] { return ++kroki > 3; },
                         WynikImportuCen::Przerwany});
    for (auto& c : przypadki) {
        kroki = 0;
        // Calling an empty std::function throws, so a case without a stop condition gets a
        // function that answers false.
        przerwij = c.przerwij ? c.przerwij : [] { return false; };
        const auto w = importuj(c.pakiet);
        EXPECT_EQ(w.stan, c.stan) << c.nazwa << ": " << w.komunikat.toStdString();
        EXPECT_EQ(wersja(), v0) << c.nazwa;
        EXPECT_EQ(cechyO1(), cechy0) << c.nazwa;
        EXPECT_EQ(liczba("select count(*) from cennik"), pozycje0) << c.nazwa;
    }
    EXPECT_TRUE(logi.contains("*** Sql script error ***"));
}

TEST_F(ImportCen, RowErrorUndoesTheRowsDeletionsBeforeAsking)
{
    const int cechy0 = cechyO1();
    Pakiet p;
    // The type takes the symbol of another type: its row fails after its features were deleted.
    p.kroki = {naglowek(false), typO1("P70-DB"), pozycja("P1")};

    odpowiedz = true;   // OK: skip the row and go on
    // The row of the type fails and the user's OK lets the import continue. The import commits, so
    // the features are still there only because the row's own deletions were undone first, while
    // P1 and the new version stay.
    auto w = importuj(p);
    EXPECT_EQ(w.stan, WynikImportuCen::Zakonczony) << w.komunikat.toStdString();
    EXPECT_EQ(pytania, 1);
    EXPECT_EQ(cechyO1(), cechy0);
    EXPECT_EQ(liczba("select count(*) from cennik where cennik_symbol = 'P1'"), 1);
    EXPECT_EQ(wersja(), "2026.12");

    odpowiedz = false;  // Cancel: the whole import goes
    // The good item now comes before the failing row. Its absence afterwards shows that Cancel
    // undoes rows already written and not just the failing one.
    p.kroki = {naglowek(false), pozycja("P3"), typO1("P70-DB")};
    w = importuj(p);
    EXPECT_EQ(w.stan, WynikImportuCen::Przerwany);
    EXPECT_EQ(liczba("select count(*) from cennik where cennik_symbol = 'P3'"), 0);
}

#include "pricelist/ImportXmlLogika.h"

TEST_F(ImportCen, NamesFileWritesItsLanguageAndSkipsOtherTables)
{
    // The name is longer than what gets stored: of its 130 characters the first 100 are expected
    // in typ_nazwa.
    const QString dluga(130, QChar('x'));
    // The language is taken from the ending of the attribute names, so NAZWA_CZ gives CZ. Spaces
    // around a value are cut, and ' Systém ' is stored as "Systém".
    const QByteArray xml = QString(
        "<DOC>"
        "<R TABELA='SYSTEM_NAZWA' SYMBOL1='PCV70' NAZWA_CZ=' Systém ' OPIS_CZ='Okna'/>"
        "<R TABELA='TYP_NAZWA' SYMBOL1='PCV70' SYMBOL2='PCV_O1' NAZWA_CZ='%1'/>"
        "<R TABELA='JM_NAZWA' SYMBOL1='SZT' NAZWA_CZ='ks'/>"
        "<R TABELA='CENNIK_NAZWA' SYMBOL1='NIE_MA' NAZWA_CZ='Chybí'/>"
        "<R TABELA='CENNIKGR_NAZWA' SYMBOL1='G_SZYBY' NAZWA_CZ='Skla' OPIS_CZ='x'/>"
        "</DOC>").arg(dluga).toUtf8();
    const auto w = ImportujNazwyXml(*db, db->defaultTransaction(), xml, [this](const QString& s) { logi << s; }, {});
    db->defaultTransaction().rollbackRetaining();
    ASSERT_TRUE(w.ok) << w.komunikat.toStdString();
    EXPECT_EQ(w.jezyk, "CZ");
    // Of the five rows the system, the type and the group are stored. A failing row must not take
    // down the ones before or after it, as the group row follows the unknown item.
    EXPECT_EQ(w.zapisane, 3);   // the JM_NAZWA row is skipped, the unknown item fails alone
    EXPECT_EQ(liczba("select count(*) from jezyk where jezyk = 'CZ'"), 1);
    EXPECT_EQ(wartosc("select nazwa || '/' || opis from system_nazwa where sys_symbol = 'PCV70' and jezyk = 'CZ'"),
              "Systém/Okna");
    EXPECT_EQ(wartosc("select nazwa from typ_nazwa where typ_symbol = 'PCV_O1' and jezyk = 'CZ'"), dluga.left(100));
    EXPECT_EQ(liczba("select count(*) from cennikgr_nazwa where jezyk = 'CZ'"), 1);
    EXPECT_EQ(logi.size(), 3);   // the heading, the language and the failing row

    // These are a file cut off in the middle, one without rows, an empty one, and one whose
    // entities grow tenfold at each level: a is 10 characters, b 100, c 1,000 and d 10,000, so the
    // attribute would expand to 40,000. None may be reported as a success.
    for (const char* zly : {"<DOC><R TABELA='SYSTEM_NAZWA'", "<DOC></DOC>", "",
                            "<!DOCTYPE d [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>"
                            "<!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'><!ENTITY d '&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;'>]>"
                            "<DOC><R TABELA='&d;&d;&d;&d;' NAZWA_CZ='x'/></DOC>"}) {
        const auto z = ImportujNazwyXml(*db, db->defaultTransaction(), zly, {}, {});
        EXPECT_FALSE(z.ok) << zly;
    }
}

// A row's savepoint or the commit refused: the import reports the failure and
// nothing of it stays, not even for the next commit of the window.
TEST_F(ImportCen, NamesFileFailingAfterItsWritesLeavesNothingForALaterCommit)
{
    // The exception is committed before the trigger is created, because the trigger refers to it
    // by name.
    db->executeImmediate("create exception E_ODMOWA 'Zatwierdzenie odrzucone'");
    db->defaultTransaction().commit();
    // Firebird runs this trigger as part of each commit, and an exception in it makes the commit
    // fail. It raises one only when the group name 'Odmowa' is present in CZ, so other commits
    // pass.
    db->executeImmediate("create trigger T_ODMOWA on transaction commit as begin if (exists(select 1 from "
                         "cennikgr_nazwa where jezyk = 'CZ' and nazwa = 'Odmowa')) then exception E_ODMOWA; end");
    db->defaultTransaction().commit();
    // The table rdb$database holds a single row, so the three counts come back as one text that
    // can be compared in one step.
    const QString stan = "select (select count(*) from jezyk) || '/' || (select count(*) from system_nazwa) || '/' || "
                         "(select count(*) from cennikgr_nazwa) from rdb$database";
    const QString stan0 = tdb.rowsAsText(stan);
    // Both files carry the same two rows and differ in the group name alone, which decides whether
    // the trigger refuses the commit.
    auto plik = [](const char* grupa) {
        return QString("<DOC><R TABELA='SYSTEM_NAZWA' SYMBOL1='PCV70' NAZWA_CZ='Systém' OPIS_CZ='Okna'/>"
                       "<R TABELA='CENNIKGR_NAZWA' SYMBOL1='G_SZYBY' NAZWA_CZ='%1'/></DOC>")
            .arg(grupa)
            .toUtf8();
    };
    struct Przypadek {
        const char* nazwa;
        QByteArray xml;
        int odmowa;   // which savepoint statement the server refuses (1-based), 0: none
    };
    // The statements are counted in the order they are sent: 1 sets the first row's savepoint, 2
    // releases it and 3 sets the second row's. Refusing the third therefore strikes when the first
    // row is already written.
    const Przypadek przypadki[] = {
        {"second row's savepoint", plik("Skla"), 3},
        {"release of the first row", plik("Skla"), 2},
        {"commit", plik("Odmowa"), 0},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // Starts again for each case. The first statement counts as 1, so a case with odmowa 0
        // never matches and gets as far as the commit.
        int n = 0;
        zdb::setSavepointFaultHook([&](const QString& sql) {
            if (++n == p.odmowa) throw zdb::DbError("odmowa: " + sql);
        });
        const auto w = ImportujNazwyXml(*db, db->defaultTransaction(), p.xml, {}, {});
        // The hook refers to n and p, which end with this pass of the loop, so it has to be
        // removed before then. It would also refuse savepoints of later imports.
        zdb::setSavepointFaultHook({});
        EXPECT_FALSE(w.ok);
        EXPECT_FALSE(w.komunikat.isEmpty());
        // Anything the failed import had left pending would become permanent here and change the
        // counts compared next.
        db->defaultTransaction().commitRetaining();   // as the price-list window's next refresh does
        EXPECT_EQ(tdb.rowsAsText(stan), stan0);
    }
}

TEST_F(ImportCen, ExportedDemoCatalogueImportsBackUnchanged)
{
    // The rows are sorted in a derived table because LIST itself promises no order. Margin and
    // picture are coalesced, since a null would make the whole entry null and LIST leaves nulls
    // out.
    const QString przed = wartosc("select list(cennik_symbol || ':' || cena || ':' || coalesce(marza, '') || ':' || "
                                  "coalesce(picture, ''), ',') from (select * from cennik order by cennik_symbol)");
    const int cechy = liczba("select count(*) from typ_cecha");
    const Pakiet p = EksportujCennik(*db, db->defaultTransaction());
    // An almost empty export would change nothing on import and pass the comparison below, so its
    // size is checked first.
    ASSERT_GT(p.kroki.size(), 50u);
    // The package is written, read back and written again by importuj, so a value lost on either
    // side shows up as a difference in the catalogue.
    const auto w = importuj(CzytajPakiet(ZapiszPakiet(p)));
    ASSERT_EQ(w.stan, WynikImportuCen::Zakonczony) << w.komunikat.toStdString();
    EXPECT_EQ(pytania, 0);
    EXPECT_EQ(wartosc("select list(cennik_symbol || ':' || cena || ':' || coalesce(marza, '') || ':' || "
                      "coalesce(picture, ''), ',') from (select * from cennik order by cennik_symbol)"),
              przed);
    EXPECT_EQ(liczba("select count(*) from typ_cecha"), cechy);
}

#include "platform/db/Statement.h"

namespace {

// Everything outside the catalogue a package may write: the rows of every
// other table and the value of every sequence.
QStringList pozaKatalogiem(zdb::Database& db)
{
    QStringList out;
    zdb::Statement t(db, &db.defaultTransaction());
    // Views are left out because their rows belong to other tables. The names are trimmed as the
    // system tables may pad them with spaces.
    t.prepare("select trim(rdb$relation_name) from rdb$relations where coalesce(rdb$system_flag, 0) = 0 "
              "and rdb$view_blr is null order by 1");
    for (const auto& r : t.rows({})) {
        const QString tabela = r[0].toString();
        if (TabelaPakietuDozwolona(tabela)) continue;
        zdb::Statement q(db, &db.defaultTransaction());
        q.prepare("select * from " + tabela);
        for (const auto& w : q.rows({})) {
            QStringList pola;
            for (const QVariant& v : w) pola.append(v.toString());
            // The table name in front keeps equal rows of different tables apart and tells in a
            // failed comparison where the change is.
            out.append(tabela + ": " + pola.join('|'));
        }
    }
    zdb::Statement g(db, &db.defaultTransaction());
    g.prepare("select trim(rdb$generator_name) from rdb$generators where coalesce(rdb$system_flag, 0) = 0");
    // A step of 0 returns the current value without moving the sequence. Sequences stand outside
    // transactions, so an advance made during an import survives its rollback and would show up
    // here.
    for (const auto& r : g.rows({}))
        out.append(r[0].toString() + " = " + QString::number(db.genId(r[0].toString(), 0)));
    return out;
}

}  // namespace

// The check reads a statement as the engine does: texts in every form the
// engine knows hide nothing and are no code, every table read or written is
// checked wherever the grammar puts one, and FROM inside a function is no
// table. Each statement accepted is run through an import on the demo copy,
// which changes nothing outside the listed tables.
TEST_F(ImportCen, PackageStatementsAreCheckedAsTheEngineReadsThem)
{
    struct Przypadek {
        QString sql;
        bool dozwolony;
    };
    std::vector<Przypadek> przypadki = {
        // Tables after commas, in derived tables and in MERGE sources.
        {"update cennik set lp = (select count(*) from cennik c, dokument d) where lp = -1", false},
        {"update cennik set lp = (select count(*) from cennik c,/* , */dokument d) where lp = -1", false},
        {"update cennik set lp = (select count(*) from cennik c, --\n \"DOKUMENT\" d) where lp = -1", false},
        {"update cennik set lp = (select count(*) from cennik c, (select nr from dokument) d) where lp = -1", false},
        {"update cennik set lp = (select count(*) from (cennik c join jm j on 1 = 1), klient k) where lp = -1",
         false},
        {"update cennik set lp = (select count(*) from cennik c left join jm j on 1 = 1, faktura f) where lp = -1",
         false},
        {"insert into cennik_nazwa (cennik_symbol, jezyk, nazwa) select c.cennik_symbol, 'PL', k.nazwa "
         "from cennik c, klient k where 1 = 0", false},
        {"merge into cennik c using (select x.cennik_symbol from cennik x, ustawienia u) s "
         "on c.cennik_symbol = s.cennik_symbol when matched then update set lp = 1", false},
        {"merge into cennik c using ustawienia s on 1 = 0 when matched then delete", false},
        {"update cennik set lp = (select count(*) from rdb$relations) where lp = -1", false},
        {"update cennik set kod = substring(kod from 1 for (select count(*) from dokument)) where lp = -1", false},
        {"update cennik set lp = (1 from dokument) where lp = -1", false},
        {"update cennik set lp = next value for id_gen where lp = -1", false},
        {"update cennik set lp = \"GEN_ID\"(id_gen, 1) where lp = -1", false},
        {"update cennik set lp = 1gen_id(id_gen, 1) where lp = -1", false},
        {"update cennik set lp = 1 where lp = -1 ; delete from dokument", false},
        {"update cennik set lp = ? where lp = -1", false},
        {QString("update cennik set lp = 1 where lp = -1") + QChar(0) + " or 1 = 1", false},
        {"update cennik set lp = 1 where lp\f= -1", false},
        // FROM inside a function, IS DISTINCT FROM, texts and names in every form.
        {"update cennik set kod = substring(kod from 1 for 3) where cennik_symbol = 'SZ_3SZ'", true},
        {"update cennik set pkwiu = trim(leading '0' from pkwiu) where cennik_symbol = 'SZ_3SZ'", true},
        {"update cennik set lp = extract(year from current_date) where cennik_symbol = 'SZ_3SZ'", true},
        {"update cennik set lp = datediff(day from current_date to current_date) where lp = -1", true},
        {"update cennik set lp = 1 where pkwiu is distinct from kod and lp = -1", true},
        {"update cennik set lp = 1 where pkwiu is not distinct from kod and lp = -1", true},
        {"/* od -- z */ update \"CENNIK\" set \"KOD\" = 'a''b' -- from dokument\n where lp = -1", true},
        {"-- komentarz\nupdate cennik set kod = q'{it's}' where lp = -1", true},
        {"update cennik set kod = _UTF8 'x' || x'41' where lp = -1", true},
        {"update cennik set lp = (select count(*) from cennik c, cennik_nazwa n, (select jm from jm) j "
         "where c.cennik_symbol = n.cennik_symbol) where lp = -1", true},
        {"update cennik set lp = (select count(*) from cennik c join cennik_nazwa n "
         "on c.cennik_symbol = n.cennik_symbol, jezyk j) where lp = -1", true},
        {"merge into cennik c using (select cennik_symbol from cennik_nazwa where jezyk = 'XX') s "
         "on c.cennik_symbol = s.cennik_symbol when matched then update set lp = 5", true},
    };
    // A q-string hiding a generator and another table: the text opens and
    // closes differently for a reader that does not know it, whatever the
    // delimiter.
    for (const auto& [o, c] : std::vector<std::pair<QString, QString>>{
             {"{", "}"}, {"(", ")"}, {"[", "]"}, {"<", ">"}, {"!", "!"}, {"#", "#"}, {"z", "z"}, {" ", " "}}) {
        // With braces this gives q'{'}', a text holding one apostrophe. A reader unaware of
        // q-strings takes '{' as the text and lets the last apostrophe open another, which runs on
        // to the next q' and swallows the code between the two.
        const QString q = "q'" + o + "'" + c + "'";
        przypadki.push_back({"update cennik set kod = " + q +
                                 " || gen_id(faktura_nr1, 1000) || (select max(nr) from dokument) || " + q +
                                 " where lp = -1",
                             false});
        // The closing delimiter and apostrophe are repeated inside a comment at the end, so that
        // quotes which look balanced to such a reader do not get the statement through.
        przypadki.push_back({"update cennik set kod = " + q + " || (select max(nr) from \"DOKUMENT\") || " + q +
                                 "/* " + c + "' */ where lp = -1",
                             false});
        // The counterpart that has to pass: two q-strings side by side, and a comment with a lone
        // opening delimiter that must not start a text.
        przypadki.push_back({"update cennik set kod = " + q + " || " + q + " where lp = -1 /*" + o + "*/", true});
    }

    // One snapshot serves every statement, as none of them may change anything it covers.
    const QStringList przed = pozaKatalogiem(*db);
    for (const Przypadek& p : przypadki) {
        QString powod;
        EXPECT_EQ(SqlPakietuDozwolony(p.sql, &powod), p.dozwolony) << p.sql.toStdString() << ": " << powod.toStdString();
        // Refused statements are only checked and never reach the database. Accepted ones run for
        // real, which also proves that the engine can parse what the check let through.
        if (!p.dozwolony) continue;
        Pakiet pakiet;
        pakiet.kroki = {sql({p.sql})};
        const auto w = importuj(pakiet);
        EXPECT_EQ(w.stan, WynikImportuCen::Zakonczony) << p.sql.toStdString() << ": " << w.komunikat.toStdString();
        EXPECT_EQ(pozaKatalogiem(*db), przed) << p.sql.toStdString();
    }
    // Shows that accepted statements really took effect. One of them set lp of SZ_3SZ to the
    // current year, and the later ones must not have touched that value.
    EXPECT_EQ(liczba("select count(*) from cennik where cennik_symbol = 'SZ_3SZ' and lp = extract(year from current_date)"),
              1);
}

// The server's plan names every table a statement reads, through views and
// subqueries: the import runs no statement whose plan reads another table.
TEST_F(ImportCen, PlanNamesTheTablesTheServerReads)
{
    struct Przypadek {
        const char* sql;
        QStringList tabele;
    };
    // The view is expected to be resolved into the tables beneath it, and the alias c into CENNIK.
    // A plain insert of values reads no table, so its list is empty.
    const Przypadek przypadki[] = {
        {"update cennik set lp = (select count(*) from v_faktury) where lp = -1", {"FAKTURA", "KLIENT", "FAKTURA_EL", "CENNIK"}},
        {"update cennik c set lp = 1 where exists (select 1 from jm where jm = c.jm)", {"JM", "CENNIK"}},
        {"insert into jm (jm) values ('X')", {}},
    };
    for (const auto& p : przypadki) {
        zdb::Statement st(*db, &db->defaultTransaction());
        // The statement is prepared but never executed, since the plan is available after
        // preparation. No data changes here.
        st.prepare(p.sql, false);
        QStringList t = TabelePlanu(st.plan());
        // A table read twice appears twice in the plan. Removing duplicates keeps the first
        // occurrence, so the expected lists have to follow the order of the plan.
        t.removeDuplicates();
        EXPECT_EQ(t, p.tabele) << p.sql << "\n" << st.plan().toStdString();
    }
}
