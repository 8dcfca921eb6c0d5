/*
 * Supplies the SQL of the lookup tables and answers small questions about them, such as the
 * default VAT rate or the base currency. Edycja, Lista and similar methods only put a statement
 * into the caller's dataset, which the caller then opens. Methods that take a dataset `q` close
 * it, replace its SQL and open it, so whatever it held before is lost. The const methods work
 * through m_db and m_tr instead. Nothing here commits, so changes last only if the transaction's
 * owner commits them.
 */
#include "common/Slowniki.h"

#include <stdexcept>

#include "common/AppError.h"
#include "common/Translate.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

namespace {

// The statements for one table. In `update` and `remove` the OLD_ parameters carry the key as it
// was before editing, so a row is still found after its key has been changed.
struct Tabela {
    const char* select;   // what the window lists
    const char* lista;    // the whole rows, for read-only lists
    const char* insert;
    const char* update;
    const char* remove;
    const char* refresh = nullptr;
};

// The statements are static, so the returned reference stays valid. A new enumerator needs both a
// table here and a case in the switch.
const Tabela& tabela(TSlownik s)
{
    static const Tabela vat{
        "select * from VAT order by vat", "select * from VAT order by vat",
        "insert into VAT (VAT, DEF) values (:VAT, :DEF)",
        "update VAT set VAT = :VAT, DEF = :DEF where VAT = :OLD_VAT",
        "delete from VAT where VAT = :OLD_VAT"};
    // The window's list repeats in each row, as waluta1, a currency whose rate is 1; the read-only
    // list lacks that column.
    static const Tabela waluta{
        "select waluta,kurs, (select first 1 waluta from waluta where kurs = 1) waluta1  from WALUTA",
        "select * from WALUTA",
        "insert into WALUTA (KURS, WALUTA) values (:KURS, :WALUTA)",
        "update WALUTA set WALUTA = :WALUTA, KURS = :KURS where WALUTA = :OLD_WALUTA",
        "delete from WALUTA where WALUTA = :OLD_WALUTA"};
    static const Tabela jm{
        "select * from JM", "select * from JM",
        "insert into JM (JM) values (:JM)",
        "update JM set JM = :JM where JM = :OLD_JM",
        "delete from JM where JM = :OLD_JM"};
    // Lists the names of one unit only, so :JM must be bound before opening. A row is identified
    // by unit and language together, and an update can change the language but not the unit.
    static const Tabela jmNazwa{
        "select * from JM_NAZWA where jm = :JM", "select * from JM_NAZWA where jm = :JM",
        "insert into JM_NAZWA (JEZYK, JM, NAZWA) values (:JEZYK, :JM, :NAZWA)",
        "update JM_NAZWA set JEZYK = :JEZYK, NAZWA = :NAZWA where JM = :OLD_JM and JEZYK = :OLD_JEZYK",
        "delete from JM_NAZWA where JM = :OLD_JM and JEZYK = :OLD_JEZYK"};
    static const Tabela platnosc{
        "select * from platnosc", "select * from platnosc",
        "insert into PLATNOSC (PLATNOSC_SYMBOL, DEF) values (:PLATNOSC_SYMBOL, :DEF)",
        "update PLATNOSC set PLATNOSC_SYMBOL = :PLATNOSC_SYMBOL, DEF = :DEF "
        "where PLATNOSC_SYMBOL = :OLD_PLATNOSC_SYMBOL",
        "delete from PLATNOSC where PLATNOSC_SYMBOL = :OLD_PLATNOSC_SYMBOL"};
    // Same pattern as jmNazwa, with the payment symbol in place of the unit.
    static const Tabela platnoscNazwa{
        "select * from platnosc_nazwa where platnosc_symbol = :PLATNOSC_SYMBOL",
        "select * from platnosc_nazwa where platnosc_symbol = :PLATNOSC_SYMBOL",
        "insert into PLATNOSC_NAZWA (PLATNOSC_SYMBOL, JEZYK, NAZWA) values (:PLATNOSC_SYMBOL, :JEZYK, :NAZWA)",
        "update PLATNOSC_NAZWA set JEZYK = :JEZYK, NAZWA = :NAZWA "
        "where PLATNOSC_SYMBOL = :OLD_PLATNOSC_SYMBOL and JEZYK = :OLD_JEZYK",
        "delete from PLATNOSC_NAZWA where PLATNOSC_SYMBOL = :OLD_PLATNOSC_SYMBOL and JEZYK = :OLD_JEZYK"};
    // The language rows carry the printout texts; every blob column is written back.
    static const Tabela jezyk{
        "select * from JEZYK", "select * from JEZYK",
        "insert into JEZYK (JEZYK, DEF) values (:JEZYK, :DEF)",
        "update JEZYK set JEZYK = :JEZYK, DEF = :DEF, OFERTA_NAGLOWEK = :OFERTA_NAGLOWEK, "
        "OFERTA_WSTEP = :OFERTA_WSTEP, OFERTA_ZAKONCZ = :OFERTA_ZAKONCZ, ZAM_NAGLOWEK = :ZAM_NAGLOWEK, "
        "ZAM_WSTEP = :ZAM_WSTEP, ZAM_ZAKONCZ = :ZAM_ZAKONCZ, ZAMUSLUG_NAGLOWEK = :ZAMUSLUG_NAGLOWEK, "
        "ZAMUSLUG_WSTEP = :ZAMUSLUG_WSTEP, ZAMUSLUG_ZAKONCZ = :ZAMUSLUG_ZAKONCZ, ZLEC_NAGLOWEK = :ZLEC_NAGLOWEK, "
        "ZLEC_WSTEP = :ZLEC_WSTEP, ZLEC_ZAKONCZ = :ZLEC_ZAKONCZ, UMOWA = :UMOWA, FAKTURA = :FAKTURA, "
        "FAKTURA_NAGLOWEK = :FAKTURA_NAGLOWEK, FAKTURA_STOPKA = :FAKTURA_STOPKA, WZ_NAGLOWEK = :WZ_NAGLOWEK, "
        "WZ_STOPKA = :WZ_STOPKA where JEZYK = :OLD_JEZYK",
        "delete from JEZYK where JEZYK = :OLD_JEZYK", "select * from JEZYK where JEZYK = :JEZYK"};
    switch (s) {
    case TSlownik::Vat: return vat;
    case TSlownik::Waluta: return waluta;
    case TSlownik::Jm: return jm;
    case TSlownik::JmNazwa: return jmNazwa;
    case TSlownik::Platnosc: return platnosc;
    case TSlownik::PlatnoscNazwa: return platnoscNazwa;
    case TSlownik::Jezyk: return jezyk;
    }
    // Reached only by a value outside the cases above.
    throw std::invalid_argument("unknown lookup table");
}

// Turns a null pointer into an empty text, as happens with `refresh` for tables that do not define
// it.
QString tekst(const char* sql)
{
    return sql ? QString::fromUtf8(sql) : QString();
}

}  // namespace

