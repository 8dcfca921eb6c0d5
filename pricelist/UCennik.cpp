#include "pricelist/UCennik.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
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
#include <memory>

#include "common/Common.h"
#include "common/FormPlacement.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "common/UCzekaj.h"
#include "common/UKopiuj.h"
#include "controls/KXPanel.h"
#include "drawing/DrawingServices.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/ListEscape.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/MessageService.h"
#include "pricelist/CennikHooks.h"
#include "pricelist/CennikUslugi.h"
#include "pricelist/RabatDealerskiLogika.h"

using cennik::Lista;
using cennik::Zakladka;

TFCennik* FCennik = nullptr;
std::function<void(TFCennik&)> TFCennikHook;

namespace {

constexpr int kVkUp = 38;
constexpr int kVkDown = 40;
constexpr int kPodglad = 250;
// The designed widths of the system list's panel and the sub-group panel.
constexpr int kSystemPanel = 330;
constexpr int kGrupaPanel = 270;

zdb::Database& baza()
{
    zdb::Database* db = cennik::uslugiCennika().db;
    if (!db) throw AppError(QStringLiteral("The price-list window has no database."));
    return *db;
}

platform::GridColumn kolumna(const QString& field, const QString& title, int id, int width, bool bold = false)
{
    platform::GridColumn c;
    c.field = field;
    c.title = title;
    c.titleId = id;
    c.width = width;
    c.bold = bold;
    return c;
}

platform::GridColumn kolumnaNazwy(const QString& field, const QString& title, int id, int width, bool bold = false)
{
    platform::GridColumn c = kolumna(field, title, id, width, bold);
    c.displayText = platform::GridColumn::questionWhenBlank();
    return c;
}

platform::GridColumn kolumnaLp() { return kolumna(QStringLiteral("LP"), QStringLiteral("Lp"), 96, 40); }

platform::GridColumn kolumnaCeny()
{
    platform::GridColumn c = kolumna(QStringLiteral("CENA"), QStringLiteral("Cena"), 110, 80);
    c.programFormat = true;
    return c;
}

QVariant wartosc(zdb::Dataset& ds, int row, const QString& pole)
{
    const int f = ds.fieldIndex(pole);
    return f < 0 ? QVariant() : ds.valueAt(row, f);
}

QString tekst(zdb::Dataset& ds, const QString& pole)
{
    if (!ds.isOpen() || ds.isEmpty()) return QString();
    return ds.field(pole).asString();
}

}  // namespace

TFCennik::TFCennik(QWidget* owner)
    : QDialog(owner),
      System_IBQ(baza()), Typ_IBQ(baza()), TypNazwa_IBQ(baza()), Rys_IBQ(baza()), RysNazwa_IBQ(baza()),
      Gr_IBQ(baza()), CennikGr_IBQ(baza()), Cennik_IBQ(baza()), Cecha_IBQ(baza()), CechaWartosc_IBQ(baza()),
      Jezyk_IBQ(baza()), IBQuery1(baza())
{
    FCennik = this;
    setObjectName(QStringLiteral("FCennik"));
    setWindowTitle(QStringLiteral("ZORVA500"));
    setTextId(this, 1);
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setMinimumSize(800, 500);
    plikImportu = [](QWidget* p) {
        return QFileDialog::getOpenFileName(p, QString(), QString(), QStringLiteral("Cennik (*.cen);;Nazwy XML (*.xml)"));
    };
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
    Typ_s_CB->addItems(cennik::pozycjeFiltru());
    PageControl->setCurrentIndex(0);
    Typ_s_CB->setCurrentIndex(0);
    resize(1160, 640);
    RestoreFormPlacement(this);
    m_tytul = title_Label->text();
    pokazWersje();
    zmianaZakladki();
    System_DBG->setFocus();
}

TFCennik::~TFCennik()
{
    if (FCennik == this) FCennik = nullptr;
}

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
        if (!d.update.modifySql.isEmpty()) z.ds->setUpdateSql(d.update);
    }
    IBQuery1.setName(QStringLiteral("IBQuery1"));
    Typ_IBQ.setMaster(&System_IBQ);
    TypNazwa_IBQ.setMaster(&Typ_IBQ);
    Rys_IBQ.setMaster(&Typ_IBQ);
    RysNazwa_IBQ.setMaster(&Rys_IBQ);
    CennikGr_IBQ.setMaster(&Gr_IBQ);
    Cennik_IBQ.setMaster(&CennikGr_IBQ);
    Cennik_IBQ.setFetchPageSize(cennik::kStronaPozycji);
    CechaWartosc_IBQ.setMaster(&Cecha_IBQ);
}

