/*
 * Shows a modal editor for the header of an offer, order, service order or production order,
 * working on one dataset row. PokazNaglowek drives it: setTypDok fixes the document type and drops
 * unused tabs, OpenTables loads the lookups and copies the row into the widgets, then exec runs
 * the dialog. Widgets are not bound to the row: wczytaj reads it, and zapiszPola writes it back on
 * OK. After that, done assigns a number and posts; on Cancel it drops the edits. Many steps branch
 * on m_typDok, since production orders use their own general widgets and offers skip the payment
 * fields.
 */
#include "documents/window/UOfertaEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/AppError.h"
#include "common/Common.h"
#include "common/Money.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "controls/KXNumEdit.h"
#include "controls/KXPanel.h"
#include "documents/model/DokumentDM.h"
#include "documents/customers/UKlient.h"
#include "documents/window/DokumentAkcjeLogika.h"
#include "documents/model/UDokumentSuma.h"
#include "documents/window/OfertaEditLogika.h"
#include "platform/db/Database.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

namespace {

QLabel* label(const QString& text, int id, QWidget* parent)
{
    // The parent owns the label, so callers never delete it. The text id has to be attached before
    // the constructor calls TranslateForm.
    auto* l = new QLabel(text, parent);
    setTextId(l, id);
    return l;
}

// Fills a lookup combo from a dataset: shown text and key.
void fillCombo(QComboBox* cb, zdb::Dataset& ds, const QString& key, const QString& shown)
{
    cb->clear();
    // Row 0 is a blank entry with an empty key, meaning "nothing chosen". It is added even when
    // the dataset is closed, and selectKey relies on it by searching from index 1.
    cb->addItem(QString(), QVariant());
    if (!ds.isOpen()) return;
    // Both column positions are looked up once, before the loop, and valueAt then reads rows
    // directly without moving the dataset's cursor through first or next calls here.
    const int k = ds.fieldIndex(key), s = ds.fieldIndex(shown);
    for (int row = 0; row < ds.recordCount(); ++row)
        cb->addItem(ds.valueAt(row, s).toString(), ds.valueAt(row, k));
}

// Selects the entry whose stored key equals the given one. Keys are compared as text, so an
// integer 7 matches a stored "7" whatever the variant types are. A null or unknown key falls back
// to the blank row 0, and with duplicate keys the last match wins.
void selectKey(QComboBox* cb, const QVariant& key)
{
    int found = 0;
    for (int i = 1; i < cb->count(); ++i)
        if (!key.isNull() && cb->itemData(i).toString() == key.toString()) found = i;
    cb->setCurrentIndex(found);
}

}  // namespace

