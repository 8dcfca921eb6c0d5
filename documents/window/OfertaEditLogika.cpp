/*
 * Rules of the document header dialog, kept free of widgets and database access. A kind is mapped
 * to its captions, visible parts and numbering names, and the suffix and advance helpers work on
 * plain values. NowyNumer takes the names from NumeracjaDokumentu and reaches the generator and
 * the settings only through the two callables it is given. No function keeps state between calls.
 */
#include "documents/window/OfertaEditLogika.h"

#include "common/Money.h"
#include "common/Translate.h"

TOfertaEditRodzaj OfertaEditRodzaj(TTypDok typ)
{
    // The struct's defaults are the starting point and each case writes only what differs. An
    // unlisted kind therefore keeps the defaults with an empty caption.
    TOfertaEditRodzaj r;
    const QString realizacja = Translate(QStringLiteral("Termin realizacji"), 234);
    switch (typ) {
    case tdOferta:
        r.tytul = Translate(QStringLiteral("Oferta"), 22);
        r.termin = Translate(QStringLiteral("Data ważności"), 230);
        r.platnoscTab = false;
        r.zrealizowane = false;
        r.sumy = false;
        break;
    case tdZamowienie:
        r.tytul = Translate(QStringLiteral("Zamówienie"), 25);
        r.termin = realizacja;
        break;
    case tdZamUslug:
        r.tytul = Translate(QStringLiteral("Zamówienie usług"), 29);
        r.termin = realizacja;
        r.adresBudTab = false;
        r.klientBtn = false;
        r.zrealizowane = false;
        break;
    case tdZlecenie:
        r.tytul = Translate(QStringLiteral("Zlecenie do produkcji"), 250);
        r.terminWidoczny = false;
        r.ofertaTab = false;
        r.zlecenieTab = true;
        r.adresBudTab = false;
        r.klientBtn = false;
        r.zrealizowane = false;
        break;
    default:
        break;
    }
    return r;
}

TNumeracja NumeracjaDokumentu(TTypDok typ)
{
    switch (typ) {
    case tdOferta: return {QStringLiteral("OFERTA_NR1"), QStringLiteral("OFERTA_NR2"), false};
    case tdZamowienie: return {QStringLiteral("ZAM_NR1"), QStringLiteral("ZAM_NR2"), false};
    case tdZamUslug: return {QStringLiteral("ZAMUSLUG_NR1"), QStringLiteral("ZAMUSLUG_NR2"), false};
    case tdZlecenie: return {QStringLiteral("ZLECENIE_NR1"), QStringLiteral("ZLECENIE_NR2"), true};
    // The empty generator name is what NowyNumer tests to give such a kind no number.
    default: return {};
    }
}

std::optional<TNumerDokumentu> NowyNumer(TTypDok typ, const QVariant& nr1, const QVariant& nr2,
                                         const std::function<int(const QString&)>& getGen,
                                         const std::function<QVariant(const QString&)>& ustawienie)
{
    // Null, invalid and blank-only values count as empty, but a 0 does not, because its text is
    // "0".
    const bool nr1Pusty = nr1.isNull() || !nr1.isValid() || nr1.toString().trimmed().isEmpty();
    const bool nr2Pusty = nr2.isNull() || !nr2.isValid() || nr2.toString().trimmed().isEmpty();
    // One filled part is enough to stop here: an empty nr1 with a typed nr2 gets no number.
    if (!nr1Pusty || !nr2Pusty) return std::nullopt;
    const TNumeracja n = NumeracjaDokumentu(typ);
    if (n.generator.isEmpty()) return std::nullopt;
    TNumerDokumentu r;
    r.nr1 = getGen(n.generator);
    r.nr2 = ustawienie(n.sufiks).toString();
    // With the suffix "/P" and FIRMAID 3 the result is "/P/3".
    if (n.firmaId) r.nr2 += '/' + ustawienie(QStringLiteral("FIRMAID")).toString();
    return r;
}

QChar FiltrZnakuSufiksu(const QString& tekst, QChar wpisany)
{
    if (wpisany == ' ') return QChar('_');
    if (wpisany.isDigit() && tekst.trimmed().isEmpty()) return QChar('/');
    return wpisany;
}

QString WpiszSufiks(QString tekst, const QString& wpisane)
{
    // Each character is judged against the text built so far, so "12 a" typed into an empty edit
    // gives "/2_a": only the first digit is replaced.
    for (const QChar c : wpisane) tekst += FiltrZnakuSufiksu(tekst, c);
    return tekst;
}

bool SufiksPoprawny(const QString& sufiks)
{
    if (sufiks.contains(' ')) return false;
    // The empty test must come first, since front() may not be called on an empty string.
    return sufiks.isEmpty() || !sufiks.front().isDigit();
}

double ProcentZaliczki(Currency zaliczka, Currency brutto)
{
    // Guards the division below.
    if (brutto.raw() == 0) return 0.0;
    return zaliczka.toDouble() * 100.0 / brutto.toDouble();
}

Currency ZaliczkaZProcentu(double procent, Currency brutto)
{
    // 33.3 percent of 99.99 is 33.29667, stored as 33.30. Because of the rounding, ProcentZaliczki
    // then returns about 33.303, not 33.3.
    return RoundMoney(Currency::fromDouble(procent * brutto.toDouble() / 100.0));
}

bool ProcentZaliczkiPoprawny(double procent)
{
    // Both ends are allowed; NaN fails the comparisons and is rejected.
    return procent >= 0.0 && procent <= 100.0;
}

const TOfertaEditListy& OfertaEditListy()
{
    // Built on the first call, in the field order of TOfertaEditListy. The language test sits in
    // the join condition, so a payment method without a name in :JEZYK still appears, with a null
    // name.
    static const TOfertaEditListy l{
        QStringLiteral("select * from klient where typ = 1"),
        QStringLiteral("select p.platnosc_symbol, pn.nazwa from (platnosc p left outer join platnosc_nazwa pn "
                       "on p.platnosc_symbol = pn.platnosc_symbol and pn.jezyk = :JEZYK )"),
        QStringLiteral("select * from klient_adres where klient_id = :KLIENT_ID")};
    return l;
}
