#include "documents/window/UDokument.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyleOptionViewItem>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/AppError.h"
#include "common/Common.h"
#include "common/FormPlacement.h"
#include "common/Money.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "common/UCzekaj.h"
#include "controls/KXPanel.h"
#include "controls/KXlink.h"
#include "documents/model/DokumentDM.h"
#include "documents/model/DokumentHooks.h"
#include "documents/window/BazDokLogika.h"
#include "documents/window/UDokumentAkcje.h"
#include "documents/window/UOfertaEdit.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SignalClose.h"

namespace {

enum : int { tG = 1, tO = 2, tZ = 4, tU = 8, tL = 16, tKind = tO | tZ | tU | tL };

struct AkcjaDef {
    const char* nazwa;
    const char* tytul;
    int id;
    const char* klawisz;
    int paski;
    const char* podpowiedz = nullptr;
};

const AkcjaDef kAkcje[] = {
    {"New_Action", "Nowy", 79, "Ins", tG},
    {"Edit_Action", "Edycja", 81, "F2", tG},
    {"Del_Action", "Usuń", 80, "Ctrl+Del", tG},
    {"Kopiuj_Action", "Kopiuj", 84, "Ctrl+K", tG},
    {"rabat_Action", "Rabat/Dopłata", 44, "", tG},
    {"RabatCalosc_Action", "Rabat/Dopłata do całości", 213, "Ctrl+F9", 0},
    {"RabatElement_Action", "Rabat/Dopłata", 44, "F9", 0},
    {"Zmiana_Action", "Zmiana", 202, "F7", tG},
    {"Vat_Action", "VAT", 33, "", tG},
    {"Waluta_Action", "Waluta", 37, "", tG},
    {"Rysunek_action", "Rysunek", 87, "F6", 0},
    {"opis_Action", "Opis", 118, "F1", 0},
    {"ZapiszOkno_Action", "Zapisz", 129, "Ctrl+Z", 0},
    {"otworzOkno_Action", "Otwórz", 130, "Ctrl+O", 0},
    {"MoveUp_Action", "Przesuń w górę", 594, "Alt+Up", 0},
    {"moveDown_Action", "Przesuń w dół", 595, "Alt+Down", 0},
    {"Oferta_Action", "Oferta", 22, "", tO},
    {"OfertaZam_action", "Zamówienie", 25, "", tO},
    {"Zam_Action", "Zamówienie", 25, "", tZ},
    {"ZamUslug_Action", "Zam. Usług", 29, "", tU, "Zamówienie usług"},
    {"Zlecenie_Action", "Zlecenie", 250, "", tL, "Zlecenie do produkcji"},
    {"Wstep_Action", "Wstep", 214, "", tO | tZ},
    {"Zakoncz_Action", "Zakończenie", 210, "", tO | tZ},
    {"Umowa_Action", "Umowa", 52, "", tZ},
    {"UslugiWstep_action", "Wstęp", 214, "", tU},
    {"Uslugizakoncz_action", "Zakończenie", 210, "", tU},
    {"ZlecWstep_Action", "Wstęp", 214, "", tL},
    {"ZlecZakoncz_Action", "Zakończenie", 210, "", tL},
    {"WycenWszystko_Action", "Wycen wszystko", 597, "", tO | tZ},
    {"FakturaOkna_action", "Faktura na okna", 429, "", tZ},
    {"Wz_Action", "Wz", 515, "", tZ},
    {"FakturaUsl_Action", "Faktura na Usługi", 430, "", tU},
    {"Podsumowanie_Action", "Podsumowanie", 333, "F8", tKind},
    {"Opcej_Action", "Opcje", 255, "Alt+P", tKind},
    {"podglad_Action", "Podgląd", 205, "Alt+F5", tKind},
    {"Drukuj_Action", "Drukuj", 206, "F5", tKind},
    {"Word_Action", "Word", 0, "Alt+W", tKind},
    {"WordEmail_Action", "email (*.docx)", 0, "", 0},
    {"pdf_Action", "Pdf", 0, "", tKind},
    {"PDFemail_action", "email (*.pdf)", 0, "", 0},
    {"Wyslij_Action", "Wyślij", 183, "", tL},
    {"nakprow_Action", "Prowadnice", 0, "", tL},
    {"Nakskrz_Action", "Skrzynki", 0, "", tL},
    {"Zapisz_Action", "Zapisz", 129, "Ctrl+S", 0},
    {"Klient_Action", "Klient", 0, "", 0},
    {"odswiez_Action1", "Odśwież", 82, "", 0},
    {"Zamknij_Action", "zamknij", 0, "", 0},
    {"debuginfo", "debuginfo", 0, "Ctrl+Alt+I", 0},
};

struct KolumnaOkien {
    const char* pole;
    const char* tytul;
    int id;
    bool pogrubiona;
};

const KolumnaOkien kKolumnyOkien[] = {
    {"LP", "Lp", 96, false}, {"_nazwa", "Nazwa", 115, false}, {"_szerwys", "Wymiary", 133, false},
    {"_ilosc", "Ilość", 224, false}, {"VAT", "VAT", 113, false}, {"_cena_netto_marza", "Cena netto", 225, true},
    {"_cena_brutto_marza", "Cena brutto", 226, true}, {"_wartosc_netto_marza", "Wartość netto", 227, true},
    {"_wartosc_brutto_marza", "Wartość brutto", 228, true}, {"RABAT", "+/-", 0, false},
    {"_marza", "Marża", 431, true}, {"_cena_netto", "Cena netto", 225, false},
    {"_cena_brutto", "Cena brutto", 226, false}, {"_wartosc_netto", "Wartość netto", 227, false},
    {"_wartosc_brutto", "Wartość brutto", 228, false},
};

// The position lists: numbers in the program's format for their kind, the name wide enough to read.
std::vector<platform::GridColumn> kolumny(bool dodatki)
{
    std::vector<platform::GridColumn> out;
    int i = 0;
    for (const KolumnaOkien& d : kKolumnyOkien) {
        platform::GridColumn k;
        k.field = QString::fromLatin1(d.pole);
        k.title = QString::fromUtf8(d.tytul);
        k.titleId = d.id;
        k.bold = d.pogrubiona;
        k.programFormat = true;
        if (dodatki && i >= 5 && i <= 8) k.titleHint = QStringLiteral("Ceny z marżą");
        if (dodatki && i >= 11) k.titleHint = QStringLiteral("Ceny bez marży");
        const QString p = k.field.toUpper();
        if (p == QLatin1String("_NAZWA")) k.width = 300;
        else if (p == QLatin1String("LP")) k.width = 40;
        else if (p == QLatin1String("VAT") || p == QLatin1String("RABAT")) k.width = 60;
        else if (p == QLatin1String("_ILOSC")) k.width = 80;
        else k.width = 105;
        if (p == QLatin1String("VAT") || p == QLatin1String("RABAT")) k.numberKind = platform::NumberKind::Percent;
        else if (p == QLatin1String("_ILOSC")) k.numberKind = platform::NumberKind::Quantity;
        else if (p.startsWith(QLatin1String("_CENA")) || p.startsWith(QLatin1String("_WARTOSC")) || p == QLatin1String("_MARZA"))
            k.numberKind = platform::NumberKind::Money;
        out.push_back(k);
        ++i;
    }
    return out;
}

QString nrDokumentu(zdb::Dataset& ds)
{
    if (!ds.isOpen() || ds.isEmpty()) return QString();
    return ds.field(QStringLiteral("NR1")).asString() + ds.field(QStringLiteral("NR2")).asString();
}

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
    m_dm = std::make_unique<TFDokumentDM>(*this, this);
    m_dm->OknoAfterScroll = [this] { OdswiezPodglad(); };
    FDokument = this;
    budujAkcje();
    budujUklad();
    TranslateForm(this);
    try {
        RestoreFormPlacement(this);
    } catch (...) {
    }
    int prawy = 270, cechy = 200;
    if (UserIni) {
        prawy = std::max(30, UserIni->readInteger(kSekcja, QStringLiteral("Right_Panel"), prawy));
        cechy = std::max(30, UserIni->readInteger(kSekcja, QStringLiteral("CechyOkna_ve"), cechy));
    }
    Right_Panel->resize(prawy, Right_Panel->height());
    Splitter->setSizes({std::max(400, width() - prawy), prawy});
    CechyOkna_ve->setMinimumHeight(cechy);
    Menu_PageControl->setCurrentIndex(0);
    PageControl1->setCurrentIndex(0);
    setAcceptDrops(true);
    Okno_DBG->setFocus();
    if (DokumentHooks().pozycje) DokumentHooks().pozycje(*this);
    m_stan = PoliczStanDokumentu(stanWe());
    zastosuj(m_stan);
}

