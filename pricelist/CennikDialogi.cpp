/*
 * Connects the price-list window's hooks to the real dialogs. Each hook is a small lambda that
 * fetches the database from the shared context when it is called, passes its default transaction
 * on to the dialog and converts the result to the hook's own types. Without a database the hooks
 * that need one do nothing or return false.
 */
#include "pricelist/CennikDialogi.h"

#include <QWidget>

#include "platform/db/Database.h"
#include "pricelist/CennikHooks.h"
#include "pricelist/UFxEdit.h"
#include "pricelist/UKopiujCechy.h"
#include "pricelist/UPrzecena.h"
#include "pricelist/URabatDealerski.h"
#include "pricelist/UTabela1.h"

namespace cennik {

KontekstDialogow& kontekstDialogow()
{
    static KontekstDialogow k;
    return k;
}

namespace {

// Read at each call, not at installation, so a context changed later takes effect without
// installing again.
zdb::Database* baza() { return kontekstDialogow().db; }
// Falls back to "PL" while no language function is set.
QString jezyk() { return kontekstDialogow().jezyk ? kontekstDialogow().jezyk() : QStringLiteral("PL"); }

}  // namespace

void InstallCennikDialogs()
{
    // Assigns only the hooks named below; the others in the set keep what they hold.
    CennikDialogs& h = cennikDialogs();
    h.tabelaTyp = [](QWidget* owner, const QString& caption, const QString& sys, const QString& typ) {
        if (zdb::Database* db = baza()) PokazTabeleTypu(*db, db->defaultTransaction(), owner, caption, sys, typ, jezyk());
    };
    h.tabelaCennik = [](QWidget* owner, const QString& caption, const QString& cennik) {
        if (zdb::Database* db = baza()) PokazTabeleCennika(*db, db->defaultTransaction(), owner, caption, cennik);
    };
    // Needs no database, as the dialog only asks for values. The range is passed on as a plain
    // int, which keeps the dialog's enum out of the hooks' header.
    h.przecena = [](QWidget* owner, const QString& caption) -> std::optional<CennikDialogs::Przecena> {
        const auto p = PokazPrzecene(owner, caption);
        if (!p) return std::nullopt;
        return CennikDialogs::Przecena{p->wartosc, static_cast<int>(p->zakres)};
    };
    h.rabatDealerski = [](QWidget* owner, int grRabat, const CennikDialogs::Klucze& klucze) {
        zdb::Database* db = baza();
        return db && PokazRabatDealerski(*db, db->defaultTransaction(), owner, grRabat, klucze);
    };
    h.kopiujCechy = [](QWidget* owner, bool ograniczenia, const QString& sys) {
        if (zdb::Database* db = baza()) PokazKopiujCechy(*db, db->defaultTransaction(), jezyk(), owner, ograniczenia, sys);
    };
    // The type price formula (fxTyp) offers no system parameters; the feature
    // formulas offer those of the system given.
    h.fxEdit = [](QWidget* owner, int typ, const QString& sys, QString& text) {
        zdb::Database* db = baza();
        if (!db) return false;
        const auto t = static_cast<TTypFx>(typ);
        return PokazFxEdit(*db, db->defaultTransaction(), owner, t, sys, t != fxTyp && !sys.isEmpty(), text);
    };
}

void InstallCennikDialogs(zdb::Database& db, std::function<QString()> jezykFn)
{
    // Only the address is kept, so the database has to outlive the use of the hooks.
    kontekstDialogow().db = &db;
    kontekstDialogow().jezyk = std::move(jezykFn);
    InstallCennikDialogs();
}

}  // namespace cennik
