#include "documents/window/UBazDok.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMimeData>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "common/AppError.h"
#include "common/Clock.h"
#include "common/Common.h"
#include "common/FormPlacement.h"
#include "common/Money.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "common/UCzekaj.h"
#include "common/UPostep.h"
#include "common/UKopiuj.h"
#include "controls/KXCheckBoxIniFile.h"
#include "controls/KXIniFile.h"
#include "controls/KXPanel.h"
#include "documents/model/DokumentDM.h"
#include "documents/model/DokumentHooks.h"
#include "documents/window/UDokSzuk.h"
#include "documents/window/UDokument.h"
#include "documents/window/UDokumentAkcje.h"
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

const AkcjaDef kAkcje[] = {
    {"New_Action", "Nowy", 79, "Ins"},         {"Edit_Action", "Edycja", 81, "F2"},
    {"Del_Action", "Usuń", 80, "Ctrl+Del"},    {"refresh_Action", "Odśwież", 82, "F5"},
    {"Kopiuj_Action", "Kopiuj", 84, "Ctrl+K"}, {"Zapisz_Action", "Zapisz", 129, "Ctrl+Z"},
    {"Otworz_Action", "Otwórz", 130, "Ctrl+O"}, {"Szukaj_Action", "Szukaj", 173, "F6"},
    {"Raport_Action", "Raport", 0, ""},
};

using Kolumny = std::vector<platform::GridColumn>;

// A list column: money and dates in the program's formats; names, descriptions
// and customers wide enough to read.
platform::GridColumn kolumna(const char* pole, const char* tytul, int id, bool pogrubiona = false, bool flaga = false)
{
    platform::GridColumn k;
    k.field = QString::fromLatin1(pole);
    k.title = QString::fromUtf8(tytul);
    k.titleId = id;
    k.bold = pogrubiona;
    k.programFormat = true;
    if (flaga) k.checkValues = QStringLiteral("1;0");
    const QString p = k.field.toUpper();
    if (flaga) k.width = 100;
    else if (p == QLatin1String("OPIS") || p == QLatin1String("KLIENT") || p == QLatin1String("UWAGI")) k.width = 260;
    else if (p == QLatin1String("HANDLOWIEC")) k.width = 150;
    else if (p == QLatin1String("NR") || p == QLatin1String("ZLEC_NR") || p == QLatin1String("ZAMUSL_NR")) k.width = 90;
    else k.width = 105;
    return k;
}

Kolumny kolumnyOfert()
{
    return {kolumna("NR", "Nr", 179),           kolumna("DATA", "Data", 194),
            kolumna("DATA_WAZNOSCI", "Termin", 195), kolumna("OPIS", "Opis", 118),
            kolumna("KLIENT", "Klient", 197),   kolumna("HANDLOWIEC", "Handlowiec", 196)};
}

Kolumny kolumnyZamowien()
{
    return {kolumna("ZREALIZOWANE", "Zrealizowane", 237, false, true),
            kolumna("NR", "Nr", 179),
            kolumna("DATA", "Data", 194),
            kolumna("DATA_WAZNOSCI", "Termin", 195),
            kolumna("OPIS", "Opis", 118),
            kolumna("ZLEC_NR", "Nr", 250),
            kolumna("ZLEC_WYSLANE", "Wysłane", 8237, false, true),
            kolumna("ZLEC_WYSLANE_DATA", "Data", 194),
            kolumna("ZAMUSL_NR", "Zam. Usł. Nr", 29),
            kolumna("KLIENT", "Klient", 197),
            kolumna("HANDLOWIEC", "Handlowiec", 196)};
}

Kolumny kolumnyFaktur()
{
    return {kolumna("NR", "Nr", 179),
            kolumna("DATA", "Data", 194),
            kolumna("KLIENT", "Klient", 197),
            kolumna("HANDLOWIEC", "Handlowiec", 196),
            kolumna("NETTO", "Wartość netto", 227),
            kolumna("BRUTTO", "Wartość brutto", 228),
            kolumna("ZALICZKA", "Zaliczka", 238),
            kolumna("saldo", "Pozostaje do zapłaty", 427, true),
            kolumna("ZAPLACONE", "Zapłacone", 602, false, true),
            kolumna("UWAGI", "Uwagi", 118)};
}

