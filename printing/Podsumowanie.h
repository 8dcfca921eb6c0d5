#pragma once
// The document summary's table without its window: from the totals of a
// print engine, the three lists a printout of the kind covers and the money
// format, the texts of its 6 x 8 cells and the index of its totals row.
//
// Offers, orders and service orders show per group (windows, add-ons,
// services) the cost value, the margin and the selling value, net and gross,
// then the document's total and, when a document discount or surcharge
// applies, the total after it. A production order shows net and gross only.
// Every label comes from the language file (the text passed is "?").

#include <QString>
#include <array>

#include "common/Common.h"

class MoneyFormat;
class TDokumentSuma;

struct TPodsumowanieTabela {
    static constexpr int kWiersze = 6;
    static constexpr int kKolumny = 8;
    std::array<std::array<QString, kKolumny>, kWiersze> tekst;
    // Rows 1 .. i_razem - 1 are group rows; row 0 and every row from i_razem on are bold.
    int i_razem = 1;
    // A production order shows the narrow window (450 px wide).
    bool waski = false;

    const QString& operator()(int wiersz, int kolumna) const
    {
        return tekst.at(static_cast<size_t>(wiersz)).at(static_cast<size_t>(kolumna));
    }
    bool pogrubiony(int wiersz) const { return wiersz == 0 || wiersz >= i_razem; }
};

// Which lists of the document the summary covers (the print engine's Drukowac*).
struct TPodsumowanieGrupy {
    bool okna = true;
    bool dodatki = true;
    bool uslugi = true;
};

// The table of `typ` (tdOferta, tdZamowienie, tdZamUslug or tdZlecenie).
TPodsumowanieTabela BudujPodsumowanie(const TDokumentSuma& sumy, const TPodsumowanieGrupy& grupy, TTypDok typ,
                                      const MoneyFormat& format);

// The text id of the kind's name in the caption: 22, 189, 29 or 250 (0 for other kinds).
int PodsumowanieIdRodzaju(TTypDok typ);