TFDokument::~TFDokument()
{
    Okno_DBG->setDataset(nullptr);
    Dodatek_DBG->setDataset(nullptr);
    Usluga_DBG->setDataset(nullptr);
    m_dm.reset();
    if (FDokument == this) FDokument = nullptr;
    ProgramMoneyFormat().currencyString = m_walutaPoprzednia;
}

void TFDokument::budujAkcje()
{
    for (const AkcjaDef& d : kAkcje) {
        auto* a = new QAction(QString::fromUtf8(d.tytul), this);
        a->setObjectName(QString::fromLatin1(d.nazwa));
        if (d.id) setTextId(a, d.id);
        if (*d.klawisz) a->setShortcut(QKeySequence(QString::fromLatin1(d.klawisz)));
        a->setShortcutContext(Qt::WindowShortcut);
        if (d.podpowiedz) a->setToolTip(QString::fromUtf8(d.podpowiedz));
        a->setProperty("paski", d.paski);
        addAction(a);
        const QString nazwa = a->objectName();
        platform::connectGuarded(a, &QAction::triggered, this, [this, nazwa] { wykonaj(nazwa); });
        m_akcje.insert(nazwa, a);
    }
    m_akcje["Zamknij_Action"]->setShortcut(QKeySequence());   // Esc closes through reject()

    const std::pair<const char*, std::function<void()>> own[] = {
        {"Oferta_Action", [this] { EdytujNaglowek(); }},
        {"Zam_Action", [this] { EdytujNaglowek(); }},
        {"OfertaZam_action", [this] { OfertaZam_actionExecute(); }},
        {"ZamUslug_Action", [this] { DzieckoExecute(tdZamUslug); }},
        {"Zlecenie_Action", [this] { DzieckoExecute(tdZlecenie); }},
        {"Zapisz_Action", [this] { Zapisz(); }},
        {"Klient_Action", [this] { Klient_ActionExecute(); }},
        {"odswiez_Action1", [this] { Odswiez(false); }},
        {"Zamknij_Action", [this] { reject(); }},
        {"debuginfo",
         [this] {
             const QString okno = m_dm->Okno_IBQ.isOpen() && !m_dm->Okno_IBQ.isEmpty()
                                      ? m_dm->Okno_IBQ.field(QStringLiteral("OKNO_ID")).asString() : QString();
             platform::messageService().show(platform::MessageIcon::Information, windowTitle(),
                                             QStringLiteral("dokument_id=") + QString::number(DOKUMENT_ID)
                                                 + QStringLiteral("\n\r") + QStringLiteral("okno_id=") + okno
                                                 + QStringLiteral("\n\r"));
         }},
        {"podglad_Action", [this] { Drukuj(int(TDokWydruk::Podglad)); }},
        {"Drukuj_Action", [this] { Drukuj(int(TDokWydruk::Drukuj)); }},
        {"Word_Action", [this] { Drukuj(int(TDokWydruk::Word)); }},
        {"WordEmail_Action", [this] { Drukuj(int(TDokWydruk::WordEmail)); }},
        {"pdf_Action", [this] { Drukuj(int(TDokWydruk::Pdf)); }},
        {"PDFemail_action", [this] { Drukuj(int(TDokWydruk::PdfEmail)); }},
        {"Wyslij_Action", [this] { Drukuj(int(TDokWydruk::Wyslij)); }},
        {"Podsumowanie_Action",
         [this] {
             DokumentHooks().podsumowanie(this, ActiveTypdok());
             UstawAkcje();
         }},
        {"Opcej_Action",
         [this] {
             DokumentHooks().opcje(this, ActiveTypdok());
             UstawAkcje();
         }},
        {"nakprow_Action", [this] { DokumentHooks().naklejki(this, DOKUMENT_ID, true); }},
        {"Nakskrz_Action", [this] { DokumentHooks().naklejki(this, DOKUMENT_ID, false); }},
    };
    for (const auto& [n, f] : own) m_obsluga.insert(QString::fromLatin1(n), f);
    for (const char* n : {"Wstep_Action", "Zakoncz_Action", "Umowa_Action", "UslugiWstep_action",
                          "Uslugizakoncz_action", "ZlecWstep_Action", "ZlecZakoncz_Action"}) {
        const QString nazwa = QString::fromLatin1(n);
        m_obsluga.insert(nazwa, [this, nazwa] { Tekst(nazwa); });
    }
    // rabat_Action runs the position discount.
    m_obsluga.insert(QStringLiteral("rabat_Action"), [this] {
        if (auto f = m_obsluga.value(QStringLiteral("RabatElement_Action"))) f();
    });
}

