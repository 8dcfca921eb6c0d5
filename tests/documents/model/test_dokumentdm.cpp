// The document data module on a copy of the demo database: a document written
// through the module and read back, defaults and numbering of new rows, the
// production-order number, offer to order, renumbering, posting errors and
// the savepoint of edit dialogs.

#include <gtest/gtest.h>

#include <QDate>
#include <vector>

#include "common/Common.h"
#include "documents/model/DokumentDM.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageService.h"
#include "support/FixedClock.h"
#include "support/TestDatabase.h"

using testing_support::TestDatabase;

namespace {

// One open document module on its own connection.
struct OpenDoc {
    explicit OpenDoc(const TestDatabase& copy)
        : db(copy.connect()), main(*db), ctx(main), dm(ctx) {}
    // Members are built in the order they stand here, since main takes the database, ctx takes
    // main and dm takes ctx. They are destroyed in reverse, so the connection outlives everything
    // that refers to it; reordering these fields would break both.
    std::unique_ptr<zdb::Database> db;
    TDokumentMainServices main;
    TDokumentContext ctx;
    TFDokumentDM dm;
};

// Every test gets its own database copy and its own open module, so rows written in one test do
// not reach another. The helpers build documents through the module's datasets, while value() and
// settings() go to the same connection with plain SQL.
class DokumentDMTest : public ::testing::Test {
protected:
    // The module's "today": the last day of a year, so terms run into the next.
    static inline const QDate kToday{2024, 12, 31};
    // Set up with the fixture, so it is in force before SetUp opens the module and until after the
    // module is gone. Expected terms are counted from this day: 10 days later is 2025-01-10, 21
    // days later 2025-01-21.
    FixedClock clock{kToday};

    void SetUp() override
    {
        // These are globals that outlive a test, and the salesman test overwrites the user names,
        // so they are set again each time. They come before the module is built because new rows
        // take their user, salesman and texts from them.
        UiLanguageCode = QStringLiteral("PL");
        LoginUser = QStringLiteral("JAN");
        UserFirstName = QStringLiteral("Jan");
        UserLastName = QStringLiteral("Nowak");
        doc = std::make_unique<OpenDoc>(copy);
    }

    TFDokumentDM& dm() { return doc->dm; }
    zdb::Database& db() { return *doc->db; }
    // Runs on the module's own connection, so a test can look at rows the module has posted but
    // not yet committed.
    QVariant value(const QString& sql, const QVariantMap& p = {}) { return db().queryValue(sql, p); }
    void settings(const QString& assignments)
    {
        // The assignments go into the statement as raw SQL, so text values must bring their own
        // quotes. Nothing changes for the services until the settings dataset is reopened on the
        // next line, because it holds the row it read earlier.
        db().executeSql(QStringLiteral("update ustawienia set ") + assignments);
        doc->main.Ustawienia_IBQ().reopen();
    }

    // A new offer for customer 101, posted.
    int newOffer()
    {
        // Id 0 stands for no existing document; the insert below supplies the row that the detail
        // lists then belong to.
        dm().OpenTables(0, QStringLiteral("PL"));
        auto& d = dm().Dokument_IBQ;
        d.insert();
        d.field("TYP").setInteger(tdOferta);
        // The customer is required: a document posted without one is refused with "Wybierz
        // klienta.", as the posting-error test checks.
        d.field("KLIENT_ID").setInteger(101);
        d.field("DATA").setDate(kToday);
        d.post();
        return d.field("DOKUMENT_ID").asInteger();
    }

    // A posted window with its sashes (each a list of feature symbols), add-ons and discounts.
    struct Window { std::vector<std::vector<QString>> sashes; std::vector<QString> addons; std::vector<int> rabaty; };
    // Needs an open document with a current row. It works from master to detail: the window is
    // posted before its sashes, and a sash before its features, because a new detail row takes its
    // keys from the current master row. On return the new window is still current.
    void addWindow(const Window& w)
    {
        auto& m = dm();
        m.Okno_IBQ.insert();
        m.Okno_IBQ.field("SZER").setInteger(1000);
        m.Okno_IBQ.field("WYS").setInteger(1200);
        m.Okno_IBQ.post();
        for (const auto& features : w.sashes) {
            m.Skrzydlo_IBQ.insert();
            m.Skrzydlo_IBQ.field("SYS_SYMBOL").setString("PCV70");
            m.Skrzydlo_IBQ.field("TYP_SYMBOL").setString("PCV_O1");
            m.Skrzydlo_IBQ.post();
            // Features are numbered by hand from 1 again for each sash, while windows and window
            // add-ons get their LP from the module on insert.
            int lp = 1;
            for (const QString& f : features) {
                m.SkrzydloCecha_IBQ.insert();
                m.SkrzydloCecha_IBQ.field("CECHA_SYMBOL").setString(f);
                // This is the text "NULL", a symbol of four letters, and not an empty field.
                m.SkrzydloCecha_IBQ.field("CENNIK_SYMBOL").setString("NULL");
                m.SkrzydloCecha_IBQ.field("LP").setInteger(lp++);
                m.SkrzydloCecha_IBQ.post();
            }
        }
        for (const QString& c : w.addons) {
            m.oknododatek_ibq.insert();
            m.oknododatek_ibq.field("CENNIK_SYMBOL").setString(c);
            m.oknododatek_ibq.field("VAT").setInteger(23);
            m.oknododatek_ibq.post();
        }
        for (int r : w.rabaty) {
            m.OknoRabat_IBQ.insert();
            m.OknoRabat_IBQ.field("RABAT").setInteger(r);
            m.OknoRabat_IBQ.post();
        }
    }

