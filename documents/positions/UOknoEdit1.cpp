/*
 * Builds and runs the modal editor of one window position, from opening its tables to confirming
 * or dropping the edit. EdytujOkno prepares the document, constructs the dialog, calls OpenTables
 * and then shows it; done settles the outcome before the dialog closes. The current row of
 * Skrzydlo_IBQ decides which lines cecha_cds holds, so code that moves or replaces the sash has to
 * refresh the size range and reload the features. User actions post the pending feature line
 * before the sash, then hand the work to m_ed. They run through bezpiecznie, whose false result
 * tells the caller to stop.
 */
#include "documents/positions/UOknoEdit1.h"

#include "common/UKopiuj.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QShortcut>
#include <QVBoxLayout>

#include "common/Common.h"
#include "common/FormPlacement.h"
#include "common/Money.h"
#include "common/Slowniki.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "common/UCzekaj.h"
#include "documents/model/DokumentDM.h"
#include "documents/choosers/UWybierzSystem.h"
#include "documents/choosers/UWybierzTyp.h"
#include "documents/choosers/UWybierzWartoscCechy.h"
#include "documents/window/uopis.h"
#include "controls/KXNumEdit.h"
#include "drawing/DrawingServices.h"
#include "platform/db/DbError.h"
#include "platform/ui/Guarded.h"

namespace {

// A sash is copied into its own window, in the document's transaction.
void kopiujSkrzydlo(TFDokumentDM& dm, int skrzydloId)
{
    // Both ids come from the current Okno_IBQ row, so the caller must stand on the window that
    // owns `skrzydloId`. The copier does not work through the open sash datasets; the caller has
    // to reopen them to see the new sash.
    TKopiuj kopiuj(dm.mainDM().IBDatabase1());
    kopiuj.DOKUMENT_ID = dm.Okno_IBQ.field(QStringLiteral("DOKUMENT_ID")).asInteger();
    kopiuj.OKNO_ID = dm.Okno_IBQ.field(QStringLiteral("OKNO_ID")).asInteger();
    kopiuj.KopiujSkrzydlo(skrzydloId);
}

}  // namespace

