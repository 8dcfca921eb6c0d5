/*
 * Turns the text of a ';'-separated file into price-list items of one sub-group, storing the lines
 * all together or not at all. The bytes are first decoded to text, then ImportujCsv cuts that text
 * into lines, has ParseCsvLine split and convert each one, and compares the result with the lookup
 * values and column lengths read at the start. Only then does it write, inside a savepoint. If a
 * check or an insert fails, a second pass tries the remaining lines one by one just to collect
 * reasons, and its work is undone. OpisBledowCsv turns the collected reasons into the message for
 * the user.
 */
#include "pricelist/ImportCsvLogika.h"

#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <vector>

#include "common/Translate.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/ini/Cp1250.h"
#include "pricelist/ImportXmlLogika.h"

namespace cennik {

namespace {

// Decodes byte by byte, one character per byte. The table lookup gives 0 for an unassigned byte,
// so a 0 result is kept only when the byte itself is 0; otherwise U+FFFD marks the place.
QString decodeCp1250(const QByteArray& bytes)
{
    QString s;
    s.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        const char16_t u = platform::cp1250ToUnicode(b);
        s.append(u || !b ? QChar(u) : QChar(QChar::ReplacementCharacter));  // unassigned bytes
    }
    return s;
}

// The first line of a server message, enough to name the reason.
QString pierwszaLinia(const QString& s)
{
    // Trimming also removes the '\r' left when the server's text ends its lines with "\r\n".
    const qsizetype i = s.indexOf(QLatin1Char('\n'));
    return (i < 0 ? s : s.left(i)).trimmed();
}

// Characters as the database counts them (a pair of surrogates is one).
int znaki(const QString& s)
{
    // QString::size() would count UTF-16 units: U+1F600 has size 2 there but counts as 1 here,
    // because its low surrogate is skipped.
    int n = 0;
    for (const QChar c : s)
        if (!c.isLowSurrogate()) ++n;
    return n;
}

// The declared length in characters of a text column, 0 when unknown.
int dlugoscKolumny(zdb::Database& db, zdb::Transaction& tr, const QString& tabela, const QString& kolumna)
{
    // The system tables are searched for the names exactly as given, so callers pass them in upper
    // case. A null length becomes 0 through toInt(), and the callers then skip their length check.
    return db.queryValue(QStringLiteral("select f.rdb$character_length from rdb$relation_fields rf "
                                        "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                                        "where rf.rdb$relation_name = :T and rf.rdb$field_name = :C"),
                         {{QStringLiteral("T"), tabela}, {QStringLiteral("C"), kolumna}}, &tr)
        .toInt();
}

// Undoes the file's work after a failure: back to its savepoint while the
// server still has it, otherwise the whole transaction, so that no later
// commit can store part of the file.
void wycofaj(zdb::Transaction& tr, const QString& savepoint) noexcept
{
    // This runs inside a catch block that rethrows the first error, so failures here are swallowed
    // rather than replacing it. Once the rollback to the savepoint has worked, the file's rows are
    // gone, and a failed release no longer matters.
    try {
        tr.rollbackToSavepoint(savepoint);
        try {
            tr.releaseSavepoint(savepoint);
        } catch (...) {
        }
        return;
    } catch (...) {
    }
    WycofajImport(tr);
}

// The reason is inserted last, so a "%1" that came from the file or the server stays plain text
// and is not taken for a placeholder.
QString linia(int n, const QString& powod)
{
    return Translate(QStringLiteral("Linia %1: %2"), kTxtCsvLinia).arg(n).arg(powod);
}

}  // namespace

// Byte-order marks are tested first and cut off, so they never end up in the first symbol. Without
// a mark, UTF-8 is tried before Windows-1250, since the single-byte table accepts nearly any input
// and could not show that the guess was wrong.
QString DecodeCsvText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder dec(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                           QStringDecoder::Flag::Stateless);
        return dec.decode(bytes.mid(2));
    }
    // Stateless makes a sequence cut off at the end of the data count as an error instead of being
    // held for a next call. A Windows-1250 "ł" (byte B3) is a lone continuation byte in UTF-8, so
    // such a file fails here and takes the fallback.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(bytes);
    if (!utf8.hasError()) return s;
    return decodeCp1250(bytes);
}

