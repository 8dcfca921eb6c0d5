/*
 * Keeps a price table of width x height cells in memory, lets the grid select, re-price and
 * recolour cells, and saves the differences in one transaction. Loading copies the rows into
 * memory datasets, gives each a ROW_ID and takes a snapshot; saving compares the datasets with
 * that snapshot by ROW_ID, so a resized cell is still known as the same row. Features of a cell
 * live in a second dataset filtered to the current cell. The same class serves type tables, which
 * have colours and features, and price-list tables, which have neither. Table rows must be saved
 * before features, because features are written under the new sizes.
 */
#include "pricelist/TabelaLogika.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <set>

#include "common/AppError.h"
#include "common/Money.h"
#include "common/Translate.h"
#include "controls/DBTabGridModel.h"
#include "platform/db/Database.h"
#include "pricelist/RabatDealerskiLogika.h"
#include "platform/db/Statement.h"

namespace cennik {

namespace {

// The flag is turned round here: a required field is one that is not nullable.
zdb::FieldDef pole(const char* nazwa, zdb::FieldType typ, int skala = 0, bool wymagane = false)
{
    zdb::FieldDef d;
    d.name = QString::fromLatin1(nazwa);
    d.type = typ;
    d.scale = skala;
    d.nullable = !wymagane;
    return d;
}

// Reads the literal as Latin-1, so text passed here must stay within it; the Polish messages use
// QStringLiteral instead.
QString S(const char* s) { return QString::fromLatin1(s); }

using Klucz = std::pair<int, int>;   // (SZER, WYS)

// Runs a write; the number of rows it changed.
qint64 wykonaj(zdb::Database& db, zdb::Transaction& tr, const QString& sql, const QVariantMap& p)
{
    // Values without a matching parameter are left out. The row count is what the callers rely on:
    // zero means the row was no longer there as it was read.
    zdb::Statement s(db, &tr);
    s.prepare(sql);
    for (auto it = p.begin(); it != p.end(); ++it)
        if (s.hasParam(it.key())) s.setParam(it.key(), it.value());
    s.execute();
    s.closeCursor();
    return s.rowsAffected();
}

// What the user is told when a cell was changed or deleted by another user
// since the table was read: the cell (width x height) and that nothing of
// this save was written.
[[noreturn]] void konflikt(bool usunieta, const Klucz& k)
{
    // A cell 600 wide and 1000 high starts the message with "600 x 1000" on its own line. Deleted
    // and changed cells raise different exception types, so a caller can tell them apart.
    const QString komorka = QStringLiteral("%1 x %2\r").arg(k.first).arg(k.second);
    if (usunieta)
        throw zdb::RecordDeletedError(komorka +
                                      Translate(QStringLiteral("Rekord został usunięty przez innego użytkownika."), 9943) +
                                      QStringLiteral("\r") + Translate(QStringLiteral("Twoje zmiany nie zostały zapisane."), 10200));
    throw zdb::RecordChangedError(
        komorka + Translate(QStringLiteral("Rekord został zmieniony przez innego użytkownika. Twoje zmiany nie zostały zapisane."), 9941));
}

}  // namespace

double WielkoscKomorki(TZaznaczanie zaznaczanie, int szer, int wys, double cena)
{
    switch (zaznaczanie) {
    // Both sides become double before the product, so large sizes cannot overflow an int. 500 x
    // 2000 gives 1.0.
    case zzPow: return static_cast<double>(szer) * static_cast<double>(wys) / 1000000.0;
    case zzSzer: return szer;
    case zzWys: return wys;
    case zzCena: return cena;
    case zzWszystko: break;
    }
    return 0;
}

// Compares q with v by the sign given as text. Blanks around the sign are ignored, and an unknown
// or empty sign matches nothing. Equality is exact, with no tolerance.
bool SpelniaZnak(double q, const QString& znak, double v)
{
    const QString z = znak.trimmed();
    if (z == QLatin1String(">")) return q > v;
    if (z == QLatin1String(">=")) return q >= v;
    if (z == QLatin1String("=")) return q == v;
    if (z == QLatin1String("<=")) return q <= v;
    if (z == QLatin1String("<")) return q < v;
    return false;
}

// Adds the cells that meet the condition to the selection. Cells already selected stay so, and the
// result counts the whole selection, not just the cells added by this call. For zzWszystko the
// sign and the value are ignored.
int Zaznacz(TDBTabModel& tab, TZaznaczanie zaznaczanie, const QString& znak, double v)
{
    if (zaznaczanie == zzWszystko) {
        tab.selectAll();
        return tab.selCount();
    }
    for (int r = 1; r < tab.rowCount(); ++r)
        for (int c = 1; c < tab.colCount(); ++c)
            if (TCell* k = tab.cell(c, r))
                if (SpelniaZnak(WielkoscKomorki(zaznaczanie, k->SZER, k->WYS, tab.price(c, r)), znak, v))
                    k->Selected = true;
    return tab.selCount();
}

double Przecenione(double cena, double procent)
{
    const Currency stara = Currency::fromDouble(cena);
    // A price of exactly -1 is passed through untouched, whatever the percentage. The comparison
    // is made in Currency, so it does not depend on how the double was stored.
    if (stara == Currency::fromInt(-1)) return cena;
    // The percentage is signed: 200 at -10 becomes 180, and at 10 it becomes 220. Rounding comes
    // last, so a small price can come out unchanged or as zero, and Przecen has to look at the
    // result as well as at the percentage.
    return RoundMoney(Currency::fromDouble(cena * (1.0 + procent / 100.0))).toDouble();
}

// Changes the prices in two passes: the first only computes and looks for a forbidden result, the
// second writes. Thus one bad cell refuses the whole mark-down before any price is touched. A
// percentage that is not allowed skips the first pass and raises at once.
int Przecen(TDBTabModel& tab, double procent, bool tylkoZaznaczone)
{
    // A mark-down that would leave a price zero or turn its sign changes nothing.
    bool zeruje = !ProcentDozwolony(procent);
    for (int r = 1; r < tab.rowCount() && !zeruje; ++r)
        for (int c = 1; c < tab.colCount() && !zeruje; ++c) {
            const TCell* k = tab.cell(c, r);
            if (!k || (tylkoZaznaczone && !k->Selected)) continue;
            const double stara = tab.price(c, r);
            const double nowa = Przecenione(stara, procent);
            // A price that was zero already, or that the mark-down leaves as it was (such as -1),
            // is no reason to refuse. Otherwise the new price must be non-zero and keep its sign.
            if (stara != 0 && nowa != stara && (nowa == 0 || (nowa < 0) != (stara < 0))) zeruje = true;
        }
    if (zeruje) throw AppError(TekstPrzecenaZeruje());
    int zmienione = 0;
    for (int r = 1; r < tab.rowCount(); ++r)
        for (int c = 1; c < tab.colCount(); ++c) {
            const TCell* k = tab.cell(c, r);
            if (!k || (tylkoZaznaczone && !k->Selected)) continue;
            const double stara = tab.price(c, r);
            const double nowa = Przecenione(stara, procent);
            // A cell whose price stays the same after rounding is neither written nor counted.
            if (nowa == stara) continue;
            QString blad;
            if (!tab.setPrice(c, r, nowa, &blad)) throw zdb::DbError(blad);
            ++zmienione;
        }
    return zmienione;
}

// ---- ZbiorCech ------------------------------------------------------------------

void ZbiorCech::zamknij()
{
    // Closing also drops the collected features, so the next selection starts from an empty set.
    m_otwarty = false;
    m_cechy.clear();
}

// Gathers the features of the cells visited while a selection lasts. When nothing is selected the
// set closes and empties. A feature is recognised by its cecha alone, so if two cells have the
// same one with different cennik values, the first visited wins.
void ZbiorCech::odwiedz(int zaznaczonych, const QList<CechaKomorki>& cechyKomorki)
{
    if (zaznaczonych <= 0) {
        zamknij();
        return;
    }
    m_otwarty = true;
    for (const CechaKomorki& c : cechyKomorki) {
        const bool jest = std::any_of(m_cechy.begin(), m_cechy.end(), [&](const CechaKomorki& x) { return x.cecha == c.cecha; });
        if (!jest) m_cechy.append(c);
    }
}

// ---- TTabelaDane ------------------------------------------------------------------

TTabelaDane::TTabelaDane(zdb::Database& db, zdb::Transaction& tr)
    : tabela_cds(db, &tr), cecha_cds(db, &tr), m_db(db), m_tr(tr)
{
    tabela_cds.setName(S("tabela_cds"));
    cecha_cds.setName(S("cecha_cds"));
    tabela_cds.onNewRecord = [this](zdb::Dataset& d) {
        // While a table is being loaded the loader fills in the fields and the ROW_ID itself; the
        // defaults below are only for rows added later.
        if (m_wczytywanie) return;
        // The counter is shared with the loaders and only goes up in this code, so a new row
        // cannot take the ROW_ID of a loaded one.
        d.field(S("ROW_ID")).setInteger(m_nastepnyId++);
        if (m_typTab == tCennik) {
            d.field(S("CENNIK_SYMBOL")).setString(m_cennik);
        } else {
            d.field(S("SYS_SYMBOL")).setString(m_sys);
            d.field(S("TYP_SYMBOL")).setString(m_typ);
            d.field(S("KOLOR")).setInteger(0xFFFFFF);
        }
    };
    tabela_cds.afterScroll = [this](zdb::Dataset&) {
        // The features shown depend on the current cell, so the filter has to be applied again
        // after each move.
        if (cecha_cds.isOpen()) cecha_cds.refilter();
    };
    cecha_cds.onNewRecord = [this](zdb::Dataset& d) {
        // A feature belongs to the current cell. It takes that cell's ROW_ID, by which it is
        // filtered and saved, and its key fields; with no cell there is nothing to take them from.
        if (m_wczytywanie || tabela_cds.isEmpty()) return;
        d.field(S("ROW_ID")).setInteger(tabela_cds.field(S("ROW_ID")).asInteger());
        for (const char* n : {"SYS_SYMBOL", "TYP_SYMBOL", "SZER", "WYS"})
            d.field(S(n)).setValue(tabela_cds.field(S(n)).value());
    };
}

TTabelaDane::~TTabelaDane()
{
    // The handlers hold this object's pointer. Detaching them first keeps a dataset that is being
    // closed or destroyed from calling back into an object already partly gone.
    tabela_cds.afterScroll = nullptr;
    tabela_cds.onNewRecord = nullptr;
    cecha_cds.onNewRecord = nullptr;
}

// Rebuilds both memory datasets for the mode in m_typTab, which must be set before the call. Rows
// held until now are dropped. The cell dataset is opened first, because the feature filter reads
// its current ROW_ID.
void TTabelaDane::otworzPamiec()
{
    tabela_cds.close();
    cecha_cds.close();
    std::vector<zdb::FieldDef> pola;
    if (m_typTab == tTyp) {
        pola.push_back(pole("SYS_SYMBOL", zdb::FieldType::String));
        pola.push_back(pole("TYP_SYMBOL", zdb::FieldType::String));
    } else {
        pola.push_back(pole("CENNIK_SYMBOL", zdb::FieldType::String));
    }
    pola.push_back(pole("SZER", zdb::FieldType::Integer));
    pola.push_back(pole("WYS", zdb::FieldType::Integer));
    pola.push_back(pole("CENA", zdb::FieldType::Numeric, 2));
    // The column exists only in type tables; biezace recognises its absence by a negative field
    // index.
    if (m_typTab == tTyp) pola.push_back(pole("KOLOR", zdb::FieldType::Integer));
    // The size under which the row stands in the database, kept beside SZER and WYS, which the
    // user may change.
    pola.push_back(pole("OLD_SZER", zdb::FieldType::Integer));
    pola.push_back(pole("OLD_WYS", zdb::FieldType::Integer));
    pola.push_back(pole("ROW_ID", zdb::FieldType::Integer));
    tabela_cds.setMemoryFields(pola);
    tabela_cds.open();
    cecha_cds.setMemoryFields({pole("ROW_ID", zdb::FieldType::Integer), pole("TYP_SYMBOL", zdb::FieldType::String, 0, true),
                               pole("SYS_SYMBOL", zdb::FieldType::String, 0, true), pole("SZER", zdb::FieldType::Integer, 0, true),
                               pole("WYS", zdb::FieldType::Integer, 0, true),
                               pole("CECHA_SYMBOL", zdb::FieldType::String, 0, true),
                               pole("CENNIK_SYMBOL", zdb::FieldType::String, 0, true),
                               pole("CECHA_NAZWA", zdb::FieldType::String), pole("CENNIK_NAZWA", zdb::FieldType::String)});
    // Asked for the key that features must match: the ROW_ID of the current cell, or a null value
    // when there is no cell.
    cecha_cds.setKeyFilter(S("ROW_ID"), [this]() -> QVariant {
        if (!tabela_cds.isOpen() || tabela_cds.isEmpty()) return QVariant();
        return tabela_cds.field(S("ROW_ID")).value();
    });
    cecha_cds.setFiltered(true);
    cecha_cds.open();
}

// Loads a type's cells and then their features, which are tied to the cells by size. The names of
// features and items come in the given language; through the outer joins a feature without a
// translation is still loaded, with an empty name.
void TTabelaDane::TabelaTyp(const QString& sysSymbol, const QString& typSymbol, const QString& jezyk)
{
    m_typTab = tTyp;
    m_sys = sysSymbol;
    m_typ = typSymbol;
    otworzPamiec();
    // Keeps the new-record handlers from setting defaults over the values copied below.
    m_wczytywanie = true;
    std::map<Klucz, int> idKomorki;
    {
        zdb::ControlsDisabled off{&tabela_cds, &cecha_cds};
        zdb::Dataset q(m_db, &m_tr);
        q.setSql(S("select * from tabelatyp where sys_symbol =:SYS_SYMBOL and typ_symbol = :TYP_SYMBOL"));
        q.setParam(S("SYS_SYMBOL"), sysSymbol);
        q.setParam(S("TYP_SYMBOL"), typSymbol);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const int id = m_nastepnyId++;
            tabela_cds.append();
            for (const char* n : {"SYS_SYMBOL", "TYP_SYMBOL", "SZER", "WYS", "KOLOR"})
                tabela_cds.field(S(n)).setValue(q.field(S(n)).value());
            tabela_cds.field(S("CENA")).setCurrency(q.field(S("CENA")).asCurrency());
            // The currency setter leaves a value behind even for a null price, so the null is put
            // back here: no price and a price of 0 must stay distinct for the check made on
            // saving.
            if (q.field(S("CENA")).isNull()) tabela_cds.field(S("CENA")).clear();
            tabela_cds.field(S("OLD_SZER")).setInteger(q.field(S("SZER")).asInteger());
            tabela_cds.field(S("OLD_WYS")).setInteger(q.field(S("WYS")).asInteger());
            tabela_cds.field(S("ROW_ID")).setInteger(id);
            tabela_cds.post();
            // Remembers which ROW_ID the size got, as the feature rows know their cell only by
            // width and height.
            idKomorki[{q.field(S("SZER")).asInteger(), q.field(S("WYS")).asInteger()}] = id;
        }
        zdb::Dataset c(m_db, &m_tr);
        c.setSql(S("select tc.*, chn.nazwa cecha_nazwa, cn.nazwa cennik_nazwa from tabelatyp_cecha tc left outer join "
                   "cecha_nazwa chn on tc.cecha_symbol = chn.cecha_symbol and chn.jezyk = :JEZYK left outer join "
                   "cennik_nazwa cn on tc.cennik_symbol = cn.cennik_symbol and cn.jezyk = :JEZYK where tc.sys_symbol = "
                   ":SYS_SYMBOL and tc.typ_symbol = :TYP_SYMBOL"));
        c.setParam(S("JEZYK"), jezyk);
        c.setParam(S("SYS_SYMBOL"), sysSymbol);
        c.setParam(S("TYP_SYMBOL"), typSymbol);
        c.open();
        // With the filter on, only features of the current cell would be visible while rows for
        // all cells are being added.
        cecha_cds.setFiltered(false);
        for (c.first(); !c.eof(); c.next()) {
            const auto it = idKomorki.find({c.field(S("SZER")).asInteger(), c.field(S("WYS")).asInteger()});
            // A feature whose size matches no loaded cell has no ROW_ID to hang on and is passed
            // over.
            if (it == idKomorki.end()) continue;
            cecha_cds.append();
            cecha_cds.field(S("ROW_ID")).setInteger(it->second);
            for (const char* n : {"SYS_SYMBOL", "TYP_SYMBOL", "SZER", "WYS", "CECHA_SYMBOL", "CENNIK_SYMBOL", "CECHA_NAZWA",
                                  "CENNIK_NAZWA"})
                cecha_cds.field(S(n)).setValue(c.field(S(n)).value());
            cecha_cds.post();
        }
        cecha_cds.setFiltered(true);
    }
    m_wczytywanie = false;
    // Must follow the loading of both datasets: it takes the snapshot and clears the change log,
    // so that the loaded rows do not count as changes in zmiany.
    przyjmijStan();
    tabela_cds.first();
    cecha_cds.refilter();
}

