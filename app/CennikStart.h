#pragma once
// Start-up wiring of the price-list window: its services come from the main
// data module, and the launcher's "Cennik" (F6) opens it. The program's main
// and the tests call the same function; it also installs the catalogue
// editors and the price-list dialogs behind the window's hooks (CennikHooks.h),
// and the import of a package the launcher's update link downloads.

class QString;
class QWidget;
class TFMainDM;
class TFMainZorva500;

void InstallCennik(TFMainZorva500& launcher);

// Imports a price-list file, from the window's Import or from the update
// link's download alike. A package (".cen") stops the update check first (the
// check compares the version the import replaces), and the settings row is
// read again after it, so the window's title and the launcher's label show
// the new version; a names file (".xml") does neither.
void ImportujPlikCennika(TFMainZorva500& launcher, TFMainDM& dm, QWidget* owner, const QString& file);
