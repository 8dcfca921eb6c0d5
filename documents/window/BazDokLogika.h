#pragma once
// Decisions of the document browser that need no widget: the select of each
// tab with its bound values, the translation of a grid's sort, the split of a
// searched number, the overdue state of orders and invoices and the check of
// dropped files.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// The browser's tabs, in their designed order.
enum TBazDokZakladka { bzOferty = 0, bzZamowienia = 1, bzFaktury = 2, bzWz = 3 };

// Text ids of the browser's own messages.
enum : int {
    kTxtNumerZaDlugi = 9601,      // the digit part of a searched number is too long
    kTxtZlyFormatPliku = 9602,    // a dropped file is not a ".dok" file
    kTxtJedenPlik = 9603,         // more than one file dropped
};

// A statement and the values of its parameters.
struct TSqlZParametrami {
    QString sql;
    QVariantMap params;
};

// A searched number: the leading digits and the rest ("123/KR/2019" gives
// "123" and "/KR/2019").
struct TNumerSzukany {
    QString cyfry;
    QString reszta;
};
TNumerSzukany PodzielNumer(const QString& tekst);

// What a tab lists.
struct TBazDokWarunki {
    TBazDokZakladka zakladka = bzOferty;
    int klientId = 0;              // below 1: every customer
    bool mojeDok = false;          // only the documents of `login`
    QString login;
    std::optional<int> nr1;        // searched running number
    QString nr2;                   // searched start of the suffix
    QString sort;                  // the grid's sort ("NR DESC"), empty for the default
};

// Turns a searched number into the conditions; AppError with a translated
// message when the digit part does not fit a document number.
void UstawSzukanie(TBazDokWarunki& w, const TNumerSzukany& numer);

// The grid's sort in terms of the tab's select; empty when the text is not a
// column name followed by an optional ASC or DESC (the default order is used).
QString BazDokSortuj(TBazDokZakladka zakladka, const QString& sort);

// The tab's select with its parameters. Every value is bound.
TSqlZParametrami BazDokSelect(const TBazDokWarunki& w);

// The state of an order (realised flag, realisation date) or an invoice
// (paid flag, payment date) on `dzis`. A document is overdue from the day
// after its date; without a date it is waiting.
enum class TTerminStan { Zalatwione, Oczekuje, PoTerminie };
TTerminStan KlasyfikujTermin(bool zalatwione, const QDate& termin, const QDate& dzis);
// The status bar texts of the two lists.
QString StatusZamowienia(TTerminStan s);
QString StatusFaktury(TTerminStan s);

// Whether a double click on the cell of `pole` flips the tab's flag (the
// realised flag of an order, the paid flag of an invoice); any other double
// click, and Enter in any grid, runs Edycja.
bool DwuklikPrzelacza(TBazDokZakladka zakladka, const QString& pole);

// Dropped files: the file to open, or the translated reason to refuse them.
struct TUpuszczone {
    QString plik;
    QString blad;
};
TUpuszczone SprawdzUpuszczone(const QStringList& pliki, const QString& rozszerzenie = QStringLiteral(".dok"));
