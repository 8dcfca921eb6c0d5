/*
 * Shows one price table in a modal dialog, for a window type or for a price-list item, and keeps
 * the edits in dane until closing, when MoznaZamknac offers to save them. Control starts in
 * PokazTabeleTypu or PokazTabeleCennika, which build the dialog, load one table and run it. The
 * side panel with colours and features serves the type table alone, and wybranaKomorka decides
 * whether it lists the current cell's features or the set gathered for several marked cells. Code
 * that changes features must call odswiezCechy afterwards, because the grid's marks come from the
 * copy in m_zCechami.
 */
#include "pricelist/UTabela1.h"

#include <QHBoxLayout>
#include <QStatusBar>
#include <QVBoxLayout>

#include "common/Common.h"
#include "common/FormPlacement.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "pricelist/CennikHooks.h"
#include "pricelist/UPrzecena.h"
#include "pricelist/UZaznaczTab.h"
#include "platform/ui/GridColumns.h"

namespace {

// Describes a text column for a memory dataset. Only the name and type are set; the rest of
// FieldDef keeps its defaults.
zdb::FieldDef tekst(const char* nazwa)
{
    zdb::FieldDef d;
    d.name = QString::fromLatin1(nazwa);
    d.type = zdb::FieldType::String;
    return d;
}

}  // namespace

