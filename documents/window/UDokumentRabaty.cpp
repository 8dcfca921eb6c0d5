/*
 * Runs the two discount dialogs of the document window and brings the lists up to date afterwards.
 * RabatElementu works on the list of the active tab and decides from the dialog's result whether
 * to read the lists again or to cancel open edits. RabatCalosci sets a savepoint before its
 * dialog, so that a rejected dialog can be undone as a whole. Both show errors themselves instead
 * of passing them on, so the closing UstawAkcje call is still reached.
 */
#include "documents/window/UDokumentRabaty.h"

#include <QAction>
#include <QApplication>
#include <QTabWidget>

#include "common/Common.h"
#include "documents/model/DokumentDM.h"
#include "documents/discounts/UDokRabat.h"
#include "documents/window/UDokument.h"
#include "documents/discounts/UFrameRabat.h"
#include "documents/discounts/URabat.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Guarded.h"

namespace {

QString tytulAkcji(TFDokument& o, const char* nazwa)
{
    QAction* a = o.akcja(QString::fromLatin1(nazwa));
    // text() returns a copy, so removing the mnemonic sign changes the dialog title only:
    // "&Zmiana" becomes "Zmiana" while the action keeps its shortcut letter.
    return a ? a->text().remove(QLatin1Char('&')) : QString();
}

void anulujEdycje(std::initializer_list<zdb::Dataset*> listy)
{
    for (zdb::Dataset* ds : listy) {
        // Each dataset has its own try block, so a cancel that fails does not keep the next one
        // from being cancelled.
        try {
            if (ds->isEditing()) ds->cancel();
        } catch (const std::exception& e) {
            ShowError(platform::errorText(e));
        }
    }
}

}  // namespace

void RabatElementu(TFDokument& o)
{
    TFDokumentDM& dm = o.dm();
    TDokumentMainServices& m = dm.mainDM();
    const TDokPozycje z = TDokPozycje(std::max(0, o.PageControl1->currentIndex()));
    const TTypRabat typ = z == dpOkna ? trOkna : z == dpDodatki ? trDodatki : trUslugi;
    bool ok = false;
    bool blad = false;
    try {
        TFRabat f(&o, dm);
        f.setWindowTitle(tytulAkcji(o, "RabatElement_Action"));
        f.Skrolowanie = [&o](bool v) { o.setSkrolowanie(v); };
        f.SetTypRabat(typ);
        // Only windows have the gradual discount field, so the check box is bound for that type
        // alone.
        if (typ == trOkna) f.FrameRabat1->rabatStopniowy_cb->bind(&dm.okno_DS, QStringLiteral("rabat_stopniowy"));
        f.dbGrid = typ == trOkna ? o.Okno_DBG : typ == trDodatki ? o.Dodatek_DBG : o.Usluga_DBG;
        // Both results are copied out because the dialog is destroyed at the end of this block.
        ok = f.exec() == QDialog::Accepted;
        blad = f.BladZapisu;
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
    // Placed after the catch, so scrolling mode is also ended when the dialog threw after
    // switching it on.
    o.setSkrolowanie(false);
    QApplication::processEvents();
    try {
        // After OK, and after a run that was rolled back, the lists are read again.
        if (ok || blad) {
            if (ok) o.setBylaZmiana(true);
            if (typ == trOkna) {
                m.DBRefresh(dm.Okno_IBQ, QStringLiteral("okno_id"));
                dm.OknoRabat_IBQ.close();
                dm.OknoRabat_IBQ.open();
                // A discount on windows also reloads the add-ons and their discounts, unlike the
                // other two types, which reload only their own pair.
                m.DBRefresh(dm.Dodatek_IBQ, QStringLiteral("dodatek_id"));
                dm.DodatekRabat_IBQ.close();
                dm.DodatekRabat_IBQ.open();
            } else if (typ == trDodatki) {
                m.DBRefresh(dm.Dodatek_IBQ, QStringLiteral("dodatek_id"));
                dm.DodatekRabat_IBQ.close();
                dm.DodatekRabat_IBQ.open();
            } else {
                m.DBRefresh(dm.Usluga_IBQ, QStringLiteral("dodatek_id"));
                dm.UslugaRabat_IBQ.close();
                dm.UslugaRabat_IBQ.open();
            }
            o.OdswiezPodglad();
        } else if (typ == trOkna) {
            anulujEdycje({&dm.Okno_IBQ});
        } else if (typ == trDodatki) {
            // The discount rows are cancelled before the position they belong to.
            anulujEdycje({&dm.DodatekRabat_IBQ, &dm.Dodatek_IBQ});
        } else {
            anulujEdycje({&dm.UslugaRabat_IBQ, &dm.Usluga_IBQ});
        }
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
    o.UstawAkcje();
}

void RabatCalosci(TFDokument& o)
{
    TFDokumentDM& dm = o.dm();
    TDokumentMainServices& m = dm.mainDM();
    try {
        TFDokRabat f(&o, dm);
        m.SetSavePoint(QStringLiteral("sp1"));
        f.setWindowTitle(tytulAkcji(o, "RabatCalosc_Action"));
        if (f.exec() == QDialog::Accepted) {
            o.setBylaZmiana(true);
        } else {
            // Takes back whatever was posted after the savepoint was set, not just the row being
            // edited.
            m.RollbackSavePoint(QStringLiteral("sp1"));
        }
        // The discount lists are reopened after both outcomes, since a rollback in the database
        // does not change the rows already held in memory.
        for (zdb::Dataset* ds : {&dm.DokRabat_IBQ, &dm.DokOknaRabat_IBQ, &dm.DokDodatkiRabat_IBQ,
                                 &dm.DokUslugiRabat_IBQ}) {
            ds->close();
            ds->open();
        }
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
    // Prices shown after the document's discounts follow.
    dm.OdswiezPolaWyliczane();
    o.OdswiezPodglad();
    o.UstawAkcje();
}

void InstalujRabaty(TFDokument& o)
{
    TFDokument* w = &o;
    o.setObsluga(QStringLiteral("RabatElement_Action"), [w] { RabatElementu(*w); });
    o.setObsluga(QStringLiteral("RabatCalosc_Action"), [w] { RabatCalosci(*w); });
}
