// Decisions of the document window, the document browser and the header
// dialog, without widgets or a database.

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QMap>
#include <algorithm>

#include "common/AppError.h"
#include "common/Common.h"
#include "common/Translate.h"
#include "documents/window/BazDokLogika.h"
#include "documents/window/DokumentLogika.h"
#include "documents/window/OfertaEditLogika.h"
#include "platform/ini/IniFile.h"

namespace {

// The constructor assigns the global UiLanguageCode and no destructor puts the earlier value back,
// so the setting outlives the object. A test that compares Polish texts creates one before its
// first call that looks up a caption or a message; a test that needs another language has to set
// the code itself.
struct PolishUi {
    PolishUi() { UiLanguageCode = QStringLiteral("PL"); }
};

// These four actions are expected to switch on and off together, so the printing test checks them
// against a single flag. Actions are looked up by name, and the mixed upper and lower case is part
// of the name.
const QStringList kDruk = {"podglad_Action", "Drukuj_Action", "Word_Action", "pdf_Action"};

}  // namespace

// ---- The window's action state ---------------------------------------------

TEST(DokumentStan, TabsAndCaptionsFollowTheKindAndTheChildren)
{
    PolishUi pl;
    // Position i in both arrays means the same tab i of the computed state. An offer hides the
    // order tabs and an order hides the offer tab. When services belong to the order itself
    // (uslugiDoZam), the service order tab, fourth in the arrays, is hidden too.
    struct Case {
        const char* name;
        TTypDok typ;
        bool uslugiDoZam, jestZamUslug, jestZlecenie;
        bool widoczna[kDokZakladek];
        const char* tytul[kDokZakladek];
    } cases[] = {
        {"offer", tdOferta, false, false, false, {true, true, false, false, false},
         {"Ogólne", "Oferta nr 7/OF", "Zamówienie", "Zamówienie usług", "Zlecenie do produkcji"}},
        {"order without children", tdZamowienie, false, false, false, {true, false, true, true, true},
         {"Ogólne", "Oferta", "Zamówienie nr 7/OF", "Zamówienie usług", "Zlecenie do produkcji"}},
        {"order with children", tdZamowienie, false, true, true, {true, false, true, true, true},
         {"Ogólne", "Oferta", "Zamówienie nr 7/OF", "Zamówienie usług nr 3/ZU", "Zlecenie do produkcji nr 4/Z/1"}},
        {"services in the order", tdZamowienie, true, true, false, {true, false, true, false, true},
         {"Ogólne", "Oferta", "Zamówienie nr 7/OF", "Zamówienie usług", "Zlecenie do produkcji"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDokumentStanWe we;
        we.typDok = c.typ;
        we.uslugiDoZam = c.uslugiDoZam;
        we.jestZamUslug = c.jestZamUslug;
        we.jestZlecenie = c.jestZlecenie;
        // All three numbers are filled in for each case, even where the matching child is absent.
        // A caption without a number therefore proves that the flag decides: with jestZlecenie
        // false the tab reads "Zlecenie do produkcji" although nrZlecenie holds "4/Z/1".
        we.nr = "7/OF";
        we.nrZamUslug = "3/ZU";
        we.nrZlecenie = "4/Z/1";
        const TDokumentStan s = PoliczStanDokumentu(we);
        for (int i = 0; i < kDokZakladek; ++i) {
            EXPECT_EQ(s.widoczna[i], c.widoczna[i]) << i;
            EXPECT_EQ(s.tytul[i], QString::fromUtf8(c.tytul[i])) << i;
        }
    }
}

// The captions read from the program's own language file: a text padded to
// an even length ("Offer no. ") still gives one blank before the number.
TEST(DokumentStan, EnglishCaptionsFromTheLanguageFileHaveOneBlankBeforeTheNumber)
{
    // The language file and the language code are globals shared with the other tests in the
    // program, so both are kept here and put back once the two states are computed.
    const auto savedIni = LngIni;
    const QString savedCode = UiLanguageCode;
    LngIni = platform::IniFile::open(QDir(QStringLiteral(ZORVA_SOURCE_DIR)).filePath("resources/ZORVA500.LNG"));
    UiLanguageCode = QStringLiteral("EN");
    TDokumentStanWe we;
    we.nr = "7/OF";
    we.nrZamUslug = "3/ZU";
    we.nrZlecenie = "4/Z/1";
    we.typDok = tdOferta;
    const TDokumentStan oferta = PoliczStanDokumentu(we);
    we.typDok = tdZamowienie;
    // Both children must be marked present, otherwise the service order and production order
    // captions would come without a number and the blank before it could not be checked. The offer
    // state above was computed before this and does not depend on it.
    we.jestZamUslug = we.jestZlecenie = true;
    const TDokumentStan zam = PoliczStanDokumentu(we);
    // The captions are already copied into oferta and zam, so the globals can be restored before
    // the first check. From here on nothing may look up a text and expect English.
    LngIni = savedIni;
    UiLanguageCode = savedCode;
    for (const QString& t : {oferta.tytul[dzOferta], zam.tytul[dzZam], zam.tytul[dzZamUslug], zam.tytul[dzZlec]}) {
        EXPECT_FALSE(t.contains(QStringLiteral("  "))) << t.toStdString();
        // The two checks work as a pair: no double blank anywhere, and a blank directly before the
        // number. Together they mean exactly one blank, where either alone would also accept none
        // or several.
        EXPECT_TRUE(t.endsWith(QStringLiteral(" 7/OF")) || t.endsWith(QStringLiteral(" 3/ZU"))
                    || t.endsWith(QStringLiteral(" 4/Z/1"))) << t.toStdString();
    }
    EXPECT_EQ(oferta.tytul[dzOferta], QStringLiteral("Offer no. 7/OF"));
}

TEST(DokumentStan, PrintingTextsAndSavingFollowChangesAndChildren)
{
    // Printing needs a saved document and, on a child's tab, that child: on dzZlec with
    // jestZlecenie false it is off, although nothing is unsaved. Options need the child too but
    // ignore unsaved changes. Saving follows bylaZmiana and the language choice is its opposite.
    // The text actions follow the presence of their own child whatever the tab, and sending needs
    // a production order and no unsaved changes.
    struct Case {
        const char* name;
        TDokZakladka zakladka;
        bool bylaZmiana, jestZamUslug, jestZlecenie;
        bool druk, zapisz, jezyk, opcje, zlecTeksty, uslTeksty, wyslij;
    } cases[] = {
        {"saved, general tab", dzOgolne, false, false, false, true, false, true, true, false, false, false},
        {"unsaved changes", dzZam, true, true, true, false, true, false, true, true, true, false},
        {"production order missing", dzZlec, false, true, false, false, false, true, false, false, true, false},
        {"production order present", dzZlec, false, false, true, true, false, true, true, true, false, true},
        {"service order missing", dzZamUslug, false, false, true, false, false, true, false, true, false, true},
        {"service order present, unsaved", dzZamUslug, true, true, false, false, true, false, true, false, true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDokumentStanWe we;
        we.typDok = tdZamowienie;
        we.zakladka = c.zakladka;
        we.bylaZmiana = c.bylaZmiana;
        we.jestZamUslug = c.jestZamUslug;
        we.jestZlecenie = c.jestZlecenie;
        const TDokumentStan s = PoliczStanDokumentu(we);
        for (const QString& a : kDruk) EXPECT_EQ(s.wlaczona(a), c.druk) << a.toStdString();
        EXPECT_EQ(s.wlaczona("Zapisz_Action"), c.zapisz);
        EXPECT_EQ(s.jezykWlaczony, c.jezyk);
        EXPECT_EQ(s.wlaczona("Opcej_Action"), c.opcje);
        EXPECT_EQ(s.wlaczona("ZlecWstep_Action"), c.zlecTeksty);
        EXPECT_EQ(s.wlaczona("ZlecZakoncz_Action"), c.zlecTeksty);
        EXPECT_EQ(s.wlaczona("UslugiWstep_action"), c.uslTeksty);
        EXPECT_EQ(s.wlaczona("Uslugizakoncz_action"), c.uslTeksty);
        EXPECT_EQ(s.wlaczona("Wyslij_Action"), c.wyslij);
        // Holds in all six cases, whatever the tab, the unsaved changes or the children. Every
        // case here is an order, so nothing is said about offers.
        EXPECT_TRUE(s.wlaczona("Oferta_Action"));
    }
}

TEST(DokumentStan, PositionActionsFollowTheRowsOfTheActiveList)
{
    // The edit group looks at the rows of the active list, while zmiana looks at windows even from
    // the add-on list. With dpDodatki and 2 windows but no add-ons, edit is off, zmiana is on, and
    // the discount on the whole is on because one of the three lists has a row. Opening a window
    // needs the window list to be active but no row in it, since it brings one in.
    struct Case {
        TDokPozycje pozycje;
        int okna, dodatki, uslugi;
        bool edit, zmiana, rysunek, zapiszOkno, otworzOkno, rabatCalosc;
    } cases[] = {
        {dpOkna, 0, 0, 0, false, false, false, false, true, false},
        {dpOkna, 2, 0, 0, true, true, true, true, true, true},
        {dpDodatki, 2, 0, 0, false, true, false, false, false, true},
        {dpDodatki, 0, 1, 0, true, false, false, false, false, true},
        {dpUslugi, 0, 1, 0, false, false, false, false, false, true},
        {dpUslugi, 0, 0, 3, true, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pozycje << ' ' << c.okna << ' ' << c.dodatki << ' ' << c.uslugi);
        TDokumentStanWe we;
        we.pozycje = c.pozycje;
        we.okna = c.okna;
        we.dodatki = c.dodatki;
        we.uslugi = c.uslugi;
        const TDokumentStan s = PoliczStanDokumentu(we);
        for (const char* a : {"Edit_Action", "Del_Action", "Kopiuj_Action", "RabatElement_Action"})
            EXPECT_EQ(s.wlaczona(a), c.edit) << a;
        EXPECT_EQ(s.wlaczona("Zmiana_Action"), c.zmiana);
        EXPECT_EQ(s.wlaczona("Rysunek_action"), c.rysunek);
        EXPECT_EQ(s.wlaczona("opis_Action"), c.rysunek);
        EXPECT_EQ(s.wlaczona("ZapiszOkno_Action"), c.zapiszOkno);
        EXPECT_EQ(s.wlaczona("otworzOkno_Action"), c.otworzOkno);
        EXPECT_EQ(s.wlaczona("RabatCalosc_Action"), c.rabatCalosc);
        // Adding stays possible on an empty list, as the first case with no rows at all shows.
        // Moving up is likewise not tied to the row count.
        EXPECT_TRUE(s.wlaczona("New_Action"));
        EXPECT_TRUE(s.wlaczona("MoveUp_Action"));
    }
}

TEST(DokumentStan, ActionsWithoutTheirFormAndStickersStayDisabled)
{
    TDokumentStanWe we;
    // Names in bezObslugi override what the rest of the state would allow; the window gets such a
    // set from AkcjeBezObslugi. Drukuj_Action, which is not in the set, stays enabled, so the
    // block works name by name and not for printing as a group.
    we.bezObslugi = {"Opcej_Action", "podglad_Action"};
    TDokumentStan s = PoliczStanDokumentu(we);
    EXPECT_FALSE(s.wlaczona("Opcej_Action"));
    EXPECT_FALSE(s.wlaczona("podglad_Action"));
    EXPECT_TRUE(s.wlaczona("Drukuj_Action"));
    EXPECT_FALSE(s.wlaczona("nakprow_Action"));
    EXPECT_FALSE(s.nakWidoczne);
    // The same input is reused with the two blocked names still in it. Neither is a sticker
    // action, so the change in the result comes from this flag alone: it both shows the stickers
    // and enables their actions.
    we.rollerShutterExtras = true;
    s = PoliczStanDokumentu(we);
    EXPECT_TRUE(s.wlaczona("Nakskrz_Action"));
    EXPECT_TRUE(s.nakWidoczne);
}

TEST(DokumentStan, ActiveKindIsTheTabsOrTheDocumentsOnTheGeneralTab)
{
    // On the general tab the document's own kind is returned. On the other tabs the second
    // argument is ignored, which the mismatched pairs show: the offer tab gives tdOferta even for
    // an order, and the order tab gives tdZamowienie even for an offer.
    EXPECT_EQ(AktywnyTypDok(dzOgolne, tdZamowienie), tdZamowienie);
    EXPECT_EQ(AktywnyTypDok(dzOgolne, tdOferta), tdOferta);
    EXPECT_EQ(AktywnyTypDok(dzOferta, tdZamowienie), tdOferta);
    EXPECT_EQ(AktywnyTypDok(dzZam, tdOferta), tdZamowienie);
    EXPECT_EQ(AktywnyTypDok(dzZamUslug, tdZamowienie), tdZamUslug);
    EXPECT_EQ(AktywnyTypDok(dzZlec, tdZamowienie), tdZlecenie);
}

// ---- The browser -------------------------------------------------------------

TEST(BazDok, NumberSplitsIntoLeadingDigitsAndTheRest)
{
    // The split stops at the first character that is not a digit and drops nothing, so joining
    // both parts gives the input back. A leading blank already ends the digits: " 12" has no
    // number part and goes whole into the rest. QMap walks its keys in sorted order, not in the
    // order written, hence the key in each failure message.
    const QMap<QString, QPair<QString, QString>> cases = {
        {"123/KR/2019", {"123", "/KR/2019"}}, {"12", {"12", ""}}, {"/A", {"", "/A"}}, {"", {"", ""}},
        {"12a3", {"12", "a3"}}, {" 12", {"", " 12"}},
    };
    for (auto it = cases.begin(); it != cases.end(); ++it) {
        const TNumerSzukany n = PodzielNumer(it.key());
        EXPECT_EQ(n.cyfry, it.value().first) << it.key().toStdString();
        EXPECT_EQ(n.reszta, it.value().second) << it.key().toStdString();
    }
}

TEST(BazDok, SelectBindsEveryConditionAndTypedTextStaysAValue)
{
    PolishUi pl;
    struct Case {
        const char* name;
        TBazDokZakladka tab;
        int klient;
        bool moje;
        const char* szukaj;
        QVariantMap params;
        // The fragments in "in" must match to the letter, including the trailing blank that keeps
        // neighbouring conditions apart when the text is joined. Those in notIn are searched
        // without regard to case, so "like" also catches an upper-case keyword. The quote case
        // lists the typed name there: it may appear in the parameters but not in the SQL.
        QStringList in, notIn;
    } cases[] = {
        {"all customers", bzOferty, 0, false, "", {}, {"d.typ = 0 ", "order by data desc, d.dokument_id desc"},
         {":KLIENT_ID", ":USERNAME", ":NR1", ":NR2", "like"}},
        {"no customer (-1)", bzZamowienia, -1, false, "", {}, {"d.typ = 1 "}, {":KLIENT_ID", "like"}},
        {"one customer", bzOferty, 5, false, "", {{"KLIENT_ID", 5}}, {"and d.klient_id = :KLIENT_ID "}, {}},
        {"mine", bzZamowienia, 0, true, "", {{"USERNAME", "jan_k"}}, {"and d.username = :USERNAME "}, {"like"}},
        {"digits", bzOferty, 0, false, "12", {{"NR1", 12}}, {"and d.nr1 = :NR1 "}, {":NR2"}},
        {"suffix", bzOferty, 0, false, "/A", {{"NR2", "/A%"}}, {"and d.nr2 like :NR2 escape '\\' "}, {":NR1"}},
        {"quote", bzZamowienia, 0, false, "O'Brien", {{"NR2", "O'Brien%"}}, {":NR2"}, {"O'Brien"}},
        {"wildcards", bzOferty, 0, false, "7/a_b%c\\", {{"NR1", 7}, {"NR2", "/a\\_b\\%c\\\\%"}}, {":NR1", ":NR2"}, {}},
        {"invoices", bzFaktury, 3, true, "", {{"KLIENT_ID", 3}, {"USERNAME", "jan_k"}},
         {"f.typ in (0,1)", "and f.klient_id = :KLIENT_ID ", "and f.username = :USERNAME ", "NR2 DESC,NR1 DESC"},
         {"like"}},
        {"delivery notes", bzWz, 0, false, "", {}, {"f.typ = 2 ", "order by f.nr2, f.nr1 desc"}, {"like"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBazDokWarunki w;
        w.zakladka = c.tab;
        // Zero and -1 both leave the customer condition out, as the first two cases show; a real
        // id such as 5 adds it and binds KLIENT_ID.
        w.klientId = c.klient;
        w.mojeDok = c.moje;
        // The blanks around the login are deliberate: the expected USERNAME is jan_k, so the name
        // has to be trimmed before it is bound, or it would match no stored user name.
        w.login = " jan_k ";
        // The text takes the same two steps as a search: split into digits and rest, then stored
        // in the conditions. The digits are compared as an integer with "=", the rest as text with
        // "like", and a part that was not typed adds no condition.
        UstawSzukanie(w, PodzielNumer(QString::fromUtf8(c.szukaj)));
        const TSqlZParametrami q = BazDokSelect(w);
        EXPECT_EQ(q.params, c.params);
        for (const QString& s : c.in) EXPECT_TRUE(q.sql.contains(s)) << s.toStdString() << "\n" << q.sql.toStdString();
        for (const QString& s : c.notIn)
            EXPECT_FALSE(q.sql.contains(s, Qt::CaseInsensitive)) << s.toStdString() << "\n" << q.sql.toStdString();
    }
}

TEST(BazDok, ANumberTooLongForTheColumnIsRefused)
{
    PolishUi pl;
    TBazDokWarunki w;
    // The limit is the value of a 32-bit integer, 2147483647. The second text is just one above
    // it, and the third is refused for its digits although a suffix follows.
    for (const char* tekst : {"1234567890123456789012345", "2147483648", "99999999999/A"}) {
        SCOPED_TRACE(tekst);
        try {
            // This must throw. Reaching the next line means the number was taken, which is
            // reported as a failure because a missing exception would otherwise pass unnoticed.
            UstawSzukanie(w, PodzielNumer(tekst));
            ADD_FAILURE() << "accepted";
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8("Numer dokumentu jest za długi."));
        }
    }
    // Thirteen digits are accepted because leading zeros do not change the value: it is still
    // exactly the largest integer allowed. A check on the length of the text would wrongly refuse
    // it.
    UstawSzukanie(w, PodzielNumer("0002147483647"));
    EXPECT_EQ(w.nr1, 2147483647);
}

TEST(BazDok, SortOfTheGridMapsToTheSelect)
{
    // One grid column can stand for two in the select. NR becomes suffix first, then number, and
    // DESC has to be repeated on both, since in SQL it applies to one column only. Orders show
    // three numbers in a row, so there they carry the prefix d, zu or z. DATA gets DOKUMENT_ID as
    // a second key, which keeps documents of the same day in a fixed order. Text after the column
    // that is not a direction is not passed on to the SQL.
    struct Case {
        TBazDokZakladka tab;
        const char* sort;
        const char* order;
    } cases[] = {
        {bzOferty, "NR", "NR2,NR1"},
        {bzOferty, "NR DESC", "NR2 DESC,NR1 DESC"},
        {bzFaktury, "NR DESC", "NR2 DESC,NR1 DESC"},
        {bzWz, "DATA", "DATA,DOKUMENT_ID"},
        {bzOferty, "DATA DESC", "DATA DESC,DOKUMENT_ID DESC"},
        {bzZamowienia, "NR", "d.NR2,d.NR1"},
        {bzZamowienia, "NR DESC", "d.NR2 DESC,d.NR1 DESC"},
        {bzZamowienia, "ZAMUSL_NR", "zu.NR2,zu.NR1"},
        {bzZamowienia, "ZAMUSL_NR DESC", "zu.NR2 DESC,zu.NR1 DESC"},
        {bzZamowienia, "ZLEC_NR", "z.NR2,z.NR1"},
        {bzZamowienia, "ZLEC_NR DESC", "z.NR2 DESC,z.NR1 DESC"},
        {bzZamowienia, "DATA DESC", "DATA DESC,DOKUMENT_ID DESC"},
        {bzZamowienia, "KLIENT", "KLIENT"},
        {bzOferty, "OPIS DESC", "OPIS DESC"},
        {bzOferty, "OPIS; drop table x", ""},
        {bzOferty, "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(BazDokSortuj(c.tab, c.sort), QString(c.order)) << c.sort;
    TBazDokWarunki w;
    w.sort = "NR DESC";
    // Checks the end of the statement, so the chosen sort must replace the default order and not
    // be added before or after it.
    EXPECT_TRUE(BazDokSelect(w).sql.endsWith("order by NR2 DESC,NR1 DESC"));
}

TEST(BazDok, OverdueFromTheDayAfterTheDate)
{
    const QDate termin(2026, 3, 10);
    // The date itself still counts as on time: for 10 March the state is Oczekuje on the 9th and
    // 10th and PoTerminie on the 11th. A completed document is Zalatwione even when the date has
    // passed, and a document without a date does not become overdue.
    struct Case {
        bool zalatwione;
        QDate termin, dzis;
        TTerminStan stan;
    } cases[] = {
        {false, termin, termin.addDays(-1), TTerminStan::Oczekuje},
        {false, termin, termin, TTerminStan::Oczekuje},
        {false, termin, termin.addDays(1), TTerminStan::PoTerminie},
        {true, termin, termin.addDays(1), TTerminStan::Zalatwione},
        {false, QDate(), termin, TTerminStan::Oczekuje},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KlasyfikujTermin(c.zalatwione, c.termin, c.dzis), c.stan) << c.dzis.toString().toStdString();
    PolishUi pl;
    EXPECT_EQ(StatusZamowienia(TTerminStan::Oczekuje), QString::fromUtf8("Zamówienie oczekuje na realizacje."));
}

TEST(BazDok, OnlyOneDokFileMayBeDropped)
{
    PolishUi pl;
    const QString zlyFormat = QString::fromUtf8("Niewłaściwy format pliku");
    // The decision is made on the names alone, as the test creates none of these files. The
    // extension is compared with its case, so .DOK is refused, and the dot is required, so a file
    // simply called dok is refused too. Two files are refused even when both have the right
    // extension, with a message of their own.
    struct Case {
        QStringList pliki;
        QString plik, blad;
    } cases[] = {
        {{"/tmp/a.dok"}, "/tmp/a.dok", ""},
        {{"/tmp/a.DOK"}, "", zlyFormat},
        {{"/tmp/a.zlc"}, "", zlyFormat},
        {{"/tmp/dok"}, "", zlyFormat},
        {{"/tmp/a.dok", "/tmp/b.dok"}, "", QString::fromUtf8("Można otworzyć tylko jeden plik!")},
    };
    for (const Case& c : cases) {
        const TUpuszczone u = SprawdzUpuszczone(c.pliki);
        EXPECT_EQ(u.plik, c.plik) << c.pliki.join(',').toStdString();
        EXPECT_EQ(u.blad, c.blad) << c.pliki.join(',').toStdString();
    }
}

// ---- The header dialog --------------------------------------------------------

TEST(OfertaEdit, EachKindShowsItsTabsAndFields)
{
    PolishUi pl;
    // The production order is the odd one out: it alone hides the date and the offer tab and shows
    // its own tab instead. The construction address and the customer button belong to offers and
    // orders, the mark for completed to orders, and the totals to all kinds but the offer.
    struct Case {
        TTypDok typ;
        const char* tytul;
        bool termin, oferta, zlecenie, platnosc, adres, klient, zrealizowane, sumy;
    } cases[] = {
        {tdOferta, "Oferta", true, true, false, false, true, true, false, false},
        {tdZamowienie, "Zamówienie", true, true, false, true, true, true, true, true},
        {tdZamUslug, "Zamówienie usług", true, true, false, true, false, false, false, true},
        {tdZlecenie, "Zlecenie do produkcji", false, false, true, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        const TOfertaEditRodzaj r = OfertaEditRodzaj(c.typ);
        SCOPED_TRACE(c.tytul);
        EXPECT_EQ(r.tytul, QString::fromUtf8(c.tytul));
        EXPECT_EQ(r.terminWidoczny, c.termin);
        EXPECT_EQ(r.ofertaTab, c.oferta);
        EXPECT_EQ(r.zlecenieTab, c.zlecenie);
        EXPECT_EQ(r.platnoscTab, c.platnosc);
        EXPECT_EQ(r.adresBudTab, c.adres);
        EXPECT_EQ(r.klientBtn, c.klient);
        EXPECT_EQ(r.zrealizowane, c.zrealizowane);
        EXPECT_EQ(r.sumy, c.sumy);
    }
    // One date field serves both kinds, so its label has to say what the date means: the end of
    // validity for an offer, the completion date for an order.
    EXPECT_EQ(OfertaEditRodzaj(tdOferta).termin, QString::fromUtf8("Data ważności"));
    EXPECT_EQ(OfertaEditRodzaj(tdZamowienie).termin, QString::fromUtf8("Termin realizacji"));
}

TEST(OfertaEdit, BlankNumberTakesTheKindsGeneratorAndSuffix)
{
    const QMap<QString, QVariant> ustawienia = {{"OFERTA_NR2", "/OF"}, {"ZAM_NR2", "/ZA"},
                                               {"ZAMUSLUG_NR2", "/ZU"}, {"ZLECENIE_NR2", "/Z"}, {"FIRMAID", "3"}};
    // A new number is made when both parts are blank, and a value of blanks counts as blank, as in
    // the second case. If either part is filled, the typed number is kept. The production order's
    // suffix has the company id added after a slash: "/Z" and "3" give "/Z/3".
    struct Case {
        TTypDok typ;
        QVariant nr1, nr2;
        const char* generator;   // empty: not numbered
        const char* sufiks;
    } cases[] = {
        {tdOferta, QVariant(), QVariant(), "OFERTA_NR1", "/OF"},
        {tdZamowienie, QVariant(), QVariant("  "), "ZAM_NR1", "/ZA"},
        {tdZamUslug, QVariant(), QVariant(), "ZAMUSLUG_NR1", "/ZU"},
        {tdZlecenie, QVariant(), QVariant(), "ZLECENIE_NR1", "/Z/3"},
        {tdOferta, QVariant(17), QVariant(), "", ""},
        {tdOferta, QVariant(), QVariant("/X"), "", ""},
    };
    for (const Case& c : cases) {
        QStringList wywolania;
        // Records each generator asked for, so the test can tell that exactly one was used, and
        // that none was touched when the number is kept. A database generator does not give a
        // value back, so a needless call would leave a gap in the numbering.
        auto gen = [&wywolania](const QString& g) { wywolania << g; return 41; };
        auto ust = [&ustawienia](const QString& k) { return ustawienia.value(k); };
        const auto n = NowyNumer(c.typ, c.nr1, c.nr2, gen, ust);
        SCOPED_TRACE(testing::Message() << c.typ << ' ' << c.nr1.toString().toStdString());
        if (*c.generator) {
            ASSERT_TRUE(n);
            EXPECT_EQ(wywolania, QStringList{c.generator});
            EXPECT_EQ(n->nr1, 41);
            EXPECT_EQ(n->nr2, QString(c.sufiks));
        } else {
            EXPECT_FALSE(n);
            EXPECT_TRUE(wywolania.isEmpty());
        }
    }
}

TEST(OfertaEdit, SuffixKeyFilter)
{
    // The filter changes single characters as they are typed. A digit in first place is replaced
    // by a slash, not preceded by one, so "2019" becomes "/019". A blank becomes an underscore,
    // and in " 5" that underscore is then the first character, which lets the 5 stay.
    const QMap<QString, QString> cases = {{"2019", "/019"}, {"/KR 1", "/KR_1"}, {"A2", "A2"}, {" 5", "_5"}};
    for (auto it = cases.begin(); it != cases.end(); ++it)
        EXPECT_EQ(WpiszSufiks(QString(), it.key()), it.value()) << it.key().toStdString();
    // The first argument is the text already in the field. Blanks alone count as nothing typed, so
    // the 9 is still treated as the first character and turned into a slash, while the existing
    // blank is kept in the result.
    EXPECT_EQ(WpiszSufiks(" ", "9"), " /");
    EXPECT_TRUE(SufiksPoprawny("/019"));
    EXPECT_TRUE(SufiksPoprawny(""));
    // The final check refuses what the filter would have changed, a leading digit or a blank, so
    // it also covers text that reached the field without passing through the keys.
    EXPECT_FALSE(SufiksPoprawny("2019"));
    EXPECT_FALSE(SufiksPoprawny("/A B"));
}

TEST(OfertaEdit, AdvanceBetweenAmountAndPercentage)
{
    const Currency tysiac = Currency::fromInt(1000);
    EXPECT_EQ(ZaliczkaZProcentu(30.0, tysiac), Currency::fromInt(300));
    EXPECT_DOUBLE_EQ(ProcentZaliczki(Currency::fromInt(250), tysiac), 25.0);
    // Without a total there is nothing to take a percentage of, so the result is 0 and no division
    // by zero takes place. The opposite direction below gives a zero amount for the same reason.
    EXPECT_DOUBLE_EQ(ProcentZaliczki(Currency::fromInt(250), Currency()), 0.0);
    EXPECT_EQ(ZaliczkaZProcentu(30.0, Currency()), Currency());
    // 33.3333 % of 1 234.57 is 411.5225...: the column holds cents.
    EXPECT_EQ(ZaliczkaZProcentu(33.3333, Currency::fromDouble(1234.57)), Currency::fromDouble(411.52));
    // Both ends of the range are allowed: no advance at all and the whole sum paid in advance.
    // Anything beyond, even by a hundredth, is refused.
    EXPECT_TRUE(ProcentZaliczkiPoprawny(0));
    EXPECT_TRUE(ProcentZaliczkiPoprawny(100));
    EXPECT_FALSE(ProcentZaliczkiPoprawny(-1));
    EXPECT_FALSE(ProcentZaliczkiPoprawny(100.01));
}

// ---- The window's side panel, texts, printouts and missing forms -------------

TEST(DokumentPodglad, SashesWithTheirFeaturesThenTheAddOns)
{
    // Has to come before the Translate call below, which picks its text by the current language.
    PolishUi pl;
    using W = QList<QPair<QString, QString>>;
    const TSkrzydloPodgladu a{"PCV", "OS1", "1000 x 1200", {{"Kolor", "Biały"}, {"Szyba", "4/16/4"}}};
    const TSkrzydloPodgladu b{"ALU", "FIX", "500 x 1200", {}};
    // Fetched through the same lookup the rows use, so the test checks where the label stands and
    // not its wording.
    const QString sys = Translate("?", 97);
    // Each sash gives a system row, a type row with two blanks between type and size, and one row
    // per feature. A row with a blank in both columns separates two sashes, while the row closing
    // the list of sashes has its second column empty. The add-ons come after that. Two sashes, the
    // first with two features, thus give 4 + 1 + 2 + 1 = 8 rows, and no window gives the closing
    // row alone.
    const struct {
        const char* name;
        TPodgladOkna p;
        W wiersze;
    } cases[] = {
        {"no window", {}, {{" ", ""}}},
        {"one sash and add-ons",
         {.skrzydla = {a}, .dodatki = {"Parapet", "Roleta"}},
         {{sys, "PCV"}, {"Typ", "OS1  1000 x 1200"}, {"Kolor", "Biały"}, {"Szyba", "4/16/4"}, {" ", ""},
          {"Dodatek", "Parapet"}, {"Dodatek", "Roleta"}}},
        {"two sashes",
         {.skrzydla = {a, b}},
         {{sys, "PCV"}, {"Typ", "OS1  1000 x 1200"}, {"Kolor", "Biały"}, {"Szyba", "4/16/4"}, {" ", " "},
          {sys, "ALU"}, {"Typ", "FIX  500 x 1200"}, {" ", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WierszePodgladu(c.p), c.wiersze);
    }
}

TEST(DokumentTeksty, EachTextActionEditsItsRowsColumnWithItsTemplate)
{
    using W = TDokTekstWiersz;
    using R = TEdytorRodzaj;
    // The offer flag matters for the opening and closing texts of the document itself: the record
    // and column stay the same, but the editor kind and the template change. The service order and
    // production order texts use the same column names in records of their own, so wiersz and pole
    // are only right as a pair.
    const struct {
        const char* akcja;
        bool oferta;
        W wiersz;
        const char* pole;
        R rodzaj;
        const char* wzor;
    } cases[] = {
        {"Wstep_Action", true, W::Dokument, "wstep", R::Oferta, "OFERTA_WSTEP"},
        {"Wstep_Action", false, W::Dokument, "wstep", R::Zamowienie, "ZAM_WSTEP"},
        {"Zakoncz_Action", true, W::Dokument, "zakonczenie", R::Oferta, "OFERTA_ZAKONCZ"},
        {"Zakoncz_Action", false, W::Dokument, "zakonczenie", R::Zamowienie, "ZAM_ZAKONCZ"},
        {"Umowa_Action", false, W::Dokument, "umowa", R::Umowa, "UMOWA"},
        {"UslugiWstep_action", false, W::ZamUslug, "wstep", R::ZamUslug, "ZAMUSLUG_WSTEP"},
        {"Uslugizakoncz_action", false, W::ZamUslug, "zakonczenie", R::ZamUslug, "ZAMUSLUG_ZAKONCZ"},
        {"ZlecWstep_Action", false, W::Zlecenie, "wstep", R::Zlecenie, "ZLEC_WSTEP"},
        {"ZlecZakoncz_Action", false, W::Zlecenie, "zakonczenie", R::Zlecenie, "ZLEC_ZAKONCZ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.akcja) + (c.oferta ? " offer" : " order"));
        const auto t = TekstAkcji(c.akcja, c.oferta);
        // Stops the test before the result is dereferenced, as an action that edits no text gives
        // an empty one. The print action after the loop shows that case.
        ASSERT_TRUE(t);
        EXPECT_EQ(t->wiersz, c.wiersz);
        EXPECT_EQ(t->pole, c.pole);
        EXPECT_EQ(t->rodzaj, c.rodzaj);
        EXPECT_EQ(t->wzor, c.wzor);
    }
    EXPECT_FALSE(TekstAkcji("Drukuj_Action", true));
}

TEST(DokumentDruk, SendingPrintsTheProductionOrderForItsProducer)
{
    const struct {
        TDokWydruk w;
        TTypDok typ;
        bool poczta, producent;
    } cases[] = {
        {TDokWydruk::Drukuj, tdZamowienie, false, false}, {TDokWydruk::Word, tdZamUslug, false, false},
        {TDokWydruk::Pdf, tdOferta, false, false},        {TDokWydruk::WordEmail, tdZamowienie, true, false},
        {TDokWydruk::PdfEmail, tdZamowienie, true, false}, {TDokWydruk::Wyslij, tdZlecenie, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.w));
        // Sending is called with an order and must come back as tdZlecenie, so the printout
        // differs from the document it was started from. For the other printouts the kind passed
        // in is the kind expected back.
        const TDokDruk d = DrukDokumentu(c.w, c.w == TDokWydruk::Wyslij ? tdZamowienie : c.typ);
        EXPECT_EQ(d.typ, c.typ);
        EXPECT_EQ(d.poczta, c.poczta);
        EXPECT_EQ(d.doProducenta, c.producent);
    }
}

TEST(DokumentStan, ActionsOfRoutinesNotInstalledAndTheOfferCopy)
{
    TDokumentHooks wszystko;
    wszystko.drukuj = [](QWidget*, TFDokumentDM&, TTypDok, TDokWydruk, QString&) { return true; };
    wszystko.wyslijPoczta = [](const QString&, const QString&) {};
    wszystko.podsumowanie = [](QWidget*, TFDokumentDM&, TTypDok) {};
    wszystko.opcje = [](QWidget*, TFDokumentDM&, TTypDok) {};
    wszystko.naklejki = [](QWidget*, int, bool) {};
    wszystko.edytor = [](QWidget*, const TEdytorTekstu&) { return true; };
    EXPECT_TRUE(AkcjeBezObslugi(wszystko).isEmpty());
    EXPECT_TRUE(KopiujOferteDoZamowienia(1));
    EXPECT_FALSE(KopiujOferteDoZamowienia(0));
    // A value that was never set counts as "do not copy", the same as 0.
    EXPECT_FALSE(KopiujOferteDoZamowienia(QVariant()));

    const TDokumentHooks nic;
    const QSet<QString> bez = AkcjeBezObslugi(nic);
    for (const char* a : {"podglad_Action", "Drukuj_Action", "Word_Action", "WordEmail_Action", "pdf_Action",
                          "PDFemail_action", "Wyslij_Action", "Podsumowanie_Action", "Opcej_Action", "nakprow_Action",
                          "Nakskrz_Action", "Wstep_Action", "Umowa_Action", "ZlecZakoncz_Action"})
        EXPECT_TRUE(bez.contains(a)) << a;
    EXPECT_FALSE(bez.contains("Klient_Action"));   // the window's own customer chooser
    // Offer to order copies through the record transfer of its own: nothing to install.
    EXPECT_FALSE(bez.contains("OfertaZam_action"));

    // Removing the mail routine alone takes out the three actions that end in a message. Plain
    // printing, Word and PDF stay, because the print routine is still installed. The whole set is
    // compared, so an action blocked by mistake would show up too.
    TDokumentHooks bezPoczty = wszystko;
    bezPoczty.wyslijPoczta = nullptr;
    EXPECT_EQ(AkcjeBezObslugi(bezPoczty), (QSet<QString>{"WordEmail_Action", "PDFemail_action", "Wyslij_Action"}));
}

// ---- The browser's lists and actions ----------------------------------------

TEST(BazDok, ListsToolBarsAndEnabledActionsOfEachTab)
{
    const QList<TBazDokKolumna> zam = BazDokKolumny(bzZamowienia);
    // Stops the test before zam[0] is read, as indexing an empty list is not allowed.
    ASSERT_EQ(zam.size(), 11);
    EXPECT_TRUE(zam[0].flaga);
    EXPECT_EQ(zam[0].szerokosc, 100);
    // Widths are looked up by field name, so the check does not depend on the order of the
    // columns. A column that is not in this map is passed over by the loop.
    const QMap<QString, int> szer = {{"NR", 90}, {"OPIS", 260}, {"KLIENT", 260}, {"HANDLOWIEC", 150},
                                     {"DATA", 105}, {"ZLEC_NR", 90}, {"ZAMUSL_NR", 90}};
    for (const TBazDokKolumna& k : zam)
        if (szer.contains(k.pole)) EXPECT_EQ(k.szerokosc, szer[k.pole]) << k.pole.toStdString();
    const QList<TBazDokKolumna> fak = BazDokKolumny(bzFaktury);
    EXPECT_TRUE(std::any_of(fak.begin(), fak.end(), [](const TBazDokKolumna& k) { return k.pole == "saldo" && k.pogrubiona; }));
    EXPECT_EQ(BazDokKolumny(bzOferty).size(), 6);
    EXPECT_EQ(BazDokKolumny(bzWz).size(), 5);

    EXPECT_EQ(BazDokPasek(bzOferty), BazDokPasek(bzZamowienia));
    EXPECT_TRUE(BazDokPasek(bzOferty).contains("Szukaj_Action"));
    EXPECT_EQ(BazDokPasek(bzFaktury).last(), "Raport_Action");
    EXPECT_EQ(BazDokPasek(bzWz), (QStringList{"New_Action", "Edit_Action", "Del_Action", "refresh_Action"}));

    TDokumentHooks h;
    // The sets are compared whole, so an action enabled too many fails as well. Editing, deleting,
    // copying and saving need a row; refreshing, searching and adding do not. Opening a file is
    // offered for offers and orders even on an empty list, but not for invoices or delivery notes.
    const struct {
        const char* name;
        TBazDokZakladka z;
        bool wiersz, okres;
        QSet<QString> wlaczone;
    } cases[] = {
        {"offers, empty", bzOferty, false, false, {"refresh_Action", "Szukaj_Action", "New_Action", "Otworz_Action"}},
        {"orders, a row", bzZamowienia, true, false,
         {"refresh_Action", "Szukaj_Action", "New_Action", "Edit_Action", "Del_Action", "Kopiuj_Action",
          "Zapisz_Action", "Otworz_Action"}},
        {"invoices, empty", bzFaktury, false, false, {"refresh_Action", "Szukaj_Action", "New_Action"}},
        {"invoices, the report installed", bzFaktury, true, true,
         {"refresh_Action", "Szukaj_Action", "New_Action", "Edit_Action", "Del_Action", "Raport_Action"}},
        {"delivery notes", bzWz, true, false,
         {"refresh_Action", "Szukaj_Action", "New_Action", "Edit_Action", "Del_Action"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same hooks object serves all cases, so the report routine has to be set or cleared
        // each time, or it would carry over to the delivery notes. The empty value is spelled out
        // with its type because both branches of the condition must convert to one.
        h.okres = c.okres ? [](QWidget*) {} : decltype(h.okres)();
        EXPECT_EQ(BazDokWlaczone(c.z, c.wiersz, h), c.wlaczone);
    }

    EXPECT_EQ(BazDokZakladkaTypu(tdOferta), bzOferty);
    EXPECT_EQ(BazDokZakladkaTypu(tdWz), bzWz);
    // A production order has no tab of its own in the browser, so the result is empty and a caller
    // has to test it before use.
    EXPECT_FALSE(BazDokZakladkaTypu(tdZlecenie));
}

TEST(BazDok, OverdueRedDoneGreenProFormaGrey)
{
    const QDate dzis(2024, 5, 10);
    const QColor red(Qt::red), green(0x00, 0x80, 0x00), grey(0xC0, 0xC0, 0xC0);
    // An empty colour is an invalid QColor, meaning the cell keeps its normal look. Orders colour
    // the number, date and balance cells but leave the flag column alone; invoices colour the
    // balance and nothing else in these cases. Today is passed in, so 9 May is overdue against 10
    // May whenever the test runs.
    const struct {
        const char* name;
        QString pole;
        bool zalatwione;
        QDate termin;
        QColor zam, fak;
    } cases[] = {
        {"overdue", "NR", false, QDate(2024, 5, 9), red, {}},
        {"due today", "NR", false, dzis, {}, {}},
        {"done", "DATA", true, QDate(2024, 5, 1), green, {}},
        {"flag column", "ZREALIZOWANE", false, QDate(2024, 5, 1), {}, {}},
        {"balance overdue", "saldo", false, QDate(2024, 5, 1), red, red},
        {"balance paid", "saldo", true, QDate(2024, 5, 1), green, green},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KolorZamowienia(c.pole, c.zalatwione, c.termin, dzis), c.zam);
        EXPECT_EQ(KolorFaktury(c.pole, c.zalatwione, c.termin, 1, dzis), c.fak);
    }
    // Kind 0 turns the row's text grey, where the loop above passes kind 1. The overdue balance is
    // decided first: the same kind still gets red in that column, so an unpaid amount is not
    // hidden by the grey.
    EXPECT_EQ(KolorFaktury("NR", false, QDate(), 0, dzis), grey);
    EXPECT_EQ(KolorFaktury("saldo", false, QDate(2024, 5, 1), 0, dzis), red);
    EXPECT_EQ(TloZamowienia("ZLEC_NR"), QColor(0xDE, 0xE9, 0xFA));
    EXPECT_FALSE(TloZamowienia("NR").isValid());
}
