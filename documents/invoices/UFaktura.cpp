/*
 * Shows one invoice in a dialog and turns the user's actions into calls on a TFakturaLogika core,
 * which holds the datasets, the transaction and the totals. Simple header fields are bound
 * straight to the header dataset; the symbol, currency, rate, payment kind, advance and buyer
 * block are not, so pokazNaglowek copies them to the widgets again after a change. Lines are
 * edited in the grid, with a separate price editor laid over the net price cell. The buyer, type
 * and invoice id must be set before OpenTables, and NowaFaktura comes after it. Closing goes
 * through the core, which can keep the window open.
 */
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
#include "documents/customers/UKlient.h"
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

// One shared object, returned by reference so that a caller can install its functions in it. While
// drukuj is empty, the print actions stay disabled and Drukuj returns at once.
TFakturaHooks& FakturaHooks()
{
    static TFakturaHooks hooks;
    return hooks;
}

namespace {

QString F(const char* s) { return QString::fromLatin1(s); }

// Keeps a flag set for its lifetime.
struct Flag {
    // The destructor writes false, not the earlier value, so two Flags on the same bool must not
    // be nested: the inner one would clear it too early.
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
    setObjectName(QStringLiteral("FFaktura"));
    // Kept as a replaceable function, so the choice of an item can be made without the price-list
    // window; DodajPozycjeZCennika calls it only through this member.
    wybierzZCennika = [this](QWidget* okno, TGrupa grupa, FakturaCennikPozycja& item) {
        return WybierzZCennika(okno, m_core->main(), grupa, item);
    };
    setupUi();
    TranslateForm(this);
    PageControl1->setTabText(0, Translate(QStringLiteral("Dokument"), 15));
    PageControl1->setTabText(1, Translate(QStringLiteral("Uwagi"), 118));
    // The symbol is kept only in the Slovak and Czech interfaces.
    const bool symbol = UiLanguageCode == QLatin1String("SK") || UiLanguageCode == QLatin1String("CZ");
    // Disabled as well as hidden, because ZapiszClick tests isEnabled to decide whether the symbol
    // list needs refilling.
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

