#include "drawing/RysBaza.h"

#include "common/Translate.h"

namespace {
std::optional<TRysKontekst>& kontekst()
{
    static std::optional<TRysKontekst> k;
    return k;
}
} // namespace

void UstawKontekstRysunkow(const std::optional<TRysKontekst>& k)
{
    kontekst() = k;
}

const std::optional<TRysKontekst>& KontekstRysunkow()
{
    return kontekst();
}

QString KomunikatBleduRysunku(const QString& tekstSerwera)
{
    if (tekstSerwera.contains(QLatin1String("PK_RYS")))
        return Translate(QStringLiteral("Rysunek o tym symbolu już istnieje."), kTxtRysSymbolIstnieje);
    return tekstSerwera;
}

QString KomunikatBleduNazwy(const QString& tekstSerwera)
{
    if (tekstSerwera.contains(QLatin1String("PK_RYS_NAZWA")))
        return Translate(QStringLiteral("Nazwa w wybranym języku już istnieje."), kTxtRysNazwaJezyk) +
               QStringLiteral("\r\r") + tekstSerwera;
    if (tekstSerwera.contains(QLatin1String("RYSNAZWA_UNIQUE")))
        return Translate(QStringLiteral("Rysunek o tej nazwie już istnieje."), kTxtRysNazwaIstnieje);
    return tekstSerwera;
}

std::optional<QString> BrakNazwyRysunku(int iloscNazw)
{
    if (iloscNazw > 0)
        return std::nullopt;
    return Translate(QStringLiteral("Nie podano nazwy rysunku."), kTxtRysBrakNazwy);
}

QChar KlawiszSymbolu(QChar c)
{
    if (c == QLatin1Char(' '))
        return QLatin1Char('_');
    return c.toUpper();
}

QString SqlWyboru(bool zFiltrem)
{
    QString sql = QString::fromLatin1(rys_sql::Wybor);
    if (zFiltrem) {
        // Before the last line (the order).
        const int n = sql.lastIndexOf(QLatin1Char('\n'));
        sql.insert(n, QLatin1Char('\n') + QString::fromLatin1(rys_sql::FiltrTypu));
    }
    return sql;
}
