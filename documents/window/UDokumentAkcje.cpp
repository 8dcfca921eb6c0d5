/*
 * Changes documents in two ways. The first group of routines sets fields on open dataset rows; of
 * these only ZapiszDokument commits, the others leave that to the caller. The second group runs
 * one bound SQL statement per call, and there the transaction is started if needed and then either
 * committed or rolled back before the call ends. Both ways use the retaining forms of commit and
 * rollback.
 */
#include "documents/window/UDokumentAkcje.h"

#include <QStringList>

#include "common/AppError.h"
#include "common/Translate.h"
#include "documents/model/DokumentDM.h"
#include "documents/window/OfertaEditLogika.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Guarded.h"

void UstawWaluteKlienta(TDokumentMainServices& m, zdb::Dataset& d, int klientId)
{
    QString waluta = m.WalutaKlienta(klientId);
    if (waluta.isEmpty()) waluta = m.WalutaPodstawowa();
    zdb::Dataset& kurs = m.KursWal_IBQ();
    d.field(QStringLiteral("WALUTA")).setString(waluta);
    // A closed or empty rate dataset gives 1.0, so KURS always receives a number that later code
    // can divide by.
    d.field(QStringLiteral("KURS")).setDouble(kurs.isOpen() && !kurs.isEmpty()
                                                  ? kurs.field(QStringLiteral("KURS")).asDouble() : 1.0);
}

bool NadajNumerDokumentu(TTypDok typ, zdb::Dataset& d, TDokumentMainServices& m)
{
    // NowyNumer reaches generators and settings only through these two lambdas, so the numbering
    // rules themselves need no database access.
    const auto nr = NowyNumer(
        typ, d.field(QStringLiteral("NR1")).value(), d.field(QStringLiteral("NR2")).value(),
        [&m](const QString& g) { return m.GetGen(g, 1); },
        [&m](const QString& k) { return m.Ustawienie(k); });
    // No result means that no number was given, and the row keeps its NR1 and NR2 untouched.
    if (!nr) return false;
    d.field(QStringLiteral("NR1")).setInteger(nr->nr1);
    d.field(QStringLiteral("NR2")).setString(nr->nr2);
    return true;
}

void ZmienKlientaDokumentu(TFDokumentDM& dm, int klientId, bool zatwierdz)
{
    zdb::Dataset& d = dm.Dokument_IBQ;
    if (!d.isEditing()) d.edit();
    d.field(QStringLiteral("KLIENT_ID")).setInteger(klientId);
    UstawWaluteKlienta(dm.mainDM(), d, klientId);
    if (zatwierdz) d.post();
    for (zdb::Dataset* child : {&dm.ZamUslug_IBQ, &dm.Zlecenie_IBQ}) {
        // Only existing orders follow the customer; without this test an edit could be attempted
        // on a dataset that has no row.
        if (!child->isOpen() || child->isEmpty()) continue;
        if (!child->isEditing()) child->edit();
        child->field(QStringLiteral("KLIENT_ID")).setInteger(klientId);
        if (zatwierdz) child->post();
    }
}

void ZapiszDokument(TFDokumentDM& dm)
{
    for (zdb::Dataset* ds : {&dm.Dodatek_IBQ, &dm.Usluga_IBQ, &dm.ZamUslug_IBQ, &dm.Zlecenie_IBQ})
        if (ds->isEditing()) ds->post();
    zdb::Dataset& d = dm.Dokument_IBQ;
    if (!d.isEditing()) d.edit();
    d.field(QStringLiteral("USERNAME")).setString(LoginUser);
    QString handlowiec = UserFirstName + ' ' + UserLastName;
    const int size = d.field(QStringLiteral("HANDLOWIEC")).def().size;
    // A size of 0 means no known limit. Without the test left(0) would blank the name; with size
    // 30 the first 30 characters are kept.
    if (size > 0) handlowiec = handlowiec.left(size);
    d.field(QStringLiteral("HANDLOWIEC")).setString(handlowiec);
    d.post();
    dm.mainDM().IBTransaction1().commitRetaining();
}

void UsunDokumenty(zdb::Database& db, zdb::Transaction& tr, const QList<int>& ids)
{
    // An empty list would build "in ()", which is not valid SQL.
    if (ids.isEmpty()) return;
    QStringList names;
    QVariantMap params;
    for (int i = 0; i < ids.size(); ++i) {
        // For ids 7 and 9 the statement ends with "in (:ID0,:ID1)", with ID0 bound to 7 and ID1 to
        // 9.
        const QString n = QStringLiteral("ID%1").arg(i);
        names << ':' + n;
        params.insert(n, ids[i]);
    }
    try {
        tr.ensureStarted();
        db.executeSql(QStringLiteral("delete from dokument where dokument_id in (%1)").arg(names.join(',')), params, &tr);
        tr.commitRetaining();
    } catch (const zdb::DbError& e) {
        tr.rollbackRetaining();
        // A missing permission and the other refusals of the error-to-text table.
        const QString text = platform::dbErrorText(e);
        throw AppError(text.isEmpty() ? e.message() : text);
    }
}

namespace {

int przelacz(zdb::Database& db, zdb::Transaction& tr, const QString& sql, int id, int pokazana)
{
    // The new value comes from what the caller displays and not from the stored column, so two
    // calls with the same pokazana write the same value.
    const int nowa = pokazana != 0 ? 0 : 1;
    try {
        tr.ensureStarted();
        db.executeSql(sql, {{QStringLiteral("ID"), id}, {QStringLiteral("WARTOSC"), nowa}}, &tr);
        tr.commitRetaining();
    } catch (...) {
        tr.rollbackRetaining();
        throw;
    }
    return nowa;
}

}  // namespace

int PrzelaczZrealizowane(zdb::Database& db, zdb::Transaction& tr, int dokumentId, int pokazana)
{
    return przelacz(db, tr, QStringLiteral("update dokument set zrealizowane = :WARTOSC where dokument_id = :ID"),
                    dokumentId, pokazana);
}

int PrzelaczZaplacone(zdb::Database& db, zdb::Transaction& tr, int fakturaId, int pokazana)
{
    return przelacz(db, tr, QStringLiteral("update faktura set zaplacone = :WARTOSC where faktura_id = :ID"),
                    fakturaId, pokazana);
}
