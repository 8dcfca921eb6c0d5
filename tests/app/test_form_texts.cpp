// Every form of the program, opened offscreen on a copy of the demo database
// in each interface language, shows no "?" and no empty caption.
//
// The forms are reached the way a user reaches them: from the launcher's
// actions and, inside a form, from its own actions and buttons. Every modal
// form that opens on the way is walked and closed by ModalWalker, so a form
// that a new opener reaches is checked without further code. A new form
// (or a new folder's forms) gets one line in kOpeners, and its class in
// kExpected so that its absence is noticed.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QPointer>
#include <QSet>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <iostream>
#include <map>

#include "app/CennikStart.h"
#include "app/DokumentyProgramu.h"
#include "app/Program.h"
#include "app/FakturyProgramu.h"
#include "app/RysunkiStart.h"
#include "app/UAbout.h"
#include "app/UBackup.h"
#include "app/UEmailSets.h"
#include "app/UUpdate.h"
#include "app/UUstawienia.h"
#include "app/Ulogin.h"
#include "common/Common.h"
#include "common/UDokIstnieje.h"
#include "common/UiLanguage.h"
#include "documents/model/DokumentDM.h"
#include "documents/model/UDokumentContext.h"
#include "documents/model/UDokumentSuma.h"
#include "documents/window/UBazDok.h"
#include "documents/window/UDokument.h"
#include "documents/window/UDokSzuk.h"
#include "documents/invoices/UFaktura.h"
#include "documents/customers/UKlient.h"
#include "documents/customers/UKlientSzukaj.h"
#include "drawing/UWokna.h"
#include "drawing/Uskrzydlo.h"
#include "printing/UEdytor.h"
#include "printing/UOpcje.h"
#include "printing/UPodsumowanie.h"
#include "platform/ui/DataGrid.h"
#include "pricelist/CennikDialogi.h"
#include "pricelist/ImportDialogi.h"
#include "pricelist/UCennik.h"
#include "pricelist/UImportCen.h"
#include "pricelist/UKopiujCechy.h"
#include "pricelist/UPrzecena.h"
#include "pricelist/URabatDealerski.h"
#include "pricelist/UTabela1.h"
#include "pricelist/UWybierzCeche.h"
#include "pricelist/UWybierzWartosc.h"
#include "pricelist/UZaznaczTab.h"
#include "pricelist/Uscript.h"
#include "support/FormTexts.h"
#include "SignedInTest.h"

using namespace testing_support;

namespace {

// Walks and closes every modal form that becomes active. A form whose class
// has an entry in `inside` first runs it (it may open further forms, which are
// walked and closed in turn).
class ModalWalker : public QObject {
public:
    ModalWalker()
    {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }
    std::map<QString, std::function<void(QWidget*)>> inside;
    QStringList faults;
    QSet<QString> seen;

    // The class without its namespace ("cennik::TFTypEdit" is "TFTypEdit").
    static QString klasa(const QWidget* w) { return QString::fromLatin1(w->metaObject()->className()).section("::", -1); }

    void walk(QWidget* form)
    {
        const QString cls = klasa(form);
        seen << cls;
        // Run on a display, the walk can leave a picture of each form as it is drawn.
        if (const QString shots = qEnvironmentVariable("ZORVA_WALK_SHOTS"); !shots.isEmpty() && form->isVisible())
            form->grab().save(QStringLiteral("%1/%2-%3-%4.png").arg(shots, UiLanguageCode, cls).arg(++m_shot));
        const bool polishIsFault = UiLanguageCode != QLatin1String("PL");
        for (const QString& f : MissingCaptions(form, polishIsFault)) faults << cls + ": " + f;
    }

private:
    void poll()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) return;
        if (m_done.contains(w)) {
            // A form that did not close when asked is closed harder.
            if (++m_idle > 2000) {
                m_idle = 0;
                if (auto* d = qobject_cast<QDialog*>(w)) d->done(QDialog::Rejected);
                else w->hide();
            }
            return;
        }
        m_idle = 0;
        m_done << w;
        QPointer<QWidget> target(w);
        QTimer::singleShot(0, this, [this, target] {
            if (!target) return;
            const QString cls = klasa(target);
            // Qt's own dialogs (file, print) are not the program's forms.
            if (cls.startsWith(QLatin1String("TF"))) walk(target);
            // The windows below it, which a new window must leave as they were.
            for (QWidget* open : QApplication::topLevelWidgets())
                if (open != target && open->isVisible() && klasa(open).startsWith(QLatin1String("TF"))) walk(open);
            const auto step = inside.find(cls);
            if (step != inside.end() && target) {
                step->second(target);
                // What the actions re-filled.
                if (target && target->isVisible() && cls.startsWith(QLatin1String("TF"))) walk(target);
            }
            if (auto* d = qobject_cast<QDialog*>(target.data())) d->reject();
            else if (target) target->close();
        });
    }
    QTimer m_timer;
    int m_shot = 0;
    QList<QPointer<QWidget>> m_done;
    int m_idle = 0;
};

