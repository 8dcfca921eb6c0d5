#pragma once
// The invoice and delivery-note editor without its window: the datasets of
// one invoice on its own transaction, the line amounts in the invoice
// currency, the totals per VAT rate, the defaults of a new invoice, the
// buyer, currency, rate and advance, lines from the price list, numbering,
// saving and the answers on closing. The window TFFaktura shows it; tests
// drive it directly.
//
// While an invoice is open the program's currency string is the invoice's
// currency; it is put back when the core is destroyed, whatever the way out.

#include "common/Common.h"
#include "documents/model/UDokumentSuma.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

#include <QDate>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TDokumentMainServices;

// The totals of an invoice per VAT rate: netto and brutto of each rate.
class TFakturaSuma : public TElementSuma {
public:
    // From zero: every line of `lines` (with its calculated amounts) under its VAT rate.
    void sumuj(zdb::Dataset& lines);
};

// The amounts of one line in the invoice currency.
struct FakturaPozycjaKwoty {
    Currency cenaNetto, wartoscNetto, wartoscVat, wartoscBrutto;
};
// A rate of 0, or none, counts as 1 in every conversion.
double KursFaktury(const QVariant& kurs);
// CENA (net unit price in the base currency), ILOSC and VAT % at the rate KURS.
FakturaPozycjaKwoty LiczPozycjeFaktury(Currency cena, double ilosc, double vat, double kurs);

// A price-list item chosen for a line.
struct FakturaCennikPozycja {
    QString nazwa, jm, jmn, pkwiu, waluta;
    double vat = 0;
    Currency cena;   // in the item's currency
};

// What an invoice of a kind shows.
struct FakturaWidok {
    QString tytul;
    bool platnosc = true, waluta = true, dataSprzedazy = true, zaliczka = true, proforma = true, wartosci = true;
};

// A column of the lines grid.
struct FakturaKolumna {
    enum Rodzaj { Tekst, Kwota, Ilosc, StawkaVat };
    QString pole, tytul;
    int id = 0, szer = 0;
    Rodzaj rodzaj = Tekst;
    bool tylkoOdczyt = false, wielokropek = false;
};

// A payment kind as its list shows it.
struct FakturaPlatnosc {
    QString tekst, symbol;
};

// What a key pressed in the lines grid does.
enum class FakturaKlawisz { Siatka, NastepnaKolumna, PoprzedniaKolumna, EdytorCeny, Dodatki, Uslugi };
// What a key pressed in the price editor does: it types, or it closes the
// editor and moves on to the next column, or it closes the editor.
enum class EdytorCenyKlawisz { Pisz, ZamknijDalej, Zamknij };

class TFakturaLogika {
public:
    // Text ids of the invoice editor.
    enum : int {
        kTxtFaktura = 411, kTxtWz = 515, kTxtZapisacZmiany = 72, kTxtBrakKursu = 285,
        kTxtNip = 61, kTxtN1 = 34, kTxtN2 = 35,
        kTxtZlaLiczba = 9453,     // "Nieprawidłowa liczba: %1"
        kTxtUjemnyKurs = 9454,    // "Kurs waluty musi być większy od zera."
        kTxtBrakDaty = 9455,      // "Wpisz datę: %1."
        kTxtNieznanaWaluta = 9456,// "Waluta %1 nie ma kursu; przyjęto kurs 1."
        kTxtBladZapisu = 9457,    // "Nie zapisano faktury: %1"
        kTxtZlaDataFaktury = 9458,// "Nieprawidłowa data: %1"
        kTxtOdebral = 9459,       // "Odebrał(a)"
        kTxtDataSprzedazy = 415, kTxtTerminZaplaty = 236, kTxtData = 194,
    };

    explicit TFakturaLogika(TDokumentMainServices& main);
    ~TFakturaLogika();
    TFakturaLogika(const TFakturaLogika&) = delete;
    TFakturaLogika& operator=(const TFakturaLogika&) = delete;

    TDokumentMainServices& main() const { return m_main; }

    // Set by the caller before OpenTables.
    int FAKTURA_ID = 0;   // the invoice to open (0 for a new one)
    int KLIENT_ID = 0;    // the buyer of a new invoice

    TFakturaTyp FakturaTyp() const { return FTypFaktura; }
    void SetFakturaTyp(TFakturaTyp typ);
    static FakturaWidok Widok(TFakturaTyp typ);

    bool BylaZmiana() const { return FBylaZmiana; }
    void SetBylaZmiana(bool v);
    std::function<void(bool)> onBylaZmiana;   // the window enables "Zapisz"
    std::function<void()> onSumy;             // the totals changed (footers)