Kolumny kolumnyWz()
{
    return {kolumna("NR", "Nr", 179), kolumna("DATA", "Data", 194), kolumna("KLIENT", "Klient", 197),
            kolumna("HANDLOWIEC", "Handlowiec", 196), kolumna("UWAGI", "Uwagi", 118)};
}

QVariant wartosc(zdb::Dataset& ds, int row, const char* pole)
{
    const int i = ds.fieldIndex(QString::fromLatin1(pole));
    return i >= 0 && row >= 0 && row < ds.recordCount() ? ds.valueAt(row, i) : QVariant();
}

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
    Faktura_IBQ.addCalcField(QStringLiteral("saldo"), zdb::FieldType::Numeric, 4);
    Faktura_IBQ.onCalcFields = [](zdb::Dataset& d) {
        const Currency saldo = d.field(QStringLiteral("ZAPLACONE")).asInteger() == 1
                                   ? Currency()
                                   : d.field(QStringLiteral("BRUTTO")).asCurrency()
                                         - d.field(QStringLiteral("ZALICZKA")).asCurrency();
        d.field(QStringLiteral("saldo")).setCurrency(saldo);
    };

    for (const AkcjaDef& d : kAkcje) {
        auto* a = new QAction(QString::fromUtf8(d.tytul), this);
        a->setObjectName(QString::fromLatin1(d.nazwa));
        if (d.id) setTextId(a, d.id);
        if (*d.klawisz) a->setShortcut(QKeySequence(QString::fromLatin1(d.klawisz)));
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        const QString n = a->objectName();
        platform::connectGuarded(a, &QAction::triggered, this, [this, n] { wykonaj(n); });
        m_akcje.insert(n, a);
    }

    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    Panel2 = TKXPanel::titlePanel(this, QStringLiteral("Panel2"), 40);
    {
        auto* h = new QVBoxLayout(Panel2);
        h->setContentsMargins(12, 4, 8, 4);
        title_Label = new QLabel(QStringLiteral("Dokumenty"), Panel2);
        title_Label->setObjectName(QStringLiteral("title_Label"));
        setTextId(title_Label, 15);
        QFont f = title_Label->font();
        f.setPointSize(f.pointSize() + 5);
        f.setBold(true);
        title_Label->setFont(f);
        title_Label->setStyleSheet(QStringLiteral("color: white;"));
        h->addWidget(title_Label);
    }
    top->addWidget(Panel2);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    const char* tabs[4] = {"oferty_tab", "Zam_tab", "Faktura_tab", "wz_tab"};
    const char* tytuly[4] = {"&Oferty", "&Zamówienia", "Faktura", "Wz"};
    const int ids[4] = {3, 4, 411, 515};
    const QStringList paski[4] = {
        {"New_Action", "Edit_Action", "Del_Action", "refresh_Action", "Kopiuj_Action", "Zapisz_Action",
         "Otworz_Action", "Szukaj_Action"},
        {"New_Action", "Edit_Action", "Del_Action", "refresh_Action", "Kopiuj_Action", "Zapisz_Action",
         "Otworz_Action", "Szukaj_Action"},
        {"New_Action", "Edit_Action", "Del_Action", "refresh_Action", "Raport_Action"},
        {"New_Action", "Edit_Action", "Del_Action", "refresh_Action"}};
    platform::DataGrid** grids[4] = {&Oferta_DBG, &Zam_DBG, &faktura_DBG, &WZ_DBG};
    const char* gridNames[4] = {"Oferta_DBG", "Zam_DBG", "faktura_DBG", "WZ_DBG"};
    const Kolumny kolumnyListy[4] = {kolumnyOfert(), kolumnyZamowien(), kolumnyFaktur(), kolumnyWz()};
    QWidget** tabWidgets[4] = {&oferty_tab, &Zam_tab, &Faktura_tab, &wz_tab};
    for (int i = 0; i < 4; ++i) {
        QWidget* t = new QWidget;
        *tabWidgets[i] = t;
        t->setObjectName(QString::fromLatin1(tabs[i]));
        auto* v = new QVBoxLayout(t);
        v->setContentsMargins(2, 2, 2, 2);
        m_paski[i] = new QToolBar(t);
        m_paski[i]->setToolButtonStyle(Qt::ToolButtonTextOnly);
        for (const QString& a : paski[i]) m_paski[i]->addAction(m_akcje[a]);
        v->addWidget(m_paski[i]);
        auto* g = new platform::DataGrid(t);
        g->setObjectName(QString::fromLatin1(gridNames[i]));
        g->setReadOnly(true);
        g->setRowSelect(true);
        g->setMultiSelect(i < 2);
        g->setKeyFields(i < bzFaktury ? QStringLiteral("DOKUMENT_ID") : QStringLiteral("FAKTURA_ID"));
        g->setColumns(kolumnyListy[i]);
        g->setContextMenuPolicy(Qt::ActionsContextMenu);
        for (const char* a : {"New_Action", "Edit_Action", "Del_Action", "Kopiuj_Action"}) g->addAction(m_akcje[a]);
        *grids[i] = g;
        v->addWidget(g, 1);
        PageControl1->addTab(t, Translate(QString::fromUtf8(tytuly[i]), ids[i]));
        // Enter always edits; only a double click on the flag's cell flips it.
        platform::connectGuarded(g, &platform::DataGrid::enterPressed, this,
                                 [this] { wykonaj(QStringLiteral("Edit_Action")); });
        platform::connectGuarded(g, &platform::DataGrid::cellDoubleClicked, this, [this, i](int, const QString& pole) {
            if (DwuklikPrzelacza(TBazDokZakladka(i), pole)) Przelacz();
            else wykonaj(QStringLiteral("Edit_Action"));
        });
    }
    // The designed order; a title click reopens the list through the tab's select.
    Oferta_DBG->setOrderFields(QStringLiteral("DATA DESC"));
    Zam_DBG->setOrderFields(QStringLiteral("DATA DESC"));
    faktura_DBG->setOrderFields(QStringLiteral("NR DESC"));
    WZ_DBG->setOrderFields(QStringLiteral("NR DESC"));
    for (int i = 0; i < 4; ++i)
        (*grids[i])->reopenHook = [this, i](const QString&) {
            platform::runGuarded(this, [&] { otworzListe(TBazDokZakladka(i), true); });
        };
    top->addWidget(PageControl1, 1);

    IniFile = new TKXIniFile(this);
    IniFile->setObjectName(QStringLiteral("IniFile"));
    mojedok_cb = new TKXCheckBoxInifile(this);
    mojedok_cb->setObjectName(QStringLiteral("mojedok_cb"));
    mojedok_cb->setText(QStringLiteral("Pokaż tylko moje dokumenty"));
    setTextId(mojedok_cb, 9607);
    mojedok_cb->setSection(QStringLiteral("opcje"));
    mojedok_cb->setIdent(QStringLiteral("moje_dok"));
    mojedok_cb->setIniFileSource(IniFile);
    platform::connectGuarded(mojedok_cb, &QCheckBox::clicked, this, [this] { refresh_ActionExecute(); });

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    top->addWidget(StatusBar1);

    // Overdue and realised colours.
    Zam_DBG->cellFontColor = [this](int row, const QString& pole) -> QColor {
        if (pole == QLatin1String("ZREALIZOWANE") || pole == QLatin1String("OPIS")
            || pole == QLatin1String("ZLEC_WYSLANE"))
            return {};
        const TTerminStan s = KlasyfikujTermin(wartosc(Zamowienie_IBQ, row, "ZREALIZOWANE").toInt() != 0,
                                               wartosc(Zamowienie_IBQ, row, "DATA_WAZNOSCI").toDate(), dzis);
        if (s == TTerminStan::PoTerminie) return QColor(Qt::red);
        if (s == TTerminStan::Zalatwione) return QColor(0x00, 0x80, 0x00);
        return {};
    };
    Zam_DBG->cellColor = [](int, const QString& pole) -> QColor {
        if (pole == QLatin1String("ZLEC_NR") || pole == QLatin1String("ZLEC_WYSLANE")
            || pole == QLatin1String("ZLEC_WYSLANE_DATA"))
            return QColor(0xDE, 0xE9, 0xFA);
        return {};
    };
    faktura_DBG->cellFontColor = [this](int row, const QString& pole) -> QColor {
        if (pole == QLatin1String("saldo")) {
            const TTerminStan s = KlasyfikujTermin(wartosc(Faktura_IBQ, row, "ZAPLACONE").toInt() == 1,
                                                   wartosc(Faktura_IBQ, row, "DATA_ZAPLATY").toDate(), dzis);
            if (s == TTerminStan::PoTerminie) return QColor(Qt::red);
            if (s == TTerminStan::Zalatwione) return QColor(0x00, 0x80, 0x00);
        }
        if (wartosc(Faktura_IBQ, row, "TYP").toInt() == 0) return QColor(0xC0, 0xC0, 0xC0);
        return {};
    };

    for (zdb::Dataset* ds : {&Oferta_IBQ, &Zamowienie_IBQ, &Faktura_IBQ, &WZ_IBQ})
        connect(ds, &zdb::Dataset::currentChanged, this, [this] { status(); ustawAkcje(); });

    setAcceptDrops(true);
    TranslateForm(this);
    // The base currency until a document sets its own.
    try {
        ProgramMoneyFormat().currencyString = m_main.WalutaPodstawowa();
    } catch (...) {
    }
    try {
        RestoreFormPlacement(this);
    } catch (...) {
    }
    if (width() < 700) resize(980, 640);
    platform::connectGuarded(PageControl1, &QTabWidget::currentChanged, this, [this](int i) { zmianaZakladki(i); });
}