platform::DataGrid* TFCennik::siatka(const QString& name, zdb::Dataset& ds, const std::vector<platform::GridColumn>& cols,
                                     bool wiele)
{
    auto* g = new platform::DataGrid(this);
    g->setObjectName(name);
    g->setReadOnly(true);
    g->setRowSelect(true);
    g->setMultiSelect(wiele);
    g->setTitleSort(false);
    g->setColumns(cols);
    g->setLayoutSection(QStringLiteral("FCennik.") + name);
    g->setDataset(&ds);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    g->installEventFilter(this);
    // Rows hidden from the choosers are drawn grey and in italics. The field's
    // index is looked up once per opening of the list (cells are drawn often).
    auto indeks = std::make_shared<int>(-2);
    connect(&ds, &zdb::Dataset::dataReset, g, [indeks] { *indeks = -2; });
    auto ukryty = [g, indeks](int row, const QString&) {
        zdb::Dataset* d = g->dataset();
        if (!d) return false;
        if (*indeks == -2) *indeks = d->fieldIndex(QStringLiteral("UKRYJ"));
        return *indeks >= 0 && d->valueAt(row, *indeks).toInt() == 1;
    };
    g->cellFontColor = [ukryty](int row, const QString& f) { return ukryty(row, f) ? QColor(0xC0, 0xC0, 0xC0) : QColor(); };
    g->cellItalic = ukryty;
    connect(g, &QWidget::customContextMenuRequested, this, [this, g](const QPoint& p) {
        PopupMenu1->popup(g->viewport()->mapToGlobal(p));
    });
    return g;
}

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
    setTextId(title_Label, 6);
    QFont tf = title_Label->font();
    tf.setPointSize(14);
    tf.setBold(true);
    title_Label->setFont(tf);
    hl->addWidget(title_Label);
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
        if (id) setTextId(a, id);
        if (image >= 0) a->setIcon(images.icon(image));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        addAction(a);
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
    connect(Kopiuj_TB, &QToolButton::clicked, this, [this] { uruchomJesliWlaczona(Kopiuj_Action); });
    ActionToolBar1->addWidget(Kopiuj_TB);
    m_separator = ActionToolBar1->addSeparator();
    for (QAction* a : {rabatDealerski_Action, Przecen_Action, Tab_Action, Rys_Action}) ActionToolBar1->addAction(a);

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
    QVBoxLayout* lOkna = zakladka(Okna_Tab, "Okna_Tab", QStringLiteral("&Okna"), 89);
    QVBoxLayout* lDodatki = zakladka(Dodatki_Tab, "Dodatki_Tab", QStringLiteral("Dodatki"), 93);
    QVBoxLayout* lCechy = zakladka(cechy_tab, "cechy_tab", QStringLiteral("Cechy"), 605);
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
    System_DBG = siatka(QStringLiteral("System_DBG"), System_IBQ,
                        {kolumnaLp(), kolumna(QStringLiteral("SYS_SYMBOL"), QStringLiteral("Symbol"), 389, 80),
                         kolumnaNazwy(QStringLiteral("NAZWA"), QStringLiteral("System"), 97, 170, true)},
                        true);
    sp->addWidget(System_DBG, 1);
    Typ_DBG = siatka(QStringLiteral("Typ_DBG"), Typ_IBQ,
                     {kolumnaLp(), kolumna(QStringLiteral("TYP_SYMBOL"), QStringLiteral("Symbol"), 389, 90),
                      kolumnaNazwy(QStringLiteral("NAZWA"), QStringLiteral("Typ"), 98, 200)},
                     true);
    Typ_DBG->setParent(splitOkna);
    splitOkna->addWidget(System_Panel);
    splitOkna->addWidget(Typ_DBG);
    auto* prawy = new QWidget(splitOkna);
    auto* pl = new QVBoxLayout(prawy);
    pl->setContentsMargins(4, 0, 0, 0);
    Image1 = new QLabel(prawy);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(kPodglad, kPodglad);
    Image1->setFrameShape(QFrame::Box);
    Image1->installEventFilter(this);
    pl->addWidget(Image1);
    pl->addStretch(1);
    splitOkna->addWidget(prawy);
    splitOkna->setStretchFactor(1, 1);
    splitOkna->setSizes({kSystemPanel, 400, kPodglad + 8});
    lOkna->addWidget(splitOkna, 1);

    // Groups tab.
    auto* splitGr = new QSplitter(Qt::Horizontal, Dodatki_Tab);
    Gr_DBG = siatka(QStringLiteral("Gr_DBG"), Gr_IBQ,
                    {kolumnaLp(), kolumna(QStringLiteral("GRUPA_SYMBOL"), QStringLiteral("Symbol"), 389, 80),
                     kolumnaNazwy(QStringLiteral("NAZWA"), QStringLiteral("Grupa"), 109, 140)},
                    true);
    grupa_panel = new QWidget(splitGr);
    grupa_panel->setObjectName(QStringLiteral("grupa_panel"));
    auto* gp = new QVBoxLayout(grupa_panel);
    gp->setContentsMargins(0, 0, 0, 0);
    CennikGr_DBG = siatka(QStringLiteral("CennikGr_DBG"), CennikGr_IBQ,
                          {kolumnaLp(), kolumna(QStringLiteral("GRUPA_SYMBOL"), QStringLiteral("Symbol"), 389, 80),
                           kolumnaNazwy(QStringLiteral("NAZWA"), QStringLiteral("Podgrupa"), 109, 140)},
                          true);
    gp->addWidget(CennikGr_DBG);
    Cennik_DBG = siatka(QStringLiteral("Cennik_DBG"), Cennik_IBQ,
                        {kolumnaLp(), kolumna(QStringLiteral("CENNIK_SYMBOL"), QStringLiteral("Symbol"), 389, 90),
                         kolumnaNazwy(QStringLiteral("CENNIK_NAZWA"), QStringLiteral("Nazwa"), 115, 220, true),
                         kolumnaCeny(), kolumna(QStringLiteral("WALUTA"), QStringLiteral("Waluta"), 111, 70),
                         kolumna(QStringLiteral("JMN"), QStringLiteral("j.m."), 112, 50),
                         kolumna(QStringLiteral("VAT"), QStringLiteral("VAT"), 113, 50)},
                        true);
    Gr_DBG->setParent(splitGr);
    Cennik_DBG->setParent(splitGr);
    splitGr->addWidget(Gr_DBG);
    splitGr->addWidget(grupa_panel);
    splitGr->addWidget(Cennik_DBG);
    splitGr->setStretchFactor(2, 1);
    splitGr->setSizes({270, kGrupaPanel, 600});
    lDodatki->addWidget(splitGr, 1);
    Cennik_DBG->setDragRows(true);
    CennikGr_DBG->setDragRows(true);
    CennikGr_DBG->setAcceptRowDrops(true);
    Gr_DBG->setAcceptRowDrops(true);
    const QColor szary(0xE4, 0xE4, 0xE4);
    Gr_DBG->cellColor = [this, szary](int row, const QString&) {
        if (row == Gr_DBG->currentRow()) return QColor();
        return cennik::grupaWbudowana(wartosc(Gr_IBQ, row, QStringLiteral("GRUPA_SYMBOL")).toString()) ? szary : QColor();
    };

    // Features tab.
    auto* splitCechy = new QSplitter(Qt::Horizontal, cechy_tab);
    Cecha_DBG = siatka(QStringLiteral("Cecha_DBG"), Cecha_IBQ,
                       {kolumnaLp(), kolumna(QStringLiteral("CECHA_SYMBOL"), QStringLiteral("Symbol"), 389, 90),
                        kolumnaNazwy(QStringLiteral("NAZWA"), QStringLiteral("Cecha"), 606, 180)},
                       false);
    CechaWartosc_DBG = siatka(QStringLiteral("CechaWartosc_DBG"), CechaWartosc_IBQ,
                              {kolumnaLp(), kolumna(QStringLiteral("CENNIK_SYMBOL"), QStringLiteral("Symbol"), 389, 90),
                               kolumnaNazwy(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 115, 220), kolumnaCeny(),
                               kolumna(QStringLiteral("WALUTA"), QStringLiteral("Waluta"), 111, 70),
                               kolumna(QStringLiteral("JMN"), QStringLiteral("j.m."), 112, 50)},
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
        g->drawCell = [g](QPainter& p, const QRect& r, int row, const QString& field, int,
                          const std::function<void()>& drawDefault) {
            zdb::Dataset* d = g->dataset();
            if (field != QLatin1String("CENA") || !d || wartosc(*d, row, QStringLiteral("TAB")).toInt() != 1) {
                drawDefault();
                return;
            }
            p.fillRect(r, Qt::white);
            const QPixmap pm = platform::MainImageList1().icon(platform::imgPriceTable).pixmap(16, 16);
            p.drawPixmap(r.right() - 20, r.top() + (r.height() - pm.height()) / 2, pm);
        };
    }
    lay->addWidget(PageControl, 1);

    // Wiring.
    using platform::connectGuarded;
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
    connectGuarded(kopiujCechy_action, &QAction::triggered, this, [this] { KopiujCechy(false); });
    connectGuarded(kopiujOgraniczenia_Action, &QAction::triggered, this, [this] { KopiujCechy(true); });
    connectGuarded(wczytaj_Action, &QAction::triggered, this, [this] { WczytajCsv(); });
    connect(zamknij_Action, &QAction::triggered, this, &QDialog::reject);
    connectGuarded(import_sb, &QToolButton::clicked, this, [this] { Importuj(); });
    connectGuarded(export_SB, &QToolButton::clicked, this, [this] { Eksportuj(); });
    connectGuarded(PageControl, &QTabWidget::currentChanged, this, [this] { zmianaZakladki(); });
    connectGuarded(jezyk_cb, &QComboBox::activated, this, [this] { jezykZmieniony(); });
    connectGuarded(Typ_s_CB, &QComboBox::activated, this, [this] { filtrZmieniony(); });

    for (platform::DataGrid* g : {System_DBG, Typ_DBG, Gr_DBG, CennikGr_DBG, Cennik_DBG, Cecha_DBG, CechaWartosc_DBG}) {
        // A double click, or Enter in the lists that take it, runs Edycja only while it is enabled.
        connectGuarded(g, &platform::DataGrid::cellDoubleClicked, this, [this] { uruchomJesliWlaczona(edycja_Action); });
        connectGuarded(g, &platform::DataGrid::enterPressed, this, [this, g] {
            if (cennik::akcjaKlawisza(listaSiatki(g), Qt::Key_Return, Qt::NoModifier) == cennik::Klawisz::Edycja)
                uruchomJesliWlaczona(edycja_Action);
        });
    }
    connectGuarded(CennikGr_DBG, &platform::DataGrid::rowsDropped, this,
                   [this](platform::DataGrid* src, const QList<int>& rows, int row) { Upusc(CennikGr_DBG, src, rows, row); });
    connectGuarded(Gr_DBG, &platform::DataGrid::rowsDropped, this,
                   [this](platform::DataGrid* src, const QList<int>& rows, int row) { Upusc(Gr_DBG, src, rows, row); });

    // Scrolling and data changes of the lists.
    for (zdb::Dataset* ds : {&System_IBQ, &Typ_IBQ, &Gr_IBQ, &CennikGr_IBQ, &Cennik_IBQ, &Cecha_IBQ, &CechaWartosc_IBQ}) {
        connect(ds, &zdb::Dataset::dataReset, this, [this] { uaktualnijAkcje(); });
        connect(ds, &zdb::Dataset::currentChanged, this, [this] { uaktualnijAkcje(); });
        connect(ds, &zdb::Dataset::rowRemoved, this, [this] { uaktualnijAkcje(); });
        connect(ds, &zdb::Dataset::rowInserted, this, [this] { uaktualnijAkcje(); });
    }
    // The drawing list follows the types, which follow the systems: its
    // reopening is the one moment the preview changes.
    connect(&Rys_IBQ, &zdb::Dataset::dataReset, this, [this] { podglad(); });
}

