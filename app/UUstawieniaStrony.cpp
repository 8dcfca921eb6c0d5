// The pages of the settings window, one builder per page, and the pieces
// they share.

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QFileDialog>

#include "app/MainDM.h"
#include "app/MainZorva500Logika.h"
#include "app/UUstawienia.h"
#include "app/UstawieniaLogika.h"
#include "common/Common.h"
#include "common/Options.h"
#include "common/Translate.h"
#include "controls/KXCheckBoxIniFile.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/MessageService.h"
#include "printing/EdytorZmienne.h"

using platform::DataGrid;
using platform::DbNavigator;
using platform::GridColumn;

// Label shared by the page builders. The parent owns it, and an id of 0 skips setTextId, so such a
// label simply keeps the text passed in.
QLabel* TFUstawienia::etykieta(const QString& text, int id, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    if (id) setTextId(l, id);
    return l;
}

namespace {

// An edit of a column of the settings row; a suffix edit filters its keys.
platform::DBLineEdit* lineEdit(QWidget* parent, const char* field, bool sufiks = false)
{
    auto* e = new platform::DBLineEdit(parent);
    // The object name comes from the column: FIRMANIP gives FIRMANIP_Edit.
    e->setObjectName(QString::fromLatin1(field) + QStringLiteral("_Edit"));
    e->bind(&FMainDM->Ustawienia_IBQ, QString::fromLatin1(field));
    // The filter takes the key by reference and puts in its place whatever ZnakSufiksu returns for
    // the text typed so far. It returns true for every key, so it rewrites keys and leaves none to
    // be refused here.
    if (sufiks) e->keyFilter = [e](QChar& c) { c = ZnakSufiksu(c, e->text()); return true; };
    return e;
}

// A check box bound to a column of the same settings row as lineEdit uses. KOPIA_OFERTY, for
// example, gives the object name KOPIA_OFERTY_CheckBox; an id of 0 leaves the text untranslated.
platform::DBCheckBox* checkBox(QWidget* parent, const QString& text, int id, const char* field)
{
    auto* c = new platform::DBCheckBox(parent);
    c->setText(text);
    if (id) setTextId(c, id);
    c->setObjectName(QString::fromLatin1(field) + QStringLiteral("_CheckBox"));
    c->bind(&FMainDM->Ustawienia_IBQ, QString::fromLatin1(field));
    return c;
}

// A check box of the user INI's [opcje].
TKXCheckBoxInifile* opcjaIni(QWidget* parent, const char* text, int id, const char* ident)
{
    auto* c = new TKXCheckBoxInifile(parent);
    c->setText(QString::fromUtf8(text));
    setTextId(c, id);
    c->setObjectName(QString::fromLatin1(ident));
    // Section and ident together name the INI entry, so these boxes keep their state outside the
    // settings row that checkBox binds to.
    c->setSection(QStringLiteral("opcje"));
    c->setIdent(QString::fromLatin1(ident));
    return c;
}

// The edit of counter `i`: digits only; a number out of range is refused
// when the edit is left.
QLineEdit* licznik(TFUstawienia& f, QWidget* parent, int i)
{
    auto* e = new QLineEdit(parent);
    // The pattern also matches an empty text, so editingFinished still fires when the box is left
    // empty. The validator looks at characters only; the range is left to LicznikWpisany.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    // The index goes through a cast to size_t, so it has to be a real position in liczniki. The
    // page that carries -1 has no number label, and zbudujDokumenty does not call this function
    // for it.
    f.liczniki[static_cast<size_t>(i)].edit = e;
    // textEdited fires for typing but not for setText, so filling the box from code marks neither
    // the counter nor the form as changed. The index is captured by value because the handler
    // outlives this call.
    platform::connectGuarded(e, &QLineEdit::textEdited, &f, [&f, i] {
        f.liczniki[static_cast<size_t>(i)].zmieniony = true;
        f.FBylaZmiana = true;
    });
    platform::connectGuarded(e, &QLineEdit::editingFinished, &f,
                             [&f, i] { f.LicznikWpisany(f.liczniki[static_cast<size_t>(i)]); });
    return e;
}

platform::DBLookupCombo* jezyki(QWidget* parent)
{
    auto* c = new platform::DBLookupCombo(parent);
    // There is no bind() here, unlike the VAT combo of the production order page: the combo works
    // on the list dataset alone and writes no column of the settings row. Each document page gets
    // its own combo, all over this one dataset.
    c->setList(&FMainDM->Jezyk_IBQ, QStringLiteral("JEZYK"), QStringLiteral("JEZYK"));
    return c;
}

// A button that opens the text editor on a text column of the languages.
void tekst(TFUstawienia& f, QWidget* parent, QHBoxLayout* row, const char* name, const QString& caption, int id,
           const char* field, int typ)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    setTextId(b, id);
    // Qt makes push buttons in a dialog auto-default, and Enter pressed in an edit could then
    // click one of them. Turning this off keeps Enter from opening the text editor.
    b->setAutoDefault(false);
    row->addWidget(b);
    // The column name is copied into a QString owned by the handler. The caption is read from the
    // button at click time, so the editor gets the text in the language then shown.
    platform::connectGuarded(b, &QPushButton::clicked, &f,
                             [&f, b, fl = QString::fromLatin1(field), typ] { f.TekstClick(fl, typ, b->text()); });
}

}  // namespace

