// The price-list window's decisions without a screen: the actions' state per
// tab and list, with and without edit rights, the statements it runs with
// their bound values (and the values' effect on a database copy), the delete
// message and the keys of its grids.

#include <gtest/gtest.h>

#include "common/Common.h"
#include "platform/db/Database.h"
#include "pricelist/CennikLogika.h"
#include "support/TestDatabase.h"

using namespace cennik;

namespace {

// The enabled flags of Akcje in a flat form. The order of the members matters, because wlaczone
// fills them by position.
struct Wlaczone {
    bool nowy, edycja, usun, kopiuj, przecen, rabat, tabela, rysunek, kopiujCechy, wczytaj, ruchy;
};

Wlaczone wlaczone(const Akcje& a)
{
    // ruchy stands for three actions and is true only when move up, move down and lp are all
    // enabled; if just one were off, the word would be missing from the description.
    return {a.nowy.enabled, a.edycja.enabled, a.usun.enabled, a.kopiuj.enabled, a.przecen.enabled,
            a.rabatDealerski.enabled, a.tabela.enabled, a.rysunek.enabled, a.kopiujCechy.enabled,
            a.wczytaj.enabled, a.moveUp.enabled && a.moveDown.enabled && a.lp.enabled};
}

// Turns the flags into one line of words, so that a failed comparison names the actions that
// differ. The words come in a fixed order and each is followed by a blank, which is why the
// expected strings end with one.
std::string opis(const Wlaczone& w)
{
    std::string s;
    auto b = [&](const char* n, bool v) { if (v) { s += n; s += ' '; } };
    b("nowy", w.nowy); b("edycja", w.edycja); b("usun", w.usun); b("kopiuj", w.kopiuj); b("przecen", w.przecen);
    b("rabat", w.rabat); b("tabela", w.tabela); b("rysunek", w.rysunek); b("kopiujCechy", w.kopiujCechy);
    b("wczytaj", w.wczytaj); b("ruchy", w.ruchy);
    return s;
}

}  // namespace

TEST(CennikAkcje, StatePerTabAndListWithAndWithoutEditRights)
{
    struct Przypadek {
        Zakladka z;
        Lista l;
        bool tab;               // the current item is priced from a table
        const char* zPrawami;   // enabled actions with edit rights
        const char* dealer;     // enabled actions without (DEALER = 1)
    };
    // The two Pozycje rows differ only in the table flag, and only the one priced from a table
    // gets tabela. The first Cechy row sets the flag too and still expects no tabela, so the flag
    // alone does not enable it. The moves stay enabled in every row, even without edit rights.
    const Przypadek przypadki[] = {
        {Zakladka::Okna, Lista::Systemy, false, "nowy edycja usun kopiuj przecen rabat tabela rysunek kopiujCechy ruchy ",
         "rabat kopiujCechy ruchy "},
        {Zakladka::Okna, Lista::Typy, false, "nowy edycja usun kopiuj tabela rysunek kopiujCechy ruchy ",
         "kopiujCechy ruchy "},
        {Zakladka::Dodatki, Lista::Grupy, false, "nowy edycja usun ruchy ", "ruchy "},
        {Zakladka::Dodatki, Lista::Podgrupy, false, "nowy edycja usun kopiuj przecen rabat ruchy ", "rabat ruchy "},
        {Zakladka::Dodatki, Lista::Pozycje, false, "nowy edycja usun kopiuj wczytaj ruchy ", "wczytaj ruchy "},
        {Zakladka::Dodatki, Lista::Pozycje, true, "nowy edycja usun kopiuj tabela wczytaj ruchy ", "wczytaj ruchy "},
        {Zakladka::Cechy, Lista::Cechy, true, "nowy edycja usun kopiuj ruchy ", "ruchy "},
        {Zakladka::Cechy, Lista::Wartosci, false, "nowy edycja usun ruchy ", "ruchy "},
    };
    for (const Przypadek& p : przypadki) {
        SytuacjaAkcji s;
        s.zakladka = p.z;
        s.lista = p.l;
        s.pozycjaTab = p.tab;
        s.pozycjaBiezaca = true;
        EXPECT_EQ(opis(wlaczone(stanAkcji(s))), p.zPrawami) << int(p.z) << '/' << int(p.l);
        // Only this flag changes between the two checks, so the difference in the actions comes
        // from the edit rights alone.
        s.edycjaDozwolona = false;
        const Akcje a = stanAkcji(s);
        EXPECT_EQ(opis(wlaczone(a)), p.dealer) << int(p.z) << '/' << int(p.l);
        // The copy sub-items stay usable (windows tab) while Kopiuj itself is off.
        EXPECT_EQ(a.kopiujPrzycisk, p.z == Zakladka::Okna);
        EXPECT_TRUE(a.odswiez.enabled);
    }
}