    // The callbacks touch widgets, so they are set only after setupUi has created them.
    m_core->onBylaZmiana = [this](bool v) { zapisz_btn->setEnabled(v); };
    m_core->onSumy = [this] { pokazStopki(); };
    zapisz_btn->setEnabled(false);
    SetFakturaTyp(ftFaktura);
    El_DBG->setFocus();
}

TFFaktura::~TFFaktura()
{
    // The core is a member and dies before the QDialog base deletes the child widgets. Without
    // this the grid and the navigator would outlive the dataset they point to.
    El_DBG->setDataset(nullptr);
    XDBNavigator1->setDataset(nullptr);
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
    // Before OpenTables the grid has no dataset and no columns, so the column part is skipped;
    // OpenTables calls this method again once they are there.
    if (El_DBG->dataset())
        for (const QString& f : TFakturaLogika::KolumnyWartosci())
            El_DBG->setColumnVisible(f, w.wartosci);
}

void TFFaktura::OpenTables()
{
    // The core opens its datasets first, since the bindings, the lists and the base currency name
    // below are all taken from it.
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
        // Clearing and filling a combo box emits change signals. m_loading is set meanwhile, to
        // tell them from a choice by the user.
        const Flag f(m_loading);
        Waluta_CB->clear();
        Waluta_CB->addItems(m_core->Waluty());
        Platnosc_CB->clear();
        // The symbol travels as item data, which lets pokazNaglowek find the entry by
        // PLATNOSC_SYMBOL whatever text is shown.
        for (const FakturaPlatnosc& p : m_core->Platnosci())
            Platnosc_CB->addItem(p.tekst, p.symbol);
    }
    const QStringList vats = m_core->StawkiVat();
    auto money = [](int, const QVariant& v) { return ProgramMoneyFormat().formatNumber(Currency::fromDouble(v.toDouble()), 2); };
    std::vector<platform::GridColumn> cols;
    for (const FakturaKolumna& k : TFakturaLogika::KolumnyPozycji()) {
        platform::GridColumn c;
        c.field = k.pole;
        c.title = k.tytul;
        c.titleId = k.id;
        c.width = k.szer;
        c.readOnly = k.tylkoOdczyt;
        c.ellipsis = k.wielokropek;
        if (k.rodzaj != FakturaKolumna::Tekst)
            c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        if (k.rodzaj == FakturaKolumna::Kwota)
            c.displayText = money;
        else if (k.rodzaj == FakturaKolumna::Ilosc)
            c.numberKind = platform::NumberKind::Quantity;
        else if (k.rodzaj == FakturaKolumna::StawkaVat)
            c.pickList = vats;
        cols.push_back(c);
    }
    cols.back().footerBold = true;
    El_DBG->setDataset(&m_core->FakturaEl_IBQ);
    El_DBG->setColumns(cols);
    El_DBG->setFootersVisible(true);
    XDBNavigator1->setDataset(&m_core->FakturaEl_IBQ);
    // Insert and Delete are carried out here through the core, so they answer false to keep the
    // navigator from doing its own; the other buttons answer true and proceed as usual.
    XDBNavigator1->beforeAction = [this](platform::DbNavigator::Button b) {
        if (b == platform::DbNavigator::Insert) {
            // A new line with its defaults; the menu offers to fill it from
            // the price list, or the user types it.
            platform::runGuarded(this, [this] {
                // When no line could be added, the menu stays closed, as there would be nothing to
                // fill.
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
    // Repeated now that the columns exist, so that the amount columns follow the type set before
    // opening.
    SetFakturaTyp(m_core->FakturaTyp());
    pokazNaglowek();
    pokazStopki();
    // Comes last, so that filling the widgets while opening does not count as a change by the
    // user.
    m_core->SetBylaZmiana(false);
}

void TFFaktura::NowaFaktura()
{
    // Needs the header dataset opened by OpenTables. The bound fields follow the dataset, while
    // the unbound ones are filled by the call below.
    m_core->NowaFaktura();
    pokazNaglowek();
}

void TFFaktura::pokazNaglowek()
{
    const Flag f(m_loading);
    zdb::Dataset& h = m_core->Faktura_IBQ;
    // A new header that is not yet posted may leave the dataset empty but in editing state; it
    // still counts as a row, so its defaults are shown.
    const bool row = h.isOpen() && (!h.isEmpty() || h.isEditing());
    auto text = [&](const char* field) { return row ? h.field(F(field)).asString() : QString(); };
    symbol_DBEdit->setEditText(text("SYMBOL"));
    // A currency missing from the list gives index -1, which leaves the box without a selection
    // instead of showing a wrong one.
    Waluta_CB->setCurrentIndex(Waluta_CB->findText(text("WALUTA")));
    Kurs_Edit->setText(row ? ProgramMoneyFormat().formatKind(m_core->Kurs(), platform::NumberKind::Rate) : QString());
    Platnosc_CB->setCurrentIndex(Platnosc_CB->findData(text("PLATNOSC_SYMBOL")));
    Zaliczka_Edit->setText(ProgramMoneyFormat().formatNumber(m_core->ZaliczkaWal(), 2));
    for (QAction* x : {Podglad_Action, drukuj_Action, word_Action})
        x->setEnabled(static_cast<bool>(FakturaHooks().drukuj));
    pokazDaneKlienta();
}

void TFFaktura::pokazDaneKlienta()
{
    // The selection ends up on the first character, which keeps the start of the block in view;
    // with an empty text nothing is selected.
    klient_memo->setPlainText(m_core->DaneKlienta());
    QTextCursor c = klient_memo->textCursor();
    c.movePosition(QTextCursor::Start);
    c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    klient_memo->setTextCursor(c);
}

void TFFaktura::pokazStopki()
{
    // The core can report new totals through onSumy before OpenTables has attached the grid, and
    // then there are no footers to set.
    if (!El_DBG || !El_DBG->dataset())
        return;
    El_DBG->setFooter(QStringLiteral("_wartosc_netto_wal"), m_core->StopkaNetto());
    El_DBG->setFooter(QStringLiteral("_wartosc_vat_wal"), m_core->StopkaVat());
    El_DBG->setFooter(QStringLiteral("_wartosc_brutto_wal"), m_core->StopkaBrutto());
}

// Writes a header field that has no bound widget. The value only enters the edit buffer here;
// posting is left to the core.
void TFFaktura::zapiszPole(const QString& field, const QVariant& value)
{
    zdb::Dataset& h = m_core->Faktura_IBQ;
    if (!h.isOpen() || (h.isEmpty() && !h.isEditing()))
        return;
    try {
        // A new header is already in editing state and must stay in it, so edit() is called only
        // for a row being browsed.
        if (!h.isEditing())
            h.edit();
        h.field(field).setValue(value);
        m_core->SetBylaZmiana(true);
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
    // Runs after an error too, so the widget goes back to what the dataset holds instead of the
    // refused input.
    pokazNaglowek();
}

// ---------------------------------------------------------------- lines

bool TFFaktura::klawiszSiatki(QKeyEvent* e, const QString& field)
{
    // The core decides what the key means and this method only carries it out. True tells the grid
    // that the key is used up; false leaves it to the grid's own handling.
    switch (m_core->Klawisz(e->key(), e->modifiers() & Qt::ShiftModifier, field)) {
    case FakturaKlawisz::NastepnaKolumna: El_DBG->nextColumn(); return true;
    case FakturaKlawisz::PoprzedniaKolumna: El_DBG->priorColumn(); return true;
    case FakturaKlawisz::EdytorCeny: otworzEdytorCeny(e); return true;
    case FakturaKlawisz::Dodatki: DodajPozycjeZCennika(gDodatki); return true;
    case FakturaKlawisz::Uslugi: DodajPozycjeZCennika(gUslugi); return true;
    case FakturaKlawisz::Siatka: break;
    }
    return false;
}

void TFFaktura::otworzEdytorCeny(QKeyEvent* e)
{
    // The modified flag starts cleared, because zamknijEdytorCeny passes it on as the sign that a
    // price was really typed.
    Cena_edit->setText(m_core->CenaDoEdycji());
    Cena_edit->setModified(false);
    const QRect r = El_DBG->cellRect(El_DBG->currentRow(), QStringLiteral("_cena_netto_wal"));
    Cena_edit->setGeometry(r.adjusted(-2, -2, 2, 2));
    El_DBG->attachOverlay(Cena_edit, QStringLiteral("_cena_netto_wal"));
    Cena_edit->setEnabled(true);
    Cena_edit->show();
    Cena_edit->setFocus();
    Cena_edit->selectAll();
    // Set only after the focus has moved, so that focus events during opening cannot close the
    // editor again.
    m_cenaOpen = true;
    // The key that opened the editor lands in it.
    if (e->key() != Qt::Key_F2) {
        // The whole text is selected by now, so the key replaces it: with 12,50 shown, pressing 7
        // leaves 7. F2 is not passed on and leaves the old price selected.
        QKeyEvent again(QEvent::KeyPress, e->key(), e->modifiers(), e->text());
        QApplication::sendEvent(Cena_edit, &again);
    }
}

void TFFaktura::zamknijEdytorCeny(bool next)
{
    if (!m_cenaOpen)
        return;
    // Cleared before anything else: hiding the editor takes its focus away, and the FocusOut
    // branch of eventFilter would otherwise come back here and write the price twice.
    m_cenaOpen = false;
    const QString text = Cena_edit->text();
    const bool changed = Cena_edit->isModified();
    El_DBG->detachOverlay(Cena_edit);
    Cena_edit->hide();
    Cena_edit->setEnabled(false);
    try {
        m_core->CenaZEdytora(text, changed);
    } catch (const std::exception& ex) {
        // The error is shown but does not stop the closing: the focus still returns to the grid
        // and, if asked for, moves to the next column.
        ShowError(QString::fromUtf8(ex.what()));
    }
    El_DBG->setFocus();
    if (next)
        El_DBG->nextColumn();
}

bool TFFaktura::eventFilter(QObject* o, QEvent* e)
{
    if (o == Cena_edit) {
        if (e->type() == QEvent::KeyPress) {
            const EdytorCenyKlawisz k = TFakturaLogika::KlawiszEdytoraCeny(static_cast<QKeyEvent*>(e)->key());
            if (k != EdytorCenyKlawisz::Pisz) {
                zamknijEdytorCeny(k == EdytorCenyKlawisz::ZamknijDalej);
                // The closing key is swallowed, so neither the line edit nor the dialog acts on it
                // a second time.
                return true;
            }
        } else if (e->type() == QEvent::FocusOut && m_cenaOpen) {
            // Leaving the editor by mouse or in another way counts as finishing the price, but
            // does not move to the next column.
            zamknijEdytorCeny(false);
        }
    }
    return QDialog::eventFilter(o, e);
}

void TFFaktura::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;   // Enter never closes the window
    // Escape still reaches QDialog, whose reject() leads to done() and so to the question about
    // saving.
    QDialog::keyPressEvent(e);
}

bool WybierzZCennika(QWidget* owner, TDokumentMainServices& main, TGrupa grupa, FakturaCennikPozycja& item)
{
    // The first function sets the filter of the chooser, the second copies the chosen row into
    // item. The result tells the caller whether item may be used.
    return TFWybierz1::Wybierz(
        owner, main,
        [grupa](TFWybierz1& w) {
            // Any group other than gDodatki selects the services.
            w.PARENT_SYMBOL = grupa == gDodatki ? QStringLiteral("DODATKI") : QStringLiteral("USLUGI");
            w.DO_OKNA = QStringLiteral("1");
            w.DO_OFERTY = QStringLiteral("1");
        },
        [&item](TFWybierz1& w) {
            zdb::Dataset& c = w.Cennik_IBQ;
            auto text = [&c](const char* f) { return c.hasField(F(f)) ? c.field(F(f)).asString() : QString(); };
            // A name of blanks only counts as missing, and the symbol takes its place, so the line
            // does not end up without a description.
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
    const bool ok = wybierzZCennika(this, grupa, item);
    // A cancelled choice leaves the lines as they are.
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
    const int wybrany = WybierzKlienta(this, m_core->main(), m_core->Faktura_IBQ.field(QStringLiteral("KLIENT_ID")).asInteger());
    // Zero or a negative id means that no buyer was chosen, and the present one stays.
    if (wybrany <= 0)
        return;
    try {
        m_core->UstawKlienta(wybrany);
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
    // A new buyer also changes the currency and the rate, so the whole header is shown again and
    // not only the buyer block.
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
        // The save may have brought a new symbol into the ini file, so the list is read again.
        // clear() also empties the edit text, which is why it is kept and put back.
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
    // m_drukowanie stops a second print from starting while the first still runs, for example when
    // the hook shows a window that processes events.
    if (m_drukowanie || !FakturaHooks().drukuj)
        return;
    const Flag f(m_drukowanie);
    try {
        // Saving first gives the invoice its number and commits it, so the printout matches the
        // database. If it fails, the exception skips the hook and nothing is printed.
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
    // A price still being typed is written back first, so that the core sees it when it checks for
    // changes.
    if (m_cenaOpen)
        zamknijEdytorCeny(false);
    bool accepted = false;
    if (!m_core->Zamknij(accepted))
        return;   // Cancel, or a failed save: the window stays with its work
    // From here a further call to done() returns at once, so the question is not asked again while
    // the window is going away.
    const Flag f(m_closing);
    try {
        // Failing to store the window position is reported but must not keep an already settled
        // invoice open.
        SaveFormPlacement(this);
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
    Q_UNUSED(r);
    // The requested result is ignored: Accepted means that the invoice was saved, whichever button
    // or key closed the window.
    QDialog::done(accepted ? QDialog::Accepted : QDialog::Rejected);
}

bool OtworzFakture(QWidget* owner, TDokumentMainServices& main, TFakturaTyp typ, int klientId, int fakturaId, bool nowa)
{
    TFFaktura f(owner, main);
    f.KLIENT_ID = klientId;
    f.SetFakturaTyp(typ);
    // With nowa set, a passed fakturaId is dropped, because 0 is what tells the core to open for a
    // new invoice.
    f.FAKTURA_ID = nowa ? 0 : fakturaId;
    // Errors from here or from NowaFaktura are not caught; they pass to the caller, and the dialog
    // on the stack is destroyed on the way.
    f.OpenTables();
    if (nowa)
        f.NowaFaktura();
    return f.exec() == QDialog::Accepted;
}
