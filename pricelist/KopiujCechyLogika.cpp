/*
 * Copies one system's setup over another's inside a transaction the caller owns; nothing here
 * commits. The per-type copy first reads the source's type symbols, then replaces features, cell
 * items and colours under a savepoint, so a type that fails is undone alone and named in the
 * returned list. Copying the allowed items sets no savepoint, so a database error there goes
 * straight to the caller. Neither copying function compares the two symbols itself, so that check
 * has to come first.
 */
#include "pricelist/KopiujCechyLogika.h"

#include "common/Translate.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

namespace cennik {

bool KopiujDozwolone(const QString& zrodlo, const QString& cel)
{
    // Equal symbols are refused because each copy deletes the target's rows before selecting the
    // source's: with one system in both roles the rows would be gone before the select.
    return !zrodlo.isEmpty() && !cel.isEmpty() && zrodlo != cel;
}

QStringList KopiujCechyTypow(zdb::Database& db, zdb::Transaction& tr, const QString& zrodlo, const QString& cel)
{
    QStringList pominiete;
    QStringList typy;
    {
        // The symbols are gathered into a list and the query object ends with this block, before
        // the loop starts changing tables.
        zdb::Dataset q(db, &tr);
        q.setSql(QStringLiteral("select typ_symbol from typ where sys_symbol = :S order by lp, typ_symbol"));
        q.setParam(QStringLiteral("S"), zrodlo);
        q.open();
        for (q.first(); !q.eof(); q.next()) typy << q.field(QStringLiteral("TYP_SYMBOL")).asString();
    }
    const QString punkt = QStringLiteral("KOPIUJ_CECHY");
    for (const QString& t : typy) {
        const QVariantMap p{{QStringLiteral("S"), zrodlo}, {QStringLiteral("D"), cel}, {QStringLiteral("T"), t}};
        // This check stands outside the try, so a database error in it leaves the function instead
        // of being listed as a skipped type.
        if (db.queryValue(QStringLiteral("select count(*) from typ where sys_symbol = :D and typ_symbol = :T"), p, &tr).toInt() == 0) {
            pominiete << Translate(QStringLiteral("%1 (brak typu w systemie docelowym)"), kTxtKopiujBrakTypu).arg(t);
            continue;
        }
        tr.setSavepoint(punkt);
        try {
            db.executeSql(QStringLiteral("delete from typ_cecha where sys_symbol = :D and typ_symbol = :T"), p, &tr);
            // The cast gives the parameter a type, which the engine cannot infer for a bare
            // parameter in a select list.
            db.executeSql(QStringLiteral(
                "insert into typ_cecha (BLOKADA, CECHA_SYMBOL, CENNIK_SYMBOL, DRUKRYS, DRUKUJ, DRUKUJ_CENA, DRUKUJ_ILOSC, "
                "FILOSC, FONTCOLOR, FONTSTYLE, FRYS, FSZER, FWYS, LP, RABAT, SYS_SYMBOL, TYP_SYMBOL, TYPDOK) select "
                "BLOKADA, CECHA_SYMBOL, CENNIK_SYMBOL, DRUKRYS, DRUKUJ, DRUKUJ_CENA, DRUKUJ_ILOSC, FILOSC, FONTCOLOR, "
                "FONTSTYLE, FRYS, FSZER, FWYS, LP, RABAT, cast(:D as varchar(10)), TYP_SYMBOL, TYPDOK from typ_cecha "
                "where sys_symbol = :S and typ_symbol = :T"),
                          p, &tr);
            db.executeSql(QStringLiteral("delete from tabelatyp_cecha where sys_symbol = :D and typ_symbol = :T"), p, &tr);
            db.executeSql(QStringLiteral(
                "insert into tabelatyp_cecha (CECHA_SYMBOL, CENNIK_SYMBOL, SYS_SYMBOL, SZER, TYP_SYMBOL, WYS) select "
                "tc.CECHA_SYMBOL, tc.CENNIK_SYMBOL, cast(:D as varchar(10)), tc.SZER, tc.TYP_SYMBOL, tc.WYS from "
                "tabelatyp_cecha tc where tc.sys_symbol = :S and tc.typ_symbol = :T and exists (select 1 from tabelatyp "
                "d where d.sys_symbol = :D and d.typ_symbol = tc.typ_symbol and d.szer = tc.szer and d.wys = tc.wys)"),
                          p, &tr);
            db.executeSql(QStringLiteral(
                "update tabelatyp t set kolor = (select s.kolor from tabelatyp s where s.sys_symbol = :S and "
                "s.typ_symbol = :T and s.szer = t.szer and s.wys = t.wys) where t.sys_symbol = :D and "
                "t.typ_symbol = :T"),
                          p, &tr);
            tr.releaseSavepoint(punkt);
        } catch (const zdb::DbError& e) {
            // Rolling back to a savepoint leaves it in place, so it is also released before the
            // next type sets the same name.
            tr.rollbackToSavepoint(punkt);
            tr.releaseSavepoint(punkt);
            pominiete << t + QStringLiteral(" (") + e.message() + QLatin1Char(')');
        }
    }
    return pominiete;
}

void KopiujOgraniczenia(zdb::Database& db, zdb::Transaction& tr, const QString& zrodlo, const QString& cel)
{
    const QVariantMap p{{QStringLiteral("S"), zrodlo}, {QStringLiteral("D"), cel}};
    db.executeSql(QStringLiteral("delete from systemcennik where sys_symbol = :D"), p, &tr);
    // A source without allowed items leaves the target with none.
    db.executeSql(QStringLiteral("insert into systemcennik (sys_symbol, cennik_symbol) select cast(:D as varchar(10)), "
                                 "sc.cennik_symbol from systemcennik sc where sc.sys_symbol = :S"),
                  p, &tr);
}

QList<QPair<QString, QString>> SystemyDoWyboru(zdb::Database& db, zdb::Transaction& tr, const QString& jezyk)
{
    zdb::Dataset q(db, &tr);
    // The language is tested in the join, not in a where clause, so a system without a name in
    // that language still comes back, with a null name.
    q.setSql(QStringLiteral("select s.sys_symbol,  sn.nazwa from system s left outer join system_nazwa sn on s.sys_symbol "
                            "= sn.sys_symbol and sn.jezyk = :JEZYK order by s.lp"));
    q.setParam(QStringLiteral("JEZYK"), jezyk);
    q.open();
    QList<QPair<QString, QString>> out;
    for (q.first(); !q.eof(); q.next()) {
        const zdb::Field& nazwa = q.field(QStringLiteral("NAZWA"));
        out.append({q.field(QStringLiteral("SYS_SYMBOL")).asString(),
                    nazwa.isNull() ? QStringLiteral("?") : nazwa.asString()});
    }
    return out;
}

}  // namespace cennik
