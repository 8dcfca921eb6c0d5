/*
 * Keeps the lists, tabs and tool bar of the price-list window in step with its datasets. Three
 * master-detail chains feed the lists: systems, types and their drawings; groups, sub-groups and
 * items; features and their values. The language box and the type filter reach the queries through
 * ustawJezyk, so a change of either sets parameters and reopens lists, and odswiezListy then
 * returns the rows to their former keys. m_aktywna names the list the actions work on; it follows
 * keyboard focus and tab changes, and uaktualnijAkcje turns it and the datasets' state into
 * enabled and visible actions. The constructor opens no dataset; that is left to openTables.
 */
#include "pricelist/UCennik.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "common/Common.h"
#include "common/FormPlacement.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "drawing/DrawingServices.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/ListEscape.h"
#include "platform/ui/Guarded.h"
#include "pricelist/CennikHooks.h"
#include "pricelist/CennikUslugi.h"
#include "pricelist/UCennikWspolne.h"

using cennik::Lista;
using cennik::Zakladka;
using namespace cennik::okno;

// Builds a complete but empty window. Datasets are named and linked before setupUi, and the
// caption is stored only after translation, because pokazWersje later rebuilds the title from it.
TFCennik::TFCennik(QWidget* owner)
    : QDialog(owner),
      System_IBQ(baza()), Typ_IBQ(baza()), TypNazwa_IBQ(baza()), Rys_IBQ(baza()), RysNazwa_IBQ(baza()),
      Gr_IBQ(baza()), CennikGr_IBQ(baza()), Cennik_IBQ(baza()), Cecha_IBQ(baza()), CechaWartosc_IBQ(baza()),
      Jezyk_IBQ(baza()), IBQuery1(baza())
{
    setObjectName(QStringLiteral("FCennik"));
    setWindowTitle(QStringLiteral("ZORVA500"));
    setTextId(this, 1);
    // A dialog has no minimise and maximise buttons by default; changeEvent handles the
    // minimising.
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setMinimumSize(800, 500);
    plikImportu = [](QWidget* p) {
        return QFileDialog::getOpenFileName(p, QString(), QString(), QStringLiteral("Cennik (*.cen);;Nazwy XML (*.xml)"));
    };
    // A dialog object is used instead of the static save function because only the object takes a
    // default suffix: typing "lista" yields "lista.cen".
    plikEksportu = [](QWidget* p) {
        QFileDialog d(p);
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setDefaultSuffix(QStringLiteral("cen"));
        d.setNameFilter(QStringLiteral("Cennik (*.cen)"));
        return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().first() : QString();
    };
    setupDatasets();
    setupUi();
    // Esc closes the window, but on an open drop-down only the list.
    for (QComboBox* box : {jezyk_cb, Typ_s_CB}) platform::escapeClosesListOnly(box);

    // Creation.
    FKopiowanie = false;
    TranslateForm(this);
    // The filter is evaluated by position: ustawJezyk passes the current index to parametrTyp, so
    // the order of these items has to match that function.
    Typ_s_CB->addItems(cennik::pozycjeFiltru());
    PageControl->setCurrentIndex(0);
    Typ_s_CB->setCurrentIndex(0);
    // A default size for the first run; a stored placement restored on the next line takes
    // precedence.
    resize(1160, 640);
    RestoreFormPlacement(this);
    m_tytul = title_Label->text();
    pokazWersje();
    // Called by hand because setCurrentIndex(0) signals no change when the first tab is already
    // current. It puts the tool bar on that tab and sets the action states.
    zmianaZakladki();
    System_DBG->setFocus();
}

TFCennik::~TFCennik() = default;

