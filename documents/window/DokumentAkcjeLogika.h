#pragma once
// Work of the document window and its header dialog on the database that
// needs no widget: the currency of a customer, the number of a confirmed
// header, changing a document's customer, saving the document and dropping
// its unsaved changes.

#include <QList>
#include <QString>

#include "common/Common.h"

class TFDokumentDM;
class TDokumentMainServices;
namespace zdb { class Dataset; }

// WALUTA and KURS of the header row `d` (in edit or insert) from the
// customer's currency, or the base currency when the customer has none.
void UstawWaluteKlienta(TDokumentMainServices& m, zdb::Dataset& d, int klientId);

// NR1 and NR2 of the row of kind `typ` when both are blank (NowyNumer); true
// when the row was numbered. The row must be in edit or insert state.
bool NadajNumerDokumentu(TTypDok typ, zdb::Dataset& d, TDokumentMainServices& m);

// True when a save was refused because the document's number is in use.
bool NumerZajety(const QString& bladZapisu);
// A number NadajNumerDokumentu gave that the save refused as in use (its
// counter was set back below numbers already given): the counter moves past
// the highest number in use for the kind and suffix, and the row takes the
// next one. Returns that number.
int NastepnyWolnyNumer(TTypDok typ, zdb::Dataset& d, TDokumentMainServices& m);
// What the user is told after that: the number refused and the one given.
QString NumerZmieniony(int zajety, int nowy);

// The one change-customer routine of the header link and the header dialog:
// the header takes the customer, its currency and rate; the service and
// production orders that exist take the customer too. With `zatwierdz` each
// row is posted; otherwise they are left in edit state for the caller.
void ZmienKlientaDokumentu(TFDokumentDM& dm, int klientId, bool zatwierdz);

// Posts the open add-on and service rows, stamps the header with the user and
// commits (CommitRetaining). An error is passed on with the rows left as they
// are, so the window can stay open.
void ZapiszDokument(TFDokumentDM& dm);

// Drops every unsaved change of the document: the open edits of its rows are
// cancelled and the transaction is rolled back (RollbackRetaining). Ending on
// a signal (`naSygnal`) a failed rollback is let go; otherwise it is passed on.
void OdrzucZmiany(TFDokumentDM& dm, bool naSygnal);