void TFUstawienia::zbuduj()
{
    auto* layout = new QVBoxLayout(this);
    auto* tytul = etykieta(QStringLiteral("Ustawienia programu"), 7, this);
    tytul->setObjectName(QStringLiteral("Title_Panel"));
    QFont f = tytul->font();
    f.setBold(true);
    // The title is scaled from the form's own font, so 10 pt becomes 13 pt and a larger system
    // font keeps the same proportion.
    f.setPointSizeF(f.pointSizeF() * 1.3);
    tytul->setFont(f);
    layout->addWidget(tytul);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Every tab in full and none behind scroll arrows: the window is as wide
    // as its tabs in the interface language.
    PageControl1->setUsesScrollButtons(false);
    PageControl1->setElideMode(Qt::ElideNone);
    layout->addWidget(PageControl1);
    resize(820, 600);

    // PageControl1 has to exist by now, because the builders append their pages to it with addTab.
    // The order of these calls is therefore the order of the tabs.
    zbudujDokumenty();
    zbudujWycene();
    zbudujWaluty();
    zbudujVat();
    zbudujJezyki();
    zbudujJm();
    zbudujPlatnosci();
    zbudujFirme();
    zbudujProducenta();
    zbudujInne();
    zbudujAktualizacje();
}

// Documents, with an inner page per kind of document.
void TFUstawienia::zbudujDokumenty()
{
    zdb::Dataset* u = &FMainDM->Ustawienia_IBQ;
    // Created without a parent; addTab below hands the page over to the tab widget, which then
    // owns it.
    auto* dok = new QWidget;
    auto* dokL = new QVBoxLayout(dok);
    PageControl2 = new QTabWidget(dok);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    dokL->addWidget(PageControl2);
    PageControl1->addTab(dok, QStringLiteral("Dokumenty"));
    setTextId(dok, 15);

    // One row of the table that drives the loop below. A null nrEtykieta means no number row, and
    // licznik is then -1; a null termin means no second row. A tytulId of 0 leaves the tab title
    // untranslated. licznik is both the index into liczniki and the mark by which the loop
    // recognises pages with extras: 0, 1 and 3. Each button is given as object name, caption, text
    // id and column.
    struct Strona {
        const char* tytul; int tytulId;
        const char* nrEtykieta; int nrId; int licznik; const char* nr2;
        const char* terminEtykieta; int terminId; const char* termin;
        std::vector<std::tuple<const char*, const char*, int, const char*>> przyciski;
        int typ;
    };
    // The inner tabs follow the order of this list. The invoice page uses the termin slot for its
    // place column, so its second row holds free text and not a number of days.
    const std::vector<Strona> strony{
        {"Oferta", 22, "Nr ostatniej oferty", 23, 0, "OFERTA_NR2", "Termin ważnosci oferty", 24, "OFERTA_TERMIN",
         {{"OfertaNaglowek_Btn", "Nagłówek", 537, "OFERTA_NAGLOWEK"}, {"OfertaWstep_btn", "Wstęp", 214, "OFERTA_WSTEP"},
          {"OfertaZakoncz_btn", "Zakończenie", 210, "OFERTA_ZAKONCZ"}}, teOferta},
        {"Zamówienie", 25, "Nr ostatniego zamówienia", 26, 1, "ZAM_NR2", "Termin realizacji zamówienia", 27, "ZAM_TERMIN",
         {{"ZamNaglowek_btn", "Nagłówek", 537, "ZAM_NAGLOWEK"}, {"ZamWstep_btn", "Wstęp", 214, "ZAM_WSTEP"},
          {"ZamZakoncz_btn", "Zakończenie", 210, "ZAM_ZAKONCZ"}}, teZam},
        {"Zamówienie usług", 29, "Nr ostatniego zamówienia", 30, 2, "ZAMUSLUG_NR2", "Termin realizacji zamówienia", 31,
         "ZAMUSLUG_TERMIN",
         {{"ZamUslugNaglowek_btn", "Nagłówek", 537, "ZAMUSLUG_NAGLOWEK"}, {"ZamUslugWstep_btn", "Wstęp", 214, "ZAMUSLUG_WSTEP"},
          {"ZamUslugZakoncz_btn", "Zakończenie", 210, "ZAMUSLUG_ZAKONCZ"}}, teZamUsl},
        {"Zlecenie do produkcji", 250, "Nr ostatniego zlecenia", 475, 3, "ZLECENIE_NR2", nullptr, 0, nullptr,
         {{"ZlecNaglowek_btn", "Nagłówek", 537, "ZLEC_NAGLOWEK"}, {"ZlecWstep_btn", "Wstęp", 214, "ZLEC_WSTEP"},
          {"Zleczakoncz_btn", "Zakończenie", 210, "ZLEC_ZAKONCZ"}}, teZlec},
        {"Umowa", 52, nullptr, 0, -1, nullptr, nullptr, 0, nullptr, {{"Umowa_btn", "Umowa", 52, "UMOWA"}}, teUmowa},
        {"Faktura", 411, "Nr ostatniej faktury", 412, 4, "FAKTURA_NR2", "Miejscowość", 383, "FAKTURA_MIEJSCOWOSC",
         {{"fakturaNaglowek_btn", "Nagłówek", 537, "FAKTURA_NAGLOWEK"}, {"FakturaStopka_btn", "Stopka", 210, "FAKTURA_STOPKA"}},
         teFaktura},
        {"Wz", 0, "Nr ostatniej Wz", 516, 5, "WZ_NR2", nullptr, 0, nullptr,
         {{"WzNaglowek_btn", "Nagłówek", 537, "WZ_NAGLOWEK"}, {"WzStopka_btn", "Stopka", 210, "WZ_STOPKA"}}, teFaktura},
    };
    for (const Strona& s : strony) {
        auto* w = new QWidget;
        auto* form = new QFormLayout(w);
        if (s.nrEtykieta) {
            auto* row = new QHBoxLayout;
            QLineEdit* nr = licznik(*this, w, s.licznik);
            // The page title is part of the name because a label alone can be ambiguous: "Nr
            // ostatniego zamówienia" stands on both order pages. The first counter becomes
            // "Oferta: Nr ostatniej oferty" in Polish. The name is translated once, when the page
            // is built.
            liczniki[static_cast<size_t>(s.licznik)].nazwa =
                Translate(QString::fromUtf8(s.tytul), s.tytulId) + QStringLiteral(": ") +
                Translate(QString::fromUtf8(s.nrEtykieta), s.nrId);
            row->addWidget(nr);
            QLabel* nrEtykieta = etykieta(QString::fromUtf8(s.nrEtykieta), s.nrId, w);
            // The counter keeps its label as well as its edit, so code that holds only the counter
            // can reach both.
            liczniki[static_cast<size_t>(s.licznik)].etykieta = nrEtykieta;
            // The two halves of a document number are stored differently: the suffix is bound
            // straight to its column, while the number edit beside it is unbound and handled
            // through liczniki.
            platform::DBLineEdit* nr2 = lineEdit(w, s.nr2, true);
            row->addWidget(nr2);
            if (s.licznik == 0) { OfertaNr1_Edit = nr; OfertaNr2_Edit = nr2; }
            // A production order number also shows the firm's ID after a slash, so the row reads
            // number, suffix, "/", FIRMAID.
            if (s.licznik == 3) {
                row->addWidget(new QLabel(QStringLiteral("/"), w));
                auto* id = lineEdit(w, "FIRMAID");
                // Both settings are made: one on the data link to the column, the other on the
                // widget to stop typing. The ID is edited on the firm page.
                id->dataLink().setReadOnly(true);
                id->setReadOnly(true);
                row->addWidget(id);
            }
            row->addStretch(1);
            form->addRow(nrEtykieta, row);
        }
        if (s.termin) {
            auto* row = new QHBoxLayout;
            // QByteArray compares the characters; comparing the two const char pointers directly
            // would compare addresses.
            const bool miejscowosc = QByteArray(s.termin) == "FAKTURA_MIEJSCOWOSC";
            // The place edit gets the suffix key filter. The edits for days are created without it
            // and receive their own digit filter below.
            platform::DBLineEdit* t = lineEdit(w, s.termin, miejscowosc);
            row->addWidget(t);
            if (!miejscowosc) row->addWidget(etykieta(QStringLiteral("dni"), 32, w));
            row->addStretch(1);
            if (s.licznik == 0) OfertaTermin_Edit = t;
            QLabel* terminEtykieta = etykieta(QString::fromUtf8(s.terminEtykieta), s.terminId, w);
            if (!miejscowosc) {
                // A term in days: digits only, within a SMALLINT; empty leaves it unset.
                t->keyFilter = [](QChar& c) { return c.isDigit(); };
                // The key filter sees single characters, so the value as a whole is tested here.
                // Blank text passes, as does a number from 0 to kMaxTermin; anything else shows
                // the message and returns false. The label is captured, not its text, so the
                // message names the field as it is currently translated.
                t->check = [this, terminEtykieta](const QString& text) {
                    if (text.trimmed().isEmpty() || LiczbaPola(text, 0, kMaxTermin)) return true;
                    blad(BladLiczby(terminEtykieta->text(), 0, kMaxTermin));
                    return false;
                };
            }
            form->addRow(terminEtykieta, row);
        }
        if (s.licznik == 3) {
            auto* row = new QHBoxLayout;
            auto* vat = new platform::DBLookupCombo(w);
            vat->setObjectName(QStringLiteral("VatZlec_Combo"));
            vat->bind(u, QStringLiteral("VAT_ZLEC"));
            // The choices come from the form's own Vat_IBQ, while the chosen rate goes to VAT_ZLEC
            // in the settings row.
            vat->setList(&Vat_IBQ, QStringLiteral("VAT"), QStringLiteral("VAT"));
            auto* x = new QPushButton(QStringLiteral("X"), w);
            x->setAutoDefault(false);
            // Writes an empty QVariant through the combo's data link, which lets the user take
            // back a chosen rate and leave the column without a value.
            platform::connectGuarded(x, &QPushButton::clicked, this, [vat] { vat->dataLink().write(QVariant()); });
            row->addWidget(vat);
            row->addWidget(x);
            row->addStretch(1);
            form->addRow(etykieta(QStringLiteral("VAT"), 33, w), row);
            form->addRow(checkBox(w, QStringLiteral("Dołącz dodatki do zlecenia"), 538, "DODATKIDOZLEC"));
        }
        if (s.licznik == 1) form->addRow(checkBox(w, QStringLiteral("Dołącz usługi do zamówienia okien"), 28, "USLUGIDOZAM"));
        auto* przyciski = new QHBoxLayout;
        // The language combo stands in the same row as the text buttons, as those edit columns of
        // the language dataset it lists.
        przyciski->addWidget(jezyki(w));
        for (const auto& [name, caption, id, field] : s.przyciski)
            tekst(*this, w, przyciski, name, QString::fromUtf8(caption), id, field, s.typ);
        przyciski->addStretch(1);
        form->addRow(przyciski);
        if (s.licznik == 0)
            form->addRow(checkBox(w, QStringLiteral("Pozostaw kopie oferty przy zmianie na zamówienie"), 593, "KOPIA_OFERTY"));
        PageControl2->addTab(w, QString::fromUtf8(s.tytul));
        // The Wz page has title id 0 and keeps its literal title in every language.
        if (s.tytulId) setTextId(w, s.tytulId);
    }
}

