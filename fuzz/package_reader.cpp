// fuzz-link: pricelist_core
// Reads arbitrary bytes as an inflated price-list package. Whatever the
// reader accepts must be safe to write: every row of an allowed table, every
// SQL statement a data change on allowed tables without generators,
// procedures, blocks, transaction control or system tables.
#include "pricelist/PakietCen.h"

#include "common/AppError.h"

#include <QRegularExpression>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// The statement with its string literals and comments blanked, upper case.
QString bezLiteralow(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("'(?:[^']|'')*'|\"(?:[^\"]|\"\")*\"|--[^\\n]*|/\\*.*?\\*/"),
                                       QRegularExpression::DotMatchesEverythingOption);
    QString t = s;
    t.replace(re, QStringLiteral(" X "));
    return t.toUpper();
}

[[noreturn]] void odrzuc(const char* co, const QString& s)
{
    std::fprintf(stderr, "accepted but %s: %s\n", co, s.toUtf8().constData());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    cennik::Pakiet p;
    try {
        p = cennik::CzytajPakiet(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    } catch (const AppError&) {
        return 0;
    }
    static const QRegularExpression poczatek(
        QStringLiteral("^\\s*(INSERT\\s+INTO|UPDATE|DELETE\\s+FROM|MERGE\\s+INTO)\\b"));
    static const QRegularExpression zakazane(QStringLiteral(
        "\\b(RDB\\$\\w*|MON\\$\\w*|SEC\\$\\w*|GEN_ID|NEXT|EXECUTE|PROCEDURE|BLOCK|COMMIT|ROLLBACK|SAVEPOINT|GRANT|"
        "REVOKE|CREATE|ALTER|DROP|RECREATE|USTAWIENIA|DOKUMENT|KLIENT|FAKTURA|RETURNING)\\b"));
    for (const cennik::PakietKrok& k : p.kroki) {
        if (k.rodzaj == cennik::PakietKrok::Wiersz && !cennik::TabelaPakietuDozwolona(k.tabela))
            odrzuc("table not allowed", k.tabela);
        if (k.rodzaj != cennik::PakietKrok::Sql) continue;
        for (const QString& s : k.instrukcje) {
            const QString t = bezLiteralow(s);
            if (!poczatek.match(t).hasMatch()) odrzuc("not a data change", s);
            if (zakazane.match(t).hasMatch()) odrzuc("forbidden word", s);
            if (t.contains(QLatin1Char(';'))) odrzuc("second statement", s);
        }
    }
    return 0;
}
