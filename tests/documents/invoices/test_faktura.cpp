// The invoice editor's logic on a copy of the demo database: line amounts in
// the invoice currency, totals per rate, numbering, lines from the price
// list, renumbering, typed prices, advance and rate, what a delivery note
// hides, saving and every answer on closing.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "common/Common.h"
#include "common/Money.h"
#include "documents/invoices/FakturaLogika.h"
#include "documents/model/UDokumentContext.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/MessageService.h"
#include "support/FixedClock.h"
#include "support/TestDatabase.h"

using platform::MessageAnswer;

namespace {

// These tests drive TFakturaLogika directly, without a window, on a demo database that the fixture
// opens for each test. The nowa helper creates a new invoice and otworz loads a stored one; linia
// posts lines into it, cur reads amounts back, and committed checks through a second connection
// what really reached the tables. Amounts are written as decimal strings and parsed by money,
// which fails the test on text it cannot read. Language, money format, user and UserIni are
// process-wide, so SetUp sets them before each test.
Currency money(const char* s)
{
    Currency c;
    EXPECT_TRUE(Currency::tryParse(QString::fromLatin1(s), c)) << s;
    return c;
}

class FakturaTest : public ::testing::Test {
protected:
    testing_support::TestDatabase tdb;
    // Declaration order matters here: db is opened from tdb and main keeps working on *db, so each
    // must be declared after the one it needs. Destruction runs the other way round, which closes
    // the connection before the database copy goes away.
    std::unique_ptr<zdb::Database> db = tdb.connect();
    TDokumentMainServices main{*db};
    // Collects what the editor shows or asks. A test sets answers before the call that will ask,
    // then looks at messages and questions afterwards.
    platform::RecordingMessageService messages;
    QTemporaryDir dir;

    // Invoices in a foreign currency change the shared currency string, so it is put back to PLN
    // before each test. UserIni points into the temporary directory, so symbols remembered by one
    // test are not there in the next.
    void SetUp() override
    {
        UiLanguageCode = QStringLiteral("PL");
        ProgramMoneyFormat().currencyString = QStringLiteral("PLN");
        LoginUser = QStringLiteral("MAREK");
        UserFirstName = QStringLiteral("Marek");
        UserLastName = QStringLiteral("Wiśniewski");
        UserIni = platform::IniFile::open(dir.filePath(QStringLiteral("user.ini")));
    }
    // The ini object is released here because TearDown runs before the members are destroyed, so
    // it is gone before QTemporaryDir deletes the directory holding its file.
    void TearDown() override { UserIni.reset(); }

    // A new invoice of `typ` for `klient`, opened and inserted as the browser does.
    std::unique_ptr<TFakturaLogika> nowa(int klient, TFakturaTyp typ = ftFaktura)
    {
        // The buyer and the kind are set before OpenTables, and NowaFaktura comes last because it
        // inserts the row into tables that are already open. The header is then still being
        // edited, so tests can set its fields without calling edit().
        auto f = std::make_unique<TFakturaLogika>(main);
        f->KLIENT_ID = klient;
        f->SetFakturaTyp(typ);
        f->OpenTables();
        f->NowaFaktura();
        return f;
    }
    std::unique_ptr<TFakturaLogika> otworz(int id, TFakturaTyp typ = ftFaktura)
    {
        // Here the invoice number is given before OpenTables and NowaFaktura is not called, so the
        // editor stands on the stored row and has no changes yet.
        auto f = std::make_unique<TFakturaLogika>(main);
        f->FAKTURA_ID = id;
        f->SetFakturaTyp(typ);
        f->OpenTables();
        return f;
    }
    // The price is always given in PLN, whatever the invoice currency: "430.00" on a EUR invoice
    // at 4.3 is a line of 100 EUR.
    void linia(TFakturaLogika& f, const char* cena, double ilosc = 1, double vat = 23)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test goes
        // on without the line and its later checks fail too.
        ASSERT_TRUE(f.NowaPozycja());
        f.FakturaEl_IBQ.field(QStringLiteral("NAZWA")).setString(QStringLiteral("Pozycja"));
        f.FakturaEl_IBQ.field(QStringLiteral("CENA")).setCurrency(money(cena));
        f.FakturaEl_IBQ.field(QStringLiteral("ILOSC")).setDouble(ilosc);
        f.FakturaEl_IBQ.field(QStringLiteral("VAT")).setDouble(vat);
        // Posting ends the edit, so the line counts in the footers and the next linia call starts
        // a line of its own.
        f.FakturaEl_IBQ.post();
    }
    // Committed state, seen from another connection.
    qint64 committed(const QString& sql)
    {
        // A separate connection cannot see uncommitted work, so a value read here proves a commit
        // and not just a posted row.
        auto other = tdb.connect();
        return other->queryValue(sql).toLongLong();
    }
    Currency cur(zdb::Dataset& d, const char* f) { return d.field(QString::fromLatin1(f)).asCurrency(); }
};

} // namespace

