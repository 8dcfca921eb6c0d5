#pragma once
// The feature list of one window position as the window block prints it: the
// features of all its sashes, either every entry on its own row (repetitions
// kept) or entries of one feature symbol merged into one row, and the small
// rules the window block applies to each feature (which are printed, in what
// text style, the area-weighted "UW" quantity, the roller-shutter cut list).
// Plain code: nothing here reads a dataset.

#include "platform/db/Currency.h"

#include <QString>
#include <QVector>
#include <utility>

// One value (item) of a feature.
struct TWartosc {
    QString wart_symbol;
    QString wart_nazwa;
    QString jmn;
    double ilosc = 0;   // -1: percentages that disagree
    Currency cena;
};

// One printed feature row.
struct TCecha {
    QString cecha_symbol;   // a feature symbol or "@SYS", "@TYP", "@SYSOPIS", "@TYPOPIS"
    QString cecha_nazwa;
    int drukuj_ilosc = 0;
    int drukuj_cena = 0;
    int fontstyle = 0;      // bit 0 bold, bit 1 italic, bit 2 underline
    int fontcolor = 0;
    QVector<TWartosc> wart;
};

class TCechy {
public:
    QVector<TCecha> cecha;
    // true: every added entry becomes its own row; false: entries with the
    // same feature symbol are merged.
    bool powtorzenia = true;

    // Adds one entry; answers the index of its value within its row.
    int add(const QString& cecha_symbol, const QString& cecha_nazwa, const QString& wart_symbol,
            const QString& wart_nazwa, const QString& jmn, double ilosc, Currency cena, int drukuj_ilosc,
            int drukuj_cena, int fs, int fc);
    // The names of the row's values joined by "; ".
    QString WartNazwa(int row) const;
    // The quantity of the row with its unit, or "." when the values disagree.
    QString WartIlosc(int row) const;
    // The sum of the row's prices as an amount text.
    QString WartCena(int row) const;
    // Moves the description rows ("@SYSOPIS", then "@TYPOPIS") to the end.
    void opis_na_koniec();
    void Clear() { cecha.clear(); }

    int FindCecha(const QString& symbol) const;
    int FindWartosc(int row, const QString& wartSymbol) const;
    void MoveDown(int row);
};

// The text style number of the feature font style bits.
int FeatureTextStyle(int fontStyle);

// Whether a feature row of a sash is printed: not the "NULL" item, DRUKUJ
// above 0, and in merging mode not the feature "SW".
bool FeaturePrinted(const QString& cechaSymbol, const QString& cennikSymbol, int drukuj, bool merging);

// The sum of SZER/1000 x WYS/1000 over the sashes (m²).
double SashAreaTotal(const QVector<std::pair<int, int>>& sashes);

// The printed quantity of a feature: ILOSC, except for "UW" in merging mode,
// where the sash's share of the window's sash area weighs it. A window whose
// sashes have no area (a sash with width or height 0 only) keeps ILOSC.
double FeatureQuantity(const QString& cechaSymbol, double ilosc, int sashSzer, int sashWys, double totalArea,
                       bool merging);

// The cut list of a roller shutter SZER x WYS: label and value per part; the
// drive items of "NAPED", "NAPED_L" and "NAPED_P" add tape and motor rows.
QVector<std::pair<QString, QString>> CutListRows(int szer, int wys, const QString& naped, const QString& napedL,
                                                 const QString& napedP);
