#pragma once
// The lines of an invoice or delivery note made from a document: which
// positions go in and at what net unit price in the base currency.

#include <QString>
#include <vector>

// What is made from the document.
enum class TFakturaZDok {
    Okna,     // "Faktura na okna": windows, add-ons and, when they belong to the order, services
    Wz,       // "Wz": windows and add-ons
    Uslugi,   // "Faktura na Usługi": services
};

// A position of the document as the invoice reads it.
struct TPozycjaDoFaktury {
    QString nazwa;              // the shown name (_nazwa)
    int szer = 0, wys = 0;      // windows only
    double ilosc = 0;
    QString jm;
    double vat = 0;
    double cenaNettoMarza = 0;  // _cena_netto_marza, in the document currency
    double cena = 0, marza = 0, rabat = 0;   // services: stored CENA (base currency), MARZA %, RABAT %
};

struct TLiniaFaktury {
    QString nazwa;
    double ilosc = 0;
    QString jm;
    double cena = 0;   // net unit price in the base currency
    double vat = 0;
};

// The discount factors of the groups and of the whole document (1 = none).
struct TCzynnikiFaktury {
    double okna = 1, dodatki = 1, uslugi = 1, dokument = 1;
};

// The lines in the order windows, add-ons, services. A rate `kurs` of 0 (or
// below) counts as 1.
std::vector<TLiniaFaktury> LinieFakturyZDokumentu(TFakturaZDok rodzaj, const std::vector<TPozycjaDoFaktury>& okna,
                                                  const std::vector<TPozycjaDoFaktury>& dodatki,
                                                  const std::vector<TPozycjaDoFaktury>& uslugi,
                                                  const TCzynnikiFaktury& czynniki, double kurs, bool uslugiDoZam);
