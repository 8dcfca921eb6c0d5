/*
 * Runs the window of one document: it loads the data module, shows the current position in the
 * side panel and routes actions to their handlers. Loading goes through OpenTables, and Odswiez
 * wraps it to keep the user's rows. Each change of data, tab or handler ends in UstawAkcje, which
 * computes one state from the module and the tabs and applies it to the actions. OdswiezPodglad
 * stays idle while a printout, a scroll or a load is under way. Closing by either route passes
 * mozeZamknac, which saves or rolls back first.
 */
#include "documents/window/UDokument.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/Common.h"
#include "common/FormPlacement.h"
#include "common/Money.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "common/UCzekaj.h"
#include "controls/KXlink.h"
#include "documents/model/DokumentDM.h"
#include "documents/model/UDokumentSuma.h"
#include "documents/customers/UKlient.h"
#include "documents/model/DokumentHooks.h"
#include "documents/window/UDokumentPozycje.h"
#include "documents/window/BazDokLogika.h"
#include "documents/window/DokumentAkcjeLogika.h"
#include "documents/window/UOfertaEdit.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SignalClose.h"

namespace {

// Section of the user's settings for the panel sizes. The constructor reads it and zapiszUklad
// writes it, so section and key names must stay the same in both.
const char* kSekcja = "FDokument";

}  // namespace

// ---------------------------------------------------------------------------

TFDokument::TFDokument(TDokumentMainServices& main, QWidget* owner)
    : QDialog(owner), TDokumentContext(main), m_walutaPoprzednia(ProgramMoneyFormat().currencyString)
{
    setObjectName(QStringLiteral("FDokument"));
    setWindowTitle(QStringLiteral("ZORVA500"));
    setTextId(this, 1);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    // The module gets this window as its context and must exist before the widgets and actions,
    // whose state is computed from it.
    m_dm = std::make_unique<TFDokumentDM>(*this, this);
    m_dm->OknoAfterScroll = [this] { OdswiezPodglad(); };
    budujAkcje();
    budujUklad();
    TranslateForm(this);
    // A placement that cannot be restored is not worth losing the window for: it opens at its
    // default size.
    try {
        RestoreFormPlacement(this);
    } catch (...) {
    }
    int prawy = 270, cechy = 200;
    if (UserIni) {
        // The floor of 30 keeps a panel from being restored too narrow to grab: a stored 5 becomes
        // 30, a stored 270 stays.
        prawy = std::max(30, UserIni->readInteger(kSekcja, QStringLiteral("Right_Panel"), prawy));
        cechy = std::max(30, UserIni->readInteger(kSekcja, QStringLiteral("CechyOkna_ve"), cechy));
    }
    Right_Panel->resize(prawy, Right_Panel->height());
    // The left side asks for at least 400. At width 1000 and prawy 270 the sizes are 730 and 270;
    // at width 600 they are 400 and 270, and the splitter scales them to fit.
    Splitter->setSizes({std::max(400, width() - prawy), prawy});
    CechyOkna_ve->setMinimumHeight(cechy);
    Menu_PageControl->setCurrentIndex(0);
    PageControl1->setCurrentIndex(0);
    setAcceptDrops(true);
    Okno_DBG->setFocus();
    InstalujPozycje(*this);
    m_stan = PoliczStanDokumentu(stanWe());
    zastosuj(m_stan);
}

TFDokument::~TFDokument()
{
    // The grids are children of the dialog and outlive the members of this class. They must let go
    // of the datasets before the module that owns these is freed.
    Okno_DBG->setDataset(nullptr);
    Dodatek_DBG->setDataset(nullptr);
    Usluga_DBG->setDataset(nullptr);
    m_dm.reset();
    // The currency string is shared by the whole program, so the value found at construction is
    // put back.
    ProgramMoneyFormat().currencyString = m_walutaPoprzednia;
}

// The currency of every amount shown is the document's.
void TFDokument::walutaDokumentu()
{
    if (m_dm->Dokument_IBQ.isOpen() && !m_dm->Dokument_IBQ.isEmpty())
        ProgramMoneyFormat().currencyString = m_dm->Dokument_IBQ.field(QStringLiteral("WALUTA")).asString();
}

