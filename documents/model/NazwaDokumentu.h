#pragma once
// The translated name of a document kind, as the document module and the
// printouts show it.

#include <QString>

// "Oferta", "Zamówienie", "Zamówienie usług", "Zlecenie", "Faktura" or "Wz",
// translated into the current interface language; `inny` for any other kind
// (a contract has no name of its own here).
QString NazwaRodzajuDokumentu(int typ, const QString& inny = QString());
