#pragma once
// Copying between two systems without a screen: the features of every type
// with the feature items and colours of its price-table cells (kCechy), or
// the list of items allowed in the system (kOgraniczenia).

#include <QString>
#include <QList>
#include <QPair>
#include <QStringList>

namespace zdb { class Database; class Transaction; }

namespace cennik {

enum TTryb { kCechy, kOgraniczenia };

// Text ids of this unit's captions and messages.
enum : int {
    kTxtKopiujPominiete = 9905,   // "Nie skopiowano cech typów: %1"
    kTxtKopiujBrakTypu = 9906,    // "%1 (brak typu w systemie docelowym)"
    kTxtKopiujCaption = 9907,     // "Kopiowanie cech typów"
    kTxtKopiujZrodlo = 9908,      // "System źródłowy"
    kTxtKopiujCel = 9909,         // "System docelowy"
    kTxtKopiujOgraniczenia = 9910,   // "Kopiuj ograniczenia systemu"
};

// "Kopiuj" is allowed when both systems are chosen and differ.
bool KopiujDozwolone(const QString& zrodlo, const QString& cel);

// kCechy in `tr`, one savepoint per type: every type of the source that the
// target has too gets the source type's features in place of its own, the
// feature items of the source cells whose size the target table has (in
// place of its cells' own), and the colour of every cell from the source
// cell of its size (none when the source has no such cell). A type
// the target lacks, or whose copy fails, keeps its features; each is
// returned with the reason. Nothing is committed here.
QStringList KopiujCechyTypow(zdb::Database& db, zdb::Transaction& tr, const QString& zrodlo, const QString& cel);
// The systems to choose from, in LP order: symbol and name in `jezyk` ("?"
// when there is none).
QList<QPair<QString, QString>> SystemyDoWyboru(zdb::Database& db, zdb::Transaction& tr, const QString& jezyk);
// kOgraniczenia in `tr`: the target's allowed items become the source's.
void KopiujOgraniczenia(zdb::Database& db, zdb::Transaction& tr, const QString& zrodlo, const QString& cel);

}  // namespace cennik
