#pragma once
// Fills the price-list window's hooks (CennikHooks.h) with the dialogs of
// this folder: price tables, mark-down, dealer discount, copying features
// and limits, and the formula editor. The hooks of the imports are left alone.

#include <QString>
#include <functional>

namespace zdb { class Database; }

namespace cennik {

// What the dialogs work on: the main connection (its default transaction is
// the price-list window's) and the data language the window shows.
struct KontekstDialogow {
    zdb::Database* db = nullptr;
    std::function<QString()> jezyk;
};
// Set by the program before the dialogs are installed.
KontekstDialogow& kontekstDialogow();

// Installs the dialogs on the context set (a hook does nothing without a database).
void InstallCennikDialogs();
// Sets the context, then installs.
void InstallCennikDialogs(zdb::Database& db, std::function<QString()> jezyk);

}  // namespace cennik
