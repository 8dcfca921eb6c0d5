/*
 * Builds the window that edits one price-list type, or the feature list shared by several selected
 * types, and writes the result. Uruchom fills the key fields, openTables loads the datasets from
 * them, and data-bound controls then edit until Zapisz runs. The type row and its names post
 * through their own datasets, while feature rows gather as changes in TypCecha_cds and are written
 * by Zapisz. Posting the type row reloads the feature list unless it holds changes. The count in
 * SelList picks the mode: above one, just the feature page is shown.
 */
#include "pricelist/UTypEdit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "common/Common.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "documents/model/UDokumentContext.h"
#include "drawing/UWybierzRys.h"
#include "platform/db/Database.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/Guarded.h"
#include "pricelist/CennikHooks.h"
#include "pricelist/UTypCechaEdit.h"

namespace cennik {

// Sets up datasets, widgets and actions but opens no table: the key fields are still empty here,
// and openTables reads them later. The dataset hooks are set before any control is bound, so they
// are in place for the first record event.
TFTypEdit::TFTypEdit(QWidget* owner, TDokumentMainServices& main)
    : TKatalogEdytor(owner, main), Typ_IBQ(main.IBDatabase1()), TypNazwa_IBQ(main.IBDatabase1()),
      Jezyk_IBQ(main.IBDatabase1()), TypCecha_cds(main.IBDatabase1())
{
    setObjectName(QStringLiteral("FTypEdit"));
    setWindowTitle(QStringLiteral("TYP"));
    setTextId(this, 98);
    UstawZbioryEdytoraTypu(Typ_IBQ, TypNazwa_IBQ, Jezyk_IBQ, TypCecha_cds);
    // SYS_symbol and LP are read when a record is created, not now, so a caller must set both
    // before it calls insert on Typ_IBQ.
    Typ_IBQ.onNewRecord = [this](zdb::Dataset& d) { NowyTyp(d, SYS_symbol, LP); };
    Typ_IBQ.afterPost = [this](zdb::Dataset&) { poPoscieTypu(); };
    // A row the user touched counts as common to every selected type.
    TypCecha_cds.beforePost = [this](zdb::Dataset& d) {
        // Rows posted during loading keep the COUNT the loader gave them. Without this exit a
        // feature found in 2 of 3 selected types would be stamped 3 and look common to all of
        // them.
        if (m_ladowanie) return;
        // Throwing here stops the post. The symbol is also the key by which zamienLp finds a row
        // again after a move.
        if (d.field(QStringLiteral("CECHA_SYMBOL")).asString().isEmpty())
            throw zdb::DbError(QStringLiteral("Field 'CECHA_SYMBOL' must have a value"));
        // SelList is empty for a new type, so the lower bound gives 1; with three types selected
        // the row gets 3.
        d.field(QStringLiteral("COUNT")).setInteger(std::max(1, SelList.Count()));
    };

    UstawBledyRekordu(Typ_IBQ, bledy::Typ);
    // The callback posts the type row and answers false when that is refused; focus goes to the
    // names grid only after a successful post. Names are keyed by the type's two symbols, so the
    // type has to be stored first.
    UstawNazwy(TypNazwa_IBQ, bledy::TypNazwa, QString(), {QStringLiteral("SYS_SYMBOL"), QStringLiteral("TYP_SYMBOL")},
               Typ_IBQ, [this] {
                   if (!PostujRekord(Typ_IBQ)) return false;
                   Nazwa_DBG->setFocus();
                   return true;
               });

    auto* lay = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    lay->addWidget(PageControl1, 1);

    // "Ogólne"
    Ogolne_Tab = new QWidget(PageControl1);
    Ogolne_Tab->setObjectName(QStringLiteral("Ogolne_Tab"));
    auto* ol = new QVBoxLayout(Ogolne_Tab);
    auto* form = new QFormLayout;
    ol->addLayout(form);
    Lp_DBEdit = DodajPole(Ogolne_Tab, form, "Lp_DBEdit", Typ_IBQ, QStringLiteral("LP"), QStringLiteral("Lp."), 96);
    TypSymbol_DBEdit = new platform::DBLineEdit(Ogolne_Tab);
    TypSymbol_DBEdit->setObjectName(QStringLiteral("TypSymbol_DBEdit"));
    TypSymbol_DBEdit->bind(&Typ_IBQ, QStringLiteral("TYP_SYMBOL"));
    QFont bold = TypSymbol_DBEdit->font();
    bold.setBold(true);
    TypSymbol_DBEdit->setFont(bold);
    UstawSymbol(TypSymbol_DBEdit, KlawiszeSymbolu::Pelne);
    RejestrujPole(QStringLiteral("TYP_SYMBOL"), TypSymbol_DBEdit);
    rys_SB = new QToolButton(Ogolne_Tab);
    rys_SB->setObjectName(QStringLiteral("rys_SB"));
    rys_SB->setText(QStringLiteral("..."));

    auto* symRow = new QHBoxLayout;
    symRow->addWidget(TypSymbol_DBEdit, 1);
    symRow->addWidget(rys_SB);
    auto* symL = new QLabel(QStringLiteral("Symbol"), Ogolne_Tab);
    setTextId(symL, 389);
    form->addRow(symL, symRow);
    Symbol_DBEdit = DodajPole(Ogolne_Tab, form, "Symbol_DBEdit", Typ_IBQ, QStringLiteral("SYMBOL"),
                              QStringLiteral("Symbol 2"), 10606);
    UstawSymbol(Symbol_DBEdit, KlawiszeSymbolu::Pelne);
    Nazwa_DBG = BudujSiatkeNazw(Ogolne_Tab, TypNazwa_IBQ, Jezyk_IBQ, Nazwa_DBN, "Nazwa_DBG", "Nazwa_DBN");
    ol->addWidget(Nazwa_DBN);
    ol->addWidget(Nazwa_DBG, 1);
    auto* opisL = new QLabel(QStringLiteral("Opis"), Ogolne_Tab);
    setTextId(opisL, 118);
    ol->addWidget(opisL);
    Opis_DBMemo = new platform::DBMemo(Ogolne_Tab);
    Opis_DBMemo->setObjectName(QStringLiteral("Opis_DBMemo"));
    // The description is bound to the names dataset, not to the type row, so it belongs to the
    // current name and changes as the user moves through the names grid.
    Opis_DBMemo->bind(&TypNazwa_IBQ, QStringLiteral("OPIS"));
    Opis_DBMemo->setMaximumHeight(70);
    ol->addWidget(Opis_DBMemo);
    PageControl1->addTab(Ogolne_Tab, QStringLiteral("Ogólne"));
    setTextId(Ogolne_Tab, 511);

    // "Cechy"
    Cechy_Tab = new QWidget(PageControl1);
    Cechy_Tab->setObjectName(QStringLiteral("Cechy_Tab"));
    auto* cl = new QVBoxLayout(Cechy_Tab);
    auto* top = new QHBoxLayout;
    TypCecha_DBN = new platform::DbNavigator(Cechy_Tab);
    TypCecha_DBN->setObjectName(QStringLiteral("TypCecha_DBN"));
    TypCecha_DBN->setVisibleButtons({platform::DbNavigator::Insert, platform::DbNavigator::Delete});
    TypCecha_DBN->setDataset(&TypCecha_cds);
    selCount_label = new QLabel(Cechy_Tab);
    selCount_label->setObjectName(QStringLiteral("selCount_label"));
    top->addWidget(TypCecha_DBN);
    top->addStretch(1);
    top->addWidget(selCount_label);
    cl->addLayout(top);
    TypCecha_DBG = new platform::DataGrid(Cechy_Tab);
    TypCecha_DBG->setObjectName(QStringLiteral("TypCecha_DBG"));
    // The grid itself changes nothing; values are entered through PropCecha, and order and
    // deletion go through the actions below.
    TypCecha_DBG->setReadOnly(true);
    TypCecha_DBG->setRowSelect(true);
    TypCecha_DBG->setTitleSort(false);
    TypCecha_DBG->setColumns({platform::column(QStringLiteral("LP"), 96, QStringLiteral("Lp"), 40),
                              platform::column(QStringLiteral("CECHA_NAZWA"), 606, QStringLiteral("Cecha"), 170)
                                  .questionWhenBlank(),
                              platform::column(QStringLiteral("CENNIK_NAZWA"), 249, QStringLiteral("Wartość"), 230)
                                  .questionWhenBlank()});
    TypCecha_DBG->setDataset(&TypCecha_cds);
    cl->addWidget(TypCecha_DBG, 1);
    more_btn = new QToolButton(TypCecha_DBG);
    more_btn->setObjectName(QStringLiteral("more_btn"));
    more_btn->setText(QStringLiteral("..."));
    more_btn->setProperty("overlayWidth", 22);
    TypCecha_DBG->attachOverlay(more_btn, QStringLiteral("CENNIK_NAZWA"));
    PageControl1->addTab(Cechy_Tab, QStringLiteral("Cechy"));
    setTextId(Cechy_Tab, 605);

    // "Wycena"
    Wycena_Tab = new QWidget(PageControl1);
    Wycena_Tab->setObjectName(QStringLiteral("Wycena_Tab"));
    auto* wl = new QHBoxLayout(Wycena_Tab);
    FCena_DBMemo = new platform::DBMemo(Wycena_Tab);
    FCena_DBMemo->setObjectName(QStringLiteral("FCena_DBMemo"));
    FCena_DBMemo->bind(&Typ_IBQ, QStringLiteral("FCENA"));
    QFont mono(QStringLiteral("Courier New"));
    // The hint lets Qt pick another fixed-width font where Courier New is not installed.
    mono.setStyleHint(QFont::Monospace);
    FCena_DBMemo->setFont(mono);
    FCena_Btn = new QPushButton(QStringLiteral("Fx"), Wycena_Tab);
    FCena_Btn->setObjectName(QStringLiteral("FCena_Btn"));
    // The formula editor is an optional hook. The button's state is settled once, at construction,
    // so the click handler tests the hook again.
    FCena_Btn->setEnabled(bool(cennikDialogs().fxEdit));
    wl->addWidget(FCena_DBMemo, 1);
    wl->addWidget(FCena_Btn, 0, Qt::AlignTop);
    PageControl1->addTab(Wycena_Tab, QStringLiteral("Wycena"));
    setTextId(Wycena_Tab, 17);

    Ukryj_DBCB = new platform::DBCheckBox(this);
    Ukryj_DBCB->setObjectName(QStringLiteral("Ukryj_DBCB"));
    Ukryj_DBCB->setText(QStringLiteral("Ukryj"));
    setTextId(Ukryj_DBCB, 390);
    Ukryj_DBCB->bind(&Typ_IBQ, QStringLiteral("UKRYJ"));
    BudujPrzyciski(lay, Ukryj_DBCB);

    // Actions of the feature list.
    auto dodajAkcje = [this](QAction*& a, const char* name, const QString& text, int id, const QKeySequence& key,
                        void (TFTypEdit::*f)()) {
        a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        if (id) setTextId(a, id);
        if (!key.isEmpty()) a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetShortcut);   // the keys come through the grid's key hook
        platform::connectGuarded(a, &QAction::triggered, this, [this, f] { (this->*f)(); });
    };
    dodajAkcje(Insert_Action, "Insert_Action", QStringLiteral("Dodaj"), 9841, QKeySequence(Qt::Key_Insert),
          &TFTypEdit::InsertCecha);
    dodajAkcje(Edit_Action, "Edit_Action", QStringLiteral("Edycja"), 81, QKeySequence(Qt::Key_Return), &TFTypEdit::EditCecha);
    dodajAkcje(Del_Action, "Del_Action", QStringLiteral("Usuń"), 80, QKeySequence(Qt::CTRL | Qt::Key_Delete),
          &TFTypEdit::DelCecha);
    dodajAkcje(Prop_Action, "Prop_Action", QStringLiteral("Właściwości"), 9842, QKeySequence(Qt::Key_F2),
          &TFTypEdit::PropCecha);
    dodajAkcje(Up_Action, "Up_Action", QStringLiteral("Przesuń w górę"), 594, QKeySequence(Qt::ALT | Qt::Key_Up),
          &TFTypEdit::UpCecha);
    dodajAkcje(down_Action, "down_Action", QStringLiteral("Przesuń w dół"), 595, QKeySequence(Qt::ALT | Qt::Key_Down),
          &TFTypEdit::DownCecha);
    dodajAkcje(ponumeruj_Action, "ponumeruj_Action", QStringLiteral("Ponumeruj Lp"), 9844, QKeySequence(),
          &TFTypEdit::Ponumeruj);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addActions({Insert_Action, Edit_Action, Del_Action, Prop_Action, Up_Action});
    TypCecha_DBG->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TypCecha_DBG, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(TypCecha_DBG->viewport()->mapToGlobal(p)); });
    TypCecha_DBG->keyDown = [this](QKeyEvent* e, const QString&) {
        // Other modifier bits are dropped before comparing. Enter on the numeric pad arrives with
        // Qt's keypad modifier; masked, it equals NoModifier and starts Edit_Action like the main
        // Enter key. The comparisons are exact, so Ctrl+Alt+Up matches nothing.
        const auto mods = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
        QAction* a = nullptr;
        if (e->key() == Qt::Key_Insert && mods == Qt::NoModifier) a = Insert_Action;
        else if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && mods == Qt::NoModifier) a = Edit_Action;
        else if (e->key() == Qt::Key_Delete && mods == Qt::ControlModifier) a = Del_Action;
        else if (e->key() == Qt::Key_F2 && mods == Qt::NoModifier) a = Prop_Action;
        else if (e->key() == Qt::Key_Up && mods == Qt::AltModifier) a = Up_Action;
        else if (e->key() == Qt::Key_Down && mods == Qt::AltModifier) a = down_Action;
        if (!a) return false;
        a->trigger();
        return true;
    };
    // A double click in the LP column renumbers the list; in another column it edits the row.
    connect(TypCecha_DBG, &platform::DataGrid::cellDoubleClicked, this, [this](int, const QString& field) {
        (field == QLatin1String("LP") ? ponumeruj_Action : Edit_Action)->trigger();
    });
    // The navigator's buttons run the actions instead of acting themselves.
    TypCecha_DBN->beforeAction = [this](platform::DbNavigator::Button b) {
        if (b == platform::DbNavigator::Insert) Insert_Action->trigger();
        else if (b == platform::DbNavigator::Delete) Del_Action->trigger();
        else if (b == platform::DbNavigator::Edit) Edit_Action->trigger();
        else return true;
        return false;
    };
    connect(more_btn, &QToolButton::clicked, Prop_Action, &QAction::trigger);
    // Silver: with several types, a feature that not all of them have.
    TypCecha_DBG->cellFontColor = [this](int row, const QString&) {
        // A default QColor is returned for a single type and for the current row, so neither is
        // ever silvered.
        if (SelList.Count() <= 1 || row == TypCecha_cds.recNo()) return QColor();
        // COUNT is read by row index, because painting covers rows other than the current one and
        // must not move the dataset's cursor.
        const int c = TypCecha_cds.valueAt(row, TypCecha_cds.fieldIndex(QStringLiteral("COUNT"))).toInt();
        return WierszSrebrny(c, SelList.Count()) ? QColor(0xC0, 0xC0, 0xC0) : QColor();
    };
    // Changing the page posts a type row that is being edited. That post runs afterPost, so the
    // feature page gets the list for the symbol just entered.
    platform::connectGuarded(PageControl1, &QTabWidget::currentChanged, this, [this] { PostujTyp(); });
    platform::connectGuarded(rys_SB, &QToolButton::clicked, this, [this] { WybierzRysunek(); });
    platform::connectGuarded(FCena_Btn, &QPushButton::clicked, this, [this] {
        auto& fx = cennikDialogs().fxEdit;
        if (!fx || !Typ_IBQ.isOpen()) return;
        // Text still sitting in the memo is moved to the field first; otherwise the formula editor
        // would start from the previous value.
        FCena_DBMemo->commit();
        QString text = Typ_IBQ.field(QStringLiteral("FCENA")).asString();
        // The hook edits text in place. On false the field is left alone and the dataset is not
        // put into edit mode.
        if (!fx(this, fxTyp, SYS_symbol, text)) return;
        Typ_IBQ.edit();
        Typ_IBQ.field(QStringLiteral("FCENA")).setString(text);
    });

    // Runs once the controls have their text ids. The two hints are set afterwards, directly
    // through Translate.
    TranslateForm(this);
    // Hints of the small buttons (their captions stay "...").
    more_btn->setToolTip(Translate(QStringLiteral("Właściwości"), 9842));
    rys_SB->setToolTip(Translate(QStringLiteral("Rysunek"), 87));
    PageControl1->setCurrentIndex(0);
    resize(560, 480);
}