// A single pass with two flags: `quoted` while inside a quoted field, `mayOpen` while a quote
// could still open one. For example, "A1;"x;y";5;" gives the three fields A1, x;y and 5. A quote
// left open is no error: the rest of the line goes into that field.
QStringList SplitCsvLine(const QString& line)
{
    QStringList fields;
    QString cur;
    bool quoted = false;
    bool mayOpen = true;   // nothing but blanks in the field so far
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c != QLatin1Char('"')) {
                cur.append(c);
            } else if (i + 1 < n && line[i + 1] == QLatin1Char('"')) {
                // A doubled quote inside a quoted field yields one quote, and the extra step skips
                // its twin, which would otherwise close the field.
                cur.append(c);
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == QLatin1Char(';')) {
            fields.append(cur);
            cur.clear();
            mayOpen = true;
        } else if (c == QLatin1Char('"') && mayOpen) {
            // Only a quote that opens the field quotes it; the blanks before
            // it are dropped, as the field is trimmed anyway.
            quoted = true;
            // A field can be opened by a quote just once. After the closing quote any further text
            // is appended as it stands, so "a"b" gives ab".
            mayOpen = false;
            cur.clear();
        } else {
            // Anywhere else a quote is part of the text (3/4", "Float").
            cur.append(c);
            if (!c.isSpace()) mayOpen = false;
        }
    }
    // A ';' that ends the line closes the last field and opens none.
    if (!cur.isEmpty() || quoted || n == 0 || line[n - 1] != QLatin1Char(';'))
        fields.append(cur);
    return fields;
}

// Checks the form of a line only; whether the currency, unit and rate exist is checked by
// ImportujCsv. `out` is reset once the field count is right, and after a false return it may be
// partly filled, so it must not be used then.
bool ParseCsvLine(const QString& line, int nr, CsvPozycja& out, QString& powod)
{
    const QStringList f = SplitCsvLine(line);
    if (f.size() < 6) {
        powod = Translate(QStringLiteral("za mało pól (%1 z 6)"), kTxtCsvZaMaloPol).arg(f.size());
        return false;
    }
    if (f.size() > 6) {
        powod = Translate(QStringLiteral("za dużo pól (%1)"), kTxtCsvZaDuzo).arg(f.size());
        return false;
    }
    out = CsvPozycja{};
    out.linia = nr;
    out.symbol = f[0].trimmed();
    out.nazwa = f[1].trimmed();
    QString cena = f[2].trimmed();
    // A decimal comma is accepted: "12,50" is parsed as "12.50". The error message quotes the
    // field as it was typed.
    cena.replace(QLatin1Char(','), QLatin1Char('.'));
    if (!Currency::tryParse(cena, out.cena)) {
        powod = Translate(QStringLiteral("nieprawidłowa cena: %1"), kTxtCsvCena).arg(f[2].trimmed());
        return false;
    }
    out.waluta = f[3].trimmed();
    // Units are compared in upper case, so "szt" matches a lookup entry "SZT". The currency is
    // left as typed and has to match exactly.
    out.jm = f[4].trimmed().toUpper();
    QString vat = f[5].trimmed();
    // The percent sign is optional: "23%" and "23" give the same rate.
    vat.remove(QLatin1Char('%'));
    if (!Currency::tryParse(vat, out.vat)) {
        powod = Translate(QStringLiteral("nieprawidłowa stawka VAT: %1"), kTxtCsvVat).arg(f[5].trimmed());
        return false;
    }
    return true;
}

