/*
 * Runs a document browser whose tabs each pair one dataset with one grid at the same index.
 * Commands are started by name through wykonaj, which checks that the action is enabled and shows
 * errors. A tab change goes through zmianaZakladki, which opens the list with otworzListe and
 * attaches the grid; warunki gathers the customer, the number search, the option box and the
 * grid's order for the select. New, edit and copy run inside naWylacznosc, which blocks a second
 * such action and rereads the list afterwards.
 */
#include "documents/window/UBazDok.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QStatusBar>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "common/Clock.h"
#include "common/Common.h"
#include "common/FormPlacement.h"
#include "common/Money.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "common/UCzekaj.h"
#include "common/UKopiuj.h"
#include "common/UPostep.h"
#include "controls/KXCheckBoxIniFile.h"
#include "controls/KXIniFile.h"
#include "documents/model/DokumentDM.h"
#include "documents/invoices/UFaktura.h"
#include "documents/model/DokumentHooks.h"
#include "documents/window/UDokSzuk.h"
#include "documents/window/UDokument.h"
#include "documents/window/UOfertaEdit.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

namespace {

struct AkcjaDef {
    const char* nazwa;
    const char* tytul;
    int id;
    const char* klawisz;
};

// The names are keys: wykonaj compares against them and the layout looks the actions up by them. A
// new entry also needs a branch in wykonaj, or triggering it does nothing.
const AkcjaDef kAkcje[] = {
    {"New_Action", "Nowy", 79, "Ins"},         {"Edit_Action", "Edycja", 81, "F2"},
    {"Del_Action", "Usuń", 80, "Ctrl+Del"},    {"refresh_Action", "Odśwież", 82, "F5"},
    {"Kopiuj_Action", "Kopiuj", 84, "Ctrl+K"}, {"Zapisz_Action", "Zapisz", 129, "Ctrl+Z"},
    {"Otworz_Action", "Otwórz", 130, "Ctrl+O"}, {"Szukaj_Action", "Szukaj", 173, "F6"},
    {"Raport_Action", "Raport", 10801, ""},
};

}  // namespace

TFBazDok::TFBazDok(TDokumentMainServices& main, QWidget* owner)
    : QDialog(owner),
      Oferta_IBQ(main.IBDatabase1()),
      Zamowienie_IBQ(main.IBDatabase1()),
      Faktura_IBQ(main.IBDatabase1()),
      WZ_IBQ(main.IBDatabase1()),
      dzis(Clock::today()),
      m_main(main)
{
    setObjectName(QStringLiteral("FBazDok"));
    setWindowTitle(QStringLiteral("ZORVA500"));
    setTextId(this, 1);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    Oferta_IBQ.setName(QStringLiteral("Oferta_IBQ"));
    Zamowienie_IBQ.setName(QStringLiteral("Zamowienie_IBQ"));
    Faktura_IBQ.setName(QStringLiteral("Faktura_IBQ"));
    WZ_IBQ.setName(QStringLiteral("WZ_IBQ"));
    // The balance is calculated per record from the paid flag, the gross and the advance, so the
    // invoice select has to deliver these three columns. Only a flag of exactly 1 counts as paid,
    // as in status().
    Faktura_IBQ.addCalcField(QStringLiteral("saldo"), zdb::FieldType::Numeric, 4);
    Faktura_IBQ.onCalcFields = [](zdb::Dataset& d) {
        d.field(QStringLiteral("saldo")).setCurrency(SaldoFaktury(d.field(QStringLiteral("ZAPLACONE")).asInteger() == 1,
                                                                  d.field(QStringLiteral("BRUTTO")).asCurrency(),
                                                                  d.field(QStringLiteral("ZALICZKA")).asCurrency()));
    };

    for (const AkcjaDef& d : kAkcje) {
        QAction* a = DodajAkcje(this, d.nazwa, d.tytul, d.id, d.klawisz);
        // Captured by value below, because the local is gone when the action is triggered.
        const QString n = a->objectName();
        platform::connectGuarded(a, &QAction::triggered, this, [this, n] { wykonaj(n); });
        m_akcje.insert(n, a);
    }

    // The actions have to be in m_akcje by now: the layout puts them on the tool bars and into the
    // grids' menus.
    budujUklad();

    // Each move to another record can change both the status text and the set of enabled actions.
    for (zdb::Dataset* ds : {&Oferta_IBQ, &Zamowienie_IBQ, &Faktura_IBQ, &WZ_IBQ})
        connect(ds, &zdb::Dataset::currentChanged, this, [this] { status(); ustawAkcje(); });

    setAcceptDrops(true);
    TranslateForm(this);
    // The base currency until a document sets its own.
    try {
        ProgramMoneyFormat().currencyString = m_main.WalutaPodstawowa();
    } catch (...) {
    }
    // A placement that cannot be restored must not keep the browser from opening.
    try {
        RestoreFormPlacement(this);
    } catch (...) {
    }
    // Anything narrower than 700 is replaced by 980 x 640, whether it was restored or is just the
    // initial size.
    if (width() < 700) resize(980, 640);
    // Connected after the tabs are built, because QTabWidget already emits currentChanged when its
    // first tab is added, and that would open a list during construction.
    platform::connectGuarded(PageControl1, &QTabWidget::currentChanged, this, [this](int i) { zmianaZakladki(i); });
}

