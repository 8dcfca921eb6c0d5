#include "app/RysunkiStart.h"

#include "app/UMainZorva500.h"
#include "drawing/URys.h"

void PodlaczRysunki(TFMainZorva500* launcher)
{
    RegisterDrawingEditor();
    if (!launcher)
        return;
    launcher->enableActions();
}
