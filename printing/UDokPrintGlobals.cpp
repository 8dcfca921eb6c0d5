// The engine's window reading the open document through the program's data
// modules. Kept apart from the engine so that the engine itself links without
// the main data module.
#include "printing/UDokPrint.h"

#include "app/MainDM.h"

#include <QDialog>

DokPrintSources DokPrintSources::fromGlobals()
{
    DokPrintSources s;
    if (FMainDM) {
        s.jezyk = &FMainDM->Jezyk_IBQ;
        s.ustawienia = &FMainDM->Ustawienia_IBQ;
    }
    return s;
}

TFDokPrint::TFDokPrint(QWidget* owner) : TFDokPrint(owner, DokPrintSources::fromGlobals()) {}