// Loads a price list's cells in the same way as TabelaTyp, but without colours and features; the
// feature dataset stays open and empty.
void TTabelaDane::TabelaCennik(const QString& cennikSymbol)
{
    m_typTab = tCennik;
    m_cennik = cennikSymbol;
    otworzPamiec();
    m_wczytywanie = true;
    {
        zdb::ControlsDisabled off{&tabela_cds};
        zdb::Dataset q(m_db, &m_tr);
        q.setSql(S("select * from tabelacennik where cennik_symbol =:CENNIK_SYMBOL"));
        q.setParam(S("CENNIK_SYMBOL"), cennikSymbol);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            tabela_cds.append();
            for (const char* n : {"CENNIK_SYMBOL", "SZER", "WYS"}) tabela_cds.field(S(n)).setValue(q.field(S(n)).value());
            tabela_cds.field(S("CENA")).setCurrency(q.field(S("CENA")).asCurrency());
            if (q.field(S("CENA")).isNull()) tabela_cds.field(S("CENA")).clear();
            tabela_cds.field(S("OLD_SZER")).setInteger(q.field(S("SZER")).asInteger());
            tabela_cds.field(S("OLD_WYS")).setInteger(q.field(S("WYS")).asInteger());
            tabela_cds.field(S("ROW_ID")).setInteger(m_nastepnyId++);
            tabela_cds.post();
        }
    }
    m_wczytywanie = false;
    // Makes the loaded rows the starting point for zmiany and for the comparison on saving.
    przyjmijStan();
    tabela_cds.first();
}

