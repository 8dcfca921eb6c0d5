#include "pricelist/PakietCen.h"

#include <QSet>
#include <QtGlobal>
#include <cmath>

#include "common/AppError.h"
#include "common/DataFile.h"
#include "common/Translate.h"
#include "common/UKopiuj.h"

namespace cennik {

namespace {

const QDateTime& epoka()
{
    static const QDateTime e(QDate(1899, 12, 30), QTime(0, 0));
    return e;
}

QDateTime dniNaDate(double d)
{
    return epoka().addMSecs(qint64(std::llround(d * 86400000.0)));
}

double dataNaDni(const QDateTime& t)
{
    return double(epoka().msecsTo(QDateTime(t.date(), t.time()))) / 86400000.0;
}

[[noreturn]] void uszkodzony(qint64 offset, const QString& co)
{
    throw AppError(Translate(QStringLiteral("Pakiet cennika jest uszkodzony (pozycja %1): %2"), kTxtPakietUszkodzony)
                       .arg(offset)
                       .arg(co));
}

bool jestTekstem(int typ) { return typ == dtString || typ == dtWideString || typ == dtWideMemo; }

// ---- SQL tokens ---------------------------------------------------------------

struct Token {
    enum Rodzaj { Slowo, Nazwa, Literal, Znak } rodzaj;
    QString tekst;   // words upper-cased, quoted names as written
};

// The engine's own lexical classes: ASCII only. A no-break space or a
// non-Latin letter is no blank and no part of a word, so a statement cannot
// hide a keyword behind one.
bool bialy(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\r' || u == u'\f' || u == u'\v';
}
bool litera(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}
bool cyfra(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Splits a statement into tokens; comments are dropped. False on an unclosed
// string, quoted name or comment.
bool tokeny(const QString& s, QList<Token>& out)
{
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (bialy(c)) { ++i; continue; }
        if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            while (i < n && s[i] != QLatin1Char('\n')) ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const qsizetype e = s.indexOf(QStringLiteral("*/"), i + 2);
            if (e < 0) return false;
            i = e + 2;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString t;
            ++i;
            for (;;) {
                if (i >= n) return false;
                if (s[i] == c) {
                    if (i + 1 < n && s[i + 1] == c) { t.append(c); i += 2; continue; }
                    ++i;
                    break;
                }
                t.append(s[i++]);
            }
            out.append({c == QLatin1Char('"') ? Token::Nazwa : Token::Literal, t});
            continue;
        }
        if (litera(c) || c == QLatin1Char('_')) {
            const qsizetype b = i;
            while (i < n && (litera(s[i]) || cyfra(s[i]) || s[i] == QLatin1Char('_') || s[i] == QLatin1Char('$'))) ++i;
            out.append({Token::Slowo, s.mid(b, i - b).toUpper()});
            continue;
        }
        if (cyfra(c)) {
            const qsizetype b = i;
            while (i < n && (litera(s[i]) || cyfra(s[i]) || s[i] == QLatin1Char('.'))) ++i;
            out.append({Token::Literal, s.mid(b, i - b)});
            continue;
        }
        out.append({Token::Znak, QString(c)});
        ++i;
    }
    return true;
}

// Words a package statement may not hold anywhere.
const QSet<QString>& zakazane()
{
    static const QSet<QString> s = {
        "GEN_ID", "NEXT", "GENERATOR", "SEQUENCE", "EXECUTE", "PROCEDURE", "BLOCK", "FUNCTION", "TRIGGER",
        "GRANT", "REVOKE", "USER", "ROLE", "COMMIT", "ROLLBACK", "SAVEPOINT", "RELEASE", "TRANSACTION",
        "CREATE", "ALTER", "DROP", "RECREATE", "DECLARE", "RETURNING", "INTO_", "ATTACHMENT", "DATABASE",
        "RDB$GET_CONTEXT", "RDB$SET_CONTEXT", "POST_EVENT", "IN_AUTONOMOUS"};
    return s;
}

// Words that may stand before "(": built-in functions and the keywords of
// expressions, lists and subqueries.
const QSet<QString>& przedNawiasem()
{
    static const QSet<QString> s = {
        "CAST", "COALESCE", "NULLIF", "IIF", "UPPER", "LOWER", "TRIM", "SUBSTRING", "CHAR_LENGTH",
        "CHARACTER_LENGTH", "OCTET_LENGTH", "LPAD", "RPAD", "REPLACE", "POSITION", "OVERLAY", "LEFT", "RIGHT",
        "REVERSE", "ROUND", "TRUNC", "ABS", "CEIL", "CEILING", "FLOOR", "MOD", "POWER", "SQRT", "SIGN",
        "MAXVALUE", "MINVALUE", "EXTRACT", "DATEADD", "DATEDIFF", "COUNT", "SUM", "MAX", "MIN", "AVG", "LIST",
        "VALUES", "IN", "EXISTS", "SINGULAR", "ANY", "ALL", "SOME", "AND", "OR", "NOT", "ON", "WHERE", "SELECT",
        "SET", "WHEN", "THEN", "ELSE", "AS", "USING", "IS", "BETWEEN", "LIKE", "CONTAINING", "STARTING", "WITH",
        "MATCHING", "HAVING", "BY", "DISTINCT", "CASE", "INSERT", "VARCHAR", "CHAR", "NUMERIC", "DECIMAL",
        "CHARACTER"};
    return s;
}

// Words after which a table name stands.
bool przedTabela(const QString& w)
{
    return w == "FROM" || w == "JOIN" || w == "INTO" || w == "UPDATE" || w == "USING" || w == "TABLE";
}

}  // namespace

