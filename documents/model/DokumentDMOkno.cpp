// TFDokumentDM: the window total and the feature choices of a sash (the type's
// features with their default items, items allowed per system, single
// features read and set, the default sash, feature quantities and the lists
// of systems in use).

#include "documents/model/DokumentDM.h"

#include "documents/model/DokumentSql.h"
#include "documents/model/UWycena.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/ui/MessageService.h"

#include <QSet>
#include <algorithm>

namespace {

// Besides naming columns, kSkrzydloId is also the name of the bound parameter :SKRZYDLO_ID, so its
// text has to match the SQL below.
const QString kCechaSymbol = QStringLiteral("CECHA_SYMBOL");
const QString kCennikSymbol = QStringLiteral("CENNIK_SYMBOL");
const QString kSkrzydloId = QStringLiteral("SKRZYDLO_ID");

// The rows of a select with bound parameters in the document's transaction.
std::vector<std::vector<QVariant>> zapytanie(TFDokumentDM& dm, const QString& sql, const QVariantMap& params,
                                             std::vector<zdb::FieldDef>* kolumny = nullptr)
{
    // Using the same transaction as the updates in this file lets a select see rows changed but
    // not yet committed.
    zdb::Statement s(dm.mainDM().IBDatabase1(), &dm.mainDM().IBTransaction1());
    s.prepare(sql);
    // The column descriptions are available once the statement is prepared. podsumujIloscCechy
    // needs them to turn a scaled integer back into a number.
    if (kolumny) *kolumny = s.columns();
    return s.rows(params);
}

// NULL and empty text both come out as an empty string, so callers can't tell them apart. Text
// that arrives as raw bytes is read as UTF-8.
QString tekst(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return QString();
    if (v.typeId() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

// A NUMERIC value of a visible row (read as a number) as Currency.
Currency kwota(zdb::Dataset& ds, int row, int pole)
{
    // A negative index means the list has no such column. It counts as zero, as a missing value
    // does, so lists with different columns can share pozycje.
    if (pole < 0) return Currency();
    const QVariant v = ds.valueAt(row, pole);
    return v.isValid() ? Currency::fromDouble(v.toDouble()) : Currency();
}

int flaga(zdb::Dataset& ds, int row, int pole)
{
    if (pole < 0) return 0;
    const QVariant v = ds.valueAt(row, pole);
    return v.isValid() ? v.toInt() : 0;
}

// The features or add-ons visible in a list, as the window total reads them.
std::vector<TPozycjaOkna> pozycje(zdb::Dataset& ds)
{
    std::vector<TPozycjaOkna> out;
    // A closed list contributes no positions, so the total is still computed from the rest.
    if (!ds.isOpen()) return out;
    // The column positions are looked up once for all rows. Reading by row and column leaves the
    // list's current row where it is.
    const int ilosc = ds.fieldIndex(QStringLiteral("ILOSC")), cena = ds.fieldIndex(QStringLiteral("CENA")),
              cenaCen = ds.fieldIndex(QStringLiteral("CENA_CEN")), marza = ds.fieldIndex(QStringLiteral("MARZA")),
              jm = ds.fieldIndex(QStringLiteral("JM")), rabat = ds.fieldIndex(QStringLiteral("RABAT"));
    for (int row = 0; row < ds.recordCount(); ++row) {
        TPozycjaOkna p;
        p.ilosc = kwota(ds, row, ilosc);
        p.cena = kwota(ds, row, cena);
        p.cenaCen = kwota(ds, row, cenaCen);
        p.marza = kwota(ds, row, marza);
        // A unit of "%" marks the quantity as a percentage. Spaces around the sign are ignored.
        p.procent = jm >= 0 && ds.valueAt(row, jm).toString().trimmed() == QLatin1String("%");
        // Only the value 1 turns the discount on; NULL, a missing column or another number leaves
        // it off.
        p.rabat = flaga(ds, row, rabat) == 1;
        out.push_back(p);
    }
    return out;
}

// "'S1','S2'": each symbol as a quoted literal, quotes doubled.
QString listaSymboli(const std::vector<std::vector<QVariant>>& rows)
{
    // No rows give an empty string, not a pair of quotes, so a caller building an SQL list has to
    // handle that case. A symbol A'B becomes 'A''B', and a NULL symbol becomes ''.
    QStringList out;
    for (const auto& r : rows) {
        QString s = tekst(r.at(0));
        s.replace(QLatin1Char('\''), QStringLiteral("''"));
        out << QLatin1Char('\'') + s + QLatin1Char('\'');
    }
    return out.join(QLatin1Char(','));
}

}  // namespace

// ---------------------------------------------------------------------------
// Window total

void TFDokumentDM::PodsumujOkno()
{
    // Gathers the sashes with their features and the window's add-ons, lets PoliczOkno compute the
    // three sums, and writes them to the window row. An aborted operation ends quietly; other
    // standard exceptions are shown as a message.
    zdb::Dataset& ok = Okno_IBQ;
    zdb::Dataset& sk = Skrzydlo_IBQ;
    if (!ok.isOpen() || ok.isEmpty()) return;
    try {
        const Currency rabat = ok.field(QStringLiteral("RABAT")).asCurrency();
        std::vector<TSkrzydloOkna> skrzydla;
        if (sk.isOpen() && !sk.isEmpty()) {
            // Moving to a sash shows its features. The current sash is read
            // first and the others after it (the sums do not depend on the
            // order), so a window of one sash needs no move at all.
            sk.checkBrowseMode();
            SkrzydloCecha_IBQ.checkBrowseMode();
            // recNo may be negative when no row is current; the walk then starts at row 0 and also
            // ends there.
            const int biezace = std::max(sk.recNo(), 0);
            for (int i = 0; i < sk.recordCount(); ++i) {
                // The walk wraps around: with three sashes and row 1 current, the order is 1, 2,
                // 0.
                const int row = (biezace + i) % sk.recordCount();
                if (sk.recNo() != row) sk.setRecNo(row);
                TSkrzydloOkna s;
                s.oknoCena = sk.field(QStringLiteral("OKNO_CENA")).asCurrency();
                s.oknoCenaTab = sk.field(QStringLiteral("OKNO_CENA_TAB")).asCurrency();
                s.oknoMarza = sk.field(QStringLiteral("OKNO_MARZA")).asCurrency();
                // The feature list follows the current sash, so it can be read only after the move
                // above.
                s.cechy = pozycje(SkrzydloCecha_IBQ);
                skrzydla.push_back(std::move(s));
            }
            // Puts the user back on the sash that was current, which also brings back its feature
            // list.
            if (sk.recNo() != biezace) sk.setRecNo(biezace);
        }
        // A pending edit of an add-on is settled first, so that the total counts it.
        oknododatek_ibq.checkBrowseMode();
        const TCenyOkna ceny = PoliczOkno(rabat, skrzydla, pozycje(oknododatek_ibq));
        // A window already being edited stays in that edit, and its other pending changes are
        // stored together with the totals.
        if (!ok.isEditing()) ok.edit();
        ok.field(QStringLiteral("CENA_CEN")).setCurrency(ceny.cenaCen);
        ok.field(QStringLiteral("CENA")).setCurrency(ceny.cena);
        ok.field(QStringLiteral("MARZA")).setCurrency(ceny.marza);
        // Posting also runs the window's afterPost handler set in setupPola, which recalculates
        // the display fields of sashes, features and add-ons.
        ok.post();
    } catch (const zdb::AbortOperation&) {
    } catch (const std::exception& e) {
        context().messages().show(platform::MessageIcon::Error, QStringLiteral("Error..."), QString::fromUtf8(e.what()));
    }
}

// ---------------------------------------------------------------------------
// Features of a type

void TFDokumentDM::WstawCechyTypu(const QString& sysSymbol, const QString& typSymbol)
{
    // Brings the sash's features in line with the type in three steps: read the type's features,
    // delete the rows that don't belong or are fixed, then add what is missing. A feature that
    // stays keeps the item chosen for it.
    zdb::Dataset& sc = SkrzydloCecha_IBQ;
    // The features refer to the sash: it is stored first.
    Skrzydlo_IBQ.checkBrowseMode();
    sc.checkBrowseMode();
    // The outer joins keep a feature even when its item, unit or a name in the document language
    // is missing; those columns are then NULL.
    const auto typowe = zapytanie(
        *this,
        QStringLiteral("select tc.cecha_symbol, tc.cennik_symbol, chn.nazwa cecha_nazwa, cn.nazwa cennik_nazwa, c.jm, "
                       "jmn.nazwa jmn, tc.drukuj, tc.blokada, tc.rabat, tc.drukrys, tc.drukuj_ilosc, tc.drukuj_cena, "
                       "tc.fontcolor, tc.fontstyle, tc.typdok, tc.lp from typ_cecha tc "
                       "left outer join cecha_nazwa chn on chn.cecha_symbol = tc.cecha_symbol and chn.jezyk = :JEZYK "
                       "left outer join cennik_nazwa cn on cn.cennik_symbol = tc.cennik_symbol and cn.jezyk = :JEZYK "
                       "left outer join cennik c on c.cennik_symbol = tc.cennik_symbol "
                       "left outer join jm_nazwa jmn on jmn.jm = c.jm and jmn.jezyk = :JEZYK "
                       "where tc.sys_symbol = ") + tekstParametru("SYS_SYMBOL") +
            QStringLiteral(" and tc.typ_symbol = ") + tekstParametru("TYP_SYMBOL") + QStringLiteral(" order by tc.lp"),
        {{QStringLiteral("JEZYK"), Okno_IBQ.param(QStringLiteral("JEZYK"))},
         {QStringLiteral("SYS_SYMBOL"), sysSymbol},
         {QStringLiteral("TYP_SYMBOL"), typSymbol}});
    // These are positions in the select above, so the order here must match its column list
    // exactly. A column added in one place has to be added in the other.
    enum { Cecha, Cennik, CechaNazwa, CennikNazwa, Jm, Jmn, Drukuj, Blokada, Rabat, Drukrys, DrukujIlosc, DrukujCena,
           FontColor, FontStyle, TypDok, Lp };
    QSet<QString> symbole;
    for (const auto& t : typowe) symbole.insert(tekst(t[Cecha]));

    if (sc.isOpen()) {
        // Rows of features the type does not have, and rows the type fixes,
        // go; the fixed ones come back below with the type's default.
        const int cechaPole = sc.fieldIndex(kCechaSymbol), blokadaPole = sc.fieldIndex(QStringLiteral("BLOKADA")),
                  idPole = sc.fieldIndex(QStringLiteral("SKRZYDLOCECHA_ID"));
        // The ids are collected first and the rows deleted afterwards, because deleting during the
        // walk would shift the row numbers and skip rows.
        QVariantList doUsuniecia;
        for (int row = 0; row < sc.recordCount(); ++row) {
            const QString cecha = sc.valueAt(row, cechaPole).toString();
            // If the type has features A and B and the sash has A, B (fixed) and C, then B and C
            // are deleted; A stays and B is added again below.
            if (!symbole.contains(cecha) || flaga(sc, row, blokadaPole) == 1) doUsuniecia << sc.valueAt(row, idPole);
        }
        for (const QVariant& id : doUsuniecia)
            if (sc.locate(QStringLiteral("SKRZYDLOCECHA_ID"), id)) sc.deleteRecord();

        for (const auto& t : typowe) {
            const QString cecha = tekst(t[Cecha]);
            // A feature already in the list is not added again, and only its order number LP is
            // brought up to date.
            if (sc.locate(kCechaSymbol, cecha)) {
                // Comparing first avoids writing rows whose order number has not changed.
                if (sc.field(QStringLiteral("LP")).value() != t[Lp]) {
                    sc.edit();
                    sc.field(QStringLiteral("LP")).setValue(t[Lp]);
                    sc.post();
                }
                continue;
            }
            sc.append();
            sc.field(kCechaSymbol).setString(cecha);
            sc.field(kCennikSymbol).setValue(t[Cennik]);
            sc.field(QStringLiteral("CENNIK_NAZWA")).setValue(t[CennikNazwa]);
            sc.field(QStringLiteral("CECHA_NAZWA")).setValue(t[CechaNazwa]);
            sc.field(QStringLiteral("JM")).setValue(t[Jm]);
            sc.field(QStringLiteral("JMN")).setValue(t[Jmn]);
            // Pairs each field with its column in the select, so the values are copied unchanged,
            // NULL included.
            const struct { const char* pole; int kolumna; } flagi[] = {
                {"DRUKUJ", Drukuj},           {"BLOKADA", Blokada},     {"RABAT", Rabat},
                {"DRUKRYS", Drukrys},         {"DRUKUJ_ILOSC", DrukujIlosc}, {"DRUKUJ_CENA", DrukujCena},
                {"FONTCOLOR", FontColor},     {"FONTSTYLE", FontStyle}, {"TYPDOK", TypDok},
                {"LP", Lp}};
            for (const auto& f : flagi) sc.field(QString::fromLatin1(f.pole)).setValue(t[std::size_t(f.kolumna)]);
            // The type's select supplies no value for these two flags, so a new row starts with
            // both at 0.
            sc.field(QStringLiteral("BLOKADA_ILOSC")).setInteger(0);
            sc.field(QStringLiteral("BLOKADA_CENA")).setInteger(0);
            sc.post();
        }
        sc.close();
    }
    // The list is read afresh after the changes. One that was closed on entry has had no rows
    // changed and is simply opened here.
    sc.open();
    sc.first();
}

void TFDokumentDM::dajWartoscDomyslnaCechyTypu(const QString& sysSymbol, const QString& typSymbol,
                                               const QString& cechaSymbol, QString& cennikSymbol, QString& cennikNazwa)
{
    const auto r = zapytanie(
        *this,
        QStringLiteral("select tc.cennik_symbol, cn.nazwa from typ_cecha tc left outer join cennik_nazwa cn on "
                       "tc.cennik_symbol = cn.cennik_symbol and cn.jezyk = :JEZYK where tc.sys_symbol = ") +
            tekstParametru("SYS_SYMBOL") + QStringLiteral(" and tc.typ_symbol = ") + tekstParametru("TYP_SYMBOL") +
            QStringLiteral(" and tc.cecha_symbol = ") + tekstParametru("CECHA_SYMBOL"),
        {{QStringLiteral("JEZYK"), Okno_IBQ.param(QStringLiteral("JEZYK"))},
         {QStringLiteral("SYS_SYMBOL"), sysSymbol},
         {QStringLiteral("TYP_SYMBOL"), typSymbol},
         {QStringLiteral("CECHA_SYMBOL"), cechaSymbol}});
    // Both outputs are always overwritten: they become empty when the type lacks the feature. The
    // name alone is empty when it has no entry in the document language.
    cennikSymbol = r.empty() ? QString() : tekst(r[0][0]);
    cennikNazwa = r.empty() ? QString() : tekst(r[0][1]);
}

bool TFDokumentDM::SprawdzTypSystem(const QString& typSymbol, const QString& sysSymbol)
{
    // The pair exists if the select returns at least one row; the value 1 itself is not used.
    return !zapytanie(*this,
                      QStringLiteral("select 1 from typ where typ_symbol = ") + tekstParametru("TYP_SYMBOL") +
                          QStringLiteral(" and sys_symbol = ") + tekstParametru("SYS_SYMBOL"),
                      {{QStringLiteral("TYP_SYMBOL"), typSymbol}, {QStringLiteral("SYS_SYMBOL"), sysSymbol}})
                .empty();
}

bool TFDokumentDM::sprawdzSystemCennik(const QString& sysSymbol, const QString& cennikSymbol)
{
    const auto r = zapytanie(*this,
                             QStringLiteral("select sys_symbol from systemcennik where cennik_symbol = ") +
                                 tekstParametru("CENNIK_SYMBOL"),
                             {{QStringLiteral("CENNIK_SYMBOL"), cennikSymbol}});
    // An item with no rows in systemcennik is not restricted and fits every system. Once it has
    // rows, only the systems listed there are accepted: with rows S1 and S2, S3 is refused.
    if (r.empty()) return true;
    for (const auto& w : r)
        if (tekst(w[0]) == sysSymbol) return true;
    return false;
}

void TFDokumentDM::sprawdzWartosciCechZSystemem()
{
    // Walks the features of the current sash and replaces items its system does not allow with the
    // type's default. Each row costs one query, and each replaced row a second one.
    zdb::Dataset& sc = SkrzydloCecha_IBQ;
    zdb::Dataset& sk = Skrzydlo_IBQ;
    if (!sc.isOpen() || !sk.isOpen() || sk.isEmpty()) return;
    const QString sys = sk.field(QStringLiteral("SYS_SYMBOL")).asString();
    const QString typ = sk.field(QStringLiteral("TYP_SYMBOL")).asString();
    sc.first();
    while (!sc.eof()) {
        if (!sprawdzSystemCennik(sys, sc.field(kCennikSymbol).asString())) {
            QString symbol, nazwa;
            // If the type does not have this feature, symbol and name come back empty and the
            // row's item is cleared.
            dajWartoscDomyslnaCechyTypu(sys, typ, sc.field(kCechaSymbol).asString(), symbol, nazwa);
            sc.edit();
            sc.field(kCennikSymbol).setString(symbol);
            sc.field(QStringLiteral("CENNIK_NAZWA")).setString(nazwa);
            sc.post();
        }
        sc.next();
    }
}

// ---------------------------------------------------------------------------
// Single features of the current sash

QString TFDokumentDM::sprCecha(const QString& cechaSymbol)
{
    // Reads the stored value from the database, so an edit still open in the feature list is not
    // seen. An empty result can mean no sash, no such feature or no item chosen.
    if (!Skrzydlo_IBQ.isOpen() || Skrzydlo_IBQ.isEmpty()) return QString();
    const auto r = zapytanie(*this,
                             QStringLiteral("select cennik_symbol from skrzydlocecha where skrzydlo_id = :SKRZYDLO_ID "
                                            "and cecha_symbol = ") + tekstParametru("CECHA_SYMBOL"),
                             {{kSkrzydloId, Skrzydlo_IBQ.field(kSkrzydloId).value()},
                              {QStringLiteral("CECHA_SYMBOL"), cechaSymbol}});
    return r.empty() ? QString() : tekst(r[0][0]);
}

namespace {

// Sets one column of a feature of the current sash in the database and
// re-reads the feature list on the feature that was current.
void ustawKolumneCechy(TFDokumentDM& dm, const QString& kolumna, const QVariant& wartosc, const QString& cecha)
{
    // The column name becomes part of the SQL text, as a name can't be bound as a parameter, so
    // callers pass fixed names. The value and the keys are bound.
    zdb::Dataset& sk = dm.Skrzydlo_IBQ;
    zdb::Dataset& sc = dm.SkrzydloCecha_IBQ;
    if (!sk.isOpen() || sk.isEmpty()) return;
    // Edits of the list are stored first, so re-reading loses nothing.
    sc.checkBrowseMode();
    // The row's id is remembered because its position may differ after the list is read again. It
    // stays invalid when the list is closed or empty.
    const QVariant biezaca = sc.isOpen() && !sc.isEmpty() ? sc.field(QStringLiteral("SKRZYDLOCECHA_ID")).value() : QVariant();
    // The update goes past the dataset and changes every row of this feature in the sash; if there
    // is none, it changes nothing.
    dm.mainDM().IBDatabase1().executeSql(
        QStringLiteral("update skrzydlocecha set %1 = :WARTOSC where skrzydlo_id = :SKRZYDLO_ID and cecha_symbol = ")
                .arg(kolumna) + tekstParametru("CECHA_SYMBOL"),
        {{QStringLiteral("WARTOSC"), wartosc}, {kSkrzydloId, sk.field(kSkrzydloId).value()},
         {QStringLiteral("CECHA_SYMBOL"), cecha}},
        &dm.mainDM().IBTransaction1());
    // The list does not know of the direct update, so it has to be closed and opened to show the
    // new value.
    sc.close();
    sc.open();
    if (biezaca.isValid()) sc.locate(QStringLiteral("SKRZYDLOCECHA_ID"), biezaca);
}

}  // namespace

void TFDokumentDM::setCecha(const QString& cechaSymbol, const QString& cennikSymbol)
{
    ustawKolumneCechy(*this, QStringLiteral("cennik_symbol"), cennikSymbol, cechaSymbol);
}

void TFDokumentDM::setCechaDrukuj(const QString& cechaSymbol, int drukuj)
{
    ustawKolumneCechy(*this, QStringLiteral("drukuj"), drukuj, cechaSymbol);
}

void TFDokumentDM::DomyslnyWybor(int skrzydloId)
{
    // The feature list is closed before the sash it belongs to, and both stay closed while their
    // parameters change.
    def_SkrzydloCecha_IBQ.close();
    def_skrzydlo_ibq.close();
    const QVariant jezyk = Okno_IBQ.param(QStringLiteral("JEZYK"));
    def_skrzydlo_ibq.setParam(kSkrzydloId, skrzydloId);
    def_skrzydlo_ibq.setParam(QStringLiteral("JEZYK"), jezyk);
    def_SkrzydloCecha_IBQ.setParam(QStringLiteral("JEZYK"), jezyk);
    def_skrzydlo_ibq.open();
    // The feature list may already have been opened along with its sash, so it is opened here only
    // if needed.
    if (!def_SkrzydloCecha_IBQ.isOpen()) def_SkrzydloCecha_IBQ.open();
}

// ---------------------------------------------------------------------------
// Over the document

// The open document's id (a new document has it from the generator).
static QVariant dokumentId(TFDokumentDM& dm)
{
    zdb::Dataset& d = dm.Dokument_IBQ;
    // The row's own id comes first; without a row, the id set as the query's parameter is used.
    if (d.isOpen() && !d.isEmpty()) return d.field(QStringLiteral("DOKUMENT_ID")).value();
    return d.param(QStringLiteral("DOKUMENT_ID"));
}

double TFDokumentDM::podsumujIloscCechy(const QString& cechaSymbol)
{
    // Adds up the feature's quantity times the window's quantity over the whole document: 2 in a
    // window ordered 3 times and 1 in a window ordered 5 times give 11.
    std::vector<zdb::FieldDef> kolumny;
    const auto r = zapytanie(
        *this,
        QStringLiteral("select sum(sc.ilosc * o.ilosc) from OKNO o left outer join SKRZYDLO s on o.OKNO_ID = s.OKNO_ID "
                       "left outer join skrzydlocecha sc on s.SKRZYDLO_ID = sc.SKRZYDLO_ID where o.dokument_id = "
                       ":DOKUMENT_ID and sc.cecha_symbol = ") + tekstParametru("CECHA_SYMBOL"),
        {{QStringLiteral("DOKUMENT_ID"), dokumentId(*this)}, {QStringLiteral("CECHA_SYMBOL"), cechaSymbol}}, &kolumny);
    // A sum over no rows is NULL, not 0. The result -1 therefore tells "not in the document" apart
    // from a real total of 0.
    if (r.empty() || !r[0][0].isValid() || r[0][0].isNull()) return -1;
    const QVariant& v = r[0][0];
    // A NUMERIC sum arrives as a whole number plus a scale: 1250 with two decimals is 12.5.
    // Reading it directly would give 1250.
    if (kolumny[0].type == zdb::FieldType::Numeric) return Currency::fromScaled(v.toLongLong(), kolumny[0].scale).toDouble();
    return v.toDouble();
}

QString TFDokumentDM::DajListeSystemowWDok()
{
    // Each system appears once, in no fixed order, since the select does not sort.
    return listaSymboli(zapytanie(*this,
                                  QStringLiteral("select distinct sys_symbol from skrzydlo where dokument_id = :DOKUMENT_ID"),
                                  {{QStringLiteral("DOKUMENT_ID"), dokumentId(*this)}}));
}

QString TFDokumentDM::DajListeSystemowWOknie()
{
    // Without a current window there is no id to ask for, and the result is the same empty string
    // as for a window without sashes.
    if (!Okno_IBQ.isOpen() || Okno_IBQ.isEmpty()) return QString();
    return listaSymboli(zapytanie(*this, QStringLiteral("select distinct sys_symbol from skrzydlo where okno_id = :OKNO_ID"),
                                  {{QStringLiteral("OKNO_ID"), Okno_IBQ.field(QStringLiteral("OKNO_ID")).value()}}));
}
