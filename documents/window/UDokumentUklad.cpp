/*
 * Builds the document window from tables. budujAkcje creates the actions from kAkcje and fills the
 * map from action name to handler; budujUklad then places those actions on tool bars and context
 * menus, so it must run second. Menu clicks, shortcuts, double clicks and the save button all go
 * through wykonaj with an action name. podlaczListy gives the grids their columns and datasets
 * once the data module is available. While an arrow key is held, the window list's scroll handler
 * is parked in m_oknoScroll.
 */
#include "documents/window/UDokument.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Money.h"
#include "common/Translate.h"
#include "controls/KXPanel.h"
#include "controls/KXlink.h"
#include "documents/model/DokumentDM.h"
#include "documents/model/DokumentHooks.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

// The document window's actions and widgets: the action table with the top
// tabs' tool bars, the customer line, the positions lists with the side
// panel of the current window, and the lists' columns.

namespace {

// One bit per tab of Menu_PageControl, so an action can appear on several bars. tKind covers the
// four document tabs without the general one: 2 + 4 + 8 + 16 = 30.
enum : int { tG = 1, tO = 2, tZ = 4, tU = 8, tL = 16, tKind = tO | tZ | tU | tL };

// One row of the action table. An id of 0 means no translated text, an empty klawisz no shortcut,
// paski 0 no tool bar, and a null podpowiedz leaves Qt's default tool tip.
struct AkcjaDef {
    const char* nazwa;
    const char* tytul;
    int id;
    const char* klawisz;
    int paski;
    const char* podpowiedz = nullptr;
};

// The order of the rows is the order of the buttons on each bar. The names are the keys of the
// action and handler maps and are compared with case, so "Rysunek_action" and "Rysunek_Action"
// would be two different actions.
const AkcjaDef kAkcje[] = {
    {"New_Action", "Nowy", 79, "Ins", tG},
    {"Edit_Action", "Edycja", 81, "F2", tG},
    {"Del_Action", "Usuń", 80, "Ctrl+Del", tG},
    {"Kopiuj_Action", "Kopiuj", 84, "Ctrl+K", tG},
    {"rabat_Action", "Rabat/Dopłata", 44, "", tG},
    {"RabatCalosc_Action", "Rabat/Dopłata do całości", 213, "Ctrl+F9", 0},
    {"RabatElement_Action", "Rabat/Dopłata", 44, "F9", 0},
    {"Zmiana_Action", "Zmiana", 202, "F7", tG},
    {"Vat_Action", "VAT", 33, "", tG},
    {"Waluta_Action", "Waluta", 37, "", tG},
    {"Rysunek_action", "Rysunek", 87, "F6", 0},
    {"opis_Action", "Opis", 118, "F1", 0},
    {"ZapiszOkno_Action", "Zapisz", 129, "Ctrl+Z", 0},
    {"otworzOkno_Action", "Otwórz", 130, "Ctrl+O", 0},
    {"MoveUp_Action", "Przesuń w górę", 594, "Alt+Up", 0},
    {"moveDown_Action", "Przesuń w dół", 595, "Alt+Down", 0},
    {"Oferta_Action", "Oferta", 22, "", tO},
    {"OfertaZam_action", "Zamówienie", 25, "", tO},
    {"Zam_Action", "Zamówienie", 25, "", tZ},
    {"ZamUslug_Action", "Zam. Usług", 29, "", tU, "Zamówienie usług"},
    {"Zlecenie_Action", "Zlecenie", 250, "", tL, "Zlecenie do produkcji"},
    {"Wstep_Action", "Wstep", 214, "", tO | tZ},
    {"Zakoncz_Action", "Zakończenie", 210, "", tO | tZ},
    {"Umowa_Action", "Umowa", 52, "", tZ},
    {"UslugiWstep_action", "Wstęp", 214, "", tU},
    {"Uslugizakoncz_action", "Zakończenie", 210, "", tU},
    {"ZlecWstep_Action", "Wstęp", 214, "", tL},
    {"ZlecZakoncz_Action", "Zakończenie", 210, "", tL},
    {"WycenWszystko_Action", "Wycen wszystko", 597, "", tO | tZ},
    {"FakturaOkna_action", "Faktura na okna", 429, "", tZ},
    {"Wz_Action", "Wz", 515, "", tZ},
    {"FakturaUsl_Action", "Faktura na Usługi", 430, "", tU},
    {"Podsumowanie_Action", "Podsumowanie", 333, "F8", tKind},
    {"Opcej_Action", "Opcje", 255, "Alt+P", tKind},
    {"podglad_Action", "Podgląd", 205, "Alt+F5", tKind},
    {"Drukuj_Action", "Drukuj", 206, "F5", tKind},
    {"Word_Action", "Word", 0, "Alt+W", tKind},
    {"WordEmail_Action", "email (*.docx)", 0, "", 0},
    {"pdf_Action", "Pdf", 0, "", tKind},
    {"PDFemail_action", "email (*.pdf)", 0, "", 0},
    {"Wyslij_Action", "Wyślij", 183, "", tL},
    {"nakprow_Action", "Prowadnice", 0, "", tL},
    {"Nakskrz_Action", "Skrzynki", 0, "", tL},
    {"Zapisz_Action", "Zapisz", 129, "Ctrl+S", 0},
    {"Klient_Action", "Klient", 0, "", 0},
    {"odswiez_Action1", "Odśwież", 82, "", 0},
    {"Zamknij_Action", "zamknij", 0, "", 0},
    {"debuginfo", "debuginfo", 0, "Ctrl+Alt+I", 0},
};

// One grid column: dataset field, title with its text id (0 for none), and whether it is drawn
// bold.
struct KolumnaOkien {
    const char* pole;
    const char* tytul;
    int id;
    bool pogrubiona;
};

// kolumny picks title hints by position in this table, so inserting or moving a row means
// adjusting the index limits there.
const KolumnaOkien kKolumnyOkien[] = {
    {"LP", "Lp", 96, false}, {"_nazwa", "Nazwa", 115, false}, {"_szerwys", "Wymiary", 133, false},
    {"_ilosc", "Ilość", 224, false}, {"VAT", "VAT", 113, false}, {"_cena_netto_marza", "Cena netto", 225, true},
    {"_cena_brutto_marza", "Cena brutto", 226, true}, {"_wartosc_netto_marza", "Wartość netto", 227, true},
    {"_wartosc_brutto_marza", "Wartość brutto", 228, true}, {"RABAT", "+/-", 0, false},
    {"_marza", "Marża", 431, true}, {"_cena_netto", "Cena netto", 225, false},
    {"_cena_brutto", "Cena brutto", 226, false}, {"_wartosc_netto", "Wartość netto", 227, false},
    {"_wartosc_brutto", "Wartość brutto", 228, false},
};

// The position lists: numbers in the program's format for their kind, the name wide enough to read.
std::vector<platform::GridColumn> kolumny(bool dodatki)
{
    std::vector<platform::GridColumn> out;
    int i = 0;
    for (const KolumnaOkien& d : kKolumnyOkien) {
        platform::GridColumn k;
        k.field = QString::fromLatin1(d.pole);
        k.title = QString::fromUtf8(d.tytul);
        k.titleId = d.id;
        k.bold = d.pogrubiona;
        k.programFormat = true;
        // Counting from 0, rows 5 to 8 are the prices and values with margin, and rows 11 to 14
        // the same four without it. Both groups share their titles, so on the add-on and service
        // lists the hint tells them apart.
        if (dodatki && i >= 5 && i <= 8) k.titleHint = QStringLiteral("Ceny z marżą");
        if (dodatki && i >= 11) k.titleHint = QStringLiteral("Ceny bez marży");
        // Upper case is used for the comparisons only; k.field keeps the spelling of the table.
        const QString p = k.field.toUpper();
        if (p == QLatin1String("_NAZWA")) k.width = 300;
        else if (p == QLatin1String("LP")) k.width = 40;
        else if (p == QLatin1String("VAT") || p == QLatin1String("RABAT")) k.width = 60;
        else if (p == QLatin1String("_ILOSC")) k.width = 80;
        else k.width = 105;
        // LP, the name and the dimensions match none of these cases and keep the default number
        // kind.
        if (p == QLatin1String("VAT") || p == QLatin1String("RABAT")) k.numberKind = platform::NumberKind::Percent;
        else if (p == QLatin1String("_ILOSC")) k.numberKind = platform::NumberKind::Quantity;
        else if (p.startsWith(QLatin1String("_CENA")) || p.startsWith(QLatin1String("_WARTOSC")) || p == QLatin1String("_MARZA"))
            k.numberKind = platform::NumberKind::Money;
        out.push_back(k);
        ++i;
    }
    return out;
}

}  // namespace