// Takes a copy of all cells keyed by ROW_ID. The rows are read by index, so the current cell does
// not move. The method serves both the snapshot and the state to be saved, which makes the two
// directly comparable.
std::map<int, TTabelaDane::Wiersz> TTabelaDane::biezace()
{
    std::map<int, Wiersz> out;
    // Comes first so that the copy is not taken while a row is still being edited.
    tabela_cds.checkBrowseMode();
    const int id = tabela_cds.fieldIndex(S("ROW_ID")), sz = tabela_cds.fieldIndex(S("SZER"));
    const int wy = tabela_cds.fieldIndex(S("WYS")), ko = tabela_cds.fieldIndex(S("KOLOR"));
    const int ce = tabela_cds.fieldIndex(S("CENA"));
    for (int r = 0; r < tabela_cds.recordCount(); ++r) {
        Wiersz w;
        w.szer = tabela_cds.valueAt(r, sz).toInt();
        w.wys = tabela_cds.valueAt(r, wy).toInt();
        const QVariant c = tabela_cds.valueAt(r, ce);
        w.cena = c.isValid() ? Currency::fromDouble(c.toDouble()) : Currency();
        // A missing price is held as a default Currency, so this flag is what still tells it from
        // a real zero.
        w.bezCeny = !c.isValid();
        if (ko >= 0) w.kolor = tabela_cds.valueAt(r, ko);
        out[tabela_cds.valueAt(r, id).toInt()] = w;
    }
    return out;
}

