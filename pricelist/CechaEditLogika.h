#pragma once
// What the feature editor (TFCechaEdit) decides, without a widget: its
// statements, the post errors of a feature and its names, and how its datasets
// are set up.

#include "pricelist/KatalogLogika.h"

namespace cennik {

namespace sql {
extern const QString Cecha;
extern const QString CechaUpdate[4];
extern const QString CechaNazwa;
extern const QString CechaNazwaUpdate[4];
}  // namespace sql

namespace bledy {
extern const std::vector<RegulaBledu> Cecha, CechaNazwa;
}  // namespace bledy

// The editor's datasets: their names and statements, the generated key of
// the feature, its names under it, and the languages.
void UstawZbioryEdytoraCechy(zdb::Dataset& cecha, zdb::Dataset& nazwy, zdb::Dataset& jezyki);

}  // namespace cennik