// Gives the datasets their SQL by name and links the details to their masters. The names are the
// lookup keys of definicjaZbioru, so a renamed entry in the table would no longer find its
// definition.
void TFCennik::setupDatasets()
{
    struct Z { zdb::Dataset* ds; const char* name; };
    const Z zbiory[] = {{&System_IBQ, "System_IBQ"}, {&Typ_IBQ, "Typ_IBQ"}, {&TypNazwa_IBQ, "TypNazwa_IBQ"},
                        {&Rys_IBQ, "Rys_IBQ"}, {&RysNazwa_IBQ, "RysNazwa_IBQ"}, {&Gr_IBQ, "Gr_IBQ"},
                        {&CennikGr_IBQ, "CennikGr_IBQ"}, {&Cennik_IBQ, "Cennik_IBQ"}, {&Cecha_IBQ, "Cecha_IBQ"},
                        {&CechaWartosc_IBQ, "CechaWartosc_IBQ"}, {&Jezyk_IBQ, "Jezyk_IBQ"}};
    for (const Z& z : zbiory) {
        const QString n = QString::fromLatin1(z.name);
        const cennik::DefinicjaZbioru d = cennik::definicjaZbioru(n);
        z.ds->setName(n);
        z.ds->setSql(d.select);
        // Update statements are set only where the definition has a modify statement; the other
        // datasets keep just their select.
        if (!d.update.modifySql.isEmpty()) z.ds->setUpdateSql(d.update);
    }
    // IBQuery1 stands outside the table: it gets a name here but neither SQL nor a master.
    IBQuery1.setName(QStringLiteral("IBQuery1"));
    Typ_IBQ.setMaster(&System_IBQ);
    TypNazwa_IBQ.setMaster(&Typ_IBQ);
    Rys_IBQ.setMaster(&Typ_IBQ);
    RysNazwa_IBQ.setMaster(&Rys_IBQ);
    CennikGr_IBQ.setMaster(&Gr_IBQ);
    Cennik_IBQ.setMaster(&CennikGr_IBQ);
    // Of all the lists only the items are given a page size for fetching.
    Cennik_IBQ.setFetchPageSize(cennik::kStronaPozycji);
    CechaWartosc_IBQ.setMaster(&Cecha_IBQ);
}

// ---- State ---------------------------------------------------------------------

zdb::Dataset* TFCennik::zbior(Lista l) const
{
    // The datasets are direct members, so a const method sees them as const; the cast lets const
    // getters such as aktywnyZbior hand out a pointer that can be changed.
    auto* self = const_cast<TFCennik*>(this);
    switch (l) {
    case Lista::Systemy: return &self->System_IBQ;
    case Lista::Typy: return &self->Typ_IBQ;
    case Lista::Grupy: return &self->Gr_IBQ;
    case Lista::Podgrupy: return &self->CennikGr_IBQ;
    case Lista::Pozycje: return &self->Cennik_IBQ;
    case Lista::Cechy: return &self->Cecha_IBQ;
    case Lista::Wartosci: return &self->CechaWartosc_IBQ;
    case Lista::Brak: break;
    }
    return nullptr;
}

// Has to cover the same values as zbior, since the active list's dataset and grid are looked up
// separately. Brak gives null in both.
platform::DataGrid* TFCennik::siatkaListy(Lista l) const
{
    switch (l) {
    case Lista::Systemy: return System_DBG;
    case Lista::Typy: return Typ_DBG;
    case Lista::Grupy: return Gr_DBG;
    case Lista::Podgrupy: return CennikGr_DBG;
    case Lista::Pozycje: return Cennik_DBG;
    case Lista::Cechy: return Cecha_DBG;
    case Lista::Wartosci: return CechaWartosc_DBG;
    case Lista::Brak: break;
    }
    return nullptr;
}

// The inverse of siatkaListy, found by trying the seven lists in turn. An object that is none of
// the grids gives Brak, which lets eventFilter pass any watched object in.
Lista TFCennik::listaSiatki(const QObject* g) const
{
    for (Lista l : {Lista::Systemy, Lista::Typy, Lista::Grupy, Lista::Podgrupy, Lista::Pozycje, Lista::Cechy, Lista::Wartosci})
        if (siatkaListy(l) == g) return l;
    return Lista::Brak;
}

