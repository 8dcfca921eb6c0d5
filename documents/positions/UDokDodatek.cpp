/*
 * Builds the dialog that edits one extra or service line of a document and runs it inside a
 * savepoint. EdytujDodatek sets the savepoint, opens the dialog, puts the row into insert or edit
 * state, and rolls everything back unless the dialog was accepted. Most widgets are bound straight
 * to the line's dataset, while the price goes through m_ed, which also does the pricing, the locks
 * and the final save or cancel. m_cenaPokazana holds the price last shown or taken, so that
 * leaving the price field can tell a typed price from an untouched one. Both ways of closing meet
 * in done().
 */
#include "documents/positions/UDokDodatek.h"

#include <QAction>
#include <QCursor>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/Common.h"
#include "common/Slowniki.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "controls/KXNumEdit.h"
#include "documents/model/DokumentDM.h"
#include "documents/choosers/UWybierz1.h"
#include "platform/db/DbError.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/ImageList.h"

namespace {

// An id of 0 leaves the label without a text id, so it keeps the text given here.
QLabel* etykieta(const QString& tekst, int id, QWidget* rodzic)
{
    auto* l = new QLabel(tekst, rodzic);
    if (id) setTextId(l, id);
    return l;
}

// True for a key press whose text starts with a digit. Testing the text instead of the key code
// treats the main row and the keypad alike, and keys that give no text, such as the arrows, are
// turned down before t[0] is read.
bool cyfra(QEvent* e)
{
    if (e->type() != QEvent::KeyPress) return false;
    const QString t = static_cast<QKeyEvent*>(e)->text();
    return !t.isEmpty() && t[0].isDigit();
}

}  // namespace