TFBazDok::~TFBazDok()
{
    for (platform::DataGrid* g : {Oferta_DBG, Zam_DBG, faktura_DBG, WZ_DBG}) g->setDataset(nullptr);
}

QAction* TFBazDok::akcja(const QString& nazwa) const
{
    return m_akcje.value(nazwa);
}

TBazDokZakladka TFBazDok::zakladka() const
{
    return TBazDokZakladka(std::max(0, PageControl1->currentIndex()));
}

zdb::Dataset& TFBazDok::lista() const
{
    switch (zakladka()) {
    case bzZamowienia: return const_cast<zdb::Dataset&>(Zamowienie_IBQ);
    case bzFaktury: return const_cast<zdb::Dataset&>(Faktura_IBQ);
    case bzWz: return const_cast<zdb::Dataset&>(WZ_IBQ);
    default: return const_cast<zdb::Dataset&>(Oferta_IBQ);
    }
}

platform::DataGrid* TFBazDok::siatka() const
{
    platform::DataGrid* g[4] = {Oferta_DBG, Zam_DBG, faktura_DBG, WZ_DBG};
    return g[zakladka()];
}

void TFBazDok::wczytajOpcje()
{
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
    wczytajOpcje();
    int tab = -1;
    switch (m_typDok) {
    case tdOferta: tab = bzOferty; break;
    case tdZamowienie: tab = bzZamowienia; break;
    case tdFaktura: tab = bzFaktury; break;
    case tdWz: tab = bzWz; break;
    default: return;
    }
    if (PageControl1->currentIndex() == tab) zmianaZakladki(tab);
    else PageControl1->setCurrentIndex(tab);
}