zdb::Dataset* TFCennik::aktywnyZbior() const { return zbior(m_aktywna); }
platform::DataGrid* TFCennik::aktywnaSiatka() const { return siatkaListy(m_aktywna); }
// The tab index is cast straight to the enum, so the order of the tabs must equal the order of the
// Zakladka values. Moving a tab means changing both.
Zakladka TFCennik::zakladka() const { return static_cast<Zakladka>(PageControl->currentIndex()); }
QString TFCennik::jezyk() const { return jezyk_cb->currentText(); }

void TFCennik::ustawAktywna(Lista l)
{
    m_aktywna = l;
    uaktualnijAkcje();
}

// Collects the situation into one structure, lets stanAkcji decide and applies the answer.
// Whatever changes the active list, the rows or the rights has to end with a call to this, as the
// states are not recomputed elsewhere here.
void TFCennik::uaktualnijAkcje()
{
    // Calls that arrive before the tabs are built are ignored.
    if (!PageControl) return;
    const cennik::CatalogueEditors& ed = cennik::catalogueEditors();
    const cennik::CennikDialogs& dlg = cennik::cennikDialogs();
    cennik::SytuacjaAkcji s;
    s.zakladka = zakladka();
    s.lista = m_aktywna;
    // Without an installed callback editing counts as allowed. With one, the right is asked for
    // again at each update, so ApplyEditRights needs only to trigger an update.
    s.edycjaDozwolona = !cennik::uslugiCennika().EdycjaCennikaDozwolona || cennik::uslugiCennika().EdycjaCennikaDozwolona();
    s.handlowiec = UserRole == QLatin1String("HANDLOWIEC");
    zdb::Dataset* ds = aktywnyZbior();
    s.listaOtwarta = ds && ds->isOpen();
    // With no active list ds is null, and the list then counts as closed and empty.
    s.listaPusta = !ds || !ds->isOpen() || ds->isEmpty();
    zdb::Dataset* master = ds ? ds->master() : nullptr;
    // A top list such as the systems has no master and passes. A detail list needs an open master
    // with a row: types, for example, depend on a current system.
    s.nadrzednaBiezaca = !master || (master->isOpen() && !master->isEmpty());
    s.typBiezacy = Typ_IBQ.isOpen() && !Typ_IBQ.isEmpty();
    s.systemBiezacy = System_IBQ.isOpen() && !System_IBQ.isEmpty();
    s.podgrupyOtwarte = CennikGr_IBQ.isOpen();
    s.pozycjaBiezaca = Cennik_IBQ.isOpen() && !Cennik_IBQ.isEmpty();
    // TAB is read only when there is a current item; the left operand guards the field access.
    s.pozycjaTab = s.pozycjaBiezaca && Cennik_IBQ.field(QStringLiteral("TAB")).asInteger() == 1;
    s.grupaGlowna = tekst(Gr_IBQ, QStringLiteral("GRUPA_SYMBOL"));
    switch (m_aktywna) {
    case Lista::Systemy: s.edytorListy = bool(ed.editSystem); break;
    case Lista::Typy: s.edytorListy = bool(ed.editTypes); break;
    case Lista::Grupy: case Lista::Podgrupy: s.edytorListy = bool(ed.editGroup); break;
    case Lista::Pozycje: s.edytorListy = bool(ed.editItems); break;
    case Lista::Cechy: s.edytorListy = bool(ed.editFeature); break;
    case Lista::Wartosci: s.edytorListy = bool(ed.chooseFeatureValues); break;
    case Lista::Brak: s.edytorListy = false; break;
    }
    // The table action has two dialogs: the one for types on the windows tab, the one for
    // price-list items on the other tabs.
    s.hookTabela = s.zakladka == Zakladka::Okna ? bool(dlg.tabelaTyp) : bool(dlg.tabelaCennik);
    s.hookPrzecena = bool(dlg.przecena);
    s.hookRabat = bool(dlg.rabatDealerski);
    s.hookKopiujCechy = bool(dlg.kopiujCechy);
    s.hookImportCsv = bool(dlg.importCsv);
    s.hookImport = bool(dlg.importuj);
    s.hookEksport = bool(dlg.eksportuj);
    const cennik::Akcje a = cennik::stanAkcji(s);
    auto ustaw = [](QAction* act, const cennik::StanAkcji& st) {
        act->setEnabled(st.enabled);
        act->setVisible(st.visible);
    };
    ustaw(Nowy_Action, a.nowy);
    ustaw(edycja_Action, a.edycja);
    ustaw(Usun_Action, a.usun);
    ustaw(Odswiez_Action, a.odswiez);
    ustaw(Kopiuj_Action, a.kopiuj);
    ustaw(kopiujCechy_action, a.kopiujCechy);
    ustaw(kopiujOgraniczenia_Action, a.kopiujOgraniczenia);
    ustaw(Przecen_Action, a.przecen);
    ustaw(Tab_Action, a.tabela);
    ustaw(Rys_Action, a.rysunek);
    ustaw(rabatDealerski_Action, a.rabatDealerski);
    ustaw(MoveUp_Action, a.moveUp);
    ustaw(MoveDown_Action, a.moveDown);
    ustaw(LP_Action, a.lp);
    ustaw(wczytaj_Action, a.wczytaj);
    Kopiuj_TB->setEnabled(a.kopiujPrzycisk);
    // The arrow of the sub-items only where they are offered.
    // (Changed only when they change: each change lays the tool bar out again.)
    QMenu* menu = a.kopiujCechy.visible || a.kopiujOgraniczenia.visible ? m_menuKopiuj : nullptr;
    if (Kopiuj_TB->menu() != menu) {
        Kopiuj_TB->setMenu(menu);
        Kopiuj_TB->setPopupMode(menu ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
    }
    const bool separator = a.rabatDealerski.visible || a.przecen.visible || a.tabela.visible || a.rysunek.visible;
    if (m_separator->isVisible() != separator) m_separator->setVisible(separator);
    if (Kopiuj_TB->text() != Kopiuj_Action->text()) Kopiuj_TB->setText(Kopiuj_Action->text());
    import_sb->setVisible(a.import_.visible);
    import_sb->setEnabled(a.import_.enabled);
    export_SB->setVisible(a.eksport.visible);
    export_SB->setEnabled(a.eksport.enabled);
    // Columns are touched only when the wanted state differs from m_vatWidoczne, so the flag must
    // match what the grid really shows; zmianaZakladki resets both together.
    if (m_vatWidoczne != a.kolumnyVatWaluta) {
        m_vatWidoczne = a.kolumnyVatWaluta;
        Cennik_DBG->setColumnVisible(QStringLiteral("VAT"), a.kolumnyVatWaluta);
        Cennik_DBG->setColumnVisible(QStringLiteral("WALUTA"), a.kolumnyVatWaluta);
    }
    // Hints: the current item's and sub-group's names.
    Cennik_DBG->setToolTip(tekst(Cennik_IBQ, QStringLiteral("CENNIK_NAZWA")));
    CennikGr_DBG->setToolTip(tekst(CennikGr_IBQ, QStringLiteral("NAZWA")));
}

void TFCennik::ApplyEditRights() { uaktualnijAkcje(); }

void TFCennik::uruchomJesliWlaczona(QAction* a)
{
    if (a->isEnabled()) a->trigger();
}

// Moves the single tool bar to the current tab, makes that tab's main list active and refreshes
// the actions.
void TFCennik::zmianaZakladki()
{
    // The tool bar moves onto the new tab.
    const int i = PageControl->currentIndex();
    // m_ukladyZakladek is indexed like the tabs. A tool bar already on the right page is left
    // alone.
    if (i >= 0 && i < static_cast<int>(m_ukladyZakladek.size()) && ActionToolBar1->parentWidget() != PageControl->widget(i)) {
        ActionToolBar1->setParent(PageControl->widget(i));
        m_ukladyZakladek[static_cast<size_t>(i)]->insertWidget(0, ActionToolBar1);
        // Changing the parent hides a widget, so it has to be shown again.
        ActionToolBar1->show();
    }
    // All item columns are shown and the flag is set to match. Were it left at false, an update
    // that wants VAT and WALUTA hidden would see no difference and leave them visible.
    for (int c = 0; c < Cennik_DBG->columnCount(); ++c) Cennik_DBG->setColumnVisible(Cennik_DBG->column(c).field, true);
    m_vatWidoczne = true;
    platform::DataGrid* g = zakladka() == Zakladka::Okna ? System_DBG : zakladka() == Zakladka::Dodatki ? Gr_DBG : Cecha_DBG;
    // Set before the focus moves, so that the resulting FocusIn finds the list already active and
    // eventFilter does not update the actions a second time.
    m_aktywna = listaSiatki(g);
    if (isVisible()) {
        g->setFocus();
        // Deferred to the event loop so that the new page is laid out before its splitter is
        // measured. This is where a width still pending for a tab not shown before gets applied.
        QTimer::singleShot(0, this, [this] { zastosujSzerokosci(); });
    }
    uaktualnijAkcje();
}

// Focus entering a grid makes its list the active one; the event itself passes on. A double click
// on the drawing runs the drawing action, if enabled, and is consumed.
bool TFCennik::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        const Lista l = listaSiatki(o);
        if (l != Lista::Brak && l != m_aktywna) ustawAktywna(l);
    } else if (o == Image1 && e->type() == QEvent::MouseButtonDblClick) {
        platform::runGuarded(this, [this] { uruchomJesliWlaczona(Rys_Action); });
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// Gives the panel the wanted width, its fixed neighbour a set share and the third part the
// remainder, at least 150. For sub-groups wanting 300 in a splitter 1000 wide: 1000 - 300 - 270 =
// 430, so the sizes are 270, 300, 430. At a width of 600 the remainder of 30 is raised to 150, and
// the splitter scales the oversized sum down.
void TFCennik::szerokoscPanelu(QWidget* panel, int szer)
{
    // The panel is the first (systems) or middle (sub-groups) part of its splitter.
    auto* split = qobject_cast<QSplitter*>(panel->parentWidget());
    if (!split || szer <= 0) return;
    const bool systemy = panel == System_Panel;
    const int reszta = systemy ? kPodglad + 8 : 270;
    const int srodek = std::max(150, split->width() - szer - reszta);
    split->setSizes(systemy ? QList<int>{szer, srodek, reszta} : QList<int>{reszta, szer, srodek});
}

void TFCennik::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Show events come again, for instance after minimising; the stored widths are read only the
    // first time, so they do not undo what the user has dragged since.
    if (m_szerokosci) return;
    m_szerokosci = true;
    // The panels' widths from the user INI, applied once their splitters are laid out.
    m_szerSystemow = UserIni ? UserIni->readInteger(QStringLiteral("FCennik"), QStringLiteral("System_Panel"), kSystemPanel)
                             : kSystemPanel;
    m_szerGrupy = UserIni ? UserIni->readInteger(QStringLiteral("FCennik"), QStringLiteral("grupa_panel"), kGrupaPanel)
                          : kGrupaPanel;
    QTimer::singleShot(0, this, [this] { zastosujSzerokosci(); });
}