// Builds the widgets for all document types at once; no table is opened and no row is read here.
// Dokument_DS starts as the module's main document query, and PokazNaglowek may replace it before
// any data is loaded.
TFOfertaEdit::TFOfertaEdit(TFDokumentDM& dm, QWidget* owner)
    : QDialog(owner),
      Dokument_DS(&dm.Dokument_IBQ),
      Producent_IBQ(dm.mainDM().IBDatabase1()),
      Platnosc_IBQ(dm.mainDM().IBDatabase1()),
      KlientAdres_IBQ(dm.mainDM().IBDatabase1()),
      m_dm(dm),
      doksuma(std::make_unique<TDokumentSuma>(&dm))
{
    setObjectName(QStringLiteral("FOfertaEdit"));
    setWindowTitle(QStringLiteral("Oferta"));
    Producent_IBQ.setName(QStringLiteral("Producent_IBQ"));
    Producent_IBQ.setSql(OfertaEditListy().producenci);
    Platnosc_IBQ.setName(QStringLiteral("Platnosc_IBQ"));
    Platnosc_IBQ.setSql(OfertaEditListy().platnosci);
    KlientAdres_IBQ.setName(QStringLiteral("KlientAdres_IBQ"));
    KlientAdres_IBQ.setSql(OfertaEditListy().adresyKlienta);

    auto* top = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    top->addWidget(PageControl1);

    // General tab of offers, orders and service orders.
    Oferta_tab = new QWidget;
    Oferta_tab->setObjectName(QStringLiteral("Oferta_tab"));
    {
        auto* f = new QFormLayout(Oferta_tab);
        NR1 = new QLineEdit;
        NR1->setObjectName(QStringLiteral("NR1"));
        // The upper limit is the largest 32-bit signed int, so whatever the validator accepts also
        // survives the toInt call in zapiszPola. An empty field is still possible and is stored
        // there as an empty value.
        NR1->setValidator(new QIntValidator(0, 2147483647, NR1));
        NR1->setMaximumWidth(90);
        NR2 = new QLineEdit;
        NR2->setObjectName(QStringLiteral("NR2"));
        NR2->setMaxLength(30);
        // Typed characters of the suffix go through eventFilter, which can replace them before the
        // line edit sees them.
        NR2->installEventFilter(this);
        auto* nr = new QHBoxLayout;
        nr->addWidget(NR1);
        nr->addWidget(NR2);
        f->addRow(label(QStringLiteral("Numer"), 316, Oferta_tab), nr);
        DATA = new platform::DBDateEdit;
        DATA->setObjectName(QStringLiteral("DATA"));
        DATA->setMaximumWidth(140);
        f->addRow(label(QStringLiteral("Data"), 194, Oferta_tab), DATA);
        termin_Label = label(QStringLiteral("Data ważności"), 230, Oferta_tab);
        termin_Label->setObjectName(QStringLiteral("termin_Label"));
        Termin_DBEdit = new platform::DBDateEdit;
        Termin_DBEdit->setObjectName(QStringLiteral("Termin_DBEdit"));
        Termin_DBEdit->setMaximumWidth(140);
        f->addRow(termin_Label, Termin_DBEdit);
        OPIS = new QPlainTextEdit;
        OPIS->setObjectName(QStringLiteral("OPIS"));
        // Tab moves on to the next field instead of inserting a tab character into the
        // description.
        OPIS->setTabChangesFocus(true);
        f->addRow(label(QStringLiteral("Opis"), 118, Oferta_tab), OPIS);
        Klient_Edit = new QLineEdit;
        Klient_Edit->setObjectName(QStringLiteral("Klient_Edit"));
        Klient_Edit->setReadOnly(true);
        Klient_SB = new QToolButton;
        Klient_SB->setObjectName(QStringLiteral("Klient_SB"));
        Klient_SB->setText(QStringLiteral("..."));
        auto* kl = new QHBoxLayout;
        kl->addWidget(Klient_Edit);
        kl->addWidget(Klient_SB);
        f->addRow(label(QStringLiteral("Klient"), 209, Oferta_tab), kl);
        zrealizowane_CB = new QCheckBox(QStringLiteral("Zrealizowane"));
        zrealizowane_CB->setObjectName(QStringLiteral("zrealizowane_CB"));
        setTextId(zrealizowane_CB, 237);
        f->addRow(QString(), zrealizowane_CB);
    }
    PageControl1->addTab(Oferta_tab, QStringLiteral("Ogólne"));

    // General tab of production orders.
    Zlecenie_Tab = new QWidget;
    Zlecenie_Tab->setObjectName(QStringLiteral("Zlecenie_Tab"));
    {
        auto* f = new QFormLayout(Zlecenie_Tab);
        KlientZlec_Edit = new QLineEdit;
        KlientZlec_Edit->setReadOnly(true);
        f->addRow(label(QStringLiteral("Klient"), 209, Zlecenie_Tab), KlientZlec_Edit);
        NR1_Zlec = new QLineEdit;
        NR1_Zlec->setObjectName(QStringLiteral("NR1_Zlec"));
        NR1_Zlec->setValidator(new QIntValidator(0, 2147483647, NR1_Zlec));
        NR1_Zlec->setMaximumWidth(90);
        NR2_Zlec = new QLineEdit;
        NR2_Zlec->setObjectName(QStringLiteral("NR2_Zlec"));
        NR2_Zlec->setMaxLength(30);
        NR2_Zlec->installEventFilter(this);
        auto* nr = new QHBoxLayout;
        nr->addWidget(NR1_Zlec);
        nr->addWidget(NR2_Zlec);
        f->addRow(label(QStringLiteral("Numer"), 316, Zlecenie_Tab), nr);
        DATA_Zlec = new platform::DBDateEdit;
        DATA_Zlec->setObjectName(QStringLiteral("DATA_Zlec"));
        DATA_Zlec->setMaximumWidth(140);
        f->addRow(label(QStringLiteral("Data"), 194, Zlecenie_Tab), DATA_Zlec);
        OPIS_Zlec = new QPlainTextEdit;
        OPIS_Zlec->setTabChangesFocus(true);
        f->addRow(label(QStringLiteral("Opis"), 118, Zlecenie_Tab), OPIS_Zlec);
        DodatkiDoZlec_CB = new QCheckBox(QStringLiteral("Dołącz dodatki"));
        DodatkiDoZlec_CB->setObjectName(QStringLiteral("DodatkiDoZlec_CB"));
        setTextId(DodatkiDoZlec_CB, 538);
        f->addRow(QString(), DodatkiDoZlec_CB);
        Producent_cb = new QComboBox;
        Producent_cb->setObjectName(QStringLiteral("Producent_cb"));
        f->addRow(label(QStringLiteral("Producent"), 20, Zlecenie_Tab), Producent_cb);
    }
    PageControl1->addTab(Zlecenie_Tab, QStringLiteral("Ogólne"));

    // Payment.
    platnosc_tab = new QWidget;
    platnosc_tab->setObjectName(QStringLiteral("platnosc_tab"));
    {
        auto* v = new QVBoxLayout(platnosc_tab);
        auto* zam = new QGroupBox(QStringLiteral("Zamówienie"));
        setTextId(zam, 189);
        auto* f1 = new QFormLayout(zam);
        Platnosc_cb = new QComboBox;
        Platnosc_cb->setObjectName(QStringLiteral("Platnosc_cb"));
        f1->addRow(label(QStringLiteral("Sposób zapłaty"), 235, zam), Platnosc_cb);
        DataZaplaty_Edit = new platform::DBDateEdit;
        DataZaplaty_Edit->setObjectName(QStringLiteral("DataZaplaty_Edit"));
        DataZaplaty_Edit->setMaximumWidth(140);
        f1->addRow(label(QStringLiteral("Termin zapłaty"), 236, zam), DataZaplaty_Edit);
        // Each payment date edit ends up inside a group box that sits directly on platnosc_tab.
        // zapiszPola depends on this two-level nesting to find the tab of a wrong date.
        v->addWidget(zam);
        auto* zal = new QGroupBox(QStringLiteral("Zaliczka"));
        setTextId(zal, 8229);
        auto* f2 = new QFormLayout(zal);
        ZalPlatnosc_cb = new QComboBox;
        ZalPlatnosc_cb->setObjectName(QStringLiteral("ZalPlatnosc_cb"));
        f2->addRow(label(QStringLiteral("Sposób zapłaty"), 235, zal), ZalPlatnosc_cb);
        DataZaplatyZal_Edit = new platform::DBDateEdit;
        DataZaplatyZal_Edit->setObjectName(QStringLiteral("DataZaplatyZal_Edit"));
        DataZaplatyZal_Edit->setMaximumWidth(140);
        f2->addRow(label(QStringLiteral("Termin zapłaty"), 236, zal), DataZaplatyZal_Edit);
        Zal_DBEdit = new TKXNumEdit;
        Zal_DBEdit->setObjectName(QStringLiteral("Zal_DBEdit"));
        Zal_DBEdit->setDigits(2);
        f2->addRow(label(QStringLiteral("Wartość"), 249, zal), Zal_DBEdit);
        ZalProc_Edit = new TKXNumEdit;
        ZalProc_Edit->setObjectName(QStringLiteral("ZalProc_Edit"));
        ZalProc_Edit->setPrecision(7);
        ZalProc_Edit->setDigits(4);
        auto* proc = new QHBoxLayout;
        proc->addWidget(ZalProc_Edit);
        proc->addWidget(new QLabel(QStringLiteral("%")));
        f2->addRow(label(QStringLiteral("Wartość [%]"), 249, zal), proc);
        v->addWidget(zal);
        v->addStretch();
    }
    PageControl1->addTab(platnosc_tab, QStringLiteral("Płatność"));

    AdresBud_Tab = new QWidget;
    AdresBud_Tab->setObjectName(QStringLiteral("AdresBud_Tab"));
    {
        auto* f = new QFormLayout(AdresBud_Tab);
        KlientAdres_cb = new QComboBox;
        KlientAdres_cb->setObjectName(QStringLiteral("KlientAdres_cb"));
        // The list only offers the client's known addresses; any other text may be typed. That is
        // why the text itself, not a key, is loaded and saved.
        KlientAdres_cb->setEditable(true);
        KlientAdres_cb->setMinimumWidth(300);
        f->addRow(label(QStringLiteral("Adres budowy"), 450, AdresBud_Tab), KlientAdres_cb);
    }
    PageControl1->addTab(AdresBud_Tab, QStringLiteral("Adres budowy"));

    auto* panel = new TKXPanel(this);
    auto* buttons = new QHBoxLayout(panel);
    buttons->addStretch();
    // The call has to come before the next lines, which place both buttons in the layout and
    // connect their signals.
    PrzyciskiOkAnuluj(panel, OK_btn, Anuluj_btn, PrzyciskOk::Domyslny, "OK_btn", "Anuluj_btn");
    buttons->addWidget(OK_btn);
    buttons->addWidget(Anuluj_btn);
    top->addWidget(panel);
    // accept and reject both end in done, so saving and cancelling are handled there and not in
    // click handlers.
    platform::connectGuarded(OK_btn, &QPushButton::clicked, this, &QDialog::accept);
    platform::connectGuarded(Anuluj_btn, &QPushButton::clicked, this, &QDialog::reject);
    platform::connectGuarded(Klient_SB, &QToolButton::clicked, this, &TFOfertaEdit::Klient_SBClick);
    // The amount and the percentage are two views of one advance payment. Leaving either field
    // recalculates the other from the document's gross total.
    platform::connectGuarded(Zal_DBEdit, &TKXNumEdit::exited, this, &TFOfertaEdit::Zal_DBEditExit);
    platform::connectGuarded(ZalProc_Edit, &TKXNumEdit::exited, this, &TFOfertaEdit::ZalProc_EditExit);

    setTextId(this, 22);
    TranslateForm(this);
    // Captions belong to the tab widget and not to the pages, and the pages carry no text id, so
    // they are translated one by one. This must happen before setTypDok removes tabs, while
    // indexOf still finds all four.
    PageControl1->setTabText(PageControl1->indexOf(Oferta_tab), Translate(QStringLiteral("Ogólne"), 511));
    PageControl1->setTabText(PageControl1->indexOf(Zlecenie_Tab), Translate(QStringLiteral("Ogólne"), 511));
    PageControl1->setTabText(PageControl1->indexOf(platnosc_tab), Translate(QStringLiteral("Płatność"), 10602));
    PageControl1->setTabText(PageControl1->indexOf(AdresBud_Tab), Translate(QStringLiteral("Adres budowy"), 450));
    resize(520, 420);
}