// Keeps references to the module and to the line's dataset, so both must outlive the dialog. The
// row need not be in edit state yet: EdytujDodatek calls append() or edit() afterwards and then
// setAkcja(), which fills the price.
TFDokDodatek::TFDokDodatek(QWidget* owner, TFDokumentDM& dm, zdb::Dataset& linia)
    : QDialog(owner), jm_ibq(dm.mainDM().IBDatabase1(), &dm.mainDM().IBTransaction1()),
      vat_ibq(dm.mainDM().IBDatabase1(), &dm.mainDM().IBTransaction1()), m_dm(dm), m_linia(linia), m_ed(dm, linia)
{
    setObjectName(QStringLiteral("FDokDodatek"));
    setWindowTitle(QStringLiteral("Dodatek/Usługa"));
    jm_ibq.setName(QStringLiteral("jm_ibq"));
    // The language comes from the JEZYK parameter of Okno_IBQ, so that parameter has to be set
    // before the dialog is built.
    TSlowniki::JednostkiWJezyku(jm_ibq, dm.Okno_IBQ.param(QStringLiteral("JEZYK")));
    vat_ibq.setName(QStringLiteral("vat_ibq"));
    TSlowniki::Lista(vat_ibq, TSlownik::Vat);
    jm_ibq.open();
    vat_ibq.open();

    auto* glowny = new QVBoxLayout(this);
    auto* strony = new QTabWidget(this);
    auto* ogolne = new QWidget;
    setTextId(ogolne, 511);
    strony->addTab(ogolne, QStringLiteral("Ogólne"));
    glowny->addWidget(strony, 1);
    auto* f = new QFormLayout(ogolne);

    auto* w1 = new QHBoxLayout;
    nazwa_DBEdit = new platform::DBLineEdit(ogolne);
    nazwa_DBEdit->setObjectName(QStringLiteral("nazwa_DBEdit"));
    nazwa_DBEdit->bind(&m_linia, QStringLiteral("_nazwa"));
    nazwa_DBEdit->installEventFilter(this);
    nazwa_DBEdit->setMinimumWidth(320);
    SpeedButton2 = new QToolButton(ogolne);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    w1->addWidget(nazwa_DBEdit, 1);
    w1->addWidget(SpeedButton2);
    f->addRow(etykieta(QStringLiteral("Nazwa"), 115, ogolne), w1);

    auto* w2 = new QHBoxLayout;
    ilosc_DBEdit = new platform::DBLineEdit(ogolne);
    ilosc_DBEdit->setObjectName(QStringLiteral("ilosc_DBEdit"));
    ilosc_DBEdit->bind(&m_linia, QStringLiteral("ILOSC"));
    ilosc_DBEdit->installEventFilter(this);
    SpeedButton1 = new QToolButton(ogolne);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    DBLookupComboBox1 = new platform::DBLookupCombo(ogolne);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setList(&jm_ibq, QStringLiteral("JM"), QStringLiteral("JMN"));
    DBLookupComboBox1->bind(&m_linia, QStringLiteral("JM"));
    w2->addWidget(ilosc_DBEdit);
    w2->addWidget(SpeedButton1);
    w2->addWidget(DBLookupComboBox1);
    w2->addStretch(1);
    f->addRow(etykieta(QStringLiteral("Ilość"), 224, ogolne), w2);

    // The chosen measure goes to m_ed.PoliczIlosc; the menu itself knows nothing of the line,
    // which lets other forms pass their own function.
    metry_pm = MenuMiarIlosci(this, [this](TMiaraIlosci m) { m_ed.PoliczIlosc(m); });
    platform::connectGuarded(SpeedButton1, &QToolButton::clicked, this, [this] { metry_pm->popup(QCursor::pos()); });

    wymiar_Panel = new QWidget(ogolne);
    wymiar_Panel->setObjectName(QStringLiteral("wymiar_Panel"));
    auto* wp = new QHBoxLayout(wymiar_Panel);
    wp->setContentsMargins(0, 0, 0, 0);
    szer_DBEdit = new platform::DBLineEdit(wymiar_Panel);
    szer_DBEdit->bind(&m_linia, QStringLiteral("SZER"));
    wys_DBEdit = new platform::DBLineEdit(wymiar_Panel);
    wys_DBEdit->bind(&m_linia, QStringLiteral("WYS"));
    szer_label = new QLabel(wymiar_Panel);
    szer_label->setObjectName(QStringLiteral("szer_label"));
    wys_label = new QLabel(wymiar_Panel);
    wys_label->setObjectName(QStringLiteral("wys_label"));
    for (QWidget* w : std::initializer_list<QWidget*>{etykieta(QStringLiteral("Szerokość"), 267, wymiar_Panel), szer_DBEdit,
                                                      szer_label, etykieta(QStringLiteral("Wysokość"), 268, wymiar_Panel),
                                                      wys_DBEdit, wys_label})
        wp->addWidget(w);
    wp->addStretch(1);
    f->addRow(wymiar_Panel);

    // Unlike its neighbours this editor is not bound to the dataset. Its value comes from
    // UstawAkcje and Wycen and goes back through CenaWpisana, so a new code path that changes the
    // price must also update the editor and m_cenaPokazana.
    Cena_edit = new TKXNumEdit(ogolne);
    Cena_edit->setObjectName(QStringLiteral("Cena_edit"));
    Cena_edit->setCurrency(true);
    Cena_edit->setPrecision(15);
    Cena_edit->installEventFilter(this);
    platform::connectGuarded(Cena_edit, &TKXNumEdit::exited, this, &TFDokDodatek::Cena_editExit);
    f->addRow(etykieta(QStringLiteral("Cena netto"), 225, ogolne), Cena_edit);
    DBEdit4 = new platform::DBLineEdit(ogolne);
    DBEdit4->setObjectName(QStringLiteral("DBEdit4"));
    DBEdit4->bind(&m_linia, QStringLiteral("MARZA"));
    DBEdit4->installEventFilter(this);
    f->addRow(etykieta(QStringLiteral("Marża"), 431, ogolne), DBEdit4);
    DBEdit3 = new platform::DBLineEdit(ogolne);
    DBEdit3->setObjectName(QStringLiteral("DBEdit3"));
    DBEdit3->bind(&m_linia, QStringLiteral("_cena_netto_marza"));
    DBEdit3->setReadOnly(true);
    f->addRow(etykieta(QStringLiteral("Cena z marżą"), 225, ogolne), DBEdit3);
    DBEdit5 = new platform::DBLineEdit(ogolne);
    DBEdit5->setObjectName(QStringLiteral("DBEdit5"));
    DBEdit5->bind(&m_linia, QStringLiteral("RABAT"));
    DBEdit5->setReadOnly(true);
    // The pairs copy the pointers, so this loop has to stay below the creation of all the editors
    // it names.
    for (auto [edycja, rodzaj] : {std::pair{ilosc_DBEdit, platform::NumberKind::Quantity},
                                  std::pair{szer_DBEdit, platform::NumberKind::Size},
                                  std::pair{wys_DBEdit, platform::NumberKind::Size},
                                  std::pair{DBEdit4, platform::NumberKind::Percent},
                                  std::pair{DBEdit3, platform::NumberKind::Money},
                                  std::pair{DBEdit5, platform::NumberKind::Percent}})
        edycja->setNumberKind(rodzaj);
    f->addRow(etykieta(QStringLiteral("Rabat"), 44, ogolne), DBEdit5);
    DBLookupComboBox2 = new platform::DBLookupCombo(ogolne);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    DBLookupComboBox2->setList(&vat_ibq, QStringLiteral("VAT"), QStringLiteral("VAT"));
    DBLookupComboBox2->bind(&m_linia, QStringLiteral("VAT"));
    f->addRow(etykieta(QStringLiteral("VAT"), 33, ogolne), DBLookupComboBox2);

    auto* blokady = new QHBoxLayout;
    // `cb` points to the dialog's member pointer, not to a check box, so the loop below creates
    // each box and stores it in its member.
    struct Blokada { platform::DBCheckBox** cb; const char* nazwa; const char* tekst; int id; const char* pole; };
    for (const Blokada& b : {Blokada{&DBCheckBox1, "DBCheckBox1", "Blokada ilości", 575, "BLOKADA_ILOSC"},
                             Blokada{&DBCheckBox2, "DBCheckBox2", "Blokada ceny", 573, "BLOKADA_CENA"},
                             Blokada{&DBCheckBox3, "DBCheckBox3", "Blokada marży", 9626, "BLOKADA_MARZA"}}) {
        *b.cb = new platform::DBCheckBox(ogolne);
        (*b.cb)->setObjectName(QString::fromLatin1(b.nazwa));
        (*b.cb)->setText(QString::fromUtf8(b.tekst));
        if (b.id) setTextId(*b.cb, b.id);
        (*b.cb)->setValues(QStringLiteral("1"), QStringLiteral("0"));
        (*b.cb)->bind(&m_linia, QString::fromLatin1(b.pole));
        blokady->addWidget(*b.cb);
    }
    blokady->addStretch(1);
    f->addRow(blokady);

    wycen_btn = new QPushButton(QStringLiteral("Wyceń"), ogolne);
    wycen_btn->setObjectName(QStringLiteral("wycen_btn"));
    wycen_btn->setToolTip(QStringLiteral("Ctrl+Enter"));
    setTextId(wycen_btn, 17);
    f->addRow(wycen_btn);

    auto* dol = new QHBoxLayout;
    dol->addStretch(1);
    // ok_btn and Anuluj_btn are filled in by this call, so they can be placed and connected only
    // after it.
    PrzyciskiOkAnuluj(this, ok_btn, Anuluj_btn, PrzyciskOk::Domyslny, "ok_btn", "Anuluj_btn");
    dol->addWidget(ok_btn);
    dol->addWidget(Anuluj_btn);
    glowny->addLayout(dol);
    platform::connectGuarded(ok_btn, &QPushButton::clicked, this, &QDialog::accept);
    platform::connectGuarded(Anuluj_btn, &QPushButton::clicked, this, &QDialog::reject);

    wycen_Action = new QAction(QStringLiteral("Wyceń"), this);
    wycen_Action->setObjectName(QStringLiteral("wycen_Action"));
    setTextId(wycen_Action, 17);
    // Qt gives the main Enter key and the keypad one separate codes, so both are listed.
    wycen_Action->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    platform::connectGuarded(wycen_Action, &QAction::triggered, this, &TFDokDodatek::wycen_ActionExecute);
    // The button triggers the action instead of calling the handler, so click and shortcut share
    // one path.
    platform::connectGuarded(wycen_btn, &QPushButton::clicked, wycen_Action, &QAction::trigger);
    wybierz_action = new QAction(QStringLiteral("..."), this);
    wybierz_action->setObjectName(QStringLiteral("wybierz_action"));
    wybierz_action->setShortcut(QKeySequence(Qt::Key_F1));
    platform::connectGuarded(wybierz_action, &QAction::triggered, this, &TFDokDodatek::wybierz_actionExecute);
    wybierz_action->setIcon(platform::MainImageList1().icon(66));
    SpeedButton2->setDefaultAction(wybierz_action);
    addActions({wycen_Action, wybierz_action});

    // Picking another price-list item can change whether the line has a size and what its labels
    // say, so a change of TAB, of CENNIK_SYMBOL or of the current row refreshes the size panel.
    m_link.bind(&m_linia, QStringLiteral("TAB"));
    m_link.watchField(QStringLiteral("CENNIK_SYMBOL"));
    connect(&m_link, &platform::DataLink::fieldChanged, this, [this] { Dodatek_dsDataChange(); });
    connect(&m_link, &platform::DataLink::rowChanged, this, [this] { Dodatek_dsDataChange(); });

    // Runs once all widgets and their text ids exist; a widget added below this call would miss
    // it.
    TranslateForm(this);
    // The link's signals report only later changes, so the first state of the size panel is set by
    // hand.
    Dodatek_dsDataChange();
}