TEST(FakturaKwoty, LineAmountsInTheInvoiceCurrency)
{
    struct Case { const char* cena; double ilosc, vat, kurs; const char *netto, *wartosc, *vatw, *brutto; };
    // In the first row 430.00 / 4.3 gives 100.00 net, times 2 is 200.00, and 23 % of that is
    // 46.00, so 246.00 gross. The third row has VAT of 0.0046, which rounds to 0.00. In the last
    // row 10.01 * 1.5 = 15.015 rounds up to 15.02, VAT is 1.28, and gross is the sum of the two
    // rounded amounts, 16.30.
    const Case cases[] = {
        {"430.00", 2, 23, 4.3, "100.00", "200.00", "46.00", "246.00"},
        {"430.00", 2, 23, 0, "430.00", "860.00", "197.80", "1057.80"},   // rate 0 counts as 1
        {"0.02", 1, 23, 1, "0.02", "0.02", "0.00", "0.02"},
        {"10.01", 1.5, 8.5, 1, "10.01", "15.02", "1.28", "16.30"},
    };
    for (const Case& c : cases) {
        const FakturaPozycjaKwoty k = LiczPozycjeFaktury(money(c.cena), c.ilosc, c.vat, c.kurs);
        EXPECT_EQ(k.cenaNetto, money(c.netto)) << c.cena << " @" << c.kurs;
        EXPECT_EQ(k.wartoscNetto, money(c.wartosc)) << c.cena;
        EXPECT_EQ(k.wartoscVat, money(c.vatw)) << c.cena;
        EXPECT_EQ(k.wartoscBrutto, money(c.brutto)) << c.cena;
    }
    // A missing rate and a rate of 0 both become 1, which keeps the division by the rate defined;
    // a real rate passes through unchanged.
    EXPECT_EQ(KursFaktury(QVariant()), 1.0);
    EXPECT_EQ(KursFaktury(QVariant(0.0)), 1.0);
    EXPECT_EQ(KursFaktury(QVariant(4.28)), 4.28);
}

TEST(FakturaKwoty, DeliveryNoteShowsQuantitiesOnly)
{
    // This test does not use the fixture, so it has to choose the language itself before comparing
    // titles.
    UiLanguageCode = QStringLiteral("PL");
    const FakturaWidok wz = TFakturaLogika::Widok(ftWZ);
    EXPECT_EQ(wz.tytul, QStringLiteral("WZ"));
    // The flags are joined with "or" under EXPECT_FALSE, so one flag left on is enough to fail;
    // the invoice check below joins them with "and", so one flag off is enough.
    EXPECT_FALSE(wz.platnosc || wz.waluta || wz.dataSprzedazy || wz.zaliczka || wz.proforma || wz.wartosci);
    const FakturaWidok fv = TFakturaLogika::Widok(ftFaktura);
    EXPECT_EQ(fv.tytul, QStringLiteral("Faktura"));
    EXPECT_TRUE(fv.platnosc && fv.waluta && fv.dataSprzedazy && fv.zaliczka && fv.proforma && fv.wartosci);
}