// Builds the widgets and wires them, but loads no data: TabelaTyp or TabelaCennik has to follow
// before the window is shown.
TFTabela1::TFTabela1(zdb::Database& db, zdb::Transaction& tr, QWidget* owner)
    : QDialog(owner), dane(db, tr), SelCechy_cds(db, &tr), m_db(db), m_tr(tr)
{
    setObjectName(QStringLiteral("FTabela1"));
    setWindowTitle(QStringLiteral("Tabela cen"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1000, 560);
    SelCechy_cds.setName(QStringLiteral("SelCechy_cds"));
    // The field names match those read from dane.cecha_cds, so Cecha_DBG can switch between the
    // two datasets without changing its columns.
    SelCechy_cds.setMemoryFields({tekst("CECHA_SYMBOL"), tekst("CENNIK_SYMBOL"), tekst("CECHA_NAZWA"), tekst("CENNIK_NAZWA")});

    // Makes an action and adds it to the window itself. That is what keeps a shortcut working when
    // the action sits on no toolbar or menu, or when its button is hidden.
    auto akcja = [this](const char* nazwa, const QString& caption, int id, const QKeySequence& klawisz = {}) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(nazwa));
        setTextId(a, id);
        if (!klawisz.isEmpty()) {
            a->setShortcut(klawisz);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        addAction(a);
        return a;
    };
    WstawWiersz_Action = akcja("WstawWiersz_Action", QStringLiteral("Wstaw wiersz"), 619);
    UsunWiersz_Action = akcja("UsunWiersz_Action", QStringLiteral("Usuń wiersz"), 620);
    WstawKolumne_Action = akcja("WstawKolumne_Action", QStringLiteral("Wstaw kolumne"), 621);
    UsunKolumne_Action = akcja("UsunKolumne_Action", QStringLiteral("Usuń columne"), 622);
    Zaznacz_Action = akcja("Zaznacz_Action", QStringLiteral("Zaznacz"), 617);
    Przecen_Action = akcja("Przecen_Action", QStringLiteral("Przeceń"), 83);
    Kopiuj_Action = akcja("Kopiuj_Action", QStringLiteral("Kopiuj"), 84, QKeySequence(Qt::CTRL | Qt::Key_C));
    Wklej_Action = akcja("Wklej_Action", QStringLiteral("Wklej"), 313, QKeySequence(Qt::CTRL | Qt::Key_V));
    // This action is put on neither the toolbar nor a menu, so Ctrl+A is the user's way to it.
    selAll_action = akcja("selAll_action", QStringLiteral("Zaznacz wszystko"), 9917, QKeySequence(Qt::CTRL | Qt::Key_A));
    Zastosuj_Action = akcja("Zastosuj_Action", QStringLiteral("Zastosuj"), 623, QKeySequence(Qt::Key_F5));
    Zastosuj_Action->setToolTip(QStringLiteral("Zastosuj do zaznaczonych komórek"));

    ActionToolBar1 = new QToolBar(this);
    ActionToolBar1->setObjectName(QStringLiteral("ActionToolBar1"));
    ActionToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QAction* a : {WstawWiersz_Action, UsunWiersz_Action, WstawKolumne_Action, UsunKolumne_Action, Zaznacz_Action,
                       Przecen_Action, Kopiuj_Action, Wklej_Action})
        ActionToolBar1->addAction(a);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    tabGrid = new TDBTabGrid(Splitter1);
    tabGrid->setObjectName(QStringLiteral("tabGrid"));
    tabGrid->verticalHeader()->setDefaultSectionSize(21);
    tabGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    for (QAction* a : {Kopiuj_Action, Wklej_Action}) PopupMenu1->addAction(a);
    PopupMenu1->addSeparator();
    for (QAction* a : {WstawWiersz_Action, UsunWiersz_Action, WstawKolumne_Action, UsunKolumne_Action}) PopupMenu1->addAction(a);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(Zaznacz_Action);
    connect(tabGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(tabGrid->viewport()->mapToGlobal(p)); });

    Cecha_panel = new TKXPanel(Splitter1);
    Cecha_panel->setObjectName(QStringLiteral("Cecha_panel"));
    Cecha_DBN = new platform::DbNavigator(Cecha_panel);
    Cecha_DBN->setObjectName(QStringLiteral("Cecha_DBN"));
    Cecha_DBN->setVisibleButtons({platform::DbNavigator::Insert, platform::DbNavigator::Delete});
    zastosuj_SB = new QToolButton(Cecha_panel);
    zastosuj_SB->setObjectName(QStringLiteral("zastosuj_SB"));
    zastosuj_SB->setDefaultAction(Zastosuj_Action);
    zastosuj_SB->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Hidden and disabled until wybranaKomorka finds an open set. Disabling matters as well as
    // hiding, since it keeps F5 from triggering the action.
    Zastosuj_Action->setVisible(false);
    Zastosuj_Action->setEnabled(false);
    zastosuj_SB->setVisible(false);
    ColorBox1 = new TKXColorBox(Cecha_panel);
    ColorBox1->setObjectName(QStringLiteral("ColorBox1"));
    ColorBox1->setDefaultColors(true);
    ColorBox1->setShowNames(true);
    // The palette's names are numbers; the hint says what the box is for.
    ColorBox1->setToolTip(Translate(QStringLiteral("Kolor komórki"), cennik::kTxtTabKolor));
    Cecha_DBG = new platform::DataGrid(Cecha_panel);
    Cecha_DBG->setObjectName(QStringLiteral("Cecha_DBG"));
    Cecha_DBG->setReadOnly(true);
    Cecha_DBG->setRowSelect(true);
    Cecha_DBG->setColumns({platform::column(QStringLiteral("CECHA_NAZWA"), 606, QStringLiteral("Cecha"), 90),
                           platform::column(QStringLiteral("CENNIK_SYMBOL"), 389, QStringLiteral("Symbol"), 75),
                           platform::column(QStringLiteral("CENNIK_NAZWA"), 115, QStringLiteral("Nazwa"), 150)});
    Cecha_DBG->setContextMenuPolicy(Qt::CustomContextMenu);
    CechaPopup = new QMenu(this);
    CechaPopup->setObjectName(QStringLiteral("CechaPopup"));
    Nowy1 = CechaPopup->addAction(QStringLiteral("Nowy"));
    Nowy1->setObjectName(QStringLiteral("Nowy1"));
    setTextId(Nowy1, 79);
    Edycja1 = CechaPopup->addAction(QStringLiteral("Edycja"));
    Edycja1->setObjectName(QStringLiteral("Edycja1"));
    setTextId(Edycja1, 81);
    Usun1 = CechaPopup->addAction(QStringLiteral("Usuń"));
    Usun1->setObjectName(QStringLiteral("Usun1"));
    setTextId(Usun1, 80);
    connect(Cecha_DBG, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { CechaPopup->popup(Cecha_DBG->viewport()->mapToGlobal(p)); });
    auto* panelUklad = new QVBoxLayout(Cecha_panel);
    auto* gora = new QHBoxLayout;
    gora->addWidget(Cecha_DBN);
    gora->addWidget(zastosuj_SB);
    gora->addStretch(1);
    panelUklad->addLayout(gora);
    panelUklad->addWidget(ColorBox1);
    panelUklad->addWidget(Cecha_DBG, 1);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    Splitter1->setSizes({620, 360});

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    StatusPanel0 = new QLabel(status);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    StatusPanel0->setMinimumWidth(120);
    StatusPanel1 = new QLabel(status);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    status->addWidget(StatusPanel0);
    status->addWidget(StatusPanel1, 1);

    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(0, 0, 0, 0);
    uklad->setSpacing(0);
    uklad->addWidget(ActionToolBar1);
    uklad->addWidget(Splitter1, 1);
    uklad->addWidget(status);

    // Marks cells whose table row has features. The row is not looked up from r: ROW_ID is read
    // from the current record of tabela_cds, so the dataset must stand on the matching record when
    // the grid calls this.
    tabGrid->OnLoad = [this](TDBTabGrid* g, int c, int r) {
        if (dane.TypTab() != cennik::tTyp) return;
        if (TCell* k = g->cellAt(c, r))
            k->cechy = m_zCechami.count(dane.tabela_cds.field(QStringLiteral("ROW_ID")).asInteger()) > 0;
    };
    // OnSelectCell is a plain callback and not a signal, so connectGuarded cannot wrap it and the
    // guard is applied by hand.
    tabGrid->OnSelectCell = [this](TDBTabGrid*, int c, int r) { platform::runGuarded(this, [&] { wybranaKomorka(c, r); }); };
    platform::connectGuarded(WstawWiersz_Action, &QAction::triggered, this, [this] { tabGrid->InsRow(); });
    platform::connectGuarded(UsunWiersz_Action, &QAction::triggered, this, [this] { tabGrid->DelRow(); });
    platform::connectGuarded(WstawKolumne_Action, &QAction::triggered, this, [this] { tabGrid->InsCol(); });
    platform::connectGuarded(UsunKolumne_Action, &QAction::triggered, this, [this] { tabGrid->DelCol(); });
    platform::connectGuarded(Zaznacz_Action, &QAction::triggered, this, [this] { Zaznacz(); });
    platform::connectGuarded(Przecen_Action, &QAction::triggered, this, [this] { Przecen(); });
    platform::connectGuarded(Kopiuj_Action, &QAction::triggered, this, [this] { tabGrid->CopyToClipboard(); });
    platform::connectGuarded(Wklej_Action, &QAction::triggered, this, [this] { tabGrid->PasteFromClipboard(); });
    platform::connectGuarded(selAll_action, &QAction::triggered, this, [this] { ZaznaczWszystko(); });
    platform::connectGuarded(Zastosuj_Action, &QAction::triggered, this, [this] { Zastosuj(); });
    platform::connectGuarded(Nowy1, &QAction::triggered, this, [this] { WybierzCeche(true); });
    platform::connectGuarded(Edycja1, &QAction::triggered, this, [this] { WybierzCeche(false); });
    platform::connectGuarded(Usun1, &QAction::triggered, this, [this] { UsunCeche(); });
    platform::connectGuarded(Cecha_DBG, &platform::DataGrid::cellDoubleClicked, this, [this] { WybierzCeche(false); });
    // Insert and Delete go to the same handlers as the popup menu, which also refresh the marks in
    // the price grid. The answer is false whatever the button was.
    Cecha_DBN->beforeAction = [this](platform::DbNavigator::Button b) {
        platform::runGuarded(this, [&] {
            if (b == platform::DbNavigator::Insert) WybierzCeche(true);
            else if (b == platform::DbNavigator::Delete) UsunCeche();
        });
        return false;
    };

    // Translation comes after the last widget and text id are in place. The placement is restored
    // last, so a stored size can replace the default given to resize above.
    TranslateForm(this);
    RestoreFormPlacement(this);
}

