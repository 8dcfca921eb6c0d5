// The layout of the invoice window: its header, buyer, currency and payment
// groups, the lines grid with the price editor over it, the footer and the
// actions, with the wiring of each editor to the invoice.

#include "documents/invoices/UFaktura.h"

#include "common/Common.h"
#include "common/Translate.h"
#include "controls/KXCheckBoxIniFile.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/Guarded.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Gives a widget or action its object name and hands it back, so creation, naming and assignment
// to a field fit in one expression. The template keeps the concrete type, so no cast is needed at
// the call. A textId of 0 means that no translation id is attached, and the literal text stays as
// it is.
template <class W>
W* named(W* w, const char* name, int textId = 0)
{
    w->setObjectName(QString::fromLatin1(name));
    if (textId)
        setTextId(w, textId);
    return w;
}

// Creates the caption of an editor. The buddy ties the two together, so a mnemonic in the caption
// would move the focus to that editor; the buddy must therefore exist before its label is made,
// which is why editors are created first below.
QLabel* label(QWidget* parent, const QString& text, int id, QWidget* buddy = nullptr)
{
    auto* l = new QLabel(text, parent);
    if (id)
        setTextId(l, id);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

}  // namespace

// Creates the widgets, places them and connects their signals. No dataset or field is assigned to
// a data control here. The invoice is touched solely inside the connected lambdas, which run later
// through m_core, so the method can run before a table is open. The widget fields stay null until
// it has run.
void TFFaktura::setupUi()
{
    setWindowTitle(Translate(QStringLiteral("Faktura"), TFakturaLogika::kTxtFaktura));
    resize(1100, 760);
    auto* root = new QVBoxLayout(this);

    // Title and actions.
    auto* top = new QHBoxLayout;
    title_Label = named(new QLabel(this), "title_Label");
    // The enlarged bold font is derived from the label's own font, so it follows the application
    // font: 9 points become 15. The same tf is used again for doc_label further down.
    QFont tf = title_Label->font();
    tf.setPointSize(tf.pointSize() + 6);
    tf.setBold(true);
    title_Label->setFont(tf);
    top->addWidget(title_Label);
    top->addStretch(1);
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Podglad_Action = named(new QAction(QStringLiteral("Podgląd"), this), "Podglad_Action", 205);
    Podglad_Action->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F5));
    drukuj_Action = named(new QAction(QStringLiteral("Drukuj"), this), "drukuj_Action", 206);
    drukuj_Action->setShortcut(QKeySequence(Qt::Key_F5));
    word_Action = named(new QAction(QStringLiteral("Word"), this), "word_Action");
    for (QAction* a : {Podglad_Action, drukuj_Action, word_Action}) {
        bar->addAction(a);
        // The action is added to the dialog as well as to the toolbar, so its shortcut does not
        // depend on the toolbar being visible.
        addAction(a);
    }
    platform::connectGuarded(Podglad_Action, &QAction::triggered, this, [this] { Drukuj(TFakturaWydruk::Podglad); });
    platform::connectGuarded(drukuj_Action, &QAction::triggered, this, [this] { Drukuj(TFakturaWydruk::Drukuj); });
    platform::connectGuarded(word_Action, &QAction::triggered, this, [this] { Drukuj(TFakturaWydruk::Word); });
    top->addWidget(bar);
    zapisz_btn = named(new QPushButton(QStringLiteral("Zapisz"), this), "zapisz_btn", 129);
    // Push buttons in a QDialog are auto-default, which lets Enter pressed in an editor click
    // them. Turning this off keeps Enter in a header field from saving the invoice.
    zapisz_btn->setAutoDefault(false);
    platform::connectGuarded(zapisz_btn, &QPushButton::clicked, this, [this] { ZapiszClick(); });
    top->addWidget(zapisz_btn);
    root->addLayout(top);

    PageControl1 = named(new QTabWidget(this), "PageControl1");
    root->addWidget(PageControl1, 1);
    auto* tab = new QWidget;
    PageControl1->addTab(tab, QStringLiteral("Dokument"));
    auto* uwagiTab = new QWidget;
    PageControl1->addTab(uwagiTab, QStringLiteral("Uwagi"));
    Uwagi_Memo = named(new platform::DBMemo(uwagiTab), "Uwagi_Memo");
    (new QVBoxLayout(uwagiTab))->addWidget(Uwagi_Memo);
    auto* body = new QVBoxLayout(tab);

    // Number, kind, dates, place.
    auto* head = new QHBoxLayout;
    doc_label = named(new QLabel(tab), "doc_label");
    doc_label->setFont(tf);
    head->addWidget(doc_label);
    NR1_Edit = named(new platform::DBLineEdit(tab), "NR1_Edit");
    NR1_Edit->setMaximumWidth(80);
    NR2_Edit = named(new platform::DBLineEdit(tab), "NR2_Edit");
    NR2_Edit->setMaximumWidth(100);
    head->addWidget(NR1_Edit);
    head->addWidget(NR2_Edit);
    symbol_DBEdit = named(new QComboBox(tab), "symbol_DBEdit");
    // Must stay editable: an editable combo box owns a line edit, and the connection to
    // symbol_DBEdit->lineEdit() near the end of this method would get a null pointer without it.
    symbol_DBEdit->setEditable(true);
    symbol_Label = named(label(tab, QStringLiteral("Symbol"), 567, symbol_DBEdit), "symbol_Label");
    head->addWidget(symbol_Label);
    head->addWidget(symbol_DBEdit);
    proforma_cb = named(new platform::DBCheckBox(tab), "proforma_cb");
    proforma_cb->setText(QStringLiteral("pro forma"));
    proforma_cb->setValues(QStringLiteral("0"), QStringLiteral("1"));
    head->addWidget(proforma_cb);
    head->addStretch(1);
    Data_Edit = named(new platform::DBDateEdit(tab), "Data_Edit");
    Data_Edit->setMaximumWidth(130);
    head->addWidget(label(tab, QStringLiteral("Data"), 194, Data_Edit));
    head->addWidget(Data_Edit);
    Miejscowosc_Edit = named(new platform::DBLineEdit(tab), "Miejscowosc_Edit");
    head->addWidget(label(tab, QStringLiteral("Miejscowość"), 383, Miejscowosc_Edit));
    head->addWidget(Miejscowosc_Edit);
    // The sale date and its caption sit in a panel of their own, so one setVisible on the panel
    // shows or hides both and the rest of the header row closes up.
    faktura_panel1 = named(new QWidget(tab), "faktura_panel1");
    auto* fp = new QHBoxLayout(faktura_panel1);
    fp->setContentsMargins(0, 0, 0, 0);
    DataSprzedazy_Edit = named(new platform::DBDateEdit(faktura_panel1), "DataSprzedazy_Edit");
    DataSprzedazy_Edit->setMaximumWidth(130);
    fp->addWidget(label(faktura_panel1, QStringLiteral("Data sprzedaży"), 415, DataSprzedazy_Edit));
    fp->addWidget(DataSprzedazy_Edit);
    head->addWidget(faktura_panel1);
    body->addLayout(head);

    // Buyer, currency, payment, advance.
    auto* groups = new QHBoxLayout;
    auto* nabywca = named(new QGroupBox(QStringLiteral("Nabywca"), tab), "Nabywca_GB", 422);
    auto* nl = new QGridLayout(nabywca);
    Klient_SB = named(new QToolButton(nabywca), "Klient_SB");
    Klient_SB->setText(QStringLiteral("..."));
    platform::connectGuarded(Klient_SB, &QToolButton::clicked, this, &TFFaktura::Klient_SBClick);
    klient_memo = named(new QPlainTextEdit(nabywca), "klient_memo");
    // The buyer's text is for display. Another buyer is picked with the button beside it, which
    // runs Klient_SBClick.
    klient_memo->setReadOnly(true);
    klient_memo->setMaximumHeight(110);
    KlientAdres_Edit = named(new platform::DBLookupEdit(nabywca), "KlientAdres_Edit");
    nl->addWidget(klient_memo, 0, 0, 1, 2);
    nl->addWidget(Klient_SB, 0, 2, Qt::AlignTop);
    nl->addWidget(label(nabywca, QStringLiteral("Adres dostawy"), 517, KlientAdres_Edit), 1, 0);
    nl->addWidget(KlientAdres_Edit, 1, 1, 1, 2);
    groups->addWidget(nabywca, 2);

    auto* right = new QVBoxLayout;
    Waluta_GB = named(new QGroupBox(QStringLiteral("Waluta"), tab), "Waluta_GB", 37);
    auto* wl = new QGridLayout(Waluta_GB);
    Waluta_CB = named(new QComboBox(Waluta_GB), "Waluta_CB");
    Kurs_Edit = named(new QLineEdit(Waluta_GB), "Kurs_Edit");
    Wal1_label = named(new QLabel(Waluta_GB), "Wal1_label");
    fakturaWaluta_CB = named(new TKXCheckBoxInifile(Waluta_GB), "fakturaWaluta_CB", 388);
    fakturaWaluta_CB->setText(QStringLiteral("Ceny w walucie dodatkowej"));
    // Section and ident name the entry this check box stands for, which makes the option a setting
    // of the program and not a column of the invoice.
    fakturaWaluta_CB->setSection(QStringLiteral("opcjefaktura"));
    fakturaWaluta_CB->setIdent(QStringLiteral("ceny_waluta_dodatkowa"));
    wl->addWidget(Waluta_CB, 0, 0);
    wl->addWidget(label(Waluta_GB, QStringLiteral("Kurs"), 39, Kurs_Edit), 0, 1);
    wl->addWidget(Kurs_Edit, 0, 2);
    wl->addWidget(Wal1_label, 0, 3);
    wl->addWidget(fakturaWaluta_CB, 1, 0, 1, 4);
    right->addWidget(Waluta_GB);

    Platnosc_GB = named(new QGroupBox(QStringLiteral("Płatność"), tab), "Platnosc_GB", 10602);
    auto* pl = new QGridLayout(Platnosc_GB);
    Platnosc_CB = named(new QComboBox(Platnosc_GB), "Platnosc_CB");
    termin_Edit = named(new platform::DBDateEdit(Platnosc_GB), "termin_Edit");
    pl->addWidget(label(Platnosc_GB, QStringLiteral("Sposób zapłaty"), 235, Platnosc_CB), 0, 0);
    pl->addWidget(Platnosc_CB, 0, 1, 1, 5);
    pl->addWidget(label(Platnosc_GB, QStringLiteral("Termin zapłaty"), 236, termin_Edit), 1, 0);
    pl->addWidget(termin_Edit, 1, 1);
    // Columns 0 and 1 of row 1 hold the caption and the date. The three buttons take columns 2, 3
    // and 4, and col is then 5 for the "Dni" caption, which matches the payment combo above
    // spanning columns 1 to 5.
    int col = 2;
    // Each tuple carries the address of the member pointer, so the loop fills sb7, sb14 and sb21
    // themselves. A further term needs a field, a tuple here and one more column in the combo's
    // span.
    for (auto [b, name, dni] : {std::tuple{&sb7, "sb7", 7}, std::tuple{&sb14, "sb14", 14}, std::tuple{&sb21, "sb21", 21}}) {
        *b = named(new QToolButton(Platnosc_GB), name);
        (*b)->setText(QString::number(dni));
        // A plain copy for the lambda to capture: before C++20 a structured binding such as dni
        // cannot be captured.
        const int d = dni;
        platform::connectGuarded(*b, &QToolButton::clicked, this, [this, d] {
            // Clicking a tool button does not take the focus by default, so an editor with freshly
            // typed text would keep it unapplied. Moving the focus first makes that editor finish,
            // for example the rate or the advance, before the term is set and the header is shown
            // again.
            termin_Edit->lineEdit()->setFocus();
            m_core->UstawTermin(d);
            pokazNaglowek();
        });
        pl->addWidget(*b, 1, col++);
    }
    pl->addWidget(label(Platnosc_GB, QStringLiteral("Dni"), 32), 1, col);
    Zaplacone_cb = named(new platform::DBCheckBox(Platnosc_GB), "Zaplacone_cb", 602);
    Zaplacone_cb->setText(QStringLiteral("Zapłacone"));
    pl->addWidget(Zaplacone_cb, 2, 0, 1, 3);
    right->addWidget(Platnosc_GB);

    zaliczka_panel = named(new QWidget(tab), "zaliczka_panel");
    auto* zl = new QHBoxLayout(zaliczka_panel);
    zl->setContentsMargins(0, 0, 0, 0);
    Zaliczka_Edit = named(new QLineEdit(zaliczka_panel), "Zaliczka_Edit");
    zl->addWidget(label(zaliczka_panel, QStringLiteral("Zaliczka"), 238, Zaliczka_Edit));
    zl->addWidget(Zaliczka_Edit);
    right->addWidget(zaliczka_panel);
    groups->addLayout(right, 2);
    body->addLayout(groups);

    // Lines.
    XDBNavigator1 = named(new platform::DbNavigator(tab), "XDBNavigator1");
    // The set is limited to the buttons that change lines. Post is the one that takes a line which
    // typing in the price editor has put into edit state.
    XDBNavigator1->setVisibleButtons({platform::DbNavigator::Insert, platform::DbNavigator::Delete,
                                      platform::DbNavigator::Edit, platform::DbNavigator::Post,
                                      platform::DbNavigator::Cancel});
    body->addWidget(XDBNavigator1, 0, Qt::AlignLeft);
    El_DBG = named(new platform::DataGrid(tab), "El_DBG");
    El_DBG->setLayoutSection(QStringLiteral("FFaktura.El_DBG"));
    // FAKTURAEL_ID identifies a line for the grid, so a row can be recognised by its key and not
    // by its position, which shifts when lines are added or deleted.
    El_DBG->setKeyFields(QStringLiteral("FAKTURAEL_ID"));
    El_DBG->setTitleSort(false);
    body->addWidget(El_DBG, 1);
    // The price editor is a child of the grid, so its position is in the grid's coordinates and it
    // is clipped and moved with it. It starts hidden and disabled, and its key and focus events
    // pass through this window's eventFilter.
    Cena_edit = named(new QLineEdit(El_DBG), "Cena_edit");
    Cena_edit->hide();
    Cena_edit->setEnabled(false);
    Cena_edit->installEventFilter(this);
    // A price typed puts the line into edit state (the navigator's ✓ then takes it).
    platform::connectGuarded(Cena_edit, &QLineEdit::textEdited, this, [this] {
        zdb::Dataset& el = m_core->FakturaEl_IBQ;
        // textEdited comes from typing and not from setText, so filling the editor with the
        // current price does not start an edit. The tests leave out a closed dataset, one without
        // lines, where there is no row to edit, and a line that is already being edited.
        if (m_cenaOpen && el.isOpen() && !el.isEmpty() && !el.isEditing()) el.edit();
    });

    // Issuer, receiver, remarks.
    auto* foot = new QGridLayout;
    Handlowiec_Edit = named(new platform::DBLineEdit(tab), "Handlowiec_Edit");
    // Read-only is set twice for two layers: on the data link, which stands between the field and
    // the control, and on the widget, which then refuses typing.
    Handlowiec_Edit->dataLink().setReadOnly(true);
    Handlowiec_Edit->setReadOnly(true);
    Odebral_Edit = named(new platform::DBLineEdit(tab), "Odebral_Edit");
    UwagiStopka_Memo = named(new platform::DBMemo(tab), "UwagiStopka_Memo");
    UwagiStopka_Memo->setMaximumHeight(60);
    foot->addWidget(label(tab, QStringLiteral("Sporządził(a)"), 196, Handlowiec_Edit), 0, 0);
    foot->addWidget(Handlowiec_Edit, 0, 1);
    foot->addWidget(label(tab, QStringLiteral("Odebrał(a)"), TFakturaLogika::kTxtOdebral, Odebral_Edit), 0, 2);
    foot->addWidget(Odebral_Edit, 0, 3);
    foot->addWidget(label(tab, QStringLiteral("Uwagi"), 118, UwagiStopka_Memo), 1, 0);
    foot->addWidget(UwagiStopka_Memo, 1, 1, 1, 3);
    body->addLayout(foot);

    wybierz_pm = named(new QMenu(this), "wybierz_pm");
    dodatki_Action = named(wybierz_pm->addAction(QStringLiteral("Dodatki")), "dodatki_Action", 93);
    dodatki_Action->setShortcut(QKeySequence(Qt::Key_F1));
    uslugi_Action = named(wybierz_pm->addAction(QStringLiteral("Usługi")), "uslugi_Action", 94);
    uslugi_Action->setShortcut(QKeySequence(Qt::Key_F2));
    // Both menu actions share one method, and the group passed decides which part of the price
    // list is offered.
    platform::connectGuarded(dodatki_Action, &QAction::triggered, this, [this] { DodajPozycjeZCennika(gDodatki); });
    platform::connectGuarded(uslugi_Action, &QAction::triggered, this, [this] { DodajPozycjeZCennika(gUslugi); });

    // Typing into a header editor marks the invoice changed.
    for (QLineEdit* e : {static_cast<QLineEdit*>(NR1_Edit), static_cast<QLineEdit*>(NR2_Edit),
                         static_cast<QLineEdit*>(Miejscowosc_Edit), static_cast<QLineEdit*>(Odebral_Edit),
                         static_cast<QLineEdit*>(KlientAdres_Edit), Data_Edit->lineEdit(),
                         DataSprzedazy_Edit->lineEdit(), termin_Edit->lineEdit()})
        platform::connectGuarded(e, &QLineEdit::textEdited, this, [this] { m_core->SetBylaZmiana(true); });
    // clicked is emitted for a user's click but not for setChecked, so showing a record in these
    // boxes does not mark the invoice as changed.
    for (QCheckBox* c : {static_cast<QCheckBox*>(proforma_cb), static_cast<QCheckBox*>(Zaplacone_cb)})
        platform::connectGuarded(c, &QCheckBox::clicked, this, [this] { m_core->SetBylaZmiana(true); });
    // The signal reports changes of the document's modified flag. Loading text with setPlainText
    // resets the flag, which arrives here as false and is ignored; the first keystroke after that
    // gives true and marks the invoice. textChanged would fire for loading too.
    for (QPlainTextEdit* m : {static_cast<QPlainTextEdit*>(UwagiStopka_Memo), static_cast<QPlainTextEdit*>(Uwagi_Memo)})
        platform::connectGuarded(m, &QPlainTextEdit::modificationChanged, this, [this](bool on) {
            if (on)
                m_core->SetBylaZmiana(true);
        });
    platform::connectGuarded(Kurs_Edit, &QLineEdit::editingFinished, this, [this] {
        // Typing sets the line edit's modified flag and setText clears it, so a rate that was
        // merely shown is not applied again when the field is left. m_loading covers the time
        // while the window fills its editors.
        if (m_loading || !Kurs_Edit->isModified())
            return;
        // Cleared before the rate is applied, so a second editingFinished, such as Return followed
        // by leaving the field, finds nothing to do. The header is shown again afterwards because
        // the rate also affects other values in it.
        Kurs_Edit->setModified(false);
        m_core->UstawKurs(Kurs_Edit->text());
        pokazNaglowek();
    });
    platform::connectGuarded(Zaliczka_Edit, &QLineEdit::editingFinished, this, [this] {
        if (m_loading || !Zaliczka_Edit->isModified())
            return;
        // The same order as for the rate: clear the flag, hand the raw text to the invoice, then
        // show what the invoice made of it.
        Zaliczka_Edit->setModified(false);
        m_core->UstawZaliczke(Zaliczka_Edit->text());
        pokazNaglowek();
    });
    // activated is emitted when the user picks an entry, not when code changes the index, so
    // pokazNaglowek can select the invoice's currency without coming back here.
    platform::connectGuarded(Waluta_CB, &QComboBox::activated, this, [this] {
        if (m_loading)
            return;
        m_core->UstawWalute(Waluta_CB->currentText());
        pokazNaglowek();
    });
    platform::connectGuarded(Platnosc_CB, &QComboBox::activated, this, [this] {
        if (m_loading)
            return;
        // The payment is passed as the item's data and not as its caption, so the items must be
        // filled with their symbol as user data. The currency above goes by its visible text
        // instead.
        m_core->UstawPlatnosc(Platnosc_CB->currentData().toString());
        pokazNaglowek();
    });
    // The combo box is no data control, so its text is written to SYMBOL by hand. Listening to its
    // line edit covers a typed symbol and one picked from the list, as both end up there when the
    // field is left.
    platform::connectGuarded(symbol_DBEdit->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (!m_loading)
            zapiszPole(QStringLiteral("SYMBOL"), symbol_DBEdit->currentText());
    });

    // Escape closes the window wherever the focus is (with the question).
    auto* esc = new QAction(this);
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    esc->setShortcutContext(Qt::WindowShortcut);
    platform::connectGuarded(esc, &QAction::triggered, this, [this] {
        // With the price editor open, the first Escape closes just that editor, without moving on;
        // the next one reaches reject(), which goes through the overridden done().
        if (m_cenaOpen) {
            zamknijEdytorCeny(false);
            return;
        }
        reject();
    });
    addAction(esc);
}
