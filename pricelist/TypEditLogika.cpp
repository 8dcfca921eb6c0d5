/*
 * Holds the statements and the in-memory list behind editing a type of the price table: its row,
 * its names by language, and its features, which can be edited for several types at once. The list
 * must be prepared first; loading then merges the rows of the chosen types into one row per
 * feature and empties the change log. Saving reads that log to decide what to delete, write or
 * reorder, so a log merged in between would leave nothing to save. Loading and saving run in the
 * caller's transaction and do not commit it.
 */
#include "pricelist/TypEditLogika.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

namespace cennik {

namespace sql {
#define S QStringLiteral
const QString Typ = S("select * from TYP where sys_symbol = :SYS_SYMBOL and typ_symbol = :TYP_SYMBOL");
// The order is insert, update, delete, with an empty fourth entry. Update and delete find the row
// by the OLD_ values, so a changed symbol still reaches the row that was read.
const QString TypUpdate[4] = {
    S("insert into TYP (FCENA, LP, SYMBOL, SYS_SYMBOL, TYP_SYMBOL, UKRYJ, WEB, WEB_RYS) values (:FCENA, :LP, "
      ":SYMBOL, :SYS_SYMBOL, :TYP_SYMBOL, :UKRYJ, :WEB, :WEB_RYS)"),
    S("update TYP set FCENA = :FCENA, LP = :LP, SYMBOL = :SYMBOL, SYS_SYMBOL = :SYS_SYMBOL, TYP_SYMBOL = "
      ":TYP_SYMBOL, UKRYJ = :UKRYJ, WEB = :WEB, WEB_RYS = :WEB_RYS where SYS_SYMBOL = :OLD_SYS_SYMBOL and "
      "TYP_SYMBOL = :OLD_TYP_SYMBOL"),
    S("delete from TYP where SYS_SYMBOL = :OLD_SYS_SYMBOL and TYP_SYMBOL = :OLD_TYP_SYMBOL"), QString()};
const QString TypNazwa = S("select * from TYP_NAZWA where sys_symbol = :SYS_SYMBOL and typ_symbol = :TYP_SYMBOL");
const QString TypNazwaUpdate[4] = {
    S("insert into TYP_NAZWA (JEZYK, NAZWA, OPIS, SYS_SYMBOL, TYP_SYMBOL) values (:JEZYK, :NAZWA, :OPIS, "
      ":SYS_SYMBOL, :TYP_SYMBOL)"),
    S("update TYP_NAZWA set JEZYK = :JEZYK, NAZWA = :NAZWA, OPIS = :OPIS, SYS_SYMBOL = :SYS_SYMBOL, TYP_SYMBOL = "
      ":TYP_SYMBOL where JEZYK = :OLD_JEZYK and SYS_SYMBOL = :OLD_SYS_SYMBOL and TYP_SYMBOL = :OLD_TYP_SYMBOL"),
    S("delete from TYP_NAZWA where JEZYK = :OLD_JEZYK and SYS_SYMBOL = :OLD_SYS_SYMBOL and TYP_SYMBOL = "
      ":OLD_TYP_SYMBOL"),
    QString()};
// The outer joins keep a feature that has no name in the chosen language; its name is then null.
// The order by LP matters when several types are read, because the first row met for a feature
// supplies its values in the list. %1 takes the placeholders of the type list.
const QString TypCechaWczytaj =
    S("select tc.*, chn.nazwa cecha_nazwa, cn.nazwa cennik_nazwa from typ_cecha tc left outer join cecha_nazwa chn "
      "on tc.cecha_symbol = chn.cecha_symbol and chn.jezyk = :JEZYK left outer join cennik_nazwa cn on "
      "tc.cennik_symbol = cn.cennik_symbol and cn.jezyk = :JEZYK where tc.sys_symbol = :SYS_SYMBOL and "
      "tc.typ_symbol in (%1) order by tc.lp");
const QString TypCechaUsun =
    S("delete from typ_cecha where sys_symbol = :SYS_SYMBOL and typ_symbol in (%1) and cecha_symbol in (%2)");
// Matching on type, system and feature means that a type which lacks the feature gains it, while
// one that has it is overwritten. The system parameter is called SYSTEM_SYMBOL here, unlike the
// SYS_SYMBOL of the other statements.
const QString TypCechaZapisz =
    S("update or insert into typ_cecha (LP,BLOKADA, CECHA_SYMBOL, CENNIK_SYMBOL, DRUKRYS, DRUKUJ, FILOSC,  RABAT, "
      "SYS_SYMBOL, TYP_SYMBOL,FSZER,FWYS, DRUKUJ_ILOSC,DRUKUJ_CENA, FONTCOLOR, FONTSTYLE, TYPDOK) values  (:LP, "
      ":BLOKADA, :CECHA_SYMBOL, :CENNIK_SYMBOL, :DRUKRYS, :DRUKUJ, :FILOSC,  :RABAT, :SYSTEM_SYMBOL, :TYP_SYMBOL, "
      ":FSZER,:FWYS, :DRUKUJ_ILOSC, :DRUKUJ_CENA, :FONTCOLOR, :FONTSTYLE, :TYPDOK) matching "
      "(TYP_SYMBOL,SYS_SYMBOL,CECHA_SYMBOL)");
// The feature symbol as second sort key gives equal LP values a fixed order.
const QString TypCechaLp =
    S("select cecha_symbol, lp from typ_cecha where sys_symbol = :SYS_SYMBOL and typ_symbol = :TYP_SYMBOL and "
      "cecha_symbol in (%1) order by lp, cecha_symbol");
const QString TypCechaUstawLp =
    S("update typ_cecha set lp = :LP where sys_symbol = :SYS_SYMBOL and typ_symbol = :TYP_SYMBOL and cecha_symbol = "
      ":CECHA_SYMBOL");
const QString RysNazwy = S("select * from RYS_NAZWA where rys_symbol = :RYS_SYMBOL");
#undef S
}  // namespace sql

namespace bledy {
#define S QStringLiteral
const std::vector<RegulaBledu> Typ = {
    {S("PK_TYP_NAZWA"), 523, kNazwaIstnieje, QString()},   // never on the type row; keeps PK_TYP exact
    {S("PK_TYP"), 525, S("Typ o tym symbolu już istnieje."), S("TYP_SYMBOL")},
    {S("E_SYMBOLEXISTS"), 531, kSymbolIstnieje, S("TYP_SYMBOL")},
    {S("TYP_SYMBOL_UNIQUE"), 531, kSymbolIstnieje, S("SYMBOL")},
};
const std::vector<RegulaBledu> TypNazwa = {
    {S("PK_TYP_NAZWA"), 523, kNazwaIstnieje, QString()},
    {S("SYSTEMTYPNAZWA_UNIQUE"), 128, S("Typ o tej nazwie już istnieje."), QString()},
};
#undef S
}  // namespace bledy

void UstawZbioryEdytoraTypu(zdb::Dataset& Typ_IBQ, zdb::Dataset& TypNazwa_IBQ, zdb::Dataset& Jezyk_IBQ,
                            zdb::Dataset& TypCecha_cds)
{
    Typ_IBQ.setName(QStringLiteral("Typ_IBQ"));
    Typ_IBQ.setSql(sql::Typ);
    UstawUpdate(Typ_IBQ, sql::TypUpdate);
    Typ_IBQ.setGeneratorField(QStringLiteral("TYP_SYMBOL"));
    TypNazwa_IBQ.setName(QStringLiteral("TypNazwa_IBQ"));
    TypNazwa_IBQ.setSql(sql::TypNazwa);
    UstawUpdate(TypNazwa_IBQ, sql::TypNazwaUpdate);
    // Ties the names to the type row, whose SYS_SYMBOL and TYP_SYMBOL are the parameters of the
    // names query.
    TypNazwa_IBQ.setMaster(&Typ_IBQ);
    Jezyk_IBQ.setName(QStringLiteral("Jezyk_IBQ"));
    Jezyk_IBQ.setSql(sql::Jezyk);
    TypCecha_cds.setName(QStringLiteral("TypCecha_cds"));
    PrzygotujListeCech(TypCecha_cds);
}

// Fills in the defaults of a new type and places it one past the given position: LP 4 gives 5. It
// neither starts nor posts the record, so the caller must have the dataset ready for writing.
void NowyTyp(zdb::Dataset& d, const QString& SYS_symbol, int LP)
{
    d.field(QStringLiteral("SYS_SYMBOL")).setString(SYS_symbol);
    d.field(QStringLiteral("LP")).setInteger(LP + 1);
    d.field(QStringLiteral("UKRYJ")).setInteger(0);
    d.field(QStringLiteral("WEB")).setInteger(0);
}

// ---- Feature list ------------------------------------------------------------

void PrzygotujListeCech(zdb::Dataset& cds)
{
    using T = zdb::FieldType;
    auto cecha = PoleListy("CECHA_SYMBOL", T::String, 10);
    cecha.nullable = false;
    // WczytajCechy matches these fields to the query columns by name, so a field renamed here
    // would silently stay empty. COUNT belongs to the list alone and is never filled from a
    // column.
    cds.setMemoryFields({cecha, PoleListy("CENNIK_SYMBOL", T::String, 10), PoleListy("LP", T::Integer),
                         PoleListy("DRUKUJ", T::Integer), PoleListy("BLOKADA", T::Integer), PoleListy("RABAT", T::Integer),
                         PoleListy("DRUKRYS", T::Integer), PoleListy("CECHA_NAZWA", T::String, 100),
                         PoleListy("CENNIK_NAZWA", T::String, 100), PoleListy("FILOSC", T::Memo), PoleListy("FSZER", T::Memo),
                         PoleListy("FWYS", T::Memo), PoleListy("DRUKUJ_ILOSC", T::Integer), PoleListy("DRUKUJ_CENA", T::Integer),
                         PoleListy("FONTCOLOR", T::Integer), PoleListy("FONTSTYLE", T::String, 12), PoleListy("TYPDOK", T::Integer),
                         PoleListy("COUNT", T::Integer)});
    cds.setUniqueField(QStringLiteral("CECHA_SYMBOL"));
    cds.setFetchOrder(QStringLiteral("LP"));
}

// Renumbers LP to 1, 2, 3 and so on without gaps, and returns to the row that was current. Rows
// with LP 1, 4, 4 become 1, 2, 3.
void PonumerujCechy(zdb::Dataset& cds)
{
    const QString klucz = cds.isEmpty() ? QString() : cds.field(QStringLiteral("CECHA_SYMBOL")).asString();
    // With ordering by LP active, posting a new LP could move the row during the walk, so that
    // rows were skipped or met twice.
    cds.setFetchOrderActive(false);
    {
        zdb::ControlsDisabled cd{&cds};
        int lp = 1;
        for (cds.first(); !cds.eof(); cds.next()) {
            // A row that already has the right number is not edited, so it stays unmodified and
            // ZapiszCechy has no reason to write it.
            if (cds.field(QStringLiteral("LP")).asInteger() == lp && !cds.field(QStringLiteral("LP")).isNull()) {
                ++lp;
                continue;
            }
            cds.edit();
            cds.field(QStringLiteral("LP")).setInteger(lp++);
            cds.post();
        }
        if (!klucz.isEmpty()) cds.locate(QStringLiteral("CECHA_SYMBOL"), klucz);
    }
    cds.setFetchOrderActive(true);
}

void WczytajCechy(zdb::Database& db, zdb::Transaction& tr, zdb::Dataset& cds, const QString& sysSymbol,
                  const QStringList& typy, const QString& jezyk)
{
    cds.close();
    cds.open();
    // Without types the IN list would have no members, so the list is left just opened.
    if (typy.isEmpty()) return;
    QVariantMap params{{QStringLiteral("JEZYK"), jezyk}, {QStringLiteral("SYS_SYMBOL"), sysSymbol}};
    const QString in = InLista(QStringLiteral("T"), typy, params);
    zdb::Statement st(db, &tr);
    st.prepare(sql::TypCechaWczytaj.arg(in));
    const auto rows = st.rows(params);
    // For each list field, the index of its query column, or -1 when the query has none.
    std::vector<int> src(cds.fieldCount(), -1);
    const auto& cols = st.columns();
    for (int f = 0; f < cds.fieldCount(); ++f)
        for (size_t c = 0; c < cols.size(); ++c)
            if (cols[c].name.compare(cds.fieldDefs()[static_cast<size_t>(f)].name, Qt::CaseInsensitive) == 0) {
                src[static_cast<size_t>(f)] = static_cast<int>(c);
                break;
            }
    const int fCecha = cds.fieldIndex(QStringLiteral("CECHA_SYMBOL"));
    const int fCennik = cds.fieldIndex(QStringLiteral("CENNIK_SYMBOL"));
    const int fCount = cds.fieldIndex(QStringLiteral("COUNT"));
    const int fStyle = cds.fieldIndex(QStringLiteral("FONTSTYLE"));
    zdb::ControlsDisabled cd{&cds};
    for (const auto& row : rows) {
        const QVariant cecha = row[static_cast<size_t>(src[static_cast<size_t>(fCecha)])];
        // A feature already in the list came from another of the types. COUNT grows only when the
        // item agrees too: with items X, X and Y in three types, the list shows X with COUNT 2.
        // The values of later rows are dropped.
        if (cds.locate(QStringLiteral("CECHA_SYMBOL"), cecha)) {
            const QVariant cennik = row[static_cast<size_t>(src[static_cast<size_t>(fCennik)])];
            if (cds.field(fCennik).value().toString() == cennik.toString()) {
                cds.edit();
                cds.field(fCount).setInteger(cds.field(fCount).asInteger() + 1);
                cds.post();
            }
            continue;
        }
        cds.append();
        for (int f = 0; f < cds.fieldCount(); ++f) {
            const int c = src[static_cast<size_t>(f)];
            if (c < 0 || f == fCount) continue;
            const QVariant& v = row[static_cast<size_t>(c)];
            // The list holds FONTSTYLE as text, so the number is turned into a string here and
            // back into a number in ZapiszCechy; null stays null.
            if (f == fStyle) cds.field(f).setValue(v.isValid() ? QVariant(QString::number(v.toLongLong())) : v);
            else cds.field(f).setValue(v);
        }
        cds.field(fCount).setInteger(1);
        cds.post();
    }
    // Rows from several types can repeat or skip LP values. Numbering must come before the change
    // log is merged, or the new numbers would count as the user's changes.
    PonumerujCechy(cds);
    cds.mergeChangeLog();
    cds.first();
}

static QVariant wartosc(zdb::Dataset& cds, const QString& name)
{
    const QVariant v = cds.field(name).value();
    return v;
}

// Works in three steps: deletes features that were removed or replaced, writes the changed rows
// into each type, and last reorders features that were only moved. The change log is left as it
// is.
void ZapiszCechy(zdb::Database& db, zdb::Transaction& tr, zdb::Dataset& cds, const std::vector<TTypPK>& typy)
{
    // Settles a row still being edited before the changes are counted.
    cds.checkBrowseMode();
    if (cds.changeCount() == 0 || typy.empty()) return;
    const int fCecha = cds.fieldIndex(QStringLiteral("CECHA_SYMBOL"));
    // Features that no longer stand in the list as they were loaded.
    QStringList usun;
    // A deleted row gives the symbol to remove from the types.
    for (const auto& d : cds.deletedRows()) usun << d[static_cast<size_t>(fCecha)].toString();
    std::set<QString> niezmienione;
    for (int r = 0; r < cds.recordCount(); ++r) {
        const QString teraz = cds.valueAt(r, fCecha).toString();
        if (cds.updateStatusAt(r) == zdb::Dataset::UpdateStatus::Unmodified) {
            niezmienione.insert(teraz);
            continue;
        }
        const auto& zaladowane = cds.loadedValues(r);
        // No loaded values means the row was added since loading, so it has no old symbol to
        // remove.
        if (!zaladowane.empty()) {
            const QString stara = zaladowane[static_cast<size_t>(fCecha)].toString();
            if (stara != teraz) usun << stara;
        }
    }
    QStringList doUsuniecia;
    // A symbol still held by an unmodified row must survive, because that row is skipped below and
    // would not be written back.
    for (const QString& c : usun)
        if (!c.isEmpty() && !niezmienione.count(c) && !doUsuniecia.contains(c)) doUsuniecia << c;

    // The types grouped by system (a multi-edit lies in one system).
    std::map<QString, QStringList> wgSystemu;
    for (const TTypPK& t : typy) wgSystemu[t.system_symbol] << t.typ_symbol;
    // The deletion has to precede the writing. If A and B swap symbols, both are deleted here and
    // both are written again below; in the opposite order the new rows would be lost.
    if (!doUsuniecia.isEmpty()) {
        for (const auto& [sys, ts] : wgSystemu) {
            QVariantMap p{{QStringLiteral("SYS_SYMBOL"), sys}};
            const QString inT = InLista(QStringLiteral("T"), ts, p);
            const QString inC = InLista(QStringLiteral("C"), doUsuniecia, p);
            db.executeSql(sql::TypCechaUsun.arg(inT, inC), p, &tr);
        }
    }
    // With several types, a row that differs from what was loaded in LP alone
    // was only moved: it is not written into every type (that would add it
    // where it is missing); the moved features are put in the list's order
    // within each type that has them, below.
    const bool wiele = typy.size() > 1;
    const int fLp = cds.fieldIndex(QStringLiteral("LP"));
    const int fCount = cds.fieldIndex(QStringLiteral("COUNT"));
    // True when a loaded row differs from its loaded state in nothing but LP or COUNT. A null
    // matches only another null; other values are compared as text. An added row gives false and
    // is therefore written in full.
    auto tylkoLp = [&](int r) {
        const auto& z = cds.loadedValues(r);
        if (z.empty()) return false;
        for (int f = 0; f < cds.fieldCount() && f < static_cast<int>(z.size()); ++f) {
            if (f == fLp || f == fCount) continue;
            const QVariant v = cds.valueAt(r, f);
            const QVariant& w = z[static_cast<size_t>(f)];
            const bool pustaV = !v.isValid() || v.isNull(), pustaW = !w.isValid() || w.isNull();
            if (pustaV != pustaW || (!pustaV && v.toString() != w.toString())) return false;
        }
        return true;
    };
    std::map<QString, int> przesuniete;   // feature -> its LP in the list

    zdb::Statement st(db, &tr);
    st.prepare(sql::TypCechaZapisz);
    const zdb::Dataset::Bookmark bm = cds.bookmark();
    zdb::ControlsDisabled cd{&cds};
    for (cds.first(); !cds.eof(); cds.next()) {
        if (cds.updateStatus() == zdb::Dataset::UpdateStatus::Unmodified) continue;
        // With a single type a moved row passes on to the full write, which stores its new LP as
        // well.
        if (wiele && tylkoLp(cds.recNo())) {
            przesuniete[cds.field(fCecha).asString()] = cds.field(fLp).asInteger();
            continue;
        }
        QVariantMap p;
        // The two key parameters differ from type to type and are set in the inner loop; the rest
        // is shared by all the types.
        for (const QString& n : st.paramNames()) {
            if (n == QLatin1String("SYSTEM_SYMBOL") || n == QLatin1String("SYS_SYMBOL") ||
                n == QLatin1String("TYP_SYMBOL"))
                continue;
            QVariant v = cds.hasField(n) ? wartosc(cds, n) : QVariant();
            // Text that is not a whole number is stored as null: "3" becomes 3, an empty string
            // becomes null.
            if (n == QLatin1String("FONTSTYLE") && v.isValid()) {
                bool ok = false;
                const int i = v.toString().toInt(&ok);
                v = ok ? QVariant(i) : QVariant();
            }
            p.insert(n, v);
        }
        // A changed row goes into each type with the list's values, even where the type lacked the
        // feature or had another item for it.
        for (const TTypPK& t : typy) {
            p.insert(QStringLiteral("SYSTEM_SYMBOL"), t.system_symbol);
            p.insert(QStringLiteral("TYP_SYMBOL"), t.typ_symbol);
            st.setParams(p);
            st.execute();
        }
    }
    // The walk moved the cursor, so the user's row is made current again.
    if (cds.bookmarkValid(bm)) cds.gotoBookmark(bm);
    if (przesuniete.empty()) return;

    // Each type keeps its own LP values; the moved features it has take them
    // in the list's order.
    QVariantMap pc;
    QStringList moved;
    for (const auto& [c, lp] : przesuniete) moved << c;
    // Adds the values of the moved symbols to pc, which is copied for each type because the
    // placeholders are the same.
    const QString inC = InLista(QStringLiteral("C"), moved, pc);
    zdb::Statement lp(db, &tr);
    lp.prepare(sql::TypCechaUstawLp);
    for (const TTypPK& t : typy) {
        QVariantMap p = pc;
        p.insert(QStringLiteral("SYS_SYMBOL"), t.system_symbol);
        p.insert(QStringLiteral("TYP_SYMBOL"), t.typ_symbol);
        zdb::Statement q(db, &tr);
        q.prepare(sql::TypCechaLp.arg(inC));
        std::vector<std::pair<QString, QVariant>> maTyp;   // in the type's LP order
        for (const auto& row : q.rows(p)) maTyp.emplace_back(row[0].toString(), row[1]);
        std::vector<std::pair<QString, QVariant>> nowe = maTyp;
        // Sorts the type's moved features by their place in the list. The lookup throws for an
        // unknown symbol, but the query returns only symbols taken from this map.
        std::stable_sort(nowe.begin(), nowe.end(), [&](const auto& a, const auto& b) {
            return przesuniete.at(a.first) < przesuniete.at(b.first);
        });
        // The LP values stay in their slots and the features are dealt out to them anew. If a type
        // has A=2, B=5, C=9 and the list now runs C, A, B, then C gets 2, A gets 5 and B gets 9. A
        // feature that keeps its slot needs no update.
        for (size_t i = 0; i < nowe.size(); ++i) {
            if (nowe[i].first == maTyp[i].first) continue;
            lp.setParams({{QStringLiteral("LP"), maTyp[i].second},
                          {QStringLiteral("SYS_SYMBOL"), t.system_symbol},
                          {QStringLiteral("TYP_SYMBOL"), t.typ_symbol},
                          {QStringLiteral("CECHA_SYMBOL"), nowe[i].first}});
            lp.execute();
        }
    }
}

}  // namespace cennik
