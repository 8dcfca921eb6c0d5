/*
 * Builds the window once in setupUi, from the header down to the signal wiring. Actions come first
 * because the tool bar and menus are filled from them, then the tabs with their grids, which
 * siatka creates with common settings and binds to the window's datasets. The connections come
 * last, when every widget they name exists. From then on a trigger, double click, Enter or drop
 * leads to a command method of the window, and changes in the datasets lead back to
 * uaktualnijAkcje and podglad.
 */
#include "pricelist/UCennik.h"

// The price-list window's widgets: the header with the language and the
// package buttons, the actions with their tool bar and menu, the three tabs
// (windows, groups with their items, features) and their lists, and the wiring.

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include "common/Translate.h"
#include "controls/KXPanel.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/ImageList.h"
#include "pricelist/UCennikWspolne.h"

using cennik::Lista;
using cennik::Zakladka;
using namespace cennik::okno;
using platform::column;

namespace {

// Shared by all the lists, so the Lp column has the same caption and width in each.
platform::ColumnBuilder kolumnaLp() { return column(QStringLiteral("LP"), 96, QStringLiteral("Lp"), 40); }

// The column is bound to CENA, the field name that the price drawing in setupUi tests for. A
// rename here has to be made there too, or prices from a table would show as plain amounts.
platform::ColumnBuilder kolumnaCeny()
{
    return column(QStringLiteral("CENA"), 110, QStringLiteral("Cena"), 80).programFormat();
}

}  // namespace

// Creates a read-only grid bound to one dataset; changes to the data go through the window's
// actions. The grid starts as a child of the window, and the caller then places it in a splitter
// or layout. The name serves both as object name and as part of the layout key, so it must be
// unique. The wiele flag allows marking several rows, which the multi-row commands read through
// markedRows.
platform::DataGrid* TFCennik::siatka(const QString& name, zdb::Dataset& ds, const std::vector<platform::GridColumn>& cols,
                                     bool wiele)
{
    auto* g = new platform::DataGrid(this);
    g->setObjectName(name);
    g->setReadOnly(true);
    g->setRowSelect(true);
    g->setMultiSelect(wiele);
    // Rows stay in the dataset's order. The commands depend on this: lpOstatniego takes the number
    // from the last row, and moving up or down means swapping neighbours in that order.
    g->setTitleSort(false);
    g->setColumns(cols);
    // The key is the prefix plus the grid's name, for example FCennik.Typ_DBG. Changing the name
    // changes the key under which the layout is found.
    g->setLayoutSection(QStringLiteral("FCennik.") + name);
    g->setDataset(&ds);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    // Events of the grid pass through the window's eventFilter before the grid handles them.
    g->installEventFilter(this);
    // Rows hidden from the choosers are drawn grey and in italics. The field's
    // index is looked up once per opening of the list (cells are drawn often).
    auto indeks = std::make_shared<int>(-2);
    // Reopening can bring a different set of columns, so the stored index is dropped and the next
    // cell drawn looks it up again.
    connect(&ds, &zdb::Dataset::dataReset, g, [indeks] { *indeks = -2; });
    auto ukryty = [g, indeks](int row, const QString&) {
        zdb::Dataset* d = g->dataset();
        if (!d) return false;
        if (*indeks == -2) *indeks = d->fieldIndex(QStringLiteral("UKRYJ"));
        // A list without the UKRYJ field has no hidden rows, so its cells keep the normal look.
        // The index is tested first so that valueAt is not called with a negative column.
        return *indeks >= 0 && d->valueAt(row, *indeks).toInt() == 1;
    };
    // An invalid QColor leaves the grid's own text colour in place. The italics use the same test,
    // so the two marks appear together.
    g->cellFontColor = [ukryty](int row, const QString& f) { return ukryty(row, f) ? QColor(0xC0, 0xC0, 0xC0) : QColor(); };
    g->cellItalic = ukryty;
    // This signal is sent only under the CustomContextMenu policy set above. For a scrolling view
    // the point is in viewport coordinates, so it is mapped through the viewport; mapping through
    // the grid would shift the menu by the height of the header.
    connect(g, &QWidget::customContextMenuRequested, this, [this, g](const QPoint& p) {
        PopupMenu1->popup(g->viewport()->mapToGlobal(p));
    });
    return g;
}