    // Values of one column over the visible rows, in order.
    static QStringList column(zdb::Dataset& ds, const QString& name)
    {
        // Reads by row index and leaves the current row alone, so no scroll hook fires and the
        // detail lists stay put. That is what lets a test call it from inside OknoAfterScroll.
        QStringList out;
        const int fi = ds.fieldIndex(name);
        for (int row = 0; row < ds.recordCount(); ++row) out << ds.valueAt(row, fi).toString();
        return out;
    }

    // Declared before doc so that it is destroyed after it: the module and its connection are
    // closed before the copy goes away.
    TestDatabase copy;
    std::unique_ptr<OpenDoc> doc;
};

TEST_F(DokumentDMTest, OfferWithTwoWindowsIsReadBackWithEveryDetail)
{
    // The document is written by one module and checked by another on a second connection, so what
    // is compared comes from the database and not from rows still held in memory.
    const int id = newOffer();
    // Defaults of the document row.
    auto& d = dm().Dokument_IBQ;
    EXPECT_EQ(d.field("WALUTA").asString(), "PLN");
    EXPECT_DOUBLE_EQ(d.field("KURS").asDouble(), 1.0);
    EXPECT_EQ(d.field("USERNAME").asString(), "JAN");
    EXPECT_EQ(d.field("HANDLOWIEC").asString(), "Jan Nowak");
    for (const char* f : {"DOK_RABAT_STOPNIOWY", "OKNO_RABAT_STOPNIOWY", "DODATEK_RABAT_STOPNIOWY",
                          "USLUGA_RABAT_STOPNIOWY", "WYSLANE"})
        EXPECT_EQ(d.field(f).asString(), "0") << f;

    // The two windows differ in the number of sashes, features, add-ons and discounts, so a list
    // left over from the other window shows up as a wrong count or wrong symbols.
    const std::vector<Window> windows = {
        {{{"PROFIL", "SZYBA"}, {"PROFIL", "KOLOR", "OKUCIE"}}, {"PAR_ZEW", "PAR_WEW"}, {-5}},
        {{{"PROFIL"}}, {"MOSK_RAM"}, {-3, 2}},
    };
    for (const Window& w : windows) addWindow(w);

    // Document add-on and service, each with a discount, and a document discount.
    dm().Dodatek_IBQ.insert();
    dm().Dodatek_IBQ.field("CENNIK_SYMBOL").setString("PAR_ZEW");
    dm().Dodatek_IBQ.post();
    // The discount is inserted while its add-on is the current row, which is how it finds its
    // owner; the service and its discount below follow the same order.
    dm().DodatekRabat_IBQ.insert();
    dm().DodatekRabat_IBQ.field("RABAT").setInteger(-7);
    dm().DodatekRabat_IBQ.post();
    dm().Usluga_IBQ.insert();
    dm().Usluga_IBQ.field("CENNIK_SYMBOL").setString("US_MONTAZ");
    dm().Usluga_IBQ.post();
    dm().UslugaRabat_IBQ.insert();
    dm().UslugaRabat_IBQ.field("RABAT").setInteger(-9);
    dm().UslugaRabat_IBQ.post();
    dm().DokOknaRabat_IBQ.insert();
    dm().DokOknaRabat_IBQ.field("RABAT").setInteger(-4);
    dm().DokOknaRabat_IBQ.post();
    // The second connection sees only committed rows. The retaining form commits while keeping the
    // transaction context, so the first module's open datasets stay usable.
    db().defaultTransaction().commitRetaining();

    // Read back by a second module on its own connection.
    OpenDoc again(copy);
    TFDokumentDM& m = again.dm;
    int windowHook = 0, sashHook = 0;
    QStringList seenAtHook;
    // The sash ids are recorded inside the hook, not after the move. Comparing them later with the
    // final list proves that the sashes of the new window were already read when the hook ran.
    m.OknoAfterScroll = [&] { ++windowHook; seenAtHook << column(m.Skrzydlo_IBQ, "SKRZYDLO_ID").join(','); };
    m.SkrzydloAfterScroll = [&] { ++sashHook; };
    m.OpenTables(id, QStringLiteral("PL"));
    EXPECT_EQ(m.TypDok(), tdOferta);
    EXPECT_EQ(m.Klient_IBQ.field("KLIENT_ID").asInteger(), 101);
    ASSERT_EQ(m.Okno_IBQ.recordCount(), 2);
    EXPECT_EQ(column(m.Okno_IBQ, "LP"), QStringList({"1", "2"}));
    EXPECT_EQ(column(m.Okno_IBQ, "JMN"), QStringList({"szt.", "szt."}));

    // Starts from the second window so that setRecNo(0) in the first round is a real move. Without
    // it that round could find the cursor already in place and count no hook.
    m.Okno_IBQ.last();
    for (size_t wi = 0; wi < windows.size(); ++wi) {
        SCOPED_TRACE(wi);
        const Window& w = windows[wi];
        windowHook = 0;
        m.Okno_IBQ.setRecNo(static_cast<int>(wi));
        EXPECT_EQ(windowHook, 1);
        const int oknoId = m.Okno_IBQ.field("OKNO_ID").asInteger();
        // Every list shows the rows of this window only, on its first row.
        ASSERT_EQ(m.Skrzydlo_IBQ.recordCount(), static_cast<int>(w.sashes.size()));
        EXPECT_EQ(m.Skrzydlo_IBQ.recNo(), 0);
        EXPECT_EQ(seenAtHook.last(), column(m.Skrzydlo_IBQ, "SKRZYDLO_ID").join(','));
        for (const QString& v : column(m.Skrzydlo_IBQ, "OKNO_ID")) EXPECT_EQ(v.toInt(), oknoId);
        EXPECT_EQ(column(m.oknododatek_ibq, "CENNIK_SYMBOL"), QStringList(w.addons.begin(), w.addons.end()));
        EXPECT_EQ(m.oknododatek_ibq.recNo(), 0);
        QStringList rab;
        for (int r : w.rabaty) rab << QStringLiteral("%1.00").arg(r);
        EXPECT_EQ(column(m.OknoRabat_IBQ, "RABAT").size(), rab.size());
        for (size_t si = 0; si < w.sashes.size(); ++si) {
            sashHook = 0;
            m.Skrzydlo_IBQ.setRecNo(static_cast<int>(si));
            // The list already stands on its first sash after the window changed, so setRecNo(0)
            // moves nothing and calls no hook; a move to a later sash calls it once.
            EXPECT_EQ(sashHook, si == 0 ? 0 : 1);
            // The parameter lists are read by the formulas that ask for them.
            EXPECT_FALSE(m.SystemParam_IBQ.isOpen());
            EXPECT_FALSE(m.CennikParam_IBQ.isOpen());
            EXPECT_EQ(column(m.SkrzydloCecha_IBQ, "CECHA_SYMBOL"),
                      QStringList(w.sashes[si].begin(), w.sashes[si].end()));
            EXPECT_EQ(m.SkrzydloCecha_IBQ.recNo(), 0);
        }
    }
    EXPECT_EQ(column(m.Dodatek_IBQ, "CENNIK_SYMBOL"), QStringList({"PAR_ZEW"}));
    EXPECT_EQ(column(m.DodatekRabat_IBQ, "RABAT"), QStringList({"-7"}));
    EXPECT_EQ(column(m.Usluga_IBQ, "CENNIK_SYMBOL"), QStringList({"US_MONTAZ"}));
    EXPECT_EQ(column(m.UslugaRabat_IBQ, "RABAT"), QStringList({"-9"}));
    EXPECT_EQ(column(m.DokOknaRabat_IBQ, "RABAT"), QStringList({"-4"}));
    EXPECT_TRUE(m.DokRabat_IBQ.isEmpty());
    // Window discounts of the second window came back as entered.
    EXPECT_EQ(value("select count(*) from rabat where dokument_id = :D and okno_id is not null", {{"D", id}}).toInt(), 3);
}

TEST_F(DokumentDMTest, NewRowsTakeTheirDefaultsAndTheNextNumber)
{
    dm().OpenTables(200, QStringLiteral("PL"));   // demo offer: windows LP 1 and 2
    // Numbers in the database that the open lists do not show.
    db().executeSql("update okno set lp = 7 where okno_id = 301");
    // Add-ons and services share the table dodatek and differ by TYP. LP 9 goes to an add-on and
    // LP 4 to a service, so the next numbers must be 10 and 5; one shared count would give 10 for
    // both.
    db().executeSql("insert into dodatek (dodatek_id, dokument_id, typ, lp, vat, drukuj_rys) values (gen_id(id_gen, 1), 200, 0, 9, 23, 0)");
    db().executeSql("insert into dodatek (dodatek_id, dokument_id, typ, lp, vat, drukuj_rys) values (gen_id(id_gen, 1), 200, 1, 4, 23, 0)");
    const int sluzboweOkno = value("select first 1 okno_id from okno where dokument_id = 201").toInt();
    // A window add-on of another document with a high number. If the numbering looked beyond the
    // current window, the new window's first add-on below would get 41 instead of 1.
    db().executeSql("insert into oknododatek (oknododatek_id, okno_id, dokument_id, lp, vat, drukuj_rys) values (gen_id(id_gen, 1), :O, 201, 40, 23, 0)", {{"O", sluzboweOkno}});

    auto& m = dm();
    m.Okno_IBQ.insert();
    // The open list still shows LP 1 and 2, which would give 3. The expected 8 is the stored 7
    // plus one, so the number comes from the database and not from the visible rows.
    EXPECT_EQ(m.Okno_IBQ.field("LP").asInteger(), 8);
    EXPECT_EQ(m.Okno_IBQ.field("ILOSC").asInteger(), 1);
    EXPECT_EQ(m.Okno_IBQ.field("JM").asString(), "SZT");
    EXPECT_EQ(m.Okno_IBQ.field("JMN").asString(), "szt.");
    EXPECT_DOUBLE_EQ(m.Okno_IBQ.field("VAT").asDouble(), 23.0);
    EXPECT_EQ(m.Okno_IBQ.field("DOKUMENT_ID").asInteger(), 200);
    for (const char* f : {"SZER", "WYS", "MARZA", "RABAT", "BLOKADA_RYS"})
        EXPECT_EQ(m.Okno_IBQ.field(f).asDouble(), 0.0) << f;
    m.Okno_IBQ.post();
    // A new window sets the window's change mark and leaves the document's mark alone; the two are
    // kept apart so that a window editor can tell its own changes.
    EXPECT_TRUE(m.BylaZmianaOkna);
    EXPECT_FALSE(m.context().BylaZmiana());

    // A new window has no add-ons: the first gets 1, the next ones count on in this window only.
    for (int expected : {1, 2, 3}) {
        m.oknododatek_ibq.insert();
        EXPECT_EQ(m.oknododatek_ibq.field("LP").asInteger(), expected);
        EXPECT_EQ(m.oknododatek_ibq.field("OKNO_ID").asInteger(), m.Okno_IBQ.field("OKNO_ID").asInteger());
        m.oknododatek_ibq.field("VAT").setInteger(23);
        m.oknododatek_ibq.post();
    }
    m.Skrzydlo_IBQ.insert();
    EXPECT_EQ(m.Skrzydlo_IBQ.field("OKNO_ID").asInteger(), m.Okno_IBQ.field("OKNO_ID").asInteger());
    EXPECT_EQ(m.Skrzydlo_IBQ.field("TABLOCK").asInteger(), 1);
    m.Skrzydlo_IBQ.post();

    // A window of the offer whose last add-on has LP 4 gives 5.
    m.Okno_IBQ.locate("OKNO_ID", 300);
    db().executeSql("insert into oknododatek (oknododatek_id, okno_id, dokument_id, lp, vat, drukuj_rys) values (gen_id(id_gen, 1), 300, 200, 4, 23, 0)");
    // The add-on came in by direct SQL, so the window and its lists are read again before the next
    // one is numbered.
    m.odswiezOkno();
    m.oknododatek_ibq.insert();
    EXPECT_EQ(m.oknododatek_ibq.field("LP").asInteger(), 5);
    m.oknododatek_ibq.cancel();

    // Add-ons and services are numbered apart.
    const struct { zdb::Dataset* ds; int lp; int typ; } lists[] = {{&m.Dodatek_IBQ, 10, 0}, {&m.Usluga_IBQ, 5, 1}};
    for (const auto& c : lists) {
        // Cleared in every round, so the mark checked below can only come from this list's own
        // insert. It is checked before the post: starting a new row is enough to mark the
        // document.
        m.context().setBylaZmiana(false);
        c.ds->insert();
        EXPECT_EQ(c.ds->field("LP").asInteger(), c.lp) << qPrintable(c.ds->name());
        EXPECT_EQ(c.ds->field("TYP").asInteger(), c.typ);
        EXPECT_DOUBLE_EQ(c.ds->field("VAT").asDouble(), 23.0);
        EXPECT_EQ(c.ds->field("DRUKUJ_RYS").asInteger(), 0);
        EXPECT_EQ(c.ds->field("TABLOCK").asInteger(), 1);
        EXPECT_TRUE(m.context().BylaZmiana());
        c.ds->post();
    }
    // OstatnieLP returns the highest number in use, here that of the rows just posted; a new row
    // takes this value plus one.
    EXPECT_EQ(m.OstatnieLP(teOkno), 8);
    EXPECT_EQ(m.OstatnieLP(teDodatek), 10);
    EXPECT_EQ(m.OstatnieLP(teUsluga), 5);
}

TEST_F(DokumentDMTest, FirstWindowOfANewDocumentIsNumberOne)
{
    newOffer();
    // With no windows the last number is 0 and not an error or a null, which is what makes the
    // first window number 1.
    EXPECT_EQ(dm().OstatnieLP(teOkno), 0);
    dm().Okno_IBQ.insert();
    EXPECT_EQ(dm().Okno_IBQ.field("LP").asInteger(), 1);
}

TEST_F(DokumentDMTest, ProductionOrderTakesTheOrderNumberOnlyWithNrzSuffix)
{
    // The setting must be the whole mark #NRZ#; letter case and blanks around it do not matter. An
    // unclosed "#NRZ" or an ordinary suffix such as "/ZL" copies nothing.
    const struct { const char* suffix; bool copies; } cases[] = {
        {" #nrz# ", true}, {"#NRZ#", true}, {"#NRZ", false}, {"/ZL", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suffix);
        settings(QStringLiteral("zlecenie_nr2 = '%1', dodatkidozlec = 1, zamuslug_termin = 10").arg(c.suffix));
        dm().OpenTables(201, QStringLiteral("PL"));   // demo order 1/ZAM of customer 100
        dm().context().setBylaZmiana(false);
        auto& z = dm().Zlecenie_IBQ;
        z.insert();
        EXPECT_EQ(z.field("TYP").asInteger(), 3);
        EXPECT_EQ(z.field("FKDOKUMENT_ID").asInteger(), 201);
        EXPECT_EQ(z.field("KLIENT_ID").asInteger(), 100);
        EXPECT_EQ(z.field("WALUTA").asString(), "PLN");
        EXPECT_EQ(z.field("DODATKIDOZLEC").asInteger(), 1);
        EXPECT_EQ(z.field("PLATNOSC_SYMBOL").asString(), "GOTOWKA");
        EXPECT_EQ(z.field("DATA_ZAPLATY_ZAL").asDate(), kToday);
        // With the mark, both parts of the number come from order 1/ZAM. Without it NR1 stays null
        // and NR2 empty, and the configured suffix itself is not written into the new row.
        EXPECT_EQ(z.field("NR1").isNull(), !c.copies);
        EXPECT_EQ(z.field("NR2").asString(), c.copies ? "/ZAM" : "");
        EXPECT_TRUE(dm().context().BylaZmiana());
        z.post();
        EXPECT_EQ(dm().DodatkiDozlec(), 1);
        // Takes back the production order just posted, so the next round again starts from an
        // order that has none. The settings are written anew at the top of each round for the same
        // reason.
        db().defaultTransaction().rollbackRetaining();
    }
    // The service order: its term from the settings, the order's customer.
    dm().OpenTables(201, QStringLiteral("PL"));
    dm().ZamUslug_IBQ.insert();
    EXPECT_EQ(dm().ZamUslug_IBQ.field("TYP").asInteger(), 2);
    // The zamuslug_termin of 10 days counted from 2024-12-31, which carries the date into the next
    // year.
    EXPECT_EQ(dm().ZamUslug_IBQ.field("DATA_WAZNOSCI").asDate(), QDate(2025, 1, 10));
    EXPECT_EQ(dm().ZamUslug_IBQ.field("ZREALIZOWANE").asInteger(), 0);
    dm().ZamUslug_IBQ.post();
}

TEST_F(DokumentDMTest, NoweZamowienieResetsTheOfferPartsAndKeepsTheRest)
{
    settings("uslugidozam = 0, zam_termin = 21");
    // Fills the row with values that differ from the expected ones, so a field that NoweZamowienie
    // fails to reset is noticed. The rate 1.5 and currency EUR are there for the opposite check:
    // they must survive.
    db().executeSql("update dokument set wstep = 'intro', zakonczenie = 'end', zaliczka = 50, zrealizowane = 1, "
                    "data = date '2020-01-01', data_zaplaty_zal = date '2020-01-02', platnosc_symbol = 'PRZELEW', "
                    "kurs = 1.5, walutA = 'EUR' where dokument_id = 200");
    auto& d = dm().Dokument_IBQ;
    dm().OpenTables(200, QStringLiteral("PL"));
    QVariantMap before;
    for (const auto& f : d.fieldDefs()) before[f.name] = d.field(f.name).value();

    d.edit();
    // Changes the fields of the current row only, so the caller has to put the document into edit
    // before it and post afterwards. The document is then reopened, and the checks below see
    // stored values.
    dm().NoweZamowienie();
    d.post();
    db().defaultTransaction().commitRetaining();
    dm().OpenTables(200, QStringLiteral("PL"));

    const QDate today = kToday;
    // The full list of columns the change to an order may touch; an invalid QVariant means the
    // column must be null. The loop below demands that every other stored column keeps its old
    // value, so a column newly reset by NoweZamowienie has to be added here.
    const QVariantMap changed = {
        {"TYP", 1}, {"NR1", QVariant()}, {"NR2", QVariant()}, {"USLUGIDOZAM", 0}, {"DATA", today},
        {"DATA_WAZNOSCI", today.addDays(21)}, {"WSTEP", QVariant()}, {"ZAKONCZENIE", QVariant()},
        {"PLATNOSC_SYMBOL", "GOTOWKA"}, {"ZAL_PLATNOSC_SYMBOL", "GOTOWKA"}, {"DATA_ZAPLATY", today},
        {"DATA_ZAPLATY_ZAL", today}, {"ZALICZKA", 0}, {"ZREALIZOWANE", 0}, {"USERNAME", "JAN"},
        {"HANDLOWIEC", "Jan Nowak"}};
    // Compares by the type of the wanted value. Whole numbers are compared as doubles so that
    // decimal columns such as ZALICZKA fit too, and a null is refused explicitly, as it could
    // otherwise pass for 0.
    auto matches = [&](const QString& name, const QVariant& want) {
        const zdb::Field f = d.field(name);
        if (!want.isValid()) return f.isNull();
        if (want.typeId() == QMetaType::QDate) return f.asDate() == want.toDate();
        if (want.typeId() == QMetaType::Int) return !f.isNull() && f.asDouble() == want.toInt();
        return f.asString() == want.toString();
    };
    for (const auto& f : d.fieldDefs()) {
        if (f.name.endsWith("PLATNOSC_NAZWA")) continue;   // names of the payment kinds, joined
        if (f.calculated) continue;                       // display fields follow the columns
        if (changed.contains(f.name))
            EXPECT_TRUE(matches(f.name, changed[f.name])) << qPrintable(f.name) << " " << qPrintable(d.field(f.name).asString());
        else
            EXPECT_EQ(d.field(f.name).value(), before[f.name]) << qPrintable(f.name);
    }
    EXPECT_EQ(dm().TypDok(), tdZamowienie);
    EXPECT_EQ(dm().Okno_IBQ.recordCount(), 2);
}

TEST_F(DokumentDMTest, RenumberingAfterADeleteKeepsTheCurrentRow)
{
    auto& m = dm();
    m.OpenTables(200, QStringLiteral("PL"));
    m.PonumerujLP(m.Usluga_IBQ, "DODATEK_ID");   // nothing to number: no error
    db().executeSql("update okno set lp = lp * 4 where dokument_id = 200");   // 4, 8
    m.odswiezOkno();
    // The two new windows continue after the highest number, 8, and so get 9 and 10.
    for (int i = 0; i < 2; ++i) {
        m.Okno_IBQ.insert();
        m.Okno_IBQ.post();
    }
    m.odswiezOkno();
    ASSERT_EQ(column(m.Okno_IBQ, "LP"), QStringList({"4", "8", "9", "10"}));
    m.Okno_IBQ.first();
    m.Okno_IBQ.deleteRecord();
    // After the delete the list holds 8, 9, 10, and row index 1 is the window with LP 9.
    // Renumbering gives it LP 2, and it must still be the current row.
    m.Okno_IBQ.setRecNo(1);   // LP 9
    const int current = m.Okno_IBQ.field("OKNO_ID").asInteger();
    int hooks = 0;
    m.OknoAfterScroll = [&] { ++hooks; };
    m.PonumerujLP(m.Okno_IBQ, "OKNO_ID");
    EXPECT_EQ(column(m.Okno_IBQ, "LP"), QStringList({"1", "2", "3"}));
    EXPECT_EQ(m.Okno_IBQ.field("OKNO_ID").asInteger(), current);
    EXPECT_EQ(hooks, 1);   // only the move back to the current row
    // The current window was inserted without sashes, so an empty list shows that the details
    // follow the row the cursor came back to.
    EXPECT_EQ(m.Skrzydlo_IBQ.isEmpty(), true);
    // Checks the numbers in the table as well, since the list alone could be right while nothing
    // was stored.
    EXPECT_EQ(value("select list(lp, ',') from (select lp from okno where dokument_id = 200 order by lp)").toString(), "1,2,3");
}

TEST_F(DokumentDMTest, PostingErrorsNameTheCaseTheDatasetAndTheServerText)
{
    auto& m = dm();
    const QString server = QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint \"X\"");
    // Expected text is the prefix, the dataset name, "\r" and the server text. The second row
    // contains both search words and shows that the duplicate number is tested before the missing
    // customer. The hints apply to the three datasets that hold documents.
    const struct { zdb::Dataset* ds; QString text; QString prefix; } table[] = {
        {&m.Dokument_IBQ, "attempt to store duplicate value ... UNIQUE_DOKUMENT_NR", "Dokument o tym numerze już istnieje.\r\r"},
        {&m.Zlecenie_IBQ, "UNIQUE_DOKUMENT_NR and KLIENT_ID", "Dokument o tym numerze już istnieje.\r\r"},
        {&m.ZamUslug_IBQ, "validation error for column \"DOKUMENT\".\"KLIENT_ID\"", "Wybierz klienta.\r\r"},
        {&m.Dokument_IBQ, "unique_dokument_nr", ""},   // the search is case-sensitive
        {&m.Okno_IBQ, "KLIENT_ID", ""},                 // other datasets only name themselves
        {&m.UslugaRabat_IBQ, server, ""},
    };
    for (const auto& c : table)
        EXPECT_EQ(m.PostErrorText(*c.ds, c.text), c.prefix + c.ds->name() + "\r" + c.text) << qPrintable(c.text);