// Defined in this source file, where TDokumentSuma is a complete type, as the unique_ptr in
// doksuma needs for deleting it.
TFOfertaEdit::~TFOfertaEdit() = default;

// Adapts the dialog to one document type using the settings from OfertaEditRodzaj. It must run
// before OpenTables, which branches on m_typDok. Tabs are only removed and never put back, so call
// it once per dialog.
void TFOfertaEdit::setTypDok(TTypDok typ)
{
    m_typDok = typ;
    const TOfertaEditRodzaj r = OfertaEditRodzaj(typ);
    setWindowTitle(r.tytul);
    termin_Label->setText(r.termin);
    termin_Label->setVisible(r.terminWidoczny);
    Termin_DBEdit->setVisible(r.terminWidoczny);
    Termin_DBEdit->setEnabled(r.terminWidoczny);
    auto usun = [this](QWidget* tab, bool zostaje) {
        const int i = PageControl1->indexOf(tab);
        // removeTab takes the page out of the tab bar but does not delete it. Its widgets stay
        // valid, so wczytaj can fill them without asking which tabs are left.
        if (!zostaje && i >= 0) PageControl1->removeTab(i);
    };
    usun(Oferta_tab, r.ofertaTab);
    usun(Zlecenie_Tab, r.zlecenieTab);
    usun(platnosc_tab, r.platnoscTab);
    usun(AdresBud_Tab, r.adresBudTab);
    Klient_SB->setVisible(r.klientBtn);
    zrealizowane_CB->setVisible(r.zrealizowane);
    // The totals have to be computed before OpenTables, because its final step derives the advance
    // percentage from them through bruttoZaliczki.
    if (r.sumy) doksuma->sumuj();
}