// Applies each pending width once its tab is visible, then sets it to 0. The fields start at -1,
// and done saves a panel's width only when its field is 0.
void TFCennik::zastosujSzerokosci()
{
    if (m_szerSystemow > 0 && Okna_Tab->isVisible()) {
        szerokoscPanelu(System_Panel, m_szerSystemow);
        m_szerSystemow = 0;
    }
    if (m_szerGrupy > 0 && Dodatki_Tab->isVisible()) {
        szerokoscPanelu(grupa_panel, m_szerGrupy);
        m_szerGrupy = 0;
    }
}

// Only minimising is passed on; restoring this window does not bring the others back here.
void TFCennik::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // Minimising the window minimises the whole program.
    if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != this && w->isVisible() && !w->isMinimized() && w->isWindow() && !qobject_cast<QMenu*>(w)) w->showMinimized();
}

void TFCennik::done(int result)
{
    platform::runGuarded(this, [this] {
        SaveFormPlacement(this);
        if (UserIni) {
            // A panel never shown keeps the width it had.
            if (m_szerSystemow == 0)
                UserIni->writeInteger(QStringLiteral("FCennik"), QStringLiteral("System_Panel"), System_Panel->width());
            if (m_szerGrupy == 0)
                UserIni->writeInteger(QStringLiteral("FCennik"), QStringLiteral("grupa_panel"), grupa_panel->width());
        }
    });
    QDialog::done(result);
}