TFDokDodatek::~TFDokDodatek() = default;

// Call it after the row is in insert or edit state. The price returned by UstawAkcje becomes both
// the shown value and the baseline that Cena_editExit compares with.
void TFDokDodatek::setAkcja(TDBAkcja a)
{
    m_cenaPokazana = m_ed.UstawAkcje(a).toDouble();
    Cena_edit->setValue(m_cenaPokazana);
}

// Takes visibility and both label texts from m_ed each time, so it can be called repeatedly and in
// any order with the link's signals.
void TFDokDodatek::Dodatek_dsDataChange()
{
    const bool panel = m_ed.PokazRozmiar();
    wymiar_Panel->setVisible(panel);
    wymiar_Panel->setEnabled(panel);
    szer_label->setText(m_ed.EtykietaSzer());
    wys_label->setText(m_ed.EtykietaWys());
}

// Opens the price-list chooser and returns whether an item was taken. The first lambda sets the
// chooser's starting item and filters, the second reads the chosen row from the chooser's own
// dataset and hands it to m_ed. `wybrany` starts false and is assigned only when Wybierz returns,
// so an exception on the way counts as nothing chosen and no pricing follows.
bool TFDokDodatek::WybierzZCennika()
{
    bool wybrany = false;
    // The same dialog serves both datasets; comparing addresses tells which one it edits and so
    // which price-list branch to offer.
    const bool dodatki = &m_linia == &m_dm.Dodatek_IBQ;
    platform::runGuarded(this, [&] {
        wybrany = TFWybierz1::Wybierz(
            this, m_dm.mainDM(),
            [&](TFWybierz1& w) {
                w.CENNIK_SYMBOL = m_linia.field(QStringLiteral("CENNIK_SYMBOL")).asString();
                w.DO_OKNA = QStringLiteral("%");
                w.DO_OFERTY = QStringLiteral("1");
                w.PARENT_SYMBOL = dodatki ? QStringLiteral("DODATKI") : QStringLiteral("USLUGI");
            },
            [&](TFWybierz1& w) {
                zdb::Dataset& c = w.Cennik_IBQ;
                m_ed.WybranoPozycje({c.field(QStringLiteral("CENNIK_SYMBOL")).asString(),
                                     c.field(QStringLiteral("CENNIK_NAZWA")).asString(),
                                     c.field(QStringLiteral("JM")).asString(), c.field(QStringLiteral("JMN")).asString(),
                                     c.field(QStringLiteral("VAT")).value(), c.field(QStringLiteral("TAB")).asInteger()});
            });
    });
    Dodatek_dsDataChange();
    return wybrany;
}