// Loads the lookups, the client and the address list, then fills the widgets. The combos must be
// filled before wczytaj runs, since selectKey can only select entries that already exist.
void TFOfertaEdit::OpenTables()
{
    Producent_IBQ.close();
    Producent_IBQ.open();
    fillCombo(Producent_cb, Producent_IBQ, QStringLiteral("KLIENT_ID"), QStringLiteral("NAZWA"));
    // Offers do not save payment fields, so their payment combos stay empty and the query is not
    // opened. For other types one query fills both the order's and the advance's combo.
    if (m_typDok != tdOferta) {
        Platnosc_IBQ.close();
        Platnosc_IBQ.setParam(QStringLiteral("JEZYK"), m_dm.mainDM().WybranyJezyk());
        Platnosc_IBQ.open();
        fillCombo(Platnosc_cb, Platnosc_IBQ, QStringLiteral("PLATNOSC_SYMBOL"), QStringLiteral("NAZWA"));
        fillCombo(ZalPlatnosc_cb, Platnosc_IBQ, QStringLiteral("PLATNOSC_SYMBOL"), QStringLiteral("NAZWA"));
    }
    zdb::Dataset& klient = m_dm.Klient_IBQ;
    // The client query belongs to the data module and is shared. It is reopened only if it is
    // closed, empty, has a blank name or holds a client other than the document's; otherwise its
    // current row is reused.
    if (!klient.isOpen() || klient.isEmpty() || klient.field(QStringLiteral("NAZWA")).asString().isEmpty()
        || klient.field(QStringLiteral("KLIENT_ID")).asInteger()
               != Dokument_DS->field(QStringLiteral("KLIENT_ID")).asInteger()) {
        klient.close();
        klient.setParam(QStringLiteral("KLIENT_ID"), Dokument_DS->field(QStringLiteral("KLIENT_ID")).value());
        klient.open();
    }
    // A new production order without a producer gets the first one in the list. This is limited to
    // the insert state, so opening an existing order never changes its producer, and it comes
    // before wczytaj so that the combo shows the preset.
    if (m_typDok == tdZlecenie && Dokument_DS->state() == zdb::Dataset::State::Insert
        && Dokument_DS->field(QStringLiteral("PRODUCENT_ID")).isNull() && !Producent_IBQ.isEmpty()) {
        Producent_IBQ.first();
        Dokument_DS->field(QStringLiteral("PRODUCENT_ID")).setValue(Producent_IBQ.field(QStringLiteral("KLIENT_ID")).value());
    }
    // Index 0 is the first tab left after setTypDok has removed the unused ones.
    PageControl1->setCurrentIndex(0);
    KlientAdres_IBQ.close();
    KlientAdres_IBQ.setParam(QStringLiteral("KLIENT_ID"), Dokument_DS->field(QStringLiteral("KLIENT_ID")).value());
    KlientAdres_IBQ.open();
    wczytaj();
    // wczytaj loads only the advance amount. The percentage is not read from the row and has to be
    // worked out from that amount.
    if (m_typDok != tdOferta) Zal_DBEditExit();
}