// ---- Opening and refreshing ---------------------------------------------------------

void TFCennik::ustawJezyk()
{
    const QString j = jezyk();
    for (zdb::Dataset* ds : {&System_IBQ, &Typ_IBQ, &Gr_IBQ, &CennikGr_IBQ, &Cennik_IBQ, &Cecha_IBQ, &CechaWartosc_IBQ})
        ds->setParam(QStringLiteral("JEZYK"), j);
    Rys_IBQ.setParam(QStringLiteral("JEZYK_RYS"), j);
    System_IBQ.setParam(QStringLiteral("TYP"), cennik::parametrTyp(Typ_s_CB->currentIndex()));
}

void TFCennik::LoadLanguages()
{
    Jezyk_IBQ.close();
    Jezyk_IBQ.open();
    jezyk_cb->clear();
    // Trimmed because padding in the column would make findText miss the stored code and would
    // travel into the query parameters.
    for (int r = 0; r < Jezyk_IBQ.recordCount(); ++r) jezyk_cb->addItem(Jezyk_IBQ.valueAt(r, 0).toString().trimmed());
    const QString sel = UserIni ? UserIni->readString(QStringLiteral("opcje"), QStringLiteral("SelLng"), QStringLiteral("PL"))
                                : QStringLiteral("PL");
    // A stored language missing from the list gives -1: nothing is selected and jezyk() returns an
    // empty string.
    jezyk_cb->setCurrentIndex(jezyk_cb->findText(sel));
}