TFTypEdit::~TFTypEdit() = default;

// Gives the targets of the save. With one type or none in SelList it uses the key fields instead
// of the list, because WczytajListe and poPoscieTypu keep TYP_symbol up to date: a type renamed
// from A to B is written as B, while SelList would still say A.
std::vector<TTypPK> TFTypEdit::Typy() const
{
    if (SelList.Count() > 1) return SelList.Items();
    return {TTypPK{SYS_symbol, TYP_symbol}};
}

// Lets InsertCecha and EditCecha do nothing while another page is in front.
bool TFTypEdit::naCechach() const
{
    return PageControl1->currentWidget() == Cechy_Tab;
}

// Replaces the feature list with what the database holds for the selected types. The loading flag
// is up only during WczytajCechy, so that beforePost tells loaded rows from rows the user changed.
void TFTypEdit::WczytajListe()
{
    // The row's symbol wins over the one passed in, since the user may have renamed the type. With
    // no row yet, the passed symbol stays.
    if (!Typ_IBQ.isEmpty()) TYP_symbol = Typ_IBQ.field(QStringLiteral("TYP_SYMBOL")).asString();
    m_ladowanie = true;
    try {
        WczytajCechy(baza(), transakcja(), TypCecha_cds, SYS_symbol, SelKeys(SelList, TYP_symbol),
                     main().WybranyJezyk());
    } catch (...) {
        // The flag must drop on failure too, or later edits by the user would skip the symbol
        // check and the COUNT update.
        m_ladowanie = false;
        throw;
    }
    m_ladowanie = false;
}

