#pragma once
// Totals of a printout per VAT rate. The print engine creates one holder when
// it is created and publishes it in PrintTotals for the document summary.
//
// The full document totals (group and document discounts, margins, service and
// production orders) are computed by the document totals class of the
// documents folder; until that class exists this holder sums what the rows
// themselves give: per row the cost value (price x quantity) and the selling
// value (with the row's margin), net and gross, converted to the document
// currency. Its member names follow the document totals so the code that
// reads it keeps working when the holder is replaced.

#include "platform/db/Currency.h"

#include <QVector>

namespace zdb { class Dataset; }

// The sums of one VAT rate.
struct TVatSuma {
    double vat = 0;   // the rate in percent
    Currency netto, brutto;
    Currency netto_z_marza, brutto_z_marza;
};

// One group of rows (windows, add-ons, services, the whole document).
struct TElementSumaDruk {
    QVector<TVatSuma> vat;   // rates in the order they were met
    int Ilosc = 0;           // pieces (windows only)

    // Index of the rate, appended with zero sums when missing (exact comparison).
    int AddVat(double rate);
    Currency netto() const;
    Currency brutto() const;
    Currency netto_z_marza() const;
    Currency brutto_z_marza() const;
    void add(const TVatSuma& s);   // adds the sums of one rate
};

// What the engine sums from.
struct TPrintSumaSources {
    zdb::Dataset* dokument = nullptr;   // KURS gives the document currency
    zdb::Dataset* okno = nullptr;       // OKNO rows: CENA cost, MARZA margin amount per piece
    zdb::Dataset* dodatek = nullptr;    // DODATEK rows TYP 0: CENA cost, MARZA and RABAT percent
    zdb::Dataset* usluga = nullptr;     // DODATEK rows TYP 1
};

class TDokPrintSuma {
public:
    TElementSumaDruk Okna, Dodatki, Uslugi;
    TElementSumaDruk Dokument;   // windows + add-ons + services

    // Sums the rows of every open dataset once (a second call adds again, as
    // callers create a new holder for every summing). Every walked dataset is
    // left after its last row.
    void sumuj(const TPrintSumaSources& src);
};

// The totals of the print engine that exists (null when none exists).
extern TDokPrintSuma* PrintTotals;