// Opens everything from scratch. The languages come first, since ustawJezyk reads the box they
// fill, and the datasets are opened with each master ahead of its details.
void TFCennik::openTables()
{
    baza().defaultTransaction().commitRetaining();
    LoadLanguages();
    ustawJezyk();
    zdb::ControlsDisabled cisza({&System_IBQ, &Typ_IBQ, &Gr_IBQ, &CennikGr_IBQ, &Cennik_IBQ, &Cecha_IBQ, &CechaWartosc_IBQ});
    for (zdb::Dataset* ds : {&System_IBQ, &Typ_IBQ, &TypNazwa_IBQ, &Rys_IBQ, &RysNazwa_IBQ, &Gr_IBQ, &CennikGr_IBQ,
                             &Cennik_IBQ, &Cecha_IBQ, &CechaWartosc_IBQ}) {
        ds->close();
        ds->open();
    }
    // Must be set before podglad, which does nothing until then.
    m_otwarte = true;
    podglad();
    uaktualnijAkcje();
}

namespace {
// Reopens the lists (the first is the master of the others), keeping the rows on the same keys.
void odswiezListy(const std::vector<std::pair<zdb::Dataset*, QString>>& listy)
{
    std::vector<QString> klucze;
    for (const auto& [ds, pole] : listy) klucze.push_back(tekst(*ds, pole));
    listy.front().first->close();
    for (const auto& [ds, pole] : listy) ds->open();
    for (size_t i = 0; i < listy.size(); ++i)
        if (!klucze[i].isEmpty()) listy[i].first->locate(listy[i].second, klucze[i]);
}
}  // namespace

