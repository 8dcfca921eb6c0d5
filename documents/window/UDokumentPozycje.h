#pragma once
// The document window's actions on its positions: new, edit, drawing and
// description of a window, new and edit of add-ons and services, delete,
// copy, move up and down, saving a window to an ".okn" file and reading one
// back (also dropped on the window), re-pricing the whole document and its
// VAT rate.
// InstalujPozycje gives every TFDokument these handlers.

#include <QString>
#include <QStringList>
#include <functional>

class TFDokument;

// Installs the handlers of the position actions on `okno`.
void InstalujPozycje(TFDokument& okno);

// Adds the window position of the ".okn" file `plik` at the end of the
// window list inside the savepoint "sp1". Any error (a damaged file, a
// database error) rolls back to "sp1", so nothing of the file remains, and
// is shown. True when the position was added.
bool OtworzPlikOkna(TFDokument& okno, const QString& plik);

// Runs `krok` (a copy or an import) inside "sp1": on any error rolls back to
// "sp1" and shows the message (database errors with their SQL code); false then.
bool WSavepoincie(TFDokument& okno, const std::function<void()>& krok);