TEST(CennikAkcje, VisibilityEmptyListsHooksAndTheDiscountGroup)
{
    // One situation is carried through the steps below and changed a field at a time; a value set
    // early, such as listaPusta, still holds in the later checks.
    SytuacjaAkcji s;
    s.zakladka = Zakladka::Cechy;
    s.lista = Lista::Cechy;
    Akcje a = stanAkcji(s);
    EXPECT_FALSE(a.przecen.visible);
    EXPECT_FALSE(a.rabatDealerski.visible);
    EXPECT_FALSE(a.tabela.visible);
    EXPECT_FALSE(a.rysunek.visible);
    EXPECT_FALSE(a.kopiujCechy.visible);
    EXPECT_FALSE(a.wczytaj.visible);
    EXPECT_TRUE(a.kopiuj.visible);

    s.zakladka = Zakladka::Dodatki;
    s.lista = Lista::Pozycje;
    s.listaPusta = true;
    a = stanAkcji(s);
    // An empty list has nothing to edit, delete or copy, but a new item can still be added to it.
    EXPECT_TRUE(a.nowy.enabled);
    EXPECT_FALSE(a.edycja.enabled);
    EXPECT_FALSE(a.usun.enabled);
    EXPECT_FALSE(a.kopiuj.enabled);
    EXPECT_TRUE(a.tabela.visible);
    EXPECT_FALSE(a.rysunek.visible);
    EXPECT_TRUE(a.wczytaj.visible);
    // No sub-group: no new item.
    s.nadrzednaBiezaca = false;
    EXPECT_FALSE(stanAkcji(s).nowy.enabled);

    // An action whose dialog is not installed stays off.
    SytuacjaAkcji h;
    // Switches off the list editor and the four dialog hooks together. Delete, copy and the
    // drawing do not depend on them and must stay enabled.
    h.edytorListy = h.hookPrzecena = h.hookRabat = h.hookTabela = h.hookKopiujCechy = false;
    a = stanAkcji(h);
    // The negated "or" demands that every one of these is off; a single enabled action fails it.
    EXPECT_FALSE(a.nowy.enabled || a.edycja.enabled || a.przecen.enabled || a.rabatDealerski.enabled ||
                 a.tabela.enabled || a.kopiujCechy.enabled);
    EXPECT_TRUE(a.usun.enabled && a.kopiuj.enabled && a.rysunek.enabled);

    // "RABATY" hides VAT and WALUTA; a salesman sees no Import and Export.
    s.grupaGlowna = QStringLiteral("RABATY");
    s.handlowiec = true;
    a = stanAkcji(s);
    EXPECT_FALSE(a.kolumnyVatWaluta);
    EXPECT_FALSE(a.import_.visible || a.eksport.visible);
    // Only the group's name changes back, so the columns return because of the name and not
    // because of the salesman flag.
    s.grupaGlowna = QStringLiteral("DODATKI");
    EXPECT_TRUE(stanAkcji(s).kolumnyVatWaluta);
}