// Runs after each post of the type row. Reloading would throw away feature edits not yet saved, so
// it happens only when the change count is zero, as it is for a new type posted for the first
// time.
void TFTypEdit::poPoscieTypu()
{
    // A list with changes stays as it is, now under the type's final symbol.
    if (TypCecha_cds.isOpen() && TypCecha_cds.changeCount() > 0) {
        // Typy reads this field, so the pending features will be written under the new symbol.
        TYP_symbol = Typ_IBQ.field(QStringLiteral("TYP_SYMBOL")).asString();
        return;
    }
    WczytajListe();
}

// Does nothing unless the row is being edited, so merely switching pages causes no post. The
// result of PostujRekord is not passed on.
void TFTypEdit::PostujTyp()
{
    if (!Typ_IBQ.isEditing()) return;
    PostujRekord(Typ_IBQ);
}

// Loads everything from the key fields, which must be set beforehand. In insert mode the feature
// list is not read here; the first post of the new type does that through poPoscieTypu.
void TFTypEdit::openTables()
{
    Jezyk_IBQ.open();
    QStringList lista;
    for (int r = 0; r < Jezyk_IBQ.recordCount(); ++r)
        lista << Jezyk_IBQ.valueAt(r, Jezyk_IBQ.fieldIndex(QStringLiteral("JEZYK"))).toString();
    // The language column offers exactly the languages read from Jezyk_IBQ, in their order there.
    Nazwa_DBG->column(Nazwa_DBG->columnIndex(QStringLiteral("JEZYK"))).pickList = lista;
    // Closed before the parameters change, so that the following open runs with the new keys.
    Typ_IBQ.close();
    Typ_IBQ.setParam(QStringLiteral("SYS_SYMBOL"), SYS_symbol);
    Typ_IBQ.setParam(QStringLiteral("TYP_SYMBOL"), TYP_symbol);
    Typ_IBQ.open();
    TypNazwa_IBQ.open();
    TypCecha_cds.close();
    TypCecha_cds.open();
    if (akcja == aEdit) WczytajListe();
    if (SelList.Count() > 1) {
        selCount_label->setText(Translate(QStringLiteral("Zaznaczone:"), kTxtZaznaczone).trimmed() + QLatin1Char(' ') +
                                QString::number(SelList.Count()));
        // The feature page is made current before the others are hidden, so the page on view never
        // vanishes. The page change this causes posts nothing, as the type row has only just been
        // opened.
        PageControl1->setCurrentWidget(Cechy_Tab);
        PageControl1->setTabVisible(PageControl1->indexOf(Ogolne_Tab), false);
        PageControl1->setTabVisible(PageControl1->indexOf(Wycena_Tab), false);
        Ukryj_DBCB->setEnabled(false);
        Ukryj_DBCB->setVisible(false);
        TypCecha_DBG->setFocus();
    }
}