// ---- State ---------------------------------------------------------------------

zdb::Dataset* TFCennik::zbior(Lista l) const
{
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

Lista TFCennik::listaSiatki(const QObject* g) const
{
    for (Lista l : {Lista::Systemy, Lista::Typy, Lista::Grupy, Lista::Podgrupy, Lista::Pozycje, Lista::Cechy, Lista::Wartosci})
        if (siatkaListy(l) == g) return l;
    return Lista::Brak;
}

zdb::Dataset* TFCennik::aktywnyZbior() const { return zbior(m_aktywna); }
platform::DataGrid* TFCennik::aktywnaSiatka() const { return siatkaListy(m_aktywna); }
Zakladka TFCennik::zakladka() const { return static_cast<Zakladka>(PageControl->currentIndex()); }
QString TFCennik::jezyk() const { return jezyk_cb->currentText(); }

void TFCennik::ustawAktywna(Lista l)
{
    m_aktywna = l;
    uaktualnijAkcje();
}

void TFCennik::uaktualnijAkcje()
{
    if (!PageControl) return;
    const cennik::CatalogueEditors& ed = cennik::catalogueEditors();
    const cennik::CennikDialogs& dlg = cennik::cennikDialogs();
    cennik::SytuacjaAkcji s;
    s.zakladka = zakladka();
    s.lista = m_aktywna;
    s.edycjaDozwolona = !cennik::uslugiCennika().EdycjaCennikaDozwolona || cennik::uslugiCennika().EdycjaCennikaDozwolona();
    s.handlowiec = UserRole == QLatin1String("HANDLOWIEC");
    zdb::Dataset* ds = aktywnyZbior();
    s.listaOtwarta = ds && ds->isOpen();
    s.listaPusta = !ds || !ds->isOpen() || ds->isEmpty();
    zdb::Dataset* master = ds ? ds->master() : nullptr;
    s.nadrzednaBiezaca = !master || (master->isOpen() && !master->isEmpty());
    s.typBiezacy = Typ_IBQ.isOpen() && !Typ_IBQ.isEmpty();
    s.systemBiezacy = System_IBQ.isOpen() && !System_IBQ.isEmpty();
    s.podgrupyOtwarte = CennikGr_IBQ.isOpen();
    s.pozycjaBiezaca = Cennik_IBQ.isOpen() && !Cennik_IBQ.isEmpty();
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

void TFCennik::zmianaZakladki()
{
    // The tool bar moves onto the new tab.
    const int i = PageControl->currentIndex();
    if (i >= 0 && i < static_cast<int>(m_ukladyZakladek.size()) && ActionToolBar1->parentWidget() != PageControl->widget(i)) {
        ActionToolBar1->setParent(PageControl->widget(i));
        m_ukladyZakladek[static_cast<size_t>(i)]->insertWidget(0, ActionToolBar1);
        ActionToolBar1->show();
    }
    for (int c = 0; c < Cennik_DBG->columnCount(); ++c) Cennik_DBG->setColumnVisible(Cennik_DBG->column(c).field, true);
    m_vatWidoczne = true;
    platform::DataGrid* g = zakladka() == Zakladka::Okna ? System_DBG : zakladka() == Zakladka::Dodatki ? Gr_DBG : Cecha_DBG;
    m_aktywna = listaSiatki(g);
    if (isVisible()) {
        g->setFocus();
        QTimer::singleShot(0, this, [this] { zastosujSzerokosci(); });
    }
    uaktualnijAkcje();
}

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
    if (m_szerokosci) return;
    m_szerokosci = true;
    // The panels' widths from the user INI, applied once their splitters are laid out.
    m_szerSystemow = UserIni ? UserIni->readInteger(QStringLiteral("FCennik"), QStringLiteral("System_Panel"), kSystemPanel)
                             : kSystemPanel;
    m_szerGrupy = UserIni ? UserIni->readInteger(QStringLiteral("FCennik"), QStringLiteral("grupa_panel"), kGrupaPanel)
                          : kGrupaPanel;
    QTimer::singleShot(0, this, [this] { zastosujSzerokosci(); });
}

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
    for (int r = 0; r < Jezyk_IBQ.recordCount(); ++r) jezyk_cb->addItem(Jezyk_IBQ.valueAt(r, 0).toString().trimmed());
    const QString sel = UserIni ? UserIni->readString(QStringLiteral("opcje"), QStringLiteral("SelLng"), QStringLiteral("PL"))
                                : QStringLiteral("PL");
    jezyk_cb->setCurrentIndex(jezyk_cb->findText(sel));
}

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

