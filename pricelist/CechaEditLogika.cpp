/*
 * Sets up the data side of the feature editor: the statements it runs, the texts it shows for
 * database errors, and the wiring of its three datasets. UstawZbioryEdytoraCechy joins the parts,
 * giving the feature and its names a select and update statements, and the languages a select
 * only. It opens nothing, so the caller runs it first and opens the datasets afterwards.
 */
#include "pricelist/CechaEditLogika.h"

#include "platform/db/Dataset.h"

namespace cennik {

namespace sql {
#define S QStringLiteral
const QString Cecha = S("select * from cecha where cecha_symbol = :CECHA_SYMBOL");
// Insert, update, delete, in that order. The :OLD_ value is the key as it was read, so a row whose
// symbol has been changed is still found.
const QString CechaUpdate[4] = {
    S("insert into CECHA (CECHA_SYMBOL, LP) values (:CECHA_SYMBOL, :LP)"),
    S("update CECHA set CECHA_SYMBOL = :CECHA_SYMBOL, LP = :LP where CECHA_SYMBOL = :OLD_CECHA_SYMBOL"),
    S("delete from CECHA where CECHA_SYMBOL = :OLD_CECHA_SYMBOL"), QString()};
const QString CechaNazwa = S("select * from cecha_nazwa where cecha_symbol = :CECHA_SYMBOL order by jezyk");
// A name is identified by feature and language together, so both old values are needed to move it
// to another language.
const QString CechaNazwaUpdate[4] = {
    S("insert into CECHA_NAZWA (CECHA_SYMBOL, JEZYK, NAZWA, OPIS) values (:CECHA_SYMBOL, :JEZYK, :NAZWA, :OPIS)"),
    S("update CECHA_NAZWA set CECHA_SYMBOL = :CECHA_SYMBOL, JEZYK = :JEZYK, NAZWA = :NAZWA, OPIS = :OPIS where "
      "CECHA_SYMBOL = :OLD_CECHA_SYMBOL and JEZYK = :OLD_JEZYK"),
    S("delete from CECHA_NAZWA where CECHA_SYMBOL = :OLD_CECHA_SYMBOL and JEZYK = :OLD_JEZYK"), QString()};
#undef S
}  // namespace sql

namespace bledy {
// PK_CECHA is also the beginning of PK_CECHA_NAZWA. The longer name stands first, since a search
// for the first rule contained in the message would otherwise report a repeated language as a
// repeated symbol.
#define S QStringLiteral
// The feature editor's texts are its own and not translated (id 0).
const std::vector<RegulaBledu> Cecha = {
    {S("PK_CECHA_NAZWA"), 0, S("Nazwa w podanym języku już istnieje"), QString()},
    {S("PK_CECHA"), 0, S("Element o tym symbolu już jest w bazie."), S("CECHA_SYMBOL")},
    {S("Field 'CECHA_SYMBOL' must have a value"), 0, S("Pole 'Symbol' jest wymagane."), S("CECHA_SYMBOL")},
};
const std::vector<RegulaBledu> CechaNazwa = {
    {S("PK_CECHA_NAZWA"), 0, S("Nazwa w podanym języku już istnieje"), QString()},
    {S("Field 'NAZWA' must have a value"), 0, S("Pole 'Nazwa' jest wymagane."), QString()},
    {S("Field 'JEZYK' must have a value"), 0, S("Pole 'Język' jest wymagane."), QString()},
};
#undef S
}  // namespace bledy

void UstawZbioryEdytoraCechy(zdb::Dataset& Cecha_IBQ, zdb::Dataset& CechaNazwa_IBQ, zdb::Dataset& Jezyk_IBQ)
{
    Cecha_IBQ.setName(QStringLiteral("Cecha_IBQ"));
    Cecha_IBQ.setSql(sql::Cecha);
    UstawUpdate(Cecha_IBQ, sql::CechaUpdate);
    Cecha_IBQ.setGeneratorField(QStringLiteral("CECHA_SYMBOL"));
    CechaNazwa_IBQ.setName(QStringLiteral("CechaNazwa_IBQ"));
    CechaNazwa_IBQ.setSql(sql::CechaNazwa);
    UstawUpdate(CechaNazwa_IBQ, sql::CechaNazwaUpdate);
    // The :CECHA_SYMBOL of the names' select is the key field of this master.
    CechaNazwa_IBQ.setMaster(&Cecha_IBQ);
    Jezyk_IBQ.setName(QStringLiteral("Jezyk_IBQ"));
    Jezyk_IBQ.setSql(sql::Jezyk);
}

}  // namespace cennik
