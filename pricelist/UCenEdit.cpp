/*
 * Builds and runs the price list item dialog, which works in two modes chosen by the number of
 * symbols in SelList. With none or one it edits a whole item: names, price, picture, parameters
 * and the systems it is restricted to. With several it shows the system list alone and applies
 * that list to all the selected items. Uruchom fills the keys, openTables loads data and shapes
 * the tabs, and Zapisz writes the result. The system list is held in systemcennik_cds, whose edits
 * reach the database when Zapisz calls ZapiszSystemy.
 */
#include "pricelist/UCenEdit.h"

#include <QAction>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

#include "common/Common.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "documents/model/UDokumentContext.h"
#include "documents/choosers/UWybierzSystem.h"
#include "platform/db/Database.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/Guarded.h"
#include "pricelist/CennikHooks.h"

namespace cennik {

TFCenEdit::TFCenEdit(QWidget* owner, TDokumentMainServices& main)
    : TKatalogEdytor(owner, main), Cennik_IBQ(main.IBDatabase1()), CennikNazwa_IBQ(main.IBDatabase1()),
      CennikParam_IBQ(main.IBDatabase1()), Waluta_IBQ(main.IBDatabase1()), Vat_IBQ(main.IBDatabase1()),
      jm_IBQ(main.IBDatabase1()), Jezyk_IBQ(main.IBDatabase1()), systemcennik_cds(main.IBDatabase1())
{
    setObjectName(QStringLiteral("FCenEdit"));
    setWindowTitle(QStringLiteral("Cennik"));
    setTextId(this, 6);
    // The datasets are configured before the handlers below are attached and before any widget is
    // bound to their fields.
    UstawZbioryEdytoraPozycji(Cennik_IBQ, CennikNazwa_IBQ, CennikParam_IBQ, Waluta_IBQ, Vat_IBQ, jm_IBQ, Jezyk_IBQ,
                              systemcennik_cds);
    // Runs when Cennik_IBQ.insert() starts a row, so whatever NowaPozycja reads (LP, the group and
    // the open lookup lists) must be ready before the insert.
    Cennik_IBQ.onNewRecord = [this](zdb::Dataset&) { NowaPozycja(); };
    // A parameter needs the item stored first (its key is the item's).
    CennikParam_IBQ.beforeInsert = [this](zdb::Dataset&) {
        if (!postujPozycje()) throw zdb::AbortOperation();
    };
    // A row posted in this dialog counts as held by every selected item: with three items selected
    // it gets COUNT 3. For a new item SelList is empty, and the lower bound gives 1 instead of 0.
    systemcennik_cds.beforePost = [this](zdb::Dataset& d) {
        d.field(QStringLiteral("COUNT")).setInteger(std::max(1, SelList.Count()));
    };

    UstawBledyRekordu(Cennik_IBQ, bledy::Cennik);
    // The item has to be posted before a name can refer to its CENNIK_SYMBOL. When that succeeds,
    // focus goes back to the name grid so that typing can go on there; a false result reports that
    // the item was not stored.
    UstawNazwy(CennikNazwa_IBQ, bledy::CennikNazwa, QString(), {QStringLiteral("CENNIK_SYMBOL")}, Cennik_IBQ, [this] {
        if (!postujPozycje()) return false;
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
    Lp_DBEdit = DodajPole(Ogolne_Tab, form, "Lp_DBEdit", Cennik_IBQ, QStringLiteral("LP"), QStringLiteral("Lp."), 96);
    CennikSymbol_DBEdit = DodajPole(Ogolne_Tab, form, "CennikSymbol_DBEdit", Cennik_IBQ,
                                    QStringLiteral("CENNIK_SYMBOL"), QStringLiteral("Symbol"), 389);
    UstawSymbol(CennikSymbol_DBEdit, KlawiszeSymbolu::Male);
    Symbol_DBEdit = DodajPole(Ogolne_Tab, form, "Symbol_DBEdit", Cennik_IBQ, QStringLiteral("SYMBOL"),
                              QStringLiteral("Symbol 2"), 10606);
    UstawSymbol(Symbol_DBEdit, KlawiszeSymbolu::Male);
    Pkwiu_DBEdit = DodajPole(Ogolne_Tab, form, "Pkwiu_DBEdit", Cennik_IBQ, QStringLiteral("PKWIU"),
                             QStringLiteral("PKWiU"), 0);
    Nazwa_DBG = BudujSiatkeNazw(Ogolne_Tab, CennikNazwa_IBQ, Jezyk_IBQ, Nazwa_DBN, "Nazwa_DBG", "Nazwa_DBN");
    ol->addWidget(Nazwa_DBN);
    ol->addWidget(Nazwa_DBG, 1);
    PageControl1->addTab(Ogolne_Tab, QStringLiteral("Ogólne"));
    setTextId(Ogolne_Tab, 511);

    // "Cena"
    Cena_Tab = new QWidget(PageControl1);
    Cena_Tab->setObjectName(QStringLiteral("Cena_Tab"));
    auto* cl = new QVBoxLayout(Cena_Tab);
    auto* cf = new QFormLayout;
    cl->addLayout(cf);
    auto* cenaRow = new QHBoxLayout;
    Cena_DBEdit = new platform::DBLineEdit(Cena_Tab);
    Cena_DBEdit->setObjectName(QStringLiteral("Cena_DBEdit"));
    Cena_DBEdit->bind(&Cennik_IBQ, QStringLiteral("CENA"));
    Cena_DBEdit->setNumberKind(platform::NumberKind::Money);
    Cena_Label = new QLabel(Cena_Tab);
    Cena_Label->setObjectName(QStringLiteral("Cena_Label"));
    cenaRow->addWidget(Cena_DBEdit);
    cenaRow->addWidget(Cena_Label);
    cenaRow->addStretch(1);
    auto* cenaL = new QLabel(QStringLiteral("Cena"), Cena_Tab);
    setTextId(cenaL, 110);
    cf->addRow(cenaL, cenaRow);
    // This field is built by hand because it shares its row with Cena_Label, so it is registered
    // here under its column name.
    RejestrujPole(QStringLiteral("CENA"), Cena_DBEdit);
    // Holds what belongs to the price except the price row itself. openTables can therefore hide
    // the whole panel for some groups and leave Cena_DBEdit visible, with "%" beside it where the
    // group calls for that.
    cena_panel = new QWidget(Cena_Tab);
    cena_panel->setObjectName(QStringLiteral("cena_panel"));
    auto* cp = new QVBoxLayout(cena_panel);
    cp->setContentsMargins(0, 0, 0, 0);
    auto* pf = new QFormLayout;
    cp->addLayout(pf);
    // Creates one lookup combo and stores it through the reference to the member pointer. It is
    // bound to its item field here, but gets its list of choices later, from setList in
    // openTables, once the list datasets are open. An id of 0 would leave the caption without a
    // text id.
    auto lookup = [&](platform::DBLookupCombo*& c, const char* name, const QString& field, const QString& caption,
                      int id) {
        c = new platform::DBLookupCombo(cena_panel);
        c->setObjectName(QString::fromLatin1(name));
        c->bind(&Cennik_IBQ, field);
        auto* l = new QLabel(caption, cena_panel);
        if (id) setTextId(l, id);
        pf->addRow(l, c);
    };
    lookup(Waluta_DBLCB, "Waluta_DBLCB", QStringLiteral("WALUTA"), QStringLiteral("Waluta"), 37);
    lookup(Vat_DBLCB, "Vat_DBLCB", QStringLiteral("VAT"), QStringLiteral("VAT"), 33);
    lookup(Jm_DBLCB, "Jm_DBLCB", QStringLiteral("JM"), QStringLiteral("J.m."), 112);
    Tab_DBCB = new platform::DBCheckBox(cena_panel);
    Tab_DBCB->setObjectName(QStringLiteral("Tab_DBCB"));
    Tab_DBCB->setText(QStringLiteral("Ceny w tabeli"));
    setTextId(Tab_DBCB, 88);
    Tab_DBCB->bind(&Cennik_IBQ, QStringLiteral("TAB"));
    pf->addRow(QString(), Tab_DBCB);
    ilosc_panel = new QWidget(cena_panel);
    ilosc_panel->setObjectName(QStringLiteral("ilosc_panel"));
    auto* il = new QHBoxLayout(ilosc_panel);
    il->setContentsMargins(0, 0, 0, 0);
    auto* iloscL = new QLabel(QStringLiteral("Ilość"), ilosc_panel);
    setTextId(iloscL, 224);
    Ilosc_DBMemo = new platform::DBMemo(ilosc_panel);
    Ilosc_DBMemo->setObjectName(QStringLiteral("Ilosc_DBMemo"));
    Ilosc_DBMemo->bind(&Cennik_IBQ, QStringLiteral("FILOSC"));
    // Room for two text lines plus 12 pixels: a font height of 16 gives 16 * 2 + 12 = 44.
    Ilosc_DBMemo->setFixedHeight(Ilosc_DBMemo->fontMetrics().height() * 2 + 12);
    Ilosc_Btn = new QPushButton(QStringLiteral("Fx"), ilosc_panel);
    Ilosc_Btn->setObjectName(QStringLiteral("Ilosc_Btn"));
    Ilosc_Btn->setFixedWidth(32);
    // The formula editor is an optional hook. The button is enabled if the hook is set when the
    // dialog is built, and the click handler checks it again.
    Ilosc_Btn->setEnabled(bool(cennikDialogs().fxEdit));
    il->addWidget(iloscL);
    il->addWidget(Ilosc_DBMemo, 1);
    il->addWidget(Ilosc_Btn, 0, Qt::AlignTop);
    cp->addWidget(ilosc_panel);
    rabat_panel = new QGroupBox(cena_panel);
    rabat_panel->setObjectName(QStringLiteral("rabat_panel"));
    auto* rf = new QFormLayout(rabat_panel);
    auto* rabatRow = new QHBoxLayout;
    Rabat1_DBEdit = new platform::DBLineEdit(rabat_panel);
    Rabat1_DBEdit->setObjectName(QStringLiteral("Rabat1_DBEdit"));
    Rabat1_DBEdit->bind(&Cennik_IBQ, QStringLiteral("RABAT1"));
    Rabat1_DBEdit->setNumberKind(platform::NumberKind::Percent);
    Rabat2_DBEdit = new platform::DBLineEdit(rabat_panel);
    Rabat2_DBEdit->setObjectName(QStringLiteral("Rabat2_DBEdit"));
    Rabat2_DBEdit->bind(&Cennik_IBQ, QStringLiteral("RABAT2"));
    Rabat2_DBEdit->setNumberKind(platform::NumberKind::Percent);
    Rabat_DBText = new platform::DBLabel(rabat_panel);
    Rabat_DBText->setObjectName(QStringLiteral("Rabat_DBText"));
    Rabat_DBText->bind(&Cennik_IBQ, QStringLiteral("RABAT"));
    // A missing discount is shown as blank text, which keeps it apart from a real discount of
    // zero.
    Rabat_DBText->displayText = [](const QVariant& v) {
        return v.isValid() && !v.isNull() ? platform::formatNumber(v, platform::NumberKind::Percent, 2) + QStringLiteral(" %")
                                          : QString();
    };
    rabatRow->addWidget(Rabat1_DBEdit);
    rabatRow->addWidget(new QLabel(QStringLiteral("%"), rabat_panel));
    rabatRow->addWidget(Rabat2_DBEdit);
    rabatRow->addWidget(new QLabel(QStringLiteral("%"), rabat_panel));
    rabatRow->addWidget(Rabat_DBText, 1);
    auto* rabL = new QLabel(QStringLiteral("Rabat dealerski"), rabat_panel);
    setTextId(rabL, 465);
    rf->addRow(rabL, rabatRow);
    auto* marzaRow = new QHBoxLayout;
    Marza_DBEdit = new platform::DBLineEdit(rabat_panel);
    Marza_DBEdit->setObjectName(QStringLiteral("Marza_DBEdit"));
    Marza_DBEdit->bind(&Cennik_IBQ, QStringLiteral("MARZA"));
    Marza_DBEdit->setNumberKind(platform::NumberKind::Percent);
    Marza_Btn = new QPushButton(QStringLiteral("="), rabat_panel);
    Marza_Btn->setObjectName(QStringLiteral("Marza_Btn"));
    marzaRow->addWidget(Marza_DBEdit);
    marzaRow->addWidget(new QLabel(QStringLiteral("%"), rabat_panel));
    marzaRow->addWidget(Marza_Btn);
    marzaRow->addStretch(1);
    auto* marL = new QLabel(QStringLiteral("Marża"), rabat_panel);
    setTextId(marL, 431);
    rf->addRow(marL, marzaRow);
    RabatSystemu_DBCB = new platform::DBCheckBox(rabat_panel);
    RabatSystemu_DBCB->setObjectName(QStringLiteral("RabatSystemu_DBCB"));
    RabatSystemu_DBCB->setText(QStringLiteral("Użyj rabatu i marży systemu."));
    setTextId(RabatSystemu_DBCB, 9834);
    RabatSystemu_DBCB->bind(&Cennik_IBQ, QStringLiteral("RABAT_SYSTEMU"));
    rf->addRow(RabatSystemu_DBCB);
    cp->addWidget(rabat_panel);
    cl->addWidget(cena_panel);
    cl->addStretch(1);
    PageControl1->addTab(Cena_Tab, QStringLiteral("Cena"));
    setTextId(Cena_Tab, 110);

    // "Rysunek"
    Rysunek_Tab = new QWidget(PageControl1);
    Rysunek_Tab->setObjectName(QStringLiteral("Rysunek_Tab"));
    auto* rl = new QVBoxLayout(Rysunek_Tab);
    Picture_DBImage = new platform::DBPicture(Rysunek_Tab);
    Picture_DBImage->setObjectName(QStringLiteral("Picture_DBImage"));
    Picture_DBImage->bind(&Cennik_IBQ, QStringLiteral("PICTURE"));
    Picture_DBImage->setMinimumSize(200, 160);
    Picture_DBImage->setAlignment(Qt::AlignCenter);
    rl->addWidget(Picture_DBImage, 1);
    auto* rb = new QHBoxLayout;
    Wczytaj_Btn = new QPushButton(QStringLiteral("Wczytaj"), Rysunek_Tab);
    Wczytaj_Btn->setObjectName(QStringLiteral("Wczytaj_Btn"));
    setTextId(Wczytaj_Btn, 9835);
    Wyczysc_Btn = new QPushButton(QStringLiteral("Wyczyść"), Rysunek_Tab);
    Wyczysc_Btn->setObjectName(QStringLiteral("Wyczysc_Btn"));
    setTextId(Wyczysc_Btn, 9836);
    Rozmiar_Label = new QLabel(Rysunek_Tab);
    Rozmiar_Label->setObjectName(QStringLiteral("Rozmiar_Label"));
    rb->addWidget(Wczytaj_Btn);
    rb->addWidget(Wyczysc_Btn);
    rb->addStretch(1);
    rb->addWidget(Rozmiar_Label);
    rl->addLayout(rb);
    PageControl1->addTab(Rysunek_Tab, QStringLiteral("Rysunek"));
    setTextId(Rysunek_Tab, 87);

    // "Parametry"
    Parametry_Tab = new QWidget(PageControl1);
    Parametry_Tab->setObjectName(QStringLiteral("Parametry_Tab"));
    auto* prl = new QVBoxLayout(Parametry_Tab);
    FrParam1 = new TFrParam(Parametry_Tab);
    FrParam1->setDataSource(&CennikParam_IBQ);
    prl->addWidget(FrParam1);
    PageControl1->addTab(Parametry_Tab, QStringLiteral("Parametry"));
    setTextId(Parametry_Tab, 610);

    // "Ograniczenia"
    Ograniczenia_Tab = new QWidget(PageControl1);
    Ograniczenia_Tab->setObjectName(QStringLiteral("Ograniczenia_Tab"));
    auto* gl = new QVBoxLayout(Ograniczenia_Tab);
    auto* gtop = new QHBoxLayout;
    System_DBN = new platform::DbNavigator(Ograniczenia_Tab);
    System_DBN->setObjectName(QStringLiteral("System_DBN"));
    System_DBN->setVisibleButtons({platform::DbNavigator::Insert, platform::DbNavigator::Delete});
    System_DBN->setDataset(&systemcennik_cds);
    selCount_label = new QLabel(Ograniczenia_Tab);
    selCount_label->setObjectName(QStringLiteral("selCount_label"));
    selCount_label->setVisible(false);
    gtop->addWidget(System_DBN);
    gtop->addStretch(1);
    gtop->addWidget(selCount_label);
    gl->addLayout(gtop);
    System_DBG = new platform::DataGrid(Ograniczenia_Tab);
    System_DBG->setObjectName(QStringLiteral("System_DBG"));
    System_DBG->setReadOnly(true);
    System_DBG->setRowSelect(true);
    System_DBG->setTitleSort(false);
    System_DBG->setColumns({platform::column(QStringLiteral("NAZWA"), 97, QStringLiteral("System"), 320).questionWhenBlank()});
    System_DBG->setDataset(&systemcennik_cds);
    // Colours matter when several items are selected: a row's COUNT is compared with the number of
    // items, and WierszSrebrny decides whether it is greyed. An invalid QColor means the default
    // colour; the current row gets it too, so the grey does not mix with the selection colours.
    System_DBG->cellFontColor = [this](int row, const QString&) {
        if (SelList.Count() <= 1 || row == systemcennik_cds.recNo()) return QColor();
        const int c = systemcennik_cds.valueAt(row, systemcennik_cds.fieldIndex(QStringLiteral("COUNT"))).toInt();
        return WierszSrebrny(c, SelList.Count()) ? QColor(0xC0, 0xC0, 0xC0) : QColor();
    };
    gl->addWidget(System_DBG, 1);
    auto* gb = new QHBoxLayout;
    DoOkna_DBCB = new platform::DBCheckBox(Ograniczenia_Tab);
    DoOkna_DBCB->setObjectName(QStringLiteral("DoOkna_DBCB"));
    DoOkna_DBCB->setText(QStringLiteral("Do okna"));
    setTextId(DoOkna_DBCB, 9837);
    DoOkna_DBCB->bind(&Cennik_IBQ, QStringLiteral("DO_OKNA"));
    DoOferty_DBCB = new platform::DBCheckBox(Ograniczenia_Tab);
    DoOferty_DBCB->setObjectName(QStringLiteral("DoOferty_DBCB"));
    DoOferty_DBCB->setText(QStringLiteral("Do oferty"));
    setTextId(DoOferty_DBCB, 9838);
    DoOferty_DBCB->bind(&Cennik_IBQ, QStringLiteral("DO_OFERTY"));
    // Both boxes start hidden and disabled; openTables turns them on for the groups that use them.
    for (QWidget* w : {static_cast<QWidget*>(DoOkna_DBCB), static_cast<QWidget*>(DoOferty_DBCB)}) {
        w->setVisible(false);
        w->setEnabled(false);
        gb->addWidget(w);
    }
    gb->addStretch(1);
    gl->addLayout(gb);
    PageControl1->addTab(Ograniczenia_Tab, QStringLiteral("Ograniczenia"));
    setTextId(Ograniczenia_Tab, 9839);

    // The parent is the dialog and not a tab, because the box is handed to BudujPrzyciski to stand
    // with the buttons and does not belong to one page.
    Ukryj_DBCB = new platform::DBCheckBox(this);
    Ukryj_DBCB->setObjectName(QStringLiteral("Ukryj_DBCB"));
    Ukryj_DBCB->setText(QStringLiteral("Ukryj"));
    setTextId(Ukryj_DBCB, 390);
    Ukryj_DBCB->bind(&Cennik_IBQ, QStringLiteral("UKRYJ"));
    BudujPrzyciski(lay, Ukryj_DBCB);

    // Actions of the system list.
    auto dodajAkcje = [this](QAction*& a, const char* name, const QString& text, int id, std::function<void()> f) {
        a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        if (id) setTextId(a, id);
        System_DBG->addAction(a);
        // The callback is captured by value, since the parameter f no longer exists when the
        // action is triggered.
        platform::connectGuarded(a, &QAction::triggered, this, [f] { f(); });
    };
    dodajAkcje(insert_Action, "insert_Action", QStringLiteral("Dodaj"), 9841, [this] { WybierzSystemy(true); });
    dodajAkcje(edit_Action, "edit_Action", QStringLiteral("Edycja"), 81, [this] { WybierzSystemy(false); });
    dodajAkcje(del_Action, "del_Action", QStringLiteral("Usuń"), 80, [this] { UsunSystem(); });
    System_DBG->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(System_DBG, &platform::DataGrid::cellDoubleClicked, edit_Action, &QAction::trigger);
    // Insert, Edit and Delete are routed to the actions, so the navigator, the context menu and a
    // double click share the same code. Returning false keeps the navigator from also doing its
    // own insert or delete on the dataset; other buttons return true and proceed as usual.
    System_DBN->beforeAction = [this](platform::DbNavigator::Button b) {
        if (b == platform::DbNavigator::Insert) insert_Action->trigger();
        else if (b == platform::DbNavigator::Edit) edit_Action->trigger();
        else if (b == platform::DbNavigator::Delete) del_Action->trigger();
        else return true;
        return false;
    };

    // What follows the item row: the price and discount fields, the picture's size.
    m_obserwator = new platform::DataLink(this);
    // One link covers three fields: TAB is the bound one, the other two are watched. Odswiez thus
    // runs for edits made by widgets as well as for values set in code, and again when the row
    // changes.
    m_obserwator->bind(&Cennik_IBQ, QStringLiteral("TAB"));
    m_obserwator->watchField(QStringLiteral("RABAT_SYSTEMU"));
    m_obserwator->watchField(QStringLiteral("PICTURE"));
    connect(m_obserwator, &platform::DataLink::fieldChanged, this, [this] { Odswiez(); });
    connect(m_obserwator, &platform::DataLink::rowChanged, this, [this] { Odswiez(); });
    // Uses clicked, which Qt emits for a user's action and not for setChecked, so showing a stored
    // item with TAB set does not run CenaZTabeli on it.
    platform::connectGuarded(Tab_DBCB, &QCheckBox::clicked, this, [this](bool on) {
        if (on) CenaZTabeli(Cennik_IBQ);
    });
    // Shared by the unit and currency combos, because a change of either can affect the other. It
    // hangs on activated, which Qt sends for a choice made by the user, so loading an item does
    // not alter its currency. The base currency is passed as a function and is looked up when
    // WalutaJednostki asks for it.
    auto jmProcent = [this] { WalutaJednostki(Cennik_IBQ, [this] { return this->main().WalutaPodstawowa(); }); };
    platform::connectGuarded(Jm_DBLCB, &QComboBox::activated, this, jmProcent);
    platform::connectGuarded(Waluta_DBLCB, &QComboBox::activated, this, jmProcent);
    platform::connectGuarded(Marza_Btn, &QPushButton::clicked, this, [this] { WyliczMarze(); });
    platform::connectGuarded(Wyczysc_Btn, &QPushButton::clicked, this, [this] {
        // The dataset is put into edit state before the field changes. The link above then reports
        // PICTURE, and the size label follows.
        Cennik_IBQ.edit();
        Cennik_IBQ.field(QStringLiteral("PICTURE")).clear();
    });
    platform::connectGuarded(Wczytaj_Btn, &QPushButton::clicked, this, [this] {
        const QString plik = QFileDialog::getOpenFileName(
            this, QString(), QString(),
            Translate(QStringLiteral("Obrazy"), 9840) + QStringLiteral(" (*.jpg *.jpeg *.bmp *.png *.wmf)"));
        // A cancelled file dialog returns an empty name, and the present picture stays.
        if (!plik.isEmpty()) WczytajObraz(plik);
    });
    platform::connectGuarded(Ilosc_Btn, &QPushButton::clicked, this, [this] {
        auto& fx = cennikDialogs().fxEdit;
        if (!fx) return;
        // Pushes the text still held by the memo into FILOSC, so that the formula editor starts
        // from what the user has just typed.
        Ilosc_DBMemo->commit();
        QString text = Cennik_IBQ.field(QStringLiteral("FILOSC")).asString();
        // The hook edits text in place. If it returns false, the handler leaves before edit() and
        // the item is not marked as changed.
        if (!fx(this, WidokDlaGrupy(GR).fxTyp, QString(), text)) return;
        Cennik_IBQ.edit();
        Cennik_IBQ.field(QStringLiteral("FILOSC")).setString(text);
    });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        // The price takes focus when its tab is opened, except where TAB is not 0. The checks on
        // the dataset come first because a field can't be read without a row, and with several
        // items selected Cennik_IBQ is not opened at all.
        if (PageControl1->currentWidget() == Cena_Tab && Cennik_IBQ.isOpen() && !Cennik_IBQ.isEmpty() &&
            Cennik_IBQ.field(QStringLiteral("TAB")).asInteger() == 0)
            Cena_DBEdit->setFocus();
    });

    TranslateForm(this);
    Marza_Btn->setToolTip(Translate(QStringLiteral("Marża znosząca rabat dealerski"), 9832));
    if (UiLanguageCode != QLatin1String("PL")) Nazwa_DBN->setHintsEnabled(false);
    PageControl1->setCurrentIndex(0);
    resize(580, 500);
}

TFCenEdit::~TFCenEdit() = default;

// Common step for the handlers that need the item stored before a dependent row. False means that
// the dependent insert must not go on.
bool TFCenEdit::postujPozycje()
{
    return PostujRekord(Cennik_IBQ);
}

// Keys of the items the system list is saved for. With several selected these are the selected
// ones. For a single item the symbol is read from the record and not from CENNIK_SYMBOL, because
// the user may have typed or changed it in this dialog: opened as A and renamed to B, it yields B.
// CENNIK_SYMBOL is the fallback when there is no row.
QStringList TFCenEdit::Pozycje()
{
    if (SelList.Count() > 1) return SelKeys(SelList, CENNIK_SYMBOL);
    if (Cennik_IBQ.isOpen() && !Cennik_IBQ.isEmpty()) return {Cennik_IBQ.field(QStringLiteral("CENNIK_SYMBOL")).asString()};
    return {CENNIK_SYMBOL};
}

// Brings the enabled state of the price and discount fields and the picture size in line with the
// current row. It is called by the data link and at the end of loading one item, and does nothing
// without an open, non-empty dataset.
void TFCenEdit::Odswiez()
{
    if (!Cennik_IBQ.isOpen() || Cennik_IBQ.isEmpty()) return;
    const PolaPozycji pola = WlaczonePola(Cennik_IBQ);
    Cena_DBEdit->setEnabled(pola.cena);
    for (QWidget* w : {static_cast<QWidget*>(Rabat1_DBEdit), static_cast<QWidget*>(Rabat2_DBEdit),
                       static_cast<QWidget*>(Marza_DBEdit), static_cast<QWidget*>(Marza_Btn)})
        w->setEnabled(pola.rabaty);
    // The size is that of the stored bytes, divided by 1024: 1536 bytes give 1.5 Kb, and an item
    // without a picture gives 0.
    const qint64 bajty = Cennik_IBQ.field(QStringLiteral("PICTURE")).asBytes().size();
    Rozmiar_Label->setText(platform::formatNumber(double(bajty) / 1024, platform::NumberKind::Number, 2) + QStringLiteral("Kb"));
}

// Loads everything for the mode given by SelList, so akcja, SelList and the key members must be
// set beforehand. The parent group is read first, because the layout is chosen by GR and not by
// the item's own group.
void TFCenEdit::openTables()
{
    GR = baza()
             .queryValue(sql::GrupaNadrzedna, {{QStringLiteral("GRUPA_SYMBOL"), GRUPA_SYMBOL}}, &transakcja())
             .toString();
    systemcennik_cds.close();
    systemcennik_cds.open();
    // A new item has no stored restrictions, so its list is opened and left unfilled.
    if (akcja == aEdit)
        WczytajSystemy(baza(), transakcja(), systemcennik_cds, SelKeys(SelList, CENNIK_SYMBOL), CENNIK_SYMBOL,
                       main().WybranyJezyk());
    // Zero symbols mean a new item and one means an edit; both use the full editor. The currency,
    // VAT and unit lists have to be open by the end of this branch, because the insert that
    // Uruchom starts next passes them to NowaPozycja.
    if (SelList.Count() < 2) {
        Vat_IBQ.open();
        Waluta_IBQ.open();
        Jezyk_IBQ.open();
        QStringList lista;
        for (int r = 0; r < Jezyk_IBQ.recordCount(); ++r)
            lista << Jezyk_IBQ.valueAt(r, Jezyk_IBQ.fieldIndex(QStringLiteral("JEZYK"))).toString();
        Nazwa_DBG->column(Nazwa_DBG->columnIndex(QStringLiteral("JEZYK"))).pickList = lista;
        // Closed before its parameter is set, so that it reopens for the new symbol. The unit list
        // below is treated in the same way, with JEZYK as the language of the unit names.
        Cennik_IBQ.close();
        Cennik_IBQ.setParam(QStringLiteral("CENNIK_SYMBOL"), CENNIK_SYMBOL);
        Cennik_IBQ.open();
        CennikNazwa_IBQ.open();
        jm_IBQ.close();
        jm_IBQ.setParam(QStringLiteral("JEZYK"), JEZYK);
        jm_IBQ.open();
        Waluta_DBLCB->setList(&Waluta_IBQ, QStringLiteral("WALUTA"), QStringLiteral("WALUTA"));
        Vat_DBLCB->setList(&Vat_IBQ, QStringLiteral("VAT"), QStringLiteral("VAT"));
        Jm_DBLCB->setList(&jm_IBQ, QStringLiteral("JM"), QStringLiteral("NAZWA"));
        PageControl1->setCurrentIndex(0);
        // The group decides which tabs and panels apply. Visibility and enabled state are set
        // together, so a hidden control can't take input.
        const WidokPozycji w = WidokDlaGrupy(GR);
        PageControl1->setTabVisible(PageControl1->indexOf(Parametry_Tab), w.parametry);
        PageControl1->setTabVisible(PageControl1->indexOf(Rysunek_Tab), w.rysunek);
        cena_panel->setVisible(w.cenaPanel);
        cena_panel->setEnabled(w.cenaPanel);
        ilosc_panel->setVisible(w.iloscPanel);
        Cena_Label->setText(w.cenaProcent ? QStringLiteral("%") : QString());
        DoOkna_DBCB->setVisible(w.doOknaOferty);
        DoOkna_DBCB->setEnabled(w.doOknaOferty);
        DoOferty_DBCB->setVisible(w.doOknaOferty);
        DoOferty_DBCB->setEnabled(w.doOknaOferty);
        // Parameters are opened just for groups that show their tab.
        if (w.parametry) CennikParam_IBQ.open();
        Odswiez();
    } else {
        selCount_label->setText(Translate(QStringLiteral("Zaznaczone:"), kTxtZaznaczone).trimmed() + QLatin1Char(' ') +
                                QString::number(SelList.Count()));
        selCount_label->setVisible(true);
        // With several items there is no single row to show: the item datasets stay closed, the
        // system list is the one tab left, and the label tells how many items a change will
        // affect. The tab is made current before the others are hidden.
        PageControl1->setCurrentWidget(Ograniczenia_Tab);
        for (QWidget* t : {Ogolne_Tab, Cena_Tab, Rysunek_Tab, Parametry_Tab})
            PageControl1->setTabVisible(PageControl1->indexOf(t), false);
        for (QWidget* w : {static_cast<QWidget*>(Ukryj_DBCB), static_cast<QWidget*>(DoOkna_DBCB),
                           static_cast<QWidget*>(DoOferty_DBCB)}) {
            w->setVisible(false);
            w->setEnabled(false);
        }
        System_DBG->setFocus();
    }
}

void TFCenEdit::NowaPozycja()
{
    // The qualifier is needed: inside the class the plain name finds this method, which hides the
    // namespace function. GRUPA_SYMBOL and LP come from Uruchom, and the three datasets are the
    // lists opened by openTables.
    cennik::NowaPozycja(Cennik_IBQ, GRUPA_SYMBOL, LP, Waluta_IBQ, Vat_IBQ, jm_IBQ);
}

// Sets MARZA to the margin that cancels the two dealer discounts taken together. A combined
// discount of -100 % leaves nothing that a margin could raise again, so no value comes back; the
// user gets a message and MARZA keeps its value.
void TFCenEdit::WyliczMarze()
{
    zdb::Dataset& c = Cennik_IBQ;
    const auto marza = MarzaZnoszacaRabat(c.field(QStringLiteral("RABAT1")).asDouble(),
                                          c.field(QStringLiteral("RABAT2")).asDouble());
    if (!marza) {
        ShowError(Translate(QStringLiteral("Przy łącznym rabacie -100 % nie można wyliczyć marży."),
                            kTxtMarzaNiemozliwa));
        return;
    }
    c.edit();
    c.field(QStringLiteral("MARZA")).setDouble(*marza);
}

bool TFCenEdit::WczytajObraz(const QString& fileName)
{
    return Picture_DBImage->loadFromFile(fileName);
}

// Adds the systems picked in the chooser (nowe), or replaces the system of the current row. The
// choices are first collected as plain strings and applied after the chooser has returned, so
// nothing refers to its dataset any longer. If nothing was collected, the list stays as it was.
void TFCenEdit::WybierzSystemy(bool nowe)
{
    const QString obecny =
        systemcennik_cds.isEmpty() ? QString() : systemcennik_cds.field(QStringLiteral("SYS_SYMBOL")).asString();
    // Editing needs a current row to replace.
    if (!nowe && systemcennik_cds.isEmpty()) return;
    struct Wybor {
        QString sys, nazwa;
    };
    std::vector<Wybor> wybrane;
    TFWybierzSystem::Wybierz(
        this, main(),
        [&](TFWybierzSystem& f) {
            f.SYS_SYMBOL = obecny;
            f.system_DBG->setMultiSelect(nowe);
        },
        [&](TFWybierzSystem& f) {
            zdb::Dataset& s = f.System_IBQ;
            const int fs = s.fieldIndex(QStringLiteral("SYS_SYMBOL"));
            const int fn = s.fieldIndex(QStringLiteral("SYSTEM_NAZWA"));
            // Marked rows count when adding: marks on rows 2 and 5 give two entries. Without
            // marks, and when a row is being replaced, the chooser's current row is taken, so an
            // edit yields exactly one entry.
            QList<int> rows = nowe ? f.system_DBG->markedRows() : QList<int>{};
            if (rows.isEmpty()) rows << s.recNo();
            for (int r : rows) wybrane.push_back({s.valueAt(r, fs).toString(), s.valueAt(r, fn).toString()});
        });
    for (const Wybor& w : wybrane) {
        if (nowe) systemcennik_cds.append();
        else systemcennik_cds.edit();
        systemcennik_cds.field(QStringLiteral("SYS_SYMBOL")).setString(w.sys);
        systemcennik_cds.field(QStringLiteral("NAZWA")).setString(w.nazwa);
        // This is the symbol the dialog was opened with; the items to write for are given to
        // ZapiszSystemy separately, by Pozycje.
        systemcennik_cds.field(QStringLiteral("CENNIK_SYMBOL")).setString(CENNIK_SYMBOL);
        // Posting runs beforePost, which fills COUNT. Cancelling a rejected row lets the loop go
        // on: picking A, B and C when B is already listed still adds A and C.
        try {
            systemcennik_cds.post();
        } catch (const std::exception&) {
            // A system already in the list is not added twice.
            systemcennik_cds.cancel();
        }
    }
}

// Removes the row from the list in the dialog; the stored restriction changes when Zapisz passes
// the list to ZapiszSystemy.
void TFCenEdit::UsunSystem()
{
    if (systemcennik_cds.isOpen() && !systemcennik_cds.isEmpty()) systemcennik_cds.deleteRecord();
}

// Several items: only the system list is written and committed here. One item: ZapiszWzorzec saves
// the item, its parameters and names, and calls back to write the systems. In both cases the
// change log is merged after success and not before, so after an error the pending changes are
// still there for another attempt.
bool TFCenEdit::Zapisz()
{
    if (SelList.Count() > 1) {
        try {
            ZapiszSystemy(baza(), transakcja(), systemcennik_cds, Pozycje());
            // The commit stands inside the try block, so a failure at this point is reported like
            // a failed write and the dialog learns that saving did not succeed.
            transakcja().commitRetaining();
        } catch (const zdb::DbError& e) {
            PokazBladZapisu(e.message());
            return false;
        }
        systemcennik_cds.mergeChangeLog();
        return true;
    }
    // Pozycje is called inside the callback and not beforehand, so it reads the symbol the record
    // holds at the moment the systems are written.
    const bool ok = ZapiszWzorzec({&Cennik_IBQ, &CennikParam_IBQ}, CennikNazwa_IBQ, [this] {
        ZapiszSystemy(baza(), transakcja(), systemcennik_cds, Pozycje());
    });
    if (ok) systemcennik_cds.mergeChangeLog();
    return ok;
}

// Opens the dialog modally and returns true when it was accepted. For an edit, the selected
// symbols decide the mode: three of them open the system list for all three, while an empty
// selection falls back to cennikSymbol as the single item. An insert leaves SelList empty.
bool TFCenEdit::Uruchom(QWidget* owner, TDokumentMainServices& main, TDBAkcja akcja, const QStringList& selected,
                        const QString& cennikSymbol, const QString& grupaSymbol, const QString& caption,
                        const QString& jezyk, int lp)
{
    TFCenEdit f(owner, main);
    f.akcja = akcja;
    if (akcja == aEdit) {
        for (const QString& s : selected) f.SelList.AddItem().cennik_symbol = s;
        if (f.SelList.Count() == 0) f.SelList.AddItem().cennik_symbol = cennikSymbol;
    }
    if (!caption.isEmpty()) f.setWindowTitle(caption);
    // These members are read by openTables, so they are set before it is called.
    f.GRUPA_SYMBOL = grupaSymbol;
    f.CENNIK_SYMBOL = cennikSymbol;
    f.JEZYK = jezyk;
    f.openTables();
    if (akcja == aInsert) {
        // LP has to be set before insert(), because the insert fires onNewRecord at once and
        // NowaPozycja passes LP on to the new row.
        f.LP = lp;
        f.Cennik_IBQ.insert();
    }
    return f.exec() == QDialog::Accepted;
}

}  // namespace cennik
