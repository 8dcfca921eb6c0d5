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

void InstallCennik(TFMainZorva500& launcher)
{
    cennik::TCennikUslugi& u = cennik::uslugiCennika();
    u = cennik::TCennikUslugi();
    if (FMainDM) {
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
        // A package imported from the window stops the update check first
        // and its version is read again at once; a names file does neither.
        auto& dlg = cennik::cennikDialogs();
        if (auto importuj = dlg.importuj) {
            TFMainZorva500* l = &launcher;
            dlg.importuj = [l, dm, importuj](QWidget* owner, const QString& file) {
                const bool pakiet = QFileInfo(file).suffix().compare(QLatin1String("cen"), Qt::CaseInsensitive) == 0;
                if (pakiet) l->stopUpdateCheck();
                importuj(owner, file);
                if (pakiet) dm->Ustawienia_IBQ.reopen();
            };
        }
    }
    launcher.onCennik = [](QWidget* owner) { PokazCennik(owner); };
    // The update link imports the package it downloaded; the version label
    // follows at once.
    TFMainZorva500* l = &launcher;
    launcher.importCennikHook = [l](QWidget* owner, const QString& file) {
        l->stopUpdateCheck();
        if (!FMainDM) return;
        cennik::PokazImportCen(FMainDM->IBDatabase1, owner, file);
        FMainDM->Ustawienia_IBQ.reopen();
        l->refreshCennikLabel();
    };
    launcher.enableActions();
}