// Maps each ROW_ID to its features, and each feature to its item. Cells without features have no
// entry, and in price-list mode the result is empty.
std::map<int, std::map<QString, QString>> TTabelaDane::cechyWszystkie()
{
    std::map<int, std::map<QString, QString>> out;
    if (m_typTab != tTyp || !cecha_cds.isOpen()) return out;
    cecha_cds.checkBrowseMode();
    zdb::ControlsDisabled off{&cecha_cds};
    // The filter has to be off to reach the features of other cells, and is put back on before
    // returning, since the editing methods count on it.
    cecha_cds.setFiltered(false);
    const int id = cecha_cds.fieldIndex(S("ROW_ID")), ce = cecha_cds.fieldIndex(S("CECHA_SYMBOL"));
    const int cn = cecha_cds.fieldIndex(S("CENNIK_SYMBOL"));
    for (int r = 0; r < cecha_cds.recordCount(); ++r)
        out[cecha_cds.valueAt(r, id).toInt()][cecha_cds.valueAt(r, ce).toString()] = cecha_cds.valueAt(r, cn).toString();
    cecha_cds.setFiltered(true);
    return out;
}

// Gives the ROW_IDs of cells with at least one feature.
std::set<int> TTabelaDane::wierszeZCechami()
{
    std::set<int> out;
    for (const auto& [id, cechy] : cechyWszystkie())
        if (!cechy.empty()) out.insert(id);
    return out;
}

