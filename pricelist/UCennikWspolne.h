#pragma once
// What the files of the price-list window (UCennik.cpp, UCennikUklad.cpp,
// UCennikAkcje.cpp) share: the database, a row's value and the current row's text.

#include <QString>
#include <QVariant>

#include "common/AppError.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "pricelist/CennikUslugi.h"

namespace cennik::okno {

constexpr int kPodglad = 250;
// The designed widths of the system list's panel and the sub-group panel.
constexpr int kSystemPanel = 330;
constexpr int kGrupaPanel = 270;

inline zdb::Database& baza()
{
    zdb::Database* db = cennik::uslugiCennika().db;
    if (!db) throw AppError(QStringLiteral("The price-list window has no database."));
    return *db;
}

inline QVariant wartosc(zdb::Dataset& ds, int row, const QString& pole)
{
    const int f = ds.fieldIndex(pole);
    return f < 0 ? QVariant() : ds.valueAt(row, f);
}

inline QString tekst(zdb::Dataset& ds, const QString& pole)
{
    if (!ds.isOpen() || ds.isEmpty()) return QString();
    return ds.field(pole).asString();
}

}  // namespace cennik::okno
