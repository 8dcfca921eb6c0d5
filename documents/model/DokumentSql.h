#pragma once
// SQL text shared by the document module's queries.

#include <QString>

// A text parameter compared with a symbol column. Typed wider than any symbol
// column: a longer text (from a formula) then simply matches nothing, as it
// would as a literal, instead of failing as too long for the column.
inline QString tekstParametru(const char* nazwa)
{
    return QStringLiteral("cast(:%1 as varchar(8191) character set utf8)").arg(QLatin1String(nazwa));
}