// Declares the data in memory to be what the database holds. Call it only after a load or a
// committed save: done earlier, it would make unsaved edits look as if they were stored.
void TTabelaDane::przyjmijStan()
{
    m_wczytane = biezace();
    m_wczytaneCechy = cechyWszystkie();
    tabela_cds.mergeChangeLog();
    if (cecha_cds.isOpen()) cecha_cds.mergeChangeLog();
}

// Lists the features of the current cell. The refilter makes sure the rows belong to the cell that
// is current now.
QList<CechaKomorki> TTabelaDane::cechyBiezacej()
{
    QList<CechaKomorki> out;
    if (m_typTab != tTyp || !cecha_cds.isOpen()) return out;
    cecha_cds.refilter();
    const int ce = cecha_cds.fieldIndex(S("CECHA_SYMBOL")), cn = cecha_cds.fieldIndex(S("CENNIK_SYMBOL"));
    const int cen = cecha_cds.fieldIndex(S("CECHA_NAZWA")), cnn = cecha_cds.fieldIndex(S("CENNIK_NAZWA"));
    for (int r = 0; r < cecha_cds.recordCount(); ++r)
        out.append({cecha_cds.valueAt(r, ce).toString(), cecha_cds.valueAt(r, cn).toString(),
                    cecha_cds.valueAt(r, cen).toString(), cecha_cds.valueAt(r, cnn).toString()});
    return out;
}

// Adds a feature to the current cell or changes the current one. A cell may hold a feature only
// once, so a second row with the same cecha is refused with false. The filter limits this search
// to the current cell; other cells may well have the same feature.
bool TTabelaDane::ustawCeche(const CechaKomorki& c, bool nowa)
{
    if (m_typTab != tTyp || tabela_cds.isEmpty()) return false;
    // When editing, the row being changed is left out of the search, or keeping its own feature
    // would count as a duplicate. For a new one, -1 leaves out no row.
    const int biezacy = nowa ? -1 : cecha_cds.recNo();
    const int ce = cecha_cds.fieldIndex(S("CECHA_SYMBOL"));
    for (int r = 0; r < cecha_cds.recordCount(); ++r)
        if (r != biezacy && cecha_cds.valueAt(r, ce).toString() == c.cecha) return false;
    try {
        if (nowa || cecha_cds.isEmpty()) cecha_cds.append();
        else cecha_cds.edit();
        cecha_cds.field(S("CECHA_SYMBOL")).setString(c.cecha);
        cecha_cds.field(S("CENNIK_SYMBOL")).setString(c.cennik);
        cecha_cds.field(S("CECHA_NAZWA")).setString(c.cechaNazwa);
        cecha_cds.field(S("CENNIK_NAZWA")).setString(c.cennikNazwa);
        cecha_cds.post();
    } catch (const std::exception&) {
        // A failed post leaves the row in edit mode; cancelling drops it so that the next action
        // starts from a settled dataset.
        if (cecha_cds.isEditing()) cecha_cds.cancel();
        return false;
    }
    return true;
}