// Adds a feature row with default values and opens the property window on it. The type row is
// posted first. The new LP is the last row's plus one: after 1, 2, 5 comes 6, and an empty list
// starts at 1. This relies on the row with the highest LP standing last.
void TFTypEdit::InsertCecha()
{
    if (!naCechach()) return;
    PostujTyp();
    if (!TypCecha_cds.isOpen()) return;
    // Settles a feature row still in edit before the cursor moves to the last one.
    TypCecha_cds.checkBrowseMode();
    int lp = 0;
    if (!TypCecha_cds.isEmpty()) {
        TypCecha_cds.last();
        lp = TypCecha_cds.field(QStringLiteral("LP")).asInteger();
    }
    TypCecha_cds.append();
    zdb::Dataset& d = TypCecha_cds;
    d.field(QStringLiteral("LP")).setInteger(lp + 1);
    d.field(QStringLiteral("BLOKADA")).setInteger(0);
    d.field(QStringLiteral("DRUKUJ")).setInteger(1);
    d.field(QStringLiteral("RABAT")).setInteger(0);
    d.field(QStringLiteral("DRUKRYS")).setInteger(0);
    d.field(QStringLiteral("DRUKUJ_ILOSC")).setInteger(1);
    d.field(QStringLiteral("DRUKUJ_CENA")).setInteger(1);
    PropCecha();
}

