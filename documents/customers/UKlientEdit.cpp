/*
 * Builds a tabbed dialog whose general page is bound straight to the owner list's current customer
 * row, so no separate copy of the values is kept. The constructor prepares queries, widgets and
 * handlers, lets budujRabaty add the discount pages, and then opens the lookup and address
 * queries. Addresses and discounts are detail rows of Klient_DS and carry its KLIENT_ID, so
 * inserting one through its navigator, like pressing OK, first goes through postKlienta. OK runs
 * zapisz, which posts the customer and then the pending detail rows, and the dialog closes only
 * when both steps succeed.
 */
#include "documents/customers/UKlientEdit.h"

#include <QCompleter>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/Common.h"
#include "common/Slowniki.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "documents/customers/KlientLogika.h"
#include "documents/model/UDokumentContext.h"
#include "documents/discounts/RabatLogika.h"
#include "documents/discounts/UFrameRabat.h"
#include "documents/customers/UKlient.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/Guarded.h"

// Klient_DS is a reference to the owner's dataset and m_owner a reference to the owner, so the
// list must outlive the dialog. The other queries take the owner's Klient_IBT, which lets them see
// a customer that is posted but not yet committed; in a transaction of their own a detail row for
// a new customer would have no parent row.
TFKlientEdit::TFKlientEdit(TFKlient& owner)
    : QDialog(&owner), Klient_DS(owner.Klient_IBQ), Miasto_IBQ(owner.Klient_IBT.database(), &owner.Klient_IBT),
      Kraj_IBQ(owner.Klient_IBT.database(), &owner.Klient_IBT),
      Waluta_IBQ(owner.Klient_IBT.database(), &owner.Klient_IBT),
      Adres_IBQ(owner.Klient_IBT.database(), &owner.Klient_IBT),
      RabatPCV_IBQ(owner.Klient_IBT.database(), &owner.Klient_IBT),
      RabatAlu_IBQ(owner.Klient_IBT.database(), &owner.Klient_IBT),
      RabatDrewno_IBQ(owner.Klient_IBT.database(), &owner.Klient_IBT),
      RabatRoleta_IBQ(owner.Klient_IBT.database(), &owner.Klient_IBT),
      PoliczRabatPCV_IBQ(owner.Klient_IBT.database(), &owner.Klient_IBT),
      PoliczRabatAlu_IBQ(owner.Klient_IBT.database(), &owner.Klient_IBT),
      PoliczRabatDrewno_IBQ(owner.Klient_IBT.database(), &owner.Klient_IBT),
      PoliczRabatRoleta_IBQ(owner.Klient_IBT.database(), &owner.Klient_IBT), m_owner(owner),
      m_uslugi(std::make_unique<TDokumentMainServices>(owner.Klient_IBT.database()))
{
    setObjectName(QStringLiteral("FKlientEdit"));
    setWindowTitle(QStringLiteral("Klient"));
    setTextId(this, 209);
    Miasto_IBQ.setSql(klient::sqlMiast());
    Kraj_IBQ.setSql(klient::sqlKrajow());
    TSlowniki::Lista(Waluta_IBQ, TSlownik::Waluta);
    Adres_IBQ.setName(QStringLiteral("Adres_IBQ"));
    Adres_IBQ.setSql(klient::sqlAdresow());
    Adres_IBQ.setUpdateSql(klient::zapisAdresu());
    Adres_IBQ.setGeneratorField(QStringLiteral("KLIENTADRES_ID"));
    Adres_IBQ.setMaster(&Klient_DS);
    // Copies the master's key into a fresh address row, because the user has no column for it: the
    // grid shows ADRES alone.
    Adres_IBQ.onNewRecord = [this](zdb::Dataset& ds) {
        ds.field(QStringLiteral("KLIENT_ID")).setValue(Klient_DS.field(QStringLiteral("KLIENT_ID")).value());
    };

    auto* lay = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    lay->addWidget(PageControl1, 1);

    Ogolne_tab = new QWidget(PageControl1);
    Ogolne_tab->setObjectName(QStringLiteral("Ogolne_tab"));
    auto* form = new QFormLayout(Ogolne_tab);
    auto row = [&](auto* widget, const char* name, const QString& field, const QString& caption, int id,
                   QWidget* extra = nullptr) {
        widget->setObjectName(QString::fromLatin1(name));
        widget->bind(&Klient_DS, field);
        auto* l = new QLabel(caption, Ogolne_tab);
        if (id) setTextId(l, id);
        if (extra) {
            auto* h = new QHBoxLayout;
            h->addWidget(widget, 1);
            h->addWidget(extra);
            form->addRow(l, h);
        } else {
            form->addRow(l, widget);
        }
        return l;
    };
    Nazwa_DBEdit = new platform::DBLineEdit(Ogolne_tab);
    row(Nazwa_DBEdit, "Nazwa_DBEdit", QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 56);
    Adres_DBEdit = new platform::DBLineEdit(Ogolne_tab);
    row(Adres_DBEdit, "Adres_DBEdit", QStringLiteral("ADRES"), QStringLiteral("Adres"), 57);
    Miasto_DBLookup = new platform::DBLookupEdit(Ogolne_tab);
    row(Miasto_DBLookup, "Miasto_DBLookup", QStringLiteral("MIASTO"), QStringLiteral("Miasto"), 58);
    Kod_DBEdit = new platform::DBLineEdit(Ogolne_tab);
    row(Kod_DBEdit, "Kod_DBEdit", QStringLiteral("KOD"), QStringLiteral("Kod"), 65);
    Tel_DBEdit = new platform::DBLineEdit(Ogolne_tab);
    row(Tel_DBEdit, "Tel_DBEdit", QStringLiteral("TEL"), QStringLiteral("Tel"), 59);
    Fax_DBEdit = new platform::DBLineEdit(Ogolne_tab);
    row(Fax_DBEdit, "Fax_DBEdit", QStringLiteral("FAX"), QStringLiteral("Fax"), 0);
    Email_Btn = new QPushButton(QStringLiteral("@"), Ogolne_tab);
    Email_Btn->setObjectName(QStringLiteral("Email_Btn"));
    Email_DBEdit = new platform::DBLineEdit(Ogolne_tab);
    row(Email_DBEdit, "Email_DBEdit", QStringLiteral("EMAIL"), QStringLiteral("Email"), 62, Email_Btn);
    Www_Btn = new QPushButton(QStringLiteral("www"), Ogolne_tab);
    Www_Btn->setObjectName(QStringLiteral("Www_Btn"));
    Www_DBEdit = new platform::DBLineEdit(Ogolne_tab);
    row(Www_DBEdit, "Www_DBEdit", QStringLiteral("WWW"), QStringLiteral("www"), 0, Www_Btn);
    Nip_DBEdit = new platform::DBLineEdit(Ogolne_tab);
    row(Nip_DBEdit, "Nip_DBEdit", QStringLiteral("NIP"), QStringLiteral("NIP"), 61);
    // Without this call eventFilter would not receive the edit's key presses, and blanks would
    // reach the field.
    Nip_DBEdit->installEventFilter(this);
    Kraj_DBLookup = new platform::DBLookupEdit(Ogolne_tab);
    row(Kraj_DBLookup, "Kraj_DBLookup", QStringLiteral("KRAJ"), QStringLiteral("Kraj"), 398);
    Opis_DBMemo = new platform::DBMemo(Ogolne_tab);
    Opis_DBMemo->setMaximumHeight(80);
    row(Opis_DBMemo, "Opis_DBMemo", QStringLiteral("OPIS"), QStringLiteral("Opis"), 118);
    Waluta_DBLookup = new platform::DBLookupCombo(Ogolne_tab);
    row(Waluta_DBLookup, "Waluta_DBLookup", QStringLiteral("WALUTA"), QStringLiteral("Waluta"), 37);
    N1_DBEdit = new platform::DBLineEdit(Ogolne_tab);
    n1_Label = row(N1_DBEdit, "N1_DBEdit", QStringLiteral("N1"), QStringLiteral("#1"), 34);
    N2_DBEdit = new platform::DBLineEdit(Ogolne_tab);
    n2_label = row(N2_DBEdit, "N2_DBEdit", QStringLiteral("N2"), QStringLiteral("#2"), 35);
    n1_Label->setObjectName(QStringLiteral("n1_Label"));
    n2_label->setObjectName(QStringLiteral("n2_label"));
    // N1 and N2 are meant for the language codes SK and CZ. With any other code, "PL" for
    // instance, n12 is false, so both labels and both edits are hidden and the edits are disabled
    // too.
    const bool n12 = UiLanguageCode == QLatin1String("SK") || UiLanguageCode == QLatin1String("CZ");
    for (QWidget* w : std::initializer_list<QWidget*>{n1_Label, N1_DBEdit, n2_label, N2_DBEdit}) w->setVisible(n12);
    N1_DBEdit->setEnabled(n12);
    N2_DBEdit->setEnabled(n12);
    setTextId(Ogolne_tab, 511);
    PageControl1->addTab(Ogolne_tab, QStringLiteral("Ogólne"));

    AdrBud_tab = new QWidget(PageControl1);
    AdrBud_tab->setObjectName(QStringLiteral("AdrBud_tab"));
    auto* al = new QVBoxLayout(AdrBud_tab);
    Adres_Nav = new platform::DbNavigator(AdrBud_tab);
    Adres_Nav->setObjectName(QStringLiteral("Adres_Nav"));
    Adres_Nav->setVisibleButtons({platform::DbNavigator::Insert, platform::DbNavigator::Delete,
                                  platform::DbNavigator::Post, platform::DbNavigator::Cancel});
    Adres_Nav->setDataset(&Adres_IBQ);
    // A new address needs the customer stored first; a refused post stops the insert.
    Adres_Nav->beforeAction = [this](platform::DbNavigator::Button b) {
        // The short circuit matters: Delete, Post and Cancel pass at once, and only Insert causes
        // a post of the customer.
        return b != platform::DbNavigator::Insert || postKlienta();
    };
    al->addWidget(Adres_Nav);
    Adres_DBG = new platform::DataGrid(AdrBud_tab);
    Adres_DBG->setObjectName(QStringLiteral("Adres_DBG"));
    platform::GridColumn c;
    c.field = QStringLiteral("ADRES");
    c.title = QStringLiteral("Adres");
    c.titleId = 57;
    c.width = 400;
    Adres_DBG->setColumns({c});
    Adres_DBG->setDataset(&Adres_IBQ);
    al->addWidget(Adres_DBG, 1);
    PageControl1->addTab(AdrBud_tab, QStringLiteral("Adres budowy"));
    setTextId(AdrBud_tab, 450);
    // Has to follow the addTab of AdrBud_tab, whose index it uses, and precede TranslateForm, so
    // that the discount pages exist when the form is translated.
    budujRabaty();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Both button pointers are still null before this call, which fills them in. The layout and
    // the connections below depend on it.
    PrzyciskiOkAnuluj(this, OK_Btn, Anuluj_Btn);
    buttons->addWidget(OK_Btn);
    buttons->addWidget(Anuluj_Btn);
    lay->addLayout(buttons);
    platform::connectGuarded(OK_Btn, &QPushButton::clicked, this, [this] {
        if (zapisz()) accept();
    });
    platform::connectGuarded(Anuluj_Btn, &QPushButton::clicked, this, &QDialog::reject);
    // The rejected signal covers Anuluj, Escape and the window's close button alike, and also the
    // reject() made by postKlienta for a deleted customer. The test skips the cancel when the row
    // is not being edited.
    platform::connectGuarded(this, &QDialog::rejected, this, [this] {
        if (Klient_DS.isEditing()) Klient_DS.cancel();
    });
    platform::connectGuarded(Email_Btn, &QPushButton::clicked, this, [this] {
        // Reads the dataset field and not the edit, so the link uses the value the row holds. A
        // blank value does nothing.
        const QString e = Klient_DS.field(QStringLiteral("EMAIL")).asString();
        if (!e.trimmed().isEmpty()) m_owner.otworzLink(klient::mailto(e));
    });
    platform::connectGuarded(Www_Btn, &QPushButton::clicked, this, [this] {
        const QString w = Klient_DS.field(QStringLiteral("WWW")).asString().trimmed();
        // QUrl::fromUserInput supplies a missing scheme, so a bare host name can be opened as
        // well.
        if (!w.isEmpty()) m_owner.otworzLink(QUrl::fromUserInput(w));
    });

    TranslateForm(this);
    PageControl1->setCurrentIndex(0);
    // One try covers four opens, so the first failure skips the rest: if Miasto_IBQ fails,
    // Waluta_IBQ and Adres_IBQ stay closed. The error is shown and the constructor goes on, so the
    // dialog still appears.
    try {
        Kraj_IBQ.open();
        Miasto_IBQ.open();
        Waluta_IBQ.open();
        Adres_IBQ.open();
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
    Miasto_DBLookup->setList(&Miasto_IBQ, QStringLiteral("MIASTO"), QStringLiteral("KOD"));
    Kraj_DBLookup->setList(&Kraj_IBQ, QStringLiteral("KRAJ"));
    Waluta_DBLookup->setList(&Waluta_IBQ, QStringLiteral("WALUTA"), QStringLiteral("WALUTA"));
    // Choosing a city copies its post code.
    connect(Miasto_DBLookup->listCompleter(), qOverload<const QString&>(&QCompleter::activated), this,
            [this](const QString& text) {
                // Keeps the text before the first double blank. "Nowy Targ  34-400" gives "Nowy
                // Targ", since the single blank inside the name does not split it.
                const QString miasto = text.section(QStringLiteral("  "), 0, 0).trimmed();
                // When the name is not found the handler leaves before touching the row, so KOD
                // keeps its value and no edit is started.
                if (!Miasto_IBQ.locate(QStringLiteral("MIASTO"), miasto)) return;
                // The value is set from code and not through a bound control, so the row has to be
                // put into edit state first.
                if (!Klient_DS.isEditing()) Klient_DS.edit();
                Klient_DS.field(QStringLiteral("KOD")).setValue(Miasto_IBQ.field(QStringLiteral("KOD")).value());
            });
    Nazwa_DBEdit->setFocus();
    resize(560, 560);
}

// Passing true turns the dialog into the producer form, with its own title and without the
// discount and address pages. Passing false just stores the flag; it does not bring removed pages
// back.
void TFKlientEdit::SetProducent(bool on)
{
    Fproducent = on;
    if (on) {
        setWindowTitle(Translate(QStringLiteral("Producent"), 20));
        // The index is looked up anew for each page, because removing one shifts those after it,
        // and -1 on a repeated call is skipped. QTabWidget::removeTab detaches a page without
        // deleting it, so the member pointers, and the datasets zapisz goes through, stay valid.
        for (QWidget* tab : {Rabat_Tab, AdrBud_tab}) {
            const int i = PageControl1->indexOf(tab);
            if (i >= 0) PageControl1->removeTab(i);
        }
    }
}

// Returning true ends the event, so the edit never sees the key. Other events go on to QDialog,
// which needs them for its own handling.
bool TFKlientEdit::eventFilter(QObject* watched, QEvent* event)
{
    // A blank typed into NIP is swallowed.
    if (watched == Nip_DBEdit && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->text() == QLatin1String(" "))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Tells the caller whether the customer row is stored, so that detail rows may refer to it. With
// no edit pending the answer is true at once. On false the caller has to stop: the navigators drop
// the insert and zapisz leaves the dialog open.
bool TFKlientEdit::postKlienta()
{
    if (!Klient_DS.isEditing()) return true;
    try {
        Klient_DS.post();
        return true;
    } catch (const zdb::ConflictAbort& a) {
        // The user was told; a customer another user deleted leaves nothing to edit.
        if (a.deleted()) reject();
        // Still needed after reject(), which closes the dialog but does not leave this method; the
        // caller must not go on to insert or accept.
        return false;
    } catch (const zdb::AbortOperation&) {
        // Returns without a message, unlike the general handler below, which reports the error.
        return false;
    } catch (const std::exception& e) {
        ShowError(klient::bladZapisu(QString::fromUtf8(e.what())));
        return false;
    }
}

// The customer goes first because the address and discount rows point to its KLIENT_ID. Each
// dataset is posted separately. If the address is accepted and RabatPCV_IBQ is refused, the
// address is no longer in edit, so the next OK takes up again at the refused row.
bool TFKlientEdit::zapisz()
{
    if (!postKlienta()) return false;
    try {
        for (zdb::Dataset* ds : {&Adres_IBQ, &RabatPCV_IBQ, &RabatAlu_IBQ, &RabatDrewno_IBQ, &RabatRoleta_IBQ})
            if (ds->isEditing()) ds->post();
    } catch (const zdb::AbortOperation&) {
        return false;
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
        return false;
    }
    return true;
}

// Defined here and not in the header, because unique_ptr needs the complete TDokumentMainServices
// to delete it, and the header has just a forward declaration.
TFKlientEdit::~TFKlientEdit() = default;

// The "Rabat" tab: one frame per material group on the customer's RABAT rows
// of that TYP, with the customer's stepped flag of the group.
void TFKlientEdit::budujRabaty()
{
    Rabat_Tab = new QWidget(PageControl1);
    Rabat_Tab->setObjectName(QStringLiteral("Rabat_Tab"));
    auto* rl = new QVBoxLayout(Rabat_Tab);
    Rabat_PageControl = new QTabWidget(Rabat_Tab);
    Rabat_PageControl->setObjectName(QStringLiteral("Rabat_PageControl"));
    rl->addWidget(Rabat_PageControl);
    rl->addStretch(1);
    // AdrBud_tab sits at index 1 at this point, so the discount page takes index 1 and the
    // addresses move to 2.
    PageControl1->insertTab(PageControl1->indexOf(AdrBud_tab), Rabat_Tab, QStringLiteral("Rabat"));
    setTextId(Rabat_Tab, 44);

    // One entry per material group, where the numbers 0 to 3 are the values stored in RABAT.TYP.
    // The order must match nazwyRabatow, which is read with the same index. The first item of an
    // entry is the address of a frame member, still null here.
    const TZakladkaRabatu grupy[] = {
        {&FrameRabatPCV, "FrameRabatPCV", "PCV_Tab", "PCV", 446, &RabatPCV_IBQ, "rabatpcv_stopniowy",
         &PoliczRabatPCV_IBQ, "PoliczRabatPCV_IBQ", 0, true},
        {&FrameRabatAlu, "FrameRabatAlu", "Alu_Tab", "Aluminium", 448, &RabatAlu_IBQ, "rabatAlu_stopniowy",
         &PoliczRabatAlu_IBQ, "PoliczRabatAlu_IBQ", 1, true},
        {&FrameRabatDrewno, "FrameRabatDrewno", "Drewno_Tab", "Drewno", 447, &RabatDrewno_IBQ,
         "rabatDrewno_stopniowy", &PoliczRabatDrewno_IBQ, "PoliczRabatDrewno_IBQ", 2, false},
        {&FrameRabatRoleta, "FrameRabatRoleta", "Roleta_Tab", "Rolety", 449, &RabatRoleta_IBQ,
         "rabatRoleta_stopniowy", &PoliczRabatRoleta_IBQ, "PoliczRabatRoleta_IBQ", 3, false},
    };
    const char* const nazwyRabatow[] = {"RabatPCV_IBQ", "RabatAlu_IBQ", "RabatDrewno_IBQ", "RabatRoleta_IBQ"};
    // Prefers the owner's services and falls back to the dialog's own, so the pointer is usable
    // whether or not the list has them.
    TDokumentMainServices* uslugi = m_owner.Uslugi ? m_owner.Uslugi : m_uslugi.get();
    const QString jezyk = uslugi->WybranyJezyk();
    // Must run before the loops below, since they dereference the frame pointers that this call
    // sets.
    TFrameRabat::NaZakladkach(Rabat_PageControl, grupy, rabat::SqlPoliczRabat(rabat::Wlasciciel::Klient), uslugi);
    for (int i = 0; i < 4; ++i) {
        const TZakladkaRabatu& g = grupy[i];
        // Copied so that onNewRecord can capture it by value. The handler outlives this method,
        // while the grupy table is gone when the method returns.
        const int typ = g.typ;
        zdb::Dataset& ds = *g.rabaty;
        ds.setName(QString::fromLatin1(nazwyRabatow[i]));
        ds.setSql(rabat::SqlRabatow(rabat::Wlasciciel::Klient));
        ds.setUpdateSql(rabat::ZapisRabatu());
        ds.setGeneratorField(QStringLiteral("RABAT_ID"));
        ds.addCalcField(QStringLiteral("_nazwa"), zdb::FieldType::String);
        // The displayed name is the row's own NAZWA, or else the price-list name from the join. A
        // row with a blank NAZWA and CENNIK_NAZWA "Parapet" shows "Parapet".
        ds.onCalcFields = [](zdb::Dataset& d) {
            QString nazwa = d.field(QStringLiteral("NAZWA")).asString();
            if (nazwa.trimmed().isEmpty()) nazwa = d.field(QStringLiteral("CENNIK_NAZWA")).asString();
            // An unnamed row shows "?".
            d.field(QStringLiteral("_nazwa")).setString(nazwa.trimmed().isEmpty() ? QStringLiteral("?") : nazwa);
        };
        ds.setParam(QStringLiteral("JEZYK"), jezyk);
        // The four lists share one SQL text, and this parameter alone tells the groups apart, so
        // it has to be set before the list is opened.
        ds.setParam(rabat::kParametrTypu, typ);
        ds.setMaster(&Klient_DS);
        // Fills the two columns the list filters on. Without them a new row would not belong to
        // this customer and group and would be missing after a reopen.
        ds.onNewRecord = [this, typ](zdb::Dataset& d) {
            d.field(QStringLiteral("KLIENT_ID")).setValue(Klient_DS.field(QStringLiteral("KLIENT_ID")).value());
            d.field(QStringLiteral("TYP")).setInteger(typ);
        };
        // The percentage query follows the same customer as the list, so the computed total and
        // the visible rows refer to the same owner.
        g.policz->setMaster(&Klient_DS);
        // A new discount needs the customer stored first; a refused post stops the insert.
        (*g.frame)->DBNavigator1->beforeAction = [this](platform::DbNavigator::Button b) {
            return b != platform::DbNavigator::Insert || postKlienta();
        };
    }
    // A failure ends the loop after one message, so the groups after the failing one are left
    // without their list and total.
    try {
        for (const TZakladkaRabatu& g : grupy) {
            g.rabaty->open();
            // The frame gets its percentage query, flag and list before WyliczRabat, because the
            // calculation draws on them.
            TFrameRabat* f = *g.frame;
            f->policzRabat_DS = g.policz;
            f->rabatStopniowy_cb->bind(&Klient_DS, QString::fromLatin1(g.flaga));
            f->setRabatDS(g.rabaty);
            f->WyliczRabat();
        }
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
}