void TTabelaDane::usunCeche()
{
    if (cecha_cds.isOpen() && !cecha_cds.isEmpty()) cecha_cds.deleteRecord();
}

// Gives each selected cell the colour and exactly the listed features, replacing those it had. The
// grid cell is brought in line and deselected; one that the dataset does not contain is left as it
// was, still selected.
void TTabelaDane::Zastosuj(TDBTabModel& tab, int kolor, const QList<CechaKomorki>& cechy)
{
    if (m_typTab != tTyp) return;
    for (int c = 1; c < tab.colCount(); ++c)
        for (int r = 1; r < tab.rowCount(); ++r) {
            TCell* k = tab.cell(c, r);
            if (!k || !k->Selected) continue;
            // The values must come in the order of the field names: height first, then width.
            if (!tabela_cds.locate(S("WYS;SZER"), {k->WYS, k->SZER})) continue;
            tabela_cds.edit();
            tabela_cds.field(S("KOLOR")).setInteger(kolor);
            tabela_cds.post();
            // The loop below deletes until the dataset looks empty, so the filter must show this
            // cell's features only; otherwise features of other cells would go too.
            cecha_cds.refilter();
            while (!cecha_cds.isEmpty()) {
                cecha_cds.first();
                cecha_cds.deleteRecord();
            }
            for (const CechaKomorki& x : cechy) {
                // The new-record handler fills in ROW_ID and the cell's keys, which is why only
                // four fields are set here.
                cecha_cds.append();
                cecha_cds.field(S("CECHA_SYMBOL")).setString(x.cecha);
                cecha_cds.field(S("CENNIK_SYMBOL")).setString(x.cennik);
                cecha_cds.field(S("CECHA_NAZWA")).setString(x.cechaNazwa);
                cecha_cds.field(S("CENNIK_NAZWA")).setString(x.cennikNazwa);
                cecha_cds.post();
            }
            k->cechy = !cechy.isEmpty();
            k->Selected = false;
            k->kolor = kolor;
        }
}

// Relies on the change logs that przyjmijStan clears after loading and saving.
bool TTabelaDane::zmiany() const
{
    return tabela_cds.changeCount() > 0 || (cecha_cds.isOpen() && cecha_cds.changeCount() > 0);
}

// Writes cells and features in one transaction, so either both are stored or neither. On an error
// the snapshot and the edits in memory stay as they were, so the user's changes are not lost.
void TTabelaDane::zapisz()
{
    tabela_cds.checkBrowseMode();
    if (cecha_cds.isOpen()) cecha_cds.checkBrowseMode();
    m_tr.ensureStarted();
    try {
        // Has to run before the features, which look up their cells under the new sizes.
        zapiszTabele();
        if (m_typTab == tTyp) zapiszCechy();
        m_tr.commitRetaining();
    } catch (...) {
        // A failure of the rollback itself is swallowed so that the caller gets the error that
        // stopped the save.
        try { m_tr.rollbackRetaining(); } catch (const std::exception&) {}
        throw;
    }
    // Saved: what is in memory is now the table as read.
    m_wczytywanie = true;
    {
        zdb::ControlsDisabled off{&tabela_cds};
        const int keep = tabela_cds.recNo();
        for (tabela_cds.first(); !tabela_cds.eof(); tabela_cds.next()) {
            tabela_cds.edit();
            // The old size now has to match what was just stored. These edits enter the change log
            // as well, and przyjmijStan below removes them from it.
            tabela_cds.field(S("OLD_SZER")).setInteger(tabela_cds.field(S("SZER")).asInteger());
            tabela_cds.field(S("OLD_WYS")).setInteger(tabela_cds.field(S("WYS")).asInteger());
            tabela_cds.post();
        }
        // Returns to the row the user was on, held within the number of rows.
        if (keep >= 0 && !tabela_cds.isEmpty()) tabela_cds.setRecNo(std::min(keep, tabela_cds.recordCount() - 1));
    }
    m_wczytywanie = false;
    przyjmijStan();
}