// Puts the row into edit mode and then shares PropCecha with the insert path. It needs the feature
// page in front and at least one row.
void TFTypEdit::EditCecha()
{
    if (!naCechach() || !TypCecha_cds.isOpen() || TypCecha_cds.isEmpty()) return;
    TypCecha_cds.edit();
    PropCecha();
}

void TFTypEdit::DelCecha()
{
    if (!TypCecha_cds.isOpen() || TypCecha_cds.isEmpty()) return;
    TypCecha_cds.deleteRecord();
    // For one type the gap is closed at once. With several types the remaining rows keep their
    // numbers: a renumbering that posts rows would pass through beforePost and raise their COUNT
    // to the whole selection.
    if (SelList.Count() <= 1) PonumerujCechy(TypCecha_cds);
}

void TFTypEdit::PropCecha()
{
    // An empty list is accepted only while a row is being entered, which is the case when
    // InsertCecha adds the very first feature.
    if (!TypCecha_cds.isOpen() || (TypCecha_cds.isEmpty() && !TypCecha_cds.isEditing())) return;
    // The system symbol comes from the type row when there is one, otherwise from the value the
    // window was started with.
    const QString sys = Typ_IBQ.isEmpty() ? SYS_symbol : Typ_IBQ.field(QStringLiteral("SYS_SYMBOL")).asString();
    TFTypCechaEdit::Uruchom(this, main(), TypCecha_cds, sys);
    TypCecha_DBG->setFocus();
}