// Call once per window, since each call would create a second set of widgets. The order of the
// sections matters: the tool bar needs the actions, the first tab needs the tool bar, and the
// wiring needs all of them.
void TFCennik::setupUi()
{
    auto& images = platform::MainImageList1();
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    // Header.
    Panel3 = TKXPanel::titlePanel(this, QStringLiteral("Panel3"), 44);
    auto* hl = new QHBoxLayout(Panel3);
    hl->setContentsMargins(10, 4, 10, 4);
    title_Label = new QLabel(QStringLiteral("Cennik"), Panel3);
    title_Label->setObjectName(QStringLiteral("title_Label"));
    // The caption is set in Polish and the text id is attached separately. The same pattern is
    // used for the other captions and for the actions.
    setTextId(title_Label, 6);
    QFont tf = title_Label->font();
    tf.setPointSize(14);
    tf.setBold(true);
    title_Label->setFont(tf);
    hl->addWidget(title_Label);
    // The stretch pushes the language box and the package buttons to the right edge, away from the
    // title.
    hl->addStretch(1);
    Label1 = new QLabel(QStringLiteral("Język"), Panel3);
    Label1->setObjectName(QStringLiteral("Label1"));
    setTextId(Label1, 372);
    hl->addWidget(Label1);
    jezyk_cb = new QComboBox(Panel3);
    jezyk_cb->setObjectName(QStringLiteral("jezyk_cb"));
    jezyk_cb->setMinimumWidth(70);
    hl->addWidget(jezyk_cb);
    hl->addSpacing(16);
    import_sb = new QToolButton(Panel3);
    import_sb->setObjectName(QStringLiteral("import_sb"));
    import_sb->setText(QStringLiteral("Import"));
    setTextId(import_sb, 9860);
    export_SB = new QToolButton(Panel3);
    export_SB->setObjectName(QStringLiteral("export_SB"));
    export_SB->setText(QStringLiteral("Export"));
    setTextId(export_SB, 9861);
    hl->addWidget(import_sb);
    hl->addWidget(export_SB);
    lay->addWidget(Panel3);

    // Actions.
    auto akcja = [&](QAction*& slot, const char* name, const QString& text, int id, int image,
                     const QKeySequence& key = {}) {
        auto* a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        // Zero means the action has no text id, an image of -1 means no icon, and an empty key
        // means no shortcut. The Escape action uses the first two, and the move actions use only
        // the second.
        if (id) setTextId(a, id);
        if (image >= 0) a->setIcon(images.icon(image));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        // A shortcut works only when its action belongs to a widget. Adding each action to the
        // window itself makes keys work even for actions that are in no tool bar, such as the
        // Escape one.
        addAction(a);
        // Stores the action in the member passed by reference, so the sections below can use the
        // member right after this call.
        slot = a;
        return a;
    };
    akcja(Nowy_Action, "Nowy_Action", QStringLiteral("Nowy"), 79, platform::imgInsert, QKeySequence(Qt::Key_Insert));
    akcja(edycja_Action, "edycja_Action", QStringLiteral("Edycja"), 81, platform::imgEdit, QKeySequence(Qt::Key_F2));
    akcja(Usun_Action, "Usun_Action", QStringLiteral("Usuń"), 80, platform::imgDelete, QKeySequence(Qt::CTRL | Qt::Key_Delete));
    akcja(Odswiez_Action, "Odswiez_Action", QStringLiteral("Odśwież"), 82, platform::imgRefresh, QKeySequence(Qt::Key_F5));
    akcja(Kopiuj_Action, "Kopiuj_Action", QStringLiteral("Kopiuj"), 84, platform::imgCopy, QKeySequence(Qt::CTRL | Qt::Key_K));
    akcja(Przecen_Action, "Przecen_Action", QStringLiteral("Przeceń"), 83, platform::imgChanged);
    akcja(Tab_Action, "Tab_Action", QStringLiteral("Tabela"), 88, platform::imgPriceTable);
    akcja(Rys_Action, "Rys_Action", QStringLiteral("Rysunek"), 87, platform::imgDrawings);
    akcja(rabatDealerski_Action, "rabatDealerski_Action", QStringLiteral("Rabat dealerski"), 465, platform::imgClients);
    akcja(MoveUp_Action, "MoveUp_Action", QStringLiteral("Przesuń w górę"), 594, -1, QKeySequence(Qt::ALT | Qt::Key_Up));
    akcja(MoveDown_Action, "MoveDown_Action", QStringLiteral("Przesuń w dół"), 595, -1, QKeySequence(Qt::ALT | Qt::Key_Down));
    akcja(LP_Action, "LP_Action", QStringLiteral("Aktualizuj Lp"), 9862, -1);
    akcja(kopiujCechy_action, "kopiujCechy_action", QStringLiteral("Kopiuj cechy typów systemu"), 9863, -1);
    akcja(kopiujOgraniczenia_Action, "kopiujOgraniczenia_Action", QStringLiteral("Kopiuj ograniczenia systemu"), 9864, -1);
    akcja(wczytaj_Action, "wczytaj_Action", QStringLiteral("Import csv [;]"), 9865, -1);
    // Has no text and appears in no menu or tool bar, so the Escape key is its only way in. It is
    // wired to reject below.
    akcja(zamknij_Action, "zamknij_Action", QString(), 0, -1, QKeySequence(Qt::Key_Escape));

    ActionToolBar1 = new QToolBar(this);
    ActionToolBar1->setObjectName(QStringLiteral("ActionToolBar1"));
    ActionToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ActionToolBar1->setIconSize(QSize(20, 20));
    for (QAction* a : {Nowy_Action, edycja_Action, Usun_Action, Odswiez_Action}) ActionToolBar1->addAction(a);
    // Kopiuj keeps its menu of sub-items usable while the copy itself is off.
    Kopiuj_TB = new QToolButton(ActionToolBar1);
    Kopiuj_TB->setObjectName(QStringLiteral("Kopiuj_TB"));
    Kopiuj_TB->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Kopiuj_TB->setPopupMode(QToolButton::MenuButtonPopup);
    Kopiuj_TB->setIcon(Kopiuj_Action->icon());
    auto* kopiujMenu = new QMenu(Kopiuj_TB);
    kopiujMenu->setObjectName(QStringLiteral("KopiujMenu"));
    kopiujMenu->addAction(kopiujCechy_action);
    kopiujMenu->addAction(kopiujOgraniczenia_Action);
    Kopiuj_TB->setMenu(kopiujMenu);
    m_menuKopiuj = kopiujMenu;
    // The button is not tied to the action, as its arrow must stay usable while the action is
    // disabled. A click therefore goes through uruchomJesliWlaczona, which takes the enabled state
    // of Kopiuj_Action into account.
    connect(Kopiuj_TB, &QToolButton::clicked, this, [this] { uruchomJesliWlaczona(Kopiuj_Action); });
    ActionToolBar1->addWidget(Kopiuj_TB);
    // Kept in a member because, unlike the actions, a separator has no name by which it could be
    // reached later.
    m_separator = ActionToolBar1->addSeparator();
    for (QAction* a : {rabatDealerski_Action, Przecen_Action, Tab_Action, Rys_Action}) ActionToolBar1->addAction(a);

    // One menu serves all seven lists, opened by the handler in siatka. Its actions do not receive
    // the grid that was clicked; they work on the active list.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    for (QAction* a : {Nowy_Action, edycja_Action, Usun_Action}) PopupMenu1->addAction(a);
    PopupMenu1->addSeparator();
    for (QAction* a : {MoveUp_Action, MoveDown_Action, LP_Action}) PopupMenu1->addAction(a);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(wczytaj_Action);

    // Tabs.
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // Creates one tab page and returns its layout. The page is stored through slot, and the layout
    // is also kept in m_ukladyZakladek, whose order equals the order of the tabs.
    auto zakladka = [&](QWidget*& slot, const char* name, const QString& text, int id) {
        auto* w = new QWidget(PageControl);
        w->setObjectName(QString::fromLatin1(name));
        setTextId(w, id);
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(4, 2, 4, 4);
        m_ukladyZakladek.push_back(l);
        PageControl->addTab(w, text);
        slot = w;
        return l;
    };
    // The order of these three calls sets the tab indexes. RabatDealerski takes index 0 to mean
    // systems, so the windows tab has to stay first.
    QVBoxLayout* lOkna = zakladka(Okna_Tab, "Okna_Tab", QStringLiteral("&Okna"), 89);
    QVBoxLayout* lDodatki = zakladka(Dodatki_Tab, "Dodatki_Tab", QStringLiteral("Dodatki"), 93);
    QVBoxLayout* lCechy = zakladka(cechy_tab, "cechy_tab", QStringLiteral("Cechy"), 605);
    // There is a single tool bar for all tabs, and it starts at the top of the first one. A widget
    // can sit in only one layout at a time, so showing it on another tab means moving it.
    lOkna->addWidget(ActionToolBar1);

    // Windows tab.
    auto* splitOkna = new QSplitter(Qt::Horizontal, Okna_Tab);
    System_Panel = new QWidget(splitOkna);
    System_Panel->setObjectName(QStringLiteral("System_Panel"));
    auto* sp = new QVBoxLayout(System_Panel);
    sp->setContentsMargins(0, 0, 0, 0);
    auto* filtr = new QHBoxLayout;
    Label2 = new QLabel(QStringLiteral("Typ:"), System_Panel);
    Label2->setObjectName(QStringLiteral("Label2"));
    setTextId(Label2, 124);
    Typ_s_CB = new QComboBox(System_Panel);
    Typ_s_CB->setObjectName(QStringLiteral("Typ_s_CB"));
    filtr->addWidget(Label2);
    filtr->addWidget(Typ_s_CB, 1);
    sp->addLayout(filtr);
    // Several systems can be marked, which the mark-down and the dealer discount use to limit
    // themselves to chosen systems.
    System_DBG = siatka(QStringLiteral("System_DBG"), System_IBQ,
                        {kolumnaLp(), column(QStringLiteral("SYS_SYMBOL"), 389, QStringLiteral("Symbol"), 80),
                         column(QStringLiteral("NAZWA"), 97, QStringLiteral("System"), 170).bold().questionWhenBlank()},
                        true);
    sp->addWidget(System_DBG, 1);
    Typ_DBG = siatka(QStringLiteral("Typ_DBG"), Typ_IBQ,
                     {kolumnaLp(), column(QStringLiteral("TYP_SYMBOL"), 389, QStringLiteral("Symbol"), 90),
                      column(QStringLiteral("NAZWA"), 98, QStringLiteral("Typ"), 200).questionWhenBlank()},
                     true);
    // The grid was created as a child of the window and moves into the splitter here. The
    // addWidget calls below then fix the order from left to right: systems, types, preview.
    Typ_DBG->setParent(splitOkna);
    splitOkna->addWidget(System_Panel);
    splitOkna->addWidget(Typ_DBG);
    auto* prawy = new QWidget(splitOkna);
    auto* pl = new QVBoxLayout(prawy);
    pl->setContentsMargins(4, 0, 0, 0);
    Image1 = new QLabel(prawy);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The preview keeps a fixed square size whatever the drawing, and the stretch below it holds
    // it at the top of its column.
    Image1->setFixedSize(kPodglad, kPodglad);
    Image1->setFrameShape(QFrame::Box);
    Image1->installEventFilter(this);
    pl->addWidget(Image1);
    pl->addStretch(1);
    splitOkna->addWidget(prawy);
    // Index 1 is the type list, so it takes the extra width when the window grows.
    splitOkna->setStretchFactor(1, 1);
    // The last width is the preview plus 8 pixels: 4 for the left margin set above and 4 to spare.
    splitOkna->setSizes({kSystemPanel, 400, kPodglad + 8});
    lOkna->addWidget(splitOkna, 1);

    // Groups tab.
    auto* splitGr = new QSplitter(Qt::Horizontal, Dodatki_Tab);
    Gr_DBG = siatka(QStringLiteral("Gr_DBG"), Gr_IBQ,
                    {kolumnaLp(), column(QStringLiteral("GRUPA_SYMBOL"), 389, QStringLiteral("Symbol"), 80),
                     column(QStringLiteral("NAZWA"), 109, QStringLiteral("Grupa"), 140).questionWhenBlank()},
                    true);
    // The sub-group list sits in a panel of its own between the top groups and the items, so the
    // splitter sizes the panel and not the grid.
    grupa_panel = new QWidget(splitGr);
    grupa_panel->setObjectName(QStringLiteral("grupa_panel"));
    auto* gp = new QVBoxLayout(grupa_panel);
    gp->setContentsMargins(0, 0, 0, 0);
    CennikGr_DBG = siatka(QStringLiteral("CennikGr_DBG"), CennikGr_IBQ,
                          {kolumnaLp(), column(QStringLiteral("GRUPA_SYMBOL"), 389, QStringLiteral("Symbol"), 80),
                           column(QStringLiteral("NAZWA"), 109, QStringLiteral("Podgrupa"), 140).questionWhenBlank()},
                          true);
    gp->addWidget(CennikGr_DBG);
    Cennik_DBG = siatka(QStringLiteral("Cennik_DBG"), Cennik_IBQ,
                        {kolumnaLp(), column(QStringLiteral("CENNIK_SYMBOL"), 389, QStringLiteral("Symbol"), 90),
                         column(QStringLiteral("CENNIK_NAZWA"), 115, QStringLiteral("Nazwa"), 220).bold().questionWhenBlank(),
                         kolumnaCeny(), column(QStringLiteral("WALUTA"), 111, QStringLiteral("Waluta"), 70),
                         column(QStringLiteral("JMN"), 112, QStringLiteral("j.m."), 50),
                         column(QStringLiteral("VAT"), 113, QStringLiteral("VAT"), 50)},
                        true);
    Gr_DBG->setParent(splitGr);
    Cennik_DBG->setParent(splitGr);
    splitGr->addWidget(Gr_DBG);
    splitGr->addWidget(grupa_panel);
    splitGr->addWidget(Cennik_DBG);
    // Index 2 is the item list, which has the most columns on this tab and gets the extra width.
    splitGr->setStretchFactor(2, 1);
    splitGr->setSizes({270, kGrupaPanel, 600});
    lDodatki->addWidget(splitGr, 1);
    // Items and sub-groups can be dragged; sub-groups and top groups accept drops. The sub-group
    // list is both source and target, so pairs such as a sub-group dropped on its own list can
    // occur, and Upusc filters them out by comparing source and target.
    Cennik_DBG->setDragRows(true);
    CennikGr_DBG->setDragRows(true);
    CennikGr_DBG->setAcceptRowDrops(true);
    Gr_DBG->setAcceptRowDrops(true);
    const QColor szary(0xE4, 0xE4, 0xE4);
    // Grey marks the built-in groups, the same ones Usun refuses to delete. The current row
    // returns no colour, so its highlight is not covered by the grey.
    Gr_DBG->cellColor = [this, szary](int row, const QString&) {
        if (row == Gr_DBG->currentRow()) return QColor();
        return cennik::grupaWbudowana(wartosc(Gr_IBQ, row, QStringLiteral("GRUPA_SYMBOL")).toString()) ? szary : QColor();
    };

    // Features tab.
    auto* splitCechy = new QSplitter(Qt::Horizontal, cechy_tab);
    // Only one row can be selected here and in the value list. The commands for features and their
    // values work on the current row and read no marks.
    Cecha_DBG = siatka(QStringLiteral("Cecha_DBG"), Cecha_IBQ,
                       {kolumnaLp(), column(QStringLiteral("CECHA_SYMBOL"), 389, QStringLiteral("Symbol"), 90),
                        column(QStringLiteral("NAZWA"), 606, QStringLiteral("Cecha"), 180).questionWhenBlank()},
                       false);
    CechaWartosc_DBG = siatka(QStringLiteral("CechaWartosc_DBG"), CechaWartosc_IBQ,
                              {kolumnaLp(), column(QStringLiteral("CENNIK_SYMBOL"), 389, QStringLiteral("Symbol"), 90),
                               column(QStringLiteral("NAZWA"), 115, QStringLiteral("Nazwa"), 220).questionWhenBlank(), kolumnaCeny(),
                               column(QStringLiteral("WALUTA"), 111, QStringLiteral("Waluta"), 70),
                               column(QStringLiteral("JMN"), 112, QStringLiteral("j.m."), 50)},
                              false);
    Cecha_DBG->setParent(splitCechy);
    CechaWartosc_DBG->setParent(splitCechy);
    splitCechy->addWidget(Cecha_DBG);
    splitCechy->addWidget(CechaWartosc_DBG);
    splitCechy->setStretchFactor(1, 1);
    splitCechy->setSizes({330, 600});
    lCechy->addWidget(splitCechy, 1);

    // A price from a table shows the table sign instead of the amount.
    for (platform::DataGrid* g : {Cennik_DBG, CechaWartosc_DBG}) {
        // The lambda copies the pointer g, as the loop variable is gone by the time a cell is
        // drawn. The same drawing serves both lists that have a price column.
        g->drawCell = [g](QPainter& p, const QRect& r, int row, const QString& field, int,
                          const std::function<void()>& drawDefault) {
            zdb::Dataset* d = g->dataset();
            // The default drawing is used for other fields, for a grid without a dataset and for
            // rows whose TAB is not 1. The field is compared first, so TAB is read only for price
            // cells.
            if (field != QLatin1String("CENA") || !d || wartosc(*d, row, QStringLiteral("TAB")).toInt() != 1) {
                drawDefault();
                return;
            }
            // The default drawing is skipped for this cell, so the background has to be painted
            // here before the icon.
            p.fillRect(r, Qt::white);
            const QPixmap pm = platform::MainImageList1().icon(platform::imgPriceTable).pixmap(16, 16);
            // The icon stands near the right edge, centred vertically. In a cell 80 wide and 24
            // high starting at 0,0, the right edge is 79, so a 16 pixel icon is drawn at x 59 and
            // y 4.
            p.drawPixmap(r.right() - 20, r.top() + (r.height() - pm.height()) / 2, pm);
        };
    }
    lay->addWidget(PageControl, 1);

    // Wiring.
    using platform::connectGuarded;
    // Several commands rethrow errors they do not handle, such as Przesun after its rollback. Qt
    // does not support exceptions leaving a slot, so the commands are attached with connectGuarded
    // and not with a plain connect.
    connectGuarded(Nowy_Action, &QAction::triggered, this, [this] { NowyEdycja(true); });
    connectGuarded(edycja_Action, &QAction::triggered, this, [this] { NowyEdycja(false); });
    connectGuarded(Usun_Action, &QAction::triggered, this, [this] { Usun(); });
    connectGuarded(Odswiez_Action, &QAction::triggered, this, [this] { Odswiez(); });
    connectGuarded(Kopiuj_Action, &QAction::triggered, this, [this] { Kopiuj(); });
    connectGuarded(Przecen_Action, &QAction::triggered, this, [this] { Przecen(); });
    connectGuarded(Tab_Action, &QAction::triggered, this, [this] { Tabela(); });
    connectGuarded(Rys_Action, &QAction::triggered, this, [this] { Rysunek(); });
    connectGuarded(rabatDealerski_Action, &QAction::triggered, this, [this] { RabatDealerski(); });
    connectGuarded(MoveUp_Action, &QAction::triggered, this, [this] { Przesun(true); });
    connectGuarded(MoveDown_Action, &QAction::triggered, this, [this] { Przesun(false); });
    connectGuarded(LP_Action, &QAction::triggered, this, [this] { AktualizujLp(); });
    // Both entries of the Kopiuj menu lead to one method; the flag is false for type features and
    // true for system restrictions.
    connectGuarded(kopiujCechy_action, &QAction::triggered, this, [this] { KopiujCechy(false); });
    connectGuarded(kopiujOgraniczenia_Action, &QAction::triggered, this, [this] { KopiujCechy(true); });
    connectGuarded(wczytaj_Action, &QAction::triggered, this, [this] { WczytajCsv(); });
    connect(zamknij_Action, &QAction::triggered, this, &QDialog::reject);
    connectGuarded(import_sb, &QToolButton::clicked, this, [this] { Importuj(); });
    connectGuarded(export_SB, &QToolButton::clicked, this, [this] { Eksportuj(); });
    // Connected only after the tabs exist. Adding the first tab already changes the current index,
    // and an earlier connection would run zmianaZakladki in a half-built window.
    connectGuarded(PageControl, &QTabWidget::currentChanged, this, [this] { zmianaZakladki(); });
    // The activated signal is sent only when the user picks an entry, so filling the box or
    // selecting a language from code does not run the handler. The type filter below relies on the
    // same rule.
    connectGuarded(jezyk_cb, &QComboBox::activated, this, [this] { jezykZmieniony(); });
    connectGuarded(Typ_s_CB, &QComboBox::activated, this, [this] { filtrZmieniony(); });

    for (platform::DataGrid* g : {System_DBG, Typ_DBG, Gr_DBG, CennikGr_DBG, Cennik_DBG, Cecha_DBG, CechaWartosc_DBG}) {
        // A double click, or Enter in the lists that take it, runs Edycja only while it is enabled.
        connectGuarded(g, &platform::DataGrid::cellDoubleClicked, this, [this] { uruchomJesliWlaczona(edycja_Action); });
        // The grid is captured because akcjaKlawisza decides by list whether Enter means editing.
        // The double click above has no such test and applies to all seven lists.
        connectGuarded(g, &platform::DataGrid::enterPressed, this, [this, g] {
            if (cennik::akcjaKlawisza(listaSiatki(g), Qt::Key_Return, Qt::NoModifier) == cennik::Klawisz::Edycja)
                uruchomJesliWlaczona(edycja_Action);
        });
    }
    // The signal carries the source grid, the dragged rows and the row under the drop, but not the
    // target, so each connection names its own target grid.
    connectGuarded(CennikGr_DBG, &platform::DataGrid::rowsDropped, this,
                   [this](platform::DataGrid* src, const QList<int>& rows, int row) { Upusc(CennikGr_DBG, src, rows, row); });
    connectGuarded(Gr_DBG, &platform::DataGrid::rowsDropped, this,
                   [this](platform::DataGrid* src, const QList<int>& rows, int row) { Upusc(Gr_DBG, src, rows, row); });

    // Scrolling and data changes of the lists.
    for (zdb::Dataset* ds : {&System_IBQ, &Typ_IBQ, &Gr_IBQ, &CennikGr_IBQ, &Cennik_IBQ, &Cecha_IBQ, &CechaWartosc_IBQ}) {
        // Which actions are enabled depends on the current row and on whether a list has rows at
        // all, so reopening, moving, removing and inserting each trigger the update. It can run
        // several times during one refresh, so uaktualnijAkcje should stay quick and must not
        // reopen these datasets, as that would call it again.
        connect(ds, &zdb::Dataset::dataReset, this, [this] { uaktualnijAkcje(); });
        connect(ds, &zdb::Dataset::currentChanged, this, [this] { uaktualnijAkcje(); });
        connect(ds, &zdb::Dataset::rowRemoved, this, [this] { uaktualnijAkcje(); });
        connect(ds, &zdb::Dataset::rowInserted, this, [this] { uaktualnijAkcje(); });
    }
    // The drawing list follows the types, which follow the systems: its
    // reopening is the one moment the preview changes.
    connect(&Rys_IBQ, &zdb::Dataset::dataReset, this, [this] { podglad(); });
}
