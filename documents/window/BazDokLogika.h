#pragma once
// Decisions of the document browser that need no widget: the select of each
// tab with its bound values, the translation of a grid's sort, the split of a
// searched number, the overdue state of orders and invoices and the check of
// dropped files.

#include <QColor>
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "common/Common.h"
#include "platform/db/Currency.h"
#include "documents/model/DokumentHooks.h"

class QObject;
class TFDokumentDM;
namespace zdb { class Database; class Transaction; }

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

// What remains to be paid of an invoice: nothing once paid, else the gross
// less the advance.
Currency SaldoFaktury(bool zaplacone, Currency brutto, Currency zaliczka);

// The colours of the cells of the order and invoice lists (invalid: the
// grid's own). An order's cells, but for its realised flag, description and
// sent flag, red when overdue and green when realised; the production
// order's cells on light blue. An invoice's balance red when overdue and
// green when paid; a pro forma invoice (TYP 0) in grey.
QColor KolorZamowienia(const QString& pole, bool zrealizowane, const QDate& termin, const QDate& dzis);
QColor TloZamowienia(const QString& pole);
QColor KolorFaktury(const QString& pole, bool zaplacone, const QDate& termin, int typ, const QDate& dzis);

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

// A new document in the open module: the header row inserted for the
// customer, with the defaults of its kind (an offer or an order) and the
// customer's currency and rate.
void NowyDokument(TFDokumentDM& dm, TTypDok typ, int klientId);

// Deletes the documents in one statement with bound ids, so either all of
// them go or none, or one invoice or delivery note; commits. On an error
// rolls back and raises AppError with the error-to-text table's text (a
// missing permission, a row still referred to) in the interface language,
// else with the server's text.
void UsunDokumenty(zdb::Database& db, zdb::Transaction& tr, const QList<int>& ids);
void UsunFakture(zdb::Database& db, zdb::Transaction& tr, const QVariant& fakturaId);

// Flips the order's ZREALIZOWANE or the invoice's ZAPLACONE from the value
// the list shows (non-zero becomes 0, else 1), writing only that column by
// the row's key, and commits. On an error rolls back and passes it on.
// Returns the new value.
int PrzelaczZrealizowane(zdb::Database& db, zdb::Transaction& tr, int dokumentId, int pokazana);
int PrzelaczZaplacone(zdb::Database& db, zdb::Transaction& tr, int fakturaId, int pokazana);

// A column of a tab's list: the field, its designed caption and text id,
// bold, a 0/1 flag shown as a check box, and its width: flags 100, texts to
// read 260, the salesperson 150, numbers 90, the rest 105.
struct TBazDokKolumna {
    QString pole;
    QString tytul;
    int id = 0;
    bool pogrubiona = false;
    bool flaga = false;
    int szerokosc = 105;
};
QList<TBazDokKolumna> BazDokKolumny(TBazDokZakladka zakladka);
// The actions of a tab's tool bar, in order.
QStringList BazDokPasek(TBazDokZakladka zakladka);
// The enabled actions of a tab, with or without a current row; the invoice
// register report needs its form installed in `hooks`.
QSet<QString> BazDokWlaczone(TBazDokZakladka zakladka, bool wiersz, const TDokumentHooks& hooks);
// The tab the browser opens on for a kind; nothing for a kind it does not list.
std::optional<TBazDokZakladka> BazDokZakladkaTypu(TTypDok typ);

// Runs a routine that writes a new document (a copy, a file read in) and
// returns its id, then commits; on an error rolls back and gives the text to
// show instead (a database error's text with its code).
struct TNowyDokument {
    int id = 0;
    QString blad;
};
TNowyDokument ZapiszNowyDokument(zdb::Transaction& tr, const std::function<int()>& zapisz);

// The browser's record transfer on `db` (TKopiuj), committed by the caller:
// a full copy of a document with a new number for the customer (the copy's
// id); a document saved to a ".dok" file; a document file read in for the
// customer (its id), keeping the file's number unless the question about a
// number that exists, shown over `owner`, asks for a new one, with progress
// through `postep` (false from it stops the import, which then rolls back).
int KopiujDokumentWBazie(zdb::Database& db, int dokumentId, int klientId);
void ZapiszDokumentDoPliku(zdb::Database& db, int dokumentId, const QString& plik);
int OtworzPlikDokumentu(zdb::Database& db, QObject* owner, const QString& plik, int klientId,
                        const std::function<bool(qint64 done, qint64 total)>& postep);