TBazDokWarunki TFBazDok::warunki(TBazDokZakladka z) const
{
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
    if (q.isOpen() && !odNowa) return;
    const QString klucz = z < bzFaktury ? QStringLiteral("DOKUMENT_ID") : QStringLiteral("FAKTURA_ID");
    const QVariant bylo = q.isOpen() && !q.isEmpty() ? q.field(klucz).value() : QVariant();
    const TSqlZParametrami s = BazDokSelect(warunki(z));
    q.close();
    q.setSql(s.sql);
    for (auto it = s.params.begin(); it != s.params.end(); ++it) q.setParam(it.key(), it.value());
    q.open();
    if (bylo.isValid()) q.locate(klucz, bylo);
    status();
    ustawAkcje();
}

void TFBazDok::zmianaZakladki(int index)
{
    StatusBar1->clearMessage();
    QWidget* tab = PageControl1->widget(index);
    static_cast<QVBoxLayout*>(tab->layout())->insertWidget(1, mojedok_cb);
    mojedok_cb->show();
    platform::DataGrid* g[4] = {Oferta_DBG, Zam_DBG, faktura_DBG, WZ_DBG};
    zdb::Dataset* ds[4] = {&Oferta_IBQ, &Zamowienie_IBQ, &Faktura_IBQ, &WZ_IBQ};
    platform::runGuarded(this, [&] { otworzListe(TBazDokZakladka(index), false); });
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
    if (!q.isOpen() || q.isEmpty() || (z != bzZamowienia && z != bzFaktury)) {
        StatusBar1->clearMessage();
        return;
    }
    const int r = q.recNo();
    if (z == bzZamowienia)
        StatusBar1->showMessage(StatusZamowienia(KlasyfikujTermin(wartosc(q, r, "ZREALIZOWANE").toInt() != 0,
                                                                  wartosc(q, r, "DATA_WAZNOSCI").toDate(), dzis)));
    else
        StatusBar1->showMessage(StatusFaktury(KlasyfikujTermin(wartosc(q, r, "ZAPLACONE").toInt() == 1,
                                                               wartosc(q, r, "DATA_ZAPLATY").toDate(), dzis)));
}