TEST(CennikAkcje, KeysOfTheGrids)
{
    EXPECT_EQ(akcjaKlawisza(Lista::Systemy, Qt::Key_Return, Qt::NoModifier), Klawisz::Edycja);
    // Qt reports the Enter of the numeric keypad with KeypadModifier, so that modifier must not
    // stop the edit, while Control with Return does.
    EXPECT_EQ(akcjaKlawisza(Lista::Pozycje, Qt::Key_Enter, Qt::KeypadModifier), Klawisz::Edycja);
    EXPECT_EQ(akcjaKlawisza(Lista::Cechy, Qt::Key_Return, Qt::NoModifier), Klawisz::Nic);
    // The same Alt+Up moves a row in Podgrupy but does nothing in Wartosci.
    EXPECT_EQ(akcjaKlawisza(Lista::Wartosci, Qt::Key_Up, Qt::AltModifier), Klawisz::Nic);
    EXPECT_EQ(akcjaKlawisza(Lista::Podgrupy, Qt::Key_Up, Qt::AltModifier), Klawisz::WGore);
    EXPECT_EQ(akcjaKlawisza(Lista::Typy, Qt::Key_Down, Qt::AltModifier), Klawisz::WDol);
    EXPECT_EQ(akcjaKlawisza(Lista::Typy, Qt::Key_Down, Qt::NoModifier), Klawisz::Nic);
    EXPECT_EQ(akcjaKlawisza(Lista::Grupy, Qt::Key_Return, Qt::ControlModifier), Klawisz::Nic);
    EXPECT_EQ(kolumnaKlucza(Lista::Wartosci), "cennik_symbol");
    EXPECT_EQ(kolumnaKlucza(Lista::Brak), "");
    EXPECT_TRUE(grupaWbudowana("RABATY"));
    // The whole name has to match; merely containing a built-in group's name is not enough.
    EXPECT_FALSE(grupaWbudowana("G_RABATY"));
}

TEST(CennikPolecenia, ValuesAreBoundAndEmptyListsRunNothing)
{
    // The quote in the symbol would end a string literal if the value were written into the
    // statement. It must appear among the parameters and not in the SQL text.
    const Polecenie m = MaxLp(Lista::Typy, "O'X", "", "");
    EXPECT_FALSE(m.sql.contains("O'X"));
    EXPECT_EQ(m.parametry.value("SYS_SYMBOL").toString(), "O'X");
    EXPECT_EQ(MaxLp(Lista::Podgrupy, "", "WYPOS", "").parametry.value("PARENT_SYMBOL").toString(), "WYPOS");
    EXPECT_EQ(MaxLp(Lista::Pozycje, "", "", "G_SZYBY").parametry.value("GRUPA_SYMBOL").toString(), "G_SZYBY");
    // Grupy yields an empty statement, so a caller has to check for that before running it.
    EXPECT_TRUE(MaxLp(Lista::Grupy, "", "", "").sql.isEmpty());

    // A change of 0 % or an empty list of keys gives no statements at all, rather than one with an
    // empty "in ()".
    EXPECT_TRUE(przecenaSystemow(procentPrzeceny(0), {"A"}).empty());
    EXPECT_TRUE(przecenaSystemow(procentPrzeceny(-5), {}).empty());
    EXPECT_TRUE(przeniesPozycje("G", {}).empty());

    const auto g = przecenaGrup(procentPrzeceny(12.5), {"A'B", "C"});
    ASSERT_EQ(g.size(), 2u);
    for (const Polecenie& p : g) {
        EXPECT_FALSE(p.sql.contains("A'B"));
        EXPECT_TRUE(p.sql.contains("(:K0, :K1)"));
        EXPECT_EQ(p.parametry.value("K0").toString(), "A'B");
        // Currency keeps four decimal places in its raw value: 12.5 * 10000 = 125000.
        EXPECT_EQ(p.parametry.value("PROCENT").value<Currency>(), Currency::fromRaw(125000));
    }
    // Long lists are split, one parameter per key.
    QStringList duzo;
    // 1201 keys are split into 500, 500 and 201. The numbering of the parameters starts again at
    // K0 in each statement, so S1000 is K0 of the third, and its 201 keys with the parent make 202
    // parameters.
    for (int i = 0; i < 1201; ++i) duzo << QString("S%1").arg(i);
    const auto s = przeniesPodgrupy("TOP", duzo);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[2].parametry.size(), 202);   // the parent and the last 201 keys
    EXPECT_EQ(s[2].parametry.value("K0").toString(), "S1000");
    EXPECT_EQ(s[2].parametry.value("K200").toString(), "S1200");

    // A first argument of 1 takes the whole list. With 0 the selection counts, in its own order
    // and not the list's, and with nothing selected the current symbol is used.
    EXPECT_EQ(symbolePrzeceny(1, {"A", "B", "C"}, {"B"}, "C"), QStringList({"A", "B", "C"}));
    EXPECT_EQ(symbolePrzeceny(0, {"A", "B", "C"}, {"C", "A"}, "B"), QStringList({"C", "A"}));
    EXPECT_EQ(symbolePrzeceny(0, {"A", "B"}, {}, "B"), QStringList({"B"}));
    // A single selected key gives way to the second argument, while a selection of two or more is
    // taken whole, even when the second argument is not in it.
    EXPECT_EQ(kluczePrzeciagania({"X"}, "Y"), QStringList({"Y"}));
    EXPECT_EQ(kluczePrzeciagania({"X", "Z"}, "Y"), QStringList({"X", "Z"}));
}