void TFCennik::RefreshWindowsTab()
{
    ustawJezyk();
    odswiezListy({{&System_IBQ, QStringLiteral("SYS_SYMBOL")}, {&Typ_IBQ, QStringLiteral("TYP_SYMBOL")}});
    podglad();
    uaktualnijAkcje();
}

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

void TFCennik::Odswiez()
{
    switch (zakladka()) {
    case Zakladka::Cechy: RefreshFeaturesTab(); break;
    case Zakladka::Dodatki: RefreshGroupsTab(); break;
    case Zakladka::Okna: RefreshWindowsTab(); break;
    }
}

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

void TFCennik::filtrZmieniony() { Odswiez(); }

void TFCennik::podglad()
{
    if (!m_otwarte || !Rys_IBQ.isOpen()) return;
    QImage img(kPodglad, kPodglad, QImage::Format_RGB32);
    const QByteArray blob = Typ_IBQ.isEmpty() || Rys_IBQ.isEmpty() ? QByteArray() : Rys_IBQ.field(QStringLiteral("RYS")).asBytes();
    if (blob.isEmpty()) {
        ShowNoDrawing(img);
    } else {
        img.fill(Qt::white);
        QPainter p(&img);
        RenderDrawingOnCanvas(p, 200, blob, true);
    }
    Image1->setPixmap(QPixmap::fromImage(img));
}

// ---- Helpers ----------------------------------------------------------------------------

QString TFCennik::nazwaBiezaca(zdb::Dataset& ds, const QString& pole) { return tekst(ds, pole); }

