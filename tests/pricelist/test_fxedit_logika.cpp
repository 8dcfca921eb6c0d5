// The formula editor's menus and its syntax check: where the caret goes
// after each insert, which menus each context offers, and where an error is
// placed (in the text, on a later line, inside an included script).

#include <gtest/gtest.h>

#include <tuple>

#include "common/Common.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "pricelist/FxEditLogika.h"
#include "support/TestDatabase.h"

using namespace cennik;

namespace {

TEST(FxEditLogika, InsertsAndTheirCaret)
{
    const QList<WstawPozycja> cechy = MenuWstawCechy();
    auto znajdz = [&](const QString& caption) {
        for (const WstawPozycja& p : cechy)
            if (p.caption == caption) return p;
        ADD_FAILURE() << caption.toStdString();
        return WstawPozycja{};
    };
    const WstawPozycja wys = znajdz("Wysokość skrzydła ");
    EXPECT_EQ(wys.tekst, "Wys('') ");
    EXPECT_EQ(wys.tekst.left(wys.tekst.size() - wys.caretBack), "Wys('");
    EXPECT_EQ(znajdz("Szerokość skrzydła").caretBack, 0);
    EXPECT_TRUE(znajdz("Wysokość z rys.").ukryta);
    EXPECT_TRUE(znajdz("Uw").tekst.endsWith("poprzeczek)  "));
    EXPECT_EQ(MenuWstawDodatku().size(), 4);
    EXPECT_EQ(MenuWstawDodatku()[1].tekst, "mbo ");
}

TEST(FxEditLogika, MenusOfEachContext)
{
    struct P { TTypFx typ; bool cechy, dodatku, skrypt; };
    for (const P& p : {P{fxCechy, true, false, true}, P{fxTyp, true, false, true}, P{fxDodatek, true, true, true},
                       P{fxScript, true, false, false}}) {
        const StanMenuFx s = StanMenu(p.typ);
        EXPECT_EQ(s.wstawCechy, p.cechy) << p.typ;
        EXPECT_EQ(s.wstawDodatku, p.dodatku) << p.typ;
        EXPECT_EQ(s.skrypt, p.skrypt) << p.typ;
    }
    StanMenuFx poprzedni;
    poprzedni.wstawDodatku = false;
    poprzedni.skrypt = false;
    const StanMenuFx s = StanMenu(fxOknododatek, poprzedni);
    EXPECT_FALSE(s.wstawDodatku);
    EXPECT_FALSE(s.skrypt);
}

TEST(FxEditLogika, ErrorsArePlacedInTheTextOrNamedInTheirScript)
{
    const SzukajSkryptu skrypty = [](const QString& n) -> std::optional<QString> {
        if (n == "zly") return QString("begin\n  Result := 1;\n  Result := Wys *;\nend");
        if (n == "dobry") return QString("Result := Szer * 2;");
        return std::nullopt;
    };
    EXPECT_FALSE(SprawdzFormule("", fxTyp, skrypty));
    EXPECT_FALSE(SprawdzFormule("Szer * (Wys", fxScript, skrypty));
    EXPECT_FALSE(SprawdzFormule("begin\n  skrypt('dobry');\n  Result := Result + 1;\nend", fxTyp, skrypty));
    EXPECT_FALSE(SprawdzFormule("Szer * Wys / 1000000;", fxTyp, skrypty));

    // Evaluation reads one expression and drops the rest; the check does not
    // let the rest pass: an assignment outside a block, or a second line.
    for (const auto& [tekst, linia, kolumna] : {std::tuple{"Result := Szer * (Wys", 1, 8},
                                                std::tuple{"skrypt('dobry');\nResult := Result + 1;", 1, 1},   // the script's own assignment
                                                std::tuple{"Szer * 2\nWys", 2, 1}}) {
        auto b = SprawdzFormule(tekst, fxTyp, skrypty);
        ASSERT_TRUE(b) << tekst;
        EXPECT_EQ(b->linia, linia) << tekst;
        EXPECT_EQ(b->kolumna, kolumna) << tekst;
    }

    auto b = SprawdzFormule("Szer * (Wys", fxTyp, skrypty);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->linia, 1);
    EXPECT_EQ(b->kolumna, 12);
    EXPECT_EQ(b->pozycja, 11);
    EXPECT_TRUE(b->skrypt.isEmpty());
    EXPECT_TRUE(b->komunikat.contains("1")) << b->komunikat.toStdString();