// Refreshes the client name on both general tabs and rebuilds the address suggestions. A closed or
// empty client query gives a blank name.
void TFOfertaEdit::pokazKlienta()
{
    zdb::Dataset& k = m_dm.Klient_IBQ;
    const QString nazwa = k.isOpen() && !k.isEmpty() ? k.field(QStringLiteral("NAZWA")).asString() : QString();
    Klient_Edit->setText(nazwa);
    KlientZlec_Edit->setText(nazwa);
    // Clearing the combo would also lose the address being edited, so its text is kept aside and
    // put back after the refill, even when it is not among the new client's addresses.
    const QString adres = KlientAdres_cb->currentText();
    KlientAdres_cb->clear();
    if (KlientAdres_IBQ.isOpen()) {
        const int a = KlientAdres_IBQ.fieldIndex(QStringLiteral("ADRES"));
        for (int row = 0; row < KlientAdres_IBQ.recordCount(); ++row)
            KlientAdres_cb->addItem(KlientAdres_IBQ.valueAt(row, a).toString());
    }
    KlientAdres_cb->setCurrentText(adres);
}

// Copies the row into the widgets without changing the row. Number, date and description go to the
// set of widgets that matches the document type.
void TFOfertaEdit::wczytaj()
{
    zdb::Dataset& d = *Dokument_DS;
    auto s = [&d](const char* f) { return d.field(QString::fromLatin1(f)).asString(); };
    auto dt = [&d](const char* f) { return d.field(QString::fromLatin1(f)).asDate(); };
    const bool zlec = m_typDok == tdZlecenie;
    (zlec ? NR1_Zlec : NR1)->setText(s("NR1"));
    (zlec ? NR2_Zlec : NR2)->setText(s("NR2"));
    (zlec ? DATA_Zlec : DATA)->setDate(dt("DATA"));
    (zlec ? OPIS_Zlec : OPIS)->setPlainText(s("OPIS"));
    Termin_DBEdit->setDate(dt("DATA_WAZNOSCI"));
    zrealizowane_CB->setChecked(d.field(QStringLiteral("ZREALIZOWANE")).asInteger() == 1);
    DodatkiDoZlec_CB->setChecked(d.field(QStringLiteral("DODATKIDOZLEC")).asInteger() == 1);
    selectKey(Producent_cb, d.field(QStringLiteral("PRODUCENT_ID")).value());
    selectKey(Platnosc_cb, d.field(QStringLiteral("PLATNOSC_SYMBOL")).value());
    selectKey(ZalPlatnosc_cb, d.field(QStringLiteral("ZAL_PLATNOSC_SYMBOL")).value());
    DataZaplaty_Edit->setDate(dt("DATA_ZAPLATY"));
    DataZaplatyZal_Edit->setDate(dt("DATA_ZAPLATY_ZAL"));
    Zal_DBEdit->setValue(d.field(QStringLiteral("ZALICZKA")).asDouble());
    // Must be set before pokazKlienta, which rebuilds the list and carries over whatever text the
    // combo holds at that moment.
    KlientAdres_cb->setCurrentText(s("KLIENT_ADRES"));
    pokazKlienta();
}

