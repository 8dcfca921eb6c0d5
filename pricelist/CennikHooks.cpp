/*
 * Keeps the two shared hook sets, each created empty on first use.
 */
#include "CennikHooks.h"

namespace cennik {

CatalogueEditors& catalogueEditors()
{
    static CatalogueEditors hooks;
    return hooks;
}

CennikDialogs& cennikDialogs()
{
    static CennikDialogs hooks;
    return hooks;
}

}  // namespace cennik