TFBazDok::~TFBazDok()
{
    // The grids are child widgets and are destroyed after the dataset members, so they must let go
    // of the datasets first.
    for (platform::DataGrid* g : {Oferta_DBG, Zam_DBG, faktura_DBG, WZ_DBG}) g->setDataset(nullptr);
}

QAction* TFBazDok::akcja(const QString& nazwa) const
{
    // An unknown name gives a null pointer.
    return m_akcje.value(nazwa);
}

QVariant TFBazDok::wartosc(zdb::Dataset& ds, int row, const char* pole)
{
    // A missing column or a row outside the list gives an invalid value, which reads as 0 or as an
    // invalid date. Callers can therefore ask without checking first.
    const int i = ds.fieldIndex(QString::fromLatin1(pole));
    return i >= 0 && row >= 0 && row < ds.recordCount() ? ds.valueAt(row, i) : QVariant();
}


TBazDokZakladka TFBazDok::zakladka() const
{
    // currentIndex() is -1 while there are no tabs; that is taken as the first one.
    return TBazDokZakladka(std::max(0, PageControl1->currentIndex()));
}

zdb::Dataset& TFBazDok::lista() const
{
    // The casts let const methods hand out the dataset for moving and reopening.
    switch (zakladka()) {
    case bzZamowienia: return const_cast<zdb::Dataset&>(Zamowienie_IBQ);
    case bzFaktury: return const_cast<zdb::Dataset&>(Faktura_IBQ);
    case bzWz: return const_cast<zdb::Dataset&>(WZ_IBQ);
    default: return const_cast<zdb::Dataset&>(Oferta_IBQ);
    }
}

platform::DataGrid* TFBazDok::siatka() const
{
    // Must stay in tab order, because the tab index is used as the enum value.
    platform::DataGrid* g[4] = {Oferta_DBG, Zam_DBG, faktura_DBG, WZ_DBG};
    return g[zakladka()];
}

void TFBazDok::wczytajOpcje()
{
    // The order matters: the file is named and opened before the box reads its value from it.
    // Without a UserIni the name is empty.
    IniFile->setFileName(UserIni ? UserIni->fileName() : QString());
    IniFile->open();
    mojedok_cb->loadFromIniFile();
}

bool TFBazDok::event(QEvent* e)
{
    // Another browser (from the customer list) may have changed the option.
    if (e->type() == QEvent::WindowActivate) platform::runGuarded(this, [this] { wczytajOpcje(); });
    return QDialog::event(e);
}

void TFBazDok::OpenTables()
{
    // The option has to be read before the first select, since warunki takes the state of the box.
    wczytajOpcje();
    const std::optional<TBazDokZakladka> z = BazDokZakladkaTypu(m_typDok);
    // A kind that belongs to no tab opens no list.
    if (!z) return;
    const int tab = *z;
    // QTabWidget does not signal a change to the tab that is already current. The browser starts
    // on index 0, so a kind shown there would never get its list without the direct call.
    if (PageControl1->currentIndex() == tab) zmianaZakladki(tab);
    else PageControl1->setCurrentIndex(tab);
}

TBazDokWarunki TFBazDok::warunki(TBazDokZakladka z) const
{
    // The copy brings the number search along; the other conditions are filled in from the current
    // state at each call.
    TBazDokWarunki w = m_szukaj;
    w.zakladka = z;
    w.klientId = KLIENT_ID;
    w.mojeDok = mojedok_cb->checkState() == Qt::Checked;
    w.login = LoginUser;
    platform::DataGrid* g[4] = {Oferta_DBG, Zam_DBG, faktura_DBG, WZ_DBG};
    w.sort = g[z]->orderFields();
    return w;
}

