// TFDokumentDM: the calculated display fields of the document's datasets
// (prices in the document currency with margin, discount and VAT; names,
// sizes, quantities, areas, view side), the texts grids and printouts show,
// the names of document kinds and units, the window picture and the metre
// measures of the windows.
//
// Money fields hold four decimals (half to even, as the currency type stores
// them); RoundMoney rounds to two decimals with halves away from zero. The
// order of the steps matters when CENAUP (rounding up of unit prices) is on.

#include "documents/model/DokumentDM.h"

#include <QImage>
#include <QPainter>

#include "common/Money.h"
#include "common/Translate.h"
#include "documents/model/LiczbaTekst.h"
#include "documents/model/NazwaDokumentu.h"
#include "drawing/DrawingServices.h"
#include "drawing/Uokno.h"

namespace {

using zdb::FieldType;

// Money fields of window, add-on and service rows, in the order they are computed.
const char* const kPolaCen[] = {
    "_cena_netto_cen", "_cena_netto", "_wartosc_netto", "_cena_brutto", "_wartosc_brutto", "_marza",
    "_cena_netto_marza", "_cena_brutto_marza", "_wartosc_netto_marza", "_wartosc_brutto_marza",
    "_wartosc_netto_cen", "_cena_brutto_cen", "_wartosc_brutto_cen"};

void dodajTekst(zdb::Dataset& ds, std::initializer_list<const char*> nazwy)
{
    for (const char* n : nazwy) ds.addCalcField(QString::fromLatin1(n), FieldType::String);
}

void dodajKwoty(zdb::Dataset& ds, std::initializer_list<const char*> nazwy)
{
    for (const char* n : nazwy) ds.addCalcField(QString::fromLatin1(n), FieldType::Numeric, 4);
}

QString S(const char* s) { return QString::fromLatin1(s); }

void ustaw(zdb::Dataset& ds, const char* pole, Currency v) { ds.field(S(pole)).setCurrency(v); }
void ustaw(zdb::Dataset& ds, const char* pole, const QString& v) { ds.field(S(pole)).setString(v); }

Currency kwota(zdb::Dataset& ds, const char* pole) { return ds.field(S(pole)).asCurrency(); }
double liczba(zdb::Dataset& ds, const char* pole) { return ds.field(S(pole)).asDouble(); }
QString tekst(zdb::Dataset& ds, const char* pole) { return ds.field(S(pole)).asString(); }

// Rounding up of unit prices: a positive value with a fraction becomes the
// next whole number; whole and negative values stay.
Currency wGore(Currency c)
{
    const std::int64_t r = c.raw();
    if (r <= 0 || r % Currency::Scale == 0) return c;
    return Currency::fromInt(r / Currency::Scale + 1);
}

// a x b / 100, rounded once to four decimals (half to even).
Currency iloczynProcent(Currency a, Currency b)
{
    return Currency::fromRaw(divideHalfEven(static_cast<__int128>(a.raw()) * b.raw(),
                                            static_cast<__int128>(Currency::Scale) * 100));
}

// The text of a number field without trailing zeros; other fields as they read.
QString poleTekst(const zdb::Field& f, const MoneyFormat& format)
{
    if (f.isNull()) return QString();
    if (f.type() == FieldType::Numeric || f.type() == FieldType::Float) return LiczbaTekst(f.asDouble(), format);
    return f.asString();
}

QString powierzchnia(int szer, int wys, const MoneyFormat& format)
{
    return format.formatNumber(szer / 1000.0 * (wys / 1000.0), 15, 2) + QStringLiteral("m²");
}

// The money fields of a window, add-on or service row (kPolaCen) from its
// unit net price, margin and price-list price in the document currency, VAT
// factor `v`: gross and values first, then the rounding up of the unit
// prices (CENAUP), then the prices and values with margin and of the price
// list. `razyIlosc` multiplies by the row's quantity; `zaokr` rounds each
// product (add-on and service rows to two decimals; window rows keep four).
template <class RazyIlosc, class Zaokr>
void ustawPolaCen(zdb::Dataset& d, Currency cenaNetto, Currency marza, Currency cenaCen, double v, bool cenaUp,
                  RazyIlosc razyIlosc, Zaokr zaokr)
{
    ustaw(d, "_cena_brutto", zaokr(cenaNetto * v));
    const Currency wartoscNetto = zaokr(razyIlosc(cenaNetto));
    ustaw(d, "_wartosc_netto", wartoscNetto);
    ustaw(d, "_wartosc_brutto", zaokr(wartoscNetto * v));
    if (cenaUp) {
        cenaNetto = wGore(cenaNetto);
        marza = wGore(marza);
        cenaCen = wGore(cenaCen);
    }
    ustaw(d, "_cena_netto_cen", cenaCen);
    ustaw(d, "_cena_netto", cenaNetto);
    ustaw(d, "_marza", marza);
    const Currency cenaMarza = cenaNetto + marza;
    ustaw(d, "_cena_netto_marza", cenaMarza);
    ustaw(d, "_cena_brutto_marza", zaokr(cenaMarza * v));
    const Currency wartoscMarza = zaokr(razyIlosc(cenaMarza));
    ustaw(d, "_wartosc_netto_marza", wartoscMarza);
    ustaw(d, "_wartosc_brutto_marza", zaokr(wartoscMarza * v));
    const Currency wartoscCen = zaokr(razyIlosc(cenaCen));
    ustaw(d, "_wartosc_netto_cen", wartoscCen);
    ustaw(d, "_cena_brutto_cen", zaokr(cenaCen * v));
    ustaw(d, "_wartosc_brutto_cen", zaokr(wartoscCen * v));
}

double m2(int szer, int wys) { return szer / 1000.0 * (wys / 1000.0); }
double mbObwod(int szer, int wys) { return 2 * (szer / 1000.0) + 2 * (wys / 1000.0); }
double mbSzer(int szer, int) { return szer / 1000.0; }
double mbWys(int, int wys) { return wys / 1000.0; }

}  // namespace