void triggerAll(QWidget* form, const QStringList& names)
{
    for (const QString& n : names) {
        auto* a = form->findChild<QAction*>(n);
        auto* b = a ? nullptr : form->findChild<QAbstractButton*>(n);
        if (a && a->isEnabled()) a->trigger();
        else if (b && b->isEnabled()) b->click();
    }
}

class FormTextsTest : public SignedInTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        if (HasFatalFailure()) return;
        QFile::copy(QStringLiteral(ZORVA_SOURCE_DIR) + "/resources/ZORVA500.LNG", home.filePath("ZORVA500.LNG"));
        LngIni = OpenLanguageFile();
        // Forms that read the language at creation (splash, login) find it here.
        UserIni->writeString("Options", "lng", GetParam());
        SetUiLanguage(GetParam());
        win = std::make_unique<TFMainZorva500>();
        InstalujProgram(*win, *dm);
        win->onKlienci = [this](QWidget* owner) { PokazKlientow(owner, dm->IBDatabase1, false, false); };
        win->onUstawienia = [this](QWidget* owner) {
            return PokazUstawienia(owner, [this](TFUstawienia& f) {
                f.onProducent = [this](QWidget* o) { PokazKlientow(o, dm->IBDatabase1, false, true); };
                f.onEmail = [](QWidget* o) { PokazEmailSets(o); };
                f.onBackup = [this](QWidget* o) { ShowBackupForm(dm->IBDatabase1, o); return false; };
            });
        };
        win->enableActions();
        walker.inside["TFUstawienia"] = [](QWidget* f) { triggerAll(f, {"Producent_Btn", "Email_Btn", "Backup_Btn"}); };
        walker.inside["TFKlient"] = [](QWidget* f) { triggerAll(f, {"New_Action", "Szukaj_Action"}); };
        walker.inside["TFBazDok"] = [this](QWidget* f) {
            // Every tab's list, then its dialogs.
            if (auto* tabs = f->findChild<QTabWidget*>("PageControl1")) {
                const int bylo = tabs->currentIndex();
                for (int i = 0; i < tabs->count(); ++i) {
                    if (i == bylo) continue;
                    tabs->setCurrentIndex(i);
                    walker.walk(f);
                }
                tabs->setCurrentIndex(bylo);
            }
            triggerAll(f, {"New_Action", "Szukaj_Action"});
        };
        walker.inside["TFBazRys"] = [](QWidget* f) { triggerAll(f, {"New_Action"}); };
        // A system chosen: the type chooser follows.
        walker.inside["TFWybierzSystem"] = [](QWidget* f) { static_cast<QDialog*>(f)->accept(); };
        walker.inside["TFOknoEdit1"] = [](QWidget* f) {
            triggerAll(f, {"wybierz_btn", "wybierzdodatek_btn", "Opis_SB", "rys_btn"});
        };
        // The price-list window: on every tab, each list's editor, table,
        // mark-down and dealer discount; the copy and import dialogs.
        walker.inside["TFCennik"] = [](QWidget* w) {
            auto* c = static_cast<TFCennik*>(w);
            // The catalogue's names in the interface language, as its user reads them.
            const int j = c->jezyk_cb->findText(UiLanguageCode);
            if (j >= 0 && j != c->jezyk_cb->currentIndex()) {
                c->jezyk_cb->setCurrentIndex(j);
                emit c->jezyk_cb->activated(j);
            }
            for (QWidget* tab : {c->Okna_Tab, c->Dodatki_Tab, c->cechy_tab}) {
                c->PageControl->setCurrentWidget(tab);
                for (platform::DataGrid* g : tab->findChildren<platform::DataGrid*>()) {
                    if (!g->isVisible() || !g->dataset() || g->dataset()->isEmpty()) continue;
                    // The list becomes the active one as when the user clicks into it.
                    QFocusEvent wejscie(QEvent::FocusIn, Qt::MouseFocusReason);
                    QApplication::sendEvent(g, &wejscie);
                    triggerAll(c, {"edycja_Action", "Nowy_Action", "Tab_Action", "Przecen_Action",
                                   "rabatDealerski_Action"});
                }
            }
            c->PageControl->setCurrentWidget(c->Okna_Tab);
            QFocusEvent wejscie(QEvent::FocusIn, Qt::MouseFocusReason);
            QApplication::sendEvent(c->System_DBG, &wejscie);
            triggerAll(c, {"kopiujCechy_action", "kopiujOgraniczenia_Action", "wczytaj_Action"});
        };
        walker.inside["TFTypEdit"] = [](QWidget* f) { triggerAll(f, {"FCena_Btn", "Insert_Action", "Prop_Action"}); };
        walker.inside["TFCenEdit"] = [](QWidget* f) { triggerAll(f, {"insert_Action"}); };
        walker.inside["TFTabela1"] = [](QWidget* f) { triggerAll(f, {"Zaznacz_Action", "Przecen_Action", "Nowy1"}); };
        walker.inside["TFFxEdit"] = [](QWidget* f) { triggerAll(f, {"Script1"}); };
        walker.inside["TFDokument"] = [this](QWidget* f) {
            // The add-ons and services pages: their editor.
            if (auto* pages = f->findChild<QTabWidget*>("PageControl1")) {
                for (int i = 1; i < pages->count(); ++i) {
                    pages->setCurrentIndex(i);
                    triggerAll(f, {"Edit_Action"});
                }
                pages->setCurrentIndex(0);
            }
            triggerAll(f, {"Edit_Action", "rabat_Action", "RabatCalosc_Action", "Zmiana_Action", "Vat_Action",
                           "Waluta_Action", "opis_Action", "Podsumowanie_Action", "Opcej_Action", "podglad_Action",
                           "Wstep_Action", "Klient_Action", "nakprow_Action", "Nakskrz_Action"});
            // After the printout, each window of the list as the user clicks
            // through them: the panel beside the list shows its view.
            if (auto* okna = f->findChild<platform::DataGrid*>("Okno_DBG"); okna && okna->model()) {
                for (int r = 0; r < okna->model()->rowCount(); ++r) {
                    okna->setCurrentIndex(okna->model()->index(r, 1));
                    QApplication::processEvents();
                    walker.walk(f);
                }
            }
        };
    }
    void TearDown() override
    {
        win.reset();
        SetUiLanguage("PL");
        SignedInTest::TearDown();
    }
    ModalWalker walker;
};