QStringList TFCennik::klucze(platform::DataGrid* g, const QString& pole, bool zaznaczone)
{
    QStringList out;
    zdb::Dataset* ds = g->dataset();
    if (!ds || !ds->isOpen()) return out;
    if (zaznaczone) {
        for (int r : g->markedRows()) out << wartosc(*ds, r, pole).toString();
    } else {
        for (int r = 0; r < ds->recordCount(); ++r) out << wartosc(*ds, r, pole).toString();
    }
    return out;
}

int TFCennik::lpOstatniego(zdb::Dataset& ds)
{
    if (!ds.isOpen() || ds.isEmpty()) return 0;
    return wartosc(ds, ds.recordCount() - 1, QStringLiteral("LP")).toInt();
}

void TFCennik::ostatni(zdb::Dataset& ds)
{
    if (ds.isOpen()) ds.last();
}

bool TFCennik::wykonaj(const std::vector<cennik::Polecenie>& polecenia)
{
    if (polecenia.empty()) return false;
    for (const cennik::Polecenie& p : polecenia) baza().executeSql(p.sql, p.parametry);
    return true;
}

int TFCennik::MaxLp()
{
    const cennik::Polecenie p =
        cennik::MaxLp(m_aktywna, tekst(System_IBQ, QStringLiteral("SYS_SYMBOL")),
                      tekst(CennikGr_IBQ, QStringLiteral("PARENT_SYMBOL")), tekst(Cennik_IBQ, QStringLiteral("GRUPA_SYMBOL")));
    if (p.sql.isEmpty()) return 0;
    return baza().queryValue(p.sql, p.parametry).toInt();
}

void TFCennik::RenumberActive()
{
    zdb::Dataset* ds = aktywnyZbior();
    const QString klucz = cennik::kolumnaKlucza(m_aktywna);
    if (!ds || klucz.isEmpty()) return;
    auto& u = cennik::uslugiCennika();
    if (u.DBRefresh) u.DBRefresh(*ds, klucz);
    if (u.ponumerujLP) u.ponumerujLP(*ds, klucz);
}

// ---- Actions --------------------------------------------------------------------------------

void TFCennik::NowyEdycja(bool nowy)
{
    const cennik::CatalogueEditors& ed = cennik::catalogueEditors();
    const TDBAkcja akcja = nowy ? aInsert : aEdit;
    zdb::Dataset* ds = aktywnyZbior();
    if (!ds) return;
    switch (m_aktywna) {
    case Lista::Systemy:
        if (!ed.editSystem) return;
        ed.editSystem(this, akcja, nowy ? QString() : tekst(System_IBQ, QStringLiteral("SYS_SYMBOL")), jezyk(),
                      lpOstatniego(System_IBQ));
        break;
    case Lista::Typy: {
        if (!ed.editTypes) return;
        QList<cennik::TTypPK> wybrane;
        if (!nowy) {
            const QString sys = tekst(System_IBQ, QStringLiteral("SYS_SYMBOL"));
            QStringList typy = klucze(Typ_DBG, QStringLiteral("TYP_SYMBOL"), true);
            if (typy.isEmpty()) typy << tekst(Typ_IBQ, QStringLiteral("TYP_SYMBOL"));
            for (const QString& t : typy) wybrane.append({sys, t});
        }
        ed.editTypes(this, akcja, wybrane, tekst(System_IBQ, QStringLiteral("SYS_SYMBOL")),
                     tekst(Typ_IBQ, QStringLiteral("TYP_SYMBOL")), jezyk(), lpOstatniego(Typ_IBQ));
        break;
    }
    case Lista::Grupy:
        if (!ed.editGroup) return;
        ed.editGroup(this, akcja, nowy ? QString() : tekst(Gr_IBQ, QStringLiteral("GRUPA_SYMBOL")), QString(),
                     lpOstatniego(Gr_IBQ));
        break;
    case Lista::Podgrupy:
        if (!ed.editGroup) return;
        ed.editGroup(this, akcja, nowy ? QString() : tekst(CennikGr_IBQ, QStringLiteral("GRUPA_SYMBOL")),
                     tekst(Gr_IBQ, QStringLiteral("GRUPA_SYMBOL")), lpOstatniego(CennikGr_IBQ));
        break;
    case Lista::Pozycje: {
        if (!ed.editItems || !CennikGr_IBQ.isOpen() || CennikGr_IBQ.isEmpty()) return;
        QStringList wybrane;
        if (!nowy) {
            wybrane = klucze(Cennik_DBG, QStringLiteral("CENNIK_SYMBOL"), true);
            if (wybrane.isEmpty()) wybrane << tekst(Cennik_IBQ, QStringLiteral("CENNIK_SYMBOL"));
        }
        ed.editItems(this, akcja, wybrane, nowy ? QString() : tekst(Cennik_IBQ, QStringLiteral("CENNIK_SYMBOL")),
                     tekst(CennikGr_IBQ, QStringLiteral("GRUPA_SYMBOL")), tekst(CennikGr_IBQ, QStringLiteral("NAZWA")),
                     jezyk(), lpOstatniego(Cennik_IBQ));
        RefreshGroupsTab();
        break;
    }
    case Lista::Cechy:
        if (!ed.editFeature) return;
        ed.editFeature(this, akcja, nowy ? QString() : tekst(Cecha_IBQ, QStringLiteral("CECHA_SYMBOL")),
                       lpOstatniego(Cecha_IBQ) + 1);
        RefreshFeaturesTab();
        break;
    case Lista::Wartosci: EditFeatureValues(nowy); break;
    case Lista::Brak: return;
    }
    if (nowy) ostatni(*ds);
    Odswiez();
    if (nowy) ostatni(*ds);
}