void TFBazDok::ustawAkcje()
{
    const TBazDokZakladka z = zakladka();
    const TDokumentHooks& h = DokumentHooks();
    const bool dok = z == bzOferty || z == bzZamowienia;
    zdb::Dataset& q = lista();
    const bool wiersz = q.isOpen() && !q.isEmpty();
    m_akcje["New_Action"]->setEnabled(dok || bool(h.faktura));
    m_akcje["Edit_Action"]->setEnabled(wiersz && (dok || bool(h.faktura)));
    m_akcje["Del_Action"]->setEnabled(wiersz);
    m_akcje["Kopiuj_Action"]->setEnabled(dok && wiersz && bool(h.kopiujDokument));
    m_akcje["Zapisz_Action"]->setEnabled(dok && wiersz && bool(h.zapiszDokument));
    m_akcje["Otworz_Action"]->setEnabled(dok && bool(h.otworzDokument));
    m_akcje["Szukaj_Action"]->setEnabled(true);
    m_akcje["Raport_Action"]->setEnabled(bool(h.okres));
}

void TFBazDok::wykonaj(const QString& nazwa)
{
    QAction* a = m_akcje.value(nazwa);
    if (!a || !a->isEnabled()) return;
    platform::runGuarded(this, [&] {
        if (nazwa == QLatin1String("New_Action")) New_ActionExecute();
        else if (nazwa == QLatin1String("Edit_Action")) Edit_ActionExecute();
        else if (nazwa == QLatin1String("Del_Action")) Del_ActionExecute();
        else if (nazwa == QLatin1String("refresh_Action")) refresh_ActionExecute();
        else if (nazwa == QLatin1String("Szukaj_Action")) Szukaj_ActionExecute();
        else if (nazwa == QLatin1String("Kopiuj_Action")) Kopiuj_ActionExecute();
        else if (nazwa == QLatin1String("Zapisz_Action")) Zapisz_ActionExecute();
        else if (nazwa == QLatin1String("Otworz_Action")) Otworz_ActionExecute();
        else if (nazwa == QLatin1String("Raport_Action")) DokumentHooks().okres(this);
    });
}

void TFBazDok::lokalizuj(const QVariant& id)
{
    zdb::Dataset& q = lista();
    if (q.isOpen() && id.isValid())
        q.locate(zakladka() < bzFaktury ? QStringLiteral("DOKUMENT_ID") : QStringLiteral("FAKTURA_ID"), id);
}

