#pragma once
// Installs the catalogue editors behind the price-list window's hooks
// (CennikHooks.h): systems, types, groups, items, features, the item
// chooser of a feature's values and the feature chooser of a type. The
// program's start-up and the tests call it.

class TDokumentMainServices;

namespace cennik {

// The editors work on `main`'s connection and default transaction, which
// must outlive the hooks.
void InstallCatalogueEditors(TDokumentMainServices& main);

}  // namespace cennik
