/*
 * Supplies the formula editor with its menu items, menu visibility, syntax check and access to
 * stored scripts. The menu builders and ParametrySystemu return plain lists and StanMenu works on
 * a copy, so no state is kept here between calls. SprawdzFormule expands script calls through the
 * lookup it is given, which SkryptyBazy can build over the database, then parses the expanded text
 * and maps a failure back to the text that was passed in. OpisBledu words the parser's reason for
 * the message.
 */
#include "pricelist/FxEditLogika.h"

#include "common/Translate.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/script/Interpreter.h"
#include "platform/script/ScriptError.h"
#include "platform/script/ScriptExpansion.h"

namespace cennik {

QList<WstawPozycja> MenuWstawCechy()
{
    // The defaults suit an item that is visible and leaves the caret after its text. Only
    // WysokoscSkrzydla1 passes a caret step: its text, Wys('') and a blank, has 8 characters, so 3
    // back from the end is offset 5, between the two apostrophes. If that text changes, the step
    // has to change with it.
    auto p = [](const char* nazwa, const QString& caption, int id, const QString& tekst, int back = 0, bool ukryta = false) {
        return WstawPozycja{QString::fromLatin1(nazwa), caption, id, tekst, back, ukryta};
    };
    return {
        p("m21", QStringLiteral("m2"), 0, QStringLiteral("m2")),
        p("m2skrzydla1", QStringLiteral("m2 skrzydła"), 9920, QStringLiteral("m2('') ")),
        p("Szerokosc1", QStringLiteral("Szerokość"), 267, QStringLiteral("Szer ")),
        p("Wysokosc1", QStringLiteral("Wysokość"), 268, QStringLiteral("Wys ")),
        p("SzerokoscSkrzydla1", QStringLiteral("Szerokość skrzydła"), 611, QStringLiteral("Szer('') ")),
        p("WysokoscSkrzydla1", QStringLiteral("Wysokość skrzydła "), 612, QStringLiteral("Wys('') "), 3),
        p("IloscSkrzydel1", QStringLiteral("Ilość skrzydeł"), 9921, QStringLiteral("IloscSk('') ")),
        p("IloscSkrzydelOtw1", QStringLiteral("Ilość skrzydeł otwieranych"), 9922, QStringLiteral("IloscSkOtw")),
        p("Zaluzja1", QStringLiteral("Żaluzja"), 9923, QStringLiteral("zaluzja('', ) ")),
        p("Moskitiera1", QStringLiteral("Moskitiera"), 9924, QStringLiteral("moskitiera('', ) ")),
        p("UstawFunkcjeSkrzydla1", QStringLiteral("Ustaw funkcje skrzydła"), 9925, QStringLiteral("skrzydlo('','') ")),
        p("FunkcjaSkrzydla1", QStringLiteral("Funkcja skrzydła"), 9926, QStringLiteral("skrzydlo('') ")),
        p("Cecha1", QStringLiteral("Cecha"), 606, QStringLiteral("cecha('') ")),
        p("UstawWartoscCechy1", QStringLiteral("Ustaw wartość cechy"), 9927, QStringLiteral("CechaWartosc('','') ")),
        p("DrukowanieCechy1", QStringLiteral("Drukowanie cechy"), 9928, QStringLiteral("cechaDrukuj('', ) ")),
        p("tab1", QStringLiteral("tab"), 0, QStringLiteral("tab ")),
        p("SzerRys1", QStringLiteral("Szerokość z rys."), 9929, QStringLiteral("SzerRys "), 0, true),
        p("WysRys1", QStringLiteral("Wysokość z rys."), 614, QStringLiteral("WysRys "), 0, true),
        p("Uw1", QStringLiteral("Uw"), 0,
          QStringLiteral("Uw(Szer, Wys, Szer ramy, Szer slupka, U ramy, U słupka, U szyby, U ramki, ilość słupków, "
                         "ilość poprzeczek)  ")),
    };
}

QList<WstawPozycja> MenuWstawDodatku()
{
    // No item here moves the caret or starts hidden, so those two fields are constants instead of
    // parameters.
    auto p = [](const char* nazwa, const QString& caption, int id, const QString& tekst) {
        return WstawPozycja{QString::fromLatin1(nazwa), caption, id, tekst, 0, false};
    };
    return {
        p("Powierzchnia1", QStringLiteral("Powieżchnia okien"), 9930, QStringLiteral("m2")),
        p("Obwod1", QStringLiteral("Metry bieżące obwodu okien "), 9931, QStringLiteral("mbo ")),
        p("mbSzer1", QStringLiteral("Metry bieżące szerokości okien"), 9932, QStringLiteral("mbSzer ")),
        p("mbWys1", QStringLiteral("Metry bieżące wysokości okien "), 9933, QStringLiteral("mbWys ")),
    };
}

StanMenuFx StanMenu(TTypFx typ, const StanMenuFx& poprzedni)
{
    // Each case writes only the flags it decides; the others carry over from poprzedni, so chained
    // calls depend on the state before. From the default state, fxCechy gives wstawCechy true,
    // wstawDodatku false and skrypt true.
    StanMenuFx s = poprzedni;
    switch (typ) {
    case fxCechy:
    case fxTyp:
        s.wstawDodatku = false;
        s.wstawCechy = true;
        break;
    case fxDodatek:
        s.wstawCechy = true;
        s.wstawDodatku = true;
        break;
    case fxScript:
        s.skrypt = false;
        s.wstawDodatku = false;
        break;
    case fxOknododatek:
        break;
    }
    return s;
}

QList<WstawPozycja> ParametrySystemu(zdb::Database& db, zdb::Transaction& tr, const QString& sysSymbol)
{
    QList<WstawPozycja> out;
    if (sysSymbol.isEmpty()) return out;
    zdb::Dataset q(db, &tr);
    q.setSql(QStringLiteral("select nazwa, opis from system_param where sys_symbol = :SYS_SYMBOL order by nazwa"));
    q.setParam(QStringLiteral("SYS_SYMBOL"), sysSymbol);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const QString nazwa = q.field(QStringLiteral("NAZWA")).asString().trimmed();
        const QString opis = q.field(QStringLiteral("OPIS")).asString().trimmed();
        // A row with NAZWA "KOLOR" and OPIS "Kolor ramy" becomes the item param_KOLOR, captioned
        // "KOLOR - Kolor ramy", which inserts "KOLOR ". The text id is 0 because the caption is
        // data from the table and has no translation.
        out.append({QStringLiteral("param_") + nazwa, nazwa + QStringLiteral(" - ") + opis, 0, nazwa + QStringLiteral(" "), 0,
                    false});
    }
    return out;
}