TEST_F(FakturaTest, NewInvoiceDefaultsAndForeignBuyerAmounts)
{
    // The clock is fixed before the invoice is created because its three dates default to today;
    // without it the expected dates would hold on one day only.
    const FixedClock clock(QDate(2025, 2, 28));
    auto f = nowa(102);   // Fensterbau Müller, EUR
    zdb::Dataset& h = f->Faktura_IBQ;
    EXPECT_EQ(h.field(QStringLiteral("DATA")).asDate(), QDate(2025, 2, 28));
    EXPECT_EQ(h.field(QStringLiteral("DATA_SPRZEDAZY")).asDate(), QDate(2025, 2, 28));
    EXPECT_EQ(h.field(QStringLiteral("DATA_ZAPLATY")).asDate(), QDate(2025, 2, 28));
    EXPECT_EQ(h.field(QStringLiteral("MIEJSCOWOSC")).asString(), QStringLiteral("Poznań"));
    EXPECT_EQ(h.field(QStringLiteral("TYP")).asInteger(), 1);
    EXPECT_EQ(h.field(QStringLiteral("WALUTA")).asString(), QStringLiteral("EUR"));
    EXPECT_DOUBLE_EQ(h.field(QStringLiteral("KURS")).asDouble(), 4.28);   // by code, whatever row the list is on
    EXPECT_EQ(h.field(QStringLiteral("HANDLOWIEC")).asString(), QStringLiteral("Marek Wiśniewski"));
    EXPECT_EQ(h.field(QStringLiteral("PLATNOSC_SYMBOL")).asString().isEmpty(), false);
    // Opening an invoice for a EUR buyer switches the process-wide money format, not just this
    // editor's own. The end of the test checks that destroying the editor puts PLN back.
    EXPECT_EQ(ProgramMoneyFormat().currencyString, QStringLiteral("EUR"));
    EXPECT_TRUE(f->DaneKlienta().startsWith(QStringLiteral("Fensterbau Müller GmbH\nHauptstraße 17\n10115 Berlin\n")));
    EXPECT_EQ(f->FAKTURA_ID, h.field(QStringLiteral("FAKTURA_ID")).asInteger());

    // Typed numbers use the decimal comma. The rate goes from 4.28 to 4.3 so that 430.00 PLN
    // divides to exactly 100 EUR.
    ASSERT_TRUE(f->UstawKurs(QStringLiteral("4,3")));
    linia(*f, "430.00", 2, 23);
    zdb::Dataset& l = f->FakturaEl_IBQ;
    EXPECT_EQ(cur(l, "_cena_netto_wal"), money("100"));
    EXPECT_EQ(cur(l, "_wartosc_netto_wal"), money("200"));
    EXPECT_EQ(cur(l, "_wartosc_brutto_wal"), money("246"));
    EXPECT_EQ(cur(l, "_wartosc_vat_wal"), money("46"));
    EXPECT_EQ(f->StopkaBrutto(), QStringLiteral("246,00 EUR"));
    EXPECT_EQ(f->StopkaVat(), QStringLiteral("46,00 EUR"));

    // The advance is typed in EUR and kept in PLN.
    ASSERT_TRUE(f->UstawZaliczke(QStringLiteral("10")));
    EXPECT_EQ(cur(h, "ZALICZKA"), money("43"));
    EXPECT_EQ(f->ZaliczkaWal(), money("10"));

    // A rate of 0 counts as 1 everywhere.
    h.field(QStringLiteral("KURS")).setDouble(0);
    // The line amounts are calculated fields that depend on the header's rate, so they are
    // recomputed here before being read: 430 / 1 = 430.
    l.refreshCalcFields();
    EXPECT_EQ(cur(l, "_cena_netto_wal"), money("430"));
    EXPECT_EQ(f->ZaliczkaWal(), money("43"));

    // Destroying the editor is the step under test here: it must give the shared currency string
    // back.
    f.reset();
    EXPECT_EQ(ProgramMoneyFormat().currencyString, QStringLiteral("PLN"));
}

TEST_F(FakturaTest, VatOfARateIsTheSumOfRoundedLines)
{
    // Each 0.02 line has VAT of 0.0046, rounded to 0.00, so three lines give 0.00. Taking 23 % of
    // the summed 0.06 would give 0.0138, that is 0.01, and the total would no longer match the
    // lines printed above it.
    auto f = nowa(100);
    for (int i = 0; i < 3; ++i)
        linia(*f, "0.02");
    linia(*f, "100", 1, 8);
    // Four lines but two rates, so there are two entries. The count is asserted first because the
    // items are then read by index.
    ASSERT_EQ(f->FakturaSuma.vat.Count(), 2);
    const TVat& v23 = f->FakturaSuma.vat.Items(0);
    EXPECT_EQ(v23.vat, 23.0);
    EXPECT_EQ(v23.netto, money("0.06"));
    EXPECT_EQ(v23.brutto - v23.netto, Currency());
    EXPECT_EQ(f->FakturaSuma.vat.Items(1).brutto, money("108"));
}

