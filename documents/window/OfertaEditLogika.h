#pragma once
// Decisions of the document header dialog that need no widget: what each
// document kind shows, the number a confirmed header gets, the key filter of
// the number suffix and the advance as an amount and as a percentage.

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "common/Common.h"
#include "platform/db/Currency.h"

// Text ids of the dialog's own messages.
enum : int {
    kTxtZlyProcentZaliczki = 9604,   // the advance percentage outside 0..100
    kTxtZlySufiks = 9605,            // a suffix that begins with a digit or holds blanks
    kTxtZlaData = 9606,              // a typed date that is not a date
};

// What the dialog shows for one kind.
struct TOfertaEditRodzaj {
    QString tytul;                 // the caption
    bool terminWidoczny = true;    // the validity or realisation date
    QString termin;                // its label
    bool ofertaTab = true;         // "Ogólne" of offers, orders and service orders
    bool zlecenieTab = false;      // "Ogólne" of production orders
    bool platnoscTab = true;
    bool adresBudTab = true;
    bool klientBtn = true;         // the customer can be changed here
    bool zrealizowane = true;      // the realised box
    bool sumy = true;              // the document's totals are summed (for the advance)
};
TOfertaEditRodzaj OfertaEditRodzaj(TTypDok typ);

// The generator of the running number and the settings column of the suffix
// of a kind; the production order's suffix is followed by "/" and FIRMAID.
struct TNumeracja {
    QString generator;
    QString sufiks;
    bool firmaId = false;
};
TNumeracja NumeracjaDokumentu(TTypDok typ);

// The number of a confirmed header: nothing when either part is typed (the
// generator is not touched), else the next running number and the kind's
// suffix. `getGen` moves a generator by one, `ustawienie` reads a column of
// the settings row.
struct TNumerDokumentu {
    int nr1 = 0;
    QString nr2;
};
std::optional<TNumerDokumentu> NowyNumer(TTypDok typ, const QVariant& nr1, const QVariant& nr2,
                                         const std::function<int(const QString&)>& getGen,
                                         const std::function<QVariant(const QString&)>& ustawienie);

// The key filter of the suffix edits: what a typed character becomes in an
// edit holding `tekst` (a blank becomes "_", a digit typed into a blank edit "/").
QChar FiltrZnakuSufiksu(const QString& tekst, QChar wpisany);
// The text after typing `wpisane` character by character into `tekst`.
QString WpiszSufiks(QString tekst, const QString& wpisane);
// A suffix as the filter lets it be typed: no blank, no leading digit.
bool SufiksPoprawny(const QString& sufiks);

// The advance as a percentage of the gross (0 when the gross is 0).
double ProcentZaliczki(Currency zaliczka, Currency brutto);
// The advance of a percentage of the gross, rounded to cents (the column holds cents).
Currency ZaliczkaZProcentu(double procent, Currency brutto);
// A percentage the user may type (0 to 100).
bool ProcentZaliczkiPoprawny(double procent);

// The selects of the dialog's lists: the producers (customers of TYP 1), the
// payment methods with their names in :JEZYK, and the customer's addresses
// (:KLIENT_ID).
struct TOfertaEditListy {
    QString producenci;
    QString platnosci;
    QString adresyKlienta;
};
const TOfertaEditListy& OfertaEditListy();