    // A real post: the number of demo offer 1/OF once more, and a document without a customer.
    m.OpenTables(0, QStringLiteral("PL"));
    auto& d = m.Dokument_IBQ;
    d.insert();
    d.field("TYP").setInteger(0);
    d.field("NR1").setInteger(1);
    // The row now has two faults, a used number and no customer. The server reports the missing
    // customer first, so the duplicate shows only at the second post, once KLIENT_ID is set.
    d.field("NR2").setString("/OF");
    try {
        d.post();
        FAIL() << "duplicate number posted";
    } catch (const zdb::DbError& e) {
        EXPECT_TRUE(e.message().startsWith("Wybierz klienta.\r\rDokument_IBQ\r")) << qPrintable(e.message());
    }
    d.field("KLIENT_ID").setInteger(100);
    try {
        d.post();
        FAIL() << "duplicate number posted";
    } catch (const zdb::DbError& e) {
        EXPECT_TRUE(e.message().startsWith("Dokument o tym numerze już istnieje.\r\rDokument_IBQ\r")) << qPrintable(e.message());
        EXPECT_TRUE(e.message().contains("UNIQUE_DOKUMENT_NR"));
    }
    // A refused post leaves the row in insert with its values, so the user can correct the number
    // and post again, as the next lines do.
    EXPECT_EQ(d.state(), zdb::Dataset::State::Insert);
    d.field("NR1").setInteger(999);
    d.post();
    // Sashes have no handler: the server's own text.
    m.Okno_IBQ.insert();
    m.Okno_IBQ.post();
    m.Skrzydlo_IBQ.insert();
    m.Skrzydlo_IBQ.field("SYS_SYMBOL").setString("NOSYS");
    m.Skrzydlo_IBQ.field("TYP_SYMBOL").setString("NOTYP");
    try {
        m.Skrzydlo_IBQ.post();
        FAIL() << "sash of an unknown type posted";
    } catch (const zdb::DbError& e) {
        EXPECT_FALSE(e.message().startsWith("Skrzydlo_IBQ")) << qPrintable(e.message());
    }
}

