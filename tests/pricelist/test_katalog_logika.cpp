// The catalogue editors' decisions without a screen: symbol keys, reserved
// parameter names, the margin that cancels a dealer discount, the post-error
// tables, what the item editor shows by top group and the bound "in" lists.

#include <gtest/gtest.h>

#include <cmath>

#include "common/Common.h"
#include "pricelist/CechaEditLogika.h"
#include "pricelist/CenEditLogika.h"
#include "pricelist/GrupaEditLogika.h"
#include "pricelist/SysEditLogika.h"
#include "pricelist/TypEditLogika.h"
#include "pricelist/KatalogLogika.h"
#include "pricelist/RabatDealerskiLogika.h"

using namespace cennik;

TEST(KatalogKlawisze, EachSymbolFieldTakesItsOwnKeys)
{
    struct Przypadek {
        KlawiszeSymbolu zestaw;
        QChar wpisany;
        bool przyjety;
        QChar wynik;
    };
    // Character 8 is backspace. It must pass the filter, or the user could not delete in the
    // field.
    const QChar bs(8);
    // The last column counts only for accepted keys; in the refused rows it merely repeats the
    // typed character.
    const Przypadek przypadki[] = {
        // Systems, types and features: letters of both cases, digits, "_"; a blank becomes "_".
        {KlawiszeSymbolu::Pelne, 'a', true, 'a'},
        {KlawiszeSymbolu::Pelne, 'Z', true, 'Z'},
        {KlawiszeSymbolu::Pelne, '7', true, '7'},
        {KlawiszeSymbolu::Pelne, '_', true, '_'},
        {KlawiszeSymbolu::Pelne, ' ', true, '_'},
        {KlawiszeSymbolu::Pelne, '-', false, '-'},
        {KlawiszeSymbolu::Pelne, QChar(0x0105), false, QChar(0x0105)},   // "ą"
        {KlawiszeSymbolu::Pelne, '\'', false, '\''},
        {KlawiszeSymbolu::Pelne, bs, true, bs},
        // Items and groups: upper-case keys are dropped.
        {KlawiszeSymbolu::Male, 'q', true, 'q'},
        {KlawiszeSymbolu::Male, 'Q', false, 'Q'},
        {KlawiszeSymbolu::Male, '_', true, '_'},
        {KlawiszeSymbolu::Male, ' ', true, '_'},
        {KlawiszeSymbolu::Male, '.', false, '.'},
        // Parameter names: a typed "_" is dropped, a blank still becomes one.
        {KlawiszeSymbolu::Parametr, '_', false, '_'},
        {KlawiszeSymbolu::Parametr, ' ', true, '_'},
        {KlawiszeSymbolu::Parametr, 'W', true, 'W'},
        {KlawiszeSymbolu::Parametr, '3', true, '3'},
        {KlawiszeSymbolu::Parametr, '%', false, '%'},
    };
    for (const Przypadek& p : przypadki) {
        // The filter rewrites the key in place, for example a blank into "_", so it gets a copy
        // and the case stays as written.
        QChar c = p.wpisany;
        EXPECT_EQ(FiltrujKlawisz(p.zestaw, c), p.przyjety) << int(p.zestaw) << " " << int(p.wpisany.unicode());
        if (p.przyjety) EXPECT_EQ(c, p.wynik) << int(p.wpisany.unicode());
    }
}

TEST(KatalogParametry, ReservedNamesBecomeQuestionMarkWhateverTheCase)
{
    // Only a whole name is reserved: "tab" becomes "?" but "tab2" stays. Other names come back
    // with their letters unchanged, and an empty name stays empty.
    const std::pair<const char*, const char*> przypadki[] = {
        {"tab", "?"}, {"WYS", "?"}, {"szerrys", "?"}, {"Uw", "?"}, {"info", "?"},
        {"Grubosc", "Grubosc"}, {"tab2", "tab2"}, {"", ""},
    };
    for (const auto& [wej, wyj] : przypadki) EXPECT_EQ(NazwaParametru(wej), QString::fromLatin1(wyj)) << wej;
}

TEST(KatalogMarza, CancelsTheCombinedDealerDiscountAndRefusesMinusHundred)
{
    // The discounts multiply and do not add: 0.90 * 0.95 = 0.855, which is -14.5 % and not -15 %.
    EXPECT_NEAR(RabatLaczny(-10, -5), -14.5, 1e-12);
    struct Przypadek {
        double r1, r2;
        std::optional<double> marza;
    };
    // The margin is 100 / factor - 100, where the factor combines both discounts. For -10 and -5
    // that is 100 / 0.855 - 100 = 16.959; for -60 and -60 the factor is 0.16 and the margin 525. A
    // factor of zero or below has no answer: -100 gives 0 and -150 gives -0.5. For 100 and -50 the
    // factor is 2 * 0.5 = 1, so nothing is left to cancel.
    const Przypadek przypadki[] = {
        {-10, -5, 16.959064327485},
        {0, 0, 0.0},
        {-50, 0, 100.0},
        {10, 0, -9.090909090909},
        {-100, 0, std::nullopt},
        {-50, -100, std::nullopt},
        {-150, 0, std::nullopt},
        {-60, -60, 525.0},
        {100, -50, 0.0},
    };
    for (const Przypadek& p : przypadki) {
        const auto m = MarzaZnoszacaRabat(p.r1, p.r2);
        // Both must agree on having a value before either is dereferenced.
        ASSERT_EQ(m.has_value(), p.marza.has_value()) << p.r1 << " " << p.r2;
        if (m) EXPECT_NEAR(*m, *p.marza, 1e-9) << p.r1 << " " << p.r2;
    }
}