void TFCennik::EditFeatureValues(bool nowy)
{
    const cennik::CatalogueEditors& ed = cennik::catalogueEditors();
    if (!ed.chooseFeatureValues || !Cecha_IBQ.isOpen() || Cecha_IBQ.isEmpty()) return;
    if (!nowy && CechaWartosc_IBQ.isEmpty()) return;
    const std::optional<QStringList> wybor =
        ed.chooseFeatureValues(this, tekst(Cecha_IBQ, QStringLiteral("NAZWA")),
                               tekst(CechaWartosc_IBQ, QStringLiteral("CENNIK_SYMBOL")), jezyk(), nowy);
    if (!wybor) return;
    int lp = nowy ? lpOstatniego(CechaWartosc_IBQ) + 1 : CechaWartosc_IBQ.field(QStringLiteral("LP")).asInteger();
    const QString cecha = tekst(Cecha_IBQ, QStringLiteral("CECHA_SYMBOL"));
    for (const QString& pozycja : *wybor) {
        try {
            if (nowy) CechaWartosc_IBQ.append();
            else CechaWartosc_IBQ.edit();
            CechaWartosc_IBQ.field(QStringLiteral("LP")).setInteger(lp++);
            CechaWartosc_IBQ.field(QStringLiteral("CECHA_SYMBOL")).setString(cecha);
            CechaWartosc_IBQ.field(QStringLiteral("CENNIK_SYMBOL")).setString(pozycja);
            CechaWartosc_IBQ.post();
        } catch (const zdb::DbError&) {
            // A row the database refuses (a value already listed) is skipped.
            CechaWartosc_IBQ.cancel();
        }
    }
    try {
        baza().defaultTransaction().commitRetaining();
    } catch (const zdb::DbError& e) {
        platform::messageService().show(platform::MessageIcon::Error, windowTitle(), e.message());
        baza().defaultTransaction().rollbackRetaining();
    }
    RefreshFeaturesTab();
}

void TFCennik::Usun()
{
    zdb::Dataset* ds = aktywnyZbior();
    if (!ds || !ds->isOpen() || ds->isEmpty()) return;
    if (m_aktywna == Lista::Grupy && cennik::grupaWbudowana(tekst(Gr_IBQ, QStringLiteral("GRUPA_SYMBOL")))) return;
    if (platform::messageService().ask(platform::MessageIcon::Question, windowTitle(),
                                       Translate(QStringLiteral("Usunąć wybraną pozycję?"), 103),
                                       platform::MessageButtons::YesNo, platform::MessageAnswer::No) !=
        platform::MessageAnswer::Yes)
        return;
    try {
        ds->deleteRecord();
        RenumberActive();
        baza().defaultTransaction().commitRetaining();
    } catch (const zdb::DbError& e) {
        if (ds->isEditing()) ds->cancel();
        baza().defaultTransaction().rollbackRetaining();
        ShowError(cennik::komunikatUsuwania(e.sqlCode(), e.message()));
    } catch (...) {
        baza().defaultTransaction().rollbackRetaining();
        Odswiez();
        throw;
    }
    Odswiez();
}

void TFCennik::Przesun(bool wGore)
{
    zdb::Dataset* ds = aktywnyZbior();
    auto& u = cennik::uslugiCennika();
    if (!ds || !ds->isOpen() || ds->isEmpty() || !u.ZamienPozycje) return;
    try {
        u.ZamienPozycje(*ds, wGore ? kVkUp : kVkDown);
        baza().defaultTransaction().commitRetaining();
    } catch (...) {
        baza().defaultTransaction().rollbackRetaining();
        throw;
    }
    if (wGore) ds->prior();
    else ds->next();
}

void TFCennik::AktualizujLp()
{
    try {
        RenumberActive();
        baza().defaultTransaction().commitRetaining();
    } catch (...) {
        baza().defaultTransaction().rollbackRetaining();
        Odswiez();
        throw;
    }
    Odswiez();
}

void TFCennik::kopiujBiezacy()
{
    auto& db = baza();
    TFCzekaj czekaj(this);
    czekaj.show();
    QApplication::processEvents();
    TKopiuj k(db, this);
    k.NEW_LP = MaxLp() + 1;
    switch (zakladka()) {
    case Zakladka::Okna:
        if (m_aktywna == Lista::Systemy) k.KopiujSystem(tekst(System_IBQ, QStringLiteral("SYS_SYMBOL")));
        else k.KopiujTyp(tekst(Typ_IBQ, QStringLiteral("SYS_SYMBOL")), tekst(Typ_IBQ, QStringLiteral("TYP_SYMBOL")));
        break;
    case Zakladka::Dodatki:
        if (m_aktywna == Lista::Podgrupy) k.KopiujCennikGr(tekst(CennikGr_IBQ, QStringLiteral("GRUPA_SYMBOL")));
        else if (m_aktywna == Lista::Pozycje) k.KopiujCennik(tekst(Cennik_IBQ, QStringLiteral("CENNIK_SYMBOL")));
        break;
    case Zakladka::Cechy: k.KopiujCeche(tekst(Cecha_IBQ, QStringLiteral("CECHA_SYMBOL"))); break;
    }
}