// Swaps the LP of the current row with its neighbour, kierunek being -1 for up and +1 for down.
// With A=1, B=2 and the cursor on B, -1 gives cur 1 and inny 0; B gets 1, A gets 2, and B is shown
// first. Both posts run beforePost, so with several types selected both rows then count as common.
static void zamienLp(zdb::Dataset& cds, int kierunek)
{
    const int cur = cds.recNo();
    const int inny = cur + kierunek;
    // Stops at the ends of the list: moving the first row up gives inny -1, moving the last down
    // gives recordCount.
    if (cur < 0 || inny < 0 || inny >= cds.recordCount()) return;
    const int fLp = cds.fieldIndex(QStringLiteral("LP"));
    const QVariant lpCur = cds.valueAt(cur, fLp);
    const QVariant lpInny = cds.valueAt(inny, fLp);
    const QString klucz = cds.field(QStringLiteral("CECHA_SYMBOL")).asString();
    // Ordering by LP is suspended during the swap. Otherwise the first post could move the rows,
    // and index inny might then point at the row just changed.
    cds.setFetchOrderActive(false);
    try {
        cds.edit();
        cds.field(fLp).setValue(lpInny);
        cds.post();
        cds.setRecNo(inny);
        cds.edit();
        cds.field(fLp).setValue(lpCur);
        cds.post();
    } catch (...) {
        // Drops the half-entered row and restores the ordering before the error goes on to the
        // caller.
        cds.cancel();
        cds.setFetchOrderActive(true);
        throw;
    }
    cds.setFetchOrderActive(true);
    // The row's index has changed with the new order, so the cursor returns to it by symbol.
    cds.locate(QStringLiteral("CECHA_SYMBOL"), klucz);
}