TEST(KatalogBledy, ServerTextsGiveTheirTextIdAndField)
{
    struct Przypadek {
        const std::vector<RegulaBledu>* tabela;
        const char* komunikat;
        int textId;
        const char* pole;
    };
    // A rule needs only its key part of the server text, so several rows give just the quoted
    // constraint name. The same E_SYMBOLEXISTS leads to a different field in each table, which is
    // why the caller chooses the table.
    const Przypadek przypadki[] = {
        {&bledy::System, "violation of PRIMARY or UNIQUE KEY constraint \"PK_SYSTEM\" on table \"SYSTEM\"", 524,
         "SYS_SYMBOL"},
        {&bledy::System, "exception 1 E_SYMBOLEXISTS Element cennika", 531, "SYS_SYMBOL"},
        {&bledy::System, "violation of UNIQUE KEY constraint \"SYSTEM_SYMBOL_UNIQUE\"", 531, "SYMBOL"},
        {&bledy::SystemNazwa, "constraint \"PK_SYSTEM_NAZWA\" on table", 523, ""},
        {&bledy::SystemNazwa, "attempt to store duplicate value in unique index \"SYSTEMNAZWA_UNIQUE\"", 120, ""},
        {&bledy::Typ, "constraint \"PK_TYP\" on table \"TYP\"", 525, "TYP_SYMBOL"},
        {&bledy::Typ, "E_SYMBOLEXISTS", 531, "TYP_SYMBOL"},
        {&bledy::Typ, "\"TYP_SYMBOL_UNIQUE\"", 531, "SYMBOL"},
        {&bledy::TypNazwa, "\"PK_TYP_NAZWA\"", 523, ""},
        {&bledy::TypNazwa, "unique index \"SYSTEMTYPNAZWA_UNIQUE\"", 128, ""},
        {&bledy::Cennik, "constraint \"PK_CENNIK\" on table \"CENNIK\"", 531, "CENNIK_SYMBOL"},
        {&bledy::Cennik, "E_SYMBOLEXISTS", 531, "CENNIK_SYMBOL"},
        {&bledy::Cennik, "\"CENNIK_SYMBOL_UNIQUE\"", 531, "SYMBOL"},
        {&bledy::CennikNazwa, "\"PK_CENNIK_NAZWA\"", 523, ""},
        {&bledy::CennikNazwa, "\"CENNIKNAZWA_UNIQUE\"", 121, ""},
        {&bledy::Grupa, "constraint \"PK_GRUPA\" on table \"CENNIKGR\"", 533, "GRUPA_SYMBOL"},
        {&bledy::GrupaNazwa, "\"PK_CENNIKGR_NAZWA\"", 523, ""},
        {&bledy::GrupaNazwa, "\"CENNIKGRNAZWA_UNIQUE\"", 534, ""},
    };
    for (const Przypadek& p : przypadki) {
        // An empty field name in a case means that the error is known but belongs to no particular
        // field.
        const BladWpisu b = ZnajdzBlad(*p.tabela, QString::fromUtf8(p.komunikat));
        EXPECT_TRUE(b.znany) << p.komunikat;
        EXPECT_EQ(b.pole, QString::fromLatin1(p.pole)) << p.komunikat;
        bool jest = false;
        // The result carries the text but no number, so the rule is looked up again: one entry
        // must have both the expected number and the returned text.
        for (const RegulaBledu& r : *p.tabela)
            if (r.textId == p.textId && b.tekst == r.tekst) jest = true;   // PL: the rule's own text
        EXPECT_TRUE(jest) << p.komunikat << " -> " << b.tekst.toStdString();
    }
    // Another error: the server text, after the dataset's name where the editor wants it.
    const BladWpisu inny = ZnajdzBlad(bledy::System, QStringLiteral("arithmetic overflow"), QStringLiteral("System_IBQ"));
    EXPECT_FALSE(inny.znany);
    // Name and server text are joined by a carriage return. Without a dataset name, as in the
    // "lock conflict" case below, the server text stands alone.
    EXPECT_EQ(inny.tekst, QStringLiteral("System_IBQ\rarithmetic overflow"));
    EXPECT_TRUE(inny.pole.isEmpty());
    EXPECT_EQ(ZnajdzBlad(bledy::Grupa, QStringLiteral("lock conflict")).tekst, QStringLiteral("lock conflict"));
    // The feature editor's own texts: the symbol and the names are required.
    EXPECT_EQ(ZnajdzBlad(bledy::Cecha, QStringLiteral("Field 'CECHA_SYMBOL' must have a value")).tekst,
              QStringLiteral("Pole 'Symbol' jest wymagane."));
    EXPECT_EQ(ZnajdzBlad(bledy::CechaNazwa, QStringLiteral("Field 'JEZYK' must have a value")).tekst,
              QStringLiteral("Pole 'Język' jest wymagane."));
    EXPECT_EQ(ZnajdzBlad(bledy::Cecha, QStringLiteral("\"PK_CECHA\"")).tekst,
              QStringLiteral("Element o tym symbolu już jest w bazie."));
}

