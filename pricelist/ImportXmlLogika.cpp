/*
 * Parses a names file completely into memory, takes its language from the first row, then writes
 * the rows through one of five prepared statements, picked by the row's table name. Everything
 * runs in the caller's transaction: each written row has its own savepoint, so a refused row costs
 * only itself, and one retaining commit ends the run. A database error in preparing, in a
 * savepoint or in the commit discards the whole file through WycofajImport. Work the caller had
 * pending in the same transaction is committed or discarded along with it.
 */
#include "pricelist/ImportXmlLogika.h"

#include <QList>
#include <memory>
#include <vector>
#include <QXmlStreamReader>

#include "common/Translate.h"
#include "common/UKopiuj.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "pricelist/ImportCenLogika.h"

namespace cennik {

namespace {

// The attributes stay a list, not a map, because the file's language is read from the last one. A
// missing attribute reads as an empty string, so it is stored like an empty one.
struct Wiersz {
    QList<QPair<QString, QString>> atrybuty;   // in file order
    QString atr(const QString& n) const
    {
        for (const auto& a : atrybuty)
            if (a.first == n) return a.second;
        return QString();
    }
};

// `ogon` is the statement after the table name. `klucz1` and `klucz2` name the parameters that
// take SYMBOL1 and SYMBOL2; `klucz2` is null for a table with a single symbol. `opis` must be true
// exactly when `ogon` has an :OPIS parameter.
struct Cel {
    const char* tabela;
    const char* ogon;
    const char* klucz1;
    const char* klucz2;
    bool opis;
};

// A row's TABELA is only compared with these names, so no text of the file becomes part of a
// statement. An entry's position is also the index of its prepared statement.
const Cel kCele[] = {
    {"SYSTEM_NAZWA", " (sys_symbol,jezyk,nazwa,opis) values (:SYS_SYMBOL,:JEZYK,:NAZWA,:OPIS) matching (sys_symbol,jezyk) ",
     "SYS_SYMBOL", nullptr, true},
    {"TYP_NAZWA",
     " (sys_symbol,typ_symbol,jezyk,nazwa,opis) values (:SYS_SYMBOL,:TYP_SYMBOL,:JEZYK,:NAZWA,:OPIS) matching "
     "(sys_symbol,typ_symbol,jezyk) ",
     "SYS_SYMBOL", "TYP_SYMBOL", true},
    {"CENNIKGR_NAZWA", " (grupa_symbol,jezyk,nazwa) values (:GRUPA_SYMBOL,:JEZYK,:NAZWA) matching (grupa_symbol,jezyk) ",
     "GRUPA_SYMBOL", nullptr, false},
    {"CENNIK_NAZWA",
     " (cennik_symbol,jezyk,nazwa,opis) values (:CENNIK_SYMBOL,:JEZYK,:NAZWA, :OPIS) matching (cennik_symbol,jezyk) ",
     "CENNIK_SYMBOL", nullptr, true},
    {"CECHA_NAZWA",
     " (cecha_symbol,jezyk,nazwa,opis) values (:CECHA_SYMBOL,:JEZYK,:NAZWA, :OPIS) matching (cecha_symbol,jezyk) ",
     "CECHA_SYMBOL", nullptr, true},
};

}  // namespace

void WycofajImport(zdb::Transaction& tr) noexcept
{
    try {
        tr.rollbackRetaining();
        return;
    } catch (...) {
    }
    // Reached only when the retaining rollback threw. A second failure is swallowed too, since an
    // exception leaving a noexcept function would end the program.
    try {
        tr.rollback();
    } catch (...) {
    }
}

WynikImportuXml ImportujNazwyXml(zdb::Database& db, zdb::Transaction& tr, const QByteArray& xml,
                                 const std::function<void(const QString&)>& log,
                                 const std::function<void(int, int)>& postep)
{
    WynikImportuXml w;
    const QString uszkodzony =
        Translate(QStringLiteral("Plik jest uszkodzony lub niekompletny."), kTxtTransferCorrupt);

    // Read the whole file first; a file that does not parse imports nothing.
    QList<Wiersz> wiersze;
    QXmlStreamReader r(xml);
    // An entity that expands past this many characters makes the document ill-formed for the
    // reader, so such a file imports nothing.
    r.setEntityExpansionLimit(1024);
    int glebokosc = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++glebokosc;
            // Depth 1 is the document element and depth 2 its children, the rows. Deeper elements
            // are counted but not stored, which keeps the depth right for the next row.
            if (glebokosc == 2) {
                Wiersz x;
                for (const auto& a : r.attributes())
                    x.atrybuty.append({a.qualifiedName().toString(), a.value().toString()});
                wiersze.append(x);
            }
        } else if (r.isEndElement()) {
            --glebokosc;
        }
    }
    // The last test also protects `last()` below, which needs at least one attribute.
    if (r.hasError() || wiersze.isEmpty() || wiersze[0].atrybuty.isEmpty()) {
        w.komunikat = r.hasError() ? uszkodzony + QLatin1Char('\n') + r.errorString() : uszkodzony;
        return w;
    }
    // With OPIS_DE as the last attribute, p is 4 and the language is "DE"; NAZWA_PT_BR would give
    // "PT_BR", as the first underscore counts. This one language serves all rows.
    const QString ostatni = wiersze[0].atrybuty.last().first;
    const qsizetype p = ostatni.indexOf(QLatin1Char('_'));
    w.jezyk = p < 0 ? QString() : ostatni.mid(p + 1);
    if (w.jezyk.isEmpty()) {
        w.komunikat = uszkodzony;
        return w;
    }

    if (log) {
        log(Translate(QStringLiteral("Import nazw cennika"), kTxtCenNazwy));
        log(QStringLiteral("Jezyk ") + w.jezyk);
    }
    // The returns above leave the transaction untouched; from here on every failure has to undo
    // it.
    tr.ensureStarted();
    std::vector<std::unique_ptr<zdb::Statement>> st;
    try {
        // The language is stored ahead of the names that carry it. It lies outside the row
        // savepoints, so it stays even when every row is refused.
        db.executeSql(QStringLiteral("update or insert into jezyk (jezyk) values (:JEZYK) matching (jezyk)"),
                      {{QStringLiteral("JEZYK"), w.jezyk}}, &tr);
        for (const Cel& c : kCele) {
            st.push_back(std::make_unique<zdb::Statement>(db, &tr));
            st.back()->prepare(QStringLiteral("update or insert into ") + QLatin1String(c.tabela) +
                               QLatin1String(c.ogon));
        }
    } catch (const zdb::DbError& e) {
        WycofajImport(tr);
        w.komunikat = e.message();
        return w;
    }
    const QString sp = QStringLiteral("IMPORT_NAZWY");
    try {
        for (int i = 0; i < wiersze.size(); ++i) {
            if (postep) postep(i + 1, int(wiersze.size()));
            const Wiersz& x = wiersze[i];
            const QString tabela = x.atr(QStringLiteral("TABELA")).trimmed();
            int ci = -1;
            for (int k = 0; k < int(std::size(kCele)); ++k)
                if (tabela == QLatin1String(kCele[k].tabela)) ci = k;
            // A row of another table is passed over without a log entry and is not counted.
            if (ci < 0) continue;
            const Cel& c = kCele[ci];
            zdb::Statement& s = *st[size_t(ci)];
            // The statement is shared by all rows of its table, so the previous row's values are
            // cleared first.
            s.clearParams();
            s.setParam(QStringLiteral("JEZYK"), w.jezyk);
            s.setParam(QStringLiteral("NAZWA"), x.atr(QStringLiteral("NAZWA_") + w.jezyk).trimmed().left(100));
            if (c.opis) s.setParam(QStringLiteral("OPIS"), x.atr(QStringLiteral("OPIS_") + w.jezyk).trimmed());
            s.setParam(QLatin1String(c.klucz1), x.atr(QStringLiteral("SYMBOL1")).trimmed());
            if (c.klucz2) s.setParam(QLatin1String(c.klucz2), x.atr(QStringLiteral("SYMBOL2")).trimmed());
            tr.setSavepoint(sp);
            try {
                s.execute();
                ++w.zapisane;
            } catch (const zdb::DbError& e) {
                // Undoes this row alone; the savepoint itself survives and is released below, so
                // the next row can set it again under the same name.
                tr.rollbackToSavepoint(sp);
                if (log) log(tabela + QLatin1Char(' ') + x.atr(QStringLiteral("SYMBOL1")) + QLatin1Char(' ') +
                             x.atr(QStringLiteral("SYMBOL2")) + QStringLiteral(": ") + e.message().section('\n', 0, 0));
            }
            tr.releaseSavepoint(sp);
        }
        tr.commitRetaining();
    } catch (const zdb::DbError& e) {
        // A savepoint or the commit refused: nothing of the file may stay
        // for a later commit to store.
        WycofajImport(tr);
        w.zapisane = 0;
        w.komunikat = e.message();
        return w;
    } catch (...) {
        // Covers exceptions other than database errors, such as one thrown by a callback: the file
        // is undone and the caller still receives the exception.
        WycofajImport(tr);
        throw;
    }
    // Success means that the file was processed and committed, even if rows were skipped or
    // refused; `zapisane` tells how many were stored.
    w.ok = true;
    w.komunikat = Translate(QStringLiteral("Import cennika zakończony."), kTxtCenZakonczony);
    return w;
}

}  // namespace cennik