void TFTypEdit::UpCecha()
{
    zamienLp(TypCecha_cds, -1);
}

void TFTypEdit::DownCecha()
{
    zamienLp(TypCecha_cds, +1);
}

void TFTypEdit::Ponumeruj()
{
    if (TypCecha_cds.isOpen()) PonumerujCechy(TypCecha_cds);
}

// Lets the user pick a drawing, takes its symbol as the type's symbol, posts the type and then
// copies the drawing's names into the type's names.
void TFTypEdit::WybierzRysunek()
{
    if (!Typ_IBQ.isOpen() || Typ_IBQ.isEmpty()) return;
    TRysKontekst k;
    // A context supplied from outside is copied; otherwise one is built from this window's
    // services. The lambdas capture this, which outlives the chooser because the chooser is local
    // to this call.
    if (KontekstRysunkow()) {
        k = *KontekstRysunkow();
    } else {
        k.db = &baza();
        k.jezyki = &main().Jezyk_IBQ();
        k.wybranyJezyk = [this] { return main().WybranyJezyk(); };
        k.dbRefresh = [this](zdb::Dataset& ds, const QString& keys) { main().DBRefresh(ds, keys); };
    }
    TFWybierzRys f(k, this);
    // The chooser gets the type's present symbol both as its starting drawing and as its type
    // filter.
    f.RYS_SYMBOL = Typ_IBQ.field(QStringLiteral("TYP_SYMBOL")).asString();
    f.filtrSystem = Typ_IBQ.field(QStringLiteral("SYS_SYMBOL")).asString();
    f.filtrTyp = f.RYS_SYMBOL;
    f.openTables();
    if (f.exec() != QDialog::Accepted || !f.Rys_IBQ || f.Rys_IBQ->isEmpty()) return;
    const QString rys = f.Rys_IBQ->field(QStringLiteral("RYS_SYMBOL")).asString();
    Typ_IBQ.edit();
    Typ_IBQ.field(QStringLiteral("TYP_SYMBOL")).setString(rys);
    // The type must be stored under the new symbol before names are added to it; if the post is
    // refused, no name is copied.
    if (!PostujRekord(Typ_IBQ)) return;
    // The drawing's names become the type's names; a language that has one already is reported and skipped.
    zdb::Statement st(baza(), &transakcja());
    st.prepare(sql::RysNazwy);
    const auto nazwy = st.rows({{QStringLiteral("RYS_SYMBOL"), rys}});
    // Columns are found by name, so their order in the query does not matter.
    int cJezyk = -1, cNazwa = -1;
    for (size_t c = 0; c < st.columns().size(); ++c) {
        if (st.columns()[c].name == QLatin1String("JEZYK")) cJezyk = int(c);
        if (st.columns()[c].name == QLatin1String("NAZWA")) cNazwa = int(c);
    }
    for (const auto& n : nazwy) {
        try {
            TypNazwa_IBQ.append();
            TypNazwa_IBQ.field(QStringLiteral("NAZWA")).setValue(n[static_cast<size_t>(cNazwa)]);
            TypNazwa_IBQ.field(QStringLiteral("JEZYK")).setValue(n[static_cast<size_t>(cJezyk)]);
            TypNazwa_IBQ.post();
        } catch (const std::exception&) {
            // Removes the refused row, so the next pass can append its own and one failure does
            // not end the copying.
            TypNazwa_IBQ.cancel();
        }
    }
}