void TFBazDok::New_ActionExecute()
{
    if (m_zajety) return;
    m_zajety = true;
    struct Zwolnij {
        TFBazDok* b;
        ~Zwolnij()
        {
            b->m_zajety = false;
            platform::runGuarded(b, [this] { b->refresh_ActionExecute(); });
        }
    } zwolnij{this};
    const TBazDokZakladka z = zakladka();
    zdb::Dataset& q = lista();
    const bool wiersz = q.isOpen() && !q.isEmpty();
    const int klient = wiersz ? q.field(QStringLiteral("KLIENT_ID")).asInteger() : KLIENT_ID;
    if (z == bzFaktury || z == bzWz) {
        if (!DokumentHooks().faktura) return;
        const int faktura = wiersz ? q.field(QStringLiteral("FAKTURA_ID")).asInteger() : 0;
        DokumentHooks().faktura(this, z == bzFaktury ? ftFaktura : ftWZ, klient, faktura, true);
        return;
    }
    TFDokument okno(m_main, this);
    okno.DOKUMENT_ID = 0;
    okno.OpenTables();
    TFDokumentDM& dm = okno.dm();
    zdb::Dataset& d = dm.Dokument_IBQ;
    okno.setBylaZmiana(true);
    const TTypDok typ = z == bzOferty ? tdOferta : tdZamowienie;
    d.insert();
    d.field(QStringLiteral("KLIENT_ID")).setInteger(klient);
    if (typ == tdOferta) {
        d.field(QStringLiteral("TYP")).setInteger(0);
        const QDate today = Clock::today();
        d.field(QStringLiteral("DATA")).setDate(today);
        d.field(QStringLiteral("DATA_WAZNOSCI"))
            .setDate(today.addDays(m_main.Ustawienie(QStringLiteral("OFERTA_TERMIN")).toInt()));
    }
    UstawWaluteKlienta(m_main, d, klient);
    if (typ == tdZamowienie) dm.NoweZamowienie();
    const bool ok = PokazNaglowek(dm, &okno, typ, &d);
    if (!ok) {
        if (d.isEditing()) d.cancel();
        okno.setBylaZmiana(false);
        return;
    }
    m_main.IBTransaction1().commitRetaining();
    okno.setBylaZmiana(false);
    okno.DOKUMENT_ID = d.field(QStringLiteral("DOKUMENT_ID")).asInteger();
    okno.OpenTables();
    okno.exec();
}

void TFBazDok::Edit_ActionExecute()
{
    zdb::Dataset& q = lista();
    if (m_zajety || !q.isOpen() || q.isEmpty()) return;
    m_zajety = true;
    struct Zwolnij {
        TFBazDok* b;
        ~Zwolnij()
        {
            b->m_zajety = false;
            platform::runGuarded(b, [this] { b->refresh_ActionExecute(); });
        }
    } zwolnij{this};
    const TBazDokZakladka z = zakladka();
    if (z == bzFaktury || z == bzWz) {
        if (!DokumentHooks().faktura) return;
        int klient = q.field(QStringLiteral("KLIENT_ID")).asInteger();
        if (klient <= 0) klient = KLIENT_ID;
        DokumentHooks().faktura(this, z == bzFaktury ? ftFaktura : ftWZ, klient,
                                q.field(QStringLiteral("FAKTURA_ID")).asInteger(), false);
        return;
    }
    PokazDokument(m_main, this, q.field(QStringLiteral("DOKUMENT_ID")).asInteger());
}