TEST_F(FakturaTest, NumberingByKind)
{
    // First save takes FAKTURA_NR1 (demo: 4 taken) and FAKTURA_NR2; a second keeps it.
    auto f = nowa(100);
    linia(*f, "10");
    // The number is given on saving, not when the invoice is created, so an invoice dropped
    // without saving does not use one up.
    f->Zapisz();
    EXPECT_EQ(f->Faktura_IBQ.field(QStringLiteral("NR1")).asInteger(), 5);
    EXPECT_EQ(f->Faktura_IBQ.field(QStringLiteral("NR2")).asString(), QStringLiteral("/FV"));
    f->Zapisz();
    EXPECT_EQ(f->Faktura_IBQ.field(QStringLiteral("NR1")).asInteger(), 5);
    const int id = f->FAKTURA_ID;
    // The editor is closed before the row is read through another connection, so what is checked
    // is the stored number and not the editor's own copy.
    f.reset();
    EXPECT_EQ(committed(QStringLiteral("select nr1 from faktura where faktura_id = %1").arg(id)), 5);

    // A pro-forma made in the invoice editor is numbered from FAKTURA_NR1 too.
    auto p = nowa(100);
    // Only TYP is changed, to 0, and the number still follows the invoice before it: 6 after 5. No
    // line was added either, so an invoice without lines can be saved.
    p->Faktura_IBQ.field(QStringLiteral("TYP")).setInteger(0);
    p->Zapisz();
    EXPECT_EQ(p->Faktura_IBQ.field(QStringLiteral("NR1")).asInteger(), 6);

    // A delivery note takes WZ_NR1 and WZ_NR2.
    auto w = nowa(100, ftWZ);
    EXPECT_EQ(w->Faktura_IBQ.field(QStringLiteral("TYP")).asInteger(), 2);
    w->Zapisz();
    EXPECT_EQ(w->Faktura_IBQ.field(QStringLiteral("NR1")).asInteger(), 2);
    EXPECT_EQ(w->Faktura_IBQ.field(QStringLiteral("NR2")).asString(), QStringLiteral("/WZ"));

    // A number typed by hand prevents numbering.
    auto r = nowa(100);
    // Only the second part is typed here. That alone stops the numbering, and NR1 stays null
    // instead of being filled in beside it.
    r->Faktura_IBQ.field(QStringLiteral("NR2")).setString(QStringLiteral("/RĘCZNA"));
    r->Zapisz();
    EXPECT_TRUE(r->Faktura_IBQ.field(QStringLiteral("NR1")).isNull());
    // A step of 0 reads the Firebird generator without advancing it. It still stands at 6, so
    // neither the delivery note nor the hand-numbered invoice took an invoice number.
    EXPECT_EQ(db->genId(QStringLiteral("FAKTURA_NR1"), 0), 6);
}

TEST_F(FakturaTest, PriceListItemsConvertedAppendedOrRefused)
{
    auto f = nowa(100);
    // The item is priced in EUR while the invoice is in PLN, so adding it has to convert: 10 *
    // 4.28 = 42.80 PLN goes into CENA.
    FakturaCennikPozycja eur{QStringLiteral("Klamka"), QStringLiteral("SZT"), QStringLiteral("szt."), QStringLiteral("25.99"),
                             QStringLiteral("EUR"), 23, money("10")};
    f->DodajPozycjeZCennika(eur);
    ASSERT_EQ(f->FakturaEl_IBQ.recordCount(), 1);
    EXPECT_EQ(cur(f->FakturaEl_IBQ, "CENA"), money("42.80"));   // 10 EUR at 4.28
    EXPECT_EQ(f->FakturaEl_IBQ.field(QStringLiteral("_jmn")).asString(), QStringLiteral("szt."));

    // A second item on a filled line gets a line of its own.
    eur.nazwa = QStringLiteral("Rozeta");
    f->DodajPozycjeZCennika(eur);
    ASSERT_EQ(f->FakturaEl_IBQ.recordCount(), 2);
    // Checking the first line after the second item was added shows that the new item neither
    // overwrote the existing line nor went in before it.
    f->FakturaEl_IBQ.first();
    EXPECT_EQ(f->FakturaEl_IBQ.field(QStringLiteral("NAZWA")).asString(), QStringLiteral("Klamka"));
    EXPECT_EQ(f->FakturaEl_IBQ.field(QStringLiteral("LP")).asInteger(), 1);
    f->FakturaEl_IBQ.last();
    EXPECT_EQ(f->FakturaEl_IBQ.field(QStringLiteral("LP")).asInteger(), 2);

    // A currency without a rate: refused, nothing posted.
    FakturaCennikPozycja gbp = eur;
    gbp.waluta = QStringLiteral("GBP");
    try {
        f->DodajPozycjeZCennika(gbp);
        // Reached only when no exception came, and then it fails the test; without it a silent
        // success would pass.
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Kurs waluty nie został zdefiniowany!"));
    }
    EXPECT_EQ(f->FakturaEl_IBQ.recordCount(), 2);
    // The refusal must also leave no half-filled line open, because a later post would store it.
    // The count alone would not show a dataset still in edit.
    EXPECT_FALSE(f->FakturaEl_IBQ.isEditing());
}