// ---------------------------------------------------------------------------
// Declaring the fields and wiring their calculation

void TFDokumentDM::setupPola()
{
    for (zdb::Dataset* ds : {&Dokument_IBQ, &ZamUslug_IBQ, &Zlecenie_IBQ}) {
        dodajTekst(*ds, {"nr"});
        ds->onCalcFields = [this](zdb::Dataset& d) { policzDokumentPola(d); };
    }

    dodajTekst(Okno_IBQ, {"_nazwa", "_opis", "_szerwys", "_ilosc", "_pow", "_widok"});
    for (zdb::Dataset* ds : {&Okno_IBQ, &Dodatek_IBQ, &Usluga_IBQ})
        for (const char* n : kPolaCen) ds->addCalcField(S(n), FieldType::Numeric, 4);
    Okno_IBQ.onCalcFields = [this](zdb::Dataset& d) { policzOknoPola(d); };

    for (zdb::Dataset* ds : {&Dodatek_IBQ, &Usluga_IBQ}) dodajTekst(*ds, {"_nazwa", "_szerwys", "_ilosc"});
    Dodatek_IBQ.onCalcFields = [this](zdb::Dataset& d) { policzDodatekPola(d, false); };
    Usluga_IBQ.onCalcFields = [this](zdb::Dataset& d) { policzDodatekPola(d, true); };

    dodajTekst(Skrzydlo_IBQ, {"_system", "_typ", "_SzerWys", "_pow", "_opis", "_systyp"});
    dodajKwoty(Skrzydlo_IBQ, {"_cena", "_cena_z_marza_z_rabatem", "_marza"});
    Skrzydlo_IBQ.onCalcFields = [this](zdb::Dataset& d) { policzSkrzydloPola(d); };

    for (zdb::Dataset* ds : {&SkrzydloCecha_IBQ, &oknododatek_ibq}) {
        dodajTekst(*ds, {"_nazwa", "_szerwys", "_ilosc"});
        dodajKwoty(*ds, {"_cena", "_wartosc", "_wartosc_z_marza", "_wartosc_z_marza_z_rabatem"});
    }
    SkrzydloCecha_IBQ.onCalcFields = [this](zdb::Dataset& d) { policzCechaPola(d, QStringLiteral("x")); };
    oknododatek_ibq.onCalcFields = [this](zdb::Dataset& d) { policzCechaPola(d, QStringLiteral(" x ")); };

    for (zdb::Dataset* ds : {&OknoRabat_IBQ, &DodatekRabat_IBQ, &UslugaRabat_IBQ, &DokRabat_IBQ, &DokOknaRabat_IBQ,
                             &DokDodatkiRabat_IBQ, &DokUslugiRabat_IBQ}) {
        dodajTekst(*ds, {"_nazwa"});
        ds->onCalcFields = [this](zdb::Dataset& d) { policzRabatPola(d); };
    }

    // Rows of other datasets read the document's rate, the production order's
    // add-on flag and the window's discount: a posted change of those makes
    // them stale (any handler set before runs first).
    auto poZapisie = [](zdb::Dataset& ds, std::function<void()> odswiez) {
        auto wczesniej = ds.afterPost;
        ds.afterPost = [wczesniej, odswiez](zdb::Dataset& d) {
            if (wczesniej) wczesniej(d);
            odswiez();
        };
    };
    poZapisie(Dokument_IBQ, [this] { OdswiezPolaWyliczane(); });
    poZapisie(Zlecenie_IBQ, [this] { OdswiezPolaWyliczane(); });
    poZapisie(Okno_IBQ, [this] {
        for (zdb::Dataset* ds : {&Skrzydlo_IBQ, &SkrzydloCecha_IBQ, &oknododatek_ibq}) ds->refreshCalcFields();
    });
}