TFTabela1::~TFTabela1()
{
    // The grids let go of the datasets, which go before the widgets do.
    tabGrid->OnLoad = nullptr;
    tabGrid->OnSelectCell = nullptr;
    // Both callbacks are already cleared here, so nothing the grid does while detaching can call
    // back into wybranaKomorka or read dane.
    tabGrid->setDataSource(nullptr);
    Cecha_DBG->setDataset(nullptr);
    Cecha_DBN->setDataset(nullptr);
}

// Loads a window type's table. The feature panel is bound to cecha_cds and any set left from an
// earlier table is closed, so marks gathered there cannot be applied to this one.
void TFTabela1::TabelaTyp(const QString& sysSymbol, const QString& typSymbol, const QString& jezyk)
{
    dane.TabelaTyp(sysSymbol, typSymbol, jezyk);
    SelCechy_cds.close();
    zbior.zamknij();
    Cecha_DBG->setDataset(&dane.cecha_cds);
    Cecha_DBN->setDataset(&dane.cecha_cds);
    // Must come before Open: the OnLoad callback looks up each row in m_zCechami, and a stale set
    // would give wrong marks.
    odswiezCechy();
    tabGrid->setDataSource(&dane.tabela_cds);
    tabGrid->Open();
}

// Takes a fresh copy of the row ids that have features. Nothing updates this copy by itself, so
// each change of features in dane has to be followed by this call.
void TFTabela1::odswiezCechy()
{
    m_zCechami = dane.wierszeZCechami();
}