    // A block: the error on its second line, after a script that grew the text.
    b = SprawdzFormule("begin\n  skrypt('dobry'); Result := Wys *;\nend", fxTyp, skrypty);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->linia, 2);
    EXPECT_EQ(b->kolumna, 35);
    EXPECT_TRUE(b->skrypt.isEmpty());

    // Inside a script: the script is named, the caret on its call.
    b = SprawdzFormule("begin\n  Result := 0;\n  skrypt('zly');\nend", fxCechy, skrypty);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->skrypt, "zly");
    EXPECT_EQ(b->linia, 3);
    EXPECT_EQ(b->kolumna, 3);
    EXPECT_EQ(b->pozycja, 23);
    EXPECT_TRUE(b->komunikat.contains("zly"));
    EXPECT_TRUE(b->komunikat.contains("3")) << b->komunikat.toStdString();   // its third line

    // A call without its ";" is an error of the text.
    b = SprawdzFormule("Result := 1;\nskrypt('dobry')", fxTyp, skrypty);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->linia, 2);
}

// What the check found is said in the interface language, the parser's
// own English words left out.
TEST(FxEditLogika, ErrorsAreWordedInTheInterfaceLanguage)
{
    const auto jezyk = UiLanguageCode;
    const auto plik = LngIni;
    LngIni = platform::IniFile::open(QStringLiteral(ZORVA_SOURCE_DIR) + "/resources/ZORVA500.LNG");
    const SzukajSkryptu brak = [](const QString&) -> std::optional<QString> { return std::nullopt; };
    struct Przypadek {
        const char* formula;
        const char* pl;
        const char* en;
    } przypadki[] = {
        {"Szer * (Wys", "Błąd w wierszu 1, kolumna 12: oczekiwano ')', a napotkano koniec tekstu",
         "Error in line 1, column 12: ')' expected but end of text found"},
        {"Szer * 2 # 3", "Błąd w wierszu 1, kolumna 10: niedozwolony znak '#'",
         "Error in line 1, column 10: unexpected character '#'"},
        {"Szer 2", "Błąd w wierszu 1, kolumna 6: brak operatora przed 2",
         "Error in line 1, column 6: missing operator before 2"},
        {"begin\n  Result := ;\nend", "Błąd w wierszu 2, kolumna 13: oczekiwano wyrażenia, a napotkano ';'",
         "Error in line 2, column 13: expression expected but ';' found"},
        {"'Szer", "Błąd w wierszu 1, kolumna 1: tekst w apostrofach nie jest zamknięty",
         "Error in line 1, column 1: unterminated text in quotes"},
    };
    for (const Przypadek& p : przypadki) {
        for (const char* j : {"PL", "EN"}) {
            UiLanguageCode = QString::fromLatin1(j);
            const auto b = SprawdzFormule(QString::fromUtf8(p.formula), fxTyp, brak);
            ASSERT_TRUE(b) << p.formula;
            EXPECT_EQ(b->komunikat.trimmed().toStdString(), UiLanguageCode == "PL" ? p.pl : p.en) << p.formula;
        }
    }
    UiLanguageCode = jezyk;
    LngIni = plik;
}

TEST(FxEditLogika, SystemParametersOnTheDemo)
{
    testing_support::TestDatabase copy;
    auto db = copy.connect();
    const QList<WstawPozycja> p = ParametrySystemu(*db, db->defaultTransaction(), "PCV70");
    ASSERT_GE(p.size(), 3);
    EXPECT_EQ(p[0].caption, "CenaM2 - cena za m² okna");
    EXPECT_EQ(p[0].tekst, "CenaM2 ");
    EXPECT_TRUE(ParametrySystemu(*db, db->defaultTransaction(), "BRAK").isEmpty());
    EXPECT_TRUE(ParametrySystemu(*db, db->defaultTransaction(), "").isEmpty());
    // The demo's scripts are found as pricing finds them.
    EXPECT_FALSE(SprawdzFormule("skrypt('cena_balkon');", fxTyp, SkryptyBazy(*db, db->defaultTransaction())));
}

}  // namespace

namespace {

TEST(FxEditLogika, KeysOfAScriptName)
{
    struct P { QChar in, out; };
    for (const P& p : {P{u' ', u'_'}, P{u'a', u'a'}, P{u'Z', u'Z'}, P{u'7', u'7'}, P{u'_', u'_'}, P{u'\b', u'\b'},
                       P{u'ł', QChar()}, P{u'-', QChar()}, P{u'.', QChar()}})
        EXPECT_EQ(KlawiszNazwySkryptu(p.in), p.out) << int(p.in.unicode());
}

}  // namespace