TSlowniki::TSlowniki(zdb::Database& db, zdb::Transaction* tr) : m_db(db), m_tr(tr) {}

// Sets both the list and the statements that write edits back. For the two name tables the caller
// still has to bind the parent key.
void TSlowniki::Edycja(zdb::Dataset& ds, TSlownik s)
{
    const Tabela& t = tabela(s);
    ds.setSql(tekst(t.select));
    ds.setUpdateSql({tekst(t.insert), tekst(t.update), tekst(t.remove), tekst(t.refresh)});
}

void TSlowniki::Lista(zdb::Dataset& ds, TSlownik s)
{
    ds.setSql(tekst(tabela(s).lista));
}

void TSlowniki::KodyJezykow(zdb::Dataset& ds)
{
    ds.setSql(QStringLiteral("select jezyk from jezyk"));
}

// The language test belongs to the join condition: units without a name in that language stay in
// the list with a null jmn. Moved to a where clause, it would drop them.
void TSlowniki::JednostkiWJezyku(zdb::Dataset& ds, const QVariant& jezyk)
{
    ds.setSql(QStringLiteral(
        "select jm.*, jmn.nazwa jmn from jm left outer join jm_nazwa jmn on jm.jm = jmn.jm and jmn.jezyk = :JEZYK"));
    ds.setParam(QStringLiteral("JEZYK"), jezyk);
}

QString TSlowniki::WalutaBazowa() const
{
    // Uses a dataset of its own, so no dataset of the caller is disturbed.
    zdb::Dataset q(m_db, m_tr);
    return WalutaPodstawowa(q);
}

QString TSlowniki::WalutaKlienta(zdb::Dataset& q, int klientId)
{
    q.close();
    q.setSql(QStringLiteral(
        "select waluta,kurs from waluta where waluta = (select waluta from klient where klient_id = :KLIENT_ID)"));
    q.setParam(QStringLiteral("KLIENT_ID"), klientId);
    q.open();
    // Empty when the customer does not exist, has no currency, or has one that is not in the
    // table. `q` stays open, so the caller can also read KURS from the same row.
    return q.isEmpty() ? QString() : q.field(QStringLiteral("WALUTA")).asString();
}

QString TSlowniki::SqlKursWaluty()
{
    return QStringLiteral("select kurs from waluta where waluta = :WALUTA");
}

QString TSlowniki::SqlWalutaPodstawowa()
{
    return QStringLiteral("select waluta,kurs from waluta where kurs = 1");
}

void TSlowniki::Jezyk(zdb::Dataset& ds, const QString& jezyk)
{
    ds.setSql(QStringLiteral("select * from JEZYK where JEZYK = :J"));
    ds.setParam(QStringLiteral("J"), jezyk);
}