void TFDokumentDM::OdswiezPolaWyliczane()
{
    for (zdb::Dataset* ds : {&Dokument_IBQ, &ZamUslug_IBQ, &Zlecenie_IBQ, &Okno_IBQ, &Dodatek_IBQ, &Usluga_IBQ,
                             &Skrzydlo_IBQ, &SkrzydloCecha_IBQ, &oknododatek_ibq, &OknoRabat_IBQ, &DodatekRabat_IBQ,
                             &UslugaRabat_IBQ, &DokRabat_IBQ, &DokOknaRabat_IBQ, &DokDodatkiRabat_IBQ,
                             &DokUslugiRabat_IBQ})
        ds->refreshCalcFields();
}

// ---------------------------------------------------------------------------
// Calculation per dataset

void TFDokumentDM::policzDokumentPola(zdb::Dataset& d)
{
    ustaw(d, "nr", tekst(d, "NR1") + tekst(d, "NR2"));
}

void TFDokumentDM::policzOknoPola(zdb::Dataset& d)
{
    const MoneyFormat& format = FormatKwot();
    QString nazwa = tekst(d, "NAZWA");
    if (nazwa.trimmed().isEmpty()) {
        // The type name of the window's first sash in the document language.
        nazwa.clear();
        skrzydlo_1_ibq.close();
        skrzydlo_1_ibq.setParam(QStringLiteral("OKNO_ID"), d.field(QStringLiteral("OKNO_ID")).value());
        skrzydlo_1_ibq.open();
        if (!skrzydlo_1_ibq.isEmpty()) nazwa = tekst(skrzydlo_1_ibq, "TYP_NAZWA");
        skrzydlo_1_ibq.close();
    }
    ustaw(d, "_nazwa", nazwa);
    ustaw(d, "_opis", tekst(d, "OPIS"));
    const int szer = d.field(QStringLiteral("SZER")).asInteger();
    const int wys = d.field(QStringLiteral("WYS")).asInteger();
    ustaw(d, "_szerwys", tekst(d, "SZER") + QStringLiteral(" x ") + tekst(d, "WYS"));
    ustaw(d, "_ilosc", poleTekst(d.field(QStringLiteral("ILOSC")), format) + QLatin1Char(' ') + tekst(d, "JMN"));
    ustaw(d, "_pow", powierzchnia(szer, wys, format));

    QString widok;
    const zdb::Field rys = d.field(QStringLiteral("RYS"));
    if (!rys.isNull()) {
        TOkno okno;
        if (okno.LoadFormStream(rys.asBytes()).stan == TWynikOdczytu::Wczytano)
            widok = okno.widok == wZewnatrz ? Translate(QStringLiteral("Widok od zewnątrz"), 164)
                                            : Translate(QStringLiteral("Widok od wewnątrz"), 163);
    }
    ustaw(d, "_widok", widok);

    const double k = DajKurs();
    const double stawka = m_ctx.ActiveTypdok() == tdZlecenie ? DajVATZlec() : liczba(d, "VAT");
    const double v = 1.0 + stawka / 100.0;
    const bool cenaUp = mainDM().Ustawienie(QStringLiteral("CENAUP")).toInt() == 1;
    const std::int64_t ilosc = d.field(QStringLiteral("ILOSC")).asInt64();
    const Currency cena = kwota(d, "CENA");

    const Currency cenaNetto = cena * k;
    const Currency marza = RoundMoney(RoundMoney(cena * k) + RoundMoney(kwota(d, "MARZA") * k) - cenaNetto);
    ustawPolaCen(d, cenaNetto, marza, kwota(d, "CENA_CEN") * k, v, cenaUp,
                 [ilosc](Currency c) { return c * ilosc; }, [](Currency c) { return c; });
}

