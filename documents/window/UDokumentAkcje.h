#pragma once
// Work of the document window and the document browser on the database that
// needs no widget: the currency of a customer, the number of a confirmed
// header, changing a document's customer, saving the document, deleting
// marked documents and flipping the flags of the browser's lists.

#include <QList>
#include <QString>

#include "common/Common.h"

class TFDokumentDM;
class TDokumentMainServices;
namespace zdb { class Dataset; class Database; class Transaction; }

// Text ids of these routines' messages.
enum : int {
    kTxtBrakUprawnien = 624,   // "?": deleting another user's document
};

// WALUTA and KURS of the header row `d` (in edit or insert) from the
// customer's currency, or the base currency when the customer has none.
void UstawWaluteKlienta(TDokumentMainServices& m, zdb::Dataset& d, int klientId);

// NR1 and NR2 of the row of kind `typ` when both are blank (NowyNumer); true
// when the row was numbered. The row must be in edit or insert state.
bool NadajNumerDokumentu(TTypDok typ, zdb::Dataset& d, TDokumentMainServices& m);

// The one change-customer routine of the header link and the header dialog:
// the header takes the customer, its currency and rate; the service and
// production orders that exist take the customer too. With `zatwierdz` each
// row is posted; otherwise they are left in edit state for the caller.
void ZmienKlientaDokumentu(TFDokumentDM& dm, int klientId, bool zatwierdz);

// Posts the open add-on and service rows, stamps the header with the user and
// commits (CommitRetaining). An error is passed on with the rows left as they
// are, so the window can stay open.
void ZapiszDokument(TFDokumentDM& dm);

// Deletes the documents in one statement with bound ids, so either all of
// them go or none; commits. On an error rolls back and raises AppError with
// text 624 for a missing permission, else the server's text.
void UsunDokumenty(zdb::Database& db, zdb::Transaction& tr, const QList<int>& ids);

// Flips the order's ZREALIZOWANE or the invoice's ZAPLACONE from the value
// the list shows (non-zero becomes 0, else 1), writing only that column by
// the row's key, and commits. On an error rolls back and passes it on.
// Returns the new value.
int PrzelaczZrealizowane(zdb::Database& db, zdb::Transaction& tr, int dokumentId, int pokazana);
int PrzelaczZaplacone(zdb::Database& db, zdb::Transaction& tr, int fakturaId, int pokazana);