void TFCennik::Kopiuj()
{
    if (FKopiowanie) return;
    zdb::Dataset* ds = aktywnyZbior();
    if (!ds || !ds->isOpen() || ds->isEmpty()) return;
    if (zakladka() == Zakladka::Dodatki && m_aktywna == Lista::Grupy) return;
    FKopiowanie = true;
    // The wait window took the activation; the list gets it back on every path.
    struct Powrot {
        TFCennik* f;
        ~Powrot()
        {
            f->activateWindow();
            if (platform::DataGrid* g = f->aktywnaSiatka()) g->setFocus();
        }
    } powrot{this};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Whatever happens, the copy is committed or rolled back, the flag is
    // cleared and the cursor restored, so Kopiuj stays usable.
    try {
        kopiujBiezacy();
        baza().defaultTransaction().commitRetaining();
    } catch (const std::exception& e) {
        try {
            baza().defaultTransaction().rollbackRetaining();
        } catch (const std::exception&) {
        }
        QApplication::restoreOverrideCursor();
        FKopiowanie = false;
        ShowError(platform::errorText(e));
        Odswiez();
        return;
    } catch (...) {
        try {
            baza().defaultTransaction().rollbackRetaining();
        } catch (...) {
        }
        QApplication::restoreOverrideCursor();
        FKopiowanie = false;
        throw;
    }
    QApplication::restoreOverrideCursor();
    FKopiowanie = false;
    Odswiez();
    ostatni(*ds);
}

void TFCennik::Przecen()
{
    switch (m_aktywna) {
    case Lista::Systemy: case Lista::Typy: przecenSystemy(); break;
    case Lista::Podgrupy: case Lista::Pozycje: przecenGrupy(); break;
    default: break;
    }
}

void TFCennik::przecenSystemy()
{
    przecen(Translate(QStringLiteral("Przecena systemu"), 108), System_DBG, System_IBQ, QStringLiteral("SYS_SYMBOL"),
            &cennik::przecenaSystemow, &cennik::przecenaZerujeSystemy);
}

void TFCennik::przecenGrupy()
{
    przecen(Translate(QStringLiteral("Przeceń"), 83), CennikGr_DBG, CennikGr_IBQ, QStringLiteral("GRUPA_SYMBOL"),
            &cennik::przecenaGrup, &cennik::przecenaZerujeGrupy);
}

// Asks for the percentage and range, marks down the chosen rows' prices and
// commits; a server error rolls back and is shown. A mark-down that would
// leave a price zero or turn its sign is refused and changes nothing.
void TFCennik::przecen(const QString& tytul, platform::DataGrid* siatka, zdb::Dataset& lista, const QString& klucz,
                       std::vector<cennik::Polecenie> (*polecenia)(Currency, const QStringList&),
                       std::vector<cennik::Polecenie> (*zeruje)(Currency, const QStringList&))
{
    auto& dlg = cennik::cennikDialogs();
    if (!dlg.przecena) return;
    const auto wynik = dlg.przecena(this, tytul);
    if (!wynik) return;
    const QStringList symbole = cennik::symbolePrzeceny(wynik->zakres, klucze(siatka, klucz, false),
                                                        klucze(siatka, klucz, true), tekst(lista, klucz));
    const Currency procent = cennik::procentPrzeceny(wynik->wartosc);
    const auto statements = polecenia(procent, symbole);
    if (statements.empty()) return;
    qint64 zerowane = 0;
    for (const cennik::Polecenie& p : zeruje(procent, symbole))
        zerowane += baza().queryValue(p.sql, p.parametry).toLongLong();
    if (zerowane > 0) {
        platform::messageService().show(platform::MessageIcon::Error, windowTitle(), cennik::TekstPrzecenaZeruje());
        return;
    }
    try {
        wykonaj(statements);
        baza().defaultTransaction().commitRetaining();
    } catch (const zdb::DbError& e) {
        baza().defaultTransaction().rollbackRetaining();
        platform::messageService().show(platform::MessageIcon::Error, windowTitle(), e.message());
    }
    Odswiez();
}

void TFCennik::RabatDealerski()
{
    auto& dlg = cennik::cennikDialogs();
    if (!dlg.rabatDealerski) return;
    const int gr = PageControl->currentIndex() == 0 ? 0 : 1;
    platform::DataGrid* g = gr == 0 ? System_DBG : CennikGr_DBG;
    zdb::Dataset& ds = gr == 0 ? System_IBQ : CennikGr_IBQ;
    const QString pole = gr == 0 ? QStringLiteral("SYS_SYMBOL") : QStringLiteral("GRUPA_SYMBOL");
    cennik::CennikDialogs::Klucze k{klucze(g, pole, false), klucze(g, pole, true), tekst(ds, pole)};
    if (dlg.rabatDealerski(this, gr, k)) Odswiez();
}

void TFCennik::Tabela()
{
    auto& dlg = cennik::cennikDialogs();
    if (zakladka() == Zakladka::Okna) {
        if (!dlg.tabelaTyp || Typ_IBQ.isEmpty()) return;
        dlg.tabelaTyp(this, tekst(System_IBQ, QStringLiteral("NAZWA")) + QStringLiteral(" - ") + tekst(Typ_IBQ, QStringLiteral("NAZWA")),
                      tekst(Typ_IBQ, QStringLiteral("SYS_SYMBOL")), tekst(Typ_IBQ, QStringLiteral("TYP_SYMBOL")));
    } else {
        if (!dlg.tabelaCennik || !Cennik_IBQ.isOpen() || Cennik_IBQ.isEmpty()) return;
        dlg.tabelaCennik(this, tekst(Cennik_IBQ, QStringLiteral("CENNIK_NAZWA")),
                         tekst(Cennik_IBQ, QStringLiteral("CENNIK_SYMBOL")));
    }
}