const QStringList& DozwoloneTabelePakietu()
{
    static const QStringList t = {
        "SYSTEM",        "SYSTEM_NAZWA",   "SYSTEM_PARAM", "TYP",          "TYP_NAZWA",      "TABELATYP",
        "TABELATYP_CECHA", "CECHA",        "CECHA_NAZWA",  "CECHA_WARTOSC", "TYP_CECHA",     "CENNIKGR",
        "CENNIKGR_NAZWA", "CENNIK",        "CENNIK_NAZWA", "CENNIK_PARAM", "SYSTEMCENNIK",   "TABELACENNIK",
        "RYS",           "RYS_NAZWA",      "SCRIPT",       "JEZYK",        "JM",             "JM_NAZWA",
        "VAT",           "WALUTA"};
    return t;
}

bool TabelaPakietuDozwolona(const QString& tabela)
{
    return DozwoloneTabelePakietu().contains(tabela);
}

QStringList PodzielSqlPakietu(const QString& skrypt)
{
    QStringList out;
    QString cur;
    const qsizetype n = skrypt.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = skrypt[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            cur.append(c);
            for (++i; i < n; ++i) {
                cur.append(skrypt[i]);
                if (skrypt[i] == c) break;
            }
        } else if (c == QLatin1Char('-') && i + 1 < n && skrypt[i + 1] == QLatin1Char('-')) {
            while (i < n && skrypt[i] != QLatin1Char('\n')) cur.append(skrypt[i++]);
            if (i < n) cur.append(skrypt[i]);
        } else if (c == QLatin1Char('/') && i + 1 < n && skrypt[i + 1] == QLatin1Char('*')) {
            const qsizetype e = skrypt.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype end = e < 0 ? n : e + 2;
            cur.append(skrypt.mid(i, end - i));
            i = end - 1;
        } else if (c == QLatin1Char(';')) {
            if (!cur.trimmed().isEmpty()) out.append(cur.trimmed());
            cur.clear();
        } else {
            cur.append(c);
        }
    }
    if (!cur.trimmed().isEmpty()) out.append(cur.trimmed());
    // A piece of comments only is no statement.
    QStringList wynik;
    for (const QString& s : out) {
        QList<Token> t;
        if (!tokeny(s, t) || !t.isEmpty()) wynik.append(s);
    }
    return wynik;
}

