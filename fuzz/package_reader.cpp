// fuzz-link: pricelist_core
// Reads arbitrary bytes as an inflated price-list package. Whatever the
// reader accepts must be safe to write: every row of an allowed table, every
// SQL statement a data change on allowed tables without generators,
// procedures, blocks, transaction control or system tables. Each statement
// accepted is read twice, both readings must agree it is safe: once with
// comments blanked as the engine blanks them and texts (plain and q-strings)
// and quoted names replaced, by patterns of its own; once through the token
// list the check itself reads.
#include "pricelist/PakietCen.h"

#include "common/AppError.h"

#include <QRegularExpression>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// The statement's UTF-8 bytes one character each (the engine's lexer reads
// bytes), comments blanked, texts and quoted names as " X ", upper case.
QString bezLiteralow(const QString& s)
{
    static const QRegularExpression re(
        QStringLiteral("--[^\\n]*|/\\*.*?\\*/"
                       "|(?<![A-Za-z0-9_${}])[qQ]'(?:\\{(?:[^}]|\\}[^'])*\\}|\\((?:[^)]|\\)[^'])*\\)"
                       "|\\[(?:[^\\]]|\\][^'])*\\]|<(?:[^>]|>[^'])*>|([^{(\\[<])(?:(?!\\1).|\\1[^'])*\\1)'"
                       "|'(?:[^']|'')*'|\"(?:[^\"]|\"\")*\""),
        QRegularExpression::DotMatchesEverythingOption);
    QString t = QString::fromLatin1(s.toUtf8());
    QString out;
    qsizetype od = 0;
    for (auto it = re.globalMatch(t); it.hasNext();) {
        const auto m = it.next();
        out += t.mid(od, m.capturedStart() - od);
        const QChar c = m.captured(0)[0];
        out += (c == QLatin1Char('-') || c == QLatin1Char('/')) ? QStringLiteral(" ") : QStringLiteral(" X ");
        od = m.capturedEnd();
    }
    out += t.mid(od);
    return out.toUpper();
}

const QString& slowaZakazane()
{
    static const QString s = QStringLiteral(
        "RDB\\$\\w*|MON\\$\\w*|SEC\\$\\w*|GEN_ID|NEXT|SEQUENCE|GENERATOR|EXECUTE|PROCEDURE|BLOCK|COMMIT|ROLLBACK|"
        "SAVEPOINT|GRANT|REVOKE|CREATE|ALTER|DROP|RECREATE|RETURNING|"
        // tables outside the list
        "USTAWIENIA|DOKUMENT|KLIENT|KLIENT_ADRES|FAKTURA|FAKTURA_EL|OKNO|SKRZYDLO|SKRZYDLOCECHA|OKNODODATEK|"
        "DODATEK|RABAT|PLATNOSC|PLATNOSC_NAZWA");
    return s;
}

[[noreturn]] void odrzuc(const char* co, const QString& s)
{
    std::fprintf(stderr, "accepted but %s: %s\n", co, s.toUtf8().constData());
    std::abort();
}

void sprawdzWzorami(const QString& s)
{
    static const QRegularExpression poczatek(
        QStringLiteral("^\\s*(INSERT\\s+INTO|UPDATE|DELETE\\s+FROM|MERGE\\s+INTO)(?![A-Z0-9_$])"));
    static const QRegularExpression zakazane(QStringLiteral("(?<![A-Z0-9_$])(%1)(?![A-Z0-9_$])").arg(slowaZakazane()));
    const QString t = bezLiteralow(s);
    if (!poczatek.match(t).hasMatch()) odrzuc("not a data change (patterns)", s);
    if (zakazane.match(t).hasMatch()) odrzuc("forbidden word (patterns)", s);
    if (t.contains(QLatin1Char(';'))) odrzuc("second statement (patterns)", s);
}

void sprawdzTokeny(const QString& s)
{
    static const QRegularExpression zakazane(QStringLiteral("^(%1)$").arg(slowaZakazane()));
    QList<cennik::TokenSql> t;
    if (!cennik::TokenySql(s.toUtf8(), t)) odrzuc("unreadable (tokens)", s);
    QStringList slowa;
    for (const cennik::TokenSql& x : t) {
        if (x.rodzaj == cennik::TokenSql::Znak && x.tekst == QLatin1String(";")) odrzuc("second statement (tokens)", s);
        if (x.rodzaj != cennik::TokenSql::Slowo && x.rodzaj != cennik::TokenSql::Nazwa) continue;
        if (zakazane.match(x.tekst).hasMatch()) odrzuc("forbidden word (tokens)", s);
        if (x.rodzaj == cennik::TokenSql::Slowo && slowa.size() < 4) slowa.append(x.tekst);
    }
    const QString p = slowa.join(QLatin1Char(' '));
    if (!(p.startsWith(QLatin1String("INSERT INTO ")) || p.startsWith(QLatin1String("UPDATE ")) ||
          p.startsWith(QLatin1String("DELETE FROM ")) || p.startsWith(QLatin1String("MERGE INTO "))) ||
        t.isEmpty() || t[0].rodzaj != cennik::TokenSql::Slowo)
        odrzuc("not a data change (tokens)", s);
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
    for (const cennik::PakietKrok& k : p.kroki) {
        if (k.rodzaj == cennik::PakietKrok::Wiersz && !cennik::TabelaPakietuDozwolona(k.tabela))
            odrzuc("table not allowed", k.tabela);
        if (k.rodzaj != cennik::PakietKrok::Sql) continue;
        for (const QString& s : k.instrukcje) {
            sprawdzWzorami(s);
            sprawdzTokeny(s);
        }
    }
    return 0;
}