// Loads a price-list item's table. Features are not edited here, so the panel is disabled and
// hidden, and its datasets stay unbound.
void TFTabela1::TabelaCennik(const QString& cennikSymbol)
{
    Cecha_panel->setEnabled(false);
    Cecha_panel->hide();
    dane.TabelaCennik(cennikSymbol);
    tabGrid->setDataSource(&dane.tabela_cds);
    tabGrid->Open();
}

// Column 0 and row 0 hold the headings, so a price cell has both indexes above zero. With no
// current cell Qt gives -1, which fails the test too.
bool TFTabela1::komorkaCeny() const
{
    return tabGrid->currentColumn() > 0 && tabGrid->currentRow() > 0;
}

// Brings the panel, the apply button and the status bar in line with the cell and the selection.
// The grid calls it on a cell change; handlers that alter the selection from code call it
// themselves.
void TFTabela1::wybranaKomorka(int col, int row)
{
    if (dane.TypTab() == cennik::tTyp) {
        if (col > 0 && row > 0)
            if (TCell* c = tabGrid->cellAt(col, row)) ColorBox1->setSelectedColor(c->kolor);
        const int n = tabGrid->SelCount();
        // The current cell's features are read only when something is marked. With n = 0 an empty
        // list is passed, and zbior then says through otwarty which of the two views applies.
        zbior.odwiedz(n, n > 0 ? dane.cechyBiezacej() : QList<cennik::CechaKomorki>());
        if (!zbior.otwarty()) {
            SelCechy_cds.close();
            Cecha_DBG->setDataset(&dane.cecha_cds);
            Cecha_DBN->setDataset(&dane.cecha_cds);
            // Moving to another cell changes no record of cecha_cds, so its filter has to be run
            // again explicitly.
            dane.cecha_cds.refilter();
            StatusPanel1->clear();
            Zastosuj_Action->setVisible(false);
            Zastosuj_Action->setEnabled(false);
            zastosuj_SB->setVisible(false);
        } else {
            pokazZbior();
            StatusPanel1->setText(Translate(QStringLiteral("Zaznaczone: "), cennik::kTxtTabZaznaczone) + QString::number(n));
            // Only the part of the translated text before the first semicolon is used. A text
            // "Apply;Apply to cells" with n = 4 gives "Apply (4)"; a text without a semicolon is
            // used whole.
            Zastosuj_Action->setText(Translate(QStringLiteral("Zastosuj"), cennik::kTxtTabZastosuj).section(QLatin1Char(';'), 0, 0) + QStringLiteral(" (") +
                                     QString::number(n) + QLatin1Char(')'));
            Zastosuj_Action->setVisible(true);
            Zastosuj_Action->setEnabled(true);
            zastosuj_SB->setVisible(true);
        }
    }
    // Joins the column's heading and the row's heading. For headings 1200 and 1500 the panel reads
    // "1200x1500".
    StatusPanel0->setText(tabGrid->tabModel().text(col, 0) + QStringLiteral("x") + tabGrid->tabModel().text(0, row));
}

