#pragma once
// Totals of the open document per VAT rate: the windows, the document add-ons
// and the services each as a group, and the three documents the customer and
// the producer see: the offer or order itself (Dokument), its service order
// (ZamUslug) and its production order (Zlecenie).
//
// Each total holds, per rate and in the document currency, the cost value
// (netto/brutto), the value after the group or document discount
// (netto_z_rabatem/brutto_z_rabatem), the selling value with margin
// (netto_z_marza/brutto_z_marza), the selling value after the discount
// (netto_z_marza_z_rabatem/brutto_z_marza_z_rabatem) and the list value
// (netto_cen/brutto_cen). Group discounts apply per row, the document
// discount once per rate; every row amount is rounded to two decimals before
// it is added.
//
// sumuj starts from zero each time. An error while summing leaves every total
// at zero (never a part of the document) and is reported through the
// document's message service.

#include <QString>
#include <memory>
#include <vector>

#include "platform/db/Currency.h"

class TFDokumentDM;
namespace zdb { class Dataset; }
namespace zdb { class Dataset; }

// The sums of one VAT rate, all zero on creation.
class TVat {
public:
    explicit TVat(double stawka = 0.0) : vat(stawka) {}
    double vat;   // the rate in percent
    Currency netto, brutto;
    Currency netto_z_rabatem, brutto_z_rabatem;
    Currency netto_z_marza, brutto_z_marza;
    Currency netto_z_marza_z_rabatem, brutto_z_marza_z_rabatem;
    Currency netto_cen, brutto_cen;
};

// The rates of a total in the order they were met.
class TVatList {
public:
    // The first rate equal to `stawka` (exact comparison); -1 when none. Sets Index.
    int FindIndexByVat(double stawka);
    // That rate's index, appended with zero sums when missing. Sets Index.
    int AddVat(double stawka);
    int Index() const { return FIndex; }
    int Count() const { return static_cast<int>(m_items.size()); }
    TVat& Items(int i) { return *m_items.at(static_cast<size_t>(i)); }
    const TVat& Items(int i) const { return *m_items.at(static_cast<size_t>(i)); }
    TVat& operator[](int i) { return Items(i); }
    const TVat& operator[](int i) const { return Items(i); }
    void Clear();

private:
    std::vector<std::unique_ptr<TVat>> m_items;
    int FIndex = -1;
};

class TElementSuma {
public:
    virtual ~TElementSuma() = default;

    TVatList vat;
    QString Rabat;                    // the group discount as shown, "-5 %"
    double Rabat_wspolczynnik = 1.0;  // the group discount factor

    // Each sum over all rates.
    Currency netto() const;
    Currency brutto() const;
    Currency netto_z_rabatem() const;
    Currency brutto_z_rabatem() const;
    Currency netto_z_marza() const;
    Currency brutto_z_marza() const;
    Currency netto_z_marza_z_rabatem() const;
    Currency brutto_z_marza_z_rabatem() const;
    Currency netto_cen() const;
    Currency brutto_cen() const;

    // Back to no rates, factor 1 and no text.
    virtual void zeruj();

protected:
    // Adds every row of `ds` (its display fields) under the row's VAT column,
    // the selling value after discount with factor Rabat_wspolczynnik.
    // `wiersz` runs for each row index as well (may be empty).
    template <typename F>
    void sumujWiersze(zdb::Dataset& ds, F&& wiersz);
};

class TOknoSuma : public TElementSuma {
public:
    int Ilosc = 0;             // window pieces
    double m2Okien = 0;        // square metres of all pieces
    double mboOkien = 0;       // perimeter metres of all pieces
    double mbSzerOkien = 0;    // width metres of all pieces
    void sumuj(TFDokumentDM& dm);
    void zeruj() override;
};

class TDodatekSuma : public TElementSuma {
public:
    void sumuj(TFDokumentDM& dm);
};

class TUslugaSuma : public TElementSuma {
public:
    void sumuj(TFDokumentDM& dm);
};

class TDokumentSuma {
public:
    // Sums `dm`; without a module the totals are only what is set into them.
    explicit TDokumentSuma(TFDokumentDM* dm = nullptr);

    TOknoSuma Okna;
    TDodatekSuma Dodatki;
    TUslugaSuma Uslugi;
    TElementSuma Dokument;
    TElementSuma ZamUslug;
    TElementSuma Zlecenie;

    // Fills all six totals from zero. False when summing failed: the totals
    // are all zero, Blad() holds the message and it was shown as an error.
    bool sumuj();
    const QString& Blad() const { return m_blad; }

private:
    void zeruj();
    void policz(TFDokumentDM& dm);

    TFDokumentDM* m_dm;
    QString m_blad;
};

// Summing and printing walk the document's position lists (windows, add-ons,
// services) to their ends. This keeps the row each list was on and goes back
// to it: at `wroc()`, or when it goes out of scope.
class TMiejscaPozycji {
public:
    explicit TMiejscaPozycji(TFDokumentDM& dm);
    ~TMiejscaPozycji();
    TMiejscaPozycji(const TMiejscaPozycji&) = delete;
    TMiejscaPozycji& operator=(const TMiejscaPozycji&) = delete;
    void wroc();

private:
    struct Miejsce {
        zdb::Dataset* ds;
        quint64 zakladka;
    };
    std::vector<Miejsce> m_miejsca;
};