void TFDokumentDM::policzDodatekPola(zdb::Dataset& d, bool usluga)
{
    const MoneyFormat& format = FormatKwot();
    const QString nazwa = tekst(d, "NAZWA");
    ustaw(d, "_nazwa", nazwa.trimmed().isEmpty() ? tekst(d, "CENNIK_NAZWA") : nazwa);
    ustaw(d, "_szerwys", tekst(d, "SZER") + QStringLiteral(" x ") + tekst(d, "WYS"));
    ustaw(d, "_ilosc", poleTekst(d.field(QStringLiteral("ILOSC")), format) + QLatin1Char(' ') + tekst(d, "JMN"));

    const double k = DajKurs();
    const bool vatZlec = !usluga && m_ctx.ActiveTypdok() == tdZlecenie && DodatkiDozlec() == 1;
    const double v = 1.0 + (vatZlec ? DajVATZlec() : liczba(d, "VAT")) / 100.0;
    const bool cenaUp = mainDM().Ustawienie(QStringLiteral("CENAUP")).toInt() == 1;
    const Currency ilosc = kwota(d, "ILOSC");

    const Currency cenaNetto = RoundMoney(kwota(d, "CENA") * k);
    const double czynnik = (1.0 + liczba(d, "MARZA") / 100.0) * (1.0 + liczba(d, "RABAT") / 100.0) - 1.0;
    ustawPolaCen(d, cenaNetto, RoundMoney(cenaNetto * czynnik), RoundMoney(kwota(d, "CENA_CEN") * k), v, cenaUp,
                 [ilosc](Currency c) { return ilosc * c; }, [](Currency c) { return RoundMoney(c); });
}

void TFDokumentDM::policzSkrzydloPola(zdb::Dataset& d)
{
    const MoneyFormat& format = FormatKwot();
    const QString system = tekst(d, "SYSTEM");
    ustaw(d, "_system", system.isEmpty() ? tekst(d, "SYS_NAZWA") : system);
    const QString typ = tekst(d, "TYP");
    ustaw(d, "_typ", typ.isEmpty() ? tekst(d, "TYP_NAZWA") : typ);
    ustaw(d, "_SzerWys", tekst(d, "SZER") + QStringLiteral(" x ") + tekst(d, "WYS"));
    ustaw(d, "_pow", powierzchnia(d.field(QStringLiteral("SZER")).asInteger(),
                                  d.field(QStringLiteral("WYS")).asInteger(), format));
    ustaw(d, "_opis", tekst(d, "SYS_OPIS").trimmed() + QStringLiteral(", ") + tekst(d, "TYP_OPIS").trimmed());
    QString grupa;
    if (!d.field(QStringLiteral("SYSTYP")).isNull()) {
        switch (d.field(QStringLiteral("SYSTYP")).asInteger()) {
        case 0: grupa = Translate(QStringLiteral("?"), 446); break;
        case 1: grupa = Translate(QStringLiteral("?"), 448); break;
        case 2: grupa = Translate(QStringLiteral("?"), 447); break;
        case 3: grupa = Translate(QStringLiteral("?"), 449); break;
        default: break;
        }
    }
    ustaw(d, "_systyp", grupa);

    const Currency cena = RoundMoney(kwota(d, "OKNO_CENA") * DajKurs());
    const double rabatOkna = Okno_IBQ.isOpen() && !Okno_IBQ.isEmpty() ? liczba(Okno_IBQ, "RABAT") : 0.0;
    const Currency zMarza = Currency::fromDouble(cena.toDouble() * (1.0 + liczba(d, "OKNO_MARZA") / 100.0) *
                                                 (1.0 + rabatOkna / 100.0));
    ustaw(d, "_cena", cena);
    ustaw(d, "_cena_z_marza_z_rabatem", zMarza);
    ustaw(d, "_marza", zMarza - cena);
}

