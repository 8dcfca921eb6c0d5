/*
 * Holds the one set of hooks that all callers share.
 */
#include "documents/model/DokumentHooks.h"

TDokumentHooks& DokumentHooks()
{
    static TDokumentHooks hooks;
    return hooks;
}
