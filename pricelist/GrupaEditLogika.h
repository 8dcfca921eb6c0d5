#pragma once
// What the group editor (TFgrupaEdit) decides, without a widget: its
// statements, the post errors of a group and its names, and how its datasets
// are set up.

#include "pricelist/KatalogLogika.h"

namespace cennik {

namespace sql {
// Groups and features.
extern const QString CennikGr;
extern const QString CennikGrUpdate[4];
extern const QString CennikGrNazwa;
extern const QString CennikGrNazwaUpdate[4];
}  // namespace sql

namespace bledy {
extern const std::vector<RegulaBledu> Grupa, GrupaNazwa;
}  // namespace bledy

// The editor's datasets: their names and statements, the generated key of
// the group, its names under it, and the languages.
void UstawZbioryEdytoraGrupy(zdb::Dataset& grupa, zdb::Dataset& nazwy, zdb::Dataset& jezyki);
// A new group: under `parent` (none when blank), numbered after `lp`.
void NowaGrupa(zdb::Dataset& grupa, const QString& parent, int lp);

}  // namespace cennik