// Features of a sash and add-ons of a window: the same fields, the size
// written with `znakWymiaru` between width and height.
void TFDokumentDM::policzCechaPola(zdb::Dataset& d, const QString& znakWymiaru)
{
    const MoneyFormat& format = FormatKwot();
    const QString nazwa = tekst(d, "NAZWA");
    ustaw(d, "_nazwa", nazwa.isEmpty() ? tekst(d, "CENNIK_NAZWA") : nazwa);
    ustaw(d, "_szerwys", tekst(d, "SZER") + znakWymiaru + tekst(d, "WYS"));
    ustaw(d, "_ilosc", poleTekst(d.field(QStringLiteral("ILOSC")), format) + QLatin1Char(' ') + tekst(d, "JMN"));

    const Currency cena = RoundMoney(kwota(d, "CENA") * DajKurs());
    const Currency ilosc = kwota(d, "ILOSC");
    const Currency wartosc = tekst(d, "JM") == QLatin1String("%") ? RoundMoney(iloczynProcent(ilosc, cena))
                                                                  : RoundMoney(ilosc * cena);
    const Currency zMarza = wartosc * (1.0 + liczba(d, "MARZA") / 100.0);
    Currency zRabatem = zMarza;
    if (d.field(QStringLiteral("RABAT")).asInteger() == 1) {
        const double rabatOkna = Okno_IBQ.isOpen() && !Okno_IBQ.isEmpty() ? liczba(Okno_IBQ, "RABAT") : 0.0;
        zRabatem = zMarza * (1.0 + rabatOkna / 100.0);
    }
    ustaw(d, "_cena", cena);
    ustaw(d, "_wartosc", wartosc);
    ustaw(d, "_wartosc_z_marza", zMarza);
    ustaw(d, "_wartosc_z_marza_z_rabatem", zRabatem);
}

void TFDokumentDM::policzRabatPola(zdb::Dataset& d)
{
    const QString nazwa = tekst(d, "NAZWA");
    ustaw(d, "_nazwa", nazwa.trimmed().isEmpty() ? tekst(d, "CENNIK_NAZWA") : nazwa);
}

// ---------------------------------------------------------------------------
// Texts of fields

QString TFDokumentDM::TekstPola(zdb::Dataset& ds, const QString& pole)
{
    const QString p = pole.trimmed().toUpper();
    if (p == QLatin1String("VAT")) {
        const bool zlecenie = m_ctx.ActiveTypdok() == tdZlecenie;
        if ((&ds == &Okno_IBQ && zlecenie) || (&ds == &Dodatek_IBQ && zlecenie && DodatkiDozlec() == 1))
            return LiczbaTekst(DajVATZlec(), FormatKwot());
    }
    if (&ds == &Skrzydlo_IBQ && p == QLatin1String("ZMIANA")) return QString();
    const bool nazwaPozycji =
        (p == QLatin1String("_NAZWA") &&
         (&ds == &Dodatek_IBQ || &ds == &Usluga_IBQ || &ds == &oknododatek_ibq || &ds == &SkrzydloCecha_IBQ)) ||
        (p == QLatin1String("CECHA_NAZWA") && &ds == &SkrzydloCecha_IBQ);
    const QString t = poleTekst(ds.field(p), FormatKwot());
    if (nazwaPozycji && t.trimmed().isEmpty()) return QStringLiteral("?");
    return t;
}

