/*
 * Builds the SQL of the catalogue choosers and holds their rules for prices and name matching,
 * without any state of its own. For a system filter the order is fixed: RozbierzListeSystemow
 * splits the list, its size goes to the query builder, and UstawSystemy binds the same list to the
 * dataset using that query. The other functions turn single values into what a parameter or a grid
 * cell needs.
 */
#include "documents/choosers/WyborKatalogu.h"

#include "common/Money.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

// Walks the text once with two flags: inQuote while between quotes, quoted once the current entry
// has had a quote. Text between a closing quote and the next comma is ignored, so "'A' x, B" gives
// "A" and "B".
QStringList RozbierzListeSystemow(const QString& lista)
{
    QStringList out;
    QString cur;
    bool inQuote = false, quoted = false;
    auto flush = [&] {
        // Spaces inside quotes belong to the symbol and stay; an unquoted entry is trimmed.
        const QString s = quoted ? cur : cur.trimmed();
        if (!s.trimmed().isEmpty()) out << s;
        cur.clear();
        quoted = false;
    };
    for (int i = 0; i < lista.size(); ++i) {
        const QChar c = lista[i];
        if (inQuote) {
            if (c == QLatin1Char('\'')) {
                if (i + 1 < lista.size() && lista[i + 1] == QLatin1Char('\'')) {
                    cur += c;
                    ++i;
                } else {
                    inQuote = false;
                }
            } else {
                cur += c;
            }
        } else if (c == QLatin1Char('\'')) {
            inQuote = true;
            quoted = true;
            // Drops the spaces collected between the comma and the opening quote, which would
            // otherwise become part of the symbol.
            cur.clear();
        } else if (c == QLatin1Char(',')) {
            flush();
        } else if (!quoted) {
            cur += c;
        }
    }
    // The last entry has no comma after it. An entry whose closing quote is missing ends here too.
    flush();
    return out;
}

namespace {

// For n = 2 the list reads ":SYS0, :SYS1". n must be above 0, since "in ()" is not valid SQL, and
// the surrounding query must call the price list c. The "not in" half keeps items assigned to no
// system.
QString filtrSystemow(int n)
{
    QStringList p;
    for (int i = 0; i < n; ++i) p << QStringLiteral(":SYS%1").arg(i);
    return QStringLiteral("(c.cennik_symbol in (select sc.cennik_symbol from systemcennik sc where sc.sys_symbol in (") +
           p.join(QStringLiteral(", ")) +
           QStringLiteral(")) or c.cennik_symbol not in (select sc.cennik_symbol from systemcennik sc))");
}

}  // namespace

// The outer joins keep items and units that have no name in the chosen language. DO_OKNA and
// DO_OFERTY are compared with LIKE, so "%" accepts any value except null.
QString SqlPozycjiGrupy(int liczbaSystemow)
{
    QString sql = QStringLiteral(
        "select c.*, cn.nazwa cennik_nazwa, jmn.nazwa jmn from cennik c "
        "left outer join cennik_nazwa cn on c.cennik_symbol = cn.cennik_symbol and cn.jezyk = :JEZYK "
        "left outer join jm_nazwa jmn on c.jm = jmn.jm and jmn.jezyk = :JEZYK "
        "where c.grupa_symbol = :GRUPA_SYMBOL and c.ukryj = 0 and c.do_okna like :DO_OKNA and c.do_oferty like :DO_OFERTY ");
    if (liczbaSystemow > 0) sql += QStringLiteral("and ") + filtrSystemow(liczbaSystemow) + QLatin1Char(' ');
    return sql + QStringLiteral("order by c.lp");
}

// Supplies the CENA, JM, WALUTA, TAB and PICTURE columns that TFWyborPozycji reads. The conditions
// on c drop allowed values whose item is not in cennik, although that join is an outer one.
QString SqlWartosciCechy(int liczbaSystemow)
{
    QString sql = QStringLiteral(
        "select cw.*, cn.nazwa, cn.opis, cn.jezyk, c.grupa_symbol, c.jm, c.picture, c.cena, c.waluta, c.tab, jmn.nazwa jmn "
        "from cecha_wartosc cw "
        "left outer join cennik_nazwa cn on cw.cennik_symbol = cn.cennik_symbol and cn.JEZYK = :JEZYK "
        "left outer join cennik c on cw.cennik_symbol = c.cennik_symbol "
        "left outer join jm_nazwa jmn on c.jm = jmn.jm and jmn.jezyk = :JEZYK "
        "where cw.cecha_symbol = :CECHA_SYMBOL and c.grupa_symbol = :GRUPA_SYMBOL and c.ukryj = 0 ");
    if (liczbaSystemow > 0) sql += QStringLiteral("and ") + filtrSystemow(liczbaSystemow) + QLatin1Char(' ');
    return sql + QStringLiteral("order by LP");
}