TEST_F(DokumentDMTest, RollbackToSavepointRemovesExactlyTheCancelledWindow)
{
    auto& m = dm();
    m.OpenTables(200, QStringLiteral("PL"));
    // The list of window ids is compared along with the counts, because equal counts alone would
    // not reveal one window replaced by another.
    auto counts = [&] {
        return QStringList{
            value("select count(*) from okno where dokument_id = 200").toString(),
            value("select count(*) from skrzydlo where dokument_id = 200").toString(),
            value("select count(*) from skrzydlocecha where dokument_id = 200").toString(),
            value("select list(okno_id) from okno where dokument_id = 200").toString()};
    };
    // A window edited and kept, then one cancelled.
    m.Okno_IBQ.first();
    m.Okno_IBQ.edit();
    m.Okno_IBQ.field("NAZWA").setString("kept");
    m.Okno_IBQ.post();
    // Taken after the edit of window 300 and before the savepoint: the rollback must return to
    // exactly this state and keep the name "kept".
    const QStringList before = counts();
    m.ResetBylaZmianaOkna();
    m.mainDM().SetSavePoint("sp1");
    addWindow({{{"PROFIL", "SZYBA"}, {"PROFIL"}}, {"PAR_ZEW"}, {-2}});
    EXPECT_TRUE(m.BylaZmianaOkna);
    EXPECT_NE(counts(), before);
    m.mainDM().RollbackSavePoint("sp1");
    // The savepoint rollback undoes the rows in the database, while the open list still holds the
    // cancelled window; it has to be read again before its count is right.
    m.odswiezOkno();
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(m.Okno_IBQ.recordCount(), 2);
    EXPECT_EQ(value("select nazwa from okno where okno_id = 300").toString(), "kept");
    // The window editor opening again starts without a change mark.
    m.ResetBylaZmianaOkna();
    EXPECT_FALSE(m.BylaZmianaOkna);
}