bool SqlPakietuDozwolony(const QString& instrukcja, QString* powod)
{
    auto nie = [&](const QString& p) {
        if (powod) *powod = p;
        return false;
    };
    QList<Token> t;
    if (!tokeny(instrukcja, t)) return nie(QStringLiteral("unclosed text or comment"));
    if (t.size() < 3) return nie(QStringLiteral("not a data change"));
    auto slowo = [&](int i) { return i < t.size() && t[i].rodzaj == Token::Slowo ? t[i].tekst : QString(); };
    const QString k = slowo(0);
    const bool rodzajOk = (k == "INSERT" && slowo(1) == "INTO") || (k == "DELETE" && slowo(1) == "FROM") ||
                          (k == "MERGE" && slowo(1) == "INTO") ||
                          (k == "UPDATE" && (slowo(1) != "OR" || (slowo(2) == "INSERT" && slowo(3) == "INTO")));
    if (!rodzajOk) return nie(QStringLiteral("not a data change"));
    for (int i = 0; i < t.size(); ++i) {
        const Token& x = t[i];
        if (x.rodzaj == Token::Znak && x.tekst == QLatin1String(":"))
            return nie(QStringLiteral("parameter"));
        if (x.rodzaj == Token::Znak && x.tekst[0].unicode() > 127)
            return nie(QStringLiteral("character U+%1 outside a text").arg(x.tekst[0].unicode(), 4, 16, QLatin1Char('0')));
        if (x.rodzaj != Token::Slowo && x.rodzaj != Token::Nazwa) continue;
        const QString w = x.rodzaj == Token::Slowo ? x.tekst : x.tekst;
        if (zakazane().contains(w) || w.startsWith("RDB$") || w.startsWith("MON$") || w.startsWith("SEC$"))
            return nie(w);
        const bool nawias = i + 1 < t.size() && t[i + 1].rodzaj == Token::Znak && t[i + 1].tekst == "(";
        if (x.rodzaj == Token::Slowo && przedTabela(w) && i + 1 < t.size()) {
            const Token& nast = t[i + 1];
            if (nast.rodzaj == Token::Znak && nast.tekst == "(") continue;       // a subquery
            if (w == "UPDATE" && nast.rodzaj == Token::Slowo && (nast.tekst == "SET" || nast.tekst == "OR")) continue;
            if (nast.rodzaj == Token::Literal) return nie(nast.tekst);
            if (!TabelaPakietuDozwolona(nast.tekst)) return nie(nast.tekst);
            ++i;
            continue;
        }
        if (nawias && !przedNawiasem().contains(w) && !TabelaPakietuDozwolona(w)) return nie(w);
    }
    return true;
}

