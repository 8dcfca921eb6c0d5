/*
 * Holds the single services object that all callers share.
 */
#include "pricelist/CennikUslugi.h"

namespace cennik {

TCennikUslugi& uslugiCennika()
{
    static TCennikUslugi uslugi;
    return uslugi;
}

}  // namespace cennik
