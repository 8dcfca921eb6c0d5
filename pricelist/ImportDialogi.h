#pragma once
// Fills the price-list window's import and export hooks (CennikHooks.h):
// "Import csv [;]" into a sub-group, Import of a price-list package or names
// file, and Export of a package.

#include <QString>
#include <functional>

class QWidget;
namespace zdb { class Database; }

namespace cennik {

// What the imports work on: the main connection (its default transaction is
// the price-list window's) and the data language the window shows.
struct KontekstImportu {
    zdb::Database* db = nullptr;
    std::function<QString()> jezyk;
};
KontekstImportu& kontekstImportu();

// Installs the hooks on the context set (a hook does nothing without a database).
void InstallImportDialogs();
// Sets the context, then installs.
void InstallImportDialogs(zdb::Database& db, std::function<QString()> jezyk);

// "Import csv [;]": the file is chosen in an open dialog (extension "csv",
// filters csv and txt), then imported into `grupaSymbol` in the given
// language; bad lines are listed in an information box. True when items were
// stored.
bool ImportCsvDialog(zdb::Database& db, QWidget* owner, const QString& grupaSymbol, const QString& jezyk);

// Export: the catalogue written as a package into `fileName` (raises AppError).
void EksportujCennikDoPliku(zdb::Database& db, const QString& fileName);

}  // namespace cennik
