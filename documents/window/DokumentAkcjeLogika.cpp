/*
 * Fills, renumbers, saves and discards the rows of an open document through the datasets of its
 * module. The routines for currency and number write into a row the caller already holds in edit
 * state and leave the posting to the caller. NumerZajety recognises a refused number from the
 * error text, and NastepnyWolnyNumer then puts a free one into the row, which still has to be
 * posted. Saving and discarding use the retaining commit and rollback, so work goes on in the same
 * transaction context.
 */
#include "documents/window/DokumentAkcjeLogika.h"

#include "common/Translate.h"
#include "documents/model/DokumentDM.h"
#include "documents/model/UDokumentContext.h"
#include "documents/window/OfertaEditLogika.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

void UstawWaluteKlienta(TDokumentMainServices& m, zdb::Dataset& d, int klientId)
{
    QString waluta = m.WalutaKlienta(klientId);
    if (waluta.isEmpty()) waluta = m.WalutaPodstawowa();
    zdb::Dataset& kurs = m.KursWal_IBQ();
    d.field(QStringLiteral("WALUTA")).setString(waluta);
    // A closed or empty rate list gives 1.0, so KURS is filled in either case.
    d.field(QStringLiteral("KURS")).setDouble(kurs.isOpen() && !kurs.isEmpty()
                                                  ? kurs.field(QStringLiteral("KURS")).asDouble() : 1.0);
}

bool NadajNumerDokumentu(TTypDok typ, zdb::Dataset& d, TDokumentMainServices& m)
{
    const auto nr = NowyNumer(
        typ, d.field(QStringLiteral("NR1")).value(), d.field(QStringLiteral("NR2")).value(),
        [&m](const QString& g) { return m.GetGen(g, 1); },
        [&m](const QString& k) { return m.Ustawienie(k); });
    // Without a number from NowyNumer the row keeps its NR1 and NR2 untouched.
    if (!nr) return false;
    d.field(QStringLiteral("NR1")).setInteger(nr->nr1);
    d.field(QStringLiteral("NR2")).setString(nr->nr2);
    return true;
}

bool NumerZajety(const QString& bladZapisu)
{
    // The match is on the constraint's name inside the error text, so renaming that constraint in
    // the database would make this return false.
    return bladZapisu.contains(QLatin1String("UNIQUE_DOKUMENT_NR"));
}

int NastepnyWolnyNumer(TTypDok typ, zdb::Dataset& d, TDokumentMainServices& m)
{
    const TNumeracja n = NumeracjaDokumentu(typ);
    // The coalesce makes a null suffix count as an empty one, so documents without a suffix share
    // one highest number.
    const QVariant najwyzszy = m.IBDatabase1().queryValue(
        QStringLiteral("select max(nr1) from dokument where typ = :TYP and coalesce(nr2, '') = :NR2"),
        {{QStringLiteral("TYP"), static_cast<int>(typ)}, {QStringLiteral("NR2"), d.field(QStringLiteral("NR2")).asString()}},
        &m.IBTransaction1());
    const qint64 max = najwyzszy.isNull() ? 0 : najwyzszy.toLongLong();
    // The generator only moves forward, so a number given to another user
    // meanwhile is never given again.
    const qint64 obecny = m.GetGen(n.generator, 0);
    // With the counter at 5 and the highest number 12 the step is 8, giving 13; a counter already
    // at 12 or above moves by 1.
    const int nowy = m.GetGen(n.generator, obecny < max ? static_cast<int>(max - obecny + 1) : 1);
    d.field(QStringLiteral("NR1")).setInteger(nowy);
    return nowy;
}

QString NumerZmieniony(int zajety, int nowy)
{
    return Translate(QStringLiteral("Numer %1 jest już użyty (licznik ustawiono poniżej numerów istniejących "
                                    "dokumentów). Dokument otrzymał kolejny wolny numer: %2."), 10300)
        .arg(zajety).arg(nowy);
}

void ZmienKlientaDokumentu(TFDokumentDM& dm, int klientId, bool zatwierdz)
{
    zdb::Dataset& d = dm.Dokument_IBQ;
    if (!d.isEditing()) d.edit();
    d.field(QStringLiteral("KLIENT_ID")).setInteger(klientId);
    UstawWaluteKlienta(dm.mainDM(), d, klientId);
    if (zatwierdz) d.post();
    for (zdb::Dataset* child : {&dm.ZamUslug_IBQ, &dm.Zlecenie_IBQ}) {
        // A child order that does not exist is skipped, because editing needs a current row.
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
    // The header enters edit even when nothing in it changed, so the user stamp is written on each
    // save.
    if (!d.isEditing()) d.edit();
    d.field(QStringLiteral("USERNAME")).setString(LoginUser);
    QString handlowiec = UserFirstName + ' ' + UserLastName;
    // The name is cut to the column's size so that a long one fits; a size of 0 means no cut.
    const int size = d.field(QStringLiteral("HANDLOWIEC")).def().size;
    if (size > 0) handlowiec = handlowiec.left(size);
    d.field(QStringLiteral("HANDLOWIEC")).setString(handlowiec);
    d.post();
    dm.mainDM().IBTransaction1().commitRetaining();
}

void OdrzucZmiany(TFDokumentDM& dm, bool naSygnal)
{
    for (zdb::Dataset* ds : {&dm.Dokument_IBQ, &dm.ZamUslug_IBQ, &dm.Zlecenie_IBQ, &dm.Dodatek_IBQ, &dm.Usluga_IBQ,
                             &dm.Okno_IBQ})
        if (ds->isEditing()) ds->cancel();
    try {
        dm.mainDM().IBTransaction1().rollbackRetaining();
    } catch (const std::exception&) {
        if (!naSygnal) throw;
    }
}
