/*
 * Fills the launcher's callbacks for documents, invoices, drawings, price list, settings and exit
 * backup; the ones set here keep references to `okno` and `dm`, so both objects must live as long
 * as the launcher can call them.
 */
#include "app/Program.h"

#include <QCoreApplication>
#include <QTimer>

#include "app/CennikStart.h"
#include "app/DokumentyProgramu.h"
#include "app/FakturyProgramu.h"
#include "app/MainDM.h"
#include "app/RysunkiStart.h"
#include "app/UBackup.h"
#include "app/UEmailSets.h"
#include "app/UMainZorva500.h"
#include "app/UUstawienia.h"
#include "common/UDokIstnieje.h"
#include "documents/customers/UKlient.h"

void InstalujProgram(TFMainZorva500& okno, TFMainDM& dm)
{
    InstalujDokumenty(okno, dm.uslugiDokumentu());
    okno.backupHook = [&dm, &okno] { RunExitBackup(dm.IBDatabase1, &okno); };
    InstallDokIstniejeDialog();
    InstalujFaktury(okno, dm.uslugiDokumentu());
    PodlaczRysunki(&okno);
    InstallCennik(okno);
    okno.onUstawienia = [&dm](QWidget* owner) {
        return PokazUstawienia(owner, [&dm](TFUstawienia& f) {
            f.onProducent = [&dm](QWidget* o) { PokazKlientow(o, dm.IBDatabase1, false, true); };
            f.onEmail = [](QWidget* o) { PokazEmailSets(o); };
            f.onBackup = [&dm](QWidget* o) {
                // False from the form means the connection is still open, so there is nothing to
                // reconnect.
                if (!ShowBackupForm(dm.IBDatabase1, o)) return false;
                // Without its database the program cannot go on.
                if (!PolaczPonownie(dm)) QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
                // Returned after a failed reconnect too: the exit is queued with a zero timer, so
                // this callback unwinds first.
                return true;
            };
        });
    };
    okno.enableActions();
}