// Brings the database table in line with memory in the order delete, update, insert. Deleted and
// renamed rows free their sizes first, so a new cell can take a size that another has just given
// up.
void TTabelaDane::zapiszTabele()
{
    const bool typ = m_typTab == tTyp;
    const QString tabela = typ ? S("tabelatyp") : S("tabelacennik");
    const QString wlasciciel = typ ? S("sys_symbol = :SYS_SYMBOL and typ_symbol = :TYP_SYMBOL")
                                   : S("cennik_symbol = :CENNIK_SYMBOL");
    QVariantMap bazowe;
    if (typ) {
        bazowe[S("SYS_SYMBOL")] = m_sys;
        bazowe[S("TYP_SYMBOL")] = m_typ;
    } else {
        bazowe[S("CENNIK_SYMBOL")] = m_cennik;
    }
    const std::map<int, Wiersz> teraz = biezace();

    // Rows of the table as read that are gone.
    std::set<Klucz> zajete;
    for (const auto& [id, w] : m_wczytane) {
        if (teraz.count(id)) {
            // Collects the sizes still held in the database, by their old values; each rename
            // below keeps the set up to date.
            zajete.insert({w.szer, w.wys});
            continue;
        }
        QVariantMap p = bazowe;
        p[S("OLD_SZER")] = w.szer;
        p[S("OLD_WYS")] = w.wys;
        m_db.executeSql(S("delete from ") + tabela + S(" where ") + wlasciciel +
                            S(" and szer = :OLD_SZER and wys = :OLD_WYS"),
                        p, &m_tr);
    }

    // Changed rows, by their old key. A row whose new key another row still
    // holds waits for it; a circle of renames goes through a free width.
    // A row is written only while its price and colour are still those read:
    // a row another user changed or deleted meanwhile stops the save.
    struct Zmiana { Klucz stary; Klucz nowy; Wiersz w; const Wiersz* przeczytany; };
    std::vector<Zmiana> czekajace;
    for (const auto& [id, w] : teraz) {
        const auto it = m_wczytane.find(id);
        if (it == m_wczytane.end()) continue;
        const Wiersz& s = it->second;
        // A null colour reads as 0 through toInt, so nullness is compared separately.
        const bool kolorInny = typ && (s.kolor.isNull() != w.kolor.isNull() || s.kolor.toInt() != w.kolor.toInt());
        if (s.szer == w.szer && s.wys == w.wys && s.cena == w.cena && !kolorInny) continue;
        // The pointer refers into m_wczytane, which stays unchanged until the save is over.
        czekajace.push_back({{s.szer, s.wys}, {w.szer, w.wys}, w, &s});
    }
    // Writes one row and moves its entry among the held sizes. With przeczytany given, the row
    // must still have the price and colour that were read; without it only the size is matched.
    auto uaktualnij = [&](const Klucz& stary, const Klucz& nowy, const Wiersz& w, const Wiersz* przeczytany) {
        QVariantMap p = bazowe;
        p[S("OLD_SZER")] = stary.first;
        p[S("OLD_WYS")] = stary.second;
        p[S("SZER")] = nowy.first;
        p[S("WYS")] = nowy.second;
        p[S("CENA")] = QVariant::fromValue(w.cena);
        QString sql = S("update ") + tabela + S(" set szer = :SZER, wys = :WYS, cena = :CENA");
        if (typ) {
            p[S("KOLOR")] = w.kolor;
            sql += S(", kolor = :KOLOR");
        }
        sql += S(" where ") + wlasciciel + S(" and szer = :OLD_SZER and wys = :OLD_WYS");
        if (przeczytany) {
            p[S("OLD_CENA")] = przeczytany->bezCeny ? QVariant() : QVariant::fromValue(przeczytany->cena);
            // An ordinary = is not true for two nulls; this form lets a price read as null match
            // one that is still null.
            sql += S(" and cena is not distinct from :OLD_CENA");
            if (typ) {
                p[S("OLD_KOLOR")] = przeczytany->kolor;
                sql += S(" and kolor is not distinct from :OLD_KOLOR");
            }
        }
        // No row matched: a second query by size alone tells whether the cell is gone or was only
        // changed, and so which error is raised.
        if (wykonaj(m_db, m_tr, sql, p) == 0) {
            QVariantMap k = bazowe;
            k[S("OLD_SZER")] = stary.first;
            k[S("OLD_WYS")] = stary.second;
            const bool jest = m_db.queryValue(S("select 1 from ") + tabela + S(" where ") + wlasciciel +
                                                  S(" and szer = :OLD_SZER and wys = :OLD_WYS"),
                                              k, &m_tr).isValid();
            konflikt(!jest, stary);
        }
        zajete.erase(stary);
        zajete.insert(nowy);
    };
    while (!czekajace.empty()) {
        bool postep = false;
        for (auto it = czekajace.begin(); it != czekajace.end();) {
            // With A going from 600 x 1000 to 700 x 1000 and B from 700 x 1000 to 800 x 1000, A
            // waits in the first pass, B is written and frees 700, and A follows in the second
            // pass.
            if (it->nowy == it->stary || !zajete.count(it->nowy)) {
                uaktualnij(it->stary, it->nowy, it->w, it->przeczytany);
                it = czekajace.erase(it);
                postep = true;
            } else {
                ++it;
            }
        }
        // Another pass is worthwhile only if this one freed a size. Without progress the remaining
        // rows block one another.
        if (postep) continue;
        Zmiana& z = czekajace.front();
        std::set<Klucz> docelowe;
        // The temporary size must not be one that a waiting row wants, or that row would be
        // blocked in turn.
        for (const Zmiana& x : czekajace) docelowe.insert(x.nowy);
        // The search runs down from the largest width at the row's own height. If A and B swap 600
        // and 700, A is parked here, B moves to 600, and A then takes 700.
        int wolna = TDBTabModel::kMaxSize;
        while (wolna >= TDBTabModel::kMinSize &&
               (zajete.count({wolna, z.stary.second}) || docelowe.count({wolna, z.stary.second})))
            --wolna;
        if (wolna < TDBTabModel::kMinSize) throw zdb::DbError(S("No free width to rename through"));
        const Klucz tymczasowy{wolna, z.stary.second};
        // This write already stores the new price and colour, so testing for the values read would
        // fail when the row moves on to its final size.
        uaktualnij(z.stary, tymczasowy, z.w, z.przeczytany);
        z.stary = tymczasowy;
        z.przeczytany = nullptr;   // checked on its first write
    }

    // New rows.
    for (const auto& [id, w] : teraz) {
        // Rows known from the snapshot were dealt with above; what is left was added since.
        if (m_wczytane.count(id)) continue;
        QVariantMap p = bazowe;
        p[S("SZER")] = w.szer;
        p[S("WYS")] = w.wys;
        p[S("CENA")] = QVariant::fromValue(w.cena);
        if (typ) {
            p[S("KOLOR")] = w.kolor;
            m_db.executeSql(S("insert into tabelatyp (sys_symbol, typ_symbol, szer, wys, cena, kolor) values "
                              "(:SYS_SYMBOL, :TYP_SYMBOL, :SZER, :WYS, :CENA, :KOLOR)"),
                            p, &m_tr);
        } else {
            m_db.executeSql(S("insert into tabelacennik (cennik_symbol, szer, wys, cena) values "
                              "(:CENNIK_SYMBOL, :SZER, :WYS, :CENA)"),
                            p, &m_tr);
        }
    }
}