TEST(CennikPolecenia, DeleteMessageAndMaterialFilter)
{
    // The sentences and the filter entries expected below are Polish, so the language is set
    // before any of them is built.
    UiLanguageCode = "PL";
    // Of the server's English text only the reference's name follows the sentence.
    EXPECT_EQ(komunikatUsuwania(-530, "violation of FOREIGN KEY"), "Nie można usunąć rekordu: inne dane się do niego odwołują.");
    // The constraint's name is taken from between the quotes; the table and the explanation after
    // it are dropped. The text in the check above has no quoted name, so no second part is added
    // there.
    EXPECT_EQ(komunikatUsuwania(-530, "violation of FOREIGN KEY constraint \"FK_X\" on table \"T\"\nForeign key references "
                                      "are present for the record"),
              "Nie można usunąć rekordu: inne dane się do niego odwołują.\r\rPowiązanie: FK_X");
    // Another error code keeps the server's text, with the code on a line of its own after "\r".
    EXPECT_EQ(komunikatUsuwania(-803, "duplicate"), "duplicate\r-803");
    EXPECT_EQ(pozycjeFiltru(), QStringList({"<wszystko>", "PCW", "Aluminium", "Drewno", "Rolety"}));
    // The first entry means everything and gives "%", the SQL LIKE wildcard. The others give their
    // position less one, so Drewno at 3 becomes "2".
    EXPECT_EQ(parametrTyp(0).toString(), "%");
    EXPECT_EQ(parametrTyp(3).toString(), "2");
}