TEST_F(DokumentDMTest, SalesmanNameIsCutToItsColumn)
{
    const QString a31 = QString(31, 'a'), b40 = QString(40, 'b');
    // In the second case 31 letters plus "xyz" are cut to 31, which drops the blank too, so the
    // surname follows directly. In the third "Jan " takes 4 characters and leaves 57 of the
    // surname's 80, 61 in all.
    const struct { QString first, last, expected; } cases[] = {
        {"Anna", "Zielińska", "Anna Zielińska"},
        {a31 + "xyz", "Kowal", a31 + "Kowal"},                       // first name and blank at most 31
        {"Jan", b40 + b40, "Jan " + (b40 + b40).left(57)},           // whole name cut to the column
    };
    for (const auto& c : cases) {
        // The names are read when the new document row gets its defaults, so they must be set
        // before newOffer.
        UserFirstName = c.first;
        UserLastName = c.last;
        newOffer();
        EXPECT_EQ(dm().Dokument_IBQ.field("HANDLOWIEC").asString(), c.expected);
        EXPECT_EQ(value("select handlowiec from dokument where dokument_id = :D",
                        {{"D", dm().Dokument_IBQ.field("DOKUMENT_ID").value()}}).toString(), c.expected);
    }
}

TEST_F(DokumentDMTest, ChangeMarksGoToTheDocumentOrToTheWindow)
{
    auto& m = dm();
    m.OpenTables(201, QStringLiteral("PL"));
    const struct { zdb::Dataset* ds; bool window; } table[] = {
        {&m.Dokument_IBQ, false}, {&m.Okno_IBQ, true}, {&m.Skrzydlo_IBQ, true},
        {&m.SkrzydloCecha_IBQ, true}, {&m.Usluga_IBQ, false},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.ds->name().toStdString());
        ASSERT_FALSE(c.ds->isEmpty());
        // Both marks are cleared before each dataset, so the checks show which one this edit set
        // and that the other stayed clear. The mark is set when editing starts, and cancel does
        // not take it back.
        m.ResetBylaZmianaOkna();
        m.context().setBylaZmiana(false);
        c.ds->edit();
        c.ds->cancel();
        EXPECT_EQ(m.BylaZmianaOkna, c.window);
        EXPECT_EQ(m.context().BylaZmiana(), !c.window);
    }
    m.ResetBylaZmianaOkna();
    m.SkrzydloCecha_IBQ.deleteRecord();
    EXPECT_TRUE(m.BylaZmianaOkna);
}

