#pragma once
// SQL text shared by the document module's queries.

#include <QString>

// A text parameter compared with a symbol column. Typed wider than any symbol
// column: a longer text (from a formula) then simply matches nothing, as it
// would as a literal, instead of failing as too long for the column.
inline QString tekstParametru(const char* nazwa)
{
    return QStringLiteral("cast(:%1 as varchar(8191) character set utf8)").arg(QLatin1String(nazwa));
}

// The settings row.
inline QString sqlUstawienia() { return QStringLiteral("select * from USTAWIENIA"); }

// ---- What the pricing run reads of the catalogue (one row or rows by key) ----

inline QString sqlWycenaTyp()
{
    return QStringLiteral("select fcena from typ where sys_symbol = :SYS_SYMBOL and typ_symbol = :TYP_SYMBOL");
}

inline QString sqlWycenaSystem()
{
    return QStringLiteral(
        "select wspolczynnik, waluta, rabat1, rabat2, rabat3, marza from system where sys_symbol = :SYS_SYMBOL");
}

inline QString sqlWycenaCennik()
{
    return QStringLiteral(
        "select cena, waluta, jm, tab, filosc, rabat1, rabat2, rabat3, marza, rabat_systemu from cennik c "
        "where cennik_symbol = :CENNIK_SYMBOL");
}

inline QString sqlWycenaTypCecha()
{
    return QStringLiteral("select tc.filosc, tc.fszer, tc.fwys from typ_cecha tc where tc.typ_symbol = "
                          ":TYP_SYMBOL and tc.sys_symbol = :SYS_SYMBOL and tc.cecha_symbol = :CECHA_SYMBOL");
}

// Price tables: columns szer, wys, cena.
inline QString sqlWycenaTabelaTyp()
{
    return QStringLiteral("select szer, wys, cena from tabelatyp "
                          "where sys_symbol = :SYS_SYMBOL and typ_symbol = :TYP_SYMBOL "
                          "order by wys,szer");
}

inline QString sqlWycenaTabelaCennik()
{
    return QStringLiteral("select szer, wys, cena from "
                          "tabelacennik where cennik_symbol = :CENNIK_SYMBOL "
                          "order by wys,szer");
}

// The items a type's price-table cell forces, with their names in :JEZYK.
inline QString sqlWycenaTabelaTypCecha()
{
    return QStringLiteral("select c.cecha_symbol, c.cennik_symbol, cn.nazwa from tabelatyp_cecha c left outer join "
                          "cennik_nazwa cn on cn.cennik_symbol = c.cennik_symbol and cn.jezyk = :JEZYK  where "
                          "c.typ_symbol = :TYP_SYMBOL and c.sys_symbol = :SYS_SYMBOL and c.szer = :SZER and c.wys = :WYS");
}

// The system of a window's first sash.
inline QString sqlWycenaSystemOkna()
{
    return QStringLiteral("select first 1 sys_symbol from skrzydlo where okno_id = :OKNO_ID order by skrzydlo_id");
}
