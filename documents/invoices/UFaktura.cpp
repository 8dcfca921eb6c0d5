#include "documents/invoices/UFaktura.h"

#include "common/AppError.h"
#include "common/Common.h"
#include "common/FormPlacement.h"
#include "common/Money.h"
#include "common/Options.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "controls/KXCheckBoxIniFile.h"
#include "controls/KXIniFile.h"
#include "documents/model/DokumentHooks.h"
#include "documents/model/UDokumentContext.h"
#include "documents/choosers/UWybierz1.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/Guarded.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TFFaktura* FFaktura = nullptr;

TFakturaHooks& FakturaHooks()
{
    static TFakturaHooks hooks;
    return hooks;
}

namespace {


QString F(const char* s) { return QString::fromLatin1(s); }

template <class W>
W* named(W* w, const char* name, int textId = 0)
{
    w->setObjectName(QString::fromLatin1(name));
    if (textId)
        setTextId(w, textId);
    return w;
}

QLabel* label(QWidget* parent, const QString& text, int id, QWidget* buddy = nullptr)
{
    auto* l = new QLabel(text, parent);
    if (id)
        setTextId(l, id);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

// Keeps a flag set for its lifetime.
struct Flag {
    bool& f;
    explicit Flag(bool& b) : f(b) { f = true; }
    ~Flag() { f = false; }
};

}  // namespace

TFFaktura::TFFaktura(QWidget* owner, TDokumentMainServices& main)
    : QDialog(owner),
      m_core(std::make_unique<TFakturaLogika>(main)),
      FAKTURA_ID(m_core->FAKTURA_ID),
      KLIENT_ID(m_core->KLIENT_ID)
{
    FFaktura = this;
    setObjectName(QStringLiteral("FFaktura"));
    setupUi();
    TranslateForm(this);
    PageControl1->setTabText(0, Translate(QStringLiteral("Dokument"), 15));
    PageControl1->setTabText(1, Translate(QStringLiteral("Uwagi"), 118));
    // The symbol is kept only in the Slovak and Czech interfaces.
    const bool symbol = UiLanguageCode == QLatin1String("SK") || UiLanguageCode == QLatin1String("CZ");
    symbol_Label->setVisible(symbol);
    symbol_DBEdit->setVisible(symbol);
    symbol_DBEdit->setEnabled(symbol);
    if (symbol && UserIni)
        symbol_DBEdit->addItems(UserIni->keys(QStringLiteral("FakturaSymbol")));
    RestoreFormPlacement(this);
    m_ini = std::make_unique<TKXIniFile>();
    m_ini->setFileName(UserIni ? UserIni->fileName() : UserIniPath());
    m_ini->open();
    fakturaWaluta_CB->setIniFileSource(m_ini.get());
    fakturaWaluta_CB->loadFromIniFile();

    m_core->onBylaZmiana = [this](bool v) { zapisz_btn->setEnabled(v); };
    m_core->onSumy = [this] { pokazStopki(); };
    zapisz_btn->setEnabled(false);
    SetFakturaTyp(ftFaktura);
    El_DBG->setFocus();
}

TFFaktura::~TFFaktura()
{
    if (FFaktura == this)
        FFaktura = nullptr;
    El_DBG->setDataset(nullptr);
    XDBNavigator1->setDataset(nullptr);
}

void TFFaktura::setupUi()
{
    setWindowTitle(Translate(QStringLiteral("Faktura"), TFakturaLogika::kTxtFaktura));
    resize(1100, 760);
    auto* root = new QVBoxLayout(this);

    // Title and actions.
    auto* top = new QHBoxLayout;
    title_Label = named(new QLabel(this), "title_Label");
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
        addAction(a);
    }
    platform::connectGuarded(Podglad_Action, &QAction::triggered, this, [this] { Drukuj(TFakturaWydruk::Podglad); });
    platform::connectGuarded(drukuj_Action, &QAction::triggered, this, [this] { Drukuj(TFakturaWydruk::Drukuj); });
    platform::connectGuarded(word_Action, &QAction::triggered, this, [this] { Drukuj(TFakturaWydruk::Word); });
    top->addWidget(bar);
    zapisz_btn = named(new QPushButton(QStringLiteral("Zapisz"), this), "zapisz_btn", 129);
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
    fakturaWaluta_CB->setSection(QStringLiteral("opcjefaktura"));
    fakturaWaluta_CB->setIdent(QStringLiteral("ceny_waluta_dodatkowa"));
    wl->addWidget(Waluta_CB, 0, 0);
    wl->addWidget(label(Waluta_GB, QStringLiteral("Kurs"), 39, Kurs_Edit), 0, 1);
    wl->addWidget(Kurs_Edit, 0, 2);
    wl->addWidget(Wal1_label, 0, 3);
    wl->addWidget(fakturaWaluta_CB, 1, 0, 1, 4);
    right->addWidget(Waluta_GB);