QAction* DodajAkcje(QWidget* okno, const char* nazwa, const char* tytul, int id, const char* klawisz)
{
    auto* a = new QAction(QString::fromUtf8(tytul), okno);
    a->setObjectName(QString::fromLatin1(nazwa));
    if (id) setTextId(a, id);
    if (*klawisz) a->setShortcut(QKeySequence(QString::fromLatin1(klawisz)));
    // The shortcut works while the window is active, whichever of its child widgets has the focus.
    a->setShortcutContext(Qt::WindowShortcut);
    // Qt needs an action to belong to a widget for its shortcut to work. Without this, actions
    // that are on no bar or menu would not react to their keys.
    okno->addAction(a);
    return a;
}

void TFDokument::budujAkcje()
{
    for (const AkcjaDef& d : kAkcje) {
        QAction* a = DodajAkcje(this, d.nazwa, d.tytul, d.id, d.klawisz);
        if (d.podpowiedz) a->setToolTip(QString::fromUtf8(d.podpowiedz));
        a->setProperty("paski", d.paski);
        const QString nazwa = a->objectName();
        // The connection carries only the name and not the handler, so the actions can be created
        // before their handlers are registered, as those from InstalujPozycje are.
        platform::connectGuarded(a, &QAction::triggered, this, [this, nazwa] { wykonaj(nazwa); });
        m_akcje.insert(nazwa, a);
    }
    m_akcje["Zamknij_Action"]->setShortcut(QKeySequence());   // Esc closes through reject()

    // Handlers that the window supplies itself. Position and discount actions are missing from
    // this list because InstalujPozycje and InstalujRabaty register them.
    const std::pair<const char*, std::function<void()>> own[] = {
        {"Oferta_Action", [this] { EdytujNaglowek(); }},
        {"Zam_Action", [this] { EdytujNaglowek(); }},
        {"OfertaZam_action", [this] { OfertaZam_actionExecute(); }},
        {"ZamUslug_Action", [this] { DzieckoExecute(tdZamUslug); }},
        {"Zlecenie_Action", [this] { DzieckoExecute(tdZlecenie); }},
        {"Zapisz_Action", [this] { Zapisz(); }},
        {"Klient_Action", [this] { Klient_ActionExecute(); }},
        {"odswiez_Action1", [this] { Odswiez(false); }},
        {"Zamknij_Action", [this] { reject(); }},
        {"debuginfo",
         [this] {
             // With no current window the id stays empty, so the message still shows the document
             // id.
             const QString okno = m_dm->Okno_IBQ.isOpen() && !m_dm->Okno_IBQ.isEmpty()
                                      ? m_dm->Okno_IBQ.field(QStringLiteral("OKNO_ID")).asString() : QString();
             platform::messageService().show(platform::MessageIcon::Information, windowTitle(),
                                             QStringLiteral("dokument_id=") + QString::number(DOKUMENT_ID)
                                                 + QStringLiteral("\n\r") + QStringLiteral("okno_id=") + okno
                                                 + QStringLiteral("\n\r"));
         }},
        {"podglad_Action", [this] { Drukuj(int(TDokWydruk::Podglad)); }},
        {"Drukuj_Action", [this] { Drukuj(int(TDokWydruk::Drukuj)); }},
        {"Word_Action", [this] { Drukuj(int(TDokWydruk::Word)); }},
        {"WordEmail_Action", [this] { Drukuj(int(TDokWydruk::WordEmail)); }},
        {"pdf_Action", [this] { Drukuj(int(TDokWydruk::Pdf)); }},
        {"PDFemail_action", [this] { Drukuj(int(TDokWydruk::PdfEmail)); }},
        {"Wyslij_Action", [this] { Drukuj(int(TDokWydruk::Wyslij)); }},
        {"Podsumowanie_Action",
         [this] {
             DokumentHooks().podsumowanie(this, *m_dm, ActiveTypdok());
             // The summary dialog gets the data module by reference and may change it, so the
             // action states are worked out again afterwards.
             UstawAkcje();
         }},
        {"Opcej_Action",
         [this] {
             DokumentHooks().opcje(this, *m_dm, ActiveTypdok());
             UstawAkcje();
         }},
        {"nakprow_Action", [this] { DokumentHooks().naklejki(this, DOKUMENT_ID, true); }},
        {"Nakskrz_Action", [this] { DokumentHooks().naklejki(this, DOKUMENT_ID, false); }},
    };
    for (const auto& [n, f] : own) m_obsluga.insert(QString::fromLatin1(n), f);
    for (const char* n : {"Wstep_Action", "Zakoncz_Action", "Umowa_Action", "UslugiWstep_action",
                          "Uslugizakoncz_action", "ZlecWstep_Action", "ZlecZakoncz_Action"}) {
        // A copy of the name is captured, because one method serves all seven texts and needs the
        // name to tell them apart.
        const QString nazwa = QString::fromLatin1(n);
        m_obsluga.insert(nazwa, [this, nazwa] { Tekst(nazwa); });
    }
    // rabat_Action runs the position discount.
    m_obsluga.insert(QStringLiteral("rabat_Action"), [this] {
        // Looked up at the moment of the click, since this handler may be registered later than
        // this line runs. A missing one gives an empty function, and the click then does nothing.
        if (auto f = m_obsluga.value(QStringLiteral("RabatElement_Action"))) f();
    });
}