TEST_F(DokumentDMTest, RefreshReadsTheRowAgainWithNamesInTheDocumentLanguage)
{
    auto& d = dm().Dokument_IBQ;
    dm().OpenTables(200, QStringLiteral("DE"));
    db().executeSql("update dokument set platnosc_symbol = 'GOTOWKA', opis = 'neu' where dokument_id = 200");
    d.refreshRecord();
    EXPECT_EQ(d.field("PLATNOSC_SYMBOL").asString(), "GOTOWKA");
    EXPECT_EQ(d.field("PLATNOSC_NAZWA").asString(), "Barzahlung");
    EXPECT_EQ(d.field("OPIS").asString(), "neu");

    // A window whose unit had no German name carries an empty joined JEZYK
    // column; after the unit changes, the refresh still looks the name up in
    // the document language, not in that column.
    db().executeSql("insert into jm (jm) values ('XX')");
    db().executeSql("update okno set jm = 'XX' where okno_id = 300");
    dm().OpenTables(200, QStringLiteral("DE"));
    auto& o = dm().Okno_IBQ;
    ASSERT_TRUE(o.locate(QStringLiteral("OKNO_ID"), QVariantList{300}));
    // The unit XX has no name in any language, yet the window is still listed: the missing name
    // only leaves JMN null.
    EXPECT_TRUE(o.field("JMN").isNull());
    db().executeSql("update okno set jm = 'SZT' where okno_id = 300");
    o.refreshRecord();
    EXPECT_EQ(o.field("JMN").asString(), "Stk.");
}

}  // namespace