void TFDokument::setObsluga(const QString& akcja, std::function<void()> obsluga)
{
    m_obsluga.insert(akcja, std::move(obsluga));
    UstawAkcje();
}

void TFDokument::wykonaj(const QString& nazwa)
{
    QAction* a = m_akcje.value(nazwa);
    if (!a || !a->isEnabled()) return;
    // The currency of every amount shown while an action runs is the document's.
    if (m_dm->Dokument_IBQ.isOpen() && !m_dm->Dokument_IBQ.isEmpty())
        ProgramMoneyFormat().currencyString = m_dm->Dokument_IBQ.field(QStringLiteral("WALUTA")).asString();
    auto f = m_obsluga.value(nazwa);
    if (!f) return;
    try {
        f();
    } catch (const zdb::AbortOperation&) {
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
}

void TFDokument::budujUklad()
{
    // A list of positions: read-only rows, marked one or many, in the list's own order.
    auto listaPozycji = [](const char* name) {
        auto* g = new platform::DataGrid;
        g->setObjectName(QString::fromLatin1(name));
        g->setReadOnly(true);
        g->setRowSelect(true);
        g->setMultiSelect(true);
        g->setTitleSort(false);
        return g;
    };
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);

    Panel2 = TKXPanel::titlePanel(this, QStringLiteral("Panel2"), 34);
    {
        auto* h = new QHBoxLayout(Panel2);
        h->setContentsMargins(8, 2, 8, 2);
        Klient_link = new TKXLink(Panel2);
        Klient_link->setObjectName(QStringLiteral("Klient_link"));
        Klient_link->setAction(m_akcje["Klient_Action"]);
        Klient_link->setStyleSheet(QStringLiteral("color: white;"));
        h->addWidget(Klient_link, 1);
        auto* jl = new QLabel(QStringLiteral("Język"), Panel2);
        setTextId(jl, 372);
        jl->setStyleSheet(QStringLiteral("color: white;"));
        h->addWidget(jl);
        Jezyk_DBEdit = new QComboBox(Panel2);
        Jezyk_DBEdit->setObjectName(QStringLiteral("Jezyk_DBEdit"));
        Jezyk_DBEdit->setMinimumWidth(70);
        h->addWidget(Jezyk_DBEdit);
        connect(Jezyk_DBEdit, qOverload<int>(&QComboBox::activated), this, [this] { JezykCloseUp(); });
    }
    top->addWidget(Panel2);

    Menu_PageControl = new QTabWidget(this);
    Menu_PageControl->setObjectName(QStringLiteral("Menu_PageControl"));
    const char* nazwy[kDokZakladek] = {"Ogolne_Tab", "Oferta_Tab", "Zam_Tab", "ZamUslug_Tab", "Zlec_Tab"};
    const int bity[kDokZakladek] = {tG, tO, tZ, tU, tL};
    for (int i = 0; i < kDokZakladek; ++i) {
        zakladki[i] = new QWidget;
        zakladki[i]->setObjectName(QString::fromLatin1(nazwy[i]));
        auto* v = new QVBoxLayout(zakladki[i]);
        v->setContentsMargins(2, 2, 2, 2);
        paski[i] = new QToolBar(zakladki[i]);
        paski[i]->setToolButtonStyle(Qt::ToolButtonTextOnly);
        for (const AkcjaDef& d : kAkcje) {
            if (!(d.paski & bity[i])) continue;
            QAction* a = m_akcje[QString::fromLatin1(d.nazwa)];
            paski[i]->addAction(a);
            QMenu* sub = nullptr;
            if (a->objectName() == QLatin1String("Word_Action")) {
                sub = new QMenu(this);
                sub->addAction(m_akcje["WordEmail_Action"]);
            } else if (a->objectName() == QLatin1String("pdf_Action")) {
                sub = new QMenu(this);
                sub->addAction(m_akcje["PDFemail_action"]);
            } else if (a->objectName() == QLatin1String("rabat_Action")) {
                sub = new QMenu(this);
                sub->addAction(m_akcje["RabatCalosc_Action"]);
            }
            if (sub) {
                if (auto* b = qobject_cast<QToolButton*>(paski[i]->widgetForAction(a))) {
                    b->setMenu(sub);
                    b->setPopupMode(QToolButton::MenuButtonPopup);
                }
            }
        }
        v->addWidget(paski[i]);
        Menu_PageControl->addTab(zakladki[i], ZakladkaDokumentuTytul(TDokZakladka(i)));
    }
    top->addWidget(Menu_PageControl, 1);

    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setTabPosition(QTabWidget::South);
    // Windows.
    okna_Tab = new QWidget;
    okna_Tab->setObjectName(QStringLiteral("okna_Tab"));
    {
        auto* h = new QHBoxLayout(okna_Tab);
        h->setContentsMargins(0, 0, 0, 0);
        Splitter = new QSplitter(Qt::Horizontal, okna_Tab);
        Okno_DBG = listaPozycji("Okno_DBG");
        Splitter->addWidget(Okno_DBG);
        Right_Panel = new QWidget;
        Right_Panel->setObjectName(QStringLiteral("Right_Panel"));
        auto* v = new QVBoxLayout(Right_Panel);
        v->setContentsMargins(4, 4, 4, 4);
        Rys_Image = new QLabel;
        Rys_Image->setObjectName(QStringLiteral("Rys_Image"));
        Rys_Image->setFixedSize(250, 250);
        Rys_Image->setAlignment(Qt::AlignCenter);
        Rys_Image->setStyleSheet(QStringLiteral("background: white; border: 1px solid #c0c0c0;"));
        Rys_Image->installEventFilter(this);
        v->addWidget(Rys_Image, 0, Qt::AlignHCenter);
        Widok_Label = new QLabel;
        Widok_Label->setObjectName(QStringLiteral("Widok_Label"));
        v->addWidget(Widok_Label);
        SysTyp_Label = new QLabel;
        SysTyp_Label->setObjectName(QStringLiteral("SysTyp_Label"));
        v->addWidget(SysTyp_Label);
        CechyOkna_ve = new QTableWidget(0, 2);
        CechyOkna_ve->setObjectName(QStringLiteral("CechyOkna_ve"));
        CechyOkna_ve->horizontalHeader()->setVisible(false);
        CechyOkna_ve->verticalHeader()->setVisible(false);
        CechyOkna_ve->setColumnWidth(0, 104);
        CechyOkna_ve->horizontalHeader()->setStretchLastSection(true);
        CechyOkna_ve->setEditTriggers(QAbstractItemView::NoEditTriggers);
        CechyOkna_ve->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
        platform::connectGuarded(CechyOkna_ve, &QTableWidget::cellDoubleClicked, this, [this] { wykonaj("Edit_Action"); });
        v->addWidget(CechyOkna_ve, 1);
        Opis_Memo = new QPlainTextEdit;
        Opis_Memo->setObjectName(QStringLiteral("Opis_Memo"));
        Opis_Memo->setReadOnly(true);
        Opis_Memo->setMaximumHeight(80);
        Opis_Memo->viewport()->installEventFilter(this);
        v->addWidget(Opis_Memo);
        Splitter->addWidget(Right_Panel);
        Splitter->setStretchFactor(0, 1);
        h->addWidget(Splitter);
    }
    PageControl1->addTab(okna_Tab, QStringLiteral("&Okna/Drzwi/Rolety"));
    setTextId(okna_Tab, 544);
    Dodatki_Tab = new QWidget;
    Dodatki_Tab->setObjectName(QStringLiteral("Dodatki_Tab"));
    {
        auto* h = new QHBoxLayout(Dodatki_Tab);
        h->setContentsMargins(0, 0, 0, 0);
        Dodatek_DBG = listaPozycji("Dodatek_DBG");
        h->addWidget(Dodatek_DBG, 1);
        auto* v = new QVBoxLayout;
        Dodatek_image = new QLabel;
        Dodatek_image->setObjectName(QStringLiteral("Dodatek_image"));
        Dodatek_image->setFixedSize(200, 200);
        Dodatek_image->setAlignment(Qt::AlignCenter);
        v->addWidget(Dodatek_image);
        DrukujRys_CB = new QCheckBox(QStringLiteral("Drukuj rysunek"));
        DrukujRys_CB->setObjectName(QStringLiteral("DrukujRys_CB"));
        setTextId(DrukujRys_CB, 484);
        v->addWidget(DrukujRys_CB);
        v->addStretch();
        h->addLayout(v);
        platform::connectGuarded(DrukujRys_CB, &QCheckBox::clicked, this, [this](bool on) {
            zdb::Dataset& d = m_dm->Dodatek_IBQ;
            if (!d.isOpen() || d.isEmpty()) return;
            try {
                if (!d.isEditing()) d.edit();
                d.field(QStringLiteral("DRUKUJ_RYS")).setInteger(on ? 1 : 0);
                d.post();
            } catch (const std::exception& e) {
                if (d.isEditing()) d.cancel();
                ShowError(platform::errorText(e));
            }
        });
    }
    PageControl1->addTab(Dodatki_Tab, QStringLiteral("&Dodatki"));
    setTextId(Dodatki_Tab, 93);
    Uslugi_Tab = new QWidget;
    Uslugi_Tab->setObjectName(QStringLiteral("Uslugi_Tab"));
    {
        auto* h = new QHBoxLayout(Uslugi_Tab);
        h->setContentsMargins(0, 0, 0, 0);
        Usluga_DBG = listaPozycji("Usluga_DBG");
        h->addWidget(Usluga_DBG);
    }
    PageControl1->addTab(Uslugi_Tab, QStringLiteral("&Usługi"));
    setTextId(Uslugi_Tab, 94);

    // The margin in green above 0, red otherwise; a cell that is only
    // selected (the current or a marked row, not the focused cell) keeps the
    // grid's own colours.
    auto marza = [](platform::DataGrid* g) {
        g->drawCell = [g](QPainter& p, const QRect& r, int row, const QString& pole, int stan,
                          const std::function<void()>& rysuj) {
            const bool tylkoZaznaczona = (stan & (platform::gcsSelected | platform::gcsMarked)) &&
                                         !(stan & platform::gcsFocused);
            const int i = g->dataset() ? g->dataset()->fieldIndex(pole) : -1;
            const int c = g->columnIndex(pole);
            if (pole != QLatin1String("_marza") || tylkoZaznaczona || i < 0 || c < 0) {
                rysuj();
                return;
            }
            const QVariant v = g->dataset()->valueAt(row, i);
            const double x = v.userType() == qMetaTypeId<Currency>() ? v.value<Currency>().toDouble() : v.toDouble();
            const QColor kolor = x > 0 ? QColor(0x00, 0x80, 0x00) : QColor(Qt::red);
            QStyleOptionViewItem opt;
            opt.initFrom(g->viewport());
            opt.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);   // the viewport's, not the cell's
            opt.widget = g;
            opt.showDecorationSelected = true;
            opt.rect = r;
            if (stan & platform::gcsFocused) opt.state |= QStyle::State_Selected | QStyle::State_HasFocus;
            opt.palette.setColor(QPalette::Text, kolor);
            opt.palette.setColor(QPalette::HighlightedText, kolor);
            g->drawDefaultCell(p, opt, g->gridModel()->index(row, c));
        };
    };
    for (platform::DataGrid* g : {Okno_DBG, Dodatek_DBG, Usluga_DBG}) {
        marza(g);
        platform::connectGuarded(g, &platform::DataGrid::enterPressed, this, [this] { wykonaj("Edit_Action"); });
        platform::connectGuarded(g, &platform::DataGrid::cellDoubleClicked, this, [this] { wykonaj("Edit_Action"); });
        g->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
    for (const char* n : {"opis_Action", "Rysunek_action", "RabatElement_Action", "", "New_Action", "Edit_Action",
                          "Del_Action", "Kopiuj_Action", "ZapiszOkno_Action", "otworzOkno_Action",
                          "MoveUp_Action", "moveDown_Action"}) {
        if (!*n) {
            auto* sep = new QAction(Okno_DBG);
            sep->setSeparator(true);
            Okno_DBG->addAction(sep);
        } else {
            Okno_DBG->addAction(m_akcje[QString::fromLatin1(n)]);
        }
    }
    for (platform::DataGrid* g : {Dodatek_DBG, Usluga_DBG}) {
        for (const char* n : {"New_Action", "Edit_Action", "Del_Action", "Kopiuj_Action", "", "RabatElement_Action"}) {
            if (!*n) {
                auto* sep = new QAction(g);
                sep->setSeparator(true);
                g->addAction(sep);
            } else {
                g->addAction(m_akcje[QString::fromLatin1(n)]);
            }
        }
        // "Wyceń" of the menu has no action: it does nothing.
        auto* wycen = new QAction(QStringLiteral("Wyceń"), g);
        wycen->setObjectName(QStringLiteral("Wycen_Item"));
        setTextId(wycen, 17);
        g->addAction(wycen);
    }

    // The held Up/Down key: the side panel is drawn once, at the release.
    platform::connectGuarded(Okno_DBG, &platform::DataGrid::arrowKeyDown, this, [this] {
        if (m_oknoScrollOdpiety) return;
        m_oknoScroll = m_dm->Okno_IBQ.afterScroll;
        m_dm->Okno_IBQ.afterScroll = nullptr;
        m_oknoScrollOdpiety = true;
    });
    platform::connectGuarded(Okno_DBG, &platform::DataGrid::arrowKeyUp, this, [this] {
        if (!m_oknoScrollOdpiety) return;
        m_dm->Okno_IBQ.afterScroll = m_oknoScroll;
        m_oknoScrollOdpiety = false;
        if (m_dm->Okno_IBQ.afterScroll) m_dm->Okno_IBQ.afterScroll(m_dm->Okno_IBQ);
    });

    platform::connectGuarded(PageControl1, &QTabWidget::currentChanged, this, [this] { UstawAkcje(); });
    platform::connectGuarded(Menu_PageControl, &QTabWidget::currentChanged, this, [this](int i) { zmianaZakladki(i); });

    auto* dol = new QHBoxLayout;
    dol->setContentsMargins(6, 4, 6, 6);
    dol->addStretch();
    BitBtn1 = new QPushButton(QStringLiteral("Zapisz"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    setTextId(BitBtn1, 129);
    BitBtn1->setAutoDefault(false);
    platform::connectGuarded(BitBtn1, &QPushButton::clicked, this, [this] { wykonaj("Zapisz_Action"); });
    dol->addWidget(BitBtn1);
    top->addLayout(dol);

    przeniesPozycje();
    resize(1100, 720);
}

void TFDokument::przeniesPozycje()
{
    QWidget* tab = Menu_PageControl->currentWidget();
    if (!tab || PageControl1->parentWidget() == tab) return;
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
    const int i = Menu_PageControl ? Menu_PageControl->currentIndex() : 0;
    return AktywnyTypDok(TDokZakladka(std::max(0, i)), m_dm ? m_dm->TypDok() : tdOferta);
}

void TFDokument::setBylaZmiana(bool v)
{
    TDokumentContext::setBylaZmiana(v);
    if (!m_akcje.isEmpty()) UstawAkcje();
}

void TFDokument::setSkrolowanie(bool v)
{
    m_skrolowanie = v;
    if (v) m_dm->Okno_IBQ.disableControls();
    else m_dm->Okno_IBQ.enableControls();
}

TDokumentStanWe TFDokument::stanWe() const
{
    TDokumentStanWe we;
    TFDokumentDM& d = *m_dm;
    const bool open = d.Dokument_IBQ.isOpen() && !d.Dokument_IBQ.isEmpty();
    we.typDok = open ? d.TypDok() : tdOferta;
    we.zakladka = TDokZakladka(std::max(0, Menu_PageControl->currentIndex()));
    we.pozycje = TDokPozycje(std::max(0, PageControl1->currentIndex()));
    we.uslugiDoZam = open && d.UslugiDoZam() == 1;
    we.bylaZmiana = BylaZmiana();
    we.nr = nrDokumentu(d.Dokument_IBQ);
    we.jestZamUslug = d.ZamUslug_IBQ.isOpen() && !d.ZamUslug_IBQ.isEmpty();
    we.nrZamUslug = nrDokumentu(d.ZamUslug_IBQ);
    we.jestZlecenie = d.Zlecenie_IBQ.isOpen() && !d.Zlecenie_IBQ.isEmpty();
    we.nrZlecenie = nrDokumentu(d.Zlecenie_IBQ);
    we.okna = d.Okno_IBQ.isOpen() ? d.Okno_IBQ.recordCount() : 0;
    we.dodatki = d.Dodatek_IBQ.isOpen() ? d.Dodatek_IBQ.recordCount() : 0;
    we.uslugi = d.Usluga_IBQ.isOpen() ? d.Usluga_IBQ.recordCount() : 0;
    we.rollerShutterExtras = RollerShutterExtras;
    for (const QString& a : AkcjeDokumentu())
        if (!m_obsluga.value(a)) we.bezObslugi.insert(a);
    if (!m_obsluga.value(QStringLiteral("RabatElement_Action"))) we.bezObslugi.insert(QStringLiteral("rabat_Action"));
    const TDokumentHooks& h = DokumentHooks();
    if (!h.drukuj)
        we.bezObslugi.unite({"podglad_Action", "Drukuj_Action", "Word_Action", "WordEmail_Action", "pdf_Action",
                             "PDFemail_action", "Wyslij_Action"});
    if (!h.wyslijPoczta) we.bezObslugi.unite({"WordEmail_Action", "PDFemail_action", "Wyslij_Action"});
    if (!h.podsumowanie) we.bezObslugi.insert("Podsumowanie_Action");
    if (!h.opcje) we.bezObslugi.insert("Opcej_Action");
    if (!h.naklejki) we.bezObslugi.unite({"nakprow_Action", "Nakskrz_Action"});
    if (!h.wybierzKlienta) we.bezObslugi.insert("Klient_Action");
    if (!h.edytor)
        we.bezObslugi.unite({"Wstep_Action", "Zakoncz_Action", "Umowa_Action", "UslugiWstep_action",
                             "Uslugizakoncz_action", "ZlecWstep_Action", "ZlecZakoncz_Action"});
    if (!h.kopiaOferty && main().Ustawienie(QStringLiteral("KOPIA_OFERTY")).toInt() == 1)
        we.bezObslugi.insert("OfertaZam_action");
    return we;
}

void TFDokument::zastosuj(const TDokumentStan& s)
{
    for (auto it = m_akcje.begin(); it != m_akcje.end(); ++it) it.value()->setEnabled(s.wlaczona(it.key()));
    m_akcje["nakprow_Action"]->setVisible(s.nakWidoczne);
    m_akcje["Nakskrz_Action"]->setVisible(s.nakWidoczne);
    Jezyk_DBEdit->setEnabled(s.jezykWlaczony);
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
    if (m_dm->Dokument_IBQ.isOpen() && !m_dm->Dokument_IBQ.isEmpty())
        ProgramMoneyFormat().currencyString = m_dm->Dokument_IBQ.field(QStringLiteral("WALUTA")).asString();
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
    if (!Okno_DBG->dataset()) {
        Okno_DBG->setColumns(kolumny(false));
        Dodatek_DBG->setColumns(kolumny(true));
        Usluga_DBG->setColumns(kolumny(true));
        Okno_DBG->setDataset(&d.Okno_IBQ);
        Dodatek_DBG->setDataset(&d.Dodatek_IBQ);
        Usluga_DBG->setDataset(&d.Usluga_IBQ);
        connect(&d.Klient_IBQ, &zdb::Dataset::dataReset, this, [this] { pokazKlienta(); });
        connect(&d.Klient_IBQ, &zdb::Dataset::rowChanged, this, [this] { pokazKlienta(); });
        connect(&d.Dodatek_IBQ, &zdb::Dataset::currentChanged, this, [this] { pokazObrazekDodatku(m_dm->Dodatek_IBQ); });
        connect(&d.Usluga_IBQ, &zdb::Dataset::currentChanged, this, [this] { pokazObrazekDodatku(m_dm->Usluga_IBQ); });
    }
    for (zdb::Dataset* ds : listy) ds->enableControls();
    m_otwieranie = false;
    if (d.Dokument_IBQ.isOpen() && !d.Dokument_IBQ.isEmpty())
        ProgramMoneyFormat().currencyString = d.Dokument_IBQ.field(QStringLiteral("WALUTA")).asString();
    czekaj.hide();
    // The language box.
    zdb::Dataset& j = main().Jezyk_IBQ();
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
    if (m_drukowanie || m_skrolowanie || m_otwieranie) return;
    TFDokumentDM& d = *m_dm;
    ++m_podglady;
    CechyOkna_ve->setRowCount(0);
    QImage obraz;
    try {
        d.PokazOkno(obraz, 200);
    } catch (...) {
        obraz = QImage();
    }
    Rys_Image->setPixmap(obraz.isNull() ? QPixmap() : QPixmap::fromImage(obraz));
    const bool jest = d.Okno_IBQ.isOpen() && !d.Okno_IBQ.isEmpty();
    auto tekst = [](zdb::Dataset& ds, const char* f) {
        const int i = ds.fieldIndex(QString::fromLatin1(f));
        return i >= 0 && ds.recNo() >= 0 ? ds.valueAt(ds.recNo(), i).toString() : QString();
    };
    Opis_Memo->setPlainText(jest ? tekst(d.Okno_IBQ, "_opis") : QString());
    Widok_Label->setText(jest ? tekst(d.Okno_IBQ, "_widok") : QString());
    SysTyp_Label->setText(d.Skrzydlo_IBQ.isOpen() && !d.Skrzydlo_IBQ.isEmpty() ? tekst(d.Skrzydlo_IBQ, "_systyp")
                                                                               : QString());
    QList<QPair<QString, QString>> wiersze;
    if (jest && d.Skrzydlo_IBQ.isOpen()) {
        zdb::Dataset& s = d.Skrzydlo_IBQ;
        zdb::Dataset& c = d.SkrzydloCecha_IBQ;
        const int n = s.recordCount();
        const int cecha = c.isOpen() ? c.fieldIndex(QStringLiteral("CECHA_NAZWA")) : -1;
        const int cennik = c.isOpen() ? c.fieldIndex(QStringLiteral("CENNIK_NAZWA")) : -1;
        const int bylo = s.recNo();
        const QString system = Translate(QStringLiteral("?"), 97);
        const QString typ = Translate(QStringLiteral("Typ"), 98);
        const auto scroll = s.afterScroll;
        for (int r = 0; r < n; ++r) {
            if (r > 0) wiersze << qMakePair(QStringLiteral(" "), QStringLiteral(" "));   // the line " = "
            if (s.recNo() != r) s.setRecNo(r);
            wiersze << qMakePair(system, tekst(s, "_system"));
            wiersze << qMakePair(typ, tekst(s, "_typ") + QStringLiteral("  ") + tekst(s, "_SzerWys"));
            if (c.isOpen())
                for (int k = 0; k < c.recordCount(); ++k)
                    wiersze << qMakePair(c.valueAt(k, cecha).toString(), c.valueAt(k, cennik).toString());
        }
        if (n > 0 && s.recNo() != bylo && bylo >= 0) s.setRecNo(bylo);
        Q_UNUSED(scroll);
    }
    wiersze << qMakePair(QStringLiteral(" "), QString());
    if (jest && d.oknododatek_ibq.isOpen()) {
        const QString dodatek = Translate(QStringLiteral("Dodatek"), 506);
        const int nz = d.oknododatek_ibq.fieldIndex(QStringLiteral("_nazwa"));
        for (int r = 0; r < d.oknododatek_ibq.recordCount(); ++r)
            wiersze << qMakePair(dodatek, d.oknododatek_ibq.valueAt(r, nz).toString());
    }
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
    if (p >= 0 && ds.recNo() >= 0) blob = ds.valueAt(ds.recNo(), p).toByteArray();
    QImage img;
    if (!blob.isEmpty() && LoadPictureFromField(blob, img)) {
        Dodatek_image->setPixmap(QPixmap::fromImage(img).scaled(Dodatek_image->size(), Qt::KeepAspectRatio,
                                                                Qt::SmoothTransformation));
        Dodatek_image->show();
    } else {
        Dodatek_image->hide();
    }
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
    DOKUMENT_ID = m_dm->Dokument_IBQ.field(QStringLiteral("DOKUMENT_ID")).asInteger();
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
    if (BylaZmiana() && !Zapisz()) return;
    TFDokumentDM& d = *m_dm;
    std::function<void(int)> kopia;
    if (main().Ustawienie(QStringLiteral("KOPIA_OFERTY")).toInt() == 1 && DokumentHooks().kopiaOferty) {
        TFCzekaj czekaj(this);
        czekaj.show();
        kopia = DokumentHooks().kopiaOferty(this, DOKUMENT_ID);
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
    if (!DokumentHooks().wybierzKlienta) return;
    TFDokumentDM& d = *m_dm;
    const int id = DokumentHooks().wybierzKlienta(this, d.Dokument_IBQ.field(QStringLiteral("KLIENT_ID")).asInteger());
    if (id > 0) {
        setBylaZmiana(true);
        ZmienKlientaDokumentu(d, id, true);
        d.Klient_IBQ.setParam(QStringLiteral("KLIENT_ID"), id);
    }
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
        try {
            if (UserIni) UserIni->writeString(QStringLiteral("opcje"), QStringLiteral("SelLng"), main().WybranyJezyk());
        } catch (...) {
        }
    }
}

void TFDokument::JezykCloseUp()
{
    zdb::Dataset& j = main().Jezyk_IBQ();
    if (!j.locate(QStringLiteral("JEZYK"), Jezyk_DBEdit->currentText())) return;
    try {
        Odswiez(true);
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
}

void TFDokument::Drukuj(int w)
{
    const TDokumentHooks& h = DokumentHooks();
    if (!h.drukuj) return;
    const TDokWydruk wydruk = TDokWydruk(w);
    QString plik;
    if (wydruk == TDokWydruk::Podglad) {
        m_drukowanie = true;
        try {
            h.drukuj(this, ActiveTypdok(), wydruk, plik);
        } catch (...) {
            m_drukowanie = false;
            throw;
        }
        m_drukowanie = false;
        setBylaZmiana(false);
        UstawAkcje();
        return;
    }
    const bool poczta = wydruk == TDokWydruk::WordEmail || wydruk == TDokWydruk::PdfEmail || wydruk == TDokWydruk::Wyslij;
    const TTypDok typ = wydruk == TDokWydruk::Wyslij ? tdZlecenie : ActiveTypdok();
    if (!h.drukuj(this, typ, wydruk, plik) || !poczta || plik.isEmpty()) return;
    QString adres;
    if (wydruk == TDokWydruk::Wyslij) {
        zdb::Dataset& p = m_dm->Producent_IBQ;
        if (p.isOpen() && !p.isEmpty() && p.hasField(QStringLiteral("EMAIL")))
            adres = p.field(QStringLiteral("EMAIL")).asString().trimmed();
    }
    h.wyslijPoczta(plik, adres);
}

void TFDokument::Tekst(const QString& akcja)
{
    if (!DokumentHooks().edytor) return;
    TFDokumentDM& d = *m_dm;
    const bool oferta = d.TypDok() == tdOferta;
    TEdytorTekstu r;
    r.caption = m_akcje.value(akcja)->text();
    struct Def {
        const char* akcja;
        zdb::Dataset* ds;
        const char* pole;
        TEdytorRodzaj rodzaj;
        const char* wzor;
    } defs[] = {
        {"Wstep_Action", &d.Dokument_IBQ, "wstep", oferta ? TEdytorRodzaj::Oferta : TEdytorRodzaj::Zamowienie,
         oferta ? "OFERTA_WSTEP" : "ZAM_WSTEP"},
        {"Zakoncz_Action", &d.Dokument_IBQ, "zakonczenie", oferta ? TEdytorRodzaj::Oferta : TEdytorRodzaj::Zamowienie,
         oferta ? "OFERTA_ZAKONCZ" : "ZAM_ZAKONCZ"},
        {"Umowa_Action", &d.Dokument_IBQ, "umowa", TEdytorRodzaj::Umowa, "UMOWA"},
        {"UslugiWstep_action", &d.ZamUslug_IBQ, "wstep", TEdytorRodzaj::ZamUslug, "ZAMUSLUG_WSTEP"},
        {"Uslugizakoncz_action", &d.ZamUslug_IBQ, "zakonczenie", TEdytorRodzaj::ZamUslug, "ZAMUSLUG_ZAKONCZ"},
        {"ZlecWstep_Action", &d.Zlecenie_IBQ, "wstep", TEdytorRodzaj::Zlecenie, "ZLEC_WSTEP"},
        {"ZlecZakoncz_Action", &d.Zlecenie_IBQ, "zakonczenie", TEdytorRodzaj::Zlecenie, "ZLEC_ZAKONCZ"},
    };
    for (const Def& def : defs) {
        if (akcja != QLatin1String(def.akcja)) continue;
        r.dataSet = def.ds;
        r.dataField = QString::fromLatin1(def.pole);
        r.rodzaj = def.rodzaj;
        r.wzorField = QString::fromLatin1(def.wzor);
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
            m_zamykanie = true;
            const bool ok = Zapisz();
            m_zamykanie = false;
            if (!ok) return false;
        } else {
            for (zdb::Dataset* ds : {&m_dm->Dokument_IBQ, &m_dm->ZamUslug_IBQ, &m_dm->Zlecenie_IBQ,
                                     &m_dm->Dodatek_IBQ, &m_dm->Usluga_IBQ, &m_dm->Okno_IBQ})
                if (ds->isEditing()) ds->cancel();
            try {
                main().IBTransaction1().rollbackRetaining();
            } catch (const std::exception&) {
                if (!platform::closingOnSignal()) throw;
            }
            TDokumentContext::setBylaZmiana(false);
        }
    }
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
    okno.DOKUMENT_ID = dokumentId;
    okno.OpenTables();
    okno.exec();
}
