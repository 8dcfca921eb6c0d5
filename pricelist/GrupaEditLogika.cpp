/*
 * Holds the SQL of a price list group and its names per language, the rules that turn refused
 * posts into messages, and the setup of the editor's three datasets. UstawZbioryEdytoraGrupy gives
 * each dataset its name and select, adds the write statements for groups and names, and makes the
 * group dataset the master of the names. NowaGrupa fills in the first values of a new group.
 */
#include "pricelist/GrupaEditLogika.h"

#include "platform/db/Dataset.h"

namespace cennik {

namespace sql {
#define S QStringLiteral
const QString CennikGr = S("select * from CENNIKGR where grupa_symbol = :GRUPA_SYMBOL");
// The position in the array carries the meaning: insert, update, delete. Update and delete search
// by the OLD_ value, so a group whose symbol was edited is still found.
const QString CennikGrUpdate[4] = {
    S("insert into CENNIKGR (GRUPA_SYMBOL, LP, PARENT_SYMBOL, UKRYJ) values (:GRUPA_SYMBOL, :LP, :PARENT_SYMBOL, "
      ":UKRYJ)"),
    S("update CENNIKGR set GRUPA_SYMBOL = :GRUPA_SYMBOL, LP = :LP, PARENT_SYMBOL = :PARENT_SYMBOL, UKRYJ = :UKRYJ "
      "where GRUPA_SYMBOL = :OLD_GRUPA_SYMBOL"),
    S("delete from CENNIKGR where GRUPA_SYMBOL = :OLD_GRUPA_SYMBOL"), QString()};
const QString CennikGrNazwa = S("select * from CENNIKGR_NAZWA where Grupa_symbol = :GRUPA_SYMBOL");
// A name row is identified by group and language together, so switching its language replaces the
// row of the old pair and leaves the group's other names alone.
const QString CennikGrNazwaUpdate[4] = {
    S("insert into CENNIKGR_NAZWA (GRUPA_SYMBOL, JEZYK, NAZWA) values (:GRUPA_SYMBOL, :JEZYK, :NAZWA)"),
    S("update CENNIKGR_NAZWA set GRUPA_SYMBOL = :GRUPA_SYMBOL, JEZYK = :JEZYK, NAZWA = :NAZWA where GRUPA_SYMBOL = "
      ":OLD_GRUPA_SYMBOL and JEZYK = :OLD_JEZYK"),
    S("delete from CENNIKGR_NAZWA where GRUPA_SYMBOL = :OLD_GRUPA_SYMBOL and JEZYK = :OLD_JEZYK"), QString()};
#undef S
}  // namespace sql

namespace bledy {
#define S QStringLiteral
const std::vector<RegulaBledu> Grupa = {
    {S("PK_GRUPA"), 533, S("Grupa o tym symbolu już istnieje."), S("GRUPA_SYMBOL")},
};
const std::vector<RegulaBledu> GrupaNazwa = {
    {S("PK_CENNIKGR_NAZWA"), 523, kNazwaIstnieje, QString()},
    {S("CENNIKGRNAZWA_UNIQUE"), 534, S("Grupa o tej nazwie już istnieje."), QString()},
};
#undef S
}  // namespace bledy

void UstawZbioryEdytoraGrupy(zdb::Dataset& CennikGR_IBQ, zdb::Dataset& CennikGrNazwa_IBQ, zdb::Dataset& Jezyk_IBQ)
{
    CennikGR_IBQ.setName(QStringLiteral("CennikGR_IBQ"));
    CennikGR_IBQ.setSql(sql::CennikGr);
    UstawUpdate(CennikGR_IBQ, sql::CennikGrUpdate);
    CennikGR_IBQ.setGeneratorField(QStringLiteral("GRUPA_SYMBOL"));
    CennikGrNazwa_IBQ.setName(QStringLiteral("CennikGrNazwa_IBQ"));
    CennikGrNazwa_IBQ.setSql(sql::CennikGrNazwa);
    UstawUpdate(CennikGrNazwa_IBQ, sql::CennikGrNazwaUpdate);
    // The names' select takes :GRUPA_SYMBOL, the key column of the master, so the names follow the
    // current group.
    CennikGrNazwa_IBQ.setMaster(&CennikGR_IBQ);
    Jezyk_IBQ.setName(QStringLiteral("Jezyk_IBQ"));
    Jezyk_IBQ.setSql(sql::Jezyk);
}

void NowaGrupa(zdb::Dataset& d, const QString& PARENT_SYMBOL, int LP)
{
    // The dataset must already stand on the new row, since nothing here appends one. A blank
    // parent leaves the field unassigned instead of storing an empty symbol.
    if (!PARENT_SYMBOL.trimmed().isEmpty()) d.field(QStringLiteral("PARENT_SYMBOL")).setString(PARENT_SYMBOL.trimmed());
    // The caller passes the number to follow: 4 gives the new group 5.
    d.field(QStringLiteral("LP")).setInteger(LP + 1);
}

}  // namespace cennik
