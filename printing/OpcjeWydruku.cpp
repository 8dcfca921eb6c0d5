/*
 * Holds the rules of the print options as constant tables and pure functions, with no state that
 * changes between calls. A tab is identified by its document kind and a box by its key: zakladki
 * picks the kinds, sekcja and tytul name them, and pola lists the boxes. wlaczone combines the tab
 * rule of naZakladce with the two dependency lists, so a key renamed in one place has to be
 * renamed in all of them.
 */
#include "printing/OpcjeWydruku.h"

#include <QStringList>

namespace opcje_wydruku {

// The table is built on the first call and shared by reference afterwards. Captions and text ids
// are not unique ("Ceny" with id 264 stands for both ceny and okno_cecha_cena), so a box has to be
// looked up by its key. The last field decides the group, not the prefix of the key: okno_rabat
// and okno_doplata belong to the general group.
const QVector<TOpcjaWydruku>& pola()
{
    static const QVector<TOpcjaWydruku> p = {
        {"wstep", "Wstęp", 256, false},
        {"zakonczenie", "Zakończenie", 257, false},
        {"ceny", "Ceny", 264, false},
        {"tylko_ceny_netto", "Tylko ceny netto", 396, false},
        {"ceny_waluta_dodatkowa", "Ceny w walucie dodatkowej", 388, false},
        {"ceny_marza", "Ceny z marzą", 431, false},
        {"symbol", "Symbol", 389, false},
        {"naglowek", "Nagłówek dokumentu", 537, false},
        {"podsumowanie_na_osobnej_stronie", "Podsumowanie dokumentu na osobnej stronie", 9420, false},
        {"naglowekstr", "Nagłówek strony", 9421, false},
        {"okno_rabat", "Rabat", 554, false},
        {"okno_doplata", "Dopłata", 555, false},
        {"ceny_cen", "Ceny bez rabatu dealerskiego", 9422, false},
        {"okno_wyposazenie", "Wyposażenie ", 116, true},
        {"okno_opis", "Opis", 118, true},
        {"okno_cecha_ilosc", "Ilości", 9423, true},
        {"okno_cecha_cena", "Ceny", 264, true},
        {"okno_rabat_dealerski", "Rabat dealerski", 474, true},
        {"okno_wymiary", "Wymiary", 258, true},
        {"jedno_okno_na_str", "Jedna pozycja na stronie", 9424, true},
        {"okno_pow", "Powierzchnia", 618, true},
        {"bez_powt", "Połącz powtarzające się cechy", 9425, true},
    };
    return p;
}

// The default depends on the key alone, not on the tab: okno_rabat_dealerski counts as on here
// even for an offer, where wymuszoneZera lists it as 0. An unknown key is off.
bool domyslnie(const QString& key)
{
    static const QStringList wlaczone = {
        QStringLiteral("wstep"),       QStringLiteral("zakonczenie"),      QStringLiteral("ceny"),
        QStringLiteral("ceny_marza"),  QStringLiteral("naglowek"),         QStringLiteral("naglowekstr"),
        QStringLiteral("okno_rabat"),  QStringLiteral("okno_wyposazenie"), QStringLiteral("okno_opis"),
        QStringLiteral("okno_rabat_dealerski"), QStringLiteral("okno_wymiary")};
    return wlaczone.contains(key);
}

QVector<TTypDok> zakladki(TTypDok dokument, bool uslugiDoZam)
{
    if (dokument == tdOferta)
        return {tdOferta};
    if (uslugiDoZam)
        return {tdZamowienie, tdZlecenie};
    return {tdZamowienie, tdZamUslug, tdZlecenie};
}

// Kinds without a case of their own share the section of the order, so a new kind would read and
// write the order's options.
QString sekcja(TTypDok kind)
{
    switch (kind) {
    case tdOferta: return QStringLiteral("opcjeoferta");
    case tdZamUslug: return QStringLiteral("opcjezamuslug");
    case tdZlecenie: return QStringLiteral("opcjezlec");
    default: return QStringLiteral("opcjezam");
    }
}

QString tytul(TTypDok kind)
{
    switch (kind) {
    case tdOferta: return QStringLiteral("Oferta");
    case tdZamUslug: return QStringLiteral("Zamówienie uslug");
    case tdZlecenie: return QStringLiteral("Zlecenie do produkcji");
    default: return QString::fromUtf8("Zamówienie");
    }
}

// A key named in neither condition is allowed on every tab, so a new box needs an entry here only
// if some tab must refuse it.
bool naZakladce(const QString& key, TTypDok kind)
{
    const bool zlecenie = kind == tdZlecenie;
    if (key == QLatin1String("ceny_marza") || key == QLatin1String("okno_rabat") ||
        key == QLatin1String("okno_doplata"))
        return !zlecenie;
    if (key == QLatin1String("okno_rabat_dealerski") || key == QLatin1String("ceny_cen"))
        return zlecenie;
    return true;
}

QStringList zalezneOdCen()
{
    return {QStringLiteral("tylko_ceny_netto"), QStringLiteral("ceny_waluta_dodatkowa"), QStringLiteral("ceny_cen"),
            QStringLiteral("ceny_marza")};
}

QStringList zalezneOdWyposazenia()
{
    return {QStringLiteral("okno_cecha_ilosc"), QStringLiteral("okno_cecha_cena"), QStringLiteral("okno_opis")};
}

// The tab rule comes first because it overrides the parent boxes: ceny_marza on a production order
// stays disabled even with ceny true, while on an offer it follows ceny. okno_cecha_cena follows
// wyposazenie, not ceny.
bool wlaczone(const QString& key, TTypDok kind, bool ceny, bool wyposazenie)
{
    if (!naZakladce(key, kind))
        return false;
    if (zalezneOdCen().contains(key))
        return ceny;
    if (zalezneOdWyposazenia().contains(key))
        return wyposazenie;
    return true;
}

bool grupaOkna(TTypDok kind)
{
    return kind != tdZamUslug;
}

// For a production order these are the same three keys that naZakladce refuses there.
QStringList wymuszoneZera(TTypDok kind)
{
    if (kind == tdZlecenie)
        return {QStringLiteral("ceny_marza"), QStringLiteral("okno_rabat"), QStringLiteral("okno_doplata")};
    return {QStringLiteral("okno_rabat_dealerski")};
}

}  // namespace opcje_wydruku