// ---------------------------------------------------------------------------
// Names of document kinds and units

QString TFDokumentDM::DajNazweDokumentu(int typ, const QString& tekst)
{
    // The name in the document language: the interface language follows it
    // for the lookup and comes back afterwards, whatever happens.
    struct JezykPrzywroc {
        QString stary = UiLanguageCode;
        ~JezykPrzywroc() { UiLanguageCode = stary; }
    } przywroc;
    zdb::Dataset& jezyk = mainDM().Jezyk_IBQ();
    if (!jezyk.isEmpty()) UiLanguageCode = jezyk.field(QStringLiteral("JEZYK")).asString();
    return NazwaRodzajuDokumentu(typ, tekst);
}

QString TFDokumentDM::DajJMN(const QString& jm)
{
    return jmNazwa(jm);
}

// ---------------------------------------------------------------------------
// The window picture

void TFDokumentDM::PokazOkno(QImage& obraz, int rozmiar)
{
    if (obraz.isNull()) obraz = QImage(rozmiar, rozmiar, QImage::Format_RGB32);
    QByteArray rys;
    if (Okno_IBQ.isOpen() && !Okno_IBQ.isEmpty()) rys = Okno_IBQ.field(QStringLiteral("RYS")).asBytes();
    if (rys.isEmpty()) {
        ShowNoDrawing(obraz);
        return;
    }
    QPainter p(&obraz);
    RenderDrawingOnCanvas(p, rozmiar, rys, true);
}

// ---------------------------------------------------------------------------
// Metre measures of the windows

namespace {

template <typename F>
double miaraBiezacego(zdb::Dataset& okno, F miara)
{
    if (!okno.isOpen() || okno.isEmpty()) return 0.0;
    return miara(okno.field(QStringLiteral("SZER")).asInteger(), okno.field(QStringLiteral("WYS")).asInteger());
}

}  // namespace

double TFDokumentDM::MetryKwadratoweOkna() { return miaraBiezacego(Okno_IBQ, m2); }
double TFDokumentDM::MetryBiezaceObwoduOkna() { return miaraBiezacego(Okno_IBQ, mbObwod); }
double TFDokumentDM::MetryBiezaceSzerokosciOkna() { return miaraBiezacego(Okno_IBQ, mbSzer); }
double TFDokumentDM::MetryBiezacewysokosciOkna() { return miaraBiezacego(Okno_IBQ, mbWys); }

double TFDokumentDM::sumaMetrowOkien(double (*miara)(int szer, int wys))
{
    zdb::Dataset& okno = Okno_IBQ;
    if (!okno.isOpen()) return 0.0;
    okno.checkBrowseMode();
    const int fSzer = okno.field(QStringLiteral("SZER")).index();
    const int fWys = okno.field(QStringLiteral("WYS")).index();
    const int fIlosc = okno.field(QStringLiteral("ILOSC")).index();
    double suma = 0.0;
    for (int row = 0; row < okno.recordCount(); ++row)
        suma += okno.valueAt(row, fIlosc).toInt() *
                miara(okno.valueAt(row, fSzer).toInt(), okno.valueAt(row, fWys).toInt());
    // The list ends on its last window, as a walk through it would leave it.
    okno.disableControls();
    try {
        okno.last();
    } catch (...) {
        okno.enableControls();
        throw;
    }
    okno.enableControls();
    return suma;
}

double TFDokumentDM::MetryKwadratoweWszystkichOkien() { return sumaMetrowOkien(m2); }
double TFDokumentDM::MetryBiezaceObwoduWszystkichOkien() { return sumaMetrowOkien(mbObwod); }
double TFDokumentDM::MetryBiezaceSzerokosciWszystkichOkien() { return sumaMetrowOkien(mbSzer); }
double TFDokumentDM::MetryBiezacewysokosciWszystkichOkien() { return sumaMetrowOkien(mbWys); }
