/*
 * Answers now() and today() from one replaceable time source that has no lock, so a swap must not
 * race with a reader.
 */
#include "common/Clock.h"

#include <utility>

namespace Clock {

namespace {
Source& installed()
{
    static Source source;
    return source;
}
}  // namespace

QDateTime now()
{
    const Source& s = installed();
    return s ? s() : QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

Source setSource(Source source)
{
    return std::exchange(installed(), std::move(source));
}

}  // namespace Clock