// Pricing.
void TFUstawienia::zbudujWycene()
{
    zdb::Dataset* u = &FMainDM->Ustawienia_IBQ;
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    auto* radio = new platform::DBRadioGroup(w);
    radio->setObjectName(QStringLiteral("SposobWyceny_RG"));
    radio->setTitle(QStringLiteral("Sposób wyceny z tabel cenowych"));
    setTextId(radio, 40);
    QStringList items{QStringLiteral("Szukać najbliższego wymiaru"), QStringLiteral("Szukać najbliższego większego wymiaru"),
                      QStringLiteral("Szukać najbliższego wymiaru i  wyliczać za m2"),
                      QStringLiteral("Szukać najbliższego mniejszego wymiaru")};
    if (UiLanguageCode != QLatin1String("PL")) {
        // Position ties the ids to the texts above: the third text belongs to 43 and the fourth to
        // 592. A choice added or moved has to change in both lists, and the loop limit of 4 has to
        // match their length. For PL the literals are kept.
        const int ids[] = {41, 42, 43, 592};
        for (int i = 0; i < 4; ++i) items[i] = Translate(QString(), ids[i]);
    }
    radio->setItems(items);
    radio->bind(u, QStringLiteral("SPOSOB_WYCENY"));
    l->addWidget(radio);
    l->addWidget(checkBox(w, QStringLiteral("Rabat do dodatków do okna"), 469, "RABAT_DODATKI"));
    l->addWidget(checkBox(w, QStringLiteral("Zaokrąglaj cenę i marżę w górę"), 9622, "CENAUP"));
    l->addStretch(1);
    PageControl1->addTab(w, QStringLiteral("Wycena"));
    setTextId(w, 17);
}