    Platnosc_GB = named(new QGroupBox(QStringLiteral("Płatność"), tab), "Platnosc_GB", 235);
    auto* pl = new QGridLayout(Platnosc_GB);
    Platnosc_CB = named(new QComboBox(Platnosc_GB), "Platnosc_CB");
    termin_Edit = named(new platform::DBDateEdit(Platnosc_GB), "termin_Edit");
    pl->addWidget(label(Platnosc_GB, QStringLiteral("Sposób zapłaty"), 235, Platnosc_CB), 0, 0);
    pl->addWidget(Platnosc_CB, 0, 1, 1, 5);
    pl->addWidget(label(Platnosc_GB, QStringLiteral("Termin zapłaty"), 236, termin_Edit), 1, 0);
    pl->addWidget(termin_Edit, 1, 1);
    int col = 2;
    for (auto [b, name, dni] : {std::tuple{&sb7, "sb7", 7}, std::tuple{&sb14, "sb14", 14}, std::tuple{&sb21, "sb21", 21}}) {
        *b = named(new QToolButton(Platnosc_GB), name);
        (*b)->setText(QString::number(dni));
        const int d = dni;
        platform::connectGuarded(*b, &QToolButton::clicked, this, [this, d] {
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
    XDBNavigator1->setVisibleButtons({platform::DbNavigator::Insert, platform::DbNavigator::Delete,
                                      platform::DbNavigator::Edit, platform::DbNavigator::Post,
                                      platform::DbNavigator::Cancel});
    body->addWidget(XDBNavigator1, 0, Qt::AlignLeft);
    El_DBG = named(new platform::DataGrid(tab), "El_DBG");
    El_DBG->setLayoutSection(QStringLiteral("FFaktura.El_DBG"));
    El_DBG->setKeyFields(QStringLiteral("FAKTURAEL_ID"));
    El_DBG->setTitleSort(false);
    body->addWidget(El_DBG, 1);
    Cena_edit = named(new QLineEdit(El_DBG), "Cena_edit");
    Cena_edit->hide();
    Cena_edit->setEnabled(false);
    Cena_edit->installEventFilter(this);

    // Issuer, receiver, remarks.
    auto* foot = new QGridLayout;
    Handlowiec_Edit = named(new platform::DBLineEdit(tab), "Handlowiec_Edit");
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
    platform::connectGuarded(dodatki_Action, &QAction::triggered, this, [this] { DodajPozycjeZCennika(gDodatki); });
    platform::connectGuarded(uslugi_Action, &QAction::triggered, this, [this] { DodajPozycjeZCennika(gUslugi); });

    // Typing into a header editor marks the invoice changed.
    for (QLineEdit* e : {static_cast<QLineEdit*>(NR1_Edit), static_cast<QLineEdit*>(NR2_Edit),
                         static_cast<QLineEdit*>(Miejscowosc_Edit), static_cast<QLineEdit*>(Odebral_Edit),
                         static_cast<QLineEdit*>(KlientAdres_Edit), Data_Edit->lineEdit(),
                         DataSprzedazy_Edit->lineEdit(), termin_Edit->lineEdit()})
        platform::connectGuarded(e, &QLineEdit::textEdited, this, [this] { m_core->SetBylaZmiana(true); });
    for (QCheckBox* c : {static_cast<QCheckBox*>(proforma_cb), static_cast<QCheckBox*>(Zaplacone_cb)})
        platform::connectGuarded(c, &QCheckBox::clicked, this, [this] { m_core->SetBylaZmiana(true); });
    for (QPlainTextEdit* m : {static_cast<QPlainTextEdit*>(UwagiStopka_Memo), static_cast<QPlainTextEdit*>(Uwagi_Memo)})
        platform::connectGuarded(m, &QPlainTextEdit::modificationChanged, this, [this](bool on) {
            if (on)
                m_core->SetBylaZmiana(true);
        });
    platform::connectGuarded(Kurs_Edit, &QLineEdit::editingFinished, this, [this] {
        if (m_loading || !Kurs_Edit->isModified())
            return;
        Kurs_Edit->setModified(false);
        m_core->UstawKurs(Kurs_Edit->text());
        pokazNaglowek();
    });
    platform::connectGuarded(Zaliczka_Edit, &QLineEdit::editingFinished, this, [this] {
        if (m_loading || !Zaliczka_Edit->isModified())
            return;
        Zaliczka_Edit->setModified(false);
        m_core->UstawZaliczke(Zaliczka_Edit->text());
        pokazNaglowek();
    });
    platform::connectGuarded(Waluta_CB, &QComboBox::activated, this, [this] {
        if (m_loading)
            return;
        m_core->UstawWalute(Waluta_CB->currentText());
        pokazNaglowek();
    });
    platform::connectGuarded(Platnosc_CB, &QComboBox::activated, this, [this] {
        if (m_loading)
            return;
        m_core->UstawPlatnosc(Platnosc_CB->currentData().toString());
        pokazNaglowek();
    });
    platform::connectGuarded(symbol_DBEdit->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (!m_loading)
            zapiszPole(QStringLiteral("SYMBOL"), symbol_DBEdit->currentText());
    });

    // Escape closes the window wherever the focus is (with the question).
    auto* esc = new QAction(this);
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    esc->setShortcutContext(Qt::WindowShortcut);
    platform::connectGuarded(esc, &QAction::triggered, this, [this] {
        if (m_cenaOpen) {
            zamknijEdytorCeny(false);
            return;
        }
        reject();
    });
    addAction(esc);
}

void TFFaktura::SetFakturaTyp(TFakturaTyp typ)
{
    m_core->SetFakturaTyp(typ);
    const FakturaWidok w = TFakturaLogika::Widok(typ);
    title_Label->setText(w.tytul);
    doc_label->setText(w.tytul);
    setWindowTitle(w.tytul);
    for (QWidget* x : std::initializer_list<QWidget*>{Platnosc_GB})
        x->setVisible(w.platnosc), x->setEnabled(w.platnosc);
    Waluta_GB->setVisible(w.waluta);
    Waluta_GB->setEnabled(w.waluta);
    faktura_panel1->setVisible(w.dataSprzedazy);
    faktura_panel1->setEnabled(w.dataSprzedazy);
    zaliczka_panel->setVisible(w.zaliczka);
    zaliczka_panel->setEnabled(w.zaliczka);
    proforma_cb->setVisible(w.proforma);
    proforma_cb->setEnabled(w.proforma);
    if (El_DBG->dataset())
        for (const char* f : {"_cena_netto_wal", "_wartosc_netto_wal", "VAT", "_wartosc_vat_wal", "_wartosc_brutto_wal"})
            El_DBG->setColumnVisible(F(f), w.wartosci);
}

void TFFaktura::OpenTables()
{
    m_core->OpenTables();
    zdb::Dataset* h = &m_core->Faktura_IBQ;
    NR1_Edit->bind(h, QStringLiteral("NR1"));
    NR2_Edit->bind(h, QStringLiteral("NR2"));
    proforma_cb->bind(h, QStringLiteral("TYP"));
    Data_Edit->bind(h, QStringLiteral("DATA"));
    DataSprzedazy_Edit->bind(h, QStringLiteral("DATA_SPRZEDAZY"));
    termin_Edit->bind(h, QStringLiteral("DATA_ZAPLATY"));
    Miejscowosc_Edit->bind(h, QStringLiteral("MIEJSCOWOSC"));
    Zaplacone_cb->bind(h, QStringLiteral("ZAPLACONE"));
    Handlowiec_Edit->bind(h, QStringLiteral("HANDLOWIEC"));
    Odebral_Edit->bind(h, QStringLiteral("ODEBRAL"));
    UwagiStopka_Memo->bind(h, QStringLiteral("UWAGI_STOPKA"));
    Uwagi_Memo->bind(h, QStringLiteral("UWAGI"));
    KlientAdres_Edit->bind(h, QStringLiteral("KLIENT_ADRES"));
    KlientAdres_Edit->setList(&m_core->KlientAdres_IBQ, QStringLiteral("ADRES"));
    Wal1_label->setText(m_core->WalutaPodstawowa());
    {
        const Flag f(m_loading);
        Waluta_CB->clear();
        for (int r = 0; r < m_core->Waluta_IBQ.recordCount(); ++r)
            Waluta_CB->addItem(m_core->Waluta_IBQ.valueAt(r, m_core->Waluta_IBQ.fieldIndex(QStringLiteral("WALUTA"))).toString());
        Platnosc_CB->clear();
        zdb::Dataset& p = m_core->Platnosc_IBQ;
        for (int r = 0; r < p.recordCount(); ++r) {
            const QString symbol = p.valueAt(r, p.fieldIndex(QStringLiteral("PLATNOSC_SYMBOL"))).toString();
            const QString nazwa = p.valueAt(r, p.fieldIndex(QStringLiteral("NAZWA"))).toString();
            Platnosc_CB->addItem(nazwa.isEmpty() ? symbol : nazwa, symbol);
        }
    }
    QStringList vats;
    for (int r = 0; r < m_core->VAT_IBQ.recordCount(); ++r)
        vats << platform::formatNumber(m_core->VAT_IBQ.valueAt(r, 0));

    auto money = [](int, const QVariant& v) { return ProgramMoneyFormat().formatNumber(Currency::fromDouble(v.toDouble()), 2); };
    std::vector<platform::GridColumn> cols;
    auto add = [&](const char* field, const char* title, int id, int width) -> platform::GridColumn& {
        platform::GridColumn c;
        c.field = F(field);
        c.title = QString::fromUtf8(title);
        c.titleId = id;
        c.width = width;
        cols.push_back(c);
        return cols.back();
    };
    add("LP", "L.p.", 96, 40).readOnly = true;
    add("NAZWA", "Nazwa", 423, 300).ellipsis = true;
    add("PKWIU", "PKWIU", 381, 80);
    {
        auto& c = add("_cena_netto_wal", "Cena netto", 225, 100);
        c.readOnly = true;
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        c.displayText = money;
    }
    {
        auto& c = add("ILOSC", "Ilość", 224, 60);
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        c.numberKind = platform::NumberKind::Quantity;
    }
    add("_jmn", "j.m.", 112, 50).readOnly = true;
    for (auto [field, title, id] : {std::tuple{"_wartosc_netto_wal", "Wartość netto", 227},
                                    std::tuple{"VAT", "VAT", 113},
                                    std::tuple{"_wartosc_vat_wal", "Wartość VAT", 113},
                                    std::tuple{"_wartosc_brutto_wal", "Wartość brutto", 228}}) {
        auto& c = add(field, title, id, 100);
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        if (QString::fromLatin1(field) == QLatin1String("VAT")) {
            c.pickList = vats;
            c.width = 50;
        } else {
            c.readOnly = true;
            c.displayText = money;
        }
    }
    cols.back().footerBold = true;
    El_DBG->setDataset(&m_core->FakturaEl_IBQ);
    El_DBG->setColumns(cols);
    El_DBG->setFootersVisible(true);
    XDBNavigator1->setDataset(&m_core->FakturaEl_IBQ);
    XDBNavigator1->beforeAction = [this](platform::DbNavigator::Button b) {
        if (b == platform::DbNavigator::Insert) {
            // A new line with its defaults; the menu offers to fill it from
            // the price list, or the user types it.
            platform::runGuarded(this, [this] {
                if (m_core->NowaPozycja()) wybierz_pm->popup(QCursor::pos());
            });
            return false;
        }
        if (b == platform::DbNavigator::Delete) {
            m_core->UsunPozycje();   // no question
            return false;
        }
        return true;
    };
    El_DBG->keyDown = [this](QKeyEvent* e, const QString& field) { return klawiszSiatki(e, field); };
    platform::connectGuarded(El_DBG, &platform::DataGrid::ellipsisClicked, this, [this] { wybierz_pm->popup(QCursor::pos()); });
    TranslateForm(this);
    SetFakturaTyp(m_core->FakturaTyp());
    pokazNaglowek();
    pokazStopki();
    m_core->SetBylaZmiana(false);
}

void TFFaktura::NowaFaktura()
{
    m_core->NowaFaktura();
    pokazNaglowek();
}

void TFFaktura::pokazNaglowek()
{
    const Flag f(m_loading);
    zdb::Dataset& h = m_core->Faktura_IBQ;
    const bool row = h.isOpen() && (!h.isEmpty() || h.isEditing());
    auto text = [&](const char* field) { return row ? h.field(F(field)).asString() : QString(); };
    symbol_DBEdit->setEditText(text("SYMBOL"));
    Waluta_CB->setCurrentIndex(Waluta_CB->findText(text("WALUTA")));
    Kurs_Edit->setText(row ? ProgramMoneyFormat().formatKind(m_core->Kurs(), platform::NumberKind::Rate) : QString());
    Platnosc_CB->setCurrentIndex(Platnosc_CB->findData(text("PLATNOSC_SYMBOL")));
    Zaliczka_Edit->setText(ProgramMoneyFormat().formatNumber(m_core->ZaliczkaWal(), 2));
    Klient_SB->setEnabled(static_cast<bool>(DokumentHooks().wybierzKlienta));
    for (QAction* x : {Podglad_Action, drukuj_Action, word_Action})
        x->setEnabled(static_cast<bool>(FakturaHooks().drukuj));
    pokazDaneKlienta();
}

void TFFaktura::pokazDaneKlienta()
{
    klient_memo->setPlainText(m_core->DaneKlienta());
    QTextCursor c = klient_memo->textCursor();
    c.movePosition(QTextCursor::Start);
    c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    klient_memo->setTextCursor(c);
}

void TFFaktura::pokazStopki()
{
    if (!El_DBG || !El_DBG->dataset())
        return;
    El_DBG->setFooter(QStringLiteral("_wartosc_netto_wal"), m_core->StopkaNetto());
    El_DBG->setFooter(QStringLiteral("_wartosc_vat_wal"), m_core->StopkaVat());
    El_DBG->setFooter(QStringLiteral("_wartosc_brutto_wal"), m_core->StopkaBrutto());
}

void TFFaktura::zapiszPole(const QString& field, const QVariant& value)
{
    zdb::Dataset& h = m_core->Faktura_IBQ;
    if (!h.isOpen() || (h.isEmpty() && !h.isEditing()))
        return;
    try {
        if (!h.isEditing())
            h.edit();
        h.field(field).setValue(value);
        m_core->SetBylaZmiana(true);
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
    pokazNaglowek();
}

// ---------------------------------------------------------------- lines

bool TFFaktura::klawiszSiatki(QKeyEvent* e, const QString& field)
{
    const int key = e->key();
    if (key == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier)) {
        El_DBG->nextColumn();
        return true;
    }
    if (key == Qt::Key_Backtab || (key == Qt::Key_Tab && (e->modifiers() & Qt::ShiftModifier))) {
        El_DBG->priorColumn();
        return true;
    }
    zdb::Dataset& l = m_core->FakturaEl_IBQ;
    const bool opens = key == Qt::Key_Backspace || key == Qt::Key_Space || key == Qt::Key_Delete ||
                       (key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z) ||
                       key == Qt::Key_F2;
    if (field == QLatin1String("_cena_netto_wal") && l.isOpen() && !l.isEmpty() && opens &&
        m_core->FakturaTyp() != ftWZ) {
        otworzEdytorCeny(e);
        return true;
    }
    if (key == Qt::Key_F1) {
        DodajPozycjeZCennika(gDodatki);
        return true;
    }
    if (key == Qt::Key_F2) {
        DodajPozycjeZCennika(gUslugi);
        return true;
    }
    return false;
}

void TFFaktura::otworzEdytorCeny(QKeyEvent* e)
{
    zdb::Dataset& l = m_core->FakturaEl_IBQ;
    Cena_edit->setText(ProgramMoneyFormat().formatNumber(l.field(QStringLiteral("_cena_netto_wal")).asCurrency(), 2));
    Cena_edit->setModified(false);
    const QRect r = El_DBG->cellRect(El_DBG->currentRow(), QStringLiteral("_cena_netto_wal"));
    Cena_edit->setGeometry(r.adjusted(-2, -2, 2, 2));
    El_DBG->attachOverlay(Cena_edit, QStringLiteral("_cena_netto_wal"));
    Cena_edit->setEnabled(true);
    Cena_edit->show();
    Cena_edit->setFocus();
    Cena_edit->selectAll();
    m_cenaOpen = true;
    // The key that opened the editor lands in it.
    if (e->key() != Qt::Key_F2) {
        QKeyEvent again(QEvent::KeyPress, e->key(), e->modifiers(), e->text());
        QApplication::sendEvent(Cena_edit, &again);
    }
}

void TFFaktura::zamknijEdytorCeny(bool next)
{
    if (!m_cenaOpen)
        return;
    m_cenaOpen = false;
    const QString text = Cena_edit->text();
    const bool changed = Cena_edit->isModified();
    El_DBG->detachOverlay(Cena_edit);
    Cena_edit->hide();
    Cena_edit->setEnabled(false);
    // Only a typed price is written back: leaving without typing keeps the exact stored price.
    if (changed) {
        try {
            m_core->UstawCeneNetto(text);
        } catch (const std::exception& ex) {
            ShowError(QString::fromUtf8(ex.what()));
            if (m_core->FakturaEl_IBQ.isEditing())
                m_core->FakturaEl_IBQ.cancel();
        }
    }
    El_DBG->setFocus();
    if (next)
        El_DBG->nextColumn();
}

bool TFFaktura::eventFilter(QObject* o, QEvent* e)
{
    if (o == Cena_edit) {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
                zamknijEdytorCeny(true);
                return true;
            }
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                zamknijEdytorCeny(false);
                return true;
            }
        } else if (e->type() == QEvent::FocusOut && m_cenaOpen) {
            zamknijEdytorCeny(false);
        }
    }
    return QDialog::eventFilter(o, e);
}

