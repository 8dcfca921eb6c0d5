#pragma once
// What the system editor (TFSysEdit) decides, without a widget: its
// statements, the post errors of a system and its names, and how its datasets
// are set up.

#include "pricelist/KatalogLogika.h"

namespace cennik {

namespace sql {
// Systems.
extern const QString System;
extern const QString SystemUpdate[4];      // insert, modify, delete, refresh
extern const QString SystemNazwa;
extern const QString SystemNazwaUpdate[4];
extern const QString SystemParam;
extern const QString SystemParamUpdate[4];
}  // namespace sql

namespace bledy {
extern const std::vector<RegulaBledu> System, SystemNazwa;
}  // namespace bledy

// The editor's datasets: their names and statements, the generated key and
// the combined discount RABAT of the system, its names and parameters under it
// (a new parameter takes the system's key and WARTOSC 0), and the lookup lists.
void UstawZbioryEdytoraSystemu(zdb::Dataset& system, zdb::Dataset& nazwy, zdb::Dataset& parametry,
                               zdb::Dataset& waluty, zdb::Dataset& vat, zdb::Dataset& jezyki);

}  // namespace cennik
