/*
 * Makes the item editor's decisions on datasets handed in by the caller, with no widget involved.
 * UstawZbioryEdytoraPozycji comes first and gives every dataset its statements, handlers or memory
 * fields; the small functions after it then fill or adjust the current item row and leave posting
 * to the caller. The system list takes a path of its own: WczytajSystemy merges the links of all
 * selected items into one memory list, the user edits that, and ZapiszSystemy turns the recorded
 * changes into deletes and upserts for each of those items. Both work in the transaction passed in
 * and do not commit it.
 */
#include "pricelist/CenEditLogika.h"

#include <set>

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "pricelist/RabatDealerskiLogika.h"

namespace cennik {

namespace sql {
#define S QStringLiteral
const QString Cennik = S("select * from CENNIK where cennik_symbol = :CENNIK_symbol");
// The select reads every column, but only those listed here are written, so a new editable column
// has to be added to both the insert and the update. RABAT is missing because it is a calculated
// field, not a column to store.
const QString CennikUpdate[4] = {
    S("insert into CENNIK (CENA, CENNIK_SYMBOL, DO_OFERTY, DO_OKNA, FILOSC, GRUPA_SYMBOL, JM, KOD, LP, MARZA, "
      "PICTURE, PKWIU, PRODUCENT_ID, RABAT_SYSTEMU, RABAT1, RABAT2, RABAT3, SYMBOL, TAB, U, UKRYJ, VAT, WALUTA, WEB) "
      "values (:CENA, :CENNIK_SYMBOL, :DO_OFERTY, :DO_OKNA, :FILOSC, :GRUPA_SYMBOL, :JM, :KOD, :LP, :MARZA, "
      ":PICTURE, :PKWIU, :PRODUCENT_ID, :RABAT_SYSTEMU, :RABAT1, :RABAT2, :RABAT3, :SYMBOL, :TAB, :U, :UKRYJ, :VAT, "
      ":WALUTA, :WEB)"),
    S("update CENNIK set CENA = :CENA, CENNIK_SYMBOL = :CENNIK_SYMBOL, DO_OFERTY = :DO_OFERTY, DO_OKNA = :DO_OKNA, "
      "FILOSC = :FILOSC, GRUPA_SYMBOL = :GRUPA_SYMBOL, JM = :JM, KOD = :KOD, LP = :LP, MARZA = :MARZA, PICTURE = "
      ":PICTURE, PKWIU = :PKWIU, PRODUCENT_ID = :PRODUCENT_ID, RABAT_SYSTEMU = :RABAT_SYSTEMU, RABAT1 = :RABAT1, "
      "RABAT2 = :RABAT2, RABAT3 = :RABAT3, SYMBOL = :SYMBOL, TAB = :TAB, U = :U, UKRYJ = :UKRYJ, VAT = :VAT, "
      "WALUTA = :WALUTA, WEB = :WEB where CENNIK_SYMBOL = :OLD_CENNIK_SYMBOL"),
    S("delete from CENNIK where CENNIK_SYMBOL = :OLD_CENNIK_SYMBOL"), QString()};
const QString CennikNazwa = S("select * from CENNIK_NAZWA where cennik_symbol = :CENNIK_SYMBOL");
const QString CennikNazwaUpdate[4] = {
    S("insert into CENNIK_NAZWA (CENNIK_SYMBOL, JEZYK, NAZWA) values (:CENNIK_SYMBOL, :JEZYK, :NAZWA)"),
    S("update CENNIK_NAZWA set CENNIK_SYMBOL = :CENNIK_SYMBOL, JEZYK = :JEZYK, NAZWA = :NAZWA where CENNIK_SYMBOL = "
      ":OLD_CENNIK_SYMBOL and JEZYK = :OLD_JEZYK"),
    S("delete from CENNIK_NAZWA where CENNIK_SYMBOL = :OLD_CENNIK_SYMBOL and JEZYK = :OLD_JEZYK"), QString()};
const QString CennikParam = S("select * from CENNIK_PARAM where CENNIK_SYMBOL = :CENNIK_SYMBOL order by nazwa");
// The parameter's name is part of its key, so a rename finds the row through :OLD_NAZWA.
const QString CennikParamUpdate[4] = {
    S("insert into CENNIK_PARAM (CENNIK_SYMBOL, NAZWA, OPIS, WARTOSC) values (:CENNIK_SYMBOL, :NAZWA, :OPIS, "
      ":WARTOSC)"),
    S("update CENNIK_PARAM set CENNIK_SYMBOL = :CENNIK_SYMBOL, NAZWA = :NAZWA, OPIS = :OPIS, WARTOSC = :WARTOSC "
      "where CENNIK_SYMBOL = :OLD_CENNIK_SYMBOL and NAZWA = :OLD_NAZWA"),
    S("delete from CENNIK_PARAM where CENNIK_SYMBOL = :OLD_CENNIK_SYMBOL and NAZWA = :OLD_NAZWA"), QString()};
// The language is tested in the join, not in a where clause, so a unit without a name in that
// language is still listed, with a null name.
const QString Jm = S("select jm.jm, jmn.nazwa from jm left outer join jm_nazwa jmn on jm.jm = jmn.jm and jmn.jezyk = "
                     ":JEZYK");
// Returns one row per link, so a system linked to three of the selected items comes back three
// times; WczytajSystemy folds these into one.
const QString SystemCennikWczytaj =
    S("select sc.*, sn.nazwa from systemcennik sc left outer join system_nazwa sn on sn.sys_symbol = sc.sys_symbol "
      "and sn.jezyk = :JEZYK where sc.cennik_symbol in (%1)");
// Removes every combination of the two lists: 2 items and 3 systems cover up to 6 links.
const QString SystemCennikUsun = S("delete from systemcennik where cennik_symbol in (%1) and  sys_symbol in (%2)");
// Matching on the whole pair lets a link that already exists be written again without a duplicate
// key error.
const QString SystemCennikZapisz =
    S("update or insert into systemcennik (sys_symbol,cennik_symbol) values  (:sys_symbol,:cennik_symbol) matching "
      "(sys_symbol,cennik_symbol)");
#undef S
}  // namespace sql

namespace bledy {
#define S QStringLiteral
// PK_CENNIK_NAZWA stands before PK_CENNIK, which is its beginning, so that a first-match search
// does not take a name error for a symbol error. The last rule points to SYMBOL, the other symbol
// rules to CENNIK_SYMBOL.
const std::vector<RegulaBledu> Cennik = {
    {S("PK_CENNIK_NAZWA"), 523, kNazwaIstnieje, QString()},
    {S("PK_CENNIK"), 531, kSymbolIstnieje, S("CENNIK_SYMBOL")},
    {S("E_SYMBOLEXISTS"), 531, kSymbolIstnieje, S("CENNIK_SYMBOL")},
    {S("CENNIK_SYMBOL_UNIQUE"), 531, kSymbolIstnieje, S("SYMBOL")},
};
const std::vector<RegulaBledu> CennikNazwa = {
    {S("PK_CENNIK_NAZWA"), 523, kNazwaIstnieje, QString()},
    {S("CENNIKNAZWA_UNIQUE"), 121, S("Element o tej nazwie już istnieje."), QString()},
};
#undef S
}  // namespace bledy

void UstawZbioryEdytoraPozycji(zdb::Dataset& Cennik_IBQ, zdb::Dataset& CennikNazwa_IBQ, zdb::Dataset& CennikParam_IBQ,
                               zdb::Dataset& Waluta_IBQ, zdb::Dataset& Vat_IBQ, zdb::Dataset& jm_IBQ,
                               zdb::Dataset& Jezyk_IBQ, zdb::Dataset& systemcennik_cds)
{
    Cennik_IBQ.setName(QStringLiteral("Cennik_IBQ"));
    Cennik_IBQ.setSql(sql::Cennik);
    UstawUpdate(Cennik_IBQ, sql::CennikUpdate);
    Cennik_IBQ.setGeneratorField(QStringLiteral("CENNIK_SYMBOL"));
    Cennik_IBQ.addCalcField(QStringLiteral("RABAT"), zdb::FieldType::Float);
    // Only RABAT1 and RABAT2 enter the combined discount; RABAT3 does not.
    Cennik_IBQ.onCalcFields = [](zdb::Dataset& d) {
        d.field(QStringLiteral("RABAT"))
            .setDouble(RabatLaczny(d.field(QStringLiteral("RABAT1")).asDouble(), d.field(QStringLiteral("RABAT2")).asDouble()));
    };
    CennikNazwa_IBQ.setName(QStringLiteral("CennikNazwa_IBQ"));
    CennikNazwa_IBQ.setSql(sql::CennikNazwa);
    UstawUpdate(CennikNazwa_IBQ, sql::CennikNazwaUpdate);
    CennikNazwa_IBQ.setMaster(&Cennik_IBQ);
    CennikParam_IBQ.setName(QStringLiteral("CennikParam_IBQ"));
    CennikParam_IBQ.setSql(sql::CennikParam);
    UstawUpdate(CennikParam_IBQ, sql::CennikParamUpdate);
    CennikParam_IBQ.setMaster(&Cennik_IBQ);
    // The handler holds a reference to the item dataset, which therefore has to outlive its use.
    // The key is read when the parameter is added, so it is that of the item current at that
    // moment.
    CennikParam_IBQ.onNewRecord = [&Cennik_IBQ](zdb::Dataset& d) {
        d.field(QStringLiteral("CENNIK_SYMBOL")).setValue(Cennik_IBQ.field(QStringLiteral("CENNIK_SYMBOL")).value());
        d.field(QStringLiteral("WARTOSC")).setInteger(0);
    };
    Waluta_IBQ.setName(QStringLiteral("Waluta_IBQ"));
    Waluta_IBQ.setSql(sql::WalutaSymbole);
    Vat_IBQ.setName(QStringLiteral("Vat_IBQ"));
    Vat_IBQ.setSql(sql::Vat);
    jm_IBQ.setName(QStringLiteral("jm_IBQ"));
    jm_IBQ.setSql(sql::Jm);
    Jezyk_IBQ.setName(QStringLiteral("Jezyk_IBQ"));
    Jezyk_IBQ.setSql(sql::Jezyk);
    systemcennik_cds.setName(QStringLiteral("systemcennik_cds"));
    PrzygotujListeSystemow(systemcennik_cds);
}

// Expects the new row to be ready for writing already. LP is that of the group's last item, so 7
// gives the new item 8.
void NowaPozycja(zdb::Dataset& c, const QString& GRUPA_SYMBOL, int LP, zdb::Dataset& Waluta_IBQ, zdb::Dataset& Vat_IBQ,
                 zdb::Dataset& jm_IBQ)
{
    c.field(QStringLiteral("GRUPA_SYMBOL")).setString(GRUPA_SYMBOL);
    for (const char* f : {"MARZA", "RABAT1", "RABAT2", "UKRYJ", "TAB", "CENA", "WEB"})
        c.field(QString::fromLatin1(f)).setInteger(0);
    c.field(QStringLiteral("DO_OKNA")).setInteger(1);
    c.field(QStringLiteral("DO_OFERTY")).setInteger(1);
    // The value comes from the list's current row, which is the first one only while nobody has
    // moved it. A closed or empty list leaves the field as it is; the same holds for VAT and unit.
    if (Waluta_IBQ.isOpen() && !Waluta_IBQ.isEmpty())
        c.field(QStringLiteral("WALUTA")).setValue(Waluta_IBQ.field(QStringLiteral("WALUTA")).value());
    if (Vat_IBQ.isOpen() && !Vat_IBQ.isEmpty())
        c.field(QStringLiteral("VAT")).setValue(Vat_IBQ.field(QStringLiteral("VAT")).value());
    if (jm_IBQ.isOpen() && !jm_IBQ.isEmpty())
        c.field(QStringLiteral("JM")).setValue(jm_IBQ.field(QStringLiteral("JM")).value());
    c.field(QStringLiteral("LP")).setInteger(LP + 1);
}

// The two flags are independent: TAB 1 with RABAT_SYSTEMU 0 locks the price but leaves the
// discounts open.
PolaPozycji WlaczonePola(zdb::Dataset& Cennik_IBQ)
{
    PolaPozycji p;
    const bool tab = Cennik_IBQ.field(QStringLiteral("TAB")).asInteger() != 0;
    p.cena = !tab;
    p.rabaty = Cennik_IBQ.field(QStringLiteral("RABAT_SYSTEMU")).asInteger() == 0;
    return p;
}

void CenaZTabeli(zdb::Dataset& Cennik_IBQ)
{
    // The row has to be in edit state before a field is set, and it stays there unposted.
    Cennik_IBQ.edit();
    Cennik_IBQ.field(QStringLiteral("CENA")).setInteger(0);
}

void WalutaJednostki(zdb::Dataset& Cennik_IBQ, const std::function<QString()>& walutaPodstawowa)
{
    // Leaving here for other units means the base currency is not asked for, so an empty function
    // does harm only with "%", where calling it throws.
    if (Cennik_IBQ.field(QStringLiteral("JM")).asString() != QLatin1String("%")) return;
    const QString w = walutaPodstawowa();
    // Without this test a row that already has the right currency would be put into edit state for
    // nothing.
    if (Cennik_IBQ.field(QStringLiteral("WALUTA")).asString() == w) return;
    Cennik_IBQ.edit();
    Cennik_IBQ.field(QStringLiteral("WALUTA")).setString(w);
}

// Starts from the defaults of WidokPozycji and changes only what differs for three known groups.
// The comparison is exact, including case; any other group keeps both tabs and the feature
// formula.
WidokPozycji WidokDlaGrupy(const QString& gr)
{
    WidokPozycji w;
    w.fxTyp = fxCechy;
    if (gr == QLatin1String("RABATY")) {
        w.parametry = w.rysunek = false;
        w.cenaPanel = false;
        w.iloscPanel = false;
        w.cenaProcent = true;
    } else if (gr == QLatin1String("USLUGI")) {
        w.parametry = w.rysunek = false;
        w.fxTyp = fxDodatek;
    } else if (gr == QLatin1String("DODATKI")) {
        w.parametry = false;
        w.doOknaOferty = true;
        w.fxTyp = fxDodatek;
    }
    return w;
}

// ---- System list -----------------------------------------------------------------

void PrzygotujListeSystemow(zdb::Dataset& cds)
{
    using T = zdb::FieldType;
    auto sys = PoleListy("SYS_SYMBOL", T::String, 40);
    sys.nullable = false;
    auto cen = PoleListy("CENNIK_SYMBOL", T::String, 40);
    cen.nullable = false;
    cds.setMemoryFields({sys, cen, PoleListy("NAZWA", T::String, 400), PoleListy("COUNT", T::Integer)});
    // The list holds one row per system however many items are linked to it; COUNT says how many
    // of them are.
    cds.setUniqueField(QStringLiteral("SYS_SYMBOL"));
}

// With items A (systems S1, S2) and B (S1), the list becomes S1 with COUNT 2 and S2 with COUNT 1.
void WczytajSystemy(zdb::Database& db, zdb::Transaction& tr, zdb::Dataset& cds, const QStringList& pozycje,
                    const QString& cennikSymbol, const QString& jezyk)
{
    cds.close();
    // Opened before the early return, so the list is usable even when no item is selected.
    cds.open();
    if (pozycje.isEmpty()) return;
    QVariantMap params{{QStringLiteral("JEZYK"), jezyk}};
    // InLista also adds the items' values to params, so it has to run before the query does.
    const QString in = InLista(QStringLiteral("C"), pozycje, params);
    zdb::Statement st(db, &tr);
    st.prepare(sql::SystemCennikWczytaj.arg(in));
    const auto rows = st.rows(params);
    // The select uses sc.*, so column positions depend on the table and are looked up by name.
    // Both names have to stay in the query, as the loop indexes rows with them.
    int cSys = -1, cNazwa = -1;
    for (size_t c = 0; c < st.columns().size(); ++c) {
        if (st.columns()[c].name.compare(QLatin1String("SYS_SYMBOL"), Qt::CaseInsensitive) == 0) cSys = int(c);
        if (st.columns()[c].name.compare(QLatin1String("NAZWA"), Qt::CaseInsensitive) == 0) cNazwa = int(c);
    }
    zdb::ControlsDisabled cd{&cds};
    for (const auto& row : rows) {
        const QVariant sys = row[static_cast<size_t>(cSys)];
        if (cds.locate(QStringLiteral("SYS_SYMBOL"), sys)) {
            cds.edit();
            cds.field(QStringLiteral("COUNT")).setInteger(cds.field(QStringLiteral("COUNT")).asInteger() + 1);
            cds.post();
            continue;
        }
        cds.append();
        cds.field(QStringLiteral("SYS_SYMBOL")).setValue(sys);
        // Fills the required field only; ZapiszSystemy takes the items from its own argument and
        // ignores this value.
        cds.field(QStringLiteral("CENNIK_SYMBOL")).setString(cennikSymbol);
        cds.field(QStringLiteral("NAZWA")).setValue(row[static_cast<size_t>(cNazwa)]);
        cds.field(QStringLiteral("COUNT")).setInteger(1);
        cds.post();
    }
    // Makes the loaded rows the unchanged baseline. Without it ZapiszSystemy would take each of
    // them for a user's change and link every listed system to all selected items.
    cds.mergeChangeLog();
    cds.first();
}

// Changed rows apply to all items in `pozycje`, while untouched rows keep their links as they are:
// a system linked to 1 of 3 items stays so unless its row is changed.
void ZapiszSystemy(zdb::Database& db, zdb::Transaction& tr, zdb::Dataset& cds, const QStringList& pozycje)
{
    // Settles a row still being edited, so that the change count below includes it.
    cds.checkBrowseMode();
    if (!cds.isOpen() || cds.changeCount() == 0 || pozycje.isEmpty()) return;
    const int fSys = cds.fieldIndex(QStringLiteral("SYS_SYMBOL"));
    QStringList usun;
    std::set<QString> niezmienione;
    for (const auto& d : cds.deletedRows()) usun << d[static_cast<size_t>(fSys)].toString();
    for (int r = 0; r < cds.recordCount(); ++r) {
        const QString teraz = cds.valueAt(r, fSys).toString();
        if (cds.updateStatusAt(r) == zdb::Dataset::UpdateStatus::Unmodified) {
            niezmienione.insert(teraz);
            continue;
        }
        const auto& zaladowane = cds.loadedValues(r);
        // A row switched from S1 to S2 puts S1 on the delete list; S2 is written by the last loop.
        // A row without loaded values has no earlier symbol to remove.
        if (!zaladowane.empty() && zaladowane[static_cast<size_t>(fSys)].toString() != teraz)
            usun << zaladowane[static_cast<size_t>(fSys)].toString();
    }
    QStringList doUsuniecia;
    // A symbol still held by an untouched row is kept, because the last loop skips such rows and
    // would not restore its links.
    for (const QString& s : usun)
        if (!s.isEmpty() && !niezmienione.count(s) && !doUsuniecia.contains(s)) doUsuniecia << s;
    if (!doUsuniecia.isEmpty()) {
        QVariantMap p;
        // Both lists share one parameter map, and the prefixes C and S keep their names apart.
        const QString inC = InLista(QStringLiteral("C"), pozycje, p);
        const QString inS = InLista(QStringLiteral("S"), doUsuniecia, p);
        db.executeSql(sql::SystemCennikUsun.arg(inC, inS), p, &tr);
    }
    zdb::Statement st(db, &tr);
    st.prepare(sql::SystemCennikZapisz);
    // Has to follow the delete: a system removed and then added again is on the delete list too,
    // and the reverse order would lose its new links. Two changed rows and 3 items make 6
    // executions.
    for (int r = 0; r < cds.recordCount(); ++r) {
        if (cds.updateStatusAt(r) == zdb::Dataset::UpdateStatus::Unmodified) continue;
        for (const QString& c : pozycje) {
            st.setParams({{QStringLiteral("SYS_SYMBOL"), cds.valueAt(r, fSys)}, {QStringLiteral("CENNIK_SYMBOL"), c}});
            st.execute();
        }
    }
}

}  // namespace cennik