void TFFaktura::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;   // Enter never closes the window
    QDialog::keyPressEvent(e);
}

bool WybierzZCennika(QWidget* owner, TDokumentMainServices& main, TGrupa grupa, FakturaCennikPozycja& item)
{
    return TFWybierz1::Wybierz(
        owner, main,
        [grupa](TFWybierz1& w) {
            w.PARENT_SYMBOL = grupa == gDodatki ? QStringLiteral("DODATKI") : QStringLiteral("USLUGI");
            w.DO_OKNA = QStringLiteral("1");
            w.DO_OFERTY = QStringLiteral("1");
        },
        [&item](TFWybierz1& w) {
            zdb::Dataset& c = w.Cennik_IBQ;
            auto text = [&c](const char* f) { return c.hasField(F(f)) ? c.field(F(f)).asString() : QString(); };
            item.nazwa = text("CENNIK_NAZWA").trimmed().isEmpty() ? text("CENNIK_SYMBOL") : text("CENNIK_NAZWA");
            item.jm = text("JM");
            item.jmn = text("JMN");
            item.pkwiu = text("PKWIU");
            item.waluta = text("WALUTA");
            item.vat = c.field(QStringLiteral("VAT")).asDouble();
            item.cena = c.field(QStringLiteral("CENA")).asCurrency();
        });
}

