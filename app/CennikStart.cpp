/*
 * Connects the price list module to the launcher and the data module. Installing fills the shared
 * service table with lambdas that forward to the data module, sets up the editors and dialogs, and
 * gives the launcher its hooks. Both import routes then end in one function, which does extra
 * launcher work for a package file.
 */
#include "app/CennikStart.h"

#include <QFileInfo>

#include "app/MainDM.h"
#include "app/UMainZorva500.h"
#include "pricelist/CennikDialogi.h"
#include "pricelist/CennikHooks.h"
#include "pricelist/CennikUslugi.h"
#include "pricelist/EdytoryKatalogu.h"
#include "pricelist/ImportDialogi.h"
#include "pricelist/UCennik.h"
#include "pricelist/UImportCen.h"

void ImportujPlikCennika(TFMainZorva500& launcher, TFMainDM& dm, QWidget* owner, const QString& file)
{
    // Only the last extension counts, in any case: "a.CEN" is a package, "a.cen.zip" is not.
    const bool pakiet = QFileInfo(file).suffix().compare(QLatin1String("cen"), Qt::CaseInsensitive) == 0;
    if (pakiet) launcher.stopUpdateCheck();
    cennik::PokazImportCen(dm.IBDatabase1, owner, file);
    if (!pakiet) return;
    // Reopened before the label refresh, so whatever that reads from this query is current.
    dm.Ustawienia_IBQ.reopen();
    launcher.refreshCennikLabel();
}

void InstallCennik(TFMainZorva500& launcher)
{
    cennik::TCennikUslugi& u = cennik::uslugiCennika();
    // Drops the lambdas of an earlier install, so none keeps an old data module pointer when
    // FMainDM is null.
    u = cennik::TCennikUslugi();
    if (FMainDM) {
        // The lambdas copy this pointer: the data module must outlive them, and a changed FMainDM
        // needs a new install.
        TFMainDM* dm = FMainDM;
        u.db = &dm->IBDatabase1;
        u.CennikWersja = [dm] { return dm->CennikWersja(); };
        u.EdycjaCennikaDozwolona = [dm] { return dm->EdycjaCennikaDozwolona(); };
        u.ZamienPozycje = [dm](zdb::Dataset& ds, int key) { dm->ZamienPozycje(ds, key); };
        u.ponumerujLP = [dm](zdb::Dataset& ds, const QString& k) { dm->ponumerujLP(ds, k); };
        u.DBRefresh = [dm](zdb::Dataset& ds, const QString& k) { dm->DBRefresh(ds, k); };
        u.GetGen = [dm](const QString& n, int step) { return dm->GetGen(n, step); };
        u.UstawJezyk = [dm](const QString& j) {
            if (dm->Jezyk_IBQ.isOpen()) dm->Jezyk_IBQ.locate(QStringLiteral("JEZYK"), j, zdb::Dataset::CaseInsensitive);
        };
        // The editors and dialogs the window opens.
        cennik::InstallCatalogueEditors(dm->uslugiDokumentu());
        cennik::InstallCennikDialogs(dm->IBDatabase1, [dm] { return dm->WybranyJezyk(); });
        cennik::InstallImportDialogs(dm->IBDatabase1, [dm] { return dm->WybranyJezyk(); });
        // The window's Import and the update link's download take the same path.
        TFMainZorva500* l = &launcher;
        auto importuj = [l, dm](QWidget* owner, const QString& file) { ImportujPlikCennika(*l, *dm, owner, file); };
        cennik::cennikDialogs().importuj = importuj;
        launcher.importCennikHook = importuj;
    }
    launcher.onCennik = [](QWidget* owner) { PokazCennik(owner); };
    launcher.enableActions();
}