// Returns 0 when no rate is marked as default, which looks the same as a default rate of 0. The
// value is read before `q` is closed, and `q` is closed on return.
double TSlowniki::VatDomyslny(zdb::Dataset& q)
{
    q.close();
    q.setSql(QStringLiteral("select * from vat where def = 1"));
    q.open();
    const double v = q.isEmpty() ? 0.0 : q.field(QStringLiteral("VAT")).asDouble();
    q.close();
    return v;
}

// The base currency is recognised by its rate of 1, not by a flag. The query has no order, so if
// several have that rate, the server decides which comes first. `q` stays open.
QString TSlowniki::WalutaPodstawowa(zdb::Dataset& q)
{
    q.close();
    q.setSql(SqlWalutaPodstawowa());
    q.open();
    return q.isEmpty() ? QString() : q.field(QStringLiteral("WALUTA")).asString();
}

double TSlowniki::KursWaluty(zdb::Dataset& q, const QString& waluta)
{
    q.close();
    q.setSql(SqlKursWaluty());
    q.setParam(QStringLiteral("WALUTA"), waluta);
    q.open();
    // -1 marks an unknown currency; callers must check for it before multiplying by the rate.
    return q.isEmpty() ? -1.0 : q.field(QStringLiteral("KURS")).asDouble();
}

// Works like VatDomyslny: empty text without a default, and `q` closed on return.
QString TSlowniki::PlatnoscDomyslna(zdb::Dataset& q)
{
    q.close();
    q.setSql(QStringLiteral("select * from platnosc where def = 1"));
    q.open();
    const QString v = q.isEmpty() ? QString() : q.field(QStringLiteral("PLATNOSC_SYMBOL")).asString();
    q.close();
    return v;
}

std::vector<double> TSlowniki::StawkiVat() const
{
    zdb::Dataset q(m_db, m_tr);
    // Lista orders this table by rate, so the result is ascending.
    Lista(q, TSlownik::Vat);
    std::vector<double> out;
    q.open();
    for (q.first(); !q.eof(); q.next()) out.push_back(q.field(QStringLiteral("VAT")).asDouble());
    return out;
}

std::vector<TWalutaKurs> TSlowniki::Waluty() const
{
    zdb::Dataset q(m_db, m_tr);
    Lista(q, TSlownik::Waluta);
    std::vector<TWalutaKurs> out;
    q.open();
    // The statement has no order by, so callers should not rely on the sequence.
    for (q.first(); !q.eof(); q.next())
        out.push_back({q.field(QStringLiteral("WALUTA")).asString(), q.field(QStringLiteral("KURS")).asDouble()});
    return out;
}

// Lists the tables UstawDomyslny can handle; JEZYK has a DEF column too but is not among them.
bool TSlowniki::MaDomyslny(TSlownik s)
{
    return s == TSlownik::Vat || s == TSlownik::Platnosc;
}

// Makes `klucz` the only default, or with `domyslny` false leaves the table without one. An
// unsuitable table raises std::invalid_argument, a missing row an AppError with a translated text.
void TSlowniki::UstawDomyslny(TSlownik s, const QVariant& klucz, bool domyslny) const
{
    if (!MaDomyslny(s)) throw std::invalid_argument("the lookup table has no default flag");
    const bool vat = s == TSlownik::Vat;
    const QVariantMap p{{QStringLiteral("KLUCZ"), klucz}};
    const QString istnieje = vat ? QStringLiteral("select count(*) from VAT where VAT = :KLUCZ")
                                 : QStringLiteral("select count(*) from PLATNOSC where PLATNOSC_SYMBOL = :KLUCZ");
    // Must come before the updates: with a key that matches no row, the case expression below
    // would set every DEF to 0 and the default would be lost. A null key is refused without a
    // query.
    if (klucz.isNull() || m_db.queryValue(istnieje, p, m_tr).toInt() == 0)
        throw AppError(Translate(QStringLiteral("Wybrana pozycja już nie istnieje."), kTxtSlownikBrakPozycji));
    if (!domyslny) {
        // Clears the flag in all rows, not just in that of `klucz`, so this statement takes no
        // parameter.
        m_db.executeSql(vat ? QStringLiteral("update VAT set DEF = 0") : QStringLiteral("update PLATNOSC set DEF = 0"), {},
                        m_tr);
        return;
    }
    // One statement sets the new default and clears the old one. With rates 8 and 23 and the key
    // 23, row 8 gets 0 and row 23 gets 1, with no state in between where both or neither are
    // marked.
    m_db.executeSql(vat ? QStringLiteral("update VAT set DEF = case when VAT = :KLUCZ then 1 else 0 end")
                        : QStringLiteral("update PLATNOSC set DEF = case when PLATNOSC_SYMBOL = :KLUCZ then 1 else 0 end"),
                    p, m_tr);
}