    zdb::Transaction faktura_IBT;
    zdb::Dataset Faktura_IBQ, FakturaEl_IBQ, SumFakturaEl_IBQ, Platnosc_IBQ, Waluta_IBQ, KlientAdres_IBQ, JM_IBQ,
        VAT_IBQ;
    TFakturaSuma FakturaSuma;

    void OpenTables();
    // A new header with its defaults (the caller may then fill and post it).
    void NowaFaktura();

    // The rate of the open invoice (1 for 0 or none).
    double Kurs();
    // The base currency's name.
    QString WalutaPodstawowa() const { return m_walutaPodstawowa; }

    // ---- header ------------------------------------------------------------
    // A new buyer: its currency and that currency's rate, no delivery address;
    // posted, header and lines reread.
    void UstawKlienta(int klientId);
    // A currency chosen or set from code: its rate by code (an unknown
    // currency gets 1 and a warning), the lines follow.
    void UstawWalute(const QString& waluta);
    // The rate typed by the user: a number above zero; 0 becomes 1. False on bad input.
    bool UstawKurs(const QString& text);
    // The payment kind chosen from the list.
    void UstawPlatnosc(const QString& symbol);
    // DATA_ZAPLATY := DATA + days.
    void UstawTermin(int dni);
    // The advance typed in the invoice currency; stored in the base currency.
    bool UstawZaliczke(const QString& text);
    // The advance shown in the invoice currency.
    Currency ZaliczkaWal();
    // The buyer block: name, address, postcode and town, tax number, country,
    // the two free fields when filled.
    QString DaneKlienta();

    // ---- lines -------------------------------------------------------------
    // A new line after the last one; false when there is no header or posting
    // the header failed (shown).
    bool NowaPozycja();
    void UsunPozycje();
    // A price-list item into the current line, or into a new line when the
    // current one is filled; an item currency without a rate is refused (285)
    // and nothing is posted.
    void DodajPozycjeZCennika(const FakturaCennikPozycja& item);
    // The net price typed in the invoice currency: written back (CENA in the
    // base currency) only when it differs from the shown one. False on bad input.
    bool UstawCeneNetto(const QString& text);
    // The footers: net, VAT and gross totals as currency texts.
    QString StopkaNetto() const;
    QString StopkaVat() const;
    QString StopkaBrutto() const;
    void Podsumuj();

    // ---- the window's lists and the price editor -----------------------------
    // The lines grid, in column order; the last one carries the bold footer.
    static const std::vector<FakturaKolumna>& KolumnyPozycji();
    // The amount columns, shown only where Widok().wartosci.
    static const QStringList& KolumnyWartosci();
    // The currency list, the payment kinds (one without a name shows its
    // symbol) and the VAT rates the VAT column offers.
    QStringList Waluty();
    std::vector<FakturaPlatnosc> Platnosci();
    QStringList StawkiVat();
    // A key in the lines grid on column `pole`. Tab and Shift+Tab move by
    // column; a typing key or F2 on the net price of a line opens the price
    // editor (never on a delivery note); otherwise F1 adds an add-on and F2 a
    // service from the price list.
    FakturaKlawisz Klawisz(int key, bool shift, const QString& pole);
    static EdytorCenyKlawisz KlawiszEdytoraCeny(int key);
    // The net price the price editor opens with.
    QString CenaDoEdycji();
    // The price editor closed: only a typed price is written back (leaving
    // without typing keeps the exact stored price). On an error the line's
    // edit is cancelled and the error passes on.
    void CenaZEdytora(const QString& text, bool wpisana);

    // ---- saving and closing -------------------------------------------------
    void NadajNumer();
    // Numbers, posts and commits; errors pass on (AppError / DbError).
    void Zapisz();
    // Closing: false keeps the window open. With changes the user is asked
    // "Zapisać zmiany?" (Yes saves, a failed save is shown and keeps the
    // window; No discards; Cancel keeps the window). `accepted` tells whether
    // the invoice was saved.
    bool Zamknij(bool& accepted);

private:
    void setupDatasets();
    void liczPozycje(zdb::Dataset& d);
    void ponumerujLP();
    QString walutaKlienta(int klientId);
    bool parse(const QString& text, Currency& out) const;
    QString brakDaty();   // the message for an empty required date, or empty

    TDokumentMainServices& m_main;
    QString mem_currencyString;
    QString m_walutaPodstawowa;
    TFakturaTyp FTypFaktura = ftFaktura;
    bool FBylaZmiana = false;
    int LP = 0;
    bool m_renumbering = false;
    bool m_defaults = false;   // the new-header defaults are being set
};