TEST_F(FakturaTest, DeletingRenumbersAndRecomputesTheFooters)
{
    auto f = nowa(100);
    for (const char* c : {"1", "2", "3", "4"})
        linia(*f, c);
    // Record numbers start at 0, so this is the second line, priced 2. The footer confirms it: 1 +
    // 3 + 4 = 8.
    f->FakturaEl_IBQ.setRecNo(1);
    f->UsunPozycje();
    QList<int> lps;
    QStringList names;
    for (f->FakturaEl_IBQ.first(); !f->FakturaEl_IBQ.eof(); f->FakturaEl_IBQ.next())
        lps << f->FakturaEl_IBQ.field(QStringLiteral("LP")).asInteger();
    // The remaining lines had the numbers 1, 3 and 4; deleting closes the gap so that the
    // positions run on without holes.
    EXPECT_EQ(lps, (QList<int>{1, 2, 3}));
    EXPECT_EQ(f->FakturaSuma.netto(), money("8"));

    // Deleting the only line leaves no stale footer.
    auto g = nowa(100);
    linia(*g, "50");
    EXPECT_EQ(g->StopkaNetto(), QStringLiteral("50,00 PLN"));
    // With no line left there is nothing to add up, so the footers have to be reset to zero rather
    // than keep the last sum of 50,00.
    g->UsunPozycje();
    EXPECT_EQ(g->StopkaNetto(), QStringLiteral("0,00 PLN"));
    EXPECT_EQ(g->StopkaBrutto(), QStringLiteral("0,00 PLN"));
}

TEST_F(FakturaTest, TypedPriceWrittenBackOnlyWhenChanged)
{
    auto f = nowa(102);   // EUR 4.28
    // 100.01 PLN / 4.28 = 23.3668, shown as 23.37. Going back, 23.37 * 4.28 = 100.02, so writing
    // the shown price back would move the stored one by 0.01. This is why an unchanged price is
    // not written.
    linia(*f, "100.01");
    zdb::Dataset& l = f->FakturaEl_IBQ;
    EXPECT_EQ(cur(l, "_cena_netto_wal"), money("23.37"));
    ASSERT_TRUE(f->UstawCeneNetto(QStringLiteral("23,37")));   // as shown: the exact price stays
    EXPECT_EQ(cur(l, "CENA"), money("100.01"));
    // 25 differs from the shown 23.37, so it is converted and stored: 25 * 4.28 = 107.00 PLN.
    ASSERT_TRUE(f->UstawCeneNetto(QStringLiteral("25")));
    EXPECT_EQ(cur(l, "CENA"), money("107"));
    EXPECT_EQ(cur(l, "_cena_netto_wal"), money("25"));
}

TEST_F(FakturaTest, GridKeysOpenThePriceEditorOnlyOnAPriceOfALineOfAnInvoice)
{
    using K = FakturaKlawisz;
    struct Case { TFakturaTyp typ; bool linie; int key; bool shift; const char* pole; K wynik; };
    const char* cena = "_cena_netto_wal";
    // The price editor needs three things at once: an invoice, an existing line and the price
    // column. If one is missing, a digit goes to the grid as usual and F2 falls back to choosing a
    // service. F1 opens add-ons even on the price, and the Tab keys move between columns with or
    // without a line.
    for (const Case& c : {Case{ftFaktura, true, Qt::Key_5, false, cena, K::EdytorCeny},
                          Case{ftFaktura, true, Qt::Key_A, false, cena, K::EdytorCeny},
                          Case{ftFaktura, true, Qt::Key_Backspace, false, cena, K::EdytorCeny},
                          Case{ftFaktura, true, Qt::Key_F2, false, cena, K::EdytorCeny},
                          Case{ftFaktura, true, Qt::Key_Left, false, cena, K::Siatka},
                          Case{ftFaktura, true, Qt::Key_F1, false, cena, K::Dodatki},
                          Case{ftFaktura, true, Qt::Key_5, false, "ILOSC", K::Siatka},
                          Case{ftFaktura, true, Qt::Key_F2, false, "NAZWA", K::Uslugi},
                          Case{ftFaktura, false, Qt::Key_5, false, cena, K::Siatka},
                          Case{ftFaktura, false, Qt::Key_F2, false, cena, K::Uslugi},
                          Case{ftWZ, true, Qt::Key_5, false, cena, K::Siatka},
                          Case{ftWZ, true, Qt::Key_F2, false, cena, K::Uslugi},
                          Case{ftFaktura, true, Qt::Key_Tab, false, cena, K::NastepnaKolumna},
                          Case{ftFaktura, true, Qt::Key_Tab, true, cena, K::PoprzedniaKolumna},
                          Case{ftFaktura, false, Qt::Key_Backtab, true, "NAZWA", K::PoprzedniaKolumna}}) {
        // The failing case is named in the output, since all cases share the same check.
        SCOPED_TRACE(testing::Message() << c.typ << " " << c.linie << " " << c.key << " " << c.pole);
        // Each case gets a fresh invoice, so a line added for one case cannot make a case without
        // lines pass or fail.
        auto f = nowa(100, c.typ);
        if (c.linie)
            linia(*f, "10");
        EXPECT_EQ(f->Klawisz(c.key, c.shift, QString::fromLatin1(c.pole)), c.wynik);
    }
    struct Zamkniecie { int key; EdytorCenyKlawisz wynik; };
    // Return, Enter and Tab close the editor and move on; Up and Down only close it, leaving the
    // move to another line. Left stays in the editor to move within the text, although on the grid
    // the same key moves between cells.
    for (const Zamkniecie& z : {Zamkniecie{Qt::Key_Return, EdytorCenyKlawisz::ZamknijDalej},
                                Zamkniecie{Qt::Key_Enter, EdytorCenyKlawisz::ZamknijDalej},
                                Zamkniecie{Qt::Key_Tab, EdytorCenyKlawisz::ZamknijDalej},
                                Zamkniecie{Qt::Key_Up, EdytorCenyKlawisz::Zamknij},
                                Zamkniecie{Qt::Key_Down, EdytorCenyKlawisz::Zamknij},
                                Zamkniecie{Qt::Key_5, EdytorCenyKlawisz::Pisz},
                                Zamkniecie{Qt::Key_Left, EdytorCenyKlawisz::Pisz}})
        EXPECT_EQ(TFakturaLogika::KlawiszEdytoraCeny(z.key), z.wynik) << z.key;
}