// Widgets into the row; false (message shown, focus on the field) on bad input.
bool TFOfertaEdit::zapiszPola()
{
    zdb::Dataset& d = *Dokument_DS;
    // Field values can be set only in edit or insert state, so an existing row that is merely
    // being browsed is switched to edit first.
    if (!d.isEditing()) d.edit();
    const bool zlec = m_typDok == tdZlecenie;
    struct DataPola {
        platform::DBDateEdit* edit;
        const char* pole;
        bool aktywne;
    } daty[] = {
        {zlec ? DATA_Zlec : DATA, "DATA", true},
        {Termin_DBEdit, "DATA_WAZNOSCI", !zlec},
        {DataZaplaty_Edit, "DATA_ZAPLATY", m_typDok != tdOferta},
        {DataZaplatyZal_Edit, "DATA_ZAPLATY_ZAL", m_typDok != tdOferta},
    };
    // Parsed dates wait here until every check has passed, so a rejected form leaves the row's
    // fields as they were before the call.
    QDate wartosci[4];
    for (int i = 0; i < 4; ++i) {
        if (!daty[i].aktywne) continue;
        if (!daty[i].edit->typedDate(wartosci[i])) {
            ShowError(Translate(QStringLiteral("Niewłaściwa data."), kTxtZlaData) + QStringLiteral(" \"")
                      + daty[i].edit->text() + '"');
            // Focus is of no use on a hidden page, so the tab is switched first. A grandparent
            // equal to platnosc_tab marks a payment date; other dates are on the general tab,
            // which is at index 0.
            PageControl1->setCurrentWidget(daty[i].edit->parentWidget()->parentWidget() == platnosc_tab
                                               ? platnosc_tab : PageControl1->widget(0));
            daty[i].edit->setFocus();
            return false;
        }
    }
    const QString nr2 = (zlec ? NR2_Zlec : NR2)->text();
    // Spaces at either end are trimmed before the check and again when storing, so only inner ones
    // can count as an error. The check is still needed after eventFilter, because pasted text does
    // not pass through it.
    if (!SufiksPoprawny(nr2.trimmed())) {
        ShowError(Translate(QStringLiteral("Przyrostek numeru nie może zaczynać się cyfrą ani zawierać spacji."),
                            kTxtZlySufiks));
        (zlec ? NR2_Zlec : NR2)->setFocus();
        return false;
    }
    if (m_typDok != tdOferta) {
        // Text still being typed in the amount or percentage field must be taken over before the
        // values are read; if either control refuses it, the save stops.
        if (!Zal_DBEdit->commitText() || !ZalProc_Edit->commitText()) return false;
    }
    for (int i = 0; i < 4; ++i)
        if (daty[i].aktywne) d.field(QString::fromLatin1(daty[i].pole)).setDate(wartosci[i]);
    const QString nr1 = (zlec ? NR1_Zlec : NR1)->text().trimmed();
    // An empty number is stored as an empty variant rather than 0. For example, " 15 " becomes 15,
    // while "" leaves NR1 without a value when NadajNumer runs.
    d.field(QStringLiteral("NR1")).setValue(nr1.isEmpty() ? QVariant() : QVariant(nr1.toInt()));
    d.field(QStringLiteral("NR2")).setString(nr2.trimmed());
    d.field(QStringLiteral("OPIS")).setString((zlec ? OPIS_Zlec : OPIS)->toPlainText());
    if (m_typDok == tdZamowienie)
        d.field(QStringLiteral("ZREALIZOWANE")).setInteger(zrealizowane_CB->isChecked() ? 1 : 0);
    if (zlec) {
        d.field(QStringLiteral("DODATKIDOZLEC")).setInteger(DodatkiDoZlec_CB->isChecked() ? 1 : 0);
        d.field(QStringLiteral("PRODUCENT_ID")).setValue(Producent_cb->currentData());
    }
    if (m_typDok != tdOferta) {
        // The blank row's data is an empty variant, so choosing it clears the payment method in
        // the row.
        d.field(QStringLiteral("PLATNOSC_SYMBOL")).setValue(Platnosc_cb->currentData());
        d.field(QStringLiteral("ZAL_PLATNOSC_SYMBOL")).setValue(ZalPlatnosc_cb->currentData());
        // The control holds a double, so the amount is converted to Currency and rounded before it
        // reaches the row.
        d.field(QStringLiteral("ZALICZKA")).setCurrency(RoundMoney(Currency::fromDouble(Zal_DBEdit->value())));
    }
    if (m_typDok == tdOferta || m_typDok == tdZamowienie)
        d.field(QStringLiteral("KLIENT_ADRES")).setString(KlientAdres_cb->currentText().trimmed());
    return true;
}