// A cancelled choice leaves the price alone. Pricing moves the focus to OK, so the focus is put
// back on the name last.
void TFDokDodatek::wybierz_actionExecute()
{
    if (WybierzZCennika()) wycen_ActionExecute();
    nazwa_DBEdit->setFocus();
}

void TFDokDodatek::wycen_ActionExecute()
{
    // Moving the focus first makes the field being edited give up its value before pricing reads
    // the line. Without it, a quantity still being typed could be missed when Ctrl+Enter is
    // pressed.
    ok_btn->setFocus();
    platform::runGuarded(this, [this] {
        m_cenaPokazana = m_ed.Wycen().toDouble();
        Cena_edit->setValue(m_cenaPokazana);
    });
}

// Passes the price on together with a flag saying whether it differs from the last known one. With
// 120 shown and 150 typed, CenaWpisana gets 150 and true; the baseline then becomes 150, so
// leaving the field again without typing passes false.
void TFDokDodatek::Cena_editExit()
{
    const double v = Cena_edit->value();
    platform::runGuarded(this, [&] { m_ed.CenaWpisana(Currency::fromDouble(v), v != m_cenaPokazana); });
    m_cenaPokazana = v;
}

// Sees keys before the editors do. A digit typed into price, margin or quantity sets the matching
// lock through m_ed, while moving through the field with arrows or Tab does not. Events go on to
// the base class, so the key still reaches the editor.
bool TFDokDodatek::eventFilter(QObject* o, QEvent* e)
{
    if (cyfra(e)) {
        if (o == Cena_edit) platform::runGuarded(this, [this] { m_ed.ZablokujCene(); });
        else if (o == DBEdit4) platform::runGuarded(this, [this] { m_ed.ZablokujMarze(); });
        else if (o == ilosc_DBEdit) platform::runGuarded(this, [this] { m_ed.ZablokujIlosc(); });
    }
    if (o == nazwa_DBEdit) {
        if (e->type() == QEvent::KeyPress && !m_nazwaZapis) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            // The name field normally shows _nazwa. On the first writing key it is bound to NAZWA
            // before the key arrives, so the character lands in the stored field. The flag is set
            // after ZacznijPisacNazwe succeeds; if that throws, the old binding stays and the next
            // key tries again.
            if (TDokDodatekLogika::KlawiszPiszacy(key)) {
                platform::runGuarded(this, [this] {
                    TDokDodatekLogika::ZacznijPisacNazwe(m_linia);
                    m_nazwaZapis = true;
                    nazwa_DBEdit->bind(&m_linia, QStringLiteral("NAZWA"));
                });
            }
        } else if (e->type() == QEvent::FocusOut && m_nazwaZapis) {
            // The filter runs before the editor's own focus-out handling. Queuing the switch back
            // to _nazwa lets the editor finish with NAZWA still bound; rebinding at once could
            // lose the typed name.
            QMetaObject::invokeMethod(this, [this] {
                m_nazwaZapis = false;
                nazwa_DBEdit->bind(&m_linia, QStringLiteral("_nazwa"));
            }, Qt::QueuedConnection);
        }
    }
    return QDialog::eventFilter(o, e);
}

