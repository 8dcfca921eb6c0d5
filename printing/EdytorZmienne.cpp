/*
 * Holds the fixed tables and small rules behind the text editor's placeholder menu, with no widget
 * and no changing state. The menu is one flat list built on first use, in which each entry carries
 * its submenu path and a category name. The same category names come back in the lists of what a
 * kind of text switches off, so entries are filtered by comparing strings. Captions are also the
 * keys for finding text ids once their "&" is removed, so a caption changed in the menu has to be
 * changed in the id table as well.
 */
#include "printing/EdytorZmienne.h"

#include <QHash>

namespace edytor {

namespace {

// These names tie the menu entries to wylaczoneKategorie(). Both sides use the same constants,
// because the match is by exact string.
const QString kOferta = QStringLiteral("Oferta");
const QString kZam = QStringLiteral("Zamówienie");
const QString kZamUsl = QStringLiteral("Zamówienie usług");
const QString kZlec = QStringLiteral("Zlecenie");
const QString kProducent = QStringLiteral("Producent");
const QString kFaktura = QStringLiteral("Faktura/Wz");

// Builds the menu in display order. Entries that share a submenu repeat the same path, so a
// submenu is made of several grupa() and sep() calls in a row. Within one submenu each "&" letter
// is used once, and a new caption needs a letter that is still free there.
std::vector<Zmienna> zbuduj()
{
    std::vector<Zmienna> m;
    auto grupa = [&m](const QStringList& menu, const QString& kategoria,
                      std::initializer_list<std::pair<const char*, const char*>> items) {
        // The captions are narrow literals with Polish letters, hence fromUtf8 rather than a
        // Latin-1 conversion.
        for (const auto& [caption, znacznik] : items)
            m.push_back({menu, QString::fromUtf8(caption), QString::fromUtf8(znacznik), kategoria});
    };
    // The empty caption is what makes separator() true. The category is still filled in, so a
    // separator can be switched off together with its group.
    auto sep = [&m](const QStringList& menu, const QString& kategoria) { m.push_back({menu, {}, {}, kategoria}); };

    m.push_back({{}, QStringLiteral("&Data"), QStringLiteral("#BD#"), QStringLiteral("Data")});
    m.push_back({{}, QStringLiteral("&Handlowiec"), QStringLiteral("#H#"), QStringLiteral("Handlowiec")});
    m.push_back({{}, QStringLiteral("K&urs waluty"), QStringLiteral("#KW#"), QStringLiteral("Kurs waluty")});
    m.push_back({{}, QStringLiteral("&Waluta"), QStringLiteral("#W#"), QStringLiteral("Waluta")});

    grupa({QStringLiteral("&Firma")}, QStringLiteral("Firma"),
          {{"&Nazwa", "#FIN#"}, {"&Ulica", "#FIA#"}, {"&Kod i miejscowość", "#FIM#"}, {"N&IP", "#FINIP#"},
           {"&Bank", "#FIB#"}});
    grupa({QStringLiteral("&Klient")}, QStringLiteral("Klient"),
          {{"&Nazwa", "#KN#"}, {"&Ulica", "#KU#"}, {"&Kod i miejscowość", "#KM#"}, {"K&raj", "#KKR#"},
           {"&Tel", "#KT#"}, {"N&IP", "#KNIP#"}});

    const QStringList of{QStringLiteral("&Oferta")};
    // #ABUD# occurs in this group and in both order groups, so a placeholder alone does not
    // identify a category.
    grupa(of, kOferta, {{"&Numer", "#NRO#"}, {"&Data", "#DO#"}, {"D&ata ważności", "#DWAZ#"}, {"Ad&res budowy", "#ABUD#"}});
    sep(of, kOferta);
    grupa(of, kOferta, {{"&wartość netto", "#OFWN#"}, {"war&tość brutto", "#OFWB#"}, {"wart&ość brutto słownie", "#OFWBSL#"}});

    const QStringList zam{QStringLiteral("&Zamówienie")};
    grupa(zam, kZam,
          {{"&Numer", "#NRZ#"}, {"&Data", "#DZ#"}, {"&Termin realizacji", "#TRZAM#"}, {"&Sposób zapłaty", "#SZZAM#"},
           {"Ter&min zapłaty", "#TZZAM#"}, {"Adr&es budowy", "#ABUD#"}});
    sep(zam, kZam);
    grupa(zam, kZam,
          {{"&Zaliczka", "#ZAL#"}, {"Wart&ość zaliczki", "#WZ#"}, {"S&posób zapłaty zaliczki", "#SZZ#"},
           {"Term&in zapłaty zaliczki", "#TZZ#"}, {"Pozosta&je do zapłaty", "#RESZTA#"}});
    sep(zam, kZam);
    grupa(zam, kZam, {{"&wartość netto", "#ZOWN#"}, {"w&artość brutto", "#ZOWB#"}, {"wa&rtość brutto słownie", "#ZOWBSL#"}});

    const QStringList usl{QStringLiteral("Z&amówienie usług")};
    grupa(usl, kZamUsl,
          {{"&Numer", "#UNRZ#"}, {"&Data", "#UDZ#"}, {"&Termin realizacji", "#UTRZAM#"}, {"&Sposób zapłaty", "#USZZAM#"},
           {"T&ermin zapłaty", "#UTZZAM#"}, {"&Adres budowy", "#ABUD#"}});
    sep(usl, kZamUsl);
    grupa(usl, kZamUsl,
          {{"&Zaliczka", "#UZAL#"}, {"&Wartość zaliczki", "#UWZ#"}, {"S&posób zapłaty zaliczki", "#USZZ#"},
           {"Te&rmin zapłaty zaliczki", "#UTZZ#"}});
    sep(usl, kZamUsl);
    grupa(usl, kZamUsl, {{"wart&ość netto", "#ZUWN#"}, {"wartość &brutto", "#ZUWB#"}, {"wartość br&utto słownie", "#ZUWBSL#"}});

    const QStringList zl{QStringLiteral("Z&lecenie")};
    grupa(zl, kZlec, {{"&Numer", "#ZLNR#"}, {"&Data", "#ZLD#"}, {"&Sposób zapłaty", "#ZLSZ#"}, {"&Termin zapłaty", "#ZLTZ#"}});
    sep(zl, kZlec);
    grupa(zl, kZlec,
          {{"&Zaliczka", "#ZLZAL#"}, {"&Wartość zaliczki", "#ZLWZ#"}, {"S&posób zapłaty zaliczki", "#ZLSZZ#"},
           {"T&ermin zapłaty zaliczki", "#ZLTZZ#"}});
    sep(zl, kZlec);
    // The path has two levels here, "Z&lecenie" then "Prod&ucent", and the entries have a category
    // of their own, apart from the surrounding kZlec.
    grupa(zl + QStringList{QStringLiteral("Prod&ucent")}, kProducent,
          {{"&Nazwa", "#PRN#"}, {"&ulica", "#PRU#"}, {"&Kod i miejscowość", "#PRM#"}, {"&Tel", "#PRT#"}});
    sep(zl, kZlec);
    grupa(zl, kZlec, {{"w&artość netto", "#ZLWN#"}, {"wa&rtość brutto", "#ZLWB#"}, {"wart&ość brutto słownie", "#ZLWBSL#"}});

    grupa({QStringLiteral("Fak&tura/Wz")}, kFaktura,
          {{"&Dokument", "#FDOK#"}, {"&Numer", "#FNR#"}, {"D&ata", "#FD#"}, {"Da&ta sprzedaży", "#FDSP#"},
           {"&Miejscowość", "#FM#"}, {"Ad&res dostawy", "#FADO#"}, {"&Sposób zapłaty", "#FSZ#"},
           {"T&ermin zapłaty", "#FDZ#"}, {"&Waluta", "#FWAL#"}, {"&Kurs", "#FK#"}, {"Wart&ość", "#FW#"},
           {"Wartość słown&ie", "#FWSL#"}, {"Wartość &zaliczki", "#FZAL#"}, {"&Pozostaje do zapłaty", "#FRESZTA#"},
           {"Sporządził", "#FS#"}, {"Ode&brał", "#FO#"}, {"&Uwagi", "#FU#"}});
    return m;
}

}  // namespace

const std::vector<Zmienna>& menuZmiennych()
{
    // Built once, on the first call; later calls return the same list, so references to its
    // entries stay valid.
    static const std::vector<Zmienna> menu = zbuduj();
    return menu;
}

// Looks up the caption without its "&", so "Wartość &zaliczki" and "&Wartość zaliczki" both give
// 8230. The same caption in different submenus shares one id.
int tekstZmiennej(const QString& caption)
{
    // Keys are case-sensitive, which is why "Ulica" and "ulica" both appear, as the menu uses both
    // spellings. A menu caption with no entry here yields 0.
    static const QHash<QString, int> ids{
        {QStringLiteral("Data"), 194}, {QStringLiteral("Handlowiec"), 196}, {QStringLiteral("Kurs waluty"), 8222},
        {QStringLiteral("Waluta"), 37}, {QStringLiteral("Firma"), 55}, {QStringLiteral("Nazwa"), 56},
        {QStringLiteral("Ulica"), 8223}, {QStringLiteral("ulica"), 8223}, {QStringLiteral("Kod i miejscowość"), 8224},
        {QStringLiteral("NIP"), 61}, {QStringLiteral("Bank"), 8225}, {QStringLiteral("Klient"), 209},
        {QStringLiteral("Kraj"), 398}, {QStringLiteral("Tel"), 59}, {QStringLiteral("Oferta"), 22},
        {QStringLiteral("Numer"), 316}, {QStringLiteral("Data ważności"), 230}, {QStringLiteral("Adres budowy"), 450},
        {QStringLiteral("wartość netto"), 227}, {QStringLiteral("wartość brutto"), 228},
        {QStringLiteral("wartość brutto słownie"), 8226}, {QStringLiteral("Zamówienie"), 25},
        {QStringLiteral("Termin realizacji"), 234}, {QStringLiteral("Sposób zapłaty"), 8227},
        {QStringLiteral("Termin zapłaty"), 8228}, {QStringLiteral("Zaliczka"), 8229},
        {QStringLiteral("Wartość zaliczki"), 8230}, {QStringLiteral("Sposób zapłaty zaliczki"), 8231},
        {QStringLiteral("Termin zapłaty zaliczki"), 8232}, {QStringLiteral("Pozostaje do zapłaty"), 427},
        {QStringLiteral("Zamówienie usług"), 29}, {QStringLiteral("Zlecenie"), 250}, {QStringLiteral("Producent"), 20},
        {QStringLiteral("Faktura/Wz"), 8233}, {QStringLiteral("Dokument"), 15}, {QStringLiteral("Data sprzedaży"), 415},
        {QStringLiteral("Miejscowość"), 383}, {QStringLiteral("Adres dostawy"), 517}, {QStringLiteral("Kurs"), 39},
        {QStringLiteral("Wartość"), 249}, {QStringLiteral("Wartość słownie"), 8234},
        {QStringLiteral("Sporządził"), 8235}, {QStringLiteral("Odebrał"), 9459}, {QStringLiteral("Uwagi"), 8236},
    };
    // remove() changes the string in place, so it works on a copy of the caption.
    return ids.value(QString(caption).remove(QLatin1Char('&')), 0);
}

// Lists what is switched off, not what is on. Categories named in none of the lists, such as
// Firma, Klient or Data, are therefore offered for every kind of text.
QStringList wylaczoneKategorie(TTypEdytor typ)
{
    switch (typ) {
    case teOferta: return {kZam, kZamUsl, kZlec, kProducent, kFaktura};
    case teZam: return {kOferta, kZamUsl, kZlec, kProducent, kFaktura};
    case teZamUsl: return {kZam, kOferta, kZlec, kProducent, kFaktura};
    // Producent is left out of this list because its submenu sits inside Zlecenie.
    case teZlec: return {kZam, kZamUsl, kOferta, kFaktura};
    // Contracts keep the kZam group, so they use the placeholders of an order.
    case teUmowa:
    case teDocUmowa: return {kOferta, kZamUsl, kZlec, kProducent, kFaktura};
    case teFaktura: return {kZam, kZamUsl, kZlec, kProducent, kOferta};
    }
    // Reached for a value outside the enumeration; nothing is switched off then.
    return {};
}

bool kategoriaDostepna(TTypEdytor typ, const QString& kategoria)
{
    // A category name that no list contains counts as available, including a misspelt one.
    return !wylaczoneKategorie(typ).contains(kategoria);
}

int rozmiarZPola(const QString& text)
{
    bool ok = false;
    // toInt takes whole numbers only: " 12 " gives 12, while "12.5", an empty box, "0" and "1639"
    // all end up as 10.
    const int v = text.trimmed().toInt(&ok);
    // Sizes the text layout cannot show count as junk too.
    return ok && v > 0 && v <= 1638 ? v : 10;
}

const QList<int>& rozmiaryCzcionki()
{
    // These are suggestions, not a limit: rozmiarZPola() also accepts sizes missing here, such as
    // 13.
    static const QList<int> sizes{8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    return sizes;
}

// Joins a prefix for the kind of text to a suffix for the field: teZamUsl with "zakonczenie" gives
// "ZAMUSLUG_ZAKONCZ".
QString poleWzoru(TTypEdytor typ, const QString& poleDokumentu)
{
    const QString pole = poleDokumentu.toUpper();
    // Tested before the kind of text, so the contract column is returned for every kind, including
    // those without a prefix.
    if (pole == QLatin1String("UMOWA")) return QStringLiteral("UMOWA");
    QString prefix;
    switch (typ) {
    case teOferta: prefix = QStringLiteral("OFERTA_"); break;
    case teZam: prefix = QStringLiteral("ZAM_"); break;
    case teZamUsl: prefix = QStringLiteral("ZAMUSLUG_"); break;
    case teZlec: prefix = QStringLiteral("ZLEC_"); break;
    // Contracts and invoices have no introduction or ending column.
    default: return {};
    }
    if (pole == QLatin1String("WSTEP")) return prefix + QStringLiteral("WSTEP");
    // The column suffix is shorter than the field's name, so the field name cannot simply be
    // appended.
    if (pole == QLatin1String("ZAKONCZENIE")) return prefix + QStringLiteral("ZAKONCZ");
    return {};
}

}  // namespace edytor