struct Opener {
    const char* name;
    std::function<void(FormTextsTest&, TFMainZorva500&, ModalWalker&, TFMainDM&)> open;
};

// What the user opens. Forms reached from these (inside a launcher action's
// form) are walked by the walker on the way.
const Opener kOpeners[] = {
    {"launcher", [](auto&, TFMainZorva500& w, ModalWalker& m, auto&) { m.walk(&w); }},
    {"splash", [](auto&, auto&, ModalWalker& m, auto&) { TFAbout f; m.walk(&f); }},
    {"login", [](auto&, auto&, ModalWalker& m, TFMainDM& dm) { TFlogin f(dm); m.walk(&f); }},
    {"update", [](auto&, auto&, ModalWalker& m, auto&) { TFUpdate f; m.walk(&f); }},
    {"number exists", [](auto&, auto&, ModalWalker& m, auto&) { TFDokIstnieje f; m.walk(&f); }},
    {"document search", [](auto&, auto&, ModalWalker& m, auto&) { TFDokSzuk f; m.walk(&f); }},
    {"customer search", [](auto&, auto&, ModalWalker& m, auto&) { TFKlientSzukaj f(nullptr); m.walk(&f); }},
    {"window properties", [](auto&, auto&, ModalWalker& m, auto&) { TFWOkna f; m.walk(&f); }},
    {"sash properties", [](auto&, auto&, ModalWalker& m, auto&) { TFskrzydlo f; m.walk(&f); }},
    {"summary",
     [](auto&, auto&, ModalWalker& m, TFMainDM& dm) {
         TDokumentContext kontekst(dm.uslugiDokumentu());
         TFDokumentDM dokument(kontekst);
         const TDokumentSuma sumy(&dokument);
         TFPodsumowanie f(nullptr, dokument, sumy, tdOferta);
         m.walk(&f);
     }},
    {"print options", [](auto&, auto&, ModalWalker& m, auto&) { TFopcje f(nullptr, tdOferta, false); m.walk(&f); }},
    {"text editor", [](auto&, auto&, ModalWalker& m, auto&) { TFEdytor f(nullptr); m.walk(&f); }},
    {"mark-down", [](auto&, auto&, ModalWalker& m, auto&) { TFPrzecena f(nullptr); m.walk(&f); }},
    {"table marks", [](auto&, auto&, ModalWalker& m, auto&) { TFZaznacz f(nullptr); m.walk(&f); }},
    {"scripts", [](auto&, auto&, ModalWalker& m, TFMainDM& dm) { TFscript f(dm.IBDatabase1); m.walk(&f); }},
    {"feature chooser",
     [](auto&, auto&, ModalWalker& m, TFMainDM& dm) {
         cennik::TFWybierzCeche f(nullptr, dm.uslugiDokumentu());
         m.walk(&f);
     }},
    {"feature value chooser",
     [](auto&, auto&, ModalWalker& m, TFMainDM& dm) {
         cennik::TFWybierzWartosc f(nullptr, dm.uslugiDokumentu());
         m.walk(&f);
     }},
    {"price import", [](auto&, auto&, ModalWalker& m, TFMainDM& dm) { TFImportCen f(dm.IBDatabase1, nullptr); m.walk(&f); }},
    {"price list",
     [](auto&, TFMainZorva500& w, auto&, auto&) {
         if (w.cennik_action->isEnabled()) w.cennik_action->trigger();
     }},
    {"launcher actions",
     [](auto&, TFMainZorva500& w, auto&, auto&) {
         for (QAction* a : {w.Klient_action, w.oferty_Action, w.zam_action, w.Faktura_Action, w.rys_action,
                            w.setup_action})
             if (a->isEnabled()) a->trigger();
     }},
    {"document window",
     [](auto&, auto&, auto&, TFMainDM& dm) {
         const int id = dm.IBDatabase1.queryValue(
             "select first 1 d.dokument_id from dokument d where exists (select 1 from okno o where "
             "o.dokument_id = d.dokument_id) order by d.dokument_id", {}, &dm.IBTransaction1).toInt();
         PokazDokument(dm.uslugiDokumentu(), nullptr, id);
     }},
};

