/*
 * Edits one profile system with its names per language and its parameters, on three tabs whose
 * controls are bound to datasets owned by the form. The system row is the master: before a name or
 * a parameter is added, a pending system is posted and read back, so that the dependent rows have
 * a stored key to refer to. SYS_SYMBOL carries that key between opening, posting and reopening.
 * Lookup data for currency, VAT and language is opened first, because both the controls and the
 * defaults of a new system draw on it.
 */
#include "pricelist/USysEdit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "common/Common.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "documents/model/UDokumentContext.h"
#include "platform/db/Database.h"
#include "platform/ui/Guarded.h"

namespace cennik {

TFSysEdit::TFSysEdit(QWidget* owner, TDokumentMainServices& main)
    : TKatalogEdytor(owner, main),
      System_IBQ(main.IBDatabase1()), SystemNazwa_IBQ(main.IBDatabase1()), SystemParam_IBQ(main.IBDatabase1()),
      Waluta_IBQ(main.IBDatabase1()), Vat_IBQ(main.IBDatabase1()), Jezyk_IBQ(main.IBDatabase1())
{
    setObjectName(QStringLiteral("FSysEdit"));
    setWindowTitle(QStringLiteral("SYSTEM"));
    setTextId(this, 97);

    // The datasets get their setup here, before any handler or control is attached to them.
    UstawZbioryEdytoraSystemu(System_IBQ, SystemNazwa_IBQ, SystemParam_IBQ, Waluta_IBQ, Vat_IBQ, Jezyk_IBQ);
    // Runs when a row is inserted, so a new system gets its defaults wherever the insert comes
    // from.
    System_IBQ.onNewRecord = [this](zdb::Dataset&) { NowySystem(); };
    // A parameter needs the system stored first (its key is the system's).
    SystemParam_IBQ.beforeInsert = [this](zdb::Dataset&) {
        // The exception stops the insert when the system could not be posted; a parameter without
        // a stored system would have no key to belong to.
        if (!PostujIOdczytaj()) throw zdb::AbortOperation();
    };

    UstawBledyRekordu(System_IBQ, bledy::System, System_IBQ.name());
    // PrzedNazwa is handed over as the step to take before a name is added, the counterpart of the
    // beforeInsert handler for parameters.
    UstawNazwy(SystemNazwa_IBQ, bledy::SystemNazwa, SystemNazwa_IBQ.name(), {QStringLiteral("SYS_SYMBOL")},
               System_IBQ, [this] { return PrzedNazwa(); });

    auto* lay = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    lay->addWidget(PageControl1, 1);

    // "Ogólne"
    auto* ogolne = new QWidget(PageControl1);
    ogolne->setObjectName(QStringLiteral("Ogolne_Tab"));
    auto* ol = new QVBoxLayout(ogolne);
    auto* form = new QFormLayout;
    ol->addLayout(form);
    Lp_DBEdit = DodajPole(ogolne, form, "Lp_DBEdit", System_IBQ, QStringLiteral("LP"), QStringLiteral("Lp."), 96);
    Typ_CB = new QComboBox(ogolne);
    Typ_CB->setObjectName(QStringLiteral("Typ_CB"));
    // The position in the list is the value stored in TYP: 0 PCW, 1 Aluminium, 2 Drewno, 3 Rolety.
    // Both branches must keep this order, and a new type belongs at the end, or stored systems
    // would show another type. The text numbers do not follow the order: Aluminium is 448 and
    // Drewno 447.
    if (UiLanguageCode != QLatin1String("PL"))
        Typ_CB->addItems({Translate(QStringLiteral("PCW"), 446), Translate(QStringLiteral("Aluminium"), 448),
                          Translate(QStringLiteral("Drewno"), 447), Translate(QStringLiteral("Rolety"), 449)});
    else
        Typ_CB->addItems({QStringLiteral("PCW"), QStringLiteral("Aluminium"), QStringLiteral("Drewno"),
                          QStringLiteral("Rolety")});
    auto* typL = new QLabel(QStringLiteral("Typ"), ogolne);
    setTextId(typL, 124);
    form->addRow(typL, Typ_CB);
    SysSymbol_DBEdit = DodajPole(ogolne, form, "SysSymbol_DBEdit", System_IBQ, QStringLiteral("SYS_SYMBOL"),
                                 QStringLiteral("Symbol"), 389);
    UstawSymbol(SysSymbol_DBEdit, KlawiszeSymbolu::Pelne);
    Symbol_DBEdit = DodajPole(ogolne, form, "Symbol_DBEdit", System_IBQ, QStringLiteral("SYMBOL"),
                              QStringLiteral("Symbol 2"), 10606);
    UstawSymbol(Symbol_DBEdit, KlawiszeSymbolu::Pelne);
    Nazwa_DBG = BudujSiatkeNazw(ogolne, SystemNazwa_IBQ, Jezyk_IBQ, Nazwa_DBN, "Nazwa_DBG", "Nazwa_DBN");
    ol->addWidget(Nazwa_DBN);
    ol->addWidget(Nazwa_DBG, 1);
    auto* opisL = new QLabel(QStringLiteral("Opis"), ogolne);
    setTextId(opisL, 118);
    ol->addWidget(opisL);
    Opis_DBMemo = new platform::DBMemo(ogolne);
    Opis_DBMemo->setObjectName(QStringLiteral("Opis_DBMemo"));
    // Bound to the names, not to the system, so the description shown belongs to the language row
    // selected in the grid above.
    Opis_DBMemo->bind(&SystemNazwa_IBQ, QStringLiteral("OPIS"));
    Opis_DBMemo->setMaximumHeight(70);
    ol->addWidget(Opis_DBMemo);
    PageControl1->addTab(ogolne, QStringLiteral("Ogólne"));
    setTextId(ogolne, 511);

    // "Wycena"
    auto* wycena = new QWidget(PageControl1);
    wycena->setObjectName(QStringLiteral("Wycena_Tab"));
    auto* wl = new QVBoxLayout(wycena);
    auto* wf = new QFormLayout;
    wl->addLayout(wf);
    Waluta_DBLCB = new platform::DBLookupCombo(wycena);
    Waluta_DBLCB->setObjectName(QStringLiteral("Waluta_DBLCB"));
    Waluta_DBLCB->bind(&System_IBQ, QStringLiteral("WALUTA"));
    auto* walL = new QLabel(QStringLiteral("Waluta"), wycena);
    setTextId(walL, 37);
    wf->addRow(walL, Waluta_DBLCB);
    Vat_DBLCB = new platform::DBLookupCombo(wycena);
    Vat_DBLCB->setObjectName(QStringLiteral("Vat_DBLCB"));
    Vat_DBLCB->bind(&System_IBQ, QStringLiteral("VAT"));
    auto* vatL = new QLabel(QStringLiteral("VAT"), wycena);
    setTextId(vatL, 33);
    wf->addRow(vatL, Vat_DBLCB);
    Wspolczynnik_DBEdit = DodajPole(wycena, wf, "Wspolczynnik_DBEdit", System_IBQ, QStringLiteral("WSPOLCZYNNIK"),
                                    QStringLiteral("Współczynnik"), 117);
    auto* panel = new QGroupBox(wycena);
    panel->setObjectName(QStringLiteral("Rabat_Panel"));
    auto* pf = new QFormLayout(panel);
    auto* rabatRow = new QHBoxLayout;
    Rabat1_DBEdit = new platform::DBLineEdit(panel);
    Rabat1_DBEdit->setObjectName(QStringLiteral("Rabat1_DBEdit"));
    Rabat1_DBEdit->bind(&System_IBQ, QStringLiteral("RABAT1"));
    Rabat1_DBEdit->setNumberKind(platform::NumberKind::Percent);
    Rabat2_DBEdit = new platform::DBLineEdit(panel);
    Rabat2_DBEdit->setObjectName(QStringLiteral("Rabat2_DBEdit"));
    Rabat2_DBEdit->bind(&System_IBQ, QStringLiteral("RABAT2"));
    Rabat2_DBEdit->setNumberKind(platform::NumberKind::Percent);
    Rabat_DBText = new platform::DBLabel(panel);
    Rabat_DBText->setObjectName(QStringLiteral("Rabat_DBText"));
    Rabat_DBText->bind(&System_IBQ, QStringLiteral("RABAT"));
    // A null discount, as in a row not yet stored, shows as empty text instead of a bare percent
    // sign; other values get two decimals.
    Rabat_DBText->displayText = [](const QVariant& v) {
        return v.isValid() && !v.isNull() ? platform::formatNumber(v, platform::NumberKind::Percent, 2) + QStringLiteral(" %")
                                          : QString();
    };
    rabatRow->addWidget(Rabat1_DBEdit);
    rabatRow->addWidget(new QLabel(QStringLiteral("%"), panel));
    rabatRow->addWidget(Rabat2_DBEdit);
    rabatRow->addWidget(new QLabel(QStringLiteral("%"), panel));
    rabatRow->addWidget(Rabat_DBText, 1);
    auto* rabL = new QLabel(QStringLiteral("Rabat dealerski"), panel);
    setTextId(rabL, 465);
    pf->addRow(rabL, rabatRow);
    auto* marzaRow = new QHBoxLayout;
    Marza_DBEdit = new platform::DBLineEdit(panel);
    Marza_DBEdit->setObjectName(QStringLiteral("Marza_DBEdit"));
    Marza_DBEdit->bind(&System_IBQ, QStringLiteral("MARZA"));
    Marza_DBEdit->setNumberKind(platform::NumberKind::Percent);
    Marza_Btn = new QPushButton(QStringLiteral("="), panel);
    Marza_Btn->setObjectName(QStringLiteral("Marza_Btn"));
    marzaRow->addWidget(Marza_DBEdit);
    marzaRow->addWidget(new QLabel(QStringLiteral("%"), panel));
    marzaRow->addWidget(Marza_Btn);
    marzaRow->addStretch(1);
    auto* marL = new QLabel(QStringLiteral("Marża"), panel);
    setTextId(marL, 431);
    pf->addRow(marL, marzaRow);
    wl->addWidget(panel);
    wl->addStretch(1);
    PageControl1->addTab(wycena, QStringLiteral("Wycena"));
    setTextId(wycena, 17);
    RejestrujPole(QStringLiteral("MARZA"), Marza_DBEdit);

    // "Parametry"
    auto* parametry = new QWidget(PageControl1);
    parametry->setObjectName(QStringLiteral("Parametry_Tab"));
    auto* pl = new QVBoxLayout(parametry);
    FrParam1 = new TFrParam(parametry);
    // The frame works directly on the parameters dataset, so inserting there passes through the
    // beforeInsert handler above.
    FrParam1->setDataSource(&SystemParam_IBQ);
    pl->addWidget(FrParam1);
    PageControl1->addTab(parametry, QStringLiteral("Parametry"));
    setTextId(parametry, 610);

    Ukryj_DBCB = new platform::DBCheckBox(this);
    Ukryj_DBCB->setObjectName(QStringLiteral("Ukryj_DBCB"));
    Ukryj_DBCB->setText(QStringLiteral("Ukryj"));
    setTextId(Ukryj_DBCB, 390);
    Ukryj_DBCB->bind(&System_IBQ, QStringLiteral("UKRYJ"));
    BudujPrzyciski(lay, Ukryj_DBCB);

    // Typ_CB is not bound to a dataset, so its choice is written by hand. The activated signal
    // comes only from the user; setCurrentIndex in OpenTables does not raise it, and so opening a
    // system does not put it into edit mode.
    platform::connectGuarded(Typ_CB, &QComboBox::activated, this, [this](int i) {
        if (!System_IBQ.isOpen()) return;
        // The row must be in edit mode before a field can be set.
        System_IBQ.edit();
        System_IBQ.field(QStringLiteral("TYP")).setInteger(i);
    });
    platform::connectGuarded(Marza_Btn, &QPushButton::clicked, this, [this] { WyliczMarze(); });

    TranslateForm(this);
    Marza_Btn->setToolTip(Translate(QStringLiteral("Marża znosząca rabat dealerski"), 9832));
    PageControl1->setCurrentIndex(0);
    resize(520, 480);
}

TFSysEdit::~TFSysEdit() = default;

// SYS_SYMBOL must be set beforehand. The lookups are opened first to fill the combo boxes, then
// the system, then the names and parameters that depend on it. An insert may follow only after
// this, since NowySystem copies from the open lookups.
void TFSysEdit::OpenTables()
{
    Waluta_IBQ.open();
    Vat_IBQ.open();
    Jezyk_IBQ.open();
    Waluta_DBLCB->setList(&Waluta_IBQ, QStringLiteral("WALUTA"), QStringLiteral("WALUTA"));
    Vat_DBLCB->setList(&Vat_IBQ, QStringLiteral("VAT"), QStringLiteral("VAT"));
    // Closed first so that the query runs again with the new key.
    System_IBQ.close();
    System_IBQ.setParam(QStringLiteral("SYS_SYMBOL"), SYS_SYMBOL);
    System_IBQ.open();
    // Without a row, as for a new system, the first type is proposed; NowySystem then stores that
    // same choice.
    Typ_CB->setCurrentIndex(System_IBQ.isEmpty() ? 0 : System_IBQ.field(QStringLiteral("TYP")).asInteger());
    SystemNazwa_IBQ.open();
    SystemParam_IBQ.open();
    // The names grid's language list comes from the languages just read.
    if (Nazwa_DBG->columnCount() > 1) {
        QStringList lista;
        for (int r = 0; r < Jezyk_IBQ.recordCount(); ++r)
            lista << Jezyk_IBQ.valueAt(r, Jezyk_IBQ.fieldIndex(QStringLiteral("JEZYK"))).toString();
        // Replaces the whole list, so opening the tables again does not add the languages twice.
        Nazwa_DBG->column(Nazwa_DBG->columnIndex(QStringLiteral("JEZYK"))).pickList = lista;
    }
}

// Fills the defaults of a row just inserted. SYS_SYMBOL is not among them: the user has to enter
// it, and PostujIOdczytaj later takes it over from the row.
void TFSysEdit::NowySystem()
{
    zdb::Dataset& s = System_IBQ;
    // Takes the VAT from the current lookup row; with an empty lookup the field is left unset. The
    // currency below follows the same rule.
    if (!Vat_IBQ.isEmpty()) s.field(QStringLiteral("VAT")).setValue(Vat_IBQ.field(QStringLiteral("VAT")).value());
    if (!Waluta_IBQ.isEmpty())
        s.field(QStringLiteral("WALUTA")).setValue(Waluta_IBQ.field(QStringLiteral("WALUTA")).value());
    s.field(QStringLiteral("WSPOLCZYNNIK")).setInteger(1);
    s.field(QStringLiteral("MARZA")).setInteger(0);
    s.field(QStringLiteral("RABAT1")).setInteger(0);
    s.field(QStringLiteral("RABAT2")).setInteger(0);
    s.field(QStringLiteral("RABAT3")).setInteger(0);
    s.field(QStringLiteral("UKRYJ")).setInteger(0);
    // LP is the number of the last system, so the new one goes behind it: with LP 7 it gets 8.
    s.field(QStringLiteral("LP")).setInteger(LP + 1);
    // An empty selection has index -1 and is stored as 0, the first type.
    s.field(QStringLiteral("TYP")).setInteger(std::max(0, Typ_CB->currentIndex()));
    s.field(QStringLiteral("WEB")).setInteger(0);
}

// Works on the record's RABAT1 and RABAT2 fields and puts the result back into the same record,
// where the bound margin field shows it.
void TFSysEdit::WyliczMarze()
{
    zdb::Dataset& s = System_IBQ;
    const auto marza = MarzaZnoszacaRabat(s.field(QStringLiteral("RABAT1")).asDouble(),
                                          s.field(QStringLiteral("RABAT2")).asDouble());
    // No margin can make up for a combined discount of -100 %, as nothing is left to raise. The
    // refusal comes before edit(), so the record is not put into edit mode for nothing.
    if (!marza) {
        ShowError(Translate(QStringLiteral("Przy łącznym rabacie -100 % nie można wyliczyć marży."),
                            kTxtMarzaNiemozliwa));
        return;
    }
    s.edit();
    s.field(QStringLiteral("MARZA")).setDouble(*marza);
}

// Returning false tells the names code that the system could not be stored. On success the focus
// goes to the grid, where the new name is to be typed.
bool TFSysEdit::PrzedNazwa()
{
    if (!PostujIOdczytaj()) return false;
    Nazwa_DBG->setFocus();
    return true;
}

bool TFSysEdit::PostujIOdczytaj()
{
    // A system that is not being edited is already stored, so nothing is posted or reopened and
    // the dependent datasets keep their position.
    if (!System_IBQ.isEditing()) return true;
    // After a failed post the row stays as it is and SYS_SYMBOL keeps the old key.
    if (!PostujRekord(System_IBQ)) return false;
    // The system is read back under its final key.
    SYS_SYMBOL = System_IBQ.field(QStringLiteral("SYS_SYMBOL")).asString();
    System_IBQ.close();
    System_IBQ.setParam(QStringLiteral("SYS_SYMBOL"), SYS_SYMBOL);
    System_IBQ.open();
    // Opened again only after the system, so that names and parameters are read for the final key.
    SystemNazwa_IBQ.open();
    SystemParam_IBQ.open();
    return true;
}

bool TFSysEdit::Zapisz()
{
    // The system stands before its parameters, in line with the dependency between them; the names
    // are passed separately.
    return ZapiszWzorzec({&System_IBQ, &SystemParam_IBQ}, SystemNazwa_IBQ);
}

bool TFSysEdit::Uruchom(QWidget* owner, TDokumentMainServices& main, TDBAkcja akcja, const QString& sysSymbol,
                        const QString& jezyk, int lp)
{
    TFSysEdit f(owner, main);
    // For an insert the given symbol is ignored, so that OpenTables does not load an existing
    // system.
    f.SYS_SYMBOL = akcja == aInsert ? QString() : sysSymbol;
    f.JEZYK = jezyk;
    f.LP = lp;
    f.OpenTables();
    // Needs the open tables: the insert triggers NowySystem, which reads LP, the lookups and the
    // selected type.
    if (akcja == aInsert) f.System_IBQ.insert();
    return f.exec() == QDialog::Accepted;
}

}  // namespace cennik