// The statements on a copy of the demo catalogue: mark-downs of -5 % and
// 12.5 % keep -1 cells, regrouping moves rows last, a quote in a symbol is
// only a character.
TEST(CennikPolecenia, StatementsOnTheDemoCatalogue)
{
    testing_support::TestDatabase copy;
    auto db = copy.connect();
    // Rows already present for these systems would leave the single-value queries below with more
    // than one candidate.
    db->executeSql("delete from tabelatyp where sys_symbol in ('PCV70', 'ALU60')");
    db->executeSql("insert into tabelatyp (sys_symbol, typ_symbol, szer, wys, cena) values ('PCV70', 'PCV_O1', 500, 500, 200)");
    // A cell of -1 is not a price to be marked down: it must come through both changes as -1.00,
    // which reads as "-100".
    db->executeSql("insert into tabelatyp (sys_symbol, typ_symbol, szer, wys, cena) values ('PCV70', 'PCV_O1', 600, 500, -1)");
    db->executeSql("insert into tabelatyp (sys_symbol, typ_symbol, szer, wys, cena) values ('ALU60', 'ALU_O1', 500, 500, 100.10)");
    auto uruchom = [&](const std::vector<Polecenie>& ps) {
        for (const Polecenie& p : ps) db->executeSql(p.sql, p.parametry);
    };
    // Prices in hundredths, as the NUMERIC(18,2) columns hold them.
    auto cena = [&](const char* sql) { return db->queryValue(sql).toString(); };
    // 200.00 less 5 % is 190.00. ALU60 is not in the list, so its 100.10 has to stay.
    uruchom(przecenaSystemow(procentPrzeceny(-5), {"PCV70"}));
    EXPECT_EQ(cena("select cena from tabelatyp where typ_symbol = 'PCV_O1' and szer = 500"), "19000");
    EXPECT_EQ(cena("select cena from tabelatyp where typ_symbol = 'PCV_O1' and szer = 600"), "-100");
    EXPECT_EQ(cena("select cena from tabelatyp where typ_symbol = 'ALU_O1'"), "10010");
    // Works on the result of the first mark-down: 190.00 * 1.125 = 213.75. For the other system
    // 100.10 * 1.125 = 112.6125, which is stored as 112.61.
    uruchom(przecenaSystemow(procentPrzeceny(12.5), {"PCV70", "ALU60"}));
    EXPECT_EQ(cena("select cena from tabelatyp where typ_symbol = 'PCV_O1' and szer = 500"), "21375");
    EXPECT_EQ(cena("select cena from tabelatyp where typ_symbol = 'ALU_O1'"), "11261");
    EXPECT_EQ(cena("select cena from tabelatyp where typ_symbol = 'PCV_O1' and szer = 600"), "-100");

    // Groups: the items and their tables, -1 cells kept.
    db->executeSql("update cennik set cena = 40 where cennik_symbol = 'PAR_ZEW'");
    db->executeSql("delete from tabelacennik where cennik_symbol = 'PAR_ZEW'");
    db->executeSql("insert into tabelacennik (cennik_symbol, szer, wys, cena) values ('PAR_ZEW', 100, 100, 10)");
    db->executeSql("insert into tabelacennik (cennik_symbol, szer, wys, cena) values ('PAR_ZEW', 200, 100, -1)");
    EXPECT_EQ(cena("select cena from tabelacennik where cennik_symbol = 'PAR_ZEW' and szer = 200"), "-100");
    // One call changes both places a price can stand: the item from 40.00 to 38.00 and its table
    // cell from 10.00 to 9.50, while the -1 cell stays.
    uruchom(przecenaGrup(procentPrzeceny(-5), {"G_PARAP"}));
    EXPECT_EQ(cena("select cena from cennik where cennik_symbol = 'PAR_ZEW'"), "3800");
    EXPECT_EQ(cena("select cena from tabelacennik where cennik_symbol = 'PAR_ZEW' and szer = 100"), "950");
    EXPECT_EQ(cena("select cena from tabelacennik where cennik_symbol = 'PAR_ZEW' and szer = 200"), "-100");

    // Regrouping, and a symbol with a quote changes nothing else.
    uruchom(przeniesPozycje("G_MOSKIT", {"PAR_ZEW", "PAR_WEW"}));
    // Both moved items get 99999 as lp, which sorts them after the numbered rows of their new
    // group.
    EXPECT_EQ(db->queryValue("select count(*) from cennik where grupa_symbol = 'G_MOSKIT' and lp = 99999").toInt(), 2);
    // Counted after the first move, so the next check sees only what the key with the quote does.
    // No item has such a symbol; if the quote were read as SQL, other rows could be moved and the
    // count would grow.
    const int przed = db->queryValue("select count(*) from cennik where grupa_symbol = 'G_MOSKIT'").toInt();
    uruchom(przeniesPozycje("G_MOSKIT", {"X' OR '1"}));
    EXPECT_EQ(db->queryValue("select count(*) from cennik where grupa_symbol = 'G_MOSKIT'").toInt(), przed);
    uruchom(przeniesPodgrupy("USLUGI", {"G_PARAP"}));
    EXPECT_EQ(db->queryValue("select parent_symbol from cennikgr where grupa_symbol = 'G_PARAP'").toString(), "USLUGI");
    const Polecenie m = MaxLp(Lista::Pozycje, "", "", "G_MOSKIT");
    // The moved items hold the highest lp in the group, so this also shows that the statement runs
    // with its bound symbol.
    EXPECT_EQ(db->queryValue(m.sql, m.parametry).toInt(), 99999);
}