// The firm.
void TFUstawienia::zbudujFirme()
{
    zdb::Dataset* u = &FMainDM->Ustawienia_IBQ;
    auto* w = new QWidget;
    auto* form = new QFormLayout(w);
    form->addRow(etykieta(QStringLiteral("Nazwa"), 56, w), lineEdit(w, "FIRMANAZWA"));
    form->addRow(etykieta(QStringLiteral("Adres"), 57, w), lineEdit(w, "FIRMAADRES"));
    form->addRow(etykieta(QStringLiteral("Miasto"), 58, w), lineEdit(w, "FIRMAMIASTO"));
    form->addRow(etykieta(QStringLiteral("Kod"), 65, w), lineEdit(w, "FIRMAKOD"));
    form->addRow(etykieta(QStringLiteral("NIP"), 61, w), lineEdit(w, "FIRMANIP"));
    form->addRow(etykieta(QStringLiteral("Bank:"), 60, w), lineEdit(w, "FIRMABANK"));
    auto* logoRow = new QHBoxLayout;
    auto* logo = new platform::DBPicture(w);
    logo->setObjectName(QStringLiteral("Logo_Image"));
    logo->setFixedSize(200, 80);
    logo->setStretch(true);
    logo->bind(u, QStringLiteral("FIRMALOGO"));
    auto* load = new QPushButton(QStringLiteral("..."), w);
    load->setObjectName(QStringLiteral("LoadLogo_Btn"));
    load->setAutoDefault(false);
    // Created before the size handler below, which writes to it and is also called once during the
    // build.
    LogoSize_Label = new QLabel(w);
    LogoSize_Label->setObjectName(QStringLiteral("LogoSize_Label"));
    logoRow->addWidget(logo);
    logoRow->addWidget(load);
    logoRow->addWidget(LogoSize_Label);
    logoRow->addStretch(1);
    platform::connectGuarded(load, &QPushButton::clicked, this, [this, logo] {
        const QString filtr =
            QStringLiteral("All (*.bmp *.jpg *.jpeg *.wmf);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;"
                           "Metafiles (*.wmf);;Bmp (*.bmp)");
        // A handler in onWybierzLogo takes the place of the file dialog and receives the same
        // filter. Either way an empty name means nothing was chosen, and the current logo stays.
        const QString fn = onWybierzLogo ? onWybierzLogo(this, filtr)
                                         : QFileDialog::getOpenFileName(this, QString(), QString(), filtr);
        if (!fn.isEmpty()) logo->loadFromFile(fn);
    });
    auto rozmiar = [this, u] {
        // Without an open dataset and a row there is no field to read, so the label is blanked.
        // Otherwise it shows the size of the stored logo in bytes, as formatted by RozmiarLogo.
        if (!u->isOpen() || u->isEmpty()) { LogoSize_Label->clear(); return; }
        LogoSize_Label->setText(RozmiarLogo(u->field(QStringLiteral("FIRMALOGO")).asBytes().size()));
    };
    // Both signals are needed: one reports a change of the row, the other a reset of the whole
    // dataset.
    connect(u, &zdb::Dataset::rowChanged, this, rozmiar);
    connect(u, &zdb::Dataset::dataReset, this, rozmiar);
    // The dataset may already be open, in which case no signal would come to fill the label for
    // the first time.
    rozmiar();
    form->addRow(etykieta(QStringLiteral("Logo"), 63, w), logoRow);
    auto* nagl = new platform::DBMemo(w);
    nagl->setObjectName(QStringLiteral("FIRMANAGLOWEK_Memo"));
    nagl->bind(u, QStringLiteral("FIRMANAGLOWEK"));
    nagl->setMaximumHeight(80);
    form->addRow(etykieta(QStringLiteral("Nagłówek"), 537, w), nagl);
    form->addRow(new QLabel(QStringLiteral("Email"), w), lineEdit(w, "FIRMAEMAIL"));
    auto* n1l = etykieta(QStringLiteral("#1"), 34, w);
    auto* n1 = lineEdit(w, "FIRMAN1");
    auto* n2l = etykieta(QStringLiteral("#2"), 35, w);
    auto* n2 = lineEdit(w, "FIRMAN2");
    form->addRow(n1l, n1);
    form->addRow(n2l, n2);
    // The two number rows are always built and bound, then hidden and disabled for languages that
    // do not use them. The language is tested once, while the page is built.
    if (!NumeryRejestroweWidoczne(UiLanguageCode)) {
        // The casts give the list one element type; labels and edits would otherwise not deduce to
        // a common pointer.
        for (QWidget* x : {static_cast<QWidget*>(n1l), static_cast<QWidget*>(n1), static_cast<QWidget*>(n2l),
                           static_cast<QWidget*>(n2)}) {
            x->setVisible(false);
            x->setEnabled(false);
        }
    }
    // The editable place for FIRMAID; the production order page shows the same column read-only.
    form->addRow(new QLabel(QStringLiteral("ID"), w), lineEdit(w, "FIRMAID"));
    PageControl1->addTab(w, QStringLiteral("Firma"));
    setTextId(w, 55);
}

