#pragma once
// The document window's discount actions: "Rabat/Dopłata" (F9) on the windows,
// add-ons or services of the active tab (TFRabat), and "Rabat/Dopłata do
// całości" (Ctrl+F9) on the document's own discount lists (TFDokRabat).

class TFDokument;

// Gives `okno` the handlers of RabatElement_Action and RabatCalosc_Action.
void InstalujRabaty(TFDokument& okno);

// The handlers themselves (the actions call them).
void RabatElementu(TFDokument& okno);
void RabatCalosci(TFDokument& okno);
