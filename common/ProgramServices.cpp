/*
 * Installs translation, number formats and database error texts, in that order.
 */
#include "common/ProgramServices.h"

#include "common/Money.h"
#include "common/Translate.h"
#include "platform/ui/Guarded.h"

void InstallProgramServices()
{
    InstallTranslation();
    InstallNumberFormats();
    platform::installDbErrorTexts();
}