TEST_F(FakturaTest, PriceEditorWritesBackOnlyATypedPrice)
{
    auto f = nowa(102);   // EUR 4.28
    linia(*f, "100.01");
    zdb::Dataset& l = f->FakturaEl_IBQ;
    EXPECT_EQ(f->CenaDoEdycji(), QStringLiteral("23,37"));
    // The text differs from the shown price on purpose: the flag alone decides, so 30 is ignored
    // when nothing was typed. The line must not even enter edit, or merely leaving the cell would
    // count as a change.
    f->CenaZEdytora(QStringLiteral("30"), false);   // left without typing
    EXPECT_EQ(cur(l, "CENA"), money("100.01"));
    EXPECT_FALSE(l.isEditing());
    // With the flag set the text is taken as EUR: 25 * 4.28 = 107.00 PLN, and the editor then
    // offers 25,00.
    f->CenaZEdytora(QStringLiteral("25"), true);
    EXPECT_EQ(cur(l, "CENA"), money("107"));
    EXPECT_EQ(f->CenaDoEdycji(), QStringLiteral("25,00"));
}

TEST_F(FakturaTest, ListsOfTheWindowFromTheLookupTables)
{
    db->executeSql(QStringLiteral("insert into platnosc (platnosc_symbol) values (:S)"), {{QStringLiteral("S"), QStringLiteral("BLIK")}});
    // Committed before the invoice is opened, so the new payment kind can be read whichever
    // transaction the lists use.
    db->defaultTransaction().commit();
    auto f = nowa(100);
    EXPECT_TRUE(f->Waluty().contains(QStringLiteral("PLN")));
    EXPECT_TRUE(f->Waluty().contains(QStringLiteral("EUR")));
    const QStringList vat = f->StawkiVat();
    EXPECT_TRUE(vat.contains(QStringLiteral("23")) && vat.contains(QStringLiteral("8"))) << vat.join(' ').toStdString();
    bool karta = false, blik = false;
    // The loop collects both hits instead of checking positions, so the test does not depend on
    // the order of the list. The row inserted above has no name and has to appear under its
    // symbol, not as an empty entry.
    for (const FakturaPlatnosc& p : f->Platnosci()) {
        karta = karta || (p.symbol == QStringLiteral("KARTA") && p.tekst == QStringLiteral("karta płatnicza"));
        blik = blik || (p.symbol == QStringLiteral("BLIK") && p.tekst == QStringLiteral("BLIK"));   // no name: its symbol
    }
    EXPECT_TRUE(karta);
    EXPECT_TRUE(blik);
    // Every amount column of the grid hides on a delivery note; the last column carries the bold footer.
    QStringList kwoty;
    for (const FakturaKolumna& k : TFakturaLogika::KolumnyPozycji())
        if (k.rodzaj == FakturaKolumna::Kwota || k.rodzaj == FakturaKolumna::StawkaVat)
            kwoty << k.pole;
    // Comparing string lists checks the order as well. An amount or rate column added to the grid
    // must also go into KolumnyWartosci at the same place, or it would stay visible on delivery
    // notes.
    EXPECT_EQ(kwoty, TFakturaLogika::KolumnyWartosci());
}