// ustawJezyk runs first so that the reopened lists use the current filter. The preview is redrawn
// because the current type may be another one afterwards.
void TFCennik::RefreshWindowsTab()
{
    ustawJezyk();
    odswiezListy({{&System_IBQ, QStringLiteral("SYS_SYMBOL")}, {&Typ_IBQ, QStringLiteral("TYP_SYMBOL")}});
    podglad();
    uaktualnijAkcje();
}

// Three levels are restored here: group, sub-group and item. Both group lists use GRUPA_SYMBOL as
// their key.
void TFCennik::RefreshGroupsTab()
{
    ustawJezyk();
    odswiezListy({{&Gr_IBQ, QStringLiteral("GRUPA_SYMBOL")}, {&CennikGr_IBQ, QStringLiteral("GRUPA_SYMBOL")},
                  {&Cennik_IBQ, QStringLiteral("CENNIK_SYMBOL")}});
    uaktualnijAkcje();
}

void TFCennik::RefreshFeaturesTab()
{
    ustawJezyk();
    odswiezListy({{&Cecha_IBQ, QStringLiteral("CECHA_SYMBOL")}, {&CechaWartosc_IBQ, QStringLiteral("CENNIK_SYMBOL")}});
    uaktualnijAkcje();
}

// Refreshes the current tab only; the other tabs keep their rows until they are refreshed
// themselves.
void TFCennik::Odswiez()
{
    switch (zakladka()) {
    case Zakladka::Cechy: RefreshFeaturesTab(); break;
    case Zakladka::Dodatki: RefreshGroupsTab(); break;
    case Zakladka::Okna: RefreshWindowsTab(); break;
    }
}

// The names in all three tabs depend on the language, so each is reopened, not just the visible
// one. The choice is then passed to the rest of the program and stored for LoadLanguages to find
// at the next opening.
void TFCennik::jezykZmieniony()
{
    RefreshFeaturesTab();
    RefreshWindowsTab();
    RefreshGroupsTab();
    if (cennik::uslugiCennika().UstawJezyk) cennik::uslugiCennika().UstawJezyk(jezyk());
    try {
        if (UserIni) UserIni->writeString(QStringLiteral("opcje"), QStringLiteral("SelLng"), jezyk());
    } catch (const std::exception&) {
        // The choice still holds for this window.
    }
}

// The new filter needs no handing over: the refresh calls ustawJezyk, which reads it from the box.
void TFCennik::filtrZmieniony() { Odswiez(); }

// Draws the current type's drawing into a square picture, or the "no drawing" picture when there
// is no type, no drawing row or an empty RYS field.
void TFCennik::podglad()
{
    if (!m_otwarte || !Rys_IBQ.isOpen()) return;
    QImage img(kPodglad, kPodglad, QImage::Format_RGB32);
    const QByteArray blob = Typ_IBQ.isEmpty() || Rys_IBQ.isEmpty() ? QByteArray() : Rys_IBQ.field(QStringLiteral("RYS")).asBytes();
    if (blob.isEmpty()) {
        ShowNoDrawing(img);
    } else {
        // A new QImage holds undefined pixels, so the background has to be filled before drawing.
        img.fill(Qt::white);
        // The painter lives only in this branch, so it has finished with the image before the
        // image is turned into a pixmap.
        QPainter p(&img);
        RenderDrawingOnCanvas(p, 200, blob, true);
    }
    Image1->setPixmap(QPixmap::fromImage(img));
}

// Builds the title from the stored caption, not from the label's present text, so repeated calls
// replace the version: "Cennik 12" becomes "Cennik 13", not "Cennik 12 13".
void TFCennik::pokazWersje()
{
    const QString wersja = cennik::uslugiCennika().CennikWersja ? cennik::uslugiCennika().CennikWersja() : QString();
    title_Label->setText(m_tytul + QLatin1Char(' ') + wersja);
}

// The window lives on the stack: exec returns when it closes, and its datasets go with it.
void PokazCennik(QWidget* owner)
{
    TFCennik f(owner);
    f.openTables();
    f.exec();
}