TEST(KatalogPozycja, TopGroupDecidesWhatTheItemEditorShows)
{
    struct Przypadek {
        const char* gr;
        bool parametry, rysunek, cenaPanel, iloscPanel, doOknaOferty, procent;
        int fx;
    };
    // Only DODATKI offers the window and offer flags, and only RABATY treats the price as a
    // percentage, with the price and quantity panels hidden. An empty top group shows the same as
    // WYPOS.
    const Przypadek przypadki[] = {
        {"RABATY", false, false, false, false, false, true, fxCechy},
        {"USLUGI", false, false, true, true, false, false, fxDodatek},
        {"DODATKI", false, true, true, true, true, false, fxDodatek},
        {"WYPOS", true, true, true, true, false, false, fxCechy},
        {"", true, true, true, true, false, false, fxCechy},
    };
    for (const Przypadek& p : przypadki) {
        const WidokPozycji w = WidokDlaGrupy(QString::fromLatin1(p.gr));
        EXPECT_EQ(w.parametry, p.parametry) << p.gr;
        EXPECT_EQ(w.rysunek, p.rysunek) << p.gr;
        EXPECT_EQ(w.cenaPanel, p.cenaPanel) << p.gr;
        EXPECT_EQ(w.iloscPanel, p.iloscPanel) << p.gr;
        EXPECT_EQ(w.doOknaOferty, p.doOknaOferty) << p.gr;
        EXPECT_EQ(w.cenaProcent, p.procent) << p.gr;
        EXPECT_EQ(w.fxTyp, p.fx) << p.gr;
    }
}

TEST(KatalogWybrane, KeysAreBoundOnePlaceholderEachAndOwnSymbolWhenFewerThanTwo)
{
    TTypList typy;
    // An empty list falls back to the symbol passed in, so the result has at least that one key.
    EXPECT_EQ(SelKeys(typy, QStringLiteral("T1")), QStringList{"T1"});
    typy.AddItem() = {QStringLiteral("S"), QStringLiteral("A'B")};
    // FIndex is the index of the last item added, not the count: 0 after one item, 1 after two.
    EXPECT_EQ(typy.FIndex, 0);
    // One selected item is not yet a multiple selection: its own symbol A'B is ignored and T1 is
    // used.
    EXPECT_EQ(SelKeys(typy, QStringLiteral("T1")), QStringList{"T1"});
    typy.AddItem() = {QStringLiteral("S"), QStringLiteral("C")};
    EXPECT_EQ(typy.FIndex, 1);
    // From two items on, the list alone decides and T1 no longer appears. The keys are the second
    // value of each item, in the order they were added.
    EXPECT_EQ(SelKeys(typy, QStringLiteral("T1")), (QStringList{"A'B", "C"}));

    QVariantMap p;
    // The placeholder is the prefix plus the index, and the value goes into the map under that
    // same name. Two lists in one query therefore need different prefixes.
    EXPECT_EQ(InLista(QStringLiteral("T"), {"A'B", "C"}, p), QStringLiteral(":T0,:T1"));
    EXPECT_EQ(p.value("T0").toString(), QStringLiteral("A'B"));   // a quote travels as a value
    EXPECT_EQ(p.value("T1").toString(), QStringLiteral("C"));
    QVariantMap pusty;
    // No values give no text and no bindings, so the caller has to skip the query: "in ()" is not
    // valid SQL.
    EXPECT_TRUE(InLista(QStringLiteral("X"), {}, pusty).isEmpty());
    EXPECT_TRUE(pusty.isEmpty());

    // A row is silver when fewer records hold it than are selected: 2 of 3 is, 3 of 3 is not. A
    // count above the total, as in 1 of 0, does not make it silver.
    EXPECT_FALSE(WierszSrebrny(1, 1));
    EXPECT_FALSE(WierszSrebrny(1, 0));
    EXPECT_TRUE(WierszSrebrny(2, 3));
    EXPECT_FALSE(WierszSrebrny(3, 3));
}