// The forms the openers must reach; one missing means an opener broke.
const char* const kExpected[] = {
    "TFMainZorva500", "TFAbout", "TFlogin", "TFUpdate", "TFDokIstnieje", "TFDokSzuk", "TFKlientSzukaj", "TFWOkna",
    "TFskrzydlo", "TFPodsumowanie", "TFopcje", "TFEdytor", "TFKlient", "TFKlientEdit", "TFBazDok", "TFUstawienia",
    "TFEmailSets", "TFBackup", "TFBazRys", "TFDokument", "TFOknoEdit1", "TFDokDodatek", "TFDokPrint", "TFDokRabat",
    "TFFaktura", "TFRabat", "TFVat", "TFWaluta", "TFZmiana1", "TFOfertaEdit", "TFOpis", "TFWybierz1", "TFWybierzSystem",
    "TFrys", "TFRysEdit", "TFCennik", "TFSysEdit", "TFTypEdit", "TFgrupaEdit", "TFCenEdit", "TFCechaEdit",
    "TFTabela1", "TFFxEdit", "TFscript", "TFPrzecena", "TFZaznacz", "TFRabatDealerski", "TFKopiujCechy",
    "TFImportCen", "TFWybierzCeche", "TFWybierzWartosc", "TFTypCechaEdit",
};

}  // namespace

TEST_P(FormTextsTest, EveryFormShowsEveryCaption)
{
    for (const Opener& o : kOpeners) {
        SCOPED_TRACE(o.name);
        o.open(*this, *win, walker, *dm);
    }
    QStringList seen(walker.seen.begin(), walker.seen.end());
    seen.sort();
    std::cout << "forms walked: " << seen.join(", ").toStdString() << "\n";
    for (const char* cls : kExpected) EXPECT_TRUE(walker.seen.contains(cls)) << cls << " not reached; seen: " << seen.join(", ").toStdString();
    walker.faults.removeDuplicates();
    EXPECT_TRUE(walker.faults.isEmpty()) << GetParam() << ":\n" << walker.faults.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, FormTextsTest, ::testing::Values("EN", "PL"));