// OK, Cancel, Esc and the window's close button all end here, since accept() and reject() call
// done(). Returning before QDialog::done keeps the dialog open.
void TFDokDodatek::done(int r)
{
    if (r == QDialog::Accepted) {
        // A price still in the editor is taken first.
        if (Cena_edit->hasFocus()) {
            // Text that cannot be committed as a number stops the closing and leaves the user in
            // the field.
            if (!Cena_edit->commitText()) return;
            // The field still has the focus, so its exit handler has not run for this value and is
            // called directly, before Zatwierdz.
            Cena_editExit();
        }
        if (!m_ed.Zatwierdz()) return;   // shown; the line stays open for a fix or Cancel
    } else {
        m_ed.Anuluj();
    }
    QDialog::done(r);
}

// The menu is a child of `owner` and is deleted with it. `policz` is copied into each action's
// lambda, so the caller may pass a temporary; whatever that function captures must live as long as
// the menu.
QMenu* MenuMiarIlosci(QWidget* owner, const std::function<void(TMiaraIlosci)>& policz)
{
    auto* menu = new QMenu(owner);
    menu->setObjectName(QStringLiteral("metry_pm"));
    for (const TPozycjaMiary& p : TDokDodatekLogika::MenuMiar()) {
        QAction* a = menu->addAction(QString::fromUtf8(p.tekst));
        if (p.id) setTextId(a, p.id);
        // Copied out because the lambda runs long after the loop, when the reference `p` is gone.
        const TMiaraIlosci m = p.miara;
        platform::connectGuarded(a, &QAction::triggered, owner, [policz, m] { policz(m); });
    }
    return menu;
}

// Edits the current line, or a new one when `nowy`, and returns true only if it was confirmed. An
// exception while building or running the dialog is shown and treated as a cancel.
bool EdytujDodatek(QWidget* owner, TFDokumentDM& dm, bool usluga, bool nowy, const QString& tytul,
                   const std::function<void(TFDokDodatek&)>& przedPokazaniem)
{
    zdb::Dataset& linia = usluga ? dm.Usluga_IBQ : dm.Dodatek_IBQ;
    // Set before append() or edit(), so the rollback below covers everything done from here on,
    // including what pricing writes while the dialog is open.
    dm.mainDM().SetSavePoint(QStringLiteral("sp1"));
    bool ok = false;
    try {
        TFDokDodatek f(owner, dm, linia);
        if (!tytul.isEmpty()) f.setWindowTitle(tytul);
        if (nowy) linia.append();
        else linia.edit();
        // Needs the row state set just above. The caller's hook comes after it and so finds a
        // dialog that is already filled.
        f.setAkcja(nowy ? aInsert : aEdit);
        if (przedPokazaniem) przedPokazaniem(f);
        ok = f.exec() == QDialog::Accepted;
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
    // The dialog is destroyed by now, so no widget is bound to the row while it is undone.
    // cancel() drops the pending edit first, also when an exception skipped done(); then the
    // rollback takes back what had already been written.
    if (!ok) {
        if (linia.isOpen()) linia.cancel();
        dm.mainDM().RollbackSavePoint(QStringLiteral("sp1"));
    }
    // Done after a cancel too, because the rollback changes rows in the database behind the open
    // dataset.
    if (usluga) dm.OdswiezUsluge();
    else dm.OdswiezDodatek();
    return ok;
}