// Gives the gross total on which the advance percentage is based, taken from the sums that
// setTypDok had computed. Each type reads its own sum; offers reach the default branch, but both
// callers return before asking for them.
Currency TFOfertaEdit::bruttoZaliczki() const
{
    switch (m_typDok) {
    case tdZamowienie: return doksuma->Dokument.brutto_z_marza_z_rabatem();
    case tdZamUslug: return doksuma->ZamUslug.brutto_z_marza_z_rabatem();
    case tdZlecenie: return doksuma->Zlecenie.brutto();
    default: return Currency();
    }
}

// Recalculates the percentage from the amount. The row is not touched, since zapiszPola stores the
// amount on OK.
void TFOfertaEdit::Zal_DBEditExit()
{
    if (m_typDok == tdOferta) return;
    ZalProc_Edit->setValue(ProcentZaliczki(Currency::fromDouble(Zal_DBEdit->value()), bruttoZaliczki()));
}

void TFOfertaEdit::ZalProc_EditExit()
{
    if (!Dokument_DS->isEditing()) Dokument_DS->edit();
    if (m_typDok == tdOferta) return;
    const double proc = ZalProc_Edit->value();
    if (!ProcentZaliczkiPoprawny(proc)) {
        ShowError(Translate(QStringLiteral("Zaliczka musi mieć wartość od 0 do 100 %."), kTxtZlyProcentZaliczki));
        // Recalculating from the unchanged amount replaces the rejected percentage with one that
        // fits the amount again.
        Zal_DBEditExit();
        return;
    }
    const Currency kwota = ZaliczkaZProcentu(proc, bruttoZaliczki());
    // Unlike a change of the amount, a change of the percentage goes into the row at once. Setting
    // Zal_DBEdit to the same amount matters as well, because zapiszPola later stores ZALICZKA from
    // that widget.
    Dokument_DS->field(QStringLiteral("ZALICZKA")).setCurrency(kwota);
    Zal_DBEdit->setValue(kwota.toDouble());
}

