#pragma once
// Start-up wiring of the price-list window: its services come from the main
// data module, and the launcher's "Cennik" (F6) opens it. The program's main
// and the tests call the same function; it also installs the catalogue
// editors and the price-list dialogs behind the window's hooks (CennikHooks.h),
// and the import of a package the launcher's update link downloads.

class TFMainZorva500;

void InstallCennik(TFMainZorva500& launcher);
