/*
 * Holds the SQL texts and error rules for editing one system and wires six datasets with them. The
 * system is the master; its names and parameters hang below it through SYS_SYMBOL, while the three
 * lookup lists stand alone. The handlers set here stay on the caller's datasets after the function
 * returns, and one of them refers to the system dataset, which must therefore live as long as
 * parameters can be added.
 */
#include "pricelist/SysEditLogika.h"

#include "platform/db/Dataset.h"
#include "pricelist/RabatDealerskiLogika.h"

namespace cennik {

namespace sql {
#define S QStringLiteral
const QString System = S("select * from system where sys_symbol = :SYS_SYMBOL");
// The row is found by OLD_SYS_SYMBOL, so an update can also write a new SYS_SYMBOL; the refresh
// reads by the current one.
const QString SystemUpdate[4] = {
    S("insert into SYSTEM (KOD, LP, MARZA, PKWIU, PRODUCENT_ID, RABAT1, RABAT2, RABAT3, SYMBOL, SYS_SYMBOL, TYP, "
      "UKRYJ, VAT, WALUTA, WEB, WSPOLCZYNNIK) values (:KOD, :LP, :MARZA, :PKWIU, :PRODUCENT_ID, :RABAT1, :RABAT2, "
      ":RABAT3, :SYMBOL, :SYS_SYMBOL, :TYP, :UKRYJ, :VAT, :WALUTA, :WEB, :WSPOLCZYNNIK)"),
    S("update SYSTEM set KOD = :KOD, LP = :LP, MARZA = :MARZA, PKWIU = :PKWIU, PRODUCENT_ID = :PRODUCENT_ID, "
      "RABAT1 = :RABAT1, RABAT2 = :RABAT2, RABAT3 = :RABAT3, SYMBOL = :SYMBOL, SYS_SYMBOL = :SYS_SYMBOL, TYP = :TYP, "
      "UKRYJ = :UKRYJ, VAT = :VAT, WALUTA = :WALUTA, WEB = :WEB, WSPOLCZYNNIK = :WSPOLCZYNNIK "
      "where SYS_SYMBOL = :OLD_SYS_SYMBOL"),
    S("delete from SYSTEM where SYS_SYMBOL = :OLD_SYS_SYMBOL"),
    S("select * from SYSTEM where SYS_SYMBOL = :SYS_SYMBOL")};
const QString SystemNazwa = S("select * from SYSTEM_NAZWA where sys_symbol = :SYS_SYMBOL");
// A name row is found by system and language together, and the old value of both is needed to
// reach it when either changes. The fourth slot carries no refresh statement.
const QString SystemNazwaUpdate[4] = {
    S("insert into SYSTEM_NAZWA (JEZYK, NAZWA, OPIS, SYS_SYMBOL) values (:JEZYK, :NAZWA, :OPIS, :SYS_SYMBOL)"),
    S("update SYSTEM_NAZWA set JEZYK = :JEZYK, NAZWA = :NAZWA, OPIS = :OPIS, SYS_SYMBOL = :SYS_SYMBOL "
      "where SYS_SYMBOL = :OLD_SYS_SYMBOL and JEZYK = :OLD_JEZYK"),
    S("delete from SYSTEM_NAZWA where SYS_SYMBOL = :OLD_SYS_SYMBOL and JEZYK = :OLD_JEZYK"), QString()};
const QString SystemParam = S("select * from SYSTEM_PARAM where SYS_SYMBOL = :SYS_SYMBOL order by nazwa");
// A parameter is found by its name within a system: renaming A to B looks for the row by A and
// writes B.
const QString SystemParamUpdate[4] = {
    S("insert into SYSTEM_PARAM (NAZWA, OPIS, SYS_SYMBOL, WARTOSC) values (:NAZWA, :OPIS, :SYS_SYMBOL, :WARTOSC)"),
    S("update SYSTEM_PARAM set NAZWA = :NAZWA, OPIS = :OPIS, SYS_SYMBOL = :SYS_SYMBOL, WARTOSC = :WARTOSC "
      "where NAZWA = :OLD_NAZWA and SYS_SYMBOL = :OLD_SYS_SYMBOL"),
    S("delete from SYSTEM_PARAM where NAZWA = :OLD_NAZWA and SYS_SYMBOL = :OLD_SYS_SYMBOL"), QString()};
#undef S
}  // namespace sql

namespace bledy {
#define S QStringLiteral
// Two rules share id 531 and its text yet name different columns: SYS_SYMBOL for E_SYMBOLEXISTS,
// SYMBOL for SYSTEM_SYMBOL_UNIQUE.
const std::vector<RegulaBledu> System = {
    {S("PK_SYSTEM"), 524, S("System o tym symbolu już istnieje."), S("SYS_SYMBOL")},
    {S("E_SYMBOLEXISTS"), 531, kSymbolIstnieje, S("SYS_SYMBOL")},
    {S("SYSTEM_SYMBOL_UNIQUE"), 531, kSymbolIstnieje, S("SYMBOL")},
};
const std::vector<RegulaBledu> SystemNazwa = {
    {S("PK_SYSTEM_NAZWA"), 523, kNazwaIstnieje, QString()},
    {S("SYSTEMNAZWA_UNIQUE"), 120, S("System o tej nazwie już istnieje."), QString()},
};
#undef S
}  // namespace bledy

void UstawZbioryEdytoraSystemu(zdb::Dataset& System_IBQ, zdb::Dataset& SystemNazwa_IBQ, zdb::Dataset& SystemParam_IBQ,
                               zdb::Dataset& Waluta_IBQ, zdb::Dataset& Vat_IBQ, zdb::Dataset& Jezyk_IBQ)
{
    System_IBQ.setName(QStringLiteral("System_IBQ"));
    System_IBQ.setSql(sql::System);
    UstawUpdate(System_IBQ, sql::SystemUpdate);
    System_IBQ.setGeneratorField(QStringLiteral("SYS_SYMBOL"));
    System_IBQ.addCalcField(QStringLiteral("RABAT"), zdb::FieldType::Float);
    // No statement in SystemUpdate writes RABAT; it is computed from two stored discounts. 10 and
    // 5 give 15.5, since 1.1 x 1.05 is 1.155. RABAT3 takes no part.
    System_IBQ.onCalcFields = [](zdb::Dataset& d) {
        d.field(QStringLiteral("RABAT"))
            .setDouble(RabatLaczny(d.field(QStringLiteral("RABAT1")).asDouble(), d.field(QStringLiteral("RABAT2")).asDouble()));
    };
    SystemNazwa_IBQ.setName(QStringLiteral("SystemNazwa_IBQ"));
    SystemNazwa_IBQ.setSql(sql::SystemNazwa);
    UstawUpdate(SystemNazwa_IBQ, sql::SystemNazwaUpdate);
    SystemNazwa_IBQ.setMaster(&System_IBQ);
    SystemParam_IBQ.setName(QStringLiteral("SystemParam_IBQ"));
    SystemParam_IBQ.setSql(sql::SystemParam);
    UstawUpdate(SystemParam_IBQ, sql::SystemParamUpdate);
    SystemParam_IBQ.setMaster(&System_IBQ);
    // The key is copied from the system's current row, so the system must have its SYS_SYMBOL
    // before a parameter is added.
    SystemParam_IBQ.onNewRecord = [&System_IBQ](zdb::Dataset& d) {
        d.field(QStringLiteral("SYS_SYMBOL")).setValue(System_IBQ.field(QStringLiteral("SYS_SYMBOL")).value());
        d.field(QStringLiteral("WARTOSC")).setInteger(0);
    };
    Waluta_IBQ.setName(QStringLiteral("Waluta_IBQ"));
    Waluta_IBQ.setSql(sql::Waluta);
    Vat_IBQ.setName(QStringLiteral("Vat_IBQ"));
    Vat_IBQ.setSql(sql::Vat);
    Jezyk_IBQ.setName(QStringLiteral("Jezyk_IBQ"));
    Jezyk_IBQ.setSql(sql::Jezyk);
}

}  // namespace cennik