// Copies zbior into the memory dataset for display, starting from nothing each time. The copy goes
// one way: Zastosuj takes its features from zbior and not from this dataset.
void TFTabela1::pokazZbior()
{
    SelCechy_cds.close();
    SelCechy_cds.open();
    {
        // Keeps bound controls from following each append. The inner block ends the pause before
        // the grid and navigator are bound below.
        zdb::ControlsDisabled off{&SelCechy_cds};
        for (const cennik::CechaKomorki& c : zbior.cechy()) {
            SelCechy_cds.append();
            SelCechy_cds.field(QStringLiteral("CECHA_SYMBOL")).setString(c.cecha);
            SelCechy_cds.field(QStringLiteral("CENNIK_SYMBOL")).setString(c.cennik);
            SelCechy_cds.field(QStringLiteral("CECHA_NAZWA")).setString(c.cechaNazwa);
            SelCechy_cds.field(QStringLiteral("CENNIK_NAZWA")).setString(c.cennikNazwa);
            SelCechy_cds.post();
        }
        SelCechy_cds.first();
    }
    Cecha_DBG->setDataset(&SelCechy_cds);
    Cecha_DBN->setDataset(&SelCechy_cds);
}

// Marks cells by the criterion chosen in the dialog; cancelling leaves the selection as it was.
void TFTabela1::Zaznacz()
{
    TFZaznacz f(this);
    if (f.exec() != QDialog::Accepted) return;
    cennik::Zaznacz(tabGrid->tabModel(), f.Zaznaczanie(), f.Znak(), f.wartosc());
    // The marks were set straight in the model, so selecting mode, the repaint and the panel
    // update must all be asked for here.
    tabGrid->setSelecting(true);
    tabGrid->viewport()->update();
    wybranaKomorka(tabGrid->currentColumn(), tabGrid->currentRow());
}

void TFTabela1::ZaznaczWszystko()
{
    tabGrid->selectAll();
    wybranaKomorka(tabGrid->currentColumn(), tabGrid->currentRow());
}

// Reprices the cells in the model. The last argument is true only for the scope zZaznaczone, which
// limits the change to marked cells; cancelling changes nothing.
void TFTabela1::Przecen()
{
    const auto p = PokazPrzecene(this, QString());
    if (!p) return;
    cennik::Przecen(tabGrid->tabModel(), p->wartosc, p->zakres == zZaznaczone);
    tabGrid->viewport()->update();
}

// Gives the marked cells the colour in ColorBox1 and the features in zbior. It does nothing for a
// price-list table or when no cell is marked.
void TFTabela1::Zastosuj()
{
    if (dane.TypTab() != cennik::tTyp || tabGrid->SelCount() == 0) return;
    dane.Zastosuj(tabGrid->tabModel(), ColorBox1->selectedColor(), zbior.cechy());
    // The row ids are refreshed before RefreshTab, so that cells loaded again get their marks from
    // the new state.
    odswiezCechy();
    tabGrid->setSelecting(false);
    tabGrid->RefreshTab();
    wybranaKomorka(tabGrid->currentColumn(), tabGrid->currentRow());
}

