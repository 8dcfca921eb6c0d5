/*
 * Exercises TKopiuj on test databases: copying records inside one database, writing a document to
 * a file or to memory, and opening such data in the same or a second database. A test sets the
 * target keys and options on a TKopiuj, makes the call, then finds the stored rows through the new
 * keys left in that object's fields. Row counts taken before and after show whether a refused or
 * stopped import left something behind. Where a file has to be damaged or old, FileBuilder writes
 * it record by record. The last test compares the built-in document schema with the one read from
 * a database.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <limits>

#include "common/Common.h"
#include "common/Translate.h"
#include "common/UKopiuj.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "support/FixedClock.h"
#include "support/TestDatabase.h"

using testing_support::TestDatabase;

namespace {

// The tables covered by a counts() snapshot. Rows left in a table that is not listed here would go
// unnoticed by the before and after comparisons.
const QStringList kAllTables = {"SYSTEM", "SYSTEM_NAZWA", "SYSTEM_PARAM", "TYP", "TYP_NAZWA", "TYP_CECHA", "TABELATYP",
                                "TABELATYP_CECHA", "CECHA", "CECHA_NAZWA", "CECHA_WARTOSC", "CENNIKGR", "CENNIKGR_NAZWA",
                                "CENNIK", "CENNIK_NAZWA", "CENNIK_PARAM", "SYSTEMCENNIK", "TABELACENNIK", "KLIENT",
                                "KLIENT_ADRES", "DOKUMENT", "OKNO", "SKRZYDLO", "SKRZYDLOCECHA", "OKNODODATEK", "DODATEK", "RABAT"};

// Returns the first value as an int, so it also serves to read a single number such as lp. A null
// converts to 0, so a check against 0 can't tell the two apart.
int count(zdb::Database& db, const QString& sql, const QVariantMap& p = {})
{
    return db.queryValue(sql, p).toInt();
}

// Compares by number of rows only: a row changed in place leaves the snapshot equal. The name is
// joined into the text because SQL can't bind a table name as a parameter.
QMap<QString, int> counts(zdb::Database& db)
{
    QMap<QString, int> m;
    for (const QString& t : kAllTables) m[t] = count(db, "select count(*) from " + t);
    return m;
}

// Sets the global user that imports run under. The names matter: an opened document is expected to
// carry "Anna Nowak", first and last name joined, as its handlowiec.
struct Session {
    Session()
    {
        LoginUser = "SYSDBA";
        UserFirstName = "Anna";
        UserLastName = "Nowak";
    }
};

// Builds record transfer files by hand (old writers, damaged files).
struct FileBuilder {
    // The position of a name in these two lists is the number that stands for it in the file, so
    // rows must be built with the same lists as the dictionaries.
    TDataFile f;
    QStringList tables, fields;
    FileBuilder(const QStringList& t, const QStringList& fl) : tables(t), fields(fl)
    {
        // The dictionaries come first: a "@" record opens each one, followed by one byte record
        // per name holding its index. The index is cast to one byte, so a list can hold at most
        // 256 names.
        f.WriteString("@", "TABLES");
        for (int i = 0; i < t.size(); ++i) f.WriteByte(t[i], static_cast<std::uint8_t>(i));
        f.WriteString("@", "FIELDS");
        for (int i = 0; i < fl.size(); ++i) f.WriteByte(fl[i], static_cast<std::uint8_t>(i));
    }
    // Starts a row by writing the table's index under "@"; the fields written next belong to it. A
    // name missing from the list gives -1, so each name used must be in the constructor's lists.
    void row(const QString& table) { f.WriteString("@", QString::number(tables.indexOf(table))); }
    QString tag(const QString& field) { return QString::number(fields.indexOf(field)); }
    // A window row written the old way: text as one-byte strings.
    void oldWindow(const QString& name)
    {
        // The keys are the same on each call. Two such windows in one file are still both stored,
        // because the import gives them new keys and puts them in the document being filled.
        row("OKNO");
        f.WriteInteger(tag("OKNO_ID"), 1);
        f.WriteInteger(tag("DOKUMENT_ID"), 1);
        f.WriteInteger(tag("LP"), 1);
        f.WriteFloat(tag("VAT"), 23.0);
        f.WriteString(tag("NAZWA"), name);
        // In a one-byte string "@N" stands for null, which the test of old window files checks by
        // reading opis back. The same two characters in a wide string are ordinary text.
        f.WriteString(tag("OPIS"), "@N");
        f.WriteInteger(tag("ILOSC"), 2);
    }
};

// Also holds names that only the damaged files need: NOSUCH is in the dictionary but is no column
// of OKNO. With 14 names the valid indexes are 0 to 13, and SZER, for example, is written as "7".
const QStringList kWindowFields = {"OKNO_ID", "DOKUMENT_ID", "LP", "VAT", "NAZWA", "OPIS", "ILOSC", "SZER", "DATA", "NOSUCH", "NR1", "TYP", "KLIENT_ID", "WALUTA"};

class Transfer : public ::testing::Test {
protected:
    // Declaration order counts: db is made from a, so a has to come first, and on destruction the
    // connection goes before the database it belongs to.
    Session session;
    TestDatabase a;
    std::unique_ptr<zdb::Database> db = a.connect();
    QTemporaryDir dir;
};

TEST_F(Transfer, CopiesCatalogueRecordsWithNewSymbolsAndUniqueNames)
{
    const int typy = count(*db, "select count(*) from typ");
    QStringList nowe;
    // Both copies are made before the commit, so the second has to find a free symbol while the
    // first is still uncommitted in the same transaction.
    for (int i = 0; i < 2; ++i) {
        TKopiuj k(*db);
        k.NEW_LP = 7;
        k.KopiujTyp("PCV70", "PCV_O1");
        nowe << k.TYP_SYMBOL;
    }
    db->defaultTransaction().commitRetaining();
    EXPECT_EQ(count(*db, "select count(*) from typ"), typy + 2);
    EXPECT_NE(nowe[0], nowe[1]);
    for (const QString& t : nowe) {
        SCOPED_TRACE(t.toStdString());
        // The symbol is a T and a positive number: "T12" passes because mid(1) gives 12, while
        // "Tx" fails because toInt gives 0 for text that is no number.
        EXPECT_TRUE(t.startsWith('T') && t.mid(1).toInt() > 0);
        const QVariantMap p{{"T", t}};
        EXPECT_EQ(count(*db, "select lp from typ where sys_symbol = 'PCV70' and typ_symbol = :T", p), 7);
        const QString sym = db->queryValue("select symbol from typ where typ_symbol = :T", p).toString();
        EXPECT_TRUE(sym.toLongLong() > 0) << sym.toStdString();   // digits only
        for (const char* tab : {"typ_nazwa", "typ_cecha", "tabelatyp", "tabelatyp_cecha"}) {
            // The copy is measured against its source instead of fixed numbers, so changes to the
            // sample data of PCV_O1 don't break the test.
            EXPECT_EQ(count(*db, QString("select count(*) from %1 where typ_symbol = :T").arg(tab), p),
                      count(*db, QString("select count(*) from %1 where typ_symbol = 'PCV_O1'").arg(tab)))
                << tab;
        }
        // Same system, same language: the name takes the new key.
        const QString pl = db->queryValue("select nazwa from typ_nazwa where typ_symbol = :T and jezyk = 'PL'", p).toString();
        EXPECT_TRUE(pl.endsWith(" (" + t + ")")) << pl.toStdString();
    }

    // A system (with its types), a group (with its items), a feature.
    TKopiuj s(*db);
    // Copying a system has to carry its types and their table links along, so those rows are
    // counted under the new system symbol below.
    s.KopiujSystem("ALU60");
    EXPECT_TRUE(s.SYS_SYMBOL.startsWith('S'));
    TKopiuj g(*db);
    g.KopiujCennikGr("G_SZYBY");
    TKopiuj c(*db);
    c.NEW_LP = 3;
    c.KopiujCeche("SZYBA");
    db->defaultTransaction().commitRetaining();
    const QVariantMap ps{{"S", s.SYS_SYMBOL}}, pg{{"G", g.GRUPA_SYMBOL}}, pc{{"C", c.CECHA_SYMBOL}};
    EXPECT_EQ(count(*db, "select count(*) from typ where sys_symbol = :S", ps), count(*db, "select count(*) from typ where sys_symbol = 'ALU60'"));
    EXPECT_EQ(count(*db, "select count(*) from tabelatyp where sys_symbol = :S", ps),
              count(*db, "select count(*) from tabelatyp where sys_symbol = 'ALU60'"));
    EXPECT_TRUE(db->queryValue("select nazwa from system_nazwa where sys_symbol = :S and jezyk = 'PL'", ps).toString().endsWith(" (" + s.SYS_SYMBOL + ")"));
    EXPECT_EQ(count(*db, "select count(*) from cennik where grupa_symbol = :G", pg),
              count(*db, "select count(*) from cennik where grupa_symbol = 'G_SZYBY'"));
    // The names are reached through their items. The join counts only names attached to items of
    // the copied group, so names left under the old item symbols would make the numbers differ.
    EXPECT_EQ(count(*db, "select count(*) from cennik_nazwa n join cennik c on c.cennik_symbol = n.cennik_symbol where c.grupa_symbol = :G", pg),
              count(*db, "select count(*) from cennik_nazwa n join cennik c on c.cennik_symbol = n.cennik_symbol where c.grupa_symbol = 'G_SZYBY'"));
    EXPECT_EQ(count(*db, "select lp from cecha where cecha_symbol = :C", pc), 3);
    EXPECT_EQ(count(*db, "select count(*) from cecha_wartosc where cecha_symbol = :C", pc),
              count(*db, "select count(*) from cecha_wartosc where cecha_symbol = 'SZYBA'"));
}

TEST_F(Transfer, CopiesPositionsIntoADocumentWithNewKeys)
{
    const auto before = counts(*db);
    TKopiuj s(*db);
    // The target has to be set before the call: a wing needs both the document and the window it
    // goes into, while a window or an extra needs the document only.
    s.DOKUMENT_ID = 201;
    s.OKNO_ID = 302;
    s.KopiujSkrzydlo(400);
    TKopiuj o(*db);
    o.DOKUMENT_ID = 201;
    o.NEW_LP = 9;
    o.KopiujOkno(301);
    TKopiuj d(*db);
    d.DOKUMENT_ID = 201;
    d.NEW_LP = 8;
    d.KopiujDodatek(600);
    const auto after = counts(*db);
    // One wing comes from KopiujSkrzydlo and one along with window 301. Each brings 6 feature
    // rows, which makes the 12 on the next line.
    EXPECT_EQ(after["SKRZYDLO"], before["SKRZYDLO"] + 2);
    EXPECT_EQ(after["SKRZYDLOCECHA"], before["SKRZYDLOCECHA"] + 12);
    EXPECT_EQ(after["OKNO"], before["OKNO"] + 1);
    EXPECT_EQ(after["DODATEK"], before["DODATEK"] + 1);
    EXPECT_EQ(count(*db, "select okno_id from skrzydlo where skrzydlo_id = :S", {{"S", s.SKRZYDLO_ID}}), 302);
    EXPECT_EQ(count(*db, "select count(*) from skrzydlocecha where skrzydlo_id = :S and dokument_id = 201", {{"S", s.SKRZYDLO_ID}}), 6);
    EXPECT_EQ(count(*db, "select lp from okno where okno_id = :O and dokument_id = 201", {{"O", o.OKNO_ID}}), 9);
    EXPECT_EQ(count(*db, "select count(*) from skrzydlo where okno_id = :O and dokument_id = 201", {{"O", o.OKNO_ID}}), 1);
    EXPECT_EQ(count(*db, "select lp from dodatek where dodatek_id = :D and dokument_id = 201", {{"D", d.DODATEK_ID}}), 8);

    // A whole document for another customer, with a new number.
    TKopiuj doc(*db);
    // A customer set beforehand makes KopiujDokument skip the source's customer, which shows as
    // pominKlienta being true and the KLIENT count staying the same.
    doc.KLIENT_ID = 102;
    doc.KopiujDokument(201);
    const QVariantMap p{{"D", doc.DOKUMENT_ID}};
    EXPECT_TRUE(doc.pominKlienta);
    EXPECT_EQ(counts(*db)["KLIENT"], after["KLIENT"]);
    EXPECT_EQ(count(*db, "select klient_id from dokument where dokument_id = :D", p), 102);
    // Document 201 has number 1, so its copy gets the next one, 2.
    EXPECT_EQ(count(*db, "select nr1 from dokument where dokument_id = :D", p), 2);
    EXPECT_EQ(count(*db, "select count(*) from okno where dokument_id = :D", p), count(*db, "select count(*) from okno where dokument_id = 201"));
    EXPECT_EQ(count(*db, "select count(*) from skrzydlocecha where dokument_id = :D", p),
              count(*db, "select count(*) from skrzydlocecha where dokument_id = 201"));
}

// Two files go from one database to another. The first is a document whose customer the receiver
// can match, the second one whose customer has to be created there. The sender's changes are made
// only in db, so the receiver still holds the sample data unchanged.
TEST_F(Transfer, OpensADocumentFileInAnotherDatabase)
{
    // The sender: an order whose customer also exists at the receiver, with a
    // new address, a producer and texts that need quoting and Polish letters.
    db->executeSql("insert into klient_adres (klientadres_id, klient_id, adres) values (90001, 100, 'ul. Nowa 1')");
    // The producer is a key that means nothing in another database and must arrive as null. The
    // text "@N" must arrive as itself and not be read as the null mark of old files.
    db->executeSql("update dokument set producent_id = 103, opis = '@N' where dokument_id = 201");
    // The doubled quotes are SQL escapes: the stored text has a single one, as the checks at the
    // receiver expect.
    db->executeSql("update okno set nazwa = 'Okno O''Brien, Łódź', opis = 'Zażółć O''Brien' where okno_id = 302");
    db->defaultTransaction().commitRetaining();
    const QString dok = dir.filePath("201.dok");
    TKopiuj(*db).ZapiszDokument(201, dok);
    // A customer whose NIP exists under another name, named O'Brien from Łódź.
    db->executeSql("update klient set nazwa = 'O''Brien', miasto = 'Łódź' where klient_id = 101");
    db->defaultTransaction().commitRetaining();
    const QString dok2 = dir.filePath("200.dok");
    TKopiuj(*db).ZapiszDokument(200, dok2);

    TestDatabase other;
    auto b = other.connect();
    const auto before = counts(*b);
    {
        TKopiuj k(*b);
        // With nowyNumer off the import tries to keep the file's number, and a clash is put to
        // pytanie. Answering daNowy lets the import go on under a fresh number.
        k.nowyNumer = false;
        QString asked;
        k.pytanie = [&](QObject*, const QString& text) { asked = text; return daNowy; };
        k.otworz(dok, DocumentTransferTables());
        b->defaultTransaction().commitRetaining();
        EXPECT_EQ(asked, DocumentKindText(tdZamowienie) + " 1/ZAM");
        EXPECT_EQ(k.KLIENT_ID, 100);   // matched by name, address and city
        const QVariantMap p{{"D", k.DOKUMENT_ID}};
        EXPECT_NE(count(*b, "select nr1 from dokument where dokument_id = :D", p), 1);
        EXPECT_EQ(count(*b, "select klient_id from dokument where dokument_id = :D", p), 100);
        EXPECT_TRUE(b->queryValue("select producent_id from dokument where dokument_id = :D", p).isNull());
        EXPECT_EQ(b->queryValue("select opis from dokument where dokument_id = :D", p).toString(), "@N");
        // The salesman is the user who opens the file, taken from the global names, not the one
        // stored by the sender.
        EXPECT_EQ(b->queryValue("select handlowiec from dokument where dokument_id = :D", p).toString(), "Anna Nowak");
        EXPECT_EQ(b->queryValue("select nazwa from okno where dokument_id = :D and lp = 1", p).toString(), QString::fromUtf8("Okno O'Brien, Łódź"));
        EXPECT_EQ(b->queryValue("select opis from okno where dokument_id = :D and lp = 1", p).toString(), QString::fromUtf8("Zażółć O'Brien"));
        EXPECT_EQ(count(*b, "select count(*) from klient_adres where klient_id = 100"), 1);   // the file's addresses
        EXPECT_EQ(b->queryValue("select adres from klient_adres where klient_id = 100").toString(), "ul. Nowa 1");
        EXPECT_EQ(count(*b, "select count(*) from okno where dokument_id = :D", p), 2);
        EXPECT_EQ(count(*b, "select count(*) from dodatek where dokument_id = :D", p), 3);
        EXPECT_EQ(count(*b, "select count(*) from rabat where okno_id in (select okno_id from okno where dokument_id = :D)", p), 1);
    }
    // The customer was matched, so its record was reused and no KLIENT row was added.
    EXPECT_EQ(counts(*b)["KLIENT"], before["KLIENT"]);
    {
        // Holds the program's date for this block only, so the expected dates don't depend on the
        // day the test runs.
        const FixedClock clock(QDate(2024, 12, 31));
        TKopiuj k(*b);
        // nowyNumer keeps its default here, so a new number is given without a question and no
        // pytanie is needed.
        k.otworz(dok2, DocumentTransferTables());
        b->defaultTransaction().commitRetaining();
        // A new number, dated today by the program's clock, valid for the settings' term.
        const QVariantMap d{{"D", k.DOKUMENT_ID}};
        EXPECT_EQ(b->queryValue("select data from dokument where dokument_id = :D", d).toDate(), QDate(2024, 12, 31));
        // The term is read from the receiver's own settings. The fixed date makes the sum cross a
        // year end: a term of 14 days would give 14 January 2025.
        EXPECT_EQ(b->queryValue("select data_waznosci from dokument where dokument_id = :D", d).toDate(),
                  QDate(2024, 12, 31).addDays(b->queryValue("select oferta_termin from ustawienia").toInt()));
        EXPECT_GT(k.KLIENT_ID, 103);   // a new customer
        const QVariantMap p{{"K", k.KLIENT_ID}};
        // The NIP already belongs to a customer of this database under another name, so the new
        // record is stored without it.
        EXPECT_TRUE(b->queryValue("select nip from klient where klient_id = :K", p).isNull());
        EXPECT_EQ(b->queryValue("select nazwa from klient where klient_id = :K", p).toString(), "O'Brien");
        EXPECT_EQ(b->queryValue("select miasto from klient where klient_id = :K", p).toString(), QString::fromUtf8("Łódź"));
    }
    // Opening it again: the same number exists, and cancelling leaves nothing.
    const auto mid = counts(*b);
    TKopiuj k(*b);
    k.nowyNumer = false;
    // Answering daAnuluj makes otworz throw, so a caller has to treat a cancelled question as a
    // TransferError and not as a normal return.
    k.pytanie = [](QObject*, const QString&) { return daAnuluj; };
    EXPECT_THROW(k.otworz(dok, DocumentTransferTables()), TransferError);
    EXPECT_EQ(counts(*b), mid);
}

TEST_F(Transfer, NumberClashIsFoundWithANullSuffix)
{
    // In SQL a comparison with null is never true, so a plain "nr2 = value" would miss this
    // document and let the number be stored twice.
    db->executeSql("update dokument set nr2 = null where dokument_id = 200");
    db->defaultTransaction().commitRetaining();
    TKopiuj save(*db);
    // An empty name keeps the written data in the object instead of a file, which is why the same
    // object has to do the opening.
    save.ZapiszDokument(200, QString());
    bool asked = false;
    save.nowyNumer = false;
    save.pytanie = [&](QObject*, const QString&) { asked = true; return daNowy; };
    save.otworz(QString(), DocumentTransferTables());   // the copy kept in memory
    EXPECT_TRUE(asked);
    // The original and its copy: the answer daNowy stored a second document of this type.
    EXPECT_EQ(count(*db, "select count(*) from dokument where typ = 0"), 2);
}

TEST_F(Transfer, ProductionOrderFileCarriesTheFirmAndNoDiscounts)
{
    // A production order is itself a document, of typ 3, tied to the order it was made from by
    // fkdokument_id.
    db->executeSql("insert into dokument (dokument_id, fkdokument_id, typ, nr1, nr2, klient_id, waluta) "
                   "values (95000, 201, 3, 5, '/ZL', 100, 'PLN')");
    db->defaultTransaction().commitRetaining();
    const QString zlc = dir.filePath("201.zlc");
    TKopiuj out(*db);
    // Has to be set before saving, as it decides what is written: the firm in place of the
    // customer, and no discounts.
    out.zlecenie = true;
    out.ZapiszDokument(201, zlc);
    QFile f(zlc);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Reads the file without a database, using the built-in schema, so the checks see what was
    // written before an import can alter it.
    const TransferContent c = ReadTransferFile(f.readAll(), TransferSchema::documentSchema(), DocumentTransferTables());
    int rabaty = 0, dokumenty = 0;
    for (const TransferRow& r : c.rows) {
        rabaty += r.table == "RABAT";
        dokumenty += r.table == "DOKUMENT";
        if (r.table == "KLIENT") EXPECT_EQ(r.get("NAZWA").toString(), "Okna Demo Sp. z o.o.");
        if (r.table == "DODATEK") EXPECT_EQ(r.get("TYP").toInt(), 0);
    }
    EXPECT_EQ(rabaty, 0);
    // The order 201 and its production order 95000. This pair is accepted on opening, although two
    // ordinary documents in one file are refused.
    EXPECT_EQ(dokumenty, 2);

    TestDatabase other;
    auto b = other.connect();
    // Set in the receiver to a rate unlike the 23 used elsewhere in these tests, so that 8 on the
    // stored rows can only come from this setting.
    b->executeSql("update ustawienia set vat_zlec = 8");
    b->defaultTransaction().commitRetaining();
    TKopiuj in(*b);
    in.nowyNumer = false;
    in.pytanie = [](QObject*, const QString&) { return daNowy; };
    in.otworz(zlc, DocumentTransferTables());
    b->defaultTransaction().commitRetaining();
    // An import of this kind leaves two keys: DOKUMENT_ID for the order and ZLECENIE_ID for the
    // production order, which must point back to it.
    const QVariantMap p{{"D", in.DOKUMENT_ID}, {"Z", in.ZLECENIE_ID}};
    EXPECT_EQ(count(*b, "select fkdokument_id from dokument where dokument_id = :Z and typ = 3", p), in.DOKUMENT_ID);
    EXPECT_EQ(b->queryValue("select k.nazwa from klient k join dokument d on d.klient_id = k.klient_id where d.dokument_id = :D", p).toString(),
              "Okna Demo Sp. z o.o.");
    EXPECT_EQ(count(*b, "select count(*) from okno where dokument_id = :D", p), 2);
    // Counting the rows that meet all the conditions and expecting 2, the full number of windows,
    // proves that none kept the sender's margin, discount or rate.
    EXPECT_EQ(count(*b, "select count(*) from okno where dokument_id = :D and vat = 8 and marza = 0 and rabat = 0", p), 2);
    EXPECT_EQ(count(*b, "select count(*) from skrzydlo where dokument_id = :D and (okno_marza <> 0 or cechy_marza <> 0)", p), 0);
    EXPECT_EQ(count(*b, "select count(*) from skrzydlocecha where dokument_id = :D and marza <> 0", p), 0);
    EXPECT_EQ(count(*b, "select count(*) from oknododatek where dokument_id = :D and (marza <> 0 or vat <> 8)", p), 0);
    EXPECT_EQ(count(*b, "select count(*) from dodatek where dokument_id = :D", p), 0);   // the order has services only
    EXPECT_EQ(count(*b, "select count(*) from rabat where dokument_id = :D or okno_id in (select okno_id from okno where dokument_id = :D)", p), 0);
}

TEST_F(Transfer, OpensAnOldWindowFileWithOneByteTexts)
{
    FileBuilder fb({"OKNO"}, kWindowFields);
    fb.oldWindow("Okno stare");
    const QString okn = dir.filePath("stare.okn");
    // Save writes to FileName, so the name has to be set first.
    fb.f.FileName = okn;
    fb.f.Save();
    TKopiuj k(*db);
    // A window file has no document of its own: DOKUMENT_ID says where the window goes and NEW_LP
    // replaces the position 1 written in the file.
    k.DOKUMENT_ID = 200;
    k.NEW_LP = 5;
    k.otworz(okn, WindowTransferTables());
    const QVariantMap p{{"O", k.OKNO_ID}};
    EXPECT_EQ(db->queryValue("select nazwa from okno where okno_id = :O and dokument_id = 200 and lp = 5", p).toString(), "Okno stare");
    EXPECT_TRUE(db->queryValue("select opis from okno where okno_id = :O", p).isNull());
    EXPECT_EQ(count(*db, "select ilosc from okno where okno_id = :O", p), 2);
}

// Each case adds one fault after a valid window and expects a TransferError with the right text
// and unchanged counts. The good window matters: it must not stay in the database when a later
// record is refused.
TEST_F(Transfer, RefusesBadFilesAndLeavesEverythingAsItWas)
{
    // The expected messages are read from the language file, so it has to be loaded and the
    // language set before the first import.
    LngIni = platform::IniFile::open(QStringLiteral(ZORVA_SOURCE_DIR) + "/resources/ZORVA500.LNG");
    UiLanguageCode = "EN";
    // Puts the language back even when an assertion leaves the test early; a later test compares a
    // Polish message word for word.
    struct Restore { ~Restore() { UiLanguageCode = "PL"; } } restore;

    struct Case {
        const char* name;
        QStringList tables;
        QStringList allowed;
        // Receives a builder that already holds one good window and appends the fault to it.
        std::function<void(FileBuilder&)> bad;
        int textId;
        QString names;   // what the message must name
    };
    const QStringList okn = WindowTransferTables(), dok = DocumentTransferTables();
    // The faults lie just beyond what the reader accepts: table index 7 with one or two tables
    // listed, field index 99 with 14 fields, 70000 where a 16-bit number can't hold it, and a name
    // of 200 characters. The case "cut short" adds a sound window and is damaged later, on the
    // finished bytes.
    const std::vector<Case> cases = {
        {"cut short", {"OKNO"}, okn, [](FileBuilder& f) { f.oldWindow("b"); }, kTxtTransferCorrupt, {}},
        {"table index", {"OKNO"}, okn, [](FileBuilder& f) { f.f.WriteString("@", "7"); }, kTxtTransferIndex, {}},
        {"field index", {"OKNO"}, okn, [](FileBuilder& f) { f.row("OKNO"); f.f.WriteInteger("99", 1); }, kTxtTransferIndex, {}},
        {"settings row", {"OKNO", "USTAWIENIA"}, okn, [](FileBuilder& f) { f.row("USTAWIENIA"); }, kTxtTransferTable, "USTAWIENIA"},
        {"customer in a window file", {"OKNO", "KLIENT"}, okn, [](FileBuilder& f) { f.row("KLIENT"); }, kTxtTransferTable, "KLIENT"},
        {"unknown column", {"OKNO"}, okn, [](FileBuilder& f) { f.row("OKNO"); f.f.WriteInteger(f.tag("NOSUCH"), 1); }, kTxtTransferColumn, "NOSUCH"},
        {"text for an integer", {"OKNO"}, okn, [](FileBuilder& f) { f.row("OKNO"); f.f.WriteWideString(f.tag("SZER"), "x"); }, kTxtTransferValue, "SZER"},
        {"integer out of range", {"OKNO"}, okn, [](FileBuilder& f) { f.row("OKNO"); f.f.WriteInteger(f.tag("SZER"), 70000); }, kTxtTransferValue, "SZER"},
        {"NaN date", {"OKNO", "DOKUMENT"}, dok,
         [](FileBuilder& f) { f.row("DOKUMENT"); f.f.WriteDate(f.tag("DATA"), std::numeric_limits<double>::quiet_NaN()); }, kTxtTransferValue, "DATA"},
        {"infinite number", {"OKNO"}, okn,
         [](FileBuilder& f) { f.row("OKNO"); f.f.WriteFloat(f.tag("VAT"), std::numeric_limits<double>::infinity()); }, kTxtTransferValue, "VAT"},
        {"too long", {"OKNO"}, okn, [](FileBuilder& f) { f.row("OKNO"); f.f.WriteWideString(f.tag("NAZWA"), QString(200, QChar(0x141))); }, kTxtTransferValue, "NAZWA"},
    };

    // The caller's unsaved work in the same transaction.
    db->executeSql("insert into klient (klient_id, nazwa, adres, miasto, typ) values (90100, 'Nowy', 'A', 'B', 0)");
    // Taken after the uncommitted insert, so the snapshot includes that customer and would differ
    // if a refused import rolled back the whole transaction.
    const auto before = counts(*db);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileBuilder fb(c.tables, kWindowFields);
        fb.oldWindow("Dobre okno");
        c.bad(fb);
        QByteArray bytes = fb.f.stream();
        // Losing the last 3 bytes cuts into the final record, so the stream ends in the middle of
        // a value.
        if (QString(c.name) == "cut short") bytes.chop(3);
        const QString fn = dir.filePath("bad.okn");
        QFile out(fn);
        // The file name is reused in every round; without Truncate the tail of a longer earlier
        // file could remain behind the new bytes.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        TKopiuj k(*db);
        k.DOKUMENT_ID = 200;
        try {
            k.otworz(fn, c.allowed);
            ADD_FAILURE() << "accepted";
        } catch (const TransferError& e) {
            QString expected;
            ASSERT_TRUE(ReadLanguageText(c.textId, expected));
            // Only the part before the first ';' is compared, and of that only the text before the
            // first '%', where a value is filled in. A text without '%' is compared whole, since
            // left(-1) returns the entire string.
            expected = expected.section(';', 0, 0);
            EXPECT_TRUE(e.message().startsWith(expected.left(expected.indexOf('%')))) << e.message().toStdString();
            if (!c.names.isEmpty()) EXPECT_TRUE(e.message().contains(c.names)) << e.message().toStdString();
        }
        EXPECT_EQ(counts(*db), before);
    }
    // The refusals undid only their own work: the customer inserted before them is still in the
    // open transaction.
    EXPECT_EQ(count(*db, "select count(*) from klient where klient_id = 90100"), 1);

    // A database error after valid rows (a window without its document) rolls them back too.
    FileBuilder fb({"OKNO"}, kWindowFields);
    fb.oldWindow("Jedno");
    fb.oldWindow("Drugie");
    TKopiuj k(*db);
    k.DOKUMENT_ID = 200;
    // Loads the bytes straight into the object; the empty name given to otworz then makes it read
    // them instead of a file.
    k.dane.SetData(fb.f.stream());
    EXPECT_NO_THROW(k.otworz(QString(), okn));
    EXPECT_EQ(counts(*db)["OKNO"], before["OKNO"] + 2);
    TKopiuj orphan(*db);
    // No document has this key, so the file is valid but storing its windows fails in the
    // database. The error need not be a TransferError, hence the check for any exception.
    orphan.DOKUMENT_ID = 99999999;
    orphan.dane.SetData(fb.f.stream());
    EXPECT_ANY_THROW(orphan.otworz(QString(), okn));
    // Still the two windows of the successful import above: the failed one added none and removed
    // none.
    EXPECT_EQ(counts(*db)["OKNO"], before["OKNO"] + 2);
}

// A document file holds exactly one document; a file of a customer and its
// addresses, two documents, or windows without a document are refused and
// store nothing.
TEST_F(Transfer, DocumentFileMustHoldExactlyOneDocument)
{
    const QStringList tables = {"KLIENT", "KLIENT_ADRES", "DOKUMENT", "OKNO"};
    // Has to include the seven names that oldWindow writes, besides those used by the two helpers
    // below.
    const QStringList fields = {"KLIENT_ID", "NAZWA", "ADRES", "MIASTO", "TYP", "KLIENTADRES_ID", "DOKUMENT_ID",
                                "NR1", "WALUTA", "OKNO_ID", "LP", "VAT", "OPIS", "ILOSC"};
    // The addresses get keys from 1 upwards and all point to customer 1, the key written in the
    // customer's own row.
    auto customer = [](FileBuilder& f, int addresses) {
        f.row("KLIENT");
        f.f.WriteInteger(f.tag("KLIENT_ID"), 1);
        f.f.WriteWideString(f.tag("NAZWA"), "Klient z pliku");
        f.f.WriteWideString(f.tag("ADRES"), "ul. Plikowa 1");
        f.f.WriteWideString(f.tag("MIASTO"), "Opole");
        f.f.WriteInteger(f.tag("TYP"), 0);
        for (int i = 0; i < addresses; ++i) {
            f.row("KLIENT_ADRES");
            f.f.WriteInteger(f.tag("KLIENTADRES_ID"), i + 1);
            f.f.WriteInteger(f.tag("KLIENT_ID"), 1);
            f.f.WriteWideString(f.tag("ADRES"), QString("ul. Adresowa %1").arg(i));
        }
    };
    auto document = [](FileBuilder& f, int typ) {
        f.row("DOKUMENT");
        f.f.WriteInteger(f.tag("DOKUMENT_ID"), 1);
        f.f.WriteInteger(f.tag("TYP"), typ);
        f.f.WriteInteger(f.tag("NR1"), 1);
        f.f.WriteInteger(f.tag("KLIENT_ID"), 1);
        f.f.WriteWideString(f.tag("WALUTA"), "PLN");
    };
    struct Case {
        const char* name;
        std::function<void(FileBuilder&)> write;
        bool accepted;
    };
    // The lambdas hold references to customer and document, so the list must not outlive this
    // function. The sound file comes last and shows that the same helpers do produce an acceptable
    // one.
    const std::vector<Case> cases = {
        {"a customer and many addresses", [&](FileBuilder& f) { customer(f, 2000); }, false},
        {"two documents", [&](FileBuilder& f) { customer(f, 1); document(f, 0); f.oldWindow("A"); document(f, 1); }, false},
        {"windows before the document", [&](FileBuilder& f) { f.oldWindow("A"); document(f, 0); }, false},
        {"two customers", [&](FileBuilder& f) { customer(f, 0); customer(f, 0); document(f, 0); }, false},
        {"nothing but the dictionaries", [](FileBuilder&) {}, false},
        {"one document", [&](FileBuilder& f) { customer(f, 1); document(f, 0); f.oldWindow("A"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew in each round, so a case is measured only against the state right before it.
        const auto before = counts(*db);
        FileBuilder fb(tables, fields);
        c.write(fb);
        const QString fn = dir.filePath("plik.dok");
        fb.f.FileName = fn;
        fb.f.Save();
        TKopiuj k(*db);
        if (c.accepted) {
            ASSERT_NO_THROW(k.otworz(fn, DocumentTransferTables()));
            EXPECT_EQ(counts(*db)["DOKUMENT"], before["DOKUMENT"] + 1);
            EXPECT_EQ(count(*db, "select count(*) from okno where dokument_id = :D", {{"D", k.DOKUMENT_ID}}), 1);
            continue;
        }
        try {
            k.otworz(fn, DocumentTransferTables());
            ADD_FAILURE() << "accepted";
        } catch (const TransferError& e) {
            // The whole Polish text is compared, so this relies on the interface language being
            // PL.
            EXPECT_EQ(e.message(), QString::fromUtf8("Plik nie zawiera dokumentu albo zawiera więcej niż jeden dokument."));
        }
        EXPECT_EQ(counts(*db), before);
    }
}

// An import reports its progress as it goes, and a stop asked for through it
// rolls back everything it stored.
TEST_F(Transfer, ImportReportsProgressAndCanBeStopped)
{
    const QStringList tables = {"DOKUMENT", "OKNO"};
    const QStringList fields = {"DOKUMENT_ID", "TYP", "NR1", "KLIENT_ID", "WALUTA", "OKNO_ID", "LP", "VAT", "NAZWA", "OPIS", "ILOSC"};
    FileBuilder fb(tables, fields);
    fb.row("DOKUMENT");
    fb.f.WriteInteger(fb.tag("DOKUMENT_ID"), 1);
    fb.f.WriteInteger(fb.tag("TYP"), 0);
    fb.f.WriteInteger(fb.tag("NR1"), 1);
    fb.f.WriteInteger(fb.tag("KLIENT_ID"), 1);
    fb.f.WriteWideString(fb.tag("WALUTA"), "PLN");
    // So many windows make the import long enough to report its progress many times.
    for (int i = 0; i < 3000; ++i) fb.oldWindow(QString("Okno %1").arg(i));
    const QString fn = dir.filePath("dlugi.dok");
    fb.f.FileName = fn;
    fb.f.Save();
    const qint64 size = QFileInfo(fn).size();

    const auto before = counts(*db);
    {
        TKopiuj k(*db);
        // The file has no KLIENT row, so the customer must be given here; the key 1 in the
        // document row is not used for it.
        k.KLIENT_ID = 100;
        std::vector<std::pair<qint64, qint64>> steps;
        // Receives the position and the total in bytes, and returns true to let the import go on.
        k.postep = [&](qint64 done, qint64 total) {
            steps.emplace_back(done, total);
            return true;
        };
        k.otworz(fn, DocumentTransferTables());
        // Stops the test when there are too few steps; front() and back() below must not be called
        // on an empty list.
        ASSERT_GT(steps.size(), 10u);
        for (size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i].second, size);
            // Equal neighbours are allowed: progress may stand still but must not go back.
            if (i > 0) EXPECT_GE(steps[i].first, steps[i - 1].first);
        }
        EXPECT_EQ(steps.front().first, 0);
        EXPECT_EQ(steps.back().first, size);
        EXPECT_EQ(count(*db, "select count(*) from okno where dokument_id = :D", {{"D", k.DOKUMENT_ID}}), 3000);
        // otworz leaves the commit to its caller, so this removes the 3000 windows and returns the
        // database to the state in before, which the second half compares with.
        db->defaultTransaction().rollbackRetaining();
    }
    // Stopped while storing: nothing stays, the caller's own work included.
    db->executeSql("insert into klient (klient_id, nazwa, adres, miasto, typ) values (90100, 'Nowy', 'A', 'B', 0)");
    TKopiuj k(*db);
    k.KLIENT_ID = 100;
    // Returns false from the halfway point on, which stops the import. With a total of 1000 it
    // goes on at 499 and stops at 500.
    k.postep = [&](qint64 done, qint64 total) { return done < total / 2; };
    try {
        k.otworz(fn, DocumentTransferTables());
        ADD_FAILURE() << "not stopped";
    } catch (const TransferError& e) {
        EXPECT_EQ(e.message(), "Operacja przerwana");
    }
    // The caller's uncommitted customer survives the stop; only what the import stored is rolled
    // back.
    EXPECT_EQ(count(*db, "select count(*) from klient where klient_id = 90100"), 1);
    auto after = counts(*db);
    // Takes off that customer, inserted after the snapshot, so that all the other counts can be
    // compared directly.
    after["KLIENT"] -= 1;
    EXPECT_EQ(after, before);
}

// The built-in schema lets a file be read without a database, so it has to follow each change to
// these tables. A column added, moved or resized in only one of the two makes this test fail.
TEST(TransferSchemaTest, BuiltInDocumentSchemaMatchesTheDatabase)
{
    TestDatabase a;
    auto db = a.connect();
    const TransferSchema live = TransferSchema::fromDatabase(*db, DocumentTransferTables());
    const TransferSchema built = TransferSchema::documentSchema();
    for (const QString& t : DocumentTransferTables()) {
        SCOPED_TRACE(t.toStdString());
        const TransferTable* l = live.table(t);
        const TransferTable* b = built.table(t);
        // Both pointers are checked first, since a table unknown to either schema would otherwise
        // be dereferenced as null.
        ASSERT_TRUE(l && b);
        // Has to end the test on a mismatch, because the loop uses one index for both lists.
        // Columns are compared by position, so their order must agree too.
        ASSERT_EQ(l->columns.size(), b->columns.size());
        for (size_t i = 0; i < l->columns.size(); ++i) {
            EXPECT_EQ(l->columns[i].name, b->columns[i].name);
            EXPECT_EQ(l->columns[i].kind, b->columns[i].kind) << l->columns[i].name.toStdString();
            EXPECT_EQ(l->columns[i].length, b->columns[i].length) << l->columns[i].name.toStdString();
            EXPECT_EQ(l->columns[i].scale, b->columns[i].scale) << l->columns[i].name.toStdString();
            EXPECT_EQ(l->columns[i].storage, b->columns[i].storage) << l->columns[i].name.toStdString();
        }
    }
}

}  // namespace