void TFBazDok::otworzListe(TBazDokZakladka z, bool odNowa)
{
    zdb::Dataset* ds[4] = {&Oferta_IBQ, &Zamowienie_IBQ, &Faktura_IBQ, &WZ_IBQ};
    zdb::Dataset& q = *ds[z];
    // Returning to a tab shows the rows it already holds; a reread needs odNowa.
    if (q.isOpen() && !odNowa) return;
    // The tabs before bzFaktury list documents, the others invoices, and each group has its own
    // key.
    const QString klucz = z < bzFaktury ? QStringLiteral("DOKUMENT_ID") : QStringLiteral("FAKTURA_ID");
    // The current key is taken before close(), so that the cursor can return to the same record
    // after the reread.
    const QVariant bylo = q.isOpen() && !q.isEmpty() ? q.field(klucz).value() : QVariant();
    const TSqlZParametrami s = BazDokSelect(warunki(z));
    q.close();
    q.setSql(s.sql);
    for (auto it = s.params.begin(); it != s.params.end(); ++it) q.setParam(it.key(), it.value());
    q.open();
    // The result is not checked: a record that has left the list, for example after a delete, is
    // no error.
    if (bylo.isValid()) q.locate(klucz, bylo);
    status();
    ustawAkcje();
}

void TFBazDok::zmianaZakladki(int index)
{
    StatusBar1->clearMessage();
    QWidget* tab = PageControl1->widget(index);
    // All tabs share one option box, which moves to the active tab. Position 1 lies between the
    // tool bar and the grid; the cast relies on budujUklad giving each tab a QVBoxLayout.
    static_cast<QVBoxLayout*>(tab->layout())->insertWidget(1, mojedok_cb);
    // Qt hides a widget when its parent changes, so it has to be shown again.
    mojedok_cb->show();
    platform::DataGrid* g[4] = {Oferta_DBG, Zam_DBG, faktura_DBG, WZ_DBG};
    zdb::Dataset* ds[4] = {&Oferta_IBQ, &Zamowienie_IBQ, &Faktura_IBQ, &WZ_IBQ};
    // A failed select is reported, but the change goes on, so that the grids still match the tab
    // now visible.
    try {
        otworzListe(TBazDokZakladka(index), false);
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
    // Only the visible grid stays attached. The other datasets remain open and are attached again
    // when their tab returns.
    for (int i = 0; i < 4; ++i)
        if (i != index) g[i]->setDataset(nullptr);
    if (g[index]->dataset() != ds[index]) g[index]->setDataset(ds[index]);
    g[index]->setFocus();
    status();
    ustawAkcje();
}

void TFBazDok::status()
{
    const TBazDokZakladka z = zakladka();
    zdb::Dataset& q = lista();
    // Only orders and invoices have a status text; on the other tabs, or without a record, the bar
    // is cleared.
    if (!q.isOpen() || q.isEmpty() || (z != bzZamowienia && z != bzFaktury)) {
        StatusBar1->clearMessage();
        return;
    }
    const int r = q.recNo();
    // An order counts as realised for any nonzero flag, an invoice as paid only for 1.
    if (z == bzZamowienia)
        StatusBar1->showMessage(StatusZamowienia(KlasyfikujTermin(wartosc(q, r, "ZREALIZOWANE").toInt() != 0,
                                                                  wartosc(q, r, "DATA_WAZNOSCI").toDate(), dzis)));
    else
        StatusBar1->showMessage(StatusFaktury(KlasyfikujTermin(wartosc(q, r, "ZAPLACONE").toInt() == 1,
                                                               wartosc(q, r, "DATA_ZAPLATY").toDate(), dzis)));
}

void TFBazDok::ustawAkcje()
{
    zdb::Dataset& q = lista();
    // Actions missing from the returned set are disabled, and wykonaj relies on that state.
    const QSet<QString> w = BazDokWlaczone(zakladka(), q.isOpen() && !q.isEmpty(), DokumentHooks());
    for (auto it = m_akcje.begin(); it != m_akcje.end(); ++it) it.value()->setEnabled(w.contains(it.key()));
}

void TFBazDok::wykonaj(const QString& nazwa)
{
    QAction* a = m_akcje.value(nazwa);
    // Enter and double clicks come here by name without passing through the QAction, so the
    // enabled state has to be tested again.
    if (!a || !a->isEnabled()) return;
    // An AbortOperation ends the action without a message, while a std::exception is shown to the
    // user.
    try {
        if (nazwa == QLatin1String("New_Action")) New_ActionExecute();
        else if (nazwa == QLatin1String("Edit_Action")) Edit_ActionExecute();
        else if (nazwa == QLatin1String("Del_Action")) Del_ActionExecute();
        else if (nazwa == QLatin1String("refresh_Action")) refresh_ActionExecute();
        else if (nazwa == QLatin1String("Szukaj_Action")) Szukaj_ActionExecute();
        else if (nazwa == QLatin1String("Kopiuj_Action")) Kopiuj_ActionExecute();
        else if (nazwa == QLatin1String("Zapisz_Action")) Zapisz_ActionExecute();
        else if (nazwa == QLatin1String("Otworz_Action")) Otworz_ActionExecute();
        else if (nazwa == QLatin1String("Raport_Action")) DokumentHooks().okres(this);
    } catch (const zdb::AbortOperation&) {
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
}

void TFBazDok::lokalizuj(const QVariant& id)
{
    zdb::Dataset& q = lista();
    // Does nothing for a closed list or an invalid id; the key column follows the active tab.
    if (q.isOpen() && id.isValid())
        q.locate(zakladka() < bzFaktury ? QStringLiteral("DOKUMENT_ID") : QStringLiteral("FAKTURA_ID"), id);
}

void TFBazDok::naWylacznosc(const std::function<void()>& f)
{
    // A call made while another action is running is dropped, not queued.
    if (m_zajety) return;
    m_zajety = true;
    // The list is read afresh however the action ended.
    auto odswiez = [this] {
        m_zajety = false;
        // A failing refresh is shown here and not thrown, because on the error path the exception
        // of f is still waiting to be rethrown.
        try {
            refresh_ActionExecute();
        } catch (const std::exception& e) {
            ShowError(platform::errorText(e));
        }
    };
    try {
        // If f throws, the list is reread first and the same exception then travels on to the
        // caller, for example to wykonaj, which shows it.
        f();
    } catch (...) {
        odswiez();
        throw;
    }
    odswiez();
}

void TFBazDok::New_ActionExecute()
{
    naWylacznosc([this] {
        const TBazDokZakladka z = zakladka();
        zdb::Dataset& q = lista();
        const bool wiersz = q.isOpen() && !q.isEmpty();
        // A new document takes the customer of the current record, and the browser's own customer
        // when the list is empty.
        const int klient = wiersz ? q.field(QStringLiteral("KLIENT_ID")).asInteger() : KLIENT_ID;
        if (z == bzFaktury || z == bzWz) {
            // The current invoice is passed along even for a new one, with 0 when there is no
            // record.
            const int faktura = wiersz ? q.field(QStringLiteral("FAKTURA_ID")).asInteger() : 0;
            OtworzFakture(this, m_main, z == bzFaktury ? ftFaktura : ftWZ, klient, faktura, true);
            return;
        }
        TFDokument okno(m_main, this);
        // The window's tables are opened twice: with id 0 to have a dataset for the new record,
        // and again below once the record has its real id.
        okno.DOKUMENT_ID = 0;
        okno.OpenTables();
        TFDokumentDM& dm = okno.dm();
        zdb::Dataset& d = dm.Dokument_IBQ;
        // Set while the header is being filled in and cleared on both ways out.
        okno.setBylaZmiana(true);
        const TTypDok typ = z == bzOferty ? tdOferta : tdZamowienie;
        NowyDokument(dm, typ, klient);
        if (!PokazNaglowek(dm, &okno, typ, &d)) {
            // A cancelled header drops the pending record and returns before the commit, so the
            // document window is never shown.
            if (d.isEditing()) d.cancel();
            okno.setBylaZmiana(false);
            return;
        }
        // Committed before the full window opens, so the header stays even if the user changes
        // nothing there. The retaining form keeps the transaction usable.
        m_main.IBTransaction1().commitRetaining();
        okno.setBylaZmiana(false);
        // The id is read from the confirmed record before OpenTables loads the window again.
        okno.DOKUMENT_ID = d.field(QStringLiteral("DOKUMENT_ID")).asInteger();
        okno.OpenTables();
        okno.exec();
    });
}

void TFBazDok::Edit_ActionExecute()
{
    zdb::Dataset& q = lista();
    if (!q.isOpen() || q.isEmpty()) return;
    naWylacznosc([this, &q] {
        const TBazDokZakladka z = zakladka();
        if (z == bzFaktury || z == bzWz) {
            int klient = q.field(QStringLiteral("KLIENT_ID")).asInteger();
            // An invoice without a customer falls back to the customer of the browser.
            if (klient <= 0) klient = KLIENT_ID;
            OtworzFakture(this, m_main, z == bzFaktury ? ftFaktura : ftWZ, klient,
                          q.field(QStringLiteral("FAKTURA_ID")).asInteger(), false);
            return;
        }
        PokazDokument(m_main, this, q.field(QStringLiteral("DOKUMENT_ID")).asInteger());
    });
}

void TFBazDok::Del_ActionExecute()
{
    zdb::Dataset& q = lista();
    if (!q.isOpen() || q.isEmpty()) return;
    platform::DataGrid* g = siatka();
    const int marks = g->markCount();
    QString pytanie = Translate(QStringLiteral("Usunąć wybrany dokument?"), 186);
    // The count is added only for several marks: with 3 marks the question ends in ": 3", with one
    // it stays plain.
    if (marks > 1)
        pytanie += QStringLiteral("\r\r") + Translate(QStringLiteral("Zaznaczone"), 596) + QStringLiteral(": ")
                   + QString::number(marks);
    // No is the default answer, and anything but Yes leaves the list untouched.
    if (platform::messageService().ask(platform::MessageIcon::Question, windowTitle(), pytanie,
                                       platform::MessageButtons::YesNo, platform::MessageAnswer::No)
        != platform::MessageAnswer::Yes)
        return;
    const TBazDokZakladka z = zakladka();
    try {
        if (z == bzFaktury || z == bzWz) {
            // The invoice and delivery note grids have no multiple selection, so only the current
            // record is deleted.
            UsunFakture(m_main.IBDatabase1(), m_main.IBTransaction1(), q.field(QStringLiteral("FAKTURA_ID")).value());
        } else {
            QList<int> ids;
            const int k = q.fieldIndex(QStringLiteral("DOKUMENT_ID"));
            QList<int> rows = g->markedRows();
            // Without marks the current record is the one to delete.
            if (rows.isEmpty()) rows << q.recNo();
            // Row numbers are turned into ids before the delete, because they lose their meaning
            // once the list is reread.
            for (int row : rows) ids << q.valueAt(row, k).toInt();
            UsunDokumenty(m_main.IBDatabase1(), m_main.IBTransaction1(), ids);
            // Skipped when the delete throws.
            g->clearMarks();
        }
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
    // Runs after a failed delete too, so the list shows what the database really holds.
    refresh_ActionExecute();
}

void TFBazDok::refresh_ActionExecute()
{
    // A refresh ends the number search. Code that must keep the search calls otworzListe directly,
    // as Przelacz does.
    m_szukaj.nr1.reset();
    m_szukaj.nr2.clear();
    const TBazDokZakladka z = zakladka();
    otworzListe(z, true);
}

void TFBazDok::Szukaj_ActionExecute()
{
    TFDokSzuk dlg(this);
    if (dlg.exec() != QDialog::Accepted) return;
    // A number that cannot be searched leaves the search as it was.
    TBazDokWarunki w;
    UstawSzukanie(w, {dlg.cyfry, dlg.reszta});
    m_szukaj.nr1 = w.nr1;
    m_szukaj.nr2 = w.nr2;
    // Only offers and orders are reread at once; on the other tabs the search is just stored.
    if (zakladka() == bzOferty || zakladka() == bzZamowienia) otworzListe(zakladka(), true);
}

void TFBazDok::Kopiuj_ActionExecute()
{
    zdb::Dataset& q = lista();
    if (!q.isOpen() || q.isEmpty()) return;
    // Declared outside the lambda because the new id is needed after naWylacznosc has returned.
    TNowyDokument n;
    naWylacznosc([this, &q, &n] {
        n = ZapiszNowyDokument(m_main.IBTransaction1(), [this, &q] {
            // A local window, so it disappears when the copy ends or throws.
            TFCzekaj czekaj(this);
            czekaj.show();
            return KopiujDokumentWBazie(m_main.IBDatabase1(), q.field(QStringLiteral("DOKUMENT_ID")).asInteger(),
                                        q.field(QStringLiteral("KLIENT_ID")).asInteger());
        });
        if (!n.blad.isEmpty()) ShowError(n.blad);
    });
    // Has to follow the reread, since the copy is not in the old list.
    if (n.id > 0) lokalizuj(n.id);
}

void TFBazDok::Zapisz_ActionExecute()
{
    zdb::Dataset& q = lista();
    if (!q.isOpen() || q.isEmpty()) return;
    const QString plik = QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("*.dok (*.dok)"));
    if (plik.isEmpty()) return;
    TFCzekaj czekaj(this);
    czekaj.show();
    // The extension is added only when missing, and the test is case sensitive: "a" becomes
    // "a.dok", but "a.DOK" becomes "a.DOK.dok".
    ZapiszDokumentDoPliku(m_main.IBDatabase1(), q.field(QStringLiteral("DOKUMENT_ID")).asInteger(),
                          plik.endsWith(QLatin1String(".dok")) ? plik : plik + QStringLiteral(".dok"));
}

void TFBazDok::Otworz_ActionExecute()
{
    const QString plik = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      QStringLiteral("*.dok (*.dok);;*.zlc (*.zlc)"));
    if (!plik.isEmpty()) OtworzPlik(plik);
}

void TFBazDok::OtworzPlik(const QString& plik)
{
    const TNowyDokument n = ZapiszNowyDokument(m_main.IBTransaction1(), [this, &plik] {
        // The progress window lives only as long as the import, and the result of each step is
        // handed back to the reader.
        TFPostep postep(this, Translate(QStringLiteral("Wczytywanie pliku %1"), kTxtWczytywaniePliku).arg(plik));
        return OtworzPlikDokumentu(m_main.IBDatabase1(), this, plik, KLIENT_ID,
                                   [&postep](qint64 done, qint64 total) { return postep.krok(done, total); });
    });
    if (!n.blad.isEmpty()) ShowError(n.blad);
    // The refresh also drops the number search, which could otherwise hide the imported document
    // from the locate below.
    refresh_ActionExecute();
    if (n.id > 0) lokalizuj(n.id);
}

void TFBazDok::Upusc(const QStringList& pliki)
{
    const TUpuszczone u = SprawdzUpuszczone(pliki);
    // A message wins over a file; when both are empty the drop has no effect.
    if (!u.blad.isEmpty()) {
        platform::messageService().show(platform::MessageIcon::None, windowTitle(), u.blad);
        return;
    }
    if (!u.plik.isEmpty()) OtworzPlik(u.plik);
}

void TFBazDok::Przelacz()
{
    zdb::Dataset& q = lista();
    if (!q.isOpen() || q.isEmpty()) return;
    const TBazDokZakladka z = zakladka();
    try {
        // The flag's present value goes along with the id. Offers and delivery notes have no flag
        // to flip and leave without a reread.
        if (z == bzZamowienia)
            PrzelaczZrealizowane(m_main.IBDatabase1(), m_main.IBTransaction1(),
                                 q.field(QStringLiteral("DOKUMENT_ID")).asInteger(),
                                 q.field(QStringLiteral("ZREALIZOWANE")).asInteger());
        else if (z == bzFaktury)
            PrzelaczZaplacone(m_main.IBDatabase1(), m_main.IBTransaction1(),
                              q.field(QStringLiteral("FAKTURA_ID")).asInteger(),
                              q.field(QStringLiteral("ZAPLACONE")).asInteger());
        else
            return;
    } catch (const zdb::DbError& e) {
        ShowError(e.message());
    }
    // Not refresh_ActionExecute, so the number search stays in force while flags are flipped.
    otworzListe(z, true);
}

void TFBazDok::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TFBazDok::dropEvent(QDropEvent* e)
{
    QStringList pliki;
    // A URL that is not a local file becomes an empty string in the list.
    for (const QUrl& u : e->mimeData()->urls()) pliki << u.toLocalFile();
    e->acceptProposedAction();
    Upusc(pliki);
}

void TFBazDok::done(int r)
{
    // Accepting, rejecting and closing a QDialog all end here. A placement that cannot be saved is
    // reported, but the window still closes.
    try {
        SaveFormPlacement(this);
    } catch (const std::exception& ex) {
        ShowError(QString::fromUtf8(ex.what()));
    }
    QDialog::done(r);
}

void PokazBazeDokumentow(TDokumentMainServices& main, QWidget* owner, TTypDok typ, int klientId)
{
    // The browser lives on the stack and exec() blocks, so the window and its datasets last until
    // the user closes it.
    TFBazDok b(main, owner);
    b.setTYPDOK(typ);
    b.KLIENT_ID = klientId;
    b.OpenTables();
    b.exec();
}