// Adds a feature to the current price cell or changes the selected one. Both the chooser being
// absent and the user cancelling it leave the data untouched.
void TFTabela1::WybierzCeche(bool nowa)
{
    if (dane.TypTab() != cennik::tTyp || !komorkaCeny()) return;
    const auto& wybierz = cennik::cennikDialogs().wybierzCecheTypu;
    if (!wybierz) return;
    // Editing needs a row to edit. With an empty list, nowa = false still gives edycja = false, so
    // the chooser opens with blank symbols and the result is passed to ustawCeche as an addition.
    const bool edycja = !nowa && !dane.cecha_cds.isEmpty();
    const QString cecha = edycja ? dane.cecha_cds.field(QStringLiteral("CECHA_SYMBOL")).asString() : QString();
    const QString cennikSym = edycja ? dane.cecha_cds.field(QStringLiteral("CENNIK_SYMBOL")).asString() : QString();
    const auto w = wybierz(this, dane.SYS_SYMBOL(), dane.TYP_SYMBOL(), cecha, cennikSym);
    if (!w) return;
    // The same feature twice in one cell is dropped without a word.
    dane.ustawCeche({w->cecha, w->cennik, w->cechaNazwa, w->cennikNazwa}, !edycja);
    odswiezCechy();
    // Sets the mark on this one cell directly, which spares a reload of the whole grid.
    if (TCell* c = tabGrid->cellAt(tabGrid->currentColumn(), tabGrid->currentRow())) c->cechy = dane.maCechy();
    tabGrid->viewport()->update();
}

// Removes the selected feature from the current price cell, without asking. An empty list or a
// heading cell ends it early.
void TFTabela1::UsunCeche()
{
    if (dane.TypTab() != cennik::tTyp || !komorkaCeny() || dane.cecha_cds.isEmpty()) return;
    dane.usunCeche();
    odswiezCechy();
    // maCechy is asked again instead of assuming false, since the cell may still have other
    // features.
    if (TCell* c = tabGrid->cellAt(tabGrid->currentColumn(), tabGrid->currentRow())) c->cechy = dane.maCechy();
    tabGrid->viewport()->update();
}

// Yes closes only after a successful save, No closes and lets the edits go with the window, and
// any other answer keeps it open.
bool TFTabela1::MoznaZamknac()
{
    tabGrid->setFocus();   // a price still being typed is taken
    // Has to follow the focus change: a price not yet taken from its editor would not count as a
    // change, and the window would close without asking.
    if (!dane.zmiany()) return true;
    const platform::MessageAnswer a = platform::messageService().ask(
        platform::MessageIcon::Question, windowTitle(), Translate(QStringLiteral("Zapisać zmiany?"), 72),
        platform::MessageButtons::YesNoCancel, platform::MessageAnswer::Yes);
    if (a == platform::MessageAnswer::No) return true;
    if (a != platform::MessageAnswer::Yes) return false;
    // A failed save is reported and the window stays, so the edits in dane can be corrected or
    // saved again.
    try {
        dane.zapisz();
    } catch (const std::exception& e) {
        platform::messageService().show(platform::MessageIcon::Error, windowTitle(), platform::errorText(e));
        return false;
    }
    return true;
}

// Accepting, rejecting and the close button all pass through here in QDialog, so the question
// about changes cannot be bypassed by one of them.
void TFTabela1::done(int r)
{
    // Starts as false so that an exception caught by runGuarded leaves the window open.
    bool zamknij = false;
    platform::runGuarded(this, [&] { zamknij = MoznaZamknac(); });
    if (!zamknij) return;
    // Failing to store the placement is only reported; it does not stop the window from closing.
    try {
        SaveFormPlacement(this);
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
    }
    QDialog::done(r);
}

// Returns when the window is closed. The caption is set after construction because the constructor
// sets its own title, and it also heads the save question.
void PokazTabeleTypu(zdb::Database& db, zdb::Transaction& tr, QWidget* owner, const QString& caption,
                     const QString& sysSymbol, const QString& typSymbol, const QString& jezyk)
{
    TFTabela1 f(db, tr, owner);
    f.setWindowTitle(caption);
    f.TabelaTyp(sysSymbol, typSymbol, jezyk);
    f.exec();
}

// Same course as PokazTabeleTypu, but with the price-list table, so the feature panel is hidden
// before the window appears.
void PokazTabeleCennika(zdb::Database& db, zdb::Transaction& tr, QWidget* owner, const QString& caption,
                        const QString& cennikSymbol)
{
    TFTabela1 f(db, tr, owner);
    f.setWindowTitle(caption);
    f.TabelaCennik(cennikSymbol);
    f.exec();
}