namespace {

// 0-based offset of a 1-based line and column; clamped to the text.
qsizetype offsetOf(const QString& text, int line, int column)
{
    qsizetype at = 0;
    for (int l = 1; l < line && at < text.size(); ++l) {
        const qsizetype nl = text.indexOf(u'\n', at);
        if (nl < 0) return text.size();
        at = nl + 1;
    }
    // Only the text's length bounds the column: one larger than its line runs on into the
    // following lines. A column of 0 or less counts as 1.
    return std::min<qsizetype>(text.size(), at + std::max(0, column - 1));
}

void lineColumn(const QString& text, qsizetype offset, int& line, int& column)
{
    line = 1;
    column = 1;
    for (qsizetype i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == u'\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

// What a syntax error found, in the interface language; an error the
// interpreter gives no reason for keeps its own text.
QString OpisBledu(const script::ScriptError& e)
{
    using R = script::ScriptError::Reason;
    // Without the blank the language file pads an odd-length text with: these
    // pieces are put together.
    const auto tlumacz = [](const QString& tekst, int id) { return Translate(tekst, id).trimmed(); };
    const QStringList& a = e.arguments();
    // value() returns an empty string for an index the error did not fill, so a missing argument
    // cannot run out of bounds; znalezione then words it as the end of the text.
    const auto arg = [&a](int i) { return a.value(i); };
    const auto znalezione = [&tlumacz](const QString& t) {
        return t.isEmpty() ? tlumacz(QStringLiteral("koniec tekstu"), 10611) : t;
    };
    // What the parser expected: quoted symbols as they are, words translated,
    // several joined as alternatives.
    const auto oczekiwane = [&tlumacz](const QString& co) {
        static const std::pair<const char*, std::pair<const char*, int>> slowa[] = {
            {"variable name", {"nazwy zmiennej", 10622}}, {"type name", {"nazwy typu", 10623}},
            {"loop variable", {"zmiennej pętli", 10624}}, {"constructor name", {"nazwy konstruktora", 10625}},
            {"statement", {"instrukcji", 10626}},         {"expression", {"wyrażenia", 10627}},
        };
        QString out;
        // Folds the alternatives from left to right: "variable name or type name" becomes "nazwy
        // zmiennej lub nazwy typu", and a third one is joined to that result. A piece not found in
        // slowa, such as a quoted symbol, passes through as it is.
        for (const QString& czesc : co.split(QStringLiteral(" or "))) {
            QString t = czesc;
            for (const auto& [en, pl] : slowa)
                if (czesc == QLatin1String(en)) t = tlumacz(QString::fromUtf8(pl.first), pl.second);
            out = out.isEmpty() ? t : tlumacz(QStringLiteral("%1 lub %2"), 10628).arg(out, t);
        }
        return out;
    };
    switch (e.reason()) {
    case R::Expected:
        // The two-argument arg() fills both places in one pass, so a "%2" inside the expected text
        // is not taken for a placeholder.
        return tlumacz(QStringLiteral("oczekiwano %1, a napotkano %2"), 10610).arg(oczekiwane(arg(0)), znalezione(arg(1)));
    case R::EndExpected:
        return tlumacz(QStringLiteral("oczekiwano końca formuły, a napotkano %1"), 10612).arg(znalezione(arg(0)));
    case R::MissingOperator:
        return tlumacz(QStringLiteral("brak operatora przed %1"), 10613).arg(znalezione(arg(0)));
    case R::UnexpectedCharacter:
        return tlumacz(QStringLiteral("niedozwolony znak '%1'"), 10614).arg(arg(0));
    case R::UnterminatedText:
        return tlumacz(QStringLiteral("tekst w apostrofach nie jest zamknięty"), 10615);
    case R::UnknownVariable:
        return tlumacz(QStringLiteral("nieznana zmienna '%1' (zadeklaruj ją po 'var')"), 10616).arg(arg(0));
    case R::DeclaredTwice:
        return tlumacz(QStringLiteral("zmienna '%1' jest zadeklarowana dwukrotnie"), 10617).arg(arg(0));
    case R::OutsideLoop:
        return tlumacz(QStringLiteral("'%1' poza pętlą"), 10618).arg(arg(0));
    case R::NotAFunction:
        return tlumacz(QStringLiteral("'%1' jest zmienną, nie funkcją"), 10619).arg(arg(0));
    case R::UnknownIdentifier:
        return tlumacz(QStringLiteral("nieznany identyfikator '%1'"), 10620).arg(arg(0));
    case R::UnknownFunction:
        return tlumacz(QStringLiteral("nieznana funkcja '%1'"), 10621).arg(arg(0));
    case R::Other:
        break;
    }
    return e.message();
}

}  // namespace

std::optional<BladFormuly> SprawdzFormule(const QString& tekst, TTypFx typ, const SzukajSkryptu& szukaj)
{
    if (typ == fxScript || tekst.trimmed().isEmpty()) return std::nullopt;
    std::vector<script::ExpandedSpan> spans;
    QString rozwiniety;
    try {
        // Expansion runs on the original text, so an error raised here already has its position in
        // tekst and needs no mapping back.
        rozwiniety = script::expandScripts(tekst, szukaj, spans);
    } catch (const script::ScriptError& e) {
        BladFormuly b;
        // An error may come with a line or column below 1; both are raised to 1 before the offset
        // is worked out, so message and caret agree.
        b.linia = std::max(1, e.line());
        b.kolumna = std::max(1, e.column());
        b.pozycja = static_cast<int>(offsetOf(tekst, b.linia, b.kolumna));
        b.komunikat = Translate(QStringLiteral("Błąd w wierszu %1, kolumna %2: %3"), kTxtFxBladSkladni)
                          .arg(b.linia).arg(b.kolumna).arg(OpisBledu(e));
        return b;
    }
    try {
        script::checkFormula(rozwiniety);
        return std::nullopt;
    } catch (const script::ScriptError& e) {
        // From here on positions refer to the expanded text. An error without a position is taken
        // to lie at its start.
        const qsizetype at = e.hasPosition() ? offsetOf(rozwiniety, e.line(), e.column()) : 0;
        // Back from the expanded text to the checked one.
        qsizetype przesuniecie = 0;
        // Each span is one stretch of the expanded text that came from a script. A position inside
        // a span is reported as that script's error; a span that ends at or before it only adds
        // the difference in length. Example: a 10-character call at offset 5 expands to 25
        // characters, so an error at 40 shifts by 10 - 25 = -15 and lands at 25 in tekst.
        for (const script::ExpandedSpan& s : spans) {
            if (at >= s.start && at < s.start + s.length) {
                BladFormuly b;
                b.skrypt = s.name;
                int l, k;
                // Line and column in the message count from the start of the script's expanded
                // text, so they do not match linia and kolumna, which locate the call.
                lineColumn(rozwiniety.mid(s.start, s.length), at - s.start, l, k);
                // The script's body is not in the edited text, so the caret goes to where the
                // script is called.
                b.pozycja = static_cast<int>(s.sourceStart);
                lineColumn(tekst, s.sourceStart, b.linia, b.kolumna);
                b.komunikat = Translate(QStringLiteral("Błąd w skrypcie \"%1\" (wiersz %2, kolumna %3): %4"), kTxtFxBladSkryptu)
                                  .arg(s.name).arg(l).arg(k).arg(OpisBledu(e));
                return b;
            }
            // The end is exclusive: a position equal to start + length is already behind the span
            // and is shifted by it.
            if (s.start + s.length <= at) przesuniecie += s.sourceLength - s.length;
        }
        BladFormuly b;
        // The clamp keeps the caret within the text even when the shifted position falls outside
        // it.
        b.pozycja = static_cast<int>(std::clamp<qsizetype>(at + przesuniecie, 0, tekst.size()));
        lineColumn(tekst, b.pozycja, b.linia, b.kolumna);
        b.komunikat = Translate(QStringLiteral("Błąd w wierszu %1, kolumna %2: %3"), kTxtFxBladSkladni)
                          .arg(b.linia).arg(b.kolumna).arg(OpisBledu(e));
        return b;
    }
}

QChar KlawiszNazwySkryptu(QChar c)
{
    if (c == u' ') return u'_';
    const char16_t u = c.unicode();
    // Plain ranges are compared because a general letter test would also accept letters such as
    // "ż", which must be dropped here.
    if (u == u'\b' || u == u'_' || (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
        return c;
    return QChar();
}

SzukajSkryptu SkryptyBazy(zdb::Database& db, zdb::Transaction& tr)
{
    // The function holds references to db and tr, so both must outlive it. Each call runs its own
    // query inside tr and nothing is cached, so a script changed in that transaction is found in
    // its new form.
    return [&db, &tr](const QString& nazwa) -> std::optional<QString> {
        zdb::Dataset q(db, &tr);
        q.setSql(QStringLiteral("select script from script where nazwa = :NAZWA"));
        q.setParam(QStringLiteral("NAZWA"), nazwa);
        q.open();
        // A missing row is told apart from a script whose text is blank: only the first gives
        // nullopt.
        if (q.isEmpty()) return std::nullopt;
        return q.field(QStringLiteral("SCRIPT")).asString();
    };
}

QString SkryptySelect()
{
    return QStringLiteral("select * from script order by nazwa");
}

zdb::UpdateSql SkryptyZapis()
{
    zdb::UpdateSql u;
    u.insertSql = QStringLiteral("insert into script (nazwa, script, opis) values (:NAZWA, :SCRIPT, :OPIS)");
    // The row is found by its old name, so a rename works: changing A to B updates the row where
    // nazwa is still A.
    u.modifySql = QStringLiteral("update script set nazwa = :NAZWA, script = :SCRIPT, opis = :OPIS where nazwa = :OLD_NAZWA");
    u.deleteSql = QStringLiteral("delete from script where nazwa = :OLD_NAZWA");
    // Rereads by the new name, since after a rename no row has the old one.
    u.refreshSql = QStringLiteral("select * from script where nazwa = :NAZWA");
    return u;
}

}  // namespace cennik