void TFBazDok::Del_ActionExecute()
{
    zdb::Dataset& q = lista();
    if (!q.isOpen() || q.isEmpty()) return;
    platform::DataGrid* g = siatka();
    const int marks = g->markCount();
    QString pytanie = Translate(QStringLiteral("Usunąć wybrany dokument?"), 186);
    if (marks > 1)
        pytanie += QStringLiteral("\r\r") + Translate(QStringLiteral("Zaznaczone"), 596) + QStringLiteral(": ")
                   + QString::number(marks);
    if (platform::messageService().ask(platform::MessageIcon::Question, windowTitle(), pytanie,
                                       platform::MessageButtons::YesNo, platform::MessageAnswer::No)
        != platform::MessageAnswer::Yes)
        return;
    const TBazDokZakladka z = zakladka();
    try {
        if (z == bzFaktury || z == bzWz) {
            zdb::Transaction& tr = m_main.IBTransaction1();
            try {
                tr.ensureStarted();
                m_main.IBDatabase1().executeSql(QStringLiteral("delete from faktura where faktura_id = :ID"),
                                                {{QStringLiteral("ID"), q.field(QStringLiteral("FAKTURA_ID")).value()}},
                                                &tr);
                tr.commitRetaining();
            } catch (const zdb::DbError& e) {
                tr.rollbackRetaining();
                // A missing permission and the other refusals of the error-to-text table.
                const QString text = platform::dbErrorText(e);
                throw AppError(text.isEmpty() ? e.message() : text);
            }
        } else {
            QList<int> ids;
            const int k = q.fieldIndex(QStringLiteral("DOKUMENT_ID"));
            QList<int> rows = g->markedRows();
            if (rows.isEmpty()) rows << q.recNo();
            for (int row : rows) ids << q.valueAt(row, k).toInt();
            UsunDokumenty(m_main.IBDatabase1(), m_main.IBTransaction1(), ids);
            g->clearMarks();
        }
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
    refresh_ActionExecute();
}

void TFBazDok::refresh_ActionExecute()
{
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
    if (zakladka() == bzOferty || zakladka() == bzZamowienia) otworzListe(zakladka(), true);
}

void TFBazDok::Kopiuj_ActionExecute()
{
    zdb::Dataset& q = lista();
    if (m_zajety || !DokumentHooks().kopiujDokument || !q.isOpen() || q.isEmpty()) return;
    m_zajety = true;
    int nowy = 0;
    try {
        TFCzekaj czekaj(this);
        czekaj.show();
        nowy = DokumentHooks().kopiujDokument(q.field(QStringLiteral("DOKUMENT_ID")).asInteger(),
                                              q.field(QStringLiteral("KLIENT_ID")).asInteger());
        m_main.IBTransaction1().commitRetaining();
    } catch (const zdb::DbError& e) {
        m_main.IBTransaction1().rollbackRetaining();
        ShowError(e.message() + '\r' + QString::number(e.sqlCode()));
    } catch (const std::exception& e) {
        m_main.IBTransaction1().rollbackRetaining();
        ShowError(platform::errorText(e));
    }
    m_zajety = false;
    refresh_ActionExecute();
    if (nowy > 0) lokalizuj(nowy);
}

void TFBazDok::Zapisz_ActionExecute()
{
    zdb::Dataset& q = lista();
    if (!DokumentHooks().zapiszDokument || !q.isOpen() || q.isEmpty()) return;
    const QString plik = QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("*.dok (*.dok)"));
    if (plik.isEmpty()) return;
    TFCzekaj czekaj(this);
    czekaj.show();
    DokumentHooks().zapiszDokument(q.field(QStringLiteral("DOKUMENT_ID")).asInteger(),
                                   plik.endsWith(QLatin1String(".dok")) ? plik : plik + QStringLiteral(".dok"));
}

void TFBazDok::Otworz_ActionExecute()
{
    if (!DokumentHooks().otworzDokument) return;
    const QString plik = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      QStringLiteral("*.dok (*.dok);;*.zlc (*.zlc)"));
    if (!plik.isEmpty()) OtworzPlik(plik);
}

void TFBazDok::OtworzPlik(const QString& plik)
{
    if (!DokumentHooks().otworzDokument) return;
    int nowy = 0;
    try {
        TFPostep postep(this, Translate(QStringLiteral("Wczytywanie pliku %1"), kTxtWczytywaniePliku).arg(plik));
        nowy = DokumentHooks().otworzDokument(this, plik, KLIENT_ID, [&postep](qint64 done, qint64 total) { return postep.krok(done, total); });
        m_main.IBTransaction1().commitRetaining();
    } catch (const zdb::DbError& e) {
        m_main.IBTransaction1().rollbackRetaining();
        ShowError(e.message() + '\r' + QString::number(e.sqlCode()));
        nowy = 0;
    } catch (const std::exception& e) {
        m_main.IBTransaction1().rollbackRetaining();
        ShowError(platform::errorText(e));
        nowy = 0;
    }
    refresh_ActionExecute();
    if (nowy > 0) lokalizuj(nowy);
}

void TFBazDok::Upusc(const QStringList& pliki)
{
    const TUpuszczone u = SprawdzUpuszczone(pliki);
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
    otworzListe(z, true);
}

void TFBazDok::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TFBazDok::dropEvent(QDropEvent* e)
{
    QStringList pliki;
    for (const QUrl& u : e->mimeData()->urls()) pliki << u.toLocalFile();
    e->acceptProposedAction();
    Upusc(pliki);
}

void TFBazDok::done(int r)
{
    platform::runGuarded(this, [this] { SaveFormPlacement(this); });
    QDialog::done(r);
}

void PokazBazeDokumentow(TDokumentMainServices& main, QWidget* owner, TTypDok typ, int klientId)
{
    TFBazDok b(main, owner);
    b.setTYPDOK(typ);
    b.KLIENT_ID = klientId;
    b.OpenTables();
    b.exec();
}
