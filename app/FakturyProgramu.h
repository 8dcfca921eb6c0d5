#pragma once
// Installs the invoices into the program: the launcher's "Faktura" (F4) opens
// the document browser on its invoices, whose "Nowy" and "Edycja" open the
// invoice window and "Raport" the invoice register; the invoice window prints
// through the print engine on its own datasets.

class TFMainZorva500;
class TDokumentMainServices;

void InstalujFaktury(TFMainZorva500& okno, TDokumentMainServices& uslugi);