bool CzytajPakiet(const QByteArray& dane, const std::function<bool(PakietKrok&&)>& krok)
{
    TDataFile f;
    f.SetData(dane);
    // Column names upper-cased once, shared by every value that names them;
    // table names as written (for the message) and upper-cased.
    QStringList pola, tabele, tabeleDuze;

    int typ = 0;
    QString tag;
    std::int32_t size = 0;
    // The next record; false at the end of the data. A broken record raises.
    auto naglowek = [&](qint64& start) -> bool {
        start = f.Position();
        if (f.EndOfStream()) return false;
        f.ReadHeader(typ, tag, size);
        if (f.Blad()) uszkodzony(start, f.BladOpis().szczegoly);
        return true;
    };
    auto tekst = [&](qint64 start) -> QString {
        QString s;
        if (typ == dtString) {
            f.ReadString(s, size);
        } else if (typ == dtWideString || typ == dtWideMemo) {
            if (size % 2) uszkodzony(start, QStringLiteral("odd UTF-16 size"));
            f.ReadWideString(s, size);
        } else {
            uszkodzony(start, QStringLiteral("type %1 where a text stands").arg(typ));
        }
        return s;
    };
    // Reads dictionary names up to the next "@" record.
    auto slownik = [&](QStringList& lista, bool duze) {
        lista.clear();
        qint64 start = 0;
        while (naglowek(start)) {
            if (tag == QLatin1String("@")) { f.Seek(start); return; }
            if (size == 0) continue;
            f.Skip(size);
            lista.append(duze ? tag.toUpper() : tag);
        }
    };

    qint64 start = 0;
    while (naglowek(start)) {
        if (size == 0) continue;   // a record without payload
        if (tag != QLatin1String("@")) uszkodzony(start, QStringLiteral("record \"%1\" outside a section").arg(tag));
        const QString sekcja = tekst(start);
        if (sekcja == QLatin1String("HEADER")) {
            PakietKrok k;
            k.rodzaj = PakietKrok::Naglowek;
            k.offset = start;
            QString* teksty[] = {&k.naglowek.program_v, &k.naglowek.baza_v, &k.naglowek.cennik_v,
                                 &k.naglowek.cennik_opis, nullptr, &k.naglowek.info, nullptr};
            for (int i = 0; i < 7;) {
                qint64 s = 0;
                if (!naglowek(s)) uszkodzony(s, QStringLiteral("header cut short"));
                if (i == 4) {
                    if (size == 0) continue;
                    double d = 0;
                    if ((typ != dtDate && typ != dtFloat) || size != 8 || !f.ReadDate(d, size) || !std::isfinite(d))
                        uszkodzony(s, QStringLiteral("header date"));
                    k.naglowek.data = dniNaDate(d);
                } else if (i == 6) {
                    if (size == 0) continue;
                    std::uint8_t b = 0;
                    if ((typ != dtBoolean && typ != dtByte) || size != 1 || !f.ReadByte(b, size))
                        uszkodzony(s, QStringLiteral("header flag"));
                    k.naglowek.rabatDealerski = b != 0;
                } else {
                    *teksty[i] = size == 0 && jestTekstem(typ) ? QString() : tekst(s);
                }
                ++i;
            }
            if (!krok(std::move(k))) return false;
        } else if (sekcja == QLatin1String("SQL")) {
            PakietKrok k;
            k.rodzaj = PakietKrok::Sql;
            k.offset = start;
            qint64 s = 0;
            if (!naglowek(s)) uszkodzony(s, QStringLiteral("SQL section cut short"));
            const QString skrypt = size == 0 && jestTekstem(typ) ? QString() : tekst(s);
            k.instrukcje = PodzielSqlPakietu(skrypt);
            for (const QString& ins : k.instrukcje) {
                QString powod;
                if (!SqlPakietuDozwolony(ins, &powod))
                    throw AppError(Translate(QStringLiteral("Pakiet cennika zawiera niedozwoloną instrukcję SQL: %1"),
                                             kTxtPakietSql)
                                       .arg(ins));
            }
            if (!krok(std::move(k))) return false;
        } else if (sekcja == QLatin1String("FIELDS")) {
            slownik(pola, true);
        } else if (sekcja == QLatin1String("TABLES")) {
            slownik(tabele, false);
            tabeleDuze.clear();
            for (const QString& t : tabele) tabeleDuze.append(t.toUpper());
        } else {
            bool ok = false;
            const int nr = sekcja.toInt(&ok);
            if (!ok || nr < 0 || nr >= tabele.size())
                uszkodzony(start, Translate(QStringLiteral("Plik odwołuje się do nieistniejącej pozycji słownika."),
                                            kTxtTransferIndex));
            PakietKrok k;
            k.rodzaj = PakietKrok::Wiersz;
            k.offset = start;
            k.tabela = tabeleDuze[nr];
            if (!TabelaPakietuDozwolona(k.tabela))
                throw AppError(
                    Translate(QStringLiteral("Pakiet cennika zawiera niedozwoloną tabelę: %1"), kTxtPakietTabela)
                        .arg(tabele[nr]));
            qint64 s = 0;
            while (naglowek(s)) {
                if (tag == QLatin1String("@")) { f.Seek(s); break; }
                if (size == 0) continue;
                bool okp = false;
                const int kol = tag.toInt(&okp);
                if (!okp || kol < 0 || kol >= pola.size())
                    uszkodzony(s, Translate(QStringLiteral("Plik odwołuje się do nieistniejącej pozycji słownika."),
                                            kTxtTransferIndex));
                QVariant v;
                bool dobry = true;
                switch (typ) {
                case dtString:
                case dtWideString:
                case dtWideMemo: {
                    const QString t = tekst(s);
                    if (t != QLatin1String("@N")) v = t;
                    break;
                }
                case dtStream: {
                    QByteArray b;
                    dobry = f.ReadStream(b, size);
                    v = b;
                    break;
                }
                case dtInteger: {
                    std::int32_t x = 0;
                    dobry = size == 4 && f.ReadInteger(x, size);
                    v = int(x);
                    break;
                }
                case dtDate: {
                    double d = 0;
                    dobry = size == 8 && f.ReadDate(d, size) && std::isfinite(d) && std::fabs(d) < 3.0e6;
                    if (dobry) v = dniNaDate(d);
                    break;
                }
                default: {
                    double d = 0;
                    dobry = size == 8 && f.ReadFloat(d, size) && std::isfinite(d);
                    v = d;
                    break;
                }
                }
                if (!dobry) uszkodzony(s, QStringLiteral("value of type %1 with size %2").arg(typ).arg(size));
                k.wartosci.append({pola[kol], v});
            }
            if (!krok(std::move(k))) return false;
        }
    }
    return true;
}