void TFOfertaEdit::Klient_SBClick()
{
    const int id = WybierzKlienta(this, m_dm.mainDM(), Dokument_DS->field(QStringLiteral("KLIENT_ID")).asInteger());
    // Zero or a negative id means no client was picked, and the document stays as it is.
    if (id <= 0) return;
    try {
        ZmienKlientaDokumentu(m_dm, id, false);
        // Remembered so that Cancel also reverts the module's other header datasets, not just
        // Dokument_DS.
        m_zmianaKlienta = true;
        m_dm.Klient_IBQ.close();
        m_dm.Klient_IBQ.setParam(QStringLiteral("KLIENT_ID"), id);
        m_dm.Klient_IBQ.open();
        // Both queries are reopened with the new id before pokazKlienta, which reads the name from
        // one and the addresses from the other.
        KlientAdres_IBQ.close();
        KlientAdres_IBQ.setParam(QStringLiteral("KLIENT_ID"), id);
        KlientAdres_IBQ.open();
        pokazKlienta();
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
}

// Returns whether a number was assigned by this call. done uses the result to decide if a number
// that is already taken may be replaced by another.
bool TFOfertaEdit::NadajNumer()
{
    const bool nadany = NadajNumerDokumentu(m_typDok, *Dokument_DS, m_dm.mainDM());
    pokazNumer();
    return nadany;
}

// Rereads the number from the row, so the edits match it after a number has been assigned or
// replaced.
void TFOfertaEdit::pokazNumer()
{
    (m_typDok == tdZlecenie ? NR1_Zlec : NR1)->setText(Dokument_DS->field(QStringLiteral("NR1")).asString());
    (m_typDok == tdZlecenie ? NR2_Zlec : NR2)->setText(Dokument_DS->field(QStringLiteral("NR2")).asString());
}

// Both accept and reject arrive here, as does closing the window or pressing Escape. Returning
// without calling QDialog::done keeps the dialog open, which is how failed input or a failed post
// lets the user correct the data.
void TFOfertaEdit::done(int r)
{
    if (r == QDialog::Accepted) {
        if (!zapiszPola()) return;
        try {
            const bool nadany = NadajNumer();
            // The first number is kept before the loop, because later attempts overwrite NR1 and
            // the final message quotes both the old and the new one.
            const int pierwszy = Dokument_DS->field(QStringLiteral("NR1")).asInteger();
            int nowy = 0;
            for (int proba = 0;; ++proba) {
                try {
                    // Only datasets still being edited are posted, so a retry skips those that
                    // were already posted in an earlier pass.
                    for (zdb::Dataset* ds : {&m_dm.Dokument_IBQ, &m_dm.ZamUslug_IBQ, &m_dm.Zlecenie_IBQ})
                        if (ds->isEditing()) ds->post();
                    break;
                } catch (const zdb::DbError& e) {
                    // A number given here that is already in use (its counter was
                    // set back): the next free one, and the user is told.
                    if (!nadany || proba >= 3 || !NumerZajety(e.message())) throw;
                    nowy = NastepnyWolnyNumer(m_typDok, *Dokument_DS, m_dm.mainDM());
                    pokazNumer();
                }
            }
            if (nowy > 0) ShowInfo(NumerZmieniony(pierwszy, nowy));
        } catch (const zdb::AbortOperation&) {
            return;   // the module's post-error handler has shown the message
        } catch (const std::exception& e) {
            ShowError(platform::errorText(e));
            return;
        }
    } else {
        // Dokument_DS is cancelled first; if it is also one of the three below, it is no longer
        // editing and the loop skips it.
        if (Dokument_DS->isEditing()) Dokument_DS->cancel();
        if (m_zmianaKlienta)
            for (zdb::Dataset* ds : {&m_dm.Dokument_IBQ, &m_dm.ZamUslug_IBQ, &m_dm.Zlecenie_IBQ})
                if (ds->isEditing()) ds->cancel();
    }
    QDialog::done(r);
}

bool TFOfertaEdit::eventFilter(QObject* o, QEvent* e)
{
    if ((o == NR2 || o == NR2_Zlec) && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const QString t = k->text();
        // Only a single printable character is filtered. Arrows, Backspace and shortcuts carry no
        // such text and go on to the line edit unchanged.
        if (t.size() == 1 && t[0].isPrint()) {
            auto* edit = static_cast<QLineEdit*>(o);
            const QChar c = FiltrZnakuSufiksu(edit->text(), t[0]);
            if (c != t[0]) {
                // The replacement is inserted by hand and the key press is swallowed; otherwise
                // the original character would be typed as well. insert also replaces a selection,
                // as normal typing does.
                edit->insert(QString(c));
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

// Opens the dialog and returns true only after a successful save. A null ds keeps the module's
// main document query. Any other ds should be one of the three datasets that done posts, since OK
// posts nothing else.
bool PokazNaglowek(TFDokumentDM& dm, QWidget* owner, TTypDok typ, zdb::Dataset* ds)
{
    TFOfertaEdit dlg(dm, owner);
    // The dataset has to be swapped before OpenTables, which reads the client and all header
    // fields through Dokument_DS.
    if (ds) dlg.Dokument_DS = ds;
    dlg.setTypDok(typ);
    dlg.OpenTables();
    return dlg.exec() == QDialog::Accepted;
}