QString SqlGrup()
{
    return QStringLiteral(
        "select cg.*, cn.jezyk, cn.nazwa from cennikgr cg left outer join cennikgr_nazwa cn on "
        "cg.grupa_symbol = cn.grupa_symbol and cn.jezyk = :JEZYK where cg.parent_symbol = :PARENT_SYMBOL order by cg.lp");
}

// Several allowed items can share a group; distinct folds their rows into one.
QString SqlGrupCechy()
{
    return QStringLiteral(
        "select distinct g.lp, c.grupa_symbol, gn.nazwa from cecha_wartosc cw "
        "left outer join cennik c on cw.cennik_symbol = c.cennik_symbol "
        "left outer join cennikgr g on c.grupa_symbol = g.grupa_symbol "
        "left outer join cennikgr_nazwa gn on c.grupa_symbol = gn.grupa_symbol and gn.jezyk = :JEZYK "
        "where cw.cecha_symbol = :CECHA_SYMBOL");
}

QString SqlSystemow()
{
    return QStringLiteral(
        "select s.*, sn.jezyk, sn.nazwa system_nazwa from system s left outer join system_nazwa sn "
        "on s.sys_symbol = sn.sys_symbol and sn.jezyk = :JEZYK where s.typ like :TYP and s.sys_symbol like :SYS_SYMBOL "
        "and s.ukryj = 0 ORDER BY LP");
}

// typ is read twice, t for the name and t1 for the picture, and the where clause ties both to the
// same type and system. The outer joins keep types without a name or a picture.
QString SqlTypow()
{
    return QStringLiteral(
        "select r.rys, t.typ_symbol, tn.nazwa typ_nazwa, t.lp from (typ t left outer join typ_nazwa tn on "
        "t.sys_symbol = tn.sys_symbol and t.typ_symbol = tn.typ_symbol and tn.jezyk = :JEZYK), "
        "(typ t1 left outer join rys r on t1.typ_symbol = r.rys_symbol) where t.typ_symbol = t1.typ_symbol and "
        "t.sys_symbol = t1.sys_symbol and t.sys_symbol = :SYS_SYMBOL and t.typ_symbol like :TYP_SYMBOL and "
        "t.ukryj = 0 ORDER BY LP");
}

QString GrupaPozycji(zdb::Database& db, const QString& cennikSymbol)
{
    if (cennikSymbol.isEmpty()) return QString();
    return db
        .queryValue(QStringLiteral("select grupa_symbol from cennik where cennik_symbol = :CENNIK_SYMBOL"),
                    {{QStringLiteral("CENNIK_SYMBOL"), cennikSymbol}})
        .toString();
}

// Names follow the position in the list, so the query must have been built for exactly
// systemy.size() systems.
void UstawSystemy(zdb::Dataset& ds, const QStringList& systemy)
{
    for (int i = 0; i < systemy.size(); ++i) ds.setParam(QStringLiteral("SYS%1").arg(i), systemy[i]);
}

// Index 1 gives "0" and index 2 gives "1"; a negative index, as a combo without a selection has,
// also means all.
QString ParametrRodzaju(int indeks)
{
    return indeks <= 0 ? QStringLiteral("%") : QString::number(indeks - 1);
}

std::optional<double> CenaPozycji(Currency cena, const QString& jm, const QString& waluta,
                                  const QString& walutaProgramu, const std::function<double(const QString&)>& kurs)
{
    // Both early returns come before any rate is asked for, so percentages and items already in
    // the program's currency have a price even when no rate is known.
    if (jm.trimmed() == QLatin1String("%")) return cena.toDouble();
    if (waluta.trimmed() == walutaProgramu.trimmed()) return cena.toDouble();
    // A rate is positive; anything else (unknown, empty) means no rate.
    const double k1 = kurs(waluta), k2 = kurs(walutaProgramu);
    // Written as a negation so that NaN is refused as well. With a price of 100, an item rate of 4
    // and a program rate of 2 the result is 200.
    if (!(k1 > 0) || !(k2 > 0)) return std::nullopt;
    return cena.toDouble() * k1 / k2;
}

QString TekstCeny(const std::optional<double>& cena, const QString& jm, const MoneyFormat& f)
{
    if (!cena) return QString();
    if (jm.trimmed() == QLatin1String("%")) return f.formatNumber(*cena, 15, 2);
    return f.formatCurrency(*cena, 15, 2);
}

// An empty filter is answered first because indexOf would find it at 0. A result of 0 is a real
// match, so callers test for >= 0: "bia" in "Klamka Biała" gives 7.
int PozycjaFiltra(const QString& nazwa, const QString& filtr)
{
    if (filtr.isEmpty()) return -1;
    return nazwa.toLower().indexOf(filtr.toLower());
}

QString NazwaLubPytajnik(const QString& nazwa)
{
    return nazwa.trimmed().isEmpty() ? QStringLiteral("?") : nazwa;
}