// A mark-down is refused exactly when it would leave a price zero or turn its
// sign; the counting is left out only where no price can come out so.
TEST(CennikPolecenia, MarkDownCountsWhatItWouldZeroAndOnlyThere)
{
    testing_support::TestDatabase copy;
    auto db = copy.connect();
    // The cases sit around the rounding limit of half a hundredth. Less 50 %, 0.01 becomes 0.005
    // and rounds back to 0.01; less 50.01 % it falls just below and becomes zero. Less 99.5 %,
    // 1.00 survives as 0.01 but 0.50 does not. At -150 % a price of 5 turns to -2.50, while a
    // price of 0 has nothing to lose.
    const struct { double procent; const char* cena; bool zeruje; } przypadki[] = {
        {-50, "0.01", false},     {-50, "-0.01", false},   {-49.9999, "0.01", false}, {12.5, "0.01", false},
        {-5, "100", false},       {-50.01, "0.01", true},  {-55, "0.01", true},       {-55, "-0.01", true},
        {-99.5, "0.50", true},  {-99.5, "1.00", false},    {-100, "5", true},       {-150, "5", true},         {-150, "0", false},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(testing::Message() << p.procent << " % of " << p.cena);
        // Every item of the sub-group at that price, none with a price table.
        db->executeSql("update cennik set cena = cast(:C as numeric(18,2)) where grupa_symbol = 'G_PARAP'", {{"C", p.cena}});
        // przecenaGrup changes table cells as well, so cells left here would bring in prices other
        // than the one of the case.
        db->executeSql("delete from tabelacennik where cennik_symbol in (select cennik_symbol from cennik "
                       "where grupa_symbol = 'G_PARAP')");
        const Currency procent = procentPrzeceny(p.procent);
        qint64 zerowane = 0;
        // The check may take several statements, or none when no price can come out zero or
        // reversed; the sum is then 0 and means the mark-down may go ahead.
        for (const Polecenie& q : przecenaZerujeGrupy(procent, {"G_PARAP"}))
            zerowane += db->queryValue(q.sql, q.parametry).toLongLong();
        EXPECT_EQ(zerowane > 0, p.zeruje);
        // What the mark-down stores agrees with the count.
        const qint64 przed = db->queryValue("select cena from cennik where cennik_symbol = 'PAR_ZEW'").toLongLong();
        for (const Polecenie& q : przecenaGrup(procent, {"G_PARAP"})) db->executeSql(q.sql, q.parametry);
        const qint64 po = db->queryValue("select cena from cennik where cennik_symbol = 'PAR_ZEW'").toLongLong();
        // Applies the same rule to the stored values: a price that was not zero is now zero or has
        // the other sign. Without the first condition, the case that starts at 0 would count as
        // zeroed.
        EXPECT_EQ(przed != 0 && (po == 0 || (po < 0) != (przed < 0)), p.zeruje) << przed << " -> " << po;
    }
}