void TFFaktura::DodajPozycjeZCennika(TGrupa grupa)
{
    FakturaCennikPozycja item;
    // The price-list chooser of the catalogue, unless the program put another in its place.
    const bool ok = FakturaHooks().wybierzZCennika ? FakturaHooks().wybierzZCennika(this, grupa, item)
                                                    : WybierzZCennika(this, m_core->main(), grupa, item);
    if (!ok)
        return;
    try {
        m_core->DodajPozycjeZCennika(item);
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
}

void TFFaktura::Klient_SBClick()
{
    if (!DokumentHooks().wybierzKlienta)
        return;
    const int wybrany = DokumentHooks().wybierzKlienta(this, m_core->Faktura_IBQ.field(QStringLiteral("KLIENT_ID")).asInteger());
    if (wybrany <= 0)
        return;
    try {
        m_core->UstawKlienta(wybrany);
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
    pokazNaglowek();
}

// ---------------------------------------------------------------- saving, printing, closing

bool TFFaktura::ZapiszClick()
{
    try {
        m_core->Zapisz();
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
        return false;
    }
    if (symbol_DBEdit->isEnabled() && UserIni) {
        const QString s = symbol_DBEdit->currentText();
        symbol_DBEdit->clear();
        symbol_DBEdit->addItems(UserIni->keys(QStringLiteral("FakturaSymbol")));
        symbol_DBEdit->setEditText(s);
    }
    pokazNaglowek();
    return true;
}

void TFFaktura::Drukuj(TFakturaWydruk wydruk)
{
    if (m_drukowanie || !FakturaHooks().drukuj)
        return;
    const Flag f(m_drukowanie);
    try {
        m_core->Zapisz();
        pokazNaglowek();
        m_core->Podsumuj();
        FakturaHooks().drukuj(this, *m_core, wydruk);
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
}

void TFFaktura::done(int r)
{
    if (m_closing)
        return;
    if (m_cenaOpen)
        zamknijEdytorCeny(false);
    bool accepted = false;
    if (!m_core->Zamknij(accepted))
        return;   // Cancel, or a failed save: the window stays with its work
    const Flag f(m_closing);
    try {
        SaveFormPlacement(this);
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
    Q_UNUSED(r);
    QDialog::done(accepted ? QDialog::Accepted : QDialog::Rejected);
}

bool OtworzFakture(QWidget* owner, TDokumentMainServices& main, TFakturaTyp typ, int klientId, int fakturaId, bool nowa)
{
    TFFaktura f(owner, main);
    f.KLIENT_ID = klientId;
    f.SetFakturaTyp(typ);
    f.FAKTURA_ID = nowa ? 0 : fakturaId;
    f.OpenTables();
    if (nowa)
        f.NowaFaktura();
    return f.exec() == QDialog::Accepted;
}
