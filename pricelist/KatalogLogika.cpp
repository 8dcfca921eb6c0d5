/*
 * Holds the widget-free part of the catalogue editors: bound query texts and small functions that
 * decide on keys, error texts, margins and selections. SelKeys and InLista work as a pair, turning
 * a selection into the parameters of an "in" list. FiltrujKlawisz judges single typed characters,
 * and ZnajdzBlad turns a server message into a text and a field to focus. The language of the last
 * saved name lives in the user INI, and both functions that use it cope with a missing INI.
 */
#include "pricelist/KatalogLogika.h"
#include "pricelist/RabatDealerskiLogika.h"

#include <cmath>

#include "common/Common.h"
#include "common/Translate.h"
#include "platform/db/Dataset.h"
#include "platform/ini/IniFile.h"

namespace cennik {

namespace sql {
// Shortens the texts below; undefined after them so that a one-letter macro does not reach the
// rest of the code.
#define S QStringLiteral
const QString Waluta = S("select * from WALUTA");
const QString WalutaSymbole = S("select WALUTA from WALUTA");
const QString Vat = S("select * from VAT");
const QString Jezyk = S("select jezyk,def from JEZYK");


// Gives the direct parent, which is null for a top group.
const QString GrupaNadrzedna = S("select parent_symbol from cennikgr where grupa_symbol = :GRUPA_SYMBOL");


// The language test stands in the join, not in the where clause, so a group without a name in that
// language is still listed, with a null name. The queries below that join names rely on the same
// placement.
const QString WyborGr =
    S("select cg.*, cn.nazwa from cennikgr cg left outer join cennikgr_nazwa cn on cg.grupa_symbol = cn.grupa_symbol "
      "and cn.jezyk = :JEZYK where cg.parent_symbol is null order by cg.lp");
const QString WyborPodgrupy =
    S("select cg.*,  cn.nazwa from cennikgr cg left outer join cennikgr_nazwa cn on cg.grupa_symbol = "
      "cn.grupa_symbol and cn.jezyk = :JEZYK where cg.parent_symbol = :GRUPA_SYMBOL order by cg.lp");
const QString WyborPozycje =
    S("select c.*, cn.nazwa cennik_nazwa, jmn.nazwa jmn from cennik c left outer join cennik_nazwa cn on "
      "c.cennik_symbol = cn.cennik_symbol and cn.jezyk = :JEZYK left outer join jm_nazwa jmn on c.jm = jmn.jm and "
      "jmn.jezyk = :JEZYK where c.grupa_symbol = :GRUPA_SYMBOL order by c.lp");
const QString GrupaPozycji = S("select grupa_symbol from cennik where cennik_symbol = :CENNIK_SYMBOL");
const QString WyborCechy =
    S("select c.*, cn.nazwa, cn.opis, cn.jezyk from cecha c left outer join cecha_nazwa cn on c.cecha_symbol = "
      "cn.cecha_symbol and cn.jezyk = :JEZYK order by c.lp");
const QString WyborCechyTypu =
    S("select tc.*, cn.nazwa, cn.opis, cn.jezyk from typ_cecha tc left outer join cecha_nazwa cn on tc.cecha_symbol "
      "= cn.cecha_symbol and cn.jezyk = :JEZYK where tc.sys_symbol = :SYS_SYMBOL and tc.typ_symbol = :TYP_SYMBOL "
      "order by tc.lp");
// A value is offered when its item is assigned to this system or to no system at all. An item
// assigned only to system B is therefore hidden in system A.
const QString WyborWartosciCechy =
    S("select cw.*, cn.nazwa, cn.opis, cn.jezyk, c.* from cecha_wartosc cw left outer join cennik_nazwa cn on "
      "cw.cennik_symbol = cn.cennik_symbol and cn.JEZYK = :JEZYK left outer join cennik c on cw.cennik_symbol = "
      "c.cennik_symbol where cw.cecha_symbol = :CECHA_SYMBOL and ( c.cennik_symbol in (select sc.cennik_symbol from "
      "systemcennik sc where sc.sys_symbol = :SYS_SYMBOL )   or c.cennik_symbol not in (select sc.cennik_symbol from "
      "systemcennik sc) ) order by cw.lp");
#undef S
}  // namespace sql

// Prefix "K" with the keys "X" and "Y" gives ":K0,:K1" and sets K0 = "X", K1 = "Y". Two lists in
// one statement need different prefixes, or the second overwrites the first one's values. An empty
// result would make "in ()" invalid, so pass at least one key, as SelKeys always does.
QString InLista(const QString& prefix, const QStringList& keys, QVariantMap& params)
{
    QStringList marks;
    marks.reserve(keys.size());
    for (int i = 0; i < keys.size(); ++i) {
        const QString name = prefix + QString::number(i);
        marks << QLatin1Char(':') + name;
        params.insert(name, keys[i]);
    }
    return marks.join(QLatin1Char(','));
}

bool FiltrujKlawisz(KlawiszeSymbolu zestaw, QChar& c)
{
    if (c == QChar(8)) return true;
    // Handled before the sets are consulted, so a blank yields "_" even for Parametr, where a
    // typed "_" is refused.
    if (c == QLatin1Char(' ')) {
        c = QLatin1Char('_');
        return true;
    }
    // Only ASCII letters and digits are recognised; a letter such as "ą" is dropped in every set.
    const ushort u = c.unicode();
    const bool cyfra = u >= '0' && u <= '9';
    const bool male = u >= 'a' && u <= 'z';
    const bool duze = u >= 'A' && u <= 'Z';
    switch (zestaw) {
    case KlawiszeSymbolu::Pelne: return cyfra || male || duze || u == '_';
    case KlawiszeSymbolu::Male: return cyfra || male || u == '_';
    case KlawiszeSymbolu::Parametr: return cyfra || male || duze;
    }
    return false;
}

QString NazwaParametru(const QString& text)
{
    // The whole name has to match; one that merely contains a reserved name is kept.
    for (const QString& r : FxReservedNames)
        if (text.compare(r, Qt::CaseInsensitive) == 0) return QStringLiteral("?");
    return text;
}

std::optional<double> MarzaZnoszacaRabat(double rabat1, double rabat2)
{
    const double laczny = RabatLaczny(rabat1, rabat2);
    // Stops infinity and NaN before the margin is calculated.
    if (!std::isfinite(laczny)) return std::nullopt;
    return MarzaZnoszaca(laczny);
}

BladWpisu ZnajdzBlad(const std::vector<RegulaBledu>& reguly, const QString& komunikat, const QString& prefiks)
{
    // The first match wins and case matters, so a narrower fragment must stand before a broader
    // one that fits the same message. An empty fragment would match everything.
    for (const RegulaBledu& r : reguly)
        if (komunikat.contains(r.fragment)) return {Translate(r.tekst, r.textId), r.pole, true};
    return {prefiks.isEmpty() ? komunikat : prefiks + QLatin1Char('\r') + komunikat, QString(), false};
}

template <class L, class F> static QStringList keysOf(const L& list, const QString& own, F f)
{
    // With no entry or a single one the list is not read at all: the editor's own symbol is used,
    // so the result is never empty.
    if (list.Count() <= 1) return {own};
    QStringList out;
    for (const auto& it : list.Items()) out << f(it);
    return out;
}

QStringList SelKeys(const TTypList& list, const QString& own)
{
    return keysOf(list, own, [](const TTypPK& p) { return p.typ_symbol; });
}

QStringList SelKeys(const TCennikList& list, const QString& own)
{
    return keysOf(list, own, [](const TCennikPK& p) { return p.cennik_symbol; });
}

bool WierszSrebrny(int count, int zaznaczonych)
{
    // With 3 records selected, a row found in 2 of them is silver and one found in all 3 is not;
    // with a single record no row is.
    return zaznaczonych > 1 && count < zaznaczonych;
}

QString JezykNazwy()
{
    return UserIni ? UserIni->readString(QStringLiteral("lng"), QStringLiteral("jezyk"), QString()) : QString();
}

void ZapamietajJezykNazwy(const QString& jezyk)
{
    if (!UserIni) return;
    // This runs after a name has been posted, so a failed write must not look like a failed save.
    try {
        UserIni->writeString(QStringLiteral("lng"), QStringLiteral("jezyk"), jezyk);
    } catch (...) {
        // A settings file that cannot be written keeps the old language.
    }
}

// ---- Shared by the editors' logic ---------------------------------------------

void UstawUpdate(zdb::Dataset& ds, const QString (&u)[4])
{
    // The array's type fixes the count at four, so a shorter table does not compile; the order
    // within it is up to the caller.
    ds.setUpdateSql({u[0], u[1], u[2], u[3]});
}

zdb::FieldDef PoleListy(const char* name, zdb::FieldType t, int size)
{
    // Members not set here keep the defaults of FieldDef.
    zdb::FieldDef d;
    d.name = QString::fromLatin1(name);
    d.type = t;
    d.size = size;
    return d;
}

}  // namespace cennik
