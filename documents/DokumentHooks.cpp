/*
 * Hands out one shared TDokumentHooks, built on the first call.
 */
#include "documents/DokumentHooks.h"

TDokumentHooks& DokumentHooks()
{
    static TDokumentHooks hooks;
    return hooks;
}