// Two workstations on offer 1/OF: neither saves over what the other saved.
TEST(DokumentDMTwoWorkstations, ASaveOverTheOthersSaveIsRefusedAndTheRowReadAgain)
{
    UiLanguageCode = QStringLiteral("PL");
    TestDatabase copy;
    OpenDoc a(copy), b(copy);
    platform::RecordingMessageService messages;
    // Both stations read the offer before either saves, so each holds the original row; the
    // conflicts below depend on that.
    for (OpenDoc* d : {&a, &b}) {
        d->dm.OpenTables(200, QStringLiteral("PL"));
        ASSERT_TRUE(d->dm.Okno_IBQ.locate("LP", 1));
    }
    auto save = [](OpenDoc& d, const char* field, const QVariant& v) {
        auto& okno = d.dm.Okno_IBQ;
        // After a refused save answered with No the row is still in edit, so edit is started only
        // when needed. The commit at the end makes the change visible to the other station.
        if (!okno.isEditing()) okno.edit();
        okno.field(QString::fromLatin1(field)).setValue(v);
        okno.post();
        d.db->defaultTransaction().commitRetaining();
    };
    const QString changed = QStringLiteral("Rekord został zmieniony przez innego użytkownika. Twoje zmiany nie zostały zapisane.");
    save(a, "ILOSC", 5);
    // B read window 1 before A saved: its 7 is refused; B reads the row again and sees A's 5.
    messages.answers = {platform::MessageAnswer::Yes};
    EXPECT_THROW(save(b, "ILOSC", 7), zdb::AbortOperation);
    ASSERT_EQ(messages.questions.size(), 1u);
    EXPECT_TRUE(messages.questions[0].text.startsWith(changed)) << qPrintable(messages.questions[0].text);
    EXPECT_FALSE(b.dm.Okno_IBQ.isEditing());
    EXPECT_EQ(b.dm.Okno_IBQ.field("ILOSC").asInteger(), 5);
    save(b, "ILOSC", 7);
    // A renames the window from its row of 5: refused. Kept in the edit on No, and OK again does not win.
    messages.answers = {platform::MessageAnswer::No, platform::MessageAnswer::Yes};
    EXPECT_THROW(save(a, "NAZWA", "Okno salon"), zdb::AbortOperation);
    EXPECT_EQ(a.dm.Okno_IBQ.field("NAZWA").asString(), "Okno salon");
    EXPECT_THROW(a.dm.Okno_IBQ.post(), zdb::AbortOperation);
    // One question from B and two from A. Only the prepared answers are replaced between the
    // steps; the recorded questions add up.
    EXPECT_EQ(messages.questions.size(), 3u);
    EXPECT_EQ(a.dm.Okno_IBQ.field("ILOSC").asInteger(), 7);
    save(a, "NAZWA", "Okno salon");
    auto check = copy.connect();
    // Read over a third connection, so only committed values count. Both changes survive, the name
    // from A and the quantity 7 from B; the cast removes decimals from the quantity.
    EXPECT_EQ(check->queryValue("select NAZWA || '/' || cast(ILOSC as integer) from OKNO where DOKUMENT_ID = 200 and LP = 1")
                  .toString(), "Okno salon/7");
    // The window B deleted meanwhile: A's save says so and reads the list again.
    const int windows = a.dm.Okno_IBQ.recordCount();
    b.dm.Okno_IBQ.locate("LP", 2);
    b.dm.Okno_IBQ.deleteRecord();
    b.db->defaultTransaction().commitRetaining();
    // A still finds LP 2 because its list was read before B's delete; the loss shows only when the
    // save reaches the database.
    ASSERT_TRUE(a.dm.Okno_IBQ.locate("LP", 2));
    EXPECT_THROW(save(a, "NAZWA", "Okno kuchnia"), zdb::ConflictAbort);
    // A deleted row leaves nothing to choose, so the user gets a plain message instead of a
    // question, and the exception is ConflictAbort.
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(messages.messages[0].text.startsWith("Rekord został usunięty przez innego użytkownika."));
    EXPECT_EQ(a.dm.Okno_IBQ.recordCount(), windows - 1);
}
