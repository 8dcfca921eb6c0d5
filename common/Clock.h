#pragma once
// The program's clock: what "today" and "now" are for the business data
// (document and invoice dates, numbering years, periods, validity, backup
// names, stamps shown to the user). The code asks it instead of the wall
// clock, so that a test can fix the date it runs at. Measuring elapsed time
// is no business of the clock (QElapsedTimer).

#include <QDate>
#include <QDateTime>
#include <functional>

namespace Clock {

// The local date and time: the installed source's, else the wall clock's.
QDateTime now();
// now().date().
QDate today();

// Where now() comes from; an empty function is the wall clock.
using Source = std::function<QDateTime()>;
// Installs `source` and returns the previous one.
Source setSource(Source source);

}  // namespace Clock
