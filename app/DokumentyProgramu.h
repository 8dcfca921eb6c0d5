#pragma once
// Installs the document subsystem into the program: the launcher's "Oferty"
// and "Zamówienia" open the document browser, its "Klienci" the customer
// register whose Dokumenty opens the browser on the customer's offers, and
// the document window's
// printing actions reach the print engine and the desktop mail client.
// Hooks for forms not built yet stay empty, so their actions stay disabled.

#include <QString>
#include <QStringList>

#include "documents/model/DokumentHooks.h"
#include "printing/DokPrintLogika.h"
#include "printing/EdytorZmienne.h"

class TFMainZorva500;
class TDokumentMainServices;
class TFDokumentDM;

// The print engine's mode of a printing action.
TprintMode TrybWydruku(TDokWydruk wydruk);
// The editor's kind of text for a document's text.
TTypEdytor RodzajEdytora(TEdytorRodzaj rodzaj);
// The file a printout to be e-mailed is written to: named after the kind and
// number of the document of `dm`, in the program's private temporary folder
// (GetTempDir), never in the shared one.
QString PlikWydrukuDoWyslania(TFDokumentDM& dm, TTypDok typ, const QString& rozszerzenie);
// The command that hands a file to the desktop mail client.
QStringList PolecenieEmail(const QString& plik, const QString& adres);

void InstalujDokumenty(TFMainZorva500& okno, TDokumentMainServices& uslugi);