// Producers.
void TFUstawienia::zbudujProducenta()
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    Producent_Btn = new QPushButton(QStringLiteral("Producent"), w);
    Producent_Btn->setObjectName(QStringLiteral("Producent_Btn"));
    setTextId(Producent_Btn, 20);
    Producent_Btn->setAutoDefault(false);
    // onProducent is tested at each click, so it may be assigned after the page is built. Without
    // a handler the click does nothing.
    platform::connectGuarded(Producent_Btn, &QPushButton::clicked, this, [this] { if (onProducent) onProducent(this); });
    // The alignment keeps the button at its natural width; without it the layout would stretch it
    // across the page.
    l->addWidget(Producent_Btn, 0, Qt::AlignLeft);
    l->addStretch(1);
    PageControl1->addTab(w, QStringLiteral("Producent"));
    setTextId(w, 20);
}

// Other.
void TFUstawienia::zbudujInne()
{
    zdb::Dataset* u = &FMainDM->Ustawienia_IBQ;
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->addWidget(etykieta(QStringLiteral("Opcje opisu okna:"), 71, w));
    auto* opisy = new platform::DBMemo(w);
    opisy->setObjectName(QStringLiteral("OPISY_Memo"));
    opisy->bind(u, QStringLiteral("OPISY"));
    // Stretch 1 gives the memo the spare height, while the options and buttons below keep their
    // own.
    l->addWidget(opisy, 1);
    auto* g = new QGroupBox(QStringLiteral("Opcje"), w);
    setTextId(g, 255);
    auto* gl = new QVBoxLayout(g);
    // Text, text id and INI ident of each option. These three set no default value, unlike the
    // boxes on the updates page.
    const std::tuple<const char*, int, const char*> opcje[] = {
        {"Wyceń okno bez pytania", 560, "wycena_bez_pytania"},
        {"Zrób rysunek okna bez pytania", 561, "rysunek_bez_pytania"},
        {"Wstaw rabat klienta bez pytania", 562, "rabat_klienta_bez_pytania"}};
    for (const auto& [text, id, ident] : opcje) gl->addWidget(opcjaIni(g, text, id, ident));
    l->addWidget(g);
    auto* row = new QHBoxLayout;
    Backup_Btn = new QPushButton(QStringLiteral("Kopia zapasowa bazy"), w);
    Backup_Btn->setObjectName(QStringLiteral("Backup_Btn"));
    setTextId(Backup_Btn, 403);
    Backup_Btn->setAutoDefault(false);
    // The backup is handled by the form itself, while the e-mail button only passes the click to
    // onEmail and does nothing when that is unset.
    platform::connectGuarded(Backup_Btn, &QPushButton::clicked, this, &TFUstawienia::BackupClick);
    Email_Btn = new QPushButton(QStringLiteral("Email"), w);
    Email_Btn->setObjectName(QStringLiteral("Email_Btn"));
    Email_Btn->setAutoDefault(false);
    platform::connectGuarded(Email_Btn, &QPushButton::clicked, this, [this] { if (onEmail) onEmail(this); });
    row->addWidget(Backup_Btn);
    row->addWidget(Email_Btn);
    row->addStretch(1);
    l->addLayout(row);
    PageControl1->addTab(w, QStringLiteral("Inne"));
    setTextId(w, 21);
}