// cecha_cds is a reference into m_ed, which is why m_ed is declared first in the class: members
// are initialised in order of declaration, not in the order written here.
TFOknoEdit1::TFOknoEdit1(QWidget* owner, TFDokumentDM& dm)
    : QDialog(owner), m_ed(dm), cecha_cds(m_ed.cechy().cecha_cds),
      vat_ibq(dm.mainDM().IBDatabase1(), &dm.mainDM().IBTransaction1()), m_dm(dm), m_dodatki(dm, dm.oknododatek_ibq)
{
    setObjectName(QStringLiteral("FOknoEdit1"));
    setWindowTitle(QStringLiteral("Okno"));
    setTextId(this, 8238);
    setWindowFlags(windowFlags() & ~Qt::WindowMinimizeButtonHint);
    setMinimumSize(800, 600);
    resize(1000, 700);
    m_ed.Tytul = windowTitle();
    // poPrzewinieciuCech uses the feature grid and its overlay widgets, which zbudujWycene creates
    // further down. Features must therefore not be loaded before the pages are built; OpenTables
    // does the loading later.
    cechy().PoPrzewinieciu = [this] { poPrzewinieciuCech(); };

    vat_ibq.setName(QStringLiteral("vat_ibq"));
    TSlowniki::Lista(vat_ibq, TSlownik::Vat);

    auto* glowny = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    glowny->addWidget(PageControl1, 1);
    // The order of these four calls fixes the page numbers that EdytujOkno takes as `zakladka`: 0
    // is Wycena, 1 Rysunek, 2 Dodatki and 3 Ogólne. Passing 2, for example, opens the add-ons.
    zbudujWycene();
    zbudujRysunek();
    zbudujDodatki();
    zbudujOgolne();

    auto* dol = new QHBoxLayout;
    dol->addStretch(1);
    PrzyciskiOkAnuluj(this, OK_Btn, Anuluj_Btn, PrzyciskOk::Domyslny, "OK_Btn", "Anuluj_Btn");
    dol->addWidget(OK_Btn);
    dol->addWidget(Anuluj_Btn);
    glowny->addLayout(dol);
    // accept and reject both end in done(), as does closing the dialog with Esc, so the edit is
    // confirmed or dropped there and not in the button handlers.
    platform::connectGuarded(OK_Btn, &QPushButton::clicked, this, &QDialog::accept);
    platform::connectGuarded(Anuluj_Btn, &QPushButton::clicked, this, &QDialog::reject);

    Wycen_Action = new QAction(QStringLiteral("Wyceń"), this);
    Wycen_Action->setObjectName(QStringLiteral("Wycen_Action"));
    setTextId(Wycen_Action, 17);
    // Qt reports the main Enter key as Key_Return and the keypad one as Key_Enter, so each
    // shortcut has to be listed twice.
    Wycen_Action->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    Wycen_Action->setShortcutContext(Qt::WindowShortcut);
    platform::connectGuarded(Wycen_Action, &QAction::triggered, this, &TFOknoEdit1::Wycen_ActionExecute);
    ok_Action = new QAction(this);
    ok_Action->setObjectName(QStringLiteral("ok_Action"));
    ok_Action->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_Return), QKeySequence(Qt::ALT | Qt::Key_Enter)});
    platform::connectGuarded(ok_Action, &QAction::triggered, this, &QDialog::accept);
    defVal_action = new QAction(QStringLiteral("Wstaw wartości domyślne"), this);
    defVal_action->setObjectName(QStringLiteral("defVal_action"));
    setTextId(defVal_action, 639);
    platform::connectGuarded(defVal_action, &QAction::triggered, this, &TFOknoEdit1::defVal_actionExecute);
    addActions({Wycen_Action, ok_Action, defVal_action});
    // SpeedButton2 was created with the Wycena page and has no text of its own; the action
    // supplies its text and its click. This must follow both the page building and the action's
    // creation.
    SpeedButton2->setDefaultAction(defVal_action);

    // Connected only after the pages exist. Adding the first tab to an empty QTabWidget already
    // emits currentChanged, and at that moment Cecha_DBG, which the handler focuses, has not been
    // created.
    platform::connectGuarded(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });

    TranslateForm(this);
    RestoreFormPlacement(this);
    // The layouts apply to columns that the page builders have defined, so restoring has to come
    // after them. The destructor saves the same three grids.
    Skrzydlo_DBG->restoreLayout();
    Cecha_DBG->restoreLayout();
    oknododatek_dbg->restoreLayout();
    PageControl1->setCurrentIndex(0);
    vat_ibq.open();
    pokazRysunek();
}