// Saves the feature differences of each cell that is still in memory. For a cell that was not in
// the snapshot, the old set counts as empty and its features are all inserted.
void TTabelaDane::zapiszCechy()
{
    const std::map<int, Wiersz> teraz = biezace();
    const auto cechy = cechyWszystkie();
    // Stands in for a missing entry; being static, it can be bound by reference for cells without
    // features.
    static const std::map<QString, QString> brak;
    for (const auto& [id, w] : teraz) {
        const auto ci = cechy.find(id);
        const auto& nowe = ci == cechy.end() ? brak : ci->second;
        const auto si = m_wczytaneCechy.find(id);
        const auto& stare = (si == m_wczytaneCechy.end() || !m_wczytane.count(id)) ? brak : si->second;
        if (nowe == stare) continue;
        // Uses the current size, not the one read, because the cell itself was renamed just before
        // in the same transaction.
        QVariantMap p{{S("SYS_SYMBOL"), m_sys}, {S("TYP_SYMBOL"), m_typ}, {S("SZER"), w.szer}, {S("WYS"), w.wys}};
        // The cell's features follow its row: a cell another user deleted
        // takes none, and a feature row is replaced only while it holds the
        // item read.
        if (m_wczytane.count(id) &&
            !m_db.queryValue(S("select 1 from tabelatyp where sys_symbol = :SYS_SYMBOL and typ_symbol = :TYP_SYMBOL "
                               "and szer = :SZER and wys = :WYS"),
                             p, &m_tr).isValid())
            konflikt(true, {w.szer, w.wys});
        // Removals come before insertions. A feature whose item changes from X to Y is deleted
        // with X here and inserted with Y below.
        for (const auto& [cecha, cennik] : stare) {
            const auto n = nowe.find(cecha);
            if (n != nowe.end() && n->second == cennik) continue;
            p[S("CECHA_SYMBOL")] = cecha;
            p[S("OLD_CENNIK_SYMBOL")] = cennik;
            // Zero rows deleted means the feature is gone or holds another item by now, which
            // stops the save as a conflict.
            if (wykonaj(m_db, m_tr,
                        S("delete from tabelatyp_cecha where sys_symbol = :SYS_SYMBOL and typ_symbol = :TYP_SYMBOL "
                          "and szer = :SZER and wys = :WYS and cecha_symbol = :CECHA_SYMBOL "
                          "and cennik_symbol = :OLD_CENNIK_SYMBOL"),
                        p) == 0)
                konflikt(false, {w.szer, w.wys});
        }
        for (const auto& [cecha, cennik] : nowe) {
            const auto s = stare.find(cecha);
            // Unchanged pairs are already in the database, and inserting them again would
            // duplicate them.
            if (s != stare.end() && s->second == cennik) continue;
            p[S("CECHA_SYMBOL")] = cecha;
            p[S("CENNIK_SYMBOL")] = cennik;
            m_db.executeSql(S("insert into tabelatyp_cecha (cecha_symbol, cennik_symbol, sys_symbol, szer, typ_symbol, wys) "
                              "values (:CECHA_SYMBOL, :CENNIK_SYMBOL, :SYS_SYMBOL, :SZER, :TYP_SYMBOL, :WYS)"),
                            p, &m_tr);
        }
    }
}

}  // namespace cennik