void TFCennik::Rysunek()
{
    if (!Typ_IBQ.isOpen() || Typ_IBQ.isEmpty()) return;
    auto& db = baza();
    if (!Rys_IBQ.isEmpty()) {
        Rys_IBQ.edit();
    } else {
        Rys_IBQ.append();
        Rys_IBQ.field(QStringLiteral("RYS_SYMBOL")).setString(tekst(Typ_IBQ, QStringLiteral("TYP_SYMBOL")));
        QApplication::beep();
    }
    bool zapisany = false;
    try {
        zapisany = EditDrawing(Rys_IBQ);
    } catch (...) {
        if (Rys_IBQ.isEditing()) Rys_IBQ.cancel();
        db.defaultTransaction().rollbackRetaining();
        throw;
    }
    if (zapisany) {
        try {
            if (Rys_IBQ.isEditing()) Rys_IBQ.post();
            const QString rys = tekst(Rys_IBQ, QStringLiteral("RYS_SYMBOL"));
            for (int r = 0; r < TypNazwa_IBQ.recordCount(); ++r) {
                const QString j = wartosc(TypNazwa_IBQ, r, QStringLiteral("JEZYK")).toString();
                const QString n = wartosc(TypNazwa_IBQ, r, QStringLiteral("NAZWA")).toString();
                try {
                    if (RysNazwa_IBQ.locate(QStringLiteral("JEZYK"), j)) {
                        RysNazwa_IBQ.edit();
                    } else {
                        RysNazwa_IBQ.append();
                        RysNazwa_IBQ.field(QStringLiteral("RYS_SYMBOL")).setString(rys);
                    }
                    RysNazwa_IBQ.field(QStringLiteral("JEZYK")).setString(j);
                    RysNazwa_IBQ.field(QStringLiteral("NAZWA")).setString(n);
                    RysNazwa_IBQ.post();
                } catch (const zdb::DbError&) {
                    // A name row that cannot be posted is left out.
                    if (RysNazwa_IBQ.isEditing()) RysNazwa_IBQ.cancel();
                }
            }
            db.defaultTransaction().commitRetaining();
        } catch (const zdb::DbError& e) {
            if (Rys_IBQ.isEditing()) Rys_IBQ.cancel();
            if (RysNazwa_IBQ.isEditing()) RysNazwa_IBQ.cancel();
            db.defaultTransaction().rollbackRetaining();
            ShowError(e.message());
        }
    } else {
        if (Rys_IBQ.isEditing()) Rys_IBQ.cancel();
        db.defaultTransaction().rollbackRetaining();
    }
    Odswiez();
}

void TFCennik::KopiujCechy(bool ograniczenia)
{
    auto& dlg = cennik::cennikDialogs();
    if (!dlg.kopiujCechy || System_IBQ.isEmpty()) return;
    dlg.kopiujCechy(this, ograniczenia, tekst(System_IBQ, QStringLiteral("SYS_SYMBOL")));
}

void TFCennik::WczytajCsv()
{
    auto& dlg = cennik::cennikDialogs();
    if (!dlg.importCsv || !CennikGr_IBQ.isOpen() || CennikGr_IBQ.isEmpty()) return;
    dlg.importCsv(this, tekst(CennikGr_IBQ, QStringLiteral("GRUPA_SYMBOL")));
    RefreshGroupsTab();
}

void TFCennik::Importuj()
{
    auto& dlg = cennik::cennikDialogs();
    if (!dlg.importuj || !plikImportu) return;
    const QString fn = plikImportu(this);
    if (fn.isEmpty()) return;
    dlg.importuj(this, fn);
    openTables();
    // A package brings its version.
    pokazWersje();
}

void TFCennik::pokazWersje()
{
    const QString wersja = cennik::uslugiCennika().CennikWersja ? cennik::uslugiCennika().CennikWersja() : QString();
    title_Label->setText(m_tytul + QLatin1Char(' ') + wersja);
}

void TFCennik::Eksportuj()
{
    auto& dlg = cennik::cennikDialogs();
    if (!dlg.eksportuj || !plikEksportu) return;
    const QString fn = plikEksportu(this);
    if (!fn.isEmpty()) dlg.eksportuj(this, fn);
}

void TFCennik::Upusc(platform::DataGrid* target, platform::DataGrid* source, const QList<int>& rows, int row)
{
    // Items onto a sub-group, sub-groups onto a top group; nothing else.
    const bool pozycje = target == CennikGr_DBG && source == Cennik_DBG;
    const bool podgrupy = target == Gr_DBG && source == CennikGr_DBG;
    if (!pozycje && !podgrupy) return;
    zdb::Dataset& src = *source->dataset();
    zdb::Dataset& cel = *target->dataset();
    if (row < 0 || row >= cel.recordCount()) return;
    const QString pole = pozycje ? QStringLiteral("CENNIK_SYMBOL") : QStringLiteral("GRUPA_SYMBOL");
    QStringList zaznaczone;
    for (int r : rows) zaznaczone << wartosc(src, r, pole).toString();
    const QStringList przeciagane = cennik::kluczePrzeciagania(zaznaczone, tekst(src, pole));
    Drag_symbol = przeciagane.join(QLatin1Char(','));
    if (przeciagane.isEmpty()) return;
    cel.setRecNo(row);
    const QString grupa = tekst(cel, QStringLiteral("GRUPA_SYMBOL"));
    const auto polecenia = pozycje ? cennik::przeniesPozycje(grupa, przeciagane) : cennik::przeniesPodgrupy(grupa, przeciagane);
    try {
        wykonaj(polecenia);
        baza().defaultTransaction().commitRetaining();
        source->clearMarks();
        source->setFocus();
        ustawAktywna(listaSiatki(source));
        RenumberActive();
        baza().defaultTransaction().commitRetaining();
    } catch (const zdb::DbError& e) {
        baza().defaultTransaction().rollbackRetaining();
        ShowError(e.message());
    }
    Odswiez();
    ostatni(src);
}

void PokazCennik(QWidget* owner, const std::function<void(TFCennik&)>& przedPokazaniem)
{
    TFCennik f(owner);
    f.openTables();
    if (przedPokazaniem) przedPokazaniem(f);
    if (TFCennikHook) TFCennikHook(f);
    f.exec();
}