Pakiet CzytajPakiet(const QByteArray& dane)
{
    Pakiet p;
    CzytajPakiet(dane, [&p](PakietKrok&& k) {
        p.kroki.push_back(std::move(k));
        return true;
    });
    return p;
}

QByteArray ZapiszPakiet(const Pakiet& pakiet)
{
    TDataFile f;
    QStringList pola, tabele;
    for (const PakietKrok& k : pakiet.kroki) {
        if (k.rodzaj != PakietKrok::Wiersz) continue;
        if (!tabele.contains(k.tabela)) tabele.append(k.tabela);
        for (const auto& w : k.wartosci)
            if (!pola.contains(w.first)) pola.append(w.first);
    }
    auto naglowek = [&](const PakietNaglowek& h) {
        f.WriteString(QStringLiteral("@"), QStringLiteral("HEADER"));
        f.WriteWideString(QStringLiteral("program_v"), h.program_v);
        f.WriteWideString(QStringLiteral("baza_v"), h.baza_v);
        f.WriteWideString(QStringLiteral("cennik_v"), h.cennik_v);
        f.WriteWideString(QStringLiteral("cennik_opis"), h.cennik_opis);
        f.WriteDate(QStringLiteral("data"), h.data.isValid() ? dataNaDni(h.data) : 0.0);
        f.WriteWideString(QStringLiteral("info"), h.info);
        f.WriteBoolean(QStringLiteral("rabatDealerski"), h.rabatDealerski);
    };
    size_t i = 0;
    if (!pakiet.kroki.empty() && pakiet.kroki[0].rodzaj == PakietKrok::Naglowek) naglowek(pakiet.kroki[i++].naglowek);
    auto slownik = [&](const QString& nazwa, const QStringList& lista) {
        f.WriteString(QStringLiteral("@"), nazwa);
        for (const QString& n : lista) f.WriteByte(n, 0);
    };
    slownik(QStringLiteral("FIELDS"), pola);
    slownik(QStringLiteral("TABLES"), tabele);
    for (; i < pakiet.kroki.size(); ++i) {
        const PakietKrok& k = pakiet.kroki[i];
        switch (k.rodzaj) {
        case PakietKrok::Naglowek:
            naglowek(k.naglowek);
            break;
        case PakietKrok::Sql:
            f.WriteString(QStringLiteral("@"), QStringLiteral("SQL"));
            f.WriteWideString(QStringLiteral("sql"), k.instrukcje.join(QStringLiteral(";\n")));
            break;
        case PakietKrok::Wiersz:
            f.WriteString(QStringLiteral("@"), QString::number(tabele.indexOf(k.tabela)));
            for (const auto& [kol, v] : k.wartosci) {
                const QString tag = QString::number(pola.indexOf(kol));
                if (!v.isValid() || v.isNull()) {
                    f.WriteWideString(tag, QStringLiteral("@N"));
                } else if (v.typeId() == QMetaType::QByteArray) {
                    f.WriteStream(tag, v.toByteArray());
                } else if (v.typeId() == QMetaType::QDateTime) {
                    f.WriteDate(tag, dataNaDni(v.toDateTime()));
                } else if (v.typeId() == QMetaType::Int) {
                    f.WriteInteger(tag, v.toInt());
                } else if (v.typeId() == QMetaType::Double) {
                    f.WriteFloat(tag, v.toDouble());
                } else {
                    f.WriteWideString(tag, v.toString());
                }
            }
            break;
        }
    }
    return f.stream();
}

QByteArray ZapiszPakietCen(const Pakiet& pakiet)
{
    // qCompress puts the inflated size in four bytes before the zlib stream.
    return qCompress(ZapiszPakiet(pakiet), 9).mid(4);
}

}  // namespace cennik
