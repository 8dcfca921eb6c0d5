#include "common/ProgramServices.h"

#include "common/Money.h"
#include "common/Translate.h"

void InstallProgramServices()
{
    InstallTranslation();
    InstallNumberFormats();
}
