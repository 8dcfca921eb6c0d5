/*
 * Turns a document kind into its translated name, passing Translate a Polish text and its id, such
 * as "Faktura" with 411. A kind not listed returns the caller's inny unchanged, without
 * translation.
 */
#include "documents/model/NazwaDokumentu.h"

#include "common/Common.h"
#include "common/Translate.h"

QString NazwaRodzajuDokumentu(int typ, const QString& inny)
{
    switch (typ) {
    case tdOferta: return Translate(QStringLiteral("Oferta"), 22);
    case tdZamowienie: return Translate(QStringLiteral("Zamówienie"), 189);
    case tdZamUslug: return Translate(QStringLiteral("Zamówienie usług"), 29);
    case tdZlecenie: return Translate(QStringLiteral("Zlecenie"), 250);
    case tdFaktura: return Translate(QStringLiteral("Faktura"), 411);
    case tdWz: return Translate(QStringLiteral("Wz"), 515);
    default: return inny;
    }
}