void TFDokument::setObsluga(const QString& akcja, std::function<void()> obsluga)
{
    // A second handler for the same action replaces the first. The state is then recomputed,
    // because stanWe counts actions without a handler as unavailable.
    m_obsluga.insert(akcja, std::move(obsluga));
    UstawAkcje();
}

void TFDokument::wykonaj(const QString& nazwa)
{
    QAction* a = m_akcje.value(nazwa);
    // Menu and tool bar clicks respect a disabled action by themselves, but eventFilter calls in
    // here directly, so the test is needed. An unknown name gives a null action and ends here too.
    if (!a || !a->isEnabled()) return;
    walutaDokumentu();
    // The handler is copied out of the table, so it stays alive while it runs even if it calls
    // setObsluga for its own action.
    auto f = m_obsluga.value(nazwa);
    if (!f) return;
    try {
        f();
    } catch (const zdb::AbortOperation&) {
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
}

void TFDokument::przeniesPozycje()
{
    QWidget* tab = Menu_PageControl->currentWidget();
    // The position lists exist once and travel to whichever top tab is current. Nothing moves if
    // they are already there.
    if (!tab || PageControl1->parentWidget() == tab) return;
    // The cast is unchecked, so every top tab page must have a QVBoxLayout. Adding the widget to
    // the new layout also changes its parent, which can hide it, hence the show() after it.
    static_cast<QVBoxLayout*>(tab->layout())->addWidget(PageControl1, 1);
    PageControl1->show();
}

void TFDokument::zmianaZakladki(int index)
{
    const TDokZakladka nowa = TDokZakladka(index);
    przeniesPozycje();
    // The calculated prices depend on the kind the user looks at.
    if (nowa == dzZlec || m_prevTab == dzZlec) {
        if (m_dm->Dokument_IBQ.isOpen()) {
            m_dm->OdswiezPolaWyliczane();
            Odswiez(false);
        }
    }
    m_prevTab = nowa;
    UstawTytul();
}

TTypDok TFDokument::ActiveTypdok() const
{
    // QTabWidget reports -1 when it has no page; that is read as the first tab. Without a module
    // the kind falls back to an offer.
    const int i = Menu_PageControl ? Menu_PageControl->currentIndex() : 0;
    return AktywnyTypDok(TDokZakladka(std::max(0, i)), m_dm ? m_dm->TypDok() : tdOferta);
}

void TFDokument::setBylaZmiana(bool v)
{
    TDokumentContext::setBylaZmiana(v);
    // While the actions are not built yet, only the mark itself is stored.
    if (!m_akcje.isEmpty()) UstawAkcje();
}

void TFDokument::setSkrolowanie(bool v)
{
    // While the flag is set OdswiezPodglad returns at once, so a walk through the positions does
    // not redraw the side panel for each row.
    m_skrolowanie = v;
    if (v) m_dm->Okno_IBQ.disableControls();
    else m_dm->Okno_IBQ.enableControls();
}

TDokumentStanWe TFDokument::stanWe() const
{
    TDokumentStanWe we = CzytajStanDokumentu(*m_dm);
    we.zakladka = TDokZakladka(std::max(0, Menu_PageControl->currentIndex()));
    we.pozycje = TDokPozycje(std::max(0, PageControl1->currentIndex()));
    we.bylaZmiana = BylaZmiana();
    we.rollerShutterExtras = RollerShutterExtras;
    for (const QString& a : AkcjeDokumentu())
        if (!m_obsluga.value(a)) we.bezObslugi.insert(a);
    // rabat_Action also depends on the handler of RabatElement_Action: if that one is missing,
    // both are reported as having none.
    if (!m_obsluga.value(QStringLiteral("RabatElement_Action"))) we.bezObslugi.insert(QStringLiteral("rabat_Action"));
    we.bezObslugi.unite(AkcjeBezObslugi(DokumentHooks()));
    return we;
}

void TFDokument::zastosuj(const TDokumentStan& s)
{
    for (auto it = m_akcje.begin(); it != m_akcje.end(); ++it) it.value()->setEnabled(s.wlaczona(it.key()));
    // Indexing would insert a null pointer for a missing name, so both actions must be registered
    // before the first state is applied.
    m_akcje["nakprow_Action"]->setVisible(s.nakWidoczne);
    m_akcje["Nakskrz_Action"]->setVisible(s.nakWidoczne);
    Jezyk_DBEdit->setEnabled(s.jezykWlaczony);
    // The button has no rule of its own; it follows the save action.
    BitBtn1->setEnabled(s.wlaczona("Zapisz_Action"));
    for (int i = 0; i < kDokZakladek; ++i) {
        Menu_PageControl->setTabVisible(i, s.widoczna[i]);
        Menu_PageControl->setTabText(i, s.tytul[i]);
    }
}

void TFDokument::UstawAkcje()
{
    m_stan = PoliczStanDokumentu(stanWe());
    zastosuj(m_stan);
}

void TFDokument::UstawTytul()
{
    walutaDokumentu();
    przeniesPozycje();
    UstawAkcje();
}

void TFDokument::pokazKlienta()
{
    zdb::Dataset& k = m_dm->Klient_IBQ;
    if (!k.isOpen() || k.isEmpty()) {
        Klient_link->setText(QString());
        return;
    }
    auto s = [&k](const char* f) { return k.field(QString::fromLatin1(f)).asString(); };
    Klient_link->setText(s("NAZWA") + QStringLiteral(", ") + s("ADRES") + QStringLiteral(", ") + s("KOD") + ' '
                         + s("MIASTO") + QStringLiteral(", tel. ") + s("TEL"));
}

void TFDokument::OpenTables()
{
    TFCzekaj czekaj(this);
    czekaj.show();
    // Lets the waiting window paint itself before the load blocks the event loop.
    QApplication::processEvents();
    TFDokumentDM& d = *m_dm;
    // The lists are reset once, after the module has opened.
    zdb::Dataset* listy[] = {&d.Okno_IBQ, &d.Dodatek_IBQ, &d.Usluga_IBQ};
    for (zdb::Dataset* ds : listy) ds->disableControls();
    // The side panel is drawn once, at the end.
    m_otwieranie = true;
    try {
        d.OpenTables(DOKUMENT_ID, main().WybranyJezyk());
    } catch (...) {
        m_otwieranie = false;
        for (zdb::Dataset* ds : listy) ds->enableControls();
        throw;
    }
    podlaczListy();
    // The controls come back while m_otwieranie is still set, so a scroll event raised here does
    // not draw the panel early.
    for (zdb::Dataset* ds : listy) ds->enableControls();
    m_otwieranie = false;
    walutaDokumentu();
    czekaj.hide();
    // The language box.
    zdb::Dataset& j = main().Jezyk_IBQ();
    // Clearing and filling the box changes its current entry. With signals blocked this is not
    // taken for a language chosen by the user.
    Jezyk_DBEdit->blockSignals(true);
    Jezyk_DBEdit->clear();
    const int ji = j.fieldIndex(QStringLiteral("JEZYK"));
    for (int row = 0; row < j.recordCount(); ++row) Jezyk_DBEdit->addItem(j.valueAt(row, ji).toString());
    Jezyk_DBEdit->setCurrentText(main().WybranyJezyk());
    Jezyk_DBEdit->blockSignals(false);
    pokazKlienta();
    pokazObrazekDodatku(d.Dodatek_IBQ);
    UstawTytul();
    OdswiezPodglad();
}

void TFDokument::OdswiezPodglad()
{
    // These three states move through rows the user is not looking at. Whoever sets one must call
    // this method once it has ended, as OpenTables and PrzezPozycje do.
    if (m_drukowanie || m_skrolowanie || m_otwieranie) return;
    TFDokumentDM& d = *m_dm;
    ++m_podglady;
    // Dropping the rows also deletes their items, since the table owns them; the new rows start
    // empty.
    CechyOkna_ve->setRowCount(0);
    QImage obraz;
    try {
        d.PokazOkno(obraz, 200);
    } catch (...) {
        obraz = QImage();
    }
    Rys_Image->setPixmap(obraz.isNull() ? QPixmap() : QPixmap::fromImage(obraz));
    const TPodgladOkna p = CzytajPodgladOkna(d);
    Opis_Memo->setPlainText(p.opis);
    Widok_Label->setText(p.widok);
    SysTyp_Label->setText(p.sysTyp);
    const QList<QPair<QString, QString>> wiersze = WierszePodgladu(p);
    CechyOkna_ve->setRowCount(int(wiersze.size()));
    for (int r = 0; r < wiersze.size(); ++r) {
        CechyOkna_ve->setItem(r, 0, new QTableWidgetItem(wiersze[r].first));
        CechyOkna_ve->setItem(r, 1, new QTableWidgetItem(wiersze[r].second));
    }
}

void TFDokument::pokazObrazekDodatku(zdb::Dataset& ds)
{
    const int p = ds.isOpen() ? ds.fieldIndex(QStringLiteral("picture")) : -1;
    QByteArray blob;
    // A closed dataset, an absent field or no current row all leave the blob empty, which hides
    // the image below.
    if (p >= 0 && ds.recNo() >= 0) blob = ds.valueAt(ds.recNo(), p).toByteArray();
    QImage img;
    if (!blob.isEmpty() && LoadPictureFromField(blob, img)) {
        Dodatek_image->setPixmap(QPixmap::fromImage(img).scaled(Dodatek_image->size(), Qt::KeepAspectRatio,
                                                                Qt::SmoothTransformation));
        Dodatek_image->show();
    } else {
        Dodatek_image->hide();
    }
    // The check box belongs to the add-ons alone; a call for another dataset changes the picture
    // but leaves the box as it is.
    if (&ds == &m_dm->Dodatek_IBQ) {
        const int f = ds.isOpen() ? ds.fieldIndex(QStringLiteral("DRUKUJ_RYS")) : -1;
        DrukujRys_CB->setChecked(f >= 0 && ds.recNo() >= 0 && ds.valueAt(ds.recNo(), f).toInt() == 1);
        DrukujRys_CB->setEnabled(ds.isOpen() && !ds.isEmpty());
    }
    UstawAkcje();
}

bool TFDokument::Zapisz()
{
    try {
        ZapiszDokument(*m_dm);
    } catch (const zdb::AbortOperation&) {
        return false;
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
        return false;
    }
    m_dm->ResetBylaZmianaOkna();
    setBylaZmiana(false);
    // The key is read back from the saved record because the reload below finds the document by
    // DOKUMENT_ID.
    DOKUMENT_ID = m_dm->Dokument_IBQ.field(QStringLiteral("DOKUMENT_ID")).asInteger();
    // The reload is skipped when the window is about to close. The change mark is cleared before
    // it, so the reloaded state is already that of a saved document.
    if (!m_zamykanie) Odswiez(false);
    UstawAkcje();
    return true;
}

void TFDokument::reopenRabatyKlienta()
{
    TFDokumentDM& d = *m_dm;
    for (zdb::Dataset* ds : {&d.RabatPCV_IBQ, &d.RabatAlu_IBQ, &d.RabatDrewno_IBQ, &d.RabatRoleta_IBQ})
        if (ds->isOpen()) ds->reopen();
}

bool TFDokument::EdytujNaglowek()
{
    TFDokumentDM& d = *m_dm;
    // The mark may be set while the header dialog is open, so its earlier value is kept and put
    // back if the user cancels.
    const bool bylo = BylaZmiana();
    const bool ok = PokazNaglowek(d, this, d.TypDok(), &d.Dokument_IBQ);
    if (ok) {
        setBylaZmiana(true);
        if (!d.Dokument_IBQ.isEmpty()) d.Dokument_IBQ.refreshRecord();
        for (zdb::Dataset* ds : {&d.ZamUslug_IBQ, &d.Zlecenie_IBQ, &d.Klient_IBQ})
            if (ds->isOpen()) ds->reopen();
    } else {
        setBylaZmiana(bylo);
    }
    reopenRabatyKlienta();
    pokazKlienta();
    UstawTytul();
    return ok;
}

void TFDokument::OfertaZam_actionExecute()
{
    // The order is made from the stored offer, so pending edits are saved first; a failed save
    // stops the conversion.
    if (BylaZmiana() && !Zapisz()) return;
    TFDokumentDM& d = *m_dm;
    std::function<void(int)> kopia;
    if (KopiujOferteDoZamowienia(main().Ustawienie(QStringLiteral("KOPIA_OFERTY")))) {
        TFCzekaj czekaj(this);
        czekaj.show();
        // The copy is prepared here, while the row is still the offer, and returned as a function.
        // It is run only after the header is accepted, because it needs the client chosen there.
        // An empty function means no copy is wanted.
        kopia = KopiaOferty(main().IBDatabase1(), this, DOKUMENT_ID);
    }
    const bool bylo = BylaZmiana();
    if (!d.Dokument_IBQ.isEditing()) d.Dokument_IBQ.edit();
    d.NoweZamowienie();
    if (!EdytujNaglowek()) {
        // The dialog cancelled the header edit: the row is still the offer.
        setBylaZmiana(bylo);
        UstawTytul();
        return;
    }
    if (kopia) {
        TFCzekaj czekaj(this);
        czekaj.show();
        kopia(d.Dokument_IBQ.field(QStringLiteral("KLIENT_ID")).asInteger());
    }
    Menu_PageControl->setCurrentIndex(dzOgolne);
    UstawTytul();
}

void TFDokument::DzieckoExecute(TTypDok typ)
{
    TFDokumentDM& d = *m_dm;
    zdb::Dataset& ds = typ == tdZamUslug ? d.ZamUslug_IBQ : d.Zlecenie_IBQ;
    const bool bylo = BylaZmiana();
    // A document without this child row gets a new one to edit. If the dialog is cancelled, the
    // cancel() below discards that insert again.
    if (ds.isEmpty()) ds.insert();
    const bool ok = PokazNaglowek(d, this, typ, &ds);
    if (ok) {
        setBylaZmiana(true);
        ds.reopen();
        if (typ == tdZlecenie && d.Producent_IBQ.isOpen()) d.Producent_IBQ.reopen();
    } else {
        if (ds.isEditing()) ds.cancel();
        setBylaZmiana(bylo);
    }
    UstawTytul();
}

void TFDokument::Klient_ActionExecute()
{
    TFDokumentDM& d = *m_dm;
    const int id = WybierzKlienta(this, main(), d.Dokument_IBQ.field(QStringLiteral("KLIENT_ID")).asInteger());
    if (id > 0) {
        setBylaZmiana(true);
        ZmienKlientaDokumentu(d, id, true);
        // The new parameter is set before Klient_IBQ is reopened further down, so that reopening
        // fetches the new client.
        d.Klient_IBQ.setParam(QStringLiteral("KLIENT_ID"), id);
    }
    // This part runs after a cancelled choice as well, so the display also picks up data that
    // changed while the list was open.
    if (d.Dokument_IBQ.isOpen() && !d.Dokument_IBQ.isEmpty()) d.Dokument_IBQ.refreshRecord();
    for (zdb::Dataset* ds : {&d.ZamUslug_IBQ, &d.Zlecenie_IBQ})
        if (ds->isOpen()) ds->reopen();
    if (d.Klient_IBQ.isOpen()) d.Klient_IBQ.reopen();
    reopenRabatyKlienta();
    pokazKlienta();
    UstawTytul();
}

void TFDokument::Odswiez(bool jezyk)
{
    TFDokumentDM& d = *m_dm;
    auto id = [](zdb::Dataset& ds, const char* f) {
        return ds.isOpen() && !ds.isEmpty() ? ds.field(QString::fromLatin1(f)).value() : QVariant();
    };
    if (d.Dokument_IBQ.isOpen() && !d.Dokument_IBQ.isEmpty())
        DOKUMENT_ID = d.Dokument_IBQ.field(QStringLiteral("DOKUMENT_ID")).asInteger();
    // The keys of the current rows are noted before the reload, which loses the positions. A
    // closed or empty list gives an invalid value and is not searched afterwards.
    const QVariant okno = id(d.Okno_IBQ, "OKNO_ID");
    const QVariant dodatek = id(d.Dodatek_IBQ, "DODATEK_ID");
    const QVariant usluga = id(d.Usluga_IBQ, "DODATEK_ID");
    Okno_DBG->clearMarks();
    OpenTables();
    if (okno.isValid()) d.Okno_IBQ.locate(QStringLiteral("OKNO_ID"), okno);
    if (dodatek.isValid()) d.Dodatek_IBQ.locate(QStringLiteral("DODATEK_ID"), dodatek);
    if (usluga.isValid()) d.Usluga_IBQ.locate(QStringLiteral("DODATEK_ID"), usluga);
    if (jezyk) {
        if (PageControl1->currentWidget() == okna_Tab) Okno_DBG->setFocus();
        // Remembering the language is secondary: if the settings cannot be written, the switch
        // still stands.
        try {
            if (UserIni) UserIni->writeString(QStringLiteral("opcje"), QStringLiteral("SelLng"), main().WybranyJezyk());
        } catch (...) {
        }
    }
}

void TFDokument::JezykCloseUp()
{
    zdb::Dataset& j = main().Jezyk_IBQ();
    // The language list moves to the chosen row before the reload; a text not found there changes
    // nothing.
    if (!j.locate(QStringLiteral("JEZYK"), Jezyk_DBEdit->currentText())) return;
    try {
        Odswiez(true);
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
}

void TFDokument::PrzezPozycje(const std::function<void()>& praca)
{
    // A printout walks the position lists: the side panel waits, and the user's
    // rows and the panel come back afterwards, after a failure as well.
    TMiejscaPozycji miejsca(*m_dm);
    // Keeping the old value allows nesting: an inner call puts back true, its redraw is refused,
    // and the outer call draws the panel once at the end.
    const bool bylo = m_drukowanie;
    m_drukowanie = true;
    const auto wroc = [&] {
        // The rows return while the flag is still set, so moving them does not draw the panel;
        // only the call after it does.
        miejsca.wroc();
        m_drukowanie = bylo;
        OdswiezPodglad();
    };
    try {
        praca();
    } catch (...) {
        wroc();
        throw;
    }
    wroc();
}

void TFDokument::Drukuj(int w)
{
    const TDokumentHooks& h = DokumentHooks();
    if (!h.drukuj) return;
    const TDokWydruk wydruk = TDokWydruk(w);
    QString plik;
    if (wydruk == TDokWydruk::Podglad) {
        PrzezPozycje([&] { h.drukuj(this, *m_dm, ActiveTypdok(), wydruk, plik); });
        setBylaZmiana(false);
        UstawAkcje();
        return;
    }
    const TDokDruk druk = DrukDokumentu(wydruk, ActiveTypdok());
    bool wydrukowano = false;
    PrzezPozycje([&] { wydrukowano = h.drukuj(this, *m_dm, druk.typ, wydruk, plik); });
    // Mail needs three things: a finished printout, a variant that is meant to be mailed, and a
    // file name left in plik by the print hook.
    if (!wydrukowano || !druk.poczta || plik.isEmpty()) return;
    h.wyslijPoczta(plik, druk.doProducenta ? AdresProducenta(*m_dm) : QString());
}

void TFDokument::Tekst(const QString& akcja)
{
    if (!DokumentHooks().edytor) return;
    TFDokumentDM& d = *m_dm;
    // An action that has no text assigned opens no editor and only refreshes the state. The same
    // action can map to different texts for an offer and an order.
    if (const std::optional<TDokTekst> t = TekstAkcji(akcja, d.TypDok() == tdOferta)) {
        TEdytorTekstu r;
        // The editor takes its caption from the action, so akcja must name a registered one.
        r.caption = m_akcje.value(akcja)->text();
        r.dataSet = t->wiersz == TDokTekstWiersz::ZamUslug   ? &d.ZamUslug_IBQ
                    : t->wiersz == TDokTekstWiersz::Zlecenie ? &d.Zlecenie_IBQ
                                                             : &d.Dokument_IBQ;
        r.dataField = t->pole;
        r.rodzaj = t->rodzaj;
        r.wzorField = t->wzor;
        r.dokument = &d;
        DokumentHooks().edytor(this, r);
    }
    UstawAkcje();
}

bool TFDokument::mozeZamknac()
{
    if (BylaZmiana()) {
        // Ending on a signal asks nothing: the unsaved edits are rolled back.
        const auto a = platform::closingOnSignal()
                           ? platform::MessageAnswer::No
                           : platform::messageService().ask(platform::MessageIcon::Question, windowTitle(),
                                                            Translate(QStringLiteral("Zapisać zmiany?"), 72),
                                                            platform::MessageButtons::YesNoCancel,
                                                            platform::MessageAnswer::Yes);
        if (a == platform::MessageAnswer::Cancel) return false;
        if (a == platform::MessageAnswer::Yes) {
            // Tells Zapisz not to reload a window that is going away. It is cleared right after,
            // since a failed save keeps the window open.
            m_zamykanie = true;
            const bool ok = Zapisz();
            m_zamykanie = false;
            if (!ok) return false;
        } else {
            OdrzucZmiany(*m_dm, platform::closingOnSignal());
            // The base version only clears the mark; the override would also recompute the actions
            // of a closing window.
            TDokumentContext::setBylaZmiana(false);
        }
    }
    // Reached only when closing goes ahead; after Cancel or a failed save the layout is not
    // stored.
    zapiszUklad();
    return true;
}

void TFDokument::zapiszUklad()
{
    try {
        SaveFormPlacement(this);
        if (UserIni) {
            UserIni->writeInteger(kSekcja, QStringLiteral("Right_Panel"), Right_Panel->width());
            UserIni->writeInteger(kSekcja, QStringLiteral("CechyOkna_ve"), CechyOkna_ve->height());
        }
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
}

void TFDokument::reject()
{
    // QDialog's own closeEvent calls reject() while the window is visible. The flag lets that
    // second pass through without asking again.
    if (m_zamkniete) {
        QDialog::reject();
        return;
    }
    if (!mozeZamknac()) return;
    m_zamkniete = true;
    QDialog::reject();
}

void TFDokument::closeEvent(QCloseEvent* e)
{
    if (m_zamkniete) {
        QDialog::closeEvent(e);
        return;
    }
    if (!mozeZamknac()) {
        e->ignore();
        return;
    }
    m_zamkniete = true;
    QDialog::closeEvent(e);
}

bool TFDokument::event(QEvent* e)
{
    // Another window may have changed the shared currency string meanwhile, so it is set again on
    // activation. The module is tested because events can arrive before it exists.
    if (e->type() == QEvent::WindowActivate && m_dm && m_dm->Dokument_IBQ.isOpen()) UstawTytul();
    return QDialog::event(e);
}

bool TFDokument::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease) {
        if (o == Rys_Image) wykonaj("Rysunek_action");
        else if (o == Opis_Memo->viewport()) wykonaj("opis_Action");
    }
    return QDialog::eventFilter(o, e);
}

void TFDokument::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TFDokument::dropEvent(QDropEvent* e)
{
    QStringList pliki;
    // A URL that is not a local file gives an empty path, which is passed on to the check in
    // Upusc.
    for (const QUrl& u : e->mimeData()->urls()) pliki << u.toLocalFile();
    e->acceptProposedAction();
    Upusc(pliki);
}

void TFDokument::Upusc(const QStringList& pliki)
{
    if (!OtworzPlik) return;
    const TUpuszczone u = SprawdzUpuszczone(pliki, QStringLiteral(".okn"));
    if (!u.blad.isEmpty()) {
        platform::messageService().show(platform::MessageIcon::None, windowTitle(), u.blad);
        return;
    }
    if (!u.plik.isEmpty()) OtworzPlik(u.plik);
}

void PokazDokument(TDokumentMainServices& main, QWidget* owner, int dokumentId)
{
    TFDokument okno(main, owner);
    // The number must be set before OpenTables, which loads by it. If loading throws, the window
    // is destroyed unshown and the caller gets the exception.
    okno.DOKUMENT_ID = dokumentId;
    okno.OpenTables();
    okno.exec();
}