// Updates.
void TFUstawienia::zbudujAktualizacje()
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    const std::tuple<const char*, int, const char*> opcje[] = {
        {"Sprawdzaj aktualizacje programu", 564, "aktualizacja_programu"},
        {"Sprawdzaj aktualizacje cennika", 565, "aktualizacja_cennika"}};
    // Both checks run unless switched off.
    for (const auto& [text, id, ident] : opcje) {
        TKXCheckBoxInifile* c = opcjaIni(w, text, id, ident);
        c->setDefaultValue(true);
        l->addWidget(c);
    }
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Adres do aktualizacji cennika"), w));
    // The address is a column of the settings row, so it is kept in the database, whereas the two
    // check boxes above it live in the user INI. Stretch 1 gives the edit the rest of the row.
    row->addWidget(lineEdit(w, "CENNIK_URL"), 1);
    l->addLayout(row);
    // Tested once, when the page is built; a server named later does not remove the note from a
    // form already open.
    if (!UpdateServerNamed()) {
        auto* brak = etykieta(QStringLiteral("Nie ustawiono adresu serwera aktualizacji (ZORVA500.INI, [Update] Server): "
                                             "nowe wersje programu i cennika nie są wyszukiwane."),
                              10800, w);
        brak->setObjectName(QStringLiteral("BrakSerwera_Label"));
        // Unwrapped, this long sentence would set the minimum width of the page and so widen the
        // whole window.
        brak->setWordWrap(true);
        l->addWidget(brak);
    }
    l->addStretch(1);
    PageControl1->addTab(w, QStringLiteral("Aktualizacje"));
    setTextId(w, 568);
}
