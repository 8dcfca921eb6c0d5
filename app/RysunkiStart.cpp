/*
 * Registers the drawing editor, gives the drawing code its database context when the data module
 * exists, and hooks the library window to the launcher if there is one.
 */
#include "app/RysunkiStart.h"

#include "app/MainDM.h"
#include "app/UMainZorva500.h"
#include "drawing/RysBaza.h"
#include "drawing/UBazRys.h"
#include "drawing/URys.h"

void PodlaczRysunki(TFMainZorva500* launcher)
{
    RegisterDrawingEditor();
    if (FMainDM) {
        TRysKontekst k;
        k.db = &FMainDM->IBDatabase1;
        k.jezyki = &FMainDM->Jezyk_IBQ;
        // FMainDM is tested on each call, so after it is cleared the language is simply empty.
        k.wybranyJezyk = [] { return FMainDM ? FMainDM->WybranyJezyk() : QString(); };
        k.dbRefresh = [](zdb::Dataset& ds, const QString& klucz) {
            if (FMainDM)
                FMainDM->DBRefresh(ds, klucz);
        };
        UstawKontekstRysunkow(k);
    }
    if (!launcher)
        return;
    launcher->onRysunki = [](QWidget* owner) { ShowDrawingLibrary(owner); };
    launcher->enableActions();
}