// Works in three stages: read the lookups, check every line in memory, then write. Problems with
// single lines come back in `bledy`, while other errors are thrown. The transaction is started if
// needed and is still usable after a successful import, because the commit retains it.
WynikImportuCsv ImportujCsv(zdb::Database& db, zdb::Transaction& tr, const QString& grupaSymbol,
                            const QString& jezyk, const QString& tekst)
{
    WynikImportuCsv wynik;
    tr.ensureStarted();

    // What a line must match, read once per file: the lookups and the
    // lengths of the text columns.
    QSet<QString> waluty, jednostki;
    QSet<qint64> stawki;
    {
        zdb::Statement q(db, &tr);
        q.prepare(QStringLiteral("select waluta from waluta"));
        for (const auto& r : q.rows({})) waluty.insert(r[0].toString());
        q.prepare(QStringLiteral("select jm from jm"));
        for (const auto& r : q.rows({})) jednostki.insert(r[0].toString());
        // Rates are compared as whole hundredths of a percent, which avoids comparing fractions:
        // 23% becomes 2300.
        q.prepare(QStringLiteral("select cast(vat * 100 as bigint) from vat"));
        for (const auto& r : q.rows({})) stawki.insert(r[0].toLongLong());
    }
    const int maxSymbol = dlugoscKolumny(db, tr, QStringLiteral("CENNIK"), QStringLiteral("CENNIK_SYMBOL"));
    const int maxNazwa = dlugoscKolumny(db, tr, QStringLiteral("CENNIK_NAZWA"), QStringLiteral("NAZWA"));

    // Every line read and checked before anything is written.
    struct Wiersz {
        CsvPozycja p;
        qint64 lp = 0;
    };
    std::vector<Wiersz> wiersze;
    // New items go after those already in the sub-group: with a highest `lp` of 40, the first line
    // gets 41. coalesce makes an empty sub-group start at 1.
    qint64 lp = db.queryValue(QStringLiteral("select coalesce(max(lp), 0) from cennik where grupa_symbol = :G"),
                              {{QStringLiteral("G"), grupaSymbol}}, &tr)
                    .toLongLong();
    int bezSymbolu = 0;
    // Lines are cut before quotes are looked at, so a quoted field cannot span two lines. The '\r'
    // of a "\r\n" ending goes with the trim below.
    const QStringList linie = tekst.split(QLatin1Char('\n'));
    for (int i = 0; i < linie.size(); ++i) {
        const QString l = linie[i].trimmed();
        if (l.isEmpty()) continue;
        // Blank lines are skipped but still counted, so the reported number is the one a text
        // editor shows.
        const int nr = i + 1;
        // The position advances for rejected lines too; that leaves no gaps in the table, because
        // one rejected line keeps the whole file from being stored.
        ++lp;
        Wiersz w;
        w.lp = lp;
        CsvPozycja& p = w.p;
        QString powod;
        if (!ParseCsvLine(l, nr, p, powod)) {
            wynik.bledy.append({nr, powod});
            continue;
        }
        if (!waluty.contains(p.waluta)) {
            wynik.bledy.append({nr, Translate(QStringLiteral("nieznana waluta: %1"), kTxtCsvWaluta).arg(p.waluta)});
            continue;
        }
        if (!jednostki.contains(p.jm)) {
            wynik.bledy.append({nr, Translate(QStringLiteral("nieznana jednostka: %1"), kTxtCsvJm).arg(p.jm)});
            continue;
        }
        // Currency's raw value holds four decimals. 23% is 230000, which gives 2300 with remainder
        // 0 and is found. 23.005% is 230050 and also gives 2300, so without the remainder test it
        // would pass as 23%.
        if (!stawki.contains(p.vat.raw() / 100) || p.vat.raw() % 100 != 0) {
            wynik.bledy.append(
                {nr, Translate(QStringLiteral("nieprawidłowa stawka VAT: %1"), kTxtCsvVat).arg(p.vat.toString(2))});
            continue;
        }
        // A limit of 0 means the column length is unknown, and the check is left to the database.
        if (const int n = znaki(p.symbol); maxSymbol > 0 && n > maxSymbol) {
            wynik.bledy.append({nr, Translate(QStringLiteral("symbol: %1 znaków, najwyżej %2"), kTxtCsvSymbolZaDlugi)
                                        .arg(n)
                                        .arg(maxSymbol)});
            continue;
        }
        if (const int n = znaki(p.nazwa); maxNazwa > 0 && n > maxNazwa) {
            wynik.bledy.append({nr, Translate(QStringLiteral("nazwa: %1 znaków, najwyżej %2"), kTxtCsvNazwaZaDluga)
                                        .arg(n)
                                        .arg(maxNazwa)});
            continue;
        }
        // Only lines that passed every check are counted, so the generator is advanced by exactly
        // as many numbers as are handed out below.
        if (p.symbol.isEmpty()) ++bezSymbolu;
        wiersze.push_back(std::move(w));
    }

    const QString spPlik = QStringLiteral("CSV_IMPORT");
    const QString spLinia = QStringLiteral("CSV_LINIA");
    // Tells the catch block below whether the savepoint exists yet. Before that, nothing has been
    // written and there is nothing to undo.
    bool pisze = false;
    try {
        // Symbols for the lines without one, in file order, in one step of
        // the generator.
        if (bezSymbolu > 0) {
            // The generator returns the last number of the reserved block. If it returns 107 for
            // three lines, the first is 107 - 3 + 1 = 105 and the lines get 105, 106 and 107.
            // Generators are outside transaction control, so a failed import leaves a gap in the
            // numbers.
            qint64 nastepny = db.genId(QStringLiteral("ID_GEN"), bezSymbolu, &tr) - bezSymbolu + 1;
            for (Wiersz& w : wiersze)
                if (w.p.symbol.isEmpty()) w.p.symbol = QString::number(nastepny++);
        }

        zdb::Statement insCennik(db, &tr);
        insCennik.prepare(QStringLiteral(
            "insert into cennik (grupa_symbol, cennik_symbol, lp, do_okna, do_oferty, cena, tab, jm, waluta, vat, "
            "ukryj) values (:GRUPA_SYMBOL, :CENNIK_SYMBOL, :LP, 1, 1, :CENA, 0, :JM, :WALUTA, :VAT, 0)"));
        zdb::Statement insNazwa(db, &tr);
        insNazwa.prepare(QStringLiteral(
            "insert into cennik_nazwa (cennik_symbol, jezyk, nazwa) values (:CENNIK_SYMBOL, :JEZYK, :NAZWA)"));
        // Parameter positions are looked up by name once, before the loop, so the order of the
        // columns in the SQL text can change without touching `zapisz`.
        const int cGrupa = int(insCennik.paramNames().indexOf(QStringLiteral("GRUPA_SYMBOL")));
        const int cSymbol = int(insCennik.paramNames().indexOf(QStringLiteral("CENNIK_SYMBOL")));
        const int cLp = int(insCennik.paramNames().indexOf(QStringLiteral("LP")));
        const int cCena = int(insCennik.paramNames().indexOf(QStringLiteral("CENA")));
        const int cJm = int(insCennik.paramNames().indexOf(QStringLiteral("JM")));
        const int cWaluta = int(insCennik.paramNames().indexOf(QStringLiteral("WALUTA")));
        const int cVat = int(insCennik.paramNames().indexOf(QStringLiteral("VAT")));
        const int nSymbol = int(insNazwa.paramNames().indexOf(QStringLiteral("CENNIK_SYMBOL")));
        const int nJezyk = int(insNazwa.paramNames().indexOf(QStringLiteral("JEZYK")));
        const int nNazwa = int(insNazwa.paramNames().indexOf(QStringLiteral("NAZWA")));
        // The sub-group and the language are the same for the whole file, so they are set once
        // here, and `zapisz` sets only the values that differ between lines.
        insCennik.setParamAt(cGrupa, grupaSymbol);
        insNazwa.setParamAt(nJezyk, jezyk);
        // Writes one item and its name under the same symbol. Both passes use it, so the second
        // one meets the same refusals as the first.
        auto zapisz = [&](const Wiersz& w) {
            insCennik.setParamAt(cSymbol, w.p.symbol);
            insCennik.setParamAt(cLp, w.lp);
            insCennik.setParamAt(cCena, QVariant::fromValue(w.p.cena));
            insCennik.setParamAt(cJm, w.p.jm);
            insCennik.setParamAt(cWaluta, w.p.waluta);
            insCennik.setParamAt(cVat, QVariant::fromValue(w.p.vat));
            insCennik.execute();
            insNazwa.setParamAt(nSymbol, w.p.symbol);
            insNazwa.setParamAt(nNazwa, w.p.nazwa);
            insNazwa.execute();
        };

        tr.setSavepoint(spPlik);
        pisze = true;
        // The usual case: every line good, written one after another.
        bool zapisane = wynik.ok();
        // Skipped when a check has already failed: the file cannot be stored then, and only the
        // naming pass below is of use.
        if (zapisane) {
            try {
                for (const Wiersz& w : wiersze) zapisz(w);
            } catch (const zdb::DbError&) {
                zapisane = false;
            }
        }
        if (!zapisane) {
            // Some line is bad: each good-looking line again, in a savepoint
            // of its own, to name every one the database refuses; then
            // nothing stays.
            tr.rollbackToSavepoint(spPlik);
            zdb::Statement istnieje(db, &tr);
            istnieje.prepare(QStringLiteral("select 1 from cennik where cennik_symbol = :CENNIK_SYMBOL"));
            for (const Wiersz& w : wiersze) {
                const int nr = w.p.linia;
                if (!istnieje.rows({{QStringLiteral("CENNIK_SYMBOL"), w.p.symbol}}, 1).empty()) {
                    wynik.bledy.append(
                        {nr, Translate(QStringLiteral("pozycja %1 już istnieje"), kTxtCsvIstnieje).arg(w.p.symbol)});
                    continue;
                }
                // Limits the damage of a refused line to that line, including an item whose name
                // row failed. Lines that succeed stay until the end of the pass, so that later
                // ones are checked against them.
                tr.setSavepoint(spLinia);
                try {
                    zapisz(w);
                } catch (const zdb::DbError& e) {
                    tr.rollbackToSavepoint(spLinia);
                    wynik.bledy.append({nr, pierwszaLinia(e.message())});
                }
                tr.releaseSavepoint(spLinia);
            }
            // Removes the lines that were accepted in this pass too, as the file is stored whole
            // or not at all.
            tr.rollbackToSavepoint(spPlik);
            tr.releaseSavepoint(spPlik);
            std::stable_sort(wynik.bledy.begin(), wynik.bledy.end(),
                             [](const BladCsv& a, const BladCsv& b) { return a.linia < b.linia; });
            return wynik;
        }
        tr.releaseSavepoint(spPlik);
        // The savepoint is already released here, so if the commit throws, `wycofaj` cannot return
        // to it and undoes the whole transaction.
        tr.commitRetaining();
    } catch (...) {
        if (pisze) wycofaj(tr, spPlik);
        throw;
    }
    // Set only after the commit, so a count above 0 means the rows are stored. A file of blank
    // lines ends here with 0 items and no errors.
    wynik.dodane = int(wiersze.size());
    return wynik;
}

// Meant for a result with errors: the closing sentence that nothing was saved is added whatever
// the list holds.
QString OpisBledowCsv(const QList<BladCsv>& bledy)
{
    QString s = Translate(QStringLiteral("Nie wczytane pozycje:"), kTxtCsvNieWczytane);
    for (const BladCsv& b : bledy) s += QLatin1Char('\n') + linia(b.linia, b.powod);
    s += QLatin1Char('\n') + Translate(QStringLiteral("Nic nie zostało zapisane."), kTxtCsvNicNieZapisano);
    return s;
}

}  // namespace cennik