TEST_F(FakturaTest, BadInputIsRefusedWithAMessageAndChangesNothing)
{
    auto f = nowa(100);
    linia(*f, "10");
    // The header is posted here, so the later step that clears the date has to call edit() first.
    f->Faktura_IBQ.post();
    const Currency cena = cur(f->FakturaEl_IBQ, "CENA");
    struct Case { std::function<bool()> act; const char* text; };
    // The cases fail for different reasons: a word, a number with two commas, and a negative rate
    // that can be read but is not allowed. Each has its own text, so the user learns which rule
    // was broken.
    const Case cases[] = {
        {[&] { return f->UstawCeneNetto(QStringLiteral("dziesięć")); }, "Nieprawidłowa liczba: dziesięć"},
        {[&] { return f->UstawZaliczke(QStringLiteral("1,2,3")); }, "Nieprawidłowa liczba: 1,2,3"},
        {[&] { return f->UstawKurs(QStringLiteral("abc")); }, "Nieprawidłowa liczba: abc"},
        {[&] { return f->UstawKurs(QStringLiteral("-4")); }, "Kurs waluty musi być większy od zera."},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that exactly one message per refused input can be required.
        messages.messages.clear();
        EXPECT_FALSE(c.act()) << c.text;
        ASSERT_EQ(messages.messages.size(), 1u) << c.text;
        EXPECT_EQ(messages.messages[0].text, QString::fromUtf8(c.text));
    }
    EXPECT_EQ(cur(f->FakturaEl_IBQ, "CENA"), cena);
    EXPECT_EQ(cur(f->Faktura_IBQ, "ZALICZKA"), Currency());
    EXPECT_DOUBLE_EQ(f->Faktura_IBQ.field(QStringLiteral("KURS")).asDouble(), 1.0);
    // A rate of 0 typed becomes 1.
    EXPECT_TRUE(f->UstawKurs(QStringLiteral("0")));
    EXPECT_DOUBLE_EQ(f->Faktura_IBQ.field(QStringLiteral("KURS")).asDouble(), 1.0);

    // An unknown currency set from code gets rate 1 and a warning.
    messages.messages.clear();
    // Unlike a price-list item in a currency without a rate, which is refused with an error, an
    // unknown currency on the header is accepted with rate 1 and the user is warned.
    f->UstawWalute(QStringLiteral("XYZ"));
    EXPECT_DOUBLE_EQ(f->Faktura_IBQ.field(QStringLiteral("KURS")).asDouble(), 1.0);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].icon, platform::MessageIcon::Warning);
    f->UstawWalute(QStringLiteral("PLN"));

    // Saving with an empty date: a message, nothing saved.
    f->Faktura_IBQ.edit();
    f->Faktura_IBQ.field(QStringLiteral("DATA")).clear();
    try {
        // Zapisz reports a missing date by throwing; it is Zamknij that turns such an error into a
        // message on the screen.
        f->Zapisz();
        ADD_FAILURE() << "saved without a date";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Wpisz datę: Data."));
    }
    // The demo data holds five invoices, so the unsaved one must not have reached the table.
    EXPECT_EQ(committed(QStringLiteral("select count(*) from faktura")), 5);
}