void TFDokument::budujUklad()
{
    // A list of positions: read-only rows, marked one or many, in the list's own order.
    auto listaPozycji = [](const char* name) {
        // Created without a parent; the splitter or layout it is added to takes ownership.
        auto* g = new platform::DataGrid;
        g->setObjectName(QString::fromLatin1(name));
        g->setReadOnly(true);
        g->setRowSelect(true);
        g->setMultiSelect(true);
        // Sorting by title would break the link between what is seen and the LP order that the
        // move actions change.
        g->setTitleSort(false);
        return g;
    };
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);

    Panel2 = TKXPanel::titlePanel(this, QStringLiteral("Panel2"), 34);
    {
        auto* h = new QHBoxLayout(Panel2);
        h->setContentsMargins(8, 2, 8, 2);
        Klient_link = new TKXLink(Panel2);
        Klient_link->setObjectName(QStringLiteral("Klient_link"));
        // Uses the action created by budujAkcje; with an empty map this lookup would give a null
        // pointer.
        Klient_link->setAction(m_akcje["Klient_Action"]);
        Klient_link->setStyleSheet(QStringLiteral("color: white;"));
        h->addWidget(Klient_link, 1);
        auto* jl = new QLabel(QStringLiteral("Język"), Panel2);
        setTextId(jl, 372);
        jl->setStyleSheet(QStringLiteral("color: white;"));
        h->addWidget(jl);
        Jezyk_DBEdit = new QComboBox(Panel2);
        Jezyk_DBEdit->setObjectName(QStringLiteral("Jezyk_DBEdit"));
        Jezyk_DBEdit->setMinimumWidth(70);
        h->addWidget(Jezyk_DBEdit);
        // activated fires only when the user picks an entry, so filling the box or setting its
        // index from code does not call JezykCloseUp.
        connect(Jezyk_DBEdit, qOverload<int>(&QComboBox::activated), this, [this] { JezykCloseUp(); });
    }
    top->addWidget(Panel2);

    Menu_PageControl = new QTabWidget(this);
    Menu_PageControl->setObjectName(QStringLiteral("Menu_PageControl"));
    // nazwy and bity are parallel arrays in the order of TDokZakladka, because the index is cast
    // to that enum for the tab title below.
    const char* nazwy[kDokZakladek] = {"Ogolne_Tab", "Oferta_Tab", "Zam_Tab", "ZamUslug_Tab", "Zlec_Tab"};
    const int bity[kDokZakladek] = {tG, tO, tZ, tU, tL};
    for (int i = 0; i < kDokZakladek; ++i) {
        zakladki[i] = new QWidget;
        zakladki[i]->setObjectName(QString::fromLatin1(nazwy[i]));
        auto* v = new QVBoxLayout(zakladki[i]);
        v->setContentsMargins(2, 2, 2, 2);
        paski[i] = new QToolBar(zakladki[i]);
        paski[i]->setToolButtonStyle(Qt::ToolButtonTextOnly);
        for (const AkcjaDef& d : kAkcje) {
            // An action is added when its mask has the bit of this tab. "Wstep_Action" has 2 + 4 =
            // 6 and so lands on the offer and order bars, while a mask of 0 is skipped on each of
            // them.
            if (!(d.paski & bity[i])) continue;
            QAction* a = m_akcje[QString::fromLatin1(d.nazwa)];
            paski[i]->addAction(a);
            // Three actions get a drop-down with a related command. The menu is made anew for each
            // bar, but the entries are the same shared actions, so their enabled state stays the
            // same everywhere.
            QMenu* sub = nullptr;
            if (a->objectName() == QLatin1String("Word_Action")) {
                sub = new QMenu(this);
                sub->addAction(m_akcje["WordEmail_Action"]);
            } else if (a->objectName() == QLatin1String("pdf_Action")) {
                sub = new QMenu(this);
                sub->addAction(m_akcje["PDFemail_action"]);
            } else if (a->objectName() == QLatin1String("rabat_Action")) {
                sub = new QMenu(this);
                sub->addAction(m_akcje["RabatCalosc_Action"]);
            }
            if (sub) {
                // The tool bar creates the button itself when the action is added, so it can be
                // fetched only after addAction.
                if (auto* b = qobject_cast<QToolButton*>(paski[i]->widgetForAction(a))) {
                    b->setMenu(sub);
                    // A click on the button runs the main action; only the arrow beside it opens
                    // the menu.
                    b->setPopupMode(QToolButton::MenuButtonPopup);
                }
            }
        }
        v->addWidget(paski[i]);
        Menu_PageControl->addTab(zakladki[i], ZakladkaDokumentuTytul(TDokZakladka(i)));
    }
    top->addWidget(Menu_PageControl, 1);

    // The position lists exist once and are shared by the document tabs. No parent is given here;
    // przeniesPozycje finds this widget ready when it is called at the end of the layout.
    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setTabPosition(QTabWidget::South);
    // Windows.
    okna_Tab = new QWidget;
    okna_Tab->setObjectName(QStringLiteral("okna_Tab"));
    {
        auto* h = new QHBoxLayout(okna_Tab);
        h->setContentsMargins(0, 0, 0, 0);
        Splitter = new QSplitter(Qt::Horizontal, okna_Tab);
        Okno_DBG = listaPozycji("Okno_DBG");
        Splitter->addWidget(Okno_DBG);
        Right_Panel = new QWidget;
        Right_Panel->setObjectName(QStringLiteral("Right_Panel"));
        auto* v = new QVBoxLayout(Right_Panel);
        v->setContentsMargins(4, 4, 4, 4);
        Rys_Image = new QLabel;
        Rys_Image->setObjectName(QStringLiteral("Rys_Image"));
        Rys_Image->setFixedSize(250, 250);
        Rys_Image->setAlignment(Qt::AlignCenter);
        Rys_Image->setStyleSheet(QStringLiteral("background: white; border: 1px solid #c0c0c0;"));
        // The events of the drawing label are passed to the window's eventFilter, as a QLabel has
        // no click signal.
        Rys_Image->installEventFilter(this);
        v->addWidget(Rys_Image, 0, Qt::AlignHCenter);
        Widok_Label = new QLabel;
        Widok_Label->setObjectName(QStringLiteral("Widok_Label"));
        v->addWidget(Widok_Label);
        SysTyp_Label = new QLabel;
        SysTyp_Label->setObjectName(QStringLiteral("SysTyp_Label"));
        v->addWidget(SysTyp_Label);
        CechyOkna_ve = new QTableWidget(0, 2);
        CechyOkna_ve->setObjectName(QStringLiteral("CechyOkna_ve"));
        CechyOkna_ve->horizontalHeader()->setVisible(false);
        CechyOkna_ve->verticalHeader()->setVisible(false);
        CechyOkna_ve->setColumnWidth(0, 104);
        CechyOkna_ve->horizontalHeader()->setStretchLastSection(true);
        CechyOkna_ve->setEditTriggers(QAbstractItemView::NoEditTriggers);
        CechyOkna_ve->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
        // A long value (a type's name) takes a second line rather than being cut.
        CechyOkna_ve->setWordWrap(true);
        CechyOkna_ve->setTextElideMode(Qt::ElideNone);
        CechyOkna_ve->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        platform::connectGuarded(CechyOkna_ve, &QTableWidget::cellDoubleClicked, this, [this] { wykonaj("Edit_Action"); });
        v->addWidget(CechyOkna_ve, 1);
        Opis_Memo = new QPlainTextEdit;
        Opis_Memo->setObjectName(QStringLiteral("Opis_Memo"));
        Opis_Memo->setReadOnly(true);
        Opis_Memo->setMaximumHeight(80);
        // Mouse events of a scrolling text widget arrive at its viewport, so a filter on the
        // widget itself would miss them.
        Opis_Memo->viewport()->installEventFilter(this);
        v->addWidget(Opis_Memo);
        Splitter->addWidget(Right_Panel);
        // Extra width goes to the list when the window grows; the side panel has no stretch
        // factor.
        Splitter->setStretchFactor(0, 1);
        h->addWidget(Splitter);
    }
    PageControl1->addTab(okna_Tab, QStringLiteral("&Okna/Drzwi/Rolety"));
    setTextId(okna_Tab, 544);
    Dodatki_Tab = new QWidget;
    Dodatki_Tab->setObjectName(QStringLiteral("Dodatki_Tab"));
    {
        auto* h = new QHBoxLayout(Dodatki_Tab);
        h->setContentsMargins(0, 0, 0, 0);
        Dodatek_DBG = listaPozycji("Dodatek_DBG");
        h->addWidget(Dodatek_DBG, 1);
        auto* v = new QVBoxLayout;
        Dodatek_image = new QLabel;
        Dodatek_image->setObjectName(QStringLiteral("Dodatek_image"));
        Dodatek_image->setFixedSize(200, 200);
        Dodatek_image->setAlignment(Qt::AlignCenter);
        v->addWidget(Dodatek_image);
        DrukujRys_CB = new QCheckBox(QStringLiteral("Drukuj rysunek"));
        DrukujRys_CB->setObjectName(QStringLiteral("DrukujRys_CB"));
        setTextId(DrukujRys_CB, 484);
        v->addWidget(DrukujRys_CB);
        v->addStretch();
        h->addLayout(v);
        // clicked reacts to the user only. Setting the box from code while moving between rows
        // does not write to the database.
        platform::connectGuarded(DrukujRys_CB, &QCheckBox::clicked, this, [this](bool on) {
            zdb::Dataset& d = m_dm->Dodatek_IBQ;
            // Without a current add-on there is no row to hold the flag, so the click changes no
            // data.
            if (!d.isOpen() || d.isEmpty()) return;
            try {
                if (!d.isEditing()) d.edit();
                d.field(QStringLiteral("DRUKUJ_RYS")).setInteger(on ? 1 : 0);
                d.post();
            } catch (...) {
                // Takes the row out of edit state so that a failed post does not block later
                // moves, then lets the guarded connection report the error.
                if (d.isEditing()) d.cancel();
                throw;
            }
        });
    }
    PageControl1->addTab(Dodatki_Tab, QStringLiteral("&Dodatki"));
    setTextId(Dodatki_Tab, 93);
    Uslugi_Tab = new QWidget;
    Uslugi_Tab->setObjectName(QStringLiteral("Uslugi_Tab"));
    {
        auto* h = new QHBoxLayout(Uslugi_Tab);
        h->setContentsMargins(0, 0, 0, 0);
        Usluga_DBG = listaPozycji("Usluga_DBG");
        h->addWidget(Usluga_DBG);
    }
    PageControl1->addTab(Uslugi_Tab, QStringLiteral("&Usługi"));
    setTextId(Uslugi_Tab, 94);

    // The margin in green above 0, red otherwise; a cell that is only
    // selected (the current or a marked row, not the focused cell) keeps the
    // grid's own colours.
    auto marza = [](platform::DataGrid* g) {
        g->drawCell = [g](QPainter& p, const QRect& r, int row, const QString& pole, int stan,
                          const std::function<void()>& rysuj) {
            // True for a cell that is selected or marked but not focused. A focused cell is
            // coloured even when it is also selected.
            const bool tylkoZaznaczona = (stan & (platform::gcsSelected | platform::gcsMarked)) &&
                                         !(stan & platform::gcsFocused);
            // The grids have no dataset until podlaczListy runs, so a missing one gives -1 and the
            // cell is drawn in the normal way.
            const int i = g->dataset() ? g->dataset()->fieldIndex(pole) : -1;
            const int c = g->columnIndex(pole);
            if (pole != QLatin1String("_marza") || tylkoZaznaczona || i < 0 || c < 0) {
                // rysuj is the grid's own drawing of the cell; a cell handled here must call it or
                // draw itself, or it would stay blank.
                rysuj();
                return;
            }
            const QVariant v = g->dataset()->valueAt(row, i);
            // The margin may arrive as Currency or as an ordinary number, and the Currency type
            // needs its own conversion.
            const double x = v.userType() == qMetaTypeId<Currency>() ? v.value<Currency>().toDouble() : v.toDouble();
            // Exactly 0 counts as red: 0.01 is green, 0 and -5 are red.
            const QColor kolor = x > 0 ? QColor(0x00, 0x80, 0x00) : QColor(Qt::red);
            QStyleOptionViewItem opt;
            opt.initFrom(g->viewport());
            opt.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);   // the viewport's, not the cell's
            opt.widget = g;
            opt.showDecorationSelected = true;
            opt.rect = r;
            if (stan & platform::gcsFocused) opt.state |= QStyle::State_Selected | QStyle::State_HasFocus;
            opt.palette.setColor(QPalette::Text, kolor);
            // A selected cell takes its text colour from HighlightedText, so both roles are set;
            // otherwise the focused cell would lose the margin colour.
            opt.palette.setColor(QPalette::HighlightedText, kolor);
            g->drawDefaultCell(p, opt, g->gridModel()->index(row, c));
        };
    };
    for (platform::DataGrid* g : {Okno_DBG, Dodatek_DBG, Usluga_DBG}) {
        marza(g);
        platform::connectGuarded(g, &platform::DataGrid::enterPressed, this, [this] { wykonaj("Edit_Action"); });
        platform::connectGuarded(g, &platform::DataGrid::cellDoubleClicked, this, [this] { wykonaj("Edit_Action"); });
        // Qt builds the context menu from the grid's own action list, so the order of the
        // addAction calls below is the order of the menu.
        g->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
    // An empty name stands for a separator. The others are the same action objects as on the tool
    // bars, so disabling one also greys its menu entry.
    for (const char* n : {"opis_Action", "Rysunek_action", "RabatElement_Action", "", "New_Action", "Edit_Action",
                          "Del_Action", "Kopiuj_Action", "ZapiszOkno_Action", "otworzOkno_Action",
                          "MoveUp_Action", "moveDown_Action"}) {
        if (!*n) {
            auto* sep = new QAction(Okno_DBG);
            sep->setSeparator(true);
            Okno_DBG->addAction(sep);
        } else {
            Okno_DBG->addAction(m_akcje[QString::fromLatin1(n)]);
        }
    }
    for (platform::DataGrid* g : {Dodatek_DBG, Usluga_DBG}) {
        for (const char* n : {"New_Action", "Edit_Action", "Del_Action", "Kopiuj_Action", "", "RabatElement_Action"}) {
            if (!*n) {
                // A new separator is made for each grid, owned by that grid.
                auto* sep = new QAction(g);
                sep->setSeparator(true);
                g->addAction(sep);
            } else {
                g->addAction(m_akcje[QString::fromLatin1(n)]);
            }
        }
        // "Wyceń" of the menu has no action: it does nothing.
        auto* wycen = new QAction(QStringLiteral("Wyceń"), g);
        wycen->setObjectName(QStringLiteral("Wycen_Item"));
        setTextId(wycen, 17);
        g->addAction(wycen);
    }

    // The held Up/Down key: the side panel is drawn once, at the release.
    platform::connectGuarded(Okno_DBG, &platform::DataGrid::arrowKeyDown, this, [this] {
        // A held key sends repeated key-down events. Without this test the second one would store
        // the already cleared handler and the original would be lost.
        if (m_oknoScrollOdpiety) return;
        m_oknoScroll = m_dm->Okno_IBQ.afterScroll;
        m_dm->Okno_IBQ.afterScroll = nullptr;
        m_oknoScrollOdpiety = true;
    });
    platform::connectGuarded(Okno_DBG, &platform::DataGrid::arrowKeyUp, this, [this] {
        if (!m_oknoScrollOdpiety) return;
        m_dm->Okno_IBQ.afterScroll = m_oknoScroll;
        m_oknoScrollOdpiety = false;
        // With the handler back in place, it is called once for the row where the cursor stopped:
        // ten steps with the key held give one redraw of the panel.
        if (m_dm->Okno_IBQ.afterScroll) m_dm->Okno_IBQ.afterScroll(m_dm->Okno_IBQ);
    });

    // Connected only after the pages have been added, because adding the first page to an empty
    // QTabWidget already emits currentChanged, when the window is not yet complete.
    platform::connectGuarded(PageControl1, &QTabWidget::currentChanged, this, [this] { UstawAkcje(); });
    platform::connectGuarded(Menu_PageControl, &QTabWidget::currentChanged, this, [this](int i) { zmianaZakladki(i); });

    auto* dol = new QHBoxLayout;
    dol->setContentsMargins(6, 4, 6, 6);
    dol->addStretch();
    BitBtn1 = new QPushButton(QStringLiteral("Zapisz"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    setTextId(BitBtn1, 129);
    // In a QDialog push buttons are auto-default, and Enter could then press this one; Enter in
    // the lists is meant for editing a position.
    BitBtn1->setAutoDefault(false);
    // Goes through the same action as Ctrl+S, so the button and the shortcut run one handler.
    platform::connectGuarded(BitBtn1, &QPushButton::clicked, this, [this] { wykonaj("Zapisz_Action"); });
    dol->addWidget(BitBtn1);
    top->addLayout(dol);

    // Must come after the tabs and PageControl1 have been created.
    przeniesPozycje();
    resize(1100, 720);
}

void TFDokument::podlaczListy()
{
    TFDokumentDM& d = *m_dm;
    // Makes repeated calls harmless: a second pass would connect the signals below again, and each
    // change would then be handled twice.
    if (Okno_DBG->dataset()) return;
    // Columns are set before the datasets are attached, so the grids already know their fields
    // when data arrives. Add-ons and services use the variant with price hints.
    Okno_DBG->setColumns(kolumny(false));
    Dodatek_DBG->setColumns(kolumny(true));
    Usluga_DBG->setColumns(kolumny(true));
    Okno_DBG->setDataset(&d.Okno_IBQ);
    Dodatek_DBG->setDataset(&d.Dodatek_IBQ);
    Usluga_DBG->setDataset(&d.Usluga_IBQ);
    // The customer line has to follow both a full reload of the customer dataset and a change to a
    // single row.
    connect(&d.Klient_IBQ, &zdb::Dataset::dataReset, this, [this] { pokazKlienta(); });
    connect(&d.Klient_IBQ, &zdb::Dataset::rowChanged, this, [this] { pokazKlienta(); });
    // The add-on and service lists use the same picture routine, each passing its own dataset.
    connect(&d.Dodatek_IBQ, &zdb::Dataset::currentChanged, this, [this] { pokazObrazekDodatku(m_dm->Dodatek_IBQ); });
    connect(&d.Usluga_IBQ, &zdb::Dataset::currentChanged, this, [this] { pokazObrazekDodatku(m_dm->Usluga_IBQ); });
}