// Posts the type, then its names, then writes the features to each type from Typy and commits.
// Merging the change log at the end brings the change count back to zero, so the next post of the
// type row may reload the list.
bool TFTypEdit::Zapisz()
{
    if (!PostujRekord(Typ_IBQ) || !PostujRekord(TypNazwa_IBQ)) return false;
    // Checked after the posts, so a name typed a moment ago counts.
    if (!TypNazwa_IBQ.isOpen() || TypNazwa_IBQ.isEmpty()) {
        PokazBladZapisu(Translate(QStringLiteral("Brak nazwy."), kTxtBrakNazwy));
        return false;
    }
    try {
        ZapiszCechy(baza(), transakcja(), TypCecha_cds, Typy());
        // Commits but keeps the transaction context, so open datasets need not be reopened.
        transakcja().commitRetaining();
    } catch (const zdb::DbError& e) {
        PokazBladZapisu(e.message());
        // Leaves before the change log is merged, so the feature changes stay pending and another
        // save can write them.
        return false;
    }
    // What was written is the list's new base.
    TypCecha_cds.mergeChangeLog();
    return true;
}

// Runs the window modally and returns true only when it was accepted. The selection is used for
// aEdit alone; a new type starts with an empty SelList. Keys are set before openTables, and the
// insert comes after it because it needs Typ_IBQ open.
bool TFTypEdit::Uruchom(QWidget* owner, TDokumentMainServices& main, TDBAkcja akcja, const QList<TTypPK>& selected,
                        const QString& sysSymbol, const QString& typSymbol, const QString& jezyk, int lp)
{
    TFTypEdit f(owner, main);
    f.akcja = akcja;
    if (akcja == aEdit)
        for (const TTypPK& t : selected) f.SelList.AddItem() = t;
    f.SYS_symbol = sysSymbol;
    f.TYP_symbol = typSymbol;
    f.JEZYK = jezyk;
    f.openTables();
    if (akcja == aInsert) {
        // Set before insert, since the new-record hook reads LP at that moment.
        f.LP = lp;
        f.Typ_IBQ.insert();
    }
    return f.exec() == QDialog::Accepted;
}

}  // namespace cennik
