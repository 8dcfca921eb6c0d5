/*
 * Reads, checks and writes price-list packages: a zlib stream holding tagged records grouped in
 * sections that each start with an "@" record. Loading inflates the file within a size limit;
 * parsing then turns sections into steps (header, SQL, table row) and hands them to a callback in
 * file order. Rows name their table and columns by index into dictionaries, so the dictionaries
 * must come before the rows that use them. SQL text is split into statements, and each must pass a
 * tokenizer, word lists and a table check before its step is delivered. Writing mirrors the
 * reader's layout, so a change to one side needs the same change to the other.
 */
#include "pricelist/PakietCen.h"

#include <QSet>
#include <QtGlobal>
#include <cctype>
#include <cmath>
#include <limits>

#include "common/AppError.h"
#include "common/DataFile.h"
#include "common/Translate.h"
#include "common/UKopiuj.h"
#include "common/ZlibData.h"
#include "platform/ini/ExternalFile.h"

namespace cennik {

namespace {

const QDateTime& epoka()
{
    // Day zero of the package's dates, which are stored as a count of days with the time of day as
    // the fraction.
    static const QDateTime e(QDate(1899, 12, 30), QTime(0, 0));
    return e;
}

QDateTime dniNaDate(double d)
{
    // Rounds to whole milliseconds, so binary fractions do not shift a time: 1.5 becomes 129600000
    // ms, that is 1899-12-31 12:00.
    return epoka().addMSecs(qint64(std::llround(d * 86400000.0)));
}

double dataNaDni(const QDateTime& t)
{
    // Rebuilding the value from its date and time drops its time zone, so the clock reading as
    // shown is what gets stored.
    return double(epoka().msecsTo(QDateTime(t.date(), t.time()))) / 86400000.0;
}

// Being noreturn, it lets callers go on after a failed check without a return of their own. The
// offset is a position in the inflated data, not in the file on disk.
[[noreturn]] void uszkodzony(qint64 offset, const QString& co)
{
    throw AppError(Translate(QStringLiteral("Pakiet cennika jest uszkodzony (pozycja %1): %2"), kTxtPakietUszkodzony)
                       .arg(offset)
                       .arg(co));
}

// Lets the parser accept a text record with no payload as an empty string, where other empty
// records are skipped.
bool jestTekstem(int typ) { return typ == dtString || typ == dtWideString || typ == dtWideMemo; }

// ---- SQL tokens ---------------------------------------------------------------

// The engine's character classes (ASCII only: no other byte is a blank or
// part of a word, so a statement cannot hide a keyword behind one).
enum : unsigned char { kLitera = 1, kCyfra = 2, kIdent = 4, kBialy = 16, kHex = 32 };
// Returns a set of bits, since one character can play several parts: "A" is a letter, a word
// character and a hex digit, "G" only the first two. Braces count as letters. Bytes above 127 get
// 0, so outside quotes they end up as single marks, which the statement check refuses.
unsigned char klasa(unsigned char c)
{
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') return kBialy;
    if (c >= '0' && c <= '9') return kCyfra | kIdent | kHex;
    if ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) return kLitera | kIdent | kHex;
    if ((c >= 'G' && c <= 'Z') || (c >= 'g' && c <= 'z') || c == '{' || c == '}') return kLitera | kIdent;
    if (c == '$' || c == '_') return kIdent;
    return 0;
}

QString duze(const QByteArray& b)
{
    // Only a-z are changed, so the length stays the same and no locale rule applies; the words
    // passed in hold ASCII alone.
    QString s = QString::fromLatin1(b);
    for (QChar& c : s)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
    return s;
}

// Words a package statement may not hold anywhere.
const QSet<QString>& zakazane()
{
    // Compared with whole words and with quoted names, but not with the content of texts, so
    // 'DROP' as a value is accepted. Entries must be upper case, as the tokenizer upper-cases
    // words.
    static const QSet<QString> s = {
        "GEN_ID", "NEXT", "GENERATOR", "GENERATORS", "SEQUENCE", "EXECUTE", "PROCEDURE", "BLOCK", "FUNCTION",
        "TRIGGER", "GRANT", "REVOKE", "USER", "ROLE", "COMMIT", "ROLLBACK", "SAVEPOINT", "RELEASE", "TRANSACTION",
        "CREATE", "ALTER", "DROP", "RECREATE", "DECLARE", "RETURNING", "ATTACHMENT", "DATABASE", "RDB$GET_CONTEXT",
        "RDB$SET_CONTEXT", "POST_EVENT", "IN_AUTONOMOUS", "AUTONOMOUS", "STATEMENT"};
    return s;
}

// Words that may stand before "(": built-in functions and the keywords of
// expressions, lists and subqueries.
const QSet<QString>& przedNawiasem()
{
    // A word missing here makes the statement fail when "(" follows it, unless it is an allowed
    // table with its column list. A newly needed function has to be added here.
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

// Functions whose arguments are written with FROM: no table follows it there.
bool zFrom(const QString& w)
{
    return w == "SUBSTRING" || w == "TRIM" || w == "EXTRACT" || w == "OVERLAY" || w == "DATEDIFF";
}

// Marks a statement may hold outside texts.
bool znakDozwolony(const QString& z)
{
    // The semicolon is absent, so a piece holding two statements fails, and so are "?", ":" and
    // "@", which leaves no room for parameters.
    static const QSet<QString> s = {"(", ")", ",", ".", "=", "<", ">", "+", "-", "*", "/", "[", "]",
                                    "||", "<>", "!=", "<=", ">=", "^=", "~=", "!<", "^<", "~<", "!>", "^>", "~>"};
    return s.contains(z);
}

// The tables a statement writes and reads, found where the grammar puts a
// table: after INTO, UPDATE, DELETE FROM, MERGE ... USING, after FROM and
// JOIN, after every comma of a FROM list, in derived tables and subqueries
// at any depth. FROM inside the parentheses of SUBSTRING, TRIM, EXTRACT,
// OVERLAY and DATEDIFF, and in IS [NOT] DISTINCT FROM, is no table clause;
// anywhere else outside a query it is refused.
class Sprawdzenie {
public:
    // Keeps a reference to the token list, not a copy, so the list must outlive the object.
    explicit Sprawdzenie(const QList<TokenSql>& t) : t(t) {}
    // Holds the refused word or a short phrase once a check has returned false.
    QString powod;

    // Tokens b..e as a statement or a query; `lista` when they are a FROM
    // list in parentheses (joins grouped), whose first entry is a table.
    bool zapytanie(int b, int e, bool lista = false)
    {
        // pozycja means the next token has to be a table; wFrom means a FROM list is open, so a
        // comma brings another table. In "DELETE FROM TYP WHERE ..." FROM sets both, TYP clears
        // pozycja and WHERE clears wFrom.
        bool wFrom = lista, pozycja = lista;
        for (int i = b; i < e; ++i) {
            const TokenSql& x = t[i];
            if (pozycja) {
                pozycja = false;
                if (znak(i, "(")) {
                    const int j = para(i, e);
                    if (j < 0) return nie(QStringLiteral("unbalanced parentheses"));
                    // Parentheses in a table's place hold either a derived table, which starts
                    // with SELECT or WITH, or grouped joins, which start with a table. The last
                    // argument tells the recursive call which one it is.
                    if (!zapytanie(i + 1, j, !poczatekZapytania(i + 1))) return false;
                    // Jumps to the closing parenthesis, as the recursive call has dealt with
                    // everything inside; the loop then steps past it.
                    i = j;
                    continue;
                }
                if (!tabela(i)) return false;
                continue;
            }
            if (znak(i, "(")) {
                const int j = para(i, e);
                if (j < 0) return nie(QStringLiteral("unbalanced parentheses"));
                if (!nawias(i, j)) return false;
                i = j;
                continue;
            }
            if (znak(i, ")")) return nie(QStringLiteral("unbalanced parentheses"));
            if (znak(i, ",")) {
                // Elsewhere a comma separates columns or values: in "UPDATE TYP SET A = 1, B = 2"
                // no FROM list is open, so B is not taken for a table.
                if (wFrom) pozycja = true;
                continue;
            }
            // Quoted names are passed over here, because a quoted "FROM" is a name and opens no
            // clause.
            if (x.rodzaj != TokenSql::Slowo) continue;
            const QString& w = x.tekst;
            if (w == "FROM") {
                if (distinctFrom(i)) continue;
                wFrom = pozycja = true;
            } else if (w == "JOIN" || w == "INTO" || w == "USING" || w == "TABLE") {
                // wFrom stays as it was: a JOIN inside a FROM list keeps the list open, while INTO
                // does not open one.
                pozycja = true;
            } else if (w == "UPDATE") {
                // In MERGE, "UPDATE SET" names no table, and in "UPDATE OR INSERT INTO" the table
                // comes after INTO, which asks for it in its turn.
                pozycja = !(slowo(i + 1, "SET") || slowo(i + 1, "OR"));
            } else if (w == "WHERE" || w == "GROUP" || w == "HAVING" || w == "ORDER" || w == "PLAN" || w == "ROWS" ||
                       w == "UNION" || w == "FETCH" || w == "OFFSET" || w == "FOR" || w == "SELECT") {
                // These words close the FROM list, so the comma in "ORDER BY A, B" brings no
                // table. ON is not among them, because "FROM A JOIN B ON ..., C" still goes on to
                // table C.
                wFrom = false;
            }
        }
        // Reached with pozycja set when the tokens stop right after a word that needs a table, as
        // in "DELETE FROM".
        if (pozycja) return nie(QStringLiteral("table expected"));
        return true;
    }

private:
    const QList<TokenSql>& t;

    bool nie(const QString& p)
    {
        powod = p;
        return false;
    }
    bool znak(int i, const char* z) const
    {
        return i < t.size() && t[i].rodzaj == TokenSql::Znak && t[i].tekst == QLatin1String(z);
    }
    bool slowo(int i, const char* w) const
    {
        // Accepts a negative index because distinctFrom looks up to three tokens back, which may
        // be before the first one.
        return i >= 0 && i < t.size() && t[i].rodzaj == TokenSql::Slowo && t[i].tekst == QLatin1String(w);
    }
    bool poczatekZapytania(int i) const { return slowo(i, "SELECT") || slowo(i, "WITH"); }
    // IS [NOT] DISTINCT FROM
    bool distinctFrom(int i) const
    {
        return slowo(i - 1, "DISTINCT") && (slowo(i - 2, "IS") || (slowo(i - 2, "NOT") && slowo(i - 3, "IS")));
    }
    // The ")" closing the "(" at i before e, or -1.
    int para(int i, int e) const
    {
        // g is the nesting depth. It becomes 1 at the opening parenthesis itself, so the first
        // return to 0 marks its partner and inner pairs are passed over.
        int g = 0;
        for (int j = i; j < e; ++j) {
            if (znak(j, "(")) ++g;
            else if (znak(j, ")") && --g == 0) return j;
        }
        return -1;
    }
    bool tabela(int i)
    {
        const TokenSql& x = t[i];
        // Words arrive upper-cased but quoted names as written, so typ is accepted and "typ" in
        // quotes is refused.
        if ((x.rodzaj != TokenSql::Slowo && x.rodzaj != TokenSql::Nazwa) || !TabelaPakietuDozwolona(x.tekst))
            return nie(x.tekst);
        return true;
    }
    // Parentheses at i..j outside a table position: a subquery, the arguments
    // of a function or a list of values or names.
    bool nawias(int i, int j)
    {
        // A subquery gets the full table check again, starting with no FROM list open.
        if (poczatekZapytania(i + 1)) return zapytanie(i + 1, j);
        // The permission covers this level only: "SUBSTRING(A FROM 2)" passes, while parentheses
        // nested inside it are judged by the word in front of them.
        const bool fromWolno = i > 0 && t[i - 1].rodzaj == TokenSql::Slowo && zFrom(t[i - 1].tekst);
        for (int k = i + 1; k < j; ++k) {
            if (znak(k, "(")) {
                const int l = para(k, j);
                if (l < 0) return nie(QStringLiteral("unbalanced parentheses"));
                if (!nawias(k, l)) return false;
                k = l;
                continue;
            }
            if (t[k].rodzaj != TokenSql::Slowo) continue;
            const QString& w = t[k].tekst;
            if (w == "FROM" && (fromWolno || distinctFrom(k))) continue;
            // A query word in parentheses that do not open with SELECT or WITH is refused rather
            // than interpreted. So "((SELECT ...) UNION SELECT ...)" fails at UNION, although each
            // half could pass alone.
            if (w == "FROM" || w == "SELECT" || w == "JOIN" || w == "INTO" || w == "USING" || w == "TABLE" ||
                w == "UNION" || w == "UPDATE")
                return nie(w);
        }
        return true;
    }
};

}  // namespace

// Appends tokens to out and returns false when a comment, text or quoted name is not closed. The
// tokens read up to that point stay in out, which PodzielSqlPakietu relies on.
bool TokenySql(const QByteArray& s, QList<TokenSql>& out)
{
    const qsizetype n = s.size();
    const char* p = s.constData();
    // Reads past the end give 0, which belongs to no character class, so looking ahead needs no
    // separate length check.
    auto u = [&](qsizetype i) -> unsigned char { return i >= 0 && i < n ? static_cast<unsigned char>(p[i]) : 0; };
    auto dodaj = [&](TokenSql::Rodzaj r, qsizetype od, qsizetype ile, const QString& tekst) {
        TokenSql t;
        t.rodzaj = r;
        t.tekst = tekst;
        // Position and length count bytes of the UTF-8 source, not characters of a QString, and
        // cover the quotes too.
        t.od = od;
        t.dlugosc = ile;
        out.append(t);
    };
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = u(i);
        if (c == '-' && u(i + 1) == '-') {
            i += 2;
            // The newline is consumed with the comment; a comment running to the end of the input
            // is complete, not an error.
            while (i < n && p[i++] != '\n') {}
            continue;
        }
        if (c == '/' && u(i + 1) == '*') {
            qsizetype j = i + 2;
            bool zamkniety = false;
            while (j < n) {
                if (u(j++) == '*' && u(j) == '/') {
                    zamkniety = true;
                    break;
                }
            }
            if (!zamkniety) return false;
            // j stands on the closing slash here.
            i = j + 1;
            continue;
        }
        if (klasa(c) & kBialy) {
            ++i;
            continue;
        }
        const qsizetype od = i;
        // Needs a branch of its own, because "_" is a word character but not a letter and would
        // otherwise come out as a mark.
        if (c == '_') {   // a character set introducer
            qsizetype j = i + 1;
            while (j < n && (klasa(u(j)) & kIdent)) ++j;
            dodaj(TokenSql::Slowo, od, j - od, duze(s.mid(od, j - od)));
            i = j;
            continue;
        }
        if (c == '\'' || c == '"') {
            QByteArray t;
            qsizetype j = i + 1;
            for (;;) {
                if (j >= n) return false;
                if (u(j) == c) {
                    // A doubled quote stands for one quote inside the text: 'a''b' gives a'b,
                    // while the token's length still counts all six bytes.
                    if (j + 1 < n && u(j + 1) == c) {
                        t.append(char(c));
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                t.append(p[j++]);
            }
            dodaj(c == '"' ? TokenSql::Nazwa : TokenSql::Tekst, od, j - od, QString::fromUtf8(t));
            i = j;
            continue;
        }
        // Has to come before the branch for words, which would take the X alone. With a bad digit
        // or an odd count, as in X'4', control falls through and that is what happens: X becomes a
        // word and '4' a separate text.
        if ((c == 'x' || c == 'X') && i + 1 < n && u(i + 1) == '\'') {   // X'hex'
            qsizetype j = i + 2;
            int ile = 0;
            bool blad = false;
            for (;;) {
                if (j >= n) { blad = true; break; }
                const unsigned char d = u(j);
                if (d == '\'') { ++j; break; }
                if (!(klasa(d) & kHex)) { blad = true; break; }
                ++ile;
                ++j;
            }
            if (!blad && ile % 2 == 0) {
                dodaj(TokenSql::Tekst, od, j - od, QString::fromLatin1(s.mid(i + 2, ile)));
                i = j;
                continue;
            }
        }
        // Five bytes are the shortest form, as in q'{}'. Without a proper end, control falls
        // through and q is read as an ordinary word.
        if ((c == 'q' || c == 'Q') && i + 4 < n && u(i + 1) == '\'') {   // q'<d>...<d>'
            unsigned char konc = u(i + 2);
            switch (konc) {
            case '{': konc = '}'; break;
            case '(': konc = ')'; break;
            case '[': konc = ']'; break;
            case '<': konc = '>'; break;
            default: break;
            }
            // As the engine looks for the end: a closing character not
            // followed by the quote takes the next character with it.
            qsizetype k = i + 2;
            bool ok = false;
            while (++k + 1 < n) {
                if (u(k) == konc && u(++k) == '\'') {
                    ok = true;
                    break;
                }
            }
            if (ok) {
                // k stands on the final quote and k - 1 on the closing mark. For q'{ab}' at i = 0,
                // k is 6, so the text is the 2 bytes from 3, "ab", and the token is 7 bytes long.
                dodaj(TokenSql::Tekst, od, k + 1 - od, QString::fromUtf8(s.mid(i + 3, k - 1 - (i + 3))));
                i = k + 1;
                continue;
            }
        }
        if (c == '0' && i + 2 < n && (u(i + 1) == 'x' || u(i + 1) == 'X') && (klasa(u(i + 2)) & kHex)) {
            qsizetype j = i + 2;
            int ile = 0;
            bool blad = false;
            while (j < n && (klasa(u(j)) & kHex)) {
                ++j;
                // A seventeenth digit exceeds 64 bits. The decimal branch below then takes the "0"
                // alone and the rest, from the x, becomes a word.
                if (++ile > 16) { blad = true; break; }
            }
            if (!blad) {
                dodaj(TokenSql::Liczba, od, j - od, QString::fromLatin1(s.mid(od, j - od)));
                i = j;
                continue;
            }
        }
        if ((klasa(c) & kCyfra) || (c == '.' && (klasa(u(i + 1)) & kCyfra) && i + 1 < n)) {
            bool blad = false, cyfra = false, kropka = false, exp = false, expZnak = false, expCyfra = false;
            quint64 liczba = 0;
            // The largest qint64 without its last digit, 922337203685477580. It lets the check
            // below run before the multiplication, so the sum cannot overflow.
            const quint64 granica = quint64(std::numeric_limits<qint64>::max()) / 10;
            qsizetype j = i;
            for (; j < n; ++j) {
                const unsigned char d = u(j);
                // Order matters: once an exponent digit was seen, a non-digit ends the number, but
                // straight after the sign it spoils it. "1E+5" passes through exp, expZnak and
                // expCyfra in turn.
                if (expCyfra && !(klasa(d) & kCyfra)) break;
                if (expZnak && !(klasa(d) & kCyfra)) { blad = true; break; }
                if (exp) {
                    if (d == '-' || d == '+') expZnak = true;
                    else if (klasa(d) & kCyfra) expCyfra = expZnak = true;
                    else { blad = true; break; }
                } else if (d == '.') {
                    if (kropka) { blad = true; break; }
                    kropka = true;
                } else if (klasa(d) & kCyfra) {
                    cyfra = true;
                    // At exactly the limit a last digit of 8 is still taken, giving
                    // 9223372036854775808, the magnitude of the smallest qint64; the minus sign is
                    // a token of its own. A 9 is refused. Digits after the point count too.
                    if (liczba >= granica && (liczba > granica || d > '8')) { blad = true; break; }
                    liczba = liczba * 10 + (d - '0');
                } else if ((d == 'E' || d == 'e') && cyfra) {
                    exp = true;
                } else {
                    break;
                }
            }
            // An exponent without digits, as in "1E" or "1E+" at the end, is no number. Its first
            // digit then goes out as a mark, which the statement check refuses.
            if (!blad && (expCyfra || !exp)) {
                dodaj(TokenSql::Liczba, od, j - od, QString::fromLatin1(s.mid(od, j - od)));
                i = j;
                continue;
            }
            // Not a number: the engine takes the first character alone.
        } else if (klasa(c) & kLitera) {
            qsizetype j = i + 1;
            while (j < n && (klasa(u(j)) & kIdent)) ++j;
            dodaj(TokenSql::Slowo, od, j - od, duze(s.mid(od, j - od)));
            i = j;
            continue;
        }
        // Pairs are tried before single marks, so "<=" is one token and not "<" followed by "=".
        if (i + 1 < n && !std::isspace(u(i + 1))) {
            static const QSet<QByteArray> pary = {"!<", "^<", "^=", "^>", "!=", "!>", "<=",
                                                  "<>", ">=", "||", "~<", "~=", "~>"};
            const QByteArray z = s.mid(i, 2);
            if (pary.contains(z)) {
                dodaj(TokenSql::Znak, od, 2, QString::fromLatin1(z));
                i += 2;
                continue;
            }
        }
        // Takes one byte whatever it is, so each byte of a multi-byte character becomes its own
        // mark with a code above 127.
        dodaj(TokenSql::Znak, od, 1, QString::fromLatin1(s.mid(i, 1)));
        ++i;
    }
    return true;
}

const QStringList& DozwoloneTabelePakietu()
{
    // Applies to the tables of row sections as well as to those in SQL. The names are upper case
    // and compared exactly, so callers pass upper-case names.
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
    // Split at the ";" tokens; a script the engine could not read whole is
    // split where it can be and the rest left as one piece (refused later).
    const QByteArray b = skrypt.toUtf8();
    QList<TokenSql> t;
    // Semicolons inside texts, quoted names and comments are not tokens of their own, so they do
    // not split the script.
    const bool caly = TokenySql(b, t);
    QStringList out;
    qsizetype od = 0;
    bool cos = false;   // a token since the last ";": comments alone are no statement
    auto dodaj = [&](qsizetype doBajtu) {
        // Cuts the bytes and decodes afterwards, since token positions are byte offsets.
        const QString s = QString::fromUtf8(b.mid(od, doBajtu - od)).trimmed();
        if (cos && !s.isEmpty()) out.append(s);
    };
    for (const TokenSql& x : t) {
        if (x.rodzaj == TokenSql::Znak && x.tekst == QLatin1String(";")) {
            dodaj(x.od);
            od = x.od + 1;
            cos = false;
        } else {
            cos = true;
        }
    }
    if (!caly) cos = true;
    // The last statement needs no closing semicolon.
    dodaj(b.size());
    return out;
}

// The cheaper checks come first: zero byte, tokens, kind of statement, single words and marks, and
// then the tables. powod may be null and is written only on refusal.
bool SqlPakietuDozwolony(const QString& instrukcja, QString* powod)
{
    auto nie = [&](const QString& p) {
        if (powod) *powod = p;
        return false;
    };
    const QByteArray b = instrukcja.toUtf8();
    // The engine reads a statement up to its first zero byte.
    if (b.contains('\0')) return nie(QStringLiteral("zero byte"));
    QList<TokenSql> t;
    if (!TokenySql(b, t)) return nie(QStringLiteral("unclosed text, name or comment"));
    // The shortest accepted form, "DELETE FROM TYP", has three tokens.
    if (t.size() < 3) return nie(QStringLiteral("not a data change"));
    // Gives an empty string for a token that is missing or not a word, so the comparisons below
    // need no length checks.
    auto slowo = [&](int i) { return i < t.size() && t[i].rodzaj == TokenSql::Slowo ? t[i].tekst : QString(); };
    const QString k = slowo(0);
    const bool rodzajOk = (k == "INSERT" && slowo(1) == "INTO") || (k == "DELETE" && slowo(1) == "FROM") ||
                          (k == "MERGE" && slowo(1) == "INTO") ||
                          (k == "UPDATE" && (slowo(1) != "OR" || (slowo(2) == "INSERT" && slowo(3) == "INTO")));
    if (!rodzajOk) return nie(QStringLiteral("not a data change"));
    for (int i = 0; i < t.size(); ++i) {
        const TokenSql& x = t[i];
        if (x.rodzaj == TokenSql::Znak) {
            if (!znakDozwolony(x.tekst)) {
                const char16_t u = x.tekst.isEmpty() ? 0 : x.tekst[0].unicode();
                return nie(u > 127 ? QStringLiteral("byte 0x%1 outside a text").arg(u, 2, 16, QLatin1Char('0'))
                                   : QStringLiteral("mark %1").arg(x.tekst));
            }
            continue;
        }
        // Texts and numbers are values, so their content is not examined.
        if (x.rodzaj != TokenSql::Slowo && x.rodzaj != TokenSql::Nazwa) continue;
        const QString& w = x.tekst;
        if (zakazane().contains(w) || w.startsWith("RDB$") || w.startsWith("MON$") || w.startsWith("SEC$"))
            return nie(w);
        // Before "(" only a built-in function, a keyword or a table (its column list).
        const bool nawias = i + 1 < t.size() && t[i + 1].rodzaj == TokenSql::Znak && t[i + 1].tekst == "(";
        // A quoted name before "(" must be an allowed table: "CAST" in quotes is a name, not the
        // built-in function.
        if (nawias && !TabelaPakietuDozwolona(w) && (x.rodzaj == TokenSql::Nazwa || !przedNawiasem().contains(w)))
            return nie(w);
    }
    // Runs last, as it only follows table positions and leaves forbidden words and marks to the
    // loop above.
    Sprawdzenie s(t);
    if (!s.zapytanie(0, int(t.size()))) return nie(s.powod);
    return true;
}

// Returns false as soon as krok does. Damage raises AppError only when it is reached, after
// earlier steps were already delivered, so a caller that acts on steps at once must be able to
// undo them.
bool CzytajPakiet(const QByteArray& dane, const std::function<bool(PakietKrok&&)>& krok)
{
    TDataFile f;
    f.SetData(dane);
    // Column names upper-cased once, shared by every value that names them;
    // table names as written (for the message) and upper-cased.
    QStringList pola, tabele, tabeleDuze;

    // The header last read, shared by the lambdas below: each naglowek call overwrites it, and the
    // payload must be read or skipped before the next call.
    int typ = 0;
    QString tag;
    std::int32_t size = 0;
    // The next record; false at the end of the data. A broken record raises.
    auto naglowek = [&](qint64& start) -> bool {
        // Set before the end test, so a section cut short is reported with the position where the
        // data stopped.
        start = f.Position();
        if (f.EndOfStream()) return false;
        f.ReadHeader(typ, tag, size);
        if (f.Blad()) uszkodzony(start, Translate(QStringLiteral("rekord sięga poza koniec danych"), kTxtPakietRekordUciety));
        return true;
    };
    auto tekst = [&](qint64 start) -> QString {
        QString s;
        if (typ == dtString) {
            f.ReadString(s, size);
        } else if (typ == dtWideString || typ == dtWideMemo) {
            // UTF-16 units take two bytes each, so an odd size cannot be a whole text.
            if (size % 2) uszkodzony(start, Translate(QStringLiteral("tekst UTF-16 o nieparzystej długości"), kTxtPakietUtf16));
            f.ReadWideString(s, size);
        } else {
            uszkodzony(start, Translate(QStringLiteral("wartość typu %1 zamiast tekstu"), kTxtPakietNieTekst).arg(typ));
        }
        return s;
    };
    // Reads dictionary names up to the next "@" record.
    auto slownik = [&](QStringList& lista, bool duze) {
        lista.clear();
        qint64 start = 0;
        while (naglowek(start)) {
            // Steps back so that the main loop reads this record again as the start of the next
            // section.
            if (tag == QLatin1String("@")) { f.Seek(start); return; }
            // An empty record takes no index; counting it would shift every later name and send
            // values to the wrong columns.
            if (size == 0) continue;
            f.Skip(size);
            lista.append(duze ? tag.toUpper() : tag);
        }
    };

    qint64 start = 0;
    while (naglowek(start)) {
        if (size == 0) continue;   // a record without payload
        if (tag != QLatin1String("@")) uszkodzony(start, Translate(QStringLiteral("rekord „%1” poza sekcją"), kTxtPakietPozaSekcja).arg(tag));
        const QString sekcja = tekst(start);
        if (sekcja == QLatin1String("HEADER")) {
            PakietKrok k;
            k.rodzaj = PakietKrok::Naglowek;
            k.offset = start;
            // Header records are matched by position and their tags are not compared. The null
            // entries at 4 and 6 are the date and the discount flag, which are not texts.
            QString* teksty[] = {&k.naglowek.program_v, &k.naglowek.baza_v, &k.naglowek.cennik_v,
                                 &k.naglowek.cennik_opis, nullptr, &k.naglowek.info, nullptr};
            for (int i = 0; i < 7;) {
                qint64 s = 0;
                if (!naglowek(s)) uszkodzony(s, Translate(QStringLiteral("nagłówek jest ucięty"), kTxtPakietNaglowekUciety));
                if (i == 4) {
                    // An empty record does not count as the date: i stays at 4 and the next record
                    // is tried. An empty text record, by contrast, fills its place with an empty
                    // string.
                    if (size == 0) continue;
                    double d = 0;
                    if ((typ != dtDate && typ != dtFloat) || size != 8 || !f.ReadDate(d, size) || !std::isfinite(d))
                        uszkodzony(s, Translate(QStringLiteral("błędna data w nagłówku"), kTxtPakietNaglowekData));
                    k.naglowek.data = dniNaDate(d);
                } else if (i == 6) {
                    if (size == 0) continue;
                    std::uint8_t b = 0;
                    if ((typ != dtBoolean && typ != dtByte) || size != 1 || !f.ReadByte(b, size))
                        uszkodzony(s, Translate(QStringLiteral("błędny znacznik rabatu w nagłówku"), kTxtPakietNaglowekZnacznik));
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
            if (!naglowek(s)) uszkodzony(s, Translate(QStringLiteral("sekcja SQL jest ucięta"), kTxtPakietSqlUciety));
            const QString skrypt = size == 0 && jestTekstem(typ) ? QString() : tekst(s);
            k.instrukcje = PodzielSqlPakietu(skrypt);
            // Every statement is checked before the step is delivered, so one refused statement
            // keeps the whole section from the callback.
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
            // A dictionary replaces the previous one of its kind, so indexes refer to the latest
            // one read.
            slownik(tabele, false);
            tabeleDuze.clear();
            for (const QString& t : tabele) tabeleDuze.append(t.toUpper());
        } else {
            bool ok = false;
            // Any other section name must be an index into the table dictionary: "0" is its first
            // name. Without a TABLES section before it the list is empty and each index fails.
            const int nr = sekcja.toInt(&ok);
            if (!ok || nr < 0 || nr >= tabele.size())
                uszkodzony(start, Translate(QStringLiteral("Plik odwołuje się do nieistniejącej pozycji słownika."),
                                            kTxtTransferIndex));
            PakietKrok k;
            k.rodzaj = PakietKrok::Wiersz;
            k.offset = start;
            k.tabela = tabeleDuze[nr];
            // Checked before the values are read, and reported with the name as the package spells
            // it.
            if (!TabelaPakietuDozwolona(k.tabela))
                throw AppError(
                    Translate(QStringLiteral("Pakiet cennika zawiera niedozwoloną tabelę: %1"), kTxtPakietTabela)
                        .arg(tabele[nr]));
            qint64 s = 0;
            // Values belong to the row until the next "@" record or the end of the data; either
            // one completes the row.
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
                    // The text "@N" stands for null, so v is left invalid. ZapiszPakiet writes
                    // nulls the same way.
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
                    // The size is tested first, so a wrong one stops the read and ends in the
                    // shared error below.
                    dobry = size == 4 && f.ReadInteger(x, size);
                    v = int(x);
                    break;
                }
                case dtDate: {
                    double d = 0;
                    // Three million days are about 8,200 years to either side of day zero, which
                    // keeps the milliseconds far inside qint64; 3.0e6 itself is refused.
                    dobry = size == 8 && f.ReadDate(d, size) && std::isfinite(d) && std::fabs(d) < 3.0e6;
                    if (dobry) v = dniNaDate(d);
                    break;
                }
                // Types without a case of their own are read as an eight-byte number, so a
                // one-byte value fails here.
                default: {
                    double d = 0;
                    dobry = size == 8 && f.ReadFloat(d, size) && std::isfinite(d);
                    v = d;
                    break;
                }
                }
                if (!dobry) uszkodzony(s, Translate(QStringLiteral("wartość typu %1 o błędnym rozmiarze %2"), kTxtPakietWartosc).arg(typ).arg(size));
                // Values keep the order of the file, and a column named twice appears twice.
                k.wartosci.append({pola[kol], v});
            }
            if (!krok(std::move(k))) return false;
        }
    }
    return true;
}

QByteArray WczytajPakietCen(const QString& plik)
{
    QByteArray spakowane;
    // The same limit bounds the packed file here and the inflated data below, so a small file
    // cannot expand without bound.
    switch (platform::readExternalFile(plik, kPakietCenMaxRozmiar, spakowane)) {
    case platform::ExternalFileError::None: break;
    case platform::ExternalFileError::TooLarge:
        throw AppError(Translate(QStringLiteral("Rozpakowane dane są za duże: %1"), kTxtZlibTooLarge).arg(plik));
    default:
        throw AppError(Translate(QStringLiteral("Nie można otworzyć pliku: %1"), kTxtFileOpen).arg(plik));
    }
    QByteArray dane;
    qint64 pozycja = 0;
    switch (InflateZlib(spakowane, kPakietCenMaxRozmiar, dane, &pozycja)) {
    case ZlibResult::Ok: return dane;
    case ZlibResult::TooLarge:
        throw AppError(Translate(QStringLiteral("Rozpakowane dane są za duże: %1"), kTxtZlibTooLarge).arg(plik));
    case ZlibResult::NotZlib:
        throw AppError(Translate(QStringLiteral("Plik nie jest pakietem cennika: %1"), kTxtPakietNieZlib).arg(plik));
    case ZlibResult::CutShort:
        throw AppError(Translate(QStringLiteral("Pakiet cennika jest ucięty: %1"), kTxtPakietUciety).arg(plik));
    case ZlibResult::DataAfterEnd:
        // arg fills the lowest number first, so the file name goes to %1 although %2 stands
        // earlier in the text.
        throw AppError(Translate(QStringLiteral("Pakiet cennika ma dane po końcu (pozycja %2): %1"),
                                 kTxtPakietDanePoKoncu)
                           .arg(plik)
                           .arg(pozycja));
    case ZlibResult::Damaged:
        break;
    }
    throw AppError(Translate(QStringLiteral("Pakiet cennika jest uszkodzony (pozycja %2 pliku): %1"),
                             kTxtPakietSpakowaneUszkodzone)
                       .arg(plik)
                       .arg(pozycja));
}

Pakiet CzytajPakiet(const QByteArray& dane)
{
    Pakiet p;
    // The callback never stops the reading, so the result needs no check: either all steps are
    // collected or an exception leaves the function.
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
    // A first pass gathers the names, because the dictionaries are written before the rows that
    // refer to them. Indexes follow the order of first use.
    for (const PakietKrok& k : pakiet.kroki) {
        if (k.rodzaj != PakietKrok::Wiersz) continue;
        if (!tabele.contains(k.tabela)) tabele.append(k.tabela);
        for (const auto& w : k.wartosci)
            if (!pola.contains(w.first)) pola.append(w.first);
    }
    auto naglowek = [&](const PakietNaglowek& h) {
        // The order of these seven records is the format: the reader assigns them by position.
        f.WriteString(QStringLiteral("@"), QStringLiteral("HEADER"));
        f.WriteWideString(QStringLiteral("program_v"), h.program_v);
        f.WriteWideString(QStringLiteral("baza_v"), h.baza_v);
        f.WriteWideString(QStringLiteral("cennik_v"), h.cennik_v);
        f.WriteWideString(QStringLiteral("cennik_opis"), h.cennik_opis);
        // An invalid date is stored as day 0 and so reads back as 1899-12-30.
        f.WriteDate(QStringLiteral("data"), h.data.isValid() ? dataNaDni(h.data) : 0.0);
        f.WriteWideString(QStringLiteral("info"), h.info);
        f.WriteBoolean(QStringLiteral("rabatDealerski"), h.rabatDealerski);
    };
    size_t i = 0;
    // A leading header goes before the dictionaries; the increment keeps the loop below from
    // writing it twice.
    if (!pakiet.kroki.empty() && pakiet.kroki[0].rodzaj == PakietKrok::Naglowek) naglowek(pakiet.kroki[i++].naglowek);
    auto slownik = [&](const QString& nazwa, const QStringList& lista) {
        f.WriteString(QStringLiteral("@"), nazwa);
        // The name travels in the tag. The byte is there only to give the record a payload, as the
        // reader ignores dictionary records without one.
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
            // Joined into one script, which PodzielSqlPakietu takes apart again at the semicolons.
            f.WriteWideString(QStringLiteral("sql"), k.instrukcje.join(QStringLiteral(";\n")));
            break;
        case PakietKrok::Wiersz:
            // The first pass has listed every table and column of every row, so indexOf finds each
            // of them.
            f.WriteString(QStringLiteral("@"), QString::number(tabele.indexOf(k.tabela)));
            for (const auto& [kol, v] : k.wartosci) {
                const QString tag = QString::number(pola.indexOf(kol));
                // Nulls are handled before the type tests, so a typed null is also written as
                // "@N".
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
                    // Types without a branch above, such as bool or 64-bit integers, are stored as
                    // text and come back as text.
                    f.WriteWideString(tag, v.toString());
                }
            }
            break;
        }
    }
    return f.stream();
}

// Compresses at level 9, zlib's highest, and yields the bytes WczytajPakietCen expects to find in
// a file.
QByteArray ZapiszPakietCen(const Pakiet& pakiet)
{
    // qCompress puts the inflated size in four bytes before the zlib stream.
    return qCompress(ZapiszPakiet(pakiet), 9).mid(4);
}

}  // namespace cennik