TFOknoEdit1::~TFOknoEdit1()
{
    // The hook captures this dialog while the document module lives on. It is cleared first, so
    // that a later scroll of the sashes cannot call into a destroyed object.
    m_dm.SkrzydloAfterScroll = nullptr;
    // An exception leaving a destructor would end the program, so a failed save of the layout is
    // shown here and goes no further.
    try {
        Skrzydlo_DBG->saveLayout();
        Cecha_DBG->saveLayout();
        oknododatek_dbg->saveLayout();
        SaveFormPlacement(this);
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
}

void TFOknoEdit1::zbudujRysunek()
{
    Rys_Tab = new QWidget;
    Rys_Tab->setObjectName(QStringLiteral("Rys_Tab"));
    PageControl1->addTab(Rys_Tab, QStringLiteral("&Rysunek"));
    setTextId(Rys_Tab, 87);
    auto* l = new QVBoxLayout(Rys_Tab);
    auto* g = new QHBoxLayout;
    rys_btn = new QPushButton(QStringLiteral("Rysunek okna"), Rys_Tab);
    rys_btn->setObjectName(QStringLiteral("rys_btn"));
    setTextId(rys_btn, 87);
    // Where no drawing editor is present the button stays disabled, while the preview and the lock
    // below remain usable.
    rys_btn->setEnabled(TOknoEdit1Logika::JestEdytorRysunku());
    platform::connectGuarded(rys_btn, &QPushButton::clicked, this, &TFOknoEdit1::rys_btnClick);
    DBCheckBox1 = new platform::DBCheckBox(Rys_Tab);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    DBCheckBox1->setText(QStringLiteral("Zablokuj rysunek"));
    setTextId(DBCheckBox1, 569);
    DBCheckBox1->setValues(QStringLiteral("1"), QStringLiteral("0"));
    DBCheckBox1->bind(&m_dm.Okno_IBQ, QStringLiteral("BLOKADA_RYS"));
    g->addWidget(rys_btn);
    g->addWidget(DBCheckBox1);
    g->addStretch(1);
    l->addLayout(g);
    Rys_Image = new QLabel(Rys_Tab);
    Rys_Image->setObjectName(QStringLiteral("Rys_Image"));
    // The fixed size keeps the page layout still when pokazRysunek replaces the picture.
    Rys_Image->setFixedSize(400, 400);
    Rys_Image->setAlignment(Qt::AlignCenter);
    l->addWidget(Rys_Image, 0, Qt::AlignLeft | Qt::AlignTop);
    l->addStretch(1);
}

void TFOknoEdit1::zbudujOgolne()
{
    Opis_Tab = new QWidget;
    Opis_Tab->setObjectName(QStringLiteral("Opis_Tab"));
    setTextId(Opis_Tab, 511);
    PageControl1->addTab(Opis_Tab, QStringLiteral("Ogólne"));
    setTextId(Opis_Tab, 511);
    auto* l = new QVBoxLayout(Opis_Tab);
    auto* g = new QHBoxLayout;
    auto* nazwa = new QLabel(QStringLiteral("Nazwa"), Opis_Tab);
    setTextId(nazwa, 115);
    oknoNazwa_DBEdit = new platform::DBLineEdit(Opis_Tab);
    oknoNazwa_DBEdit->setObjectName(QStringLiteral("oknoNazwa_DBEdit"));
    // The field shows `_nazwa`, the displayed name, until a writing key arrives. eventFilter then
    // rebinds it to the stored NAZWA, and oknoNazwa_DBEditExit binds it back.
    oknoNazwa_DBEdit->bind(&m_dm.Okno_IBQ, QStringLiteral("_nazwa"));
    oknoNazwa_DBEdit->installEventFilter(this);
    g->addWidget(nazwa);
    g->addWidget(oknoNazwa_DBEdit, 1);
    l->addLayout(g);

    auto* h = new QHBoxLayout;
    auto* ilosc = new QLabel(QStringLiteral("Ilość"), Opis_Tab);
    setTextId(ilosc, 224);
    ilosc_DBEdit = new platform::DBLineEdit(Opis_Tab);
    ilosc_DBEdit->setObjectName(QStringLiteral("ilosc_DBEdit"));
    ilosc_DBEdit->bind(&m_dm.Okno_IBQ, QStringLiteral("ILOSC"));
    ilosc_DBEdit->setMaximumWidth(80);
    ilosc_btnUp = new QToolButton(Opis_Tab);
    ilosc_btnUp->setObjectName(QStringLiteral("ilosc_btnUp"));
    ilosc_btnUp->setArrowType(Qt::UpArrow);
    ilosc_btnDown = new QToolButton(Opis_Tab);
    ilosc_btnDown->setObjectName(QStringLiteral("ilosc_btnDown"));
    ilosc_btnDown->setArrowType(Qt::DownArrow);
    platform::connectGuarded(ilosc_btnUp, &QToolButton::clicked, this, [this] { bezpiecznie([this] { m_ed.IloscWGore(); }); });
    platform::connectGuarded(ilosc_btnDown, &QToolButton::clicked, this, [this] { bezpiecznie([this] { m_ed.IloscWDol(); }); });
    jmn_DBText = new platform::DBLabel(Opis_Tab);
    jmn_DBText->setObjectName(QStringLiteral("jmn_DBText"));
    jmn_DBText->bind(&m_dm.Okno_IBQ, QStringLiteral("JMN"));
    auto* vat = new QLabel(QStringLiteral("VAT"), Opis_Tab);
    DBLookupComboBox5 = new platform::DBLookupCombo(Opis_Tab);
    DBLookupComboBox5->setObjectName(QStringLiteral("DBLookupComboBox5"));
    // The same field serves as key and as shown text, so the rate stored in the position is the
    // one the user sees in the list.
    DBLookupComboBox5->setList(&vat_ibq, QStringLiteral("VAT"), QStringLiteral("VAT"));
    DBLookupComboBox5->bind(&m_dm.Okno_IBQ, QStringLiteral("VAT"));
    for (QWidget* w : std::initializer_list<QWidget*>{ilosc, ilosc_DBEdit, ilosc_btnUp, ilosc_btnDown, jmn_DBText})
        h->addWidget(w);
    h->addSpacing(30);
    h->addWidget(vat);
    h->addWidget(DBLookupComboBox5);
    h->addStretch(1);
    Opis_SB = new QToolButton(Opis_Tab);
    Opis_SB->setObjectName(QStringLiteral("Opis_SB"));
    Opis_SB->setText(QStringLiteral("..."));
    Opis_SB->setToolTip(QStringLiteral("F1"));
    platform::connectGuarded(Opis_SB, &QToolButton::clicked, this, &TFOknoEdit1::Opis_SBClick);
    // The context limits F1 to focus inside this page. On the grids of the other pages F1 opens
    // the item choosers instead, and a window-wide shortcut would compete with them.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), Opis_Tab, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    platform::connectGuarded(f1, &QShortcut::activated, this, &TFOknoEdit1::Opis_SBClick);
    h->addWidget(Opis_SB);
    l->addLayout(h);
    Opis_DBMemo = new platform::DBMemo(Opis_Tab);
    Opis_DBMemo->setObjectName(QStringLiteral("Opis_DBMemo"));
    Opis_DBMemo->bind(&m_dm.Okno_IBQ, QStringLiteral("OPIS"));
    l->addWidget(Opis_DBMemo, 1);
}

// Runs `f` and tells whether it reached its end. AbortOperation is caught inside, so runGuarded
// sees a normal return: the result is false, but no error is shown and the feature row is not
// cancelled. For other failures `ok` is false and an open edit of SkrzydloCecha_IBQ is dropped.
// Callers use the result to decide whether to move on.
bool TFOknoEdit1::bezpiecznie(const std::function<void()>& f)
{
    // The guarded path shows the error and cancels the rows the grids edit
    // (features, sashes); the stored features of the sash go with them.
    bool przerwane = false;
    const bool ok = platform::runGuarded(this, [&] {
        try {
            f();
        } catch (const zdb::AbortOperation&) {
            przerwane = true;
        }
    });
    if (!ok && m_dm.SkrzydloCecha_IBQ.isOpen() && m_dm.SkrzydloCecha_IBQ.isEditing()) m_dm.SkrzydloCecha_IBQ.cancel();
    return ok && !przerwane;
}

// Call once NoweOkno is set and the position exists, and before exec. It stands on the first sash,
// loads its size range and features, and for a new position also starts the first sash.
void TFOknoEdit1::OpenTables()
{
    m_ed.NoweOkno = NoweOkno;
    m_ed.IdzDoPierwszegoSkrzydla();
    m_ed.OdswiezRozmiar();
    cechy().WczytajCechy();
    // Installed after the first load, so the positioning above does not trigger a second one. A
    // sash still being edited is skipped; poWstawieniuSkrzydla posts the inserted row and reloads
    // by itself.
    m_dm.SkrzydloAfterScroll = [this] {
        if (m_dm.Skrzydlo_IBQ.isEditing()) return;
        m_ed.OdswiezRozmiar();
        cechy().WczytajCechy();
    };
    QWidget* s = PageControl1->currentWidget();
    if (s == okno_tab) Cecha_DBG->setFocus();
    else if (s == Rys_Tab) rys_btn->setFocus();
    else if (s == Opis_Tab) Opis_DBMemo->setFocus();
    // The cursor passes the first line only if the new sash was set up without error and
    // def_skrzydlo_ibq holds a row. Otherwise it stays on the first line.
    if (NoweOkno && bezpiecznie([this] { m_ed.NoweSkrzydlo(); }) && !m_dm.def_skrzydlo_ibq.isEmpty())
        nastepnaLinia();
}

void TFOknoEdit1::nastepnaLinia()
{
    if (cecha_cds.isOpen() && !cecha_cds.eof()) cecha_cds.next();
}

// Brings the widgets laid over the grid and the footers in line with the current feature line. It
// only recomputes from present state, so several calls for one change do no harm.
void TFOknoEdit1::poPrzewinieciuCech()
{
    const bool blokada = cechy().Zablokowana();
    Cecha_DBG->setReadOnly(blokada);
    const TOknoEdit1Logika::TStanLinii stan = TOknoEdit1Logika::StanLinii(cechy().TypCechy(), blokada);
    // `overlayOff` is the negation of "shown", hence the `!`. Setting the property is not enough:
    // updateOverlays below makes the grid apply it.
    wybierz_btn->setProperty("overlayOff", !stan.wyborPokazany);
    wybierz_btn->setEnabled(stan.wyborDostepny);
    tablock_cb->setProperty("overlayOff", !stan.pozaTabela);
    tablock_cb->setEnabled(stan.pozaTabela);
    Cecha_DBG->updateOverlays();
    if (cecha_cds.isOpen()) {
        // An invalid sum gives an empty footer and not a zero, so "nothing to add up" can be told
        // from a total of 0.00.
        auto suma = [](const QVariant& v) {
            return v.isValid() ? ProgramMoneyFormat().formatNumber(v.value<Currency>(), 2) : QString();
        };
        Cecha_DBG->setFooter(QStringLiteral("_wartosc"), suma(cechy().SumaWartosc()));
        const QVariant m = cechy().SumaMarza();
        Cecha_DBG->setFooter(QStringLiteral("_marza"), suma(m));
        const int c = Cecha_DBG->columnIndex(QStringLiteral("_marza"));
        // Currency() is zero, so a margin sum of -12.50 turns the footer red, while 0 or an
        // invalid sum resets it to the default colour. The index is negative when the grid lacks
        // the column.
        if (c >= 0) Cecha_DBG->column(c).footerColor = m.isValid() && m.value<Currency>() < Currency() ? QColor(Qt::red) : QColor();
        Cecha_DBG->setFooter(QStringLiteral("_wartosc_z_marza_z_rabatem"), suma(cechy().SumaWartoscZMarzaZRabatem()));
    }
}

// True also means that there was nothing to post. On false the line is still unsaved, and callers
// return before they move the cursor or open a chooser.
bool TFOknoEdit1::zapiszLinie()
{
    if (!cecha_cds.isOpen() || !cecha_cds.isEditing()) return true;
    return bezpiecznie([this] { cecha_cds.post(); });
}

// The feature line is posted first because that can write into the sash, which is posted next. The
// choosers then start from stored values. Lines of other kinds, such as width and height, have no
// chooser, so for them only the focus returns to the grid.
void TFOknoEdit1::wybierz_btnClick()
{
    if (!zapiszLinie()) return;
    const bool ok = bezpiecznie([this] {
        if (m_dm.Skrzydlo_IBQ.isEditing()) m_dm.Skrzydlo_IBQ.post();
    });
    if (!ok) return;
    switch (cechy().TypCechy()) {
    case tcSystem: WybierzSystem(); break;
    case tcTyp: WybierzTyp(); break;
    case tcCecha: WybierzWartoscCechy(); break;
    default: break;
    }
    Cecha_DBG->setFocus();
}

// The first callback fills the chooser's filter from the sash, the second takes over the chosen
// system. If the chooser throws, `wybrany` stays false and the cursor does not advance.
void TFOknoEdit1::WybierzSystem()
{
    zdb::Dataset& sk = m_dm.Skrzydlo_IBQ;
    bool wybrany = false;
    bezpiecznie([&] {
        wybrany = TFWybierzSystem::Wybierz(
            this, m_dm.mainDM(),
            [&](TFWybierzSystem& f) {
                f.SYS_SYMBOL = sk.field(QStringLiteral("SYS_SYMBOL")).asString();
                f.TYP = QStringLiteral("%");
            },
            [&](TFWybierzSystem& f) {
                m_ed.WybranoSystem(f.Wybrany());
            });
        // Cancelling is reported to the logic as well. WybierzTyp and WybierzWartoscCechy have no
        // such step: cancelled there, they leave the sash as it was.
        if (!wybrany) m_ed.AnulowanoSystem();
    });
    if (wybrany) nastepnaLinia();
}

void TFOknoEdit1::WybierzTyp()
{
    zdb::Dataset& sk = m_dm.Skrzydlo_IBQ;
    bool wybrany = false;
    bezpiecznie([&] {
        wybrany = TFWybierzTyp::Wybierz(
            this, m_dm.mainDM(),
            [&](TFWybierzTyp& f) {
                f.SYS_SYMBOL = sk.field(QStringLiteral("SYS_SYMBOL")).asString();
                f.TYP_SYMBOL = sk.field(QStringLiteral("TYP_SYMBOL")).asString();
            },
            [&](TFWybierzTyp& f) {
                m_ed.WybranoTyp(f.Typ_IBQ.field(QStringLiteral("TYP_SYMBOL")).asString(),
                                f.Typ_IBQ.field(QStringLiteral("TYP_NAZWA")).asString());
            });
    });
    if (wybrany) nastepnaLinia();
}

// A locked feature, or a sash without feature rows, ends here before the chooser is opened.
void TFOknoEdit1::WybierzWartoscCechy()
{
    if (cechy().Zablokowana()) return;
    zdb::Dataset& sc = m_dm.SkrzydloCecha_IBQ;
    if (!sc.isOpen() || sc.isEmpty()) return;
    bool wybrany = false;
    bezpiecznie([&] {
        wybrany = TFWybierzWartoscCechy::Wybierz(
            this, m_dm.mainDM(),
            [&](TFWybierzWartoscCechy& f) {
                f.CECHA_SYMBOL = sc.field(QStringLiteral("CECHA_SYMBOL")).asString();
                f.CENNIK_SYMBOL = sc.field(QStringLiteral("CENNIK_SYMBOL")).asString();
                f.listaSystemow = m_ed.ListaSystemowSkrzydla();
                f.setWindowTitle(sc.field(QStringLiteral("CECHA_NAZWA")).asString());
            },
            [&](TFWybierzWartoscCechy& f) {
                zdb::Dataset& w = f.CechaWartosc_IBQ;
                // The braces fill the structure by position: symbol, name, JM, JMN. All four are
                // strings, so a swapped pair would still compile and store the wrong data.
                m_ed.WybranoWartoscCechy({w.field(QStringLiteral("CENNIK_SYMBOL")).asString(),
                                          w.field(QStringLiteral("NAZWA")).asString(),
                                          w.field(QStringLiteral("JM")).asString(),
                                          w.field(QStringLiteral("JMN")).asString()});
            });
    });
    if (wybrany) nastepnaLinia();
}

// Acts on the visible page: sashes on Wycena, add-ons on Dodatki; on the other two pages it does
// nothing. The typed feature line is posted first so that pricing takes it into account, and
// afterwards the cursor returns to the first line.
void TFOknoEdit1::Wycen_ActionExecute()
{
    QWidget* s = PageControl1->currentWidget();
    if (s == okno_tab) {
        if (!zapiszLinie()) return;
        bezpiecznie([this] { m_ed.Wycen(); });
        if (cecha_cds.isOpen()) cecha_cds.first();
        pokazRysunek();
    } else if (s == dodatki_Tab) {
        bezpiecznie([this] { m_dm.WycenOknoDodatek(); });
    }
}

void TFOknoEdit1::defVal_actionExecute()
{
    bezpiecznie([this] { m_ed.WstawWartosciDomyslne(); });
}

// Runs before the navigator inserts, while the old sash is still current. That is the last moment
// to post it, check its pricing and pass its id to DomyslnyWybor; afterwards the current row is
// the new sash.
void TFOknoEdit1::przedWstawieniemSkrzydla()
{
    bezpiecznie([this] {
        zdb::Dataset& sk = m_dm.Skrzydlo_IBQ;
        if (sk.isEditing()) sk.post();
        m_ed.SprawdzWycene();
        if (sk.isOpen() && !sk.isEmpty()) m_dm.DomyslnyWybor(sk.field(QStringLiteral("SKRZYDLO_ID")).asInteger());
    });
}

// The inserted row is posted first. Until then the scroll hook ignores it as being edited, so the
// size range and features are loaded here by hand before NoweSkrzydlo fills the sash.
void TFOknoEdit1::poWstawieniuSkrzydla()
{
    Cecha_DBG->setFocus();
    const bool ok = bezpiecznie([this] {
        m_dm.Skrzydlo_IBQ.post();
        m_ed.OdswiezRozmiar();
        cechy().WczytajCechy();
        cecha_cds.first();
        m_ed.NoweSkrzydlo();
    });
    if (!ok) return;
    // A sash that already received a system moves on to the next line. With a blank one, the
    // chooser of the current line opens at once.
    if (!m_dm.Skrzydlo_IBQ.field(QStringLiteral("SYS_SYMBOL")).asString().trimmed().isEmpty()) nastepnaLinia();
    else wybierz_btnClick();
}

void TFOknoEdit1::SpeedButton7Click()
{
    bezpiecznie([&] {
        m_ed.SprawdzWycene();
        {
            TFCzekaj czekaj(this);
            czekaj.show();
            kopiujSkrzydlo(m_dm, m_dm.Skrzydlo_IBQ.field(QStringLiteral("SKRZYDLO_ID")).asInteger());
        }
        // The open datasets do not know about the copied rows, so both are reopened. The sash goes
        // first and moves to its last row, and the features are then loaded for that row.
        m_dm.Skrzydlo_IBQ.close();
        m_dm.Skrzydlo_IBQ.open();
        m_dm.Skrzydlo_IBQ.last();
        m_dm.SkrzydloCecha_IBQ.close();
        m_dm.SkrzydloCecha_IBQ.open();
        cechy().WczytajCechy();
    });
}

// An exception from PrzedEdycjaRysunku keeps the drawing editor from opening. PoEdycjiRysunku is
// called even when nothing changed and learns that from its argument.
void TFOknoEdit1::rys_btnClick()
{
    bezpiecznie([this] {
        m_ed.PrzedEdycjaRysunku();
        const bool zmieniony = EditDrawing(m_dm.Okno_IBQ);
        pokazRysunek();
        m_ed.PoEdycjiRysunku(zmieniony);
    });
}

void TFOknoEdit1::pokazRysunek()
{
    Rys_Image->setPixmap(QPixmap::fromImage(m_ed.Podglad(300)));
}

void TFOknoEdit1::Opis_SBClick()
{
    QString wybrane;
    if (!TFOpis::Wybierz(this, m_dm.mainDM(), wybrane)) return;
    bezpiecznie([&] {
        zdb::Dataset& okno = m_dm.Okno_IBQ;
        // The row must be in edit state before the text changes, so that the new description
        // belongs to a pending edit.
        if (!okno.isEditing()) okno.edit();
        QTextCursor c = Opis_DBMemo->textCursor();
        // The chosen text replaces the line under the cursor and is not added to it. With lines
        // "A" and "B" and the cursor in "B", choosing "C" leaves "A" and "C". In a wrapped
        // paragraph just the visual line is replaced.
        c.select(QTextCursor::LineUnderCursor);
        c.insertText(wybrane);
        Opis_DBMemo->setTextCursor(c);
    });
    Opis_DBMemo->setFocus();
}

// currentChanged arrives after the switch, so currentWidget is the page being entered. Pending
// rows of the page just left are posted here: the add-on, then the feature line, then the sash. If
// the feature line cannot be posted, the sash is neither posted nor moved.
void TFOknoEdit1::PageControl1Change()
{
    bezpiecznie([this] {
        if (m_dm.oknododatek_ibq.isOpen() && m_dm.oknododatek_ibq.isEditing()) m_dm.oknododatek_ibq.post();
        QWidget* s = PageControl1->currentWidget();
        if (s == okno_tab) {
            Cecha_DBG->setFocus();
            return;
        }
        if (!zapiszLinie()) return;
        if (m_dm.Skrzydlo_IBQ.isEditing()) m_dm.Skrzydlo_IBQ.post();
        m_ed.IdzDoPierwszegoSkrzydla();
        if (s == Rys_Tab) pokazRysunek();
    });
}

bool TFOknoEdit1::eventFilter(QObject* o, QEvent* e)
{
    if (o == nazwadodatek_DBEdit || o == cena_edit) {
        if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            if (k == Qt::Key_Up || k == Qt::Key_Down) {
                oknododatek_dbg->setFocus();
                return true;
            }
            if (o == cena_edit && static_cast<QKeyEvent*>(e)->text().size() == 1 &&
                static_cast<QKeyEvent*>(e)->text()[0].isDigit())
                bezpiecznie([this] { m_dodatki.ZablokujCene(); });
        } else if (e->type() == QEvent::FocusOut && o == nazwadodatek_DBEdit) {
            // The filter runs before the editor handles its own FocusOut. Hiding and disabling it
            // is therefore queued until that handling is over.
            QMetaObject::invokeMethod(this, [this] { pokazEdytor(nazwadodatek_DBEdit, false); }, Qt::QueuedConnection);
        }
    }
    if (o == oknoNazwa_DBEdit) {
        // The flag lets only the first writing key switch the binding. The key is not consumed, so
        // it then lands in the rebound editor as the first change to the name.
        if (e->type() == QEvent::KeyPress && !m_nazwaZapis) {
            if (TDokDodatekLogika::KlawiszPiszacy(static_cast<QKeyEvent*>(e)->key())) {
                // Typing edits the stored name, starting from the displayed one.
                bezpiecznie([this] {
                    TDokDodatekLogika::ZacznijPisacNazwe(m_dm.Okno_IBQ);
                    m_nazwaZapis = true;
                    oknoNazwa_DBEdit->bind(&m_dm.Okno_IBQ, QStringLiteral("NAZWA"));
                });
            }
        } else if (e->type() == QEvent::FocusOut && m_nazwaZapis) {
            // Queued for the same reason: rebinding at once would change the field under text that
            // the editor has not finished with.
            QMetaObject::invokeMethod(this, [this] { oknoNazwa_DBEditExit(); }, Qt::QueuedConnection);
        }
    }
    return QDialog::eventFilter(o, e);
}