TEST_F(FakturaTest, EveryAnswerOnClosing)
{
    const qint64 before = committed(QStringLiteral("select count(*) from faktura_el"));
    // Starts as true, so the first block also proves that Zamknij writes false itself and does not
    // merely leave the variable alone.
    bool accepted = true;

    {   // No changes: closes without asking.
        auto f = otworz(700);
        EXPECT_TRUE(f->Zamknij(accepted));
        EXPECT_FALSE(accepted);
        EXPECT_TRUE(messages.questions.empty());
    }
    {   // No: rolled back.
        auto f = nowa(100);
        linia(*f, "10");
        // With a new line present Zamknij asks one question. "No" still returns true, since the
        // window may close, while accepted stays false because nothing was saved.
        messages.answers = {MessageAnswer::No};
        EXPECT_TRUE(f->Zamknij(accepted));
        EXPECT_FALSE(accepted);
        ASSERT_EQ(messages.questions.size(), 1u);
        EXPECT_EQ(messages.questions[0].text, QStringLiteral("Zapisać zmiany?"));
        EXPECT_EQ(messages.questions[0].caption, QStringLiteral("Faktura"));
    }
    // Counted once the editor's block has ended, through another connection: neither the invoice
    // nor its line may remain.
    EXPECT_EQ(committed(QStringLiteral("select count(*) from faktura")), 5);
    EXPECT_EQ(committed(QStringLiteral("select count(*) from faktura_el")), before);
    {   // Cancel: stays open with its work.
        auto f = nowa(100);
        linia(*f, "10");
        messages.answers = {MessageAnswer::Cancel};
        // False means that the window must not close. The line and the changed state have to
        // survive, because the same editor is used for the next two answers.
        EXPECT_FALSE(f->Zamknij(accepted));
        EXPECT_EQ(f->FakturaEl_IBQ.recordCount(), 1);
        EXPECT_TRUE(f->BylaZmiana());
        // A failed save after Yes is shown and the window stays open.
        f->Faktura_IBQ.edit();
        f->Faktura_IBQ.field(QStringLiteral("DATA_ZAPLATY")).clear();
        messages.answers = {MessageAnswer::Yes};
        messages.messages.clear();
        // "Yes" with the payment date missing: the error from saving is caught and shown with a
        // prefix, and false keeps the window open so the work is not lost.
        EXPECT_FALSE(f->Zamknij(accepted));
        EXPECT_FALSE(accepted);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].text, QStringLiteral("Nie zapisano faktury: Wpisz datę: Termin zapłaty."));
        EXPECT_EQ(f->FakturaEl_IBQ.recordCount(), 1);
        // Yes with a date: saved and committed.
        f->Faktura_IBQ.field(QStringLiteral("DATA_ZAPLATY")).setDate(QDate(2026, 12, 31));
        messages.answers = {MessageAnswer::Yes};
        EXPECT_TRUE(f->Zamknij(accepted));
        EXPECT_TRUE(accepted);
    }
    // One invoice and one line more than before, although closing was tried three times on this
    // editor: the failed save left nothing behind.
    EXPECT_EQ(committed(QStringLiteral("select count(*) from faktura")), 6);
    EXPECT_EQ(committed(QStringLiteral("select count(*) from faktura_el")), before + 1);
}

TEST_F(FakturaTest, SymbolsKeptForTheComboOnlyWhenSafeAsIniKeys)
{
    struct Case { const char* symbol; bool kept; };
    // The symbol is stored as a key name. An equals sign, semicolon, bracket or line break has a
    // meaning of its own in an ini file, so such a symbol could not be read back as the same key.
    const Case cases[] = {{"ABC-1", true}, {"A=B", false}, {"X;Y", false}, {"[S]", false}, {"L\nM", false}};
    for (const Case& c : cases) {
        auto f = nowa(100);
        f->Faktura_IBQ.field(QStringLiteral("SYMBOL")).setString(QString::fromUtf8(c.symbol));
        // Saving works for each symbol, refused ones included; only the remembering is skipped.
        f->Zapisz();
        EXPECT_EQ(UserIni->keys(QStringLiteral("FakturaSymbol")).contains(QString::fromUtf8(c.symbol)), c.kept) << c.symbol;
    }
    // The exact list is compared, so a refused symbol must not have left a shortened or altered
    // key either.
    EXPECT_EQ(UserIni->keys(QStringLiteral("FakturaSymbol")), QStringList{QStringLiteral("ABC-1")});
}

TEST_F(FakturaTest, ChoosingABuyerTakesItsCurrencyAndRateByCode)
{
    auto f = otworz(701);   // Jan Kowalski, PLN
    // The invoice already has a line and belongs to a PLN buyer, so the change has to reach the
    // header, the buyer's data and the amounts shown on the line.
    f->UstawKlienta(102);
    zdb::Dataset& h = f->Faktura_IBQ;
    EXPECT_EQ(h.field(QStringLiteral("KLIENT_ID")).asInteger(), 102);
    EXPECT_EQ(h.field(QStringLiteral("WALUTA")).asString(), QStringLiteral("EUR"));
    EXPECT_DOUBLE_EQ(h.field(QStringLiteral("KURS")).asDouble(), 4.28);
    // An address stored on the invoice belongs to the previous buyer, so it is cleared; otherwise
    // the new name would stand above the old address.
    EXPECT_TRUE(h.field(QStringLiteral("KLIENT_ADRES")).isNull());
    EXPECT_EQ(h.field(QStringLiteral("K_NAZWA")).asString(), QStringLiteral("Fensterbau Müller GmbH"));
    EXPECT_EQ(f->FakturaEl_IBQ.recordCount(), 1);
    // The line keeps its PLN price and only the shown amount follows the new rate: 959.41 / 4.28 =
    // 224.16.
    EXPECT_EQ(cur(f->FakturaEl_IBQ, "_cena_netto_wal"), money("224.16"));   // 959,41 PLN at 4,28
    EXPECT_TRUE(f->BylaZmiana());
}