void TFOknoEdit1::oknoNazwa_DBEditExit()
{
    // A queued call may arrive when the binding is already restored; the flag makes it a no-op.
    if (!m_nazwaZapis) return;
    m_nazwaZapis = false;
    oknoNazwa_DBEdit->bind(&m_dm.Okno_IBQ, QStringLiteral("_nazwa"));
}

// Confirming passes Zatwierdz a step that posts the pending feature line, and a false result keeps
// the dialog open. Cancelling only drops that line here; what was already posted is undone in
// EdytujOkno through PoEdycji.
void TFOknoEdit1::done(int r)
{
    if (r == QDialog::Accepted) {
        if (!m_ed.Zatwierdz([this] {
                if (cecha_cds.isOpen() && cecha_cds.isEditing()) cecha_cds.post();
            }))
            return;   // the error was shown; the position stays open for a fix or Cancel
    } else {
        m_ed.Anuluj([this] {
            if (cecha_cds.isOpen()) cecha_cds.cancel();
        });
    }
    QDialog::done(r);
}

bool EdytujOkno(QWidget* owner, TFDokumentDM& dm, bool nowe, int zakladka,
                const std::function<void(TFOknoEdit1&)>& przedPokazaniem)
{
    TOknoEdit1Logika::PrzedEdycja(dm);
    bool ok = false;
    try {
        // The dialog lives inside the try block, so it is destroyed, and its sash hook removed,
        // before PoEdycji touches the datasets.
        TFOknoEdit1 f(owner, dm);
        if (nowe) {
            TOknoEdit1Logika::NowaPozycja(dm);
            f.NoweOkno = true;
        } else {
            // The page is chosen before OpenTables because that call sets the focus according to
            // the current page. A new position ignores `zakladka` and starts on page 0.
            f.PageControl1->setCurrentIndex(zakladka);
        }
        f.OpenTables();
        if (przedPokazaniem) przedPokazaniem(f);
        ok = f.exec() == QDialog::Accepted;
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
        ok = false;
    }
    TOknoEdit1Logika::PoEdycji(dm, ok);
    return ok;
}
