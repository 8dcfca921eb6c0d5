#include "documents/positions/UOknoEdit1.h"

#include "common/UKopiuj.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>

#include "common/Common.h"
#include "common/FormPlacement.h"
#include "common/Money.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "common/UCzekaj.h"
#include "documents/model/DokumentDM.h"
#include "documents/choosers/UWybierzSystem.h"
#include "documents/choosers/UWybierzTyp.h"
#include "documents/choosers/UWybierzWartoscCechy.h"
#include "documents/window/uopis.h"
#include "documents/choosers/UWybierz1.h"
#include "controls/KXNumEdit.h"
#include <QMenu>
#include <QCursor>
#include "drawing/DrawingServices.h"
#include "platform/db/DbError.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/ImageList.h"

using platform::DataGrid;
using platform::GridColumn;

namespace {

GridColumn kolumna(const char* pole, int id, const QString& tytul, int szer, bool tylkoOdczyt = false)
{
    GridColumn c;
    c.field = QString::fromLatin1(pole);
    c.titleId = id;
    c.title = tytul;
    c.width = szer;
    c.readOnly = tylkoOdczyt;
    return c;
}

GridColumn znacznik(const char* pole, int id, const QString& tytul)
{
    GridColumn c = kolumna(pole, id, tytul, 95);
    c.checkValues = QStringLiteral("1;0");
    return c;
}

QString cudzyslowy(const QString& s) { return QString(s).replace(QLatin1Char('\''), QStringLiteral("''")); }

}  // namespace

std::function<void(TFDokumentDM&, int)>& TFOknoEdit1::KopiujSkrzydloHook()
{
    // A sash is copied into its own window, in the document's transaction.
    static std::function<void(TFDokumentDM&, int)> hook = [](TFDokumentDM& dm, int skrzydloId) {
        TKopiuj kopiuj(dm.mainDM().IBDatabase1());
        kopiuj.DOKUMENT_ID = dm.Okno_IBQ.field(QStringLiteral("DOKUMENT_ID")).asInteger();
        kopiuj.OKNO_ID = dm.Okno_IBQ.field(QStringLiteral("OKNO_ID")).asInteger();
        kopiuj.KopiujSkrzydlo(skrzydloId);
    };
    return hook;
}

TFOknoEdit1::TFOknoEdit1(QWidget* owner, TFDokumentDM& dm)
    : QDialog(owner), cecha_cds(m_cechy.cecha_cds), vat_ibq(dm.mainDM().IBDatabase1(), &dm.mainDM().IBTransaction1()),
      m_dm(dm), m_ed(dm), m_cechy(dm), m_dodatki(dm, dm.oknododatek_ibq)
{
    setObjectName(QStringLiteral("FOknoEdit1"));
    setWindowTitle(QStringLiteral("Okno"));
    setTextId(this, 8238);
    setWindowFlags(windowFlags() & ~Qt::WindowMinimizeButtonHint);
    setMinimumSize(800, 600);
    resize(1000, 700);
    m_ed.Tytul = windowTitle();
    m_ed.WczytajCechy = [this] { m_cechy.WczytajCechy(); };
    m_cechy.UstawZmiane = [this](int z) { m_ed.UstawZmiane(z); };
    m_cechy.PoPrzewinieciu = [this] { poPrzewinieciuCech(); };

    vat_ibq.setName(QStringLiteral("vat_ibq"));
    vat_ibq.setSql(QStringLiteral("select * from vat"));

    auto* glowny = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    glowny->addWidget(PageControl1, 1);
    zbudujWycene();
    zbudujRysunek();
    zbudujDodatki();
    zbudujOgolne();

    auto* dol = new QHBoxLayout;
    dol->addStretch(1);
    PrzyciskiOkAnuluj(this, OK_Btn, Anuluj_Btn, PrzyciskOk::Domyslny, "OK_Btn", "Anuluj_Btn");
    dol->addWidget(OK_Btn);
    dol->addWidget(Anuluj_Btn);
    glowny->addLayout(dol);
    platform::connectGuarded(OK_Btn, &QPushButton::clicked, this, &QDialog::accept);
    platform::connectGuarded(Anuluj_Btn, &QPushButton::clicked, this, &QDialog::reject);

    Wycen_Action = new QAction(QStringLiteral("Wyceń"), this);
    Wycen_Action->setObjectName(QStringLiteral("Wycen_Action"));
    setTextId(Wycen_Action, 17);
    Wycen_Action->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    Wycen_Action->setShortcutContext(Qt::WindowShortcut);
    platform::connectGuarded(Wycen_Action, &QAction::triggered, this, &TFOknoEdit1::Wycen_ActionExecute);
    ok_Action = new QAction(this);
    ok_Action->setObjectName(QStringLiteral("ok_Action"));
    ok_Action->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_Return), QKeySequence(Qt::ALT | Qt::Key_Enter)});
    platform::connectGuarded(ok_Action, &QAction::triggered, this, &QDialog::accept);
    defVal_action = new QAction(QStringLiteral("Wstaw wartości domyślne"), this);
    defVal_action->setObjectName(QStringLiteral("defVal_action"));
    setTextId(defVal_action, 639);
    platform::connectGuarded(defVal_action, &QAction::triggered, this, &TFOknoEdit1::defVal_actionExecute);
    addActions({Wycen_Action, ok_Action, defVal_action});
    SpeedButton2->setDefaultAction(defVal_action);

    platform::connectGuarded(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });

    // The sash list tells about its type and size (drawing staleness, table limits).
    m_skrzydloLink.bind(&m_dm.Skrzydlo_IBQ, QStringLiteral("TYP_SYMBOL"));
    m_skrzydloLink.watchField(QStringLiteral("SZER"));
    m_skrzydloLink.watchField(QStringLiteral("WYS"));
    connect(&m_skrzydloLink, &platform::DataLink::fieldChanged, this,
            [this](const QString& pole) { m_ed.ZmianaPolaSkrzydla(pole); });

    TranslateForm(this);
    RestoreFormPlacement(this);
    Skrzydlo_DBG->restoreLayout();
    Cecha_DBG->restoreLayout();
    oknododatek_dbg->restoreLayout();
    PageControl1->setCurrentIndex(0);
    vat_ibq.open();
    pokazRysunek();
}

TFOknoEdit1::~TFOknoEdit1()
{
    m_dm.SkrzydloAfterScroll = nullptr;
    try {
        Skrzydlo_DBG->saveLayout();
        Cecha_DBG->saveLayout();
        oknododatek_dbg->saveLayout();
        SaveFormPlacement(this);
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
}

void TFOknoEdit1::zbudujWycene()
{
    okno_tab = new QWidget;
    okno_tab->setObjectName(QStringLiteral("okno_tab"));
    PageControl1->addTab(okno_tab, QStringLiteral("Wycena"));
    setTextId(okno_tab, 17);
    auto* l = new QVBoxLayout(okno_tab);

    auto* narzedzia = new QHBoxLayout;
    DBNavigator3 = new platform::DbNavigator(okno_tab);
    DBNavigator3->setObjectName(QStringLiteral("DBNavigator3"));
    DBNavigator3->setVisibleButtons({platform::DbNavigator::Insert, platform::DbNavigator::Delete});
    DBNavigator3->setDataset(&m_dm.Skrzydlo_IBQ);
    DBNavigator3->beforeAction = [this](platform::DbNavigator::Button b) {
        if (b == platform::DbNavigator::Insert) przedWstawieniemSkrzydla();
        return true;
    };
    platform::connectGuarded(DBNavigator3, &platform::DbNavigator::clicked, this, [this](int b) {
        if (b == platform::DbNavigator::Insert) poWstawieniuSkrzydla();
    });
    narzedzia->addWidget(DBNavigator3);
    SpeedButton7 = new QToolButton(okno_tab);
    SpeedButton7->setObjectName(QStringLiteral("SpeedButton7"));
    SpeedButton7->setText(QStringLiteral("Kopiuj"));
    setTextId(SpeedButton7, 84);
    SpeedButton7->setEnabled(static_cast<bool>(KopiujSkrzydloHook()));
    platform::connectGuarded(SpeedButton7, &QToolButton::clicked, this, &TFOknoEdit1::SpeedButton7Click);
    narzedzia->addWidget(SpeedButton7);
    SpeedButton2 = new QToolButton(okno_tab);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setToolButtonStyle(Qt::ToolButtonTextOnly);
    narzedzia->addWidget(SpeedButton2);
    narzedzia->addStretch(1);
    Wycen_btn = new QPushButton(QStringLiteral("Wyceń"), okno_tab);
    Wycen_btn->setObjectName(QStringLiteral("Wycen_btn"));
    setTextId(Wycen_btn, 17);
    Wycen_btn->setToolTip(QStringLiteral("Ctrl+Enter"));
    Wycen_btn->setMinimumWidth(120);
    platform::connectGuarded(Wycen_btn, &QPushButton::clicked, this, [this] { Wycen_Action->trigger(); });
    narzedzia->addWidget(Wycen_btn);
    l->addLayout(narzedzia);

    auto* splitter = new QSplitter(Qt::Vertical, okno_tab);
    l->addWidget(splitter, 1);
    Skrzydlo_DBG = new DataGrid(splitter);
    Skrzydlo_DBG->setObjectName(QStringLiteral("Skrzydlo_DBG"));
    Skrzydlo_DBG->setRowSelect(true);
    Skrzydlo_DBG->setReadOnly(true);
    Skrzydlo_DBG->setDataset(&m_dm.Skrzydlo_IBQ);
    GridColumn zm = kolumna("ZMIANA", 0, QStringLiteral(" "), 24, true);
    zm.displayText = [](int, const QVariant&) { return QString(); };
    Skrzydlo_DBG->setColumns({zm, kolumna("_systyp", 124, QStringLiteral("Rodzaj"), 90),
                              kolumna("_system", 97, QStringLiteral("System"), 150),
                              kolumna("_typ", 98, QStringLiteral("Typ"), 150),
                              kolumna("_SzerWys", 258, QStringLiteral("Wymiar"), 100),
                              kolumna("_opis", 118, QStringLiteral("Opis"), 250)});
    Skrzydlo_DBG->drawCell = [this](QPainter& p, const QRect& r, int row, const QString& pole, int,
                                    const std::function<void()>& rysuj) {
        zdb::Dataset& sk = m_dm.Skrzydlo_IBQ;
        const int id = sk.valueAt(row, sk.fieldIndex(QStringLiteral("SKRZYDLO_ID"))).toInt();
        QFont f = p.font();
        f.setBold(id != 0 && id == m_ed.DajPierwszeSkrzydlo());
        p.setFont(f);
        rysuj();
        if (pole.compare(QLatin1String("ZMIANA"), Qt::CaseInsensitive) == 0 &&
            sk.valueAt(row, sk.fieldIndex(QStringLiteral("ZMIANA"))).toInt() == 1)
            platform::MainImageList1().draw(p, r.left() + 2, r.top() + 1, 1);
    };

    Cecha_DBG = new DataGrid(splitter);
    Cecha_DBG->setObjectName(QStringLiteral("Cecha_DBG"));
    Cecha_DBG->setDataset(&cecha_cds);
    const QColor przycisk = palette().color(QPalette::Button);
    // Lines of the type and the size show only their caption and value; the
    // system line only its price columns.
    auto pusteDla = [this](const char* pole, platform::NumberKind rodzaj, int miejsca) {
        static const QStringList systemowe = {"blokada_cena", "_wartosc", "cena", "rabat", "blokada_marza", "marza",
                                              "_wartosc_z_marza", "_wartosc_z_marza_z_rabatem", "_marza"};
        const bool systemowa = systemowe.contains(QString::fromLatin1(pole));
        return [this, systemowa, rodzaj, miejsca](int row, const QVariant& v) -> QString {
            const int typ = cecha_cds.valueAt(row, cecha_cds.fieldIndex(QStringLiteral("typCechy"))).toInt();
            if (typ == tcTyp || typ == tcSzerokosc || typ == tcWysokosc) return QString();
            if (typ == tcSystem && !systemowa) return QString();
            return platform::formatNumber(v, rodzaj, miejsca);
        };
    };
    GridColumn cecha = kolumna("cecha", 0, QStringLiteral(" "), 150, true);
    cecha.color = przycisk;
    cecha.displayText = [this](int row, const QVariant& v) {
        const int typ = cecha_cds.valueAt(row, cecha_cds.fieldIndex(QStringLiteral("typCechy"))).toInt();
        const TRozmiarTabeli& t = m_ed.Rozmiar();
        if (typ == tcSzerokosc) return v.toString() + QStringLiteral("   [%1 - %2]").arg(t.minSzer).arg(t.maxSzer);
        if (typ == tcWysokosc) return v.toString() + QStringLiteral("   [%1 - %2]").arg(t.minWys).arg(t.maxWys);
        return v.toString();
    };
    GridColumn wartoscCechy = kolumna("wartosc_cechy", 115, QStringLiteral("Nazwa"), 220);
    wartoscCechy.displayText = GridColumn::questionWhenBlank();
    std::vector<GridColumn> kol = {cecha, wartoscCechy};
    auto dodaj = [&](GridColumn c) {
        if (!c.displayText) {
            auto puste = pusteDla(c.field.toLatin1().constData(), c.numberKind, c.decimals);
            if (c.checkValues.isEmpty()) c.displayText = puste;
        }
        kol.push_back(c);
    };
    const auto liczba = [](GridColumn c, platform::NumberKind rodzaj) {
        c.numberKind = rodzaj;
        return c;
    };
    using platform::NumberKind;
    dodaj(liczba(kolumna("szer", 222, QStringLiteral("Szer"), 60), NumberKind::Size));
    dodaj(liczba(kolumna("wys", 223, QStringLiteral("Wys"), 60), NumberKind::Size));
    dodaj(znacznik("blokada_cena", 573, QStringLiteral("Blokada ceny")));
    dodaj(liczba(kolumna("cena", 110, QStringLiteral("Cena"), 80), NumberKind::Money));
    dodaj(znacznik("blokada_ilosc", 575, QStringLiteral("Blokada ilości")));
    dodaj(liczba(kolumna("ilosc", 224, QStringLiteral("Ilość"), 60), NumberKind::Quantity));
    dodaj(kolumna("jmn", 112, QStringLiteral("j.m."), 50, true));
    GridColumn w = liczba(kolumna("_wartosc", 227, QStringLiteral("Wartość"), 80, true), NumberKind::Money);
    w.footerBold = true;
    dodaj(w);
    dodaj(znacznik("blokada_marza", 0, QStringLiteral("Blokada marzy")));
    dodaj(liczba(kolumna("marza", 431, QStringLiteral("Marża [%]"), 70), NumberKind::Percent));
    GridColumn rabat = liczba(kolumna("rabat", 44, QStringLiteral("Rabat"), 60, true), NumberKind::Percent);
    rabat.color = przycisk;
    dodaj(rabat);
    dodaj(liczba(kolumna("_marza", 431, QStringLiteral("Marża"), 80, true), NumberKind::Money));
    GridColumn wmr = liczba(kolumna("_wartosc_z_marza_z_rabatem", 227, QStringLiteral("Wartość"), 90, true), NumberKind::Money);
    wmr.bold = true;
    wmr.footerBold = true;
    dodaj(wmr);
    dodaj(znacznik("drukrys", 484, QStringLiteral("Drukuj rysunek")));
    dodaj(znacznik("drukuj", 206, QStringLiteral("Drukuj")));
    Cecha_DBG->setColumns(kol);
    Cecha_DBG->setFootersVisible(true);
    Cecha_DBG->remapKey(Qt::Key_Tab, Qt::Key_Down);
    Cecha_DBG->remapKey(Qt::Key_Backtab, Qt::Key_Up);
    Cecha_DBG->keyDown = [this](QKeyEvent* e, const QString& pole) {
        if (e->key() == Qt::Key_F1) {
            wybierz_btnClick();
            return true;
        }
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && (e->modifiers() & Qt::ControlModifier)) {
            Wycen_Action->trigger();
            return true;
        }
        if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
        const QString t = e->key() == Qt::Key_Backspace ? QStringLiteral("\b") : e->text();
        if (t.isEmpty() || (!t[0].isPrint() && t[0] != QLatin1Char('\b'))) return false;
        bool przyjety = false;
        bezpiecznie([&] { przyjety = m_cechy.Klawisz(pole, t[0]); });
        return !przyjety;   // a dropped key goes no further
    };
    // The same rules for the keys typed on into the cell editor.
    Cecha_DBG->editorKeyPress = [this](QKeyEvent* e, const QString& pole) {
        if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
        const QString t = e->key() == Qt::Key_Backspace ? QStringLiteral("\b") : e->text();
        if (t.isEmpty() || (!t[0].isPrint() && t[0] != QLatin1Char('\b'))) return false;
        bool przyjety = false;
        bezpiecznie([&] { przyjety = m_cechy.Klawisz(pole, t[0]); });
        return !przyjety;
    };
    platform::connectGuarded(Cecha_DBG, &DataGrid::cellDoubleClicked, this, [this](int, const QString& pole) {
        if (pole.compare(QLatin1String("cecha"), Qt::CaseInsensitive) == 0 ||
            pole.compare(QLatin1String("wartosc_cechy"), Qt::CaseInsensitive) == 0)
            wybierz_btnClick();
    });
    platform::connectGuarded(Cecha_DBG, &DataGrid::editFailed, this, [](const QString& tekst) { ShowError(tekst); });
    // Enter takes what the cell holds at once: the line is written back to
    // the sash or feature (a typed width applies without leaving the line).
    platform::connectGuarded(Cecha_DBG, &DataGrid::enterPressed, this, [this] {
        Cecha_DBG->commitEditor();
        zapiszLinie();
    });
    Cecha_DBG->drawCell = [this](QPainter& p, const QRect& r, int row, const QString& pole, int,
                                 const std::function<void()>& rysuj) {
        const QString f = pole.toLower();
        auto wartosc = [&](const char* n) { return cecha_cds.valueAt(row, cecha_cds.fieldIndex(QString::fromLatin1(n))); };
        // The type and size lines have only a caption and a value; the
        // system line only its price columns.
        static const QStringList systemowe = {"cecha", "wartosc_cechy", "blokada_cena", "_wartosc", "cena", "rabat",
                                              "blokada_marza", "marza", "_wartosc_z_marza",
                                              "_wartosc_z_marza_z_rabatem", "_marza"};
        const int typ = wartosc("typCechy").toInt();
        const bool opis = f == QLatin1String("cecha") || f == QLatin1String("wartosc_cechy");
        if (((typ == tcTyp || typ == tcSzerokosc || typ == tcWysokosc) && !opis) ||
            (typ == tcSystem && !systemowe.contains(f))) {
            p.fillRect(r, Qt::white);
            return;
        }
        if (f == QLatin1String("wartosc_cechy") && wartosc("drukuj").toInt() == 0 && row != Cecha_DBG->currentRow())
            p.setPen(QColor(0x80, 0x80, 0x80));
        if (f == QLatin1String("_marza") && wartosc("_marza").toDouble() < 0) p.setPen(Qt::red);
        rysuj();
        if (f == QLatin1String("cecha") && wartosc("blokada").toInt() == 1)
            platform::MainImageList1().draw(p, r.right() - 20, r.top() + 2, 12);
    };
    connect(&cecha_cds, &zdb::Dataset::rowChanged, this, [this] { poPrzewinieciuCech(); });
    connect(&cecha_cds, &zdb::Dataset::dataReset, this, [this] { poPrzewinieciuCech(); });
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);

    wybierz_btn = new QToolButton(Cecha_DBG);
    wybierz_btn->setObjectName(QStringLiteral("wybierz_btn"));
    wybierz_btn->setText(QStringLiteral("..."));
    wybierz_btn->setToolTip(QStringLiteral("F1"));
    wybierz_btn->setProperty("overlayWidth", 24);
    wybierz_btn->setFocusPolicy(Qt::NoFocus);
    platform::connectGuarded(wybierz_btn, &QToolButton::clicked, this, &TFOknoEdit1::wybierz_btnClick);
    Cecha_DBG->attachOverlay(wybierz_btn, QStringLiteral("wartosc_cechy"));
    tablock_cb = new platform::DBCheckBox(Cecha_DBG);
    tablock_cb->setObjectName(QStringLiteral("tablock_cb"));
    tablock_cb->setText(QStringLiteral("Wymiar spoza tabeli"));
    setTextId(tablock_cb, 615);
    tablock_cb->setValues(QStringLiteral("0"), QStringLiteral("1"));
    tablock_cb->bind(&m_dm.Skrzydlo_IBQ, QStringLiteral("TABLOCK"));
    tablock_cb->setProperty("overlayWidth", 150);
    tablock_cb->setAutoFillBackground(true);
    tablock_cb->setFocusPolicy(Qt::NoFocus);
    Cecha_DBG->attachOverlay(tablock_cb, QStringLiteral("wartosc_cechy"));
}

void TFOknoEdit1::zbudujRysunek()
{
    Rys_Tab = new QWidget;
    Rys_Tab->setObjectName(QStringLiteral("Rys_Tab"));
    PageControl1->addTab(Rys_Tab, QStringLiteral("&Rysunek"));
    setTextId(Rys_Tab, 87);
    auto* l = new QVBoxLayout(Rys_Tab);
    auto* g = new QHBoxLayout;
    rys_btn = new QPushButton(QStringLiteral("Rysunek okna"), Rys_Tab);
    rys_btn->setObjectName(QStringLiteral("rys_btn"));
    setTextId(rys_btn, 87);
    rys_btn->setEnabled(TOknoEdit1Logika::JestEdytorRysunku());
    platform::connectGuarded(rys_btn, &QPushButton::clicked, this, &TFOknoEdit1::rys_btnClick);
    DBCheckBox1 = new platform::DBCheckBox(Rys_Tab);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    DBCheckBox1->setText(QStringLiteral("Zablokuj rysunek"));
    setTextId(DBCheckBox1, 569);
    DBCheckBox1->setValues(QStringLiteral("1"), QStringLiteral("0"));
    DBCheckBox1->bind(&m_dm.Okno_IBQ, QStringLiteral("BLOKADA_RYS"));
    g->addWidget(rys_btn);
    g->addWidget(DBCheckBox1);
    g->addStretch(1);
    l->addLayout(g);
    Rys_Image = new QLabel(Rys_Tab);
    Rys_Image->setObjectName(QStringLiteral("Rys_Image"));
    Rys_Image->setFixedSize(400, 400);
    Rys_Image->setAlignment(Qt::AlignCenter);
    l->addWidget(Rys_Image, 0, Qt::AlignLeft | Qt::AlignTop);
    l->addStretch(1);
}

void TFOknoEdit1::zbudujDodatki()
{
    dodatki_Tab = new QWidget;
    dodatki_Tab->setObjectName(QStringLiteral("dodatki_Tab"));
    PageControl1->addTab(dodatki_Tab, QStringLiteral("Dodatki"));
    setTextId(dodatki_Tab, 93);
    zdb::Dataset& od = m_dm.oknododatek_ibq;
    auto* l = new QVBoxLayout(dodatki_Tab);
    auto* narzedzia = new QHBoxLayout;
    oknododatek_dbn = new platform::DbNavigator(dodatki_Tab);
    oknododatek_dbn->setObjectName(QStringLiteral("oknododatek_dbn"));
    oknododatek_dbn->setVisibleButtons({platform::DbNavigator::Insert, platform::DbNavigator::Delete});
    oknododatek_dbn->setDataset(&od);
    oknododatek_dbn->beforeAction = [this, &od](platform::DbNavigator::Button b) {
        if (b == platform::DbNavigator::Insert) {
            int lp = 0;
            const int f = od.fieldIndex(QStringLiteral("LP"));
            for (int r = 0; r < od.recordCount(); ++r) lp = std::max(lp, od.valueAt(r, f).toInt());
            m_dm.LP = lp;
        }
        return true;
    };
    platform::connectGuarded(oknododatek_dbn, &platform::DbNavigator::clicked, this, [this](int b) {
        if (b == platform::DbNavigator::Insert) WybierzDodatekOkna();
    });
    narzedzia->addWidget(oknododatek_dbn);
    SpeedButton1 = new QToolButton(dodatki_Tab);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Kopiuj"));
    setTextId(SpeedButton1, 84);
    platform::connectGuarded(SpeedButton1, &QToolButton::clicked, this, [this] { bezpiecznie([this] { m_dodatki.Kopiuj(); }); });
    narzedzia->addWidget(SpeedButton1);
    narzedzia->addStretch(1);
    wycendod_btn = new QPushButton(QStringLiteral("Wyceń"), dodatki_Tab);
    wycendod_btn->setObjectName(QStringLiteral("wycendod_btn"));
    setTextId(wycendod_btn, 17);
    wycendod_btn->setToolTip(QStringLiteral("Ctrl+Enter"));
    wycendod_btn->setMinimumWidth(120);
    platform::connectGuarded(wycendod_btn, &QPushButton::clicked, this, [this] { Wycen_Action->trigger(); });
    narzedzia->addWidget(wycendod_btn);
    l->addLayout(narzedzia);

    oknododatek_dbg = new DataGrid(dodatki_Tab);
    oknododatek_dbg->setObjectName(QStringLiteral("oknododatek_dbg"));
    oknododatek_dbg->setKeyFields(QStringLiteral("OKNODODATEK_ID"));
    oknododatek_dbg->setDataset(&od);
    GridColumn lp = kolumna("LP", 96, QStringLiteral("Lp"), 35);
    lp.color = palette().color(QPalette::Button);
    GridColumn nazwa = kolumna("_nazwa", 115, QStringLiteral("Nazwa"), 220, true);
    nazwa.displayText = GridColumn::questionWhenBlank();
    using platform::NumberKind;
    const auto liczba = [](GridColumn c, NumberKind rodzaj) {
        c.numberKind = rodzaj;
        return c;
    };
    GridColumn cena = liczba(kolumna("_cena", 110, QStringLiteral("Cena"), 80, true), NumberKind::Money);
    GridColumn ilosc = liczba(kolumna("ILOSC", 224, QStringLiteral("Ilość"), 70), NumberKind::Quantity);
    ilosc.ellipsis = true;
    GridColumn wartosc = liczba(kolumna("_wartosc", 227, QStringLiteral("Wartość"), 80, true), NumberKind::Money);
    GridColumn wmr = liczba(kolumna("_wartosc_z_marza_z_rabatem", 227, QStringLiteral("Wartość z marżą i rabatem"), 110, true),
                            NumberKind::Money);
    oknododatek_dbg->setColumns({lp, nazwa, liczba(kolumna("SZER", 222, QStringLiteral("Szer."), 60), NumberKind::Size),
                                 liczba(kolumna("WYS", 223, QStringLiteral("Wys."), 60), NumberKind::Size),
                                 znacznik("BLOKADA_CENA", 573, QStringLiteral("Blokada ceny")), cena,
                                 znacznik("BLOKADA_ILOSC", 575, QStringLiteral("Blokada ilości")), ilosc,
                                 kolumna("JMN", 112, QStringLiteral("j.m."), 50, true), wartosc,
                                 znacznik("BLOKADA_MARZA", 0, QStringLiteral("Blokada marzy")),
                                 liczba(kolumna("MARZA", 431, QStringLiteral("Marża [%]"), 70), NumberKind::Percent),
                                 znacznik("RABAT", 44, QStringLiteral("Rabat")), wmr,
                                 znacznik("DRUKUJ_RYS", 484, QStringLiteral("Drukuj rys."))});
    l->addWidget(oknododatek_dbg, 1);

    wybierzdodatek_btn = new QToolButton(oknododatek_dbg);
    wybierzdodatek_btn->setObjectName(QStringLiteral("wybierzdodatek_btn"));
    wybierzdodatek_btn->setText(QStringLiteral("..."));
    wybierzdodatek_btn->setToolTip(QStringLiteral("F1"));
    wybierzdodatek_btn->setProperty("overlayWidth", 24);
    wybierzdodatek_btn->setFocusPolicy(Qt::NoFocus);
    platform::connectGuarded(wybierzdodatek_btn, &QToolButton::clicked, this, &TFOknoEdit1::WybierzDodatekOkna);
    oknododatek_dbg->attachOverlay(wybierzdodatek_btn, QStringLiteral("_nazwa"));
    nazwadodatek_DBEdit = new platform::DBLineEdit(oknododatek_dbg);
    nazwadodatek_DBEdit->setObjectName(QStringLiteral("nazwadodatek_DBEdit"));
    nazwadodatek_DBEdit->bind(&od, QStringLiteral("NAZWA"));
    nazwadodatek_DBEdit->installEventFilter(this);
    cena_edit = new TKXNumEdit(oknododatek_dbg);
    cena_edit->setObjectName(QStringLiteral("cena_edit"));
    cena_edit->setCurrency(true);
    cena_edit->setPrecision(15);
    cena_edit->installEventFilter(this);
    platform::connectGuarded(cena_edit, &TKXNumEdit::exited, this, &TFOknoEdit1::cena_editExit);
    for (QWidget* w : {static_cast<QWidget*>(nazwadodatek_DBEdit), static_cast<QWidget*>(cena_edit)}) {
        w->setProperty("overlayOff", true);
        w->hide();
    }
    oknododatek_dbg->attachOverlay(nazwadodatek_DBEdit, QStringLiteral("_nazwa"));
    oknododatek_dbg->attachOverlay(cena_edit, QStringLiteral("_cena"));

    metry_pm = new QMenu(this);
    metry_pm->setObjectName(QStringLiteral("metry_pm"));
    struct Pozycja { const char* tekst; int id; TMiaraIlosci m; };
    for (const Pozycja& p : {Pozycja{"Policz metry bieżące obwódu okna", 350, miObwod},
                             Pozycja{"Policz metry bieżące szerokości okna", 351, miSzerokosc},
                             Pozycja{"Policz metry bieżące wysokości okna", 556, miWysokosc},
                             Pozycja{"Policz powieżchnię okna", 352, miPowierzchnia},
                             Pozycja{"szer * wys", 0, miSzerRazyWys}}) {
        QAction* a = metry_pm->addAction(QString::fromUtf8(p.tekst));
        if (p.id) setTextId(a, p.id);
        const TMiaraIlosci m = p.m;
        platform::connectGuarded(a, &QAction::triggered, this, [this, m] { bezpiecznie([this, m] { m_dodatki.PoliczIlosc(m); }); });
    }
    platform::connectGuarded(oknododatek_dbg, &DataGrid::ellipsisClicked, this, [this](const QString& pole) {
        if (pole.compare(QLatin1String("ILOSC"), Qt::CaseInsensitive) == 0) metry_pm->popup(QCursor::pos());
    });
    platform::connectGuarded(oknododatek_dbg, &DataGrid::editFailed, this, [](const QString& tekst) { ShowError(tekst); });
    oknododatek_dbg->keyDown = [this](QKeyEvent* e, const QString& pole) {
        const QString f = pole.toUpper();
        if (e->key() == Qt::Key_F1) {
            WybierzDodatekOkna();
            return true;
        }
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && (e->modifiers() & Qt::ControlModifier)) {
            Wycen_Action->trigger();
            return true;
        }
        const QString t = e->text();
        if (t.isEmpty() || !t[0].isPrint() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
        if (f == QLatin1String("_NAZWA")) {
            pokazEdytor(nazwadodatek_DBEdit, true);
            nazwadodatek_DBEdit->setText(nazwadodatek_DBEdit->text() + t);
            return true;
        }
        if (f == QLatin1String("_CENA")) {
            m_cenaDodatku = m_dodatki.UstawAkcje(aEdit).toDouble();
            cena_edit->setValue(m_cenaDodatku);
            pokazEdytor(cena_edit, true);
            if (t[0].isDigit()) {
                bezpiecznie([this] { m_dodatki.ZablokujCene(); });
                // After the editor took the focus (which selects its text).
                QMetaObject::invokeMethod(this, [this, t] {
                    cena_edit->setText(t);
                    cena_edit->deselect();
                }, Qt::QueuedConnection);
            }
            return true;
        }
        if (t[0].isDigit()) {
            if (f == QLatin1String("ILOSC")) bezpiecznie([this] { m_dodatki.ZablokujIlosc(); });
            else if (f == QLatin1String("MARZA")) bezpiecznie([this] { m_dodatki.ZablokujMarze(); });
        }
        return false;
    };
}

void TFOknoEdit1::pokazEdytor(QWidget* w, bool pokaz)
{
    w->setProperty("overlayOff", !pokaz);
    w->setEnabled(pokaz);
    oknododatek_dbg->updateOverlays();
    if (pokaz) w->setFocus();
}

void TFOknoEdit1::cena_editExit()
{
    const double v = cena_edit->value();
    bezpiecznie([&] { m_dodatki.CenaWpisana(Currency::fromDouble(v), v != m_cenaDodatku); });
    pokazEdytor(cena_edit, false);
    oknododatek_dbg->setFocus();
}

void TFOknoEdit1::WybierzDodatekOkna()
{
    zdb::Dataset& od = m_dm.oknododatek_ibq;
    if (!od.isOpen() || (od.isEmpty() && !od.isEditing())) return;
    bool wybrany = false;
    bezpiecznie([&] {
        wybrany = TFWybierz1::Wybierz(
            this, m_dm.mainDM(),
            [&](TFWybierz1& w) {
                w.PARENT_SYMBOL = QStringLiteral("DODATKI");
                w.DO_OKNA = QStringLiteral("1");
                w.DO_OFERTY = QStringLiteral("%");
                w.ListaSystemow = m_dm.DajListeSystemowWOknie();
                w.CENNIK_SYMBOL = od.field(QStringLiteral("CENNIK_SYMBOL")).asString();
            },
            [&](TFWybierz1& w) {
                zdb::Dataset& c = w.Cennik_IBQ;
                m_dodatki.WybranoPozycje({c.field(QStringLiteral("CENNIK_SYMBOL")).asString(),
                                          c.field(QStringLiteral("CENNIK_NAZWA")).asString(),
                                          c.field(QStringLiteral("JM")).asString(),
                                          c.field(QStringLiteral("JMN")).asString(),
                                          c.field(QStringLiteral("VAT")).value(),
                                          c.field(QStringLiteral("TAB")).asInteger()});
                m_dodatki.Wycen();
            });
        // A line just inserted goes when nothing was chosen.
        if (!wybrany && od.isEditing()) od.cancel();
    });
}

void TFOknoEdit1::zbudujOgolne()
{
    Opis_Tab = new QWidget;
    Opis_Tab->setObjectName(QStringLiteral("Opis_Tab"));
    setTextId(Opis_Tab, 511);
    PageControl1->addTab(Opis_Tab, QStringLiteral("Ogólne"));
    setTextId(Opis_Tab, 511);
    auto* l = new QVBoxLayout(Opis_Tab);
    auto* g = new QHBoxLayout;
    auto* nazwa = new QLabel(QStringLiteral("Nazwa"), Opis_Tab);
    setTextId(nazwa, 115);
    oknoNazwa_DBEdit = new platform::DBLineEdit(Opis_Tab);
    oknoNazwa_DBEdit->setObjectName(QStringLiteral("oknoNazwa_DBEdit"));
    oknoNazwa_DBEdit->bind(&m_dm.Okno_IBQ, QStringLiteral("_nazwa"));
    oknoNazwa_DBEdit->installEventFilter(this);
    g->addWidget(nazwa);
    g->addWidget(oknoNazwa_DBEdit, 1);
    l->addLayout(g);

    auto* h = new QHBoxLayout;
    auto* ilosc = new QLabel(QStringLiteral("Ilość"), Opis_Tab);
    setTextId(ilosc, 224);
    ilosc_DBEdit = new platform::DBLineEdit(Opis_Tab);
    ilosc_DBEdit->setObjectName(QStringLiteral("ilosc_DBEdit"));
    ilosc_DBEdit->bind(&m_dm.Okno_IBQ, QStringLiteral("ILOSC"));
    ilosc_DBEdit->setMaximumWidth(80);
    ilosc_btnUp = new QToolButton(Opis_Tab);
    ilosc_btnUp->setObjectName(QStringLiteral("ilosc_btnUp"));
    ilosc_btnUp->setArrowType(Qt::UpArrow);
    ilosc_btnDown = new QToolButton(Opis_Tab);
    ilosc_btnDown->setObjectName(QStringLiteral("ilosc_btnDown"));
    ilosc_btnDown->setArrowType(Qt::DownArrow);
    platform::connectGuarded(ilosc_btnUp, &QToolButton::clicked, this, [this] { bezpiecznie([this] { m_ed.IloscWGore(); }); });
    platform::connectGuarded(ilosc_btnDown, &QToolButton::clicked, this, [this] { bezpiecznie([this] { m_ed.IloscWDol(); }); });
    jmn_DBText = new platform::DBLabel(Opis_Tab);
    jmn_DBText->setObjectName(QStringLiteral("jmn_DBText"));
    jmn_DBText->bind(&m_dm.Okno_IBQ, QStringLiteral("JMN"));
    auto* vat = new QLabel(QStringLiteral("VAT"), Opis_Tab);
    DBLookupComboBox5 = new platform::DBLookupCombo(Opis_Tab);
    DBLookupComboBox5->setObjectName(QStringLiteral("DBLookupComboBox5"));
    DBLookupComboBox5->setList(&vat_ibq, QStringLiteral("VAT"), QStringLiteral("VAT"));
    DBLookupComboBox5->bind(&m_dm.Okno_IBQ, QStringLiteral("VAT"));
    for (QWidget* w : std::initializer_list<QWidget*>{ilosc, ilosc_DBEdit, ilosc_btnUp, ilosc_btnDown, jmn_DBText})
        h->addWidget(w);
    h->addSpacing(30);
    h->addWidget(vat);
    h->addWidget(DBLookupComboBox5);
    h->addStretch(1);
    Opis_SB = new QToolButton(Opis_Tab);
    Opis_SB->setObjectName(QStringLiteral("Opis_SB"));
    Opis_SB->setText(QStringLiteral("..."));
    Opis_SB->setToolTip(QStringLiteral("F1"));
    platform::connectGuarded(Opis_SB, &QToolButton::clicked, this, &TFOknoEdit1::Opis_SBClick);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), Opis_Tab, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    platform::connectGuarded(f1, &QShortcut::activated, this, &TFOknoEdit1::Opis_SBClick);
    h->addWidget(Opis_SB);
    l->addLayout(h);
    Opis_DBMemo = new platform::DBMemo(Opis_Tab);
    Opis_DBMemo->setObjectName(QStringLiteral("Opis_DBMemo"));
    Opis_DBMemo->bind(&m_dm.Okno_IBQ, QStringLiteral("OPIS"));
    l->addWidget(Opis_DBMemo, 1);
}

bool TFOknoEdit1::bezpiecznie(const std::function<void()>& f)
{
    // The guarded path shows the error and cancels the rows the grids edit
    // (features, sashes); the stored features of the sash go with them.
    bool przerwane = false;
    const bool ok = platform::runGuarded(this, [&] {
        try {
            f();
        } catch (const zdb::AbortOperation&) {
            przerwane = true;
        }
    });
    if (!ok && m_dm.SkrzydloCecha_IBQ.isOpen() && m_dm.SkrzydloCecha_IBQ.isEditing()) m_dm.SkrzydloCecha_IBQ.cancel();
    return ok && !przerwane;
}

void TFOknoEdit1::OpenTables()
{
    m_ed.NoweOkno = NoweOkno;
    m_ed.IdzDoPierwszegoSkrzydla();
    m_ed.OdswiezRozmiar();
    m_cechy.WczytajCechy();
    m_dm.SkrzydloAfterScroll = [this] {
        if (m_dm.Skrzydlo_IBQ.isEditing()) return;
        m_ed.OdswiezRozmiar();
        m_cechy.WczytajCechy();
    };
    QWidget* s = PageControl1->currentWidget();
    if (s == okno_tab) Cecha_DBG->setFocus();
    else if (s == Rys_Tab) rys_btn->setFocus();
    else if (s == Opis_Tab) Opis_DBMemo->setFocus();
    if (NoweOkno && bezpiecznie([this] { m_ed.NoweSkrzydlo(); }) && !m_dm.def_skrzydlo_ibq.isEmpty())
        nastepnaLinia();
}

void TFOknoEdit1::nastepnaLinia()
{
    if (cecha_cds.isOpen() && !cecha_cds.eof()) cecha_cds.next();
}

void TFOknoEdit1::poPrzewinieciuCech()
{
    const int typ = m_cechy.TypCechy();
    const bool blokada = m_cechy.Zablokowana();
    Cecha_DBG->setReadOnly(blokada);
    const bool rozmiar = typ == tcSzerokosc || typ == tcWysokosc;
    wybierz_btn->setProperty("overlayOff", rozmiar || blokada || typ < 0);
    wybierz_btn->setEnabled(!rozmiar && !blokada);
    tablock_cb->setProperty("overlayOff", !rozmiar);
    tablock_cb->setEnabled(rozmiar);
    Cecha_DBG->updateOverlays();
    if (cecha_cds.isOpen()) {
        auto suma = [](const QVariant& v) {
            return v.isValid() ? ProgramMoneyFormat().formatNumber(v.value<Currency>(), 2) : QString();
        };
        Cecha_DBG->setFooter(QStringLiteral("_wartosc"), suma(m_cechy.SumaWartosc()));
        const QVariant m = m_cechy.SumaMarza();
        Cecha_DBG->setFooter(QStringLiteral("_marza"), suma(m));
        const int c = Cecha_DBG->columnIndex(QStringLiteral("_marza"));
        if (c >= 0) Cecha_DBG->column(c).footerColor = m.isValid() && m.value<Currency>() < Currency() ? QColor(Qt::red) : QColor();
        Cecha_DBG->setFooter(QStringLiteral("_wartosc_z_marza_z_rabatem"), suma(m_cechy.SumaWartoscZMarzaZRabatem()));
    }
}

bool TFOknoEdit1::zapiszLinie()
{
    if (!cecha_cds.isOpen() || !cecha_cds.isEditing()) return true;
    return bezpiecznie([this] { cecha_cds.post(); });
}

void TFOknoEdit1::wybierz_btnClick()
{
    if (!zapiszLinie()) return;
    const bool ok = bezpiecznie([this] {
        if (m_dm.Skrzydlo_IBQ.isEditing()) m_dm.Skrzydlo_IBQ.post();
    });
    if (!ok) return;
    switch (m_cechy.TypCechy()) {
    case tcSystem: WybierzSystem(); break;
    case tcTyp: WybierzTyp(); break;
    case tcCecha: WybierzWartoscCechy(); break;
    default: break;
    }
    Cecha_DBG->setFocus();
}

void TFOknoEdit1::WybierzSystem()
{
    zdb::Dataset& sk = m_dm.Skrzydlo_IBQ;
    bool wybrany = false;
    bezpiecznie([&] {
        wybrany = TFWybierzSystem::Wybierz(
            this, m_dm.mainDM(),
            [&](TFWybierzSystem& f) {
                f.SYS_SYMBOL = sk.field(QStringLiteral("SYS_SYMBOL")).asString();
                f.TYP = QStringLiteral("%");
            },
            [&](TFWybierzSystem& f) {
                m_ed.WybranoSystem(f.Wybrany());
            });
        if (!wybrany) m_ed.AnulowanoSystem();
    });
    if (wybrany) nastepnaLinia();
}

void TFOknoEdit1::WybierzTyp()
{
    zdb::Dataset& sk = m_dm.Skrzydlo_IBQ;
    bool wybrany = false;
    bezpiecznie([&] {
        wybrany = TFWybierzTyp::Wybierz(
            this, m_dm.mainDM(),
            [&](TFWybierzTyp& f) {
                f.SYS_SYMBOL = sk.field(QStringLiteral("SYS_SYMBOL")).asString();
                f.TYP_SYMBOL = sk.field(QStringLiteral("TYP_SYMBOL")).asString();
            },
            [&](TFWybierzTyp& f) {
                m_ed.WybranoTyp(f.Typ_IBQ.field(QStringLiteral("TYP_SYMBOL")).asString(),
                                f.Typ_IBQ.field(QStringLiteral("TYP_NAZWA")).asString());
            });
    });
    if (wybrany) nastepnaLinia();
}

void TFOknoEdit1::WybierzWartoscCechy()
{
    if (m_cechy.Zablokowana()) return;
    zdb::Dataset& sc = m_dm.SkrzydloCecha_IBQ;
    if (!sc.isOpen() || sc.isEmpty()) return;
    bool wybrany = false;
    bezpiecznie([&] {
        wybrany = TFWybierzWartoscCechy::Wybierz(
            this, m_dm.mainDM(),
            [&](TFWybierzWartoscCechy& f) {
                f.CECHA_SYMBOL = sc.field(QStringLiteral("CECHA_SYMBOL")).asString();
                f.CENNIK_SYMBOL = sc.field(QStringLiteral("CENNIK_SYMBOL")).asString();
                f.listaSystemow = QLatin1Char('\'') +
                                  cudzyslowy(m_dm.Skrzydlo_IBQ.field(QStringLiteral("SYS_SYMBOL")).asString()) +
                                  QLatin1Char('\'');
                f.setWindowTitle(sc.field(QStringLiteral("CECHA_NAZWA")).asString());
            },
            [&](TFWybierzWartoscCechy& f) {
                zdb::Dataset& w = f.CechaWartosc_IBQ;
                m_ed.WybranoWartoscCechy({w.field(QStringLiteral("CENNIK_SYMBOL")).asString(),
                                          w.field(QStringLiteral("NAZWA")).asString(),
                                          w.field(QStringLiteral("JM")).asString(),
                                          w.field(QStringLiteral("JMN")).asString()});
            });
    });
    if (wybrany) nastepnaLinia();
}

void TFOknoEdit1::Wycen_ActionExecute()
{
    QWidget* s = PageControl1->currentWidget();
    if (s == okno_tab) {
        if (!zapiszLinie()) return;
        bezpiecznie([this] { m_ed.Wycen(); });
        if (cecha_cds.isOpen()) cecha_cds.first();
        pokazRysunek();
    } else if (s == dodatki_Tab) {
        bezpiecznie([this] { m_dm.WycenOknoDodatek(); });
    }
}

void TFOknoEdit1::defVal_actionExecute()
{
    bezpiecznie([this] { m_ed.WstawWartosciDomyslne(); });
}

void TFOknoEdit1::przedWstawieniemSkrzydla()
{
    bezpiecznie([this] {
        zdb::Dataset& sk = m_dm.Skrzydlo_IBQ;
        if (sk.isEditing()) sk.post();
        m_ed.SprawdzWycene();
        if (sk.isOpen() && !sk.isEmpty()) m_dm.DomyslnyWybor(sk.field(QStringLiteral("SKRZYDLO_ID")).asInteger());
    });
}

void TFOknoEdit1::poWstawieniuSkrzydla()
{
    Cecha_DBG->setFocus();
    const bool ok = bezpiecznie([this] {
        m_dm.Skrzydlo_IBQ.post();
        m_ed.OdswiezRozmiar();
        m_cechy.WczytajCechy();
        cecha_cds.first();
        m_ed.NoweSkrzydlo();
    });
    if (!ok) return;
    if (!m_dm.Skrzydlo_IBQ.field(QStringLiteral("SYS_SYMBOL")).asString().trimmed().isEmpty()) nastepnaLinia();
    else wybierz_btnClick();
}

void TFOknoEdit1::SpeedButton7Click()
{
    auto& hook = KopiujSkrzydloHook();
    if (!hook) return;
    bezpiecznie([&] {
        m_ed.SprawdzWycene();
        {
            TFCzekaj czekaj(this);
            czekaj.show();
            hook(m_dm, m_dm.Skrzydlo_IBQ.field(QStringLiteral("SKRZYDLO_ID")).asInteger());
        }
        m_dm.Skrzydlo_IBQ.close();
        m_dm.Skrzydlo_IBQ.open();
        m_dm.Skrzydlo_IBQ.last();
        m_dm.SkrzydloCecha_IBQ.close();
        m_dm.SkrzydloCecha_IBQ.open();
        m_cechy.WczytajCechy();
    });
}

void TFOknoEdit1::rys_btnClick()
{
    bezpiecznie([this] {
        m_ed.PrzedEdycjaRysunku();
        const bool zmieniony = EditDrawing(m_dm.Okno_IBQ);
        pokazRysunek();
        m_ed.PoEdycjiRysunku(zmieniony);
    });
}

void TFOknoEdit1::pokazRysunek()
{
    Rys_Image->setPixmap(QPixmap::fromImage(m_ed.Podglad(300)));
}

void TFOknoEdit1::Opis_SBClick()
{
    QString wybrane;
    if (!TFOpis::Wybierz(this, m_dm.mainDM(), wybrane)) return;
    bezpiecznie([&] {
        zdb::Dataset& okno = m_dm.Okno_IBQ;
        if (!okno.isEditing()) okno.edit();
        QTextCursor c = Opis_DBMemo->textCursor();
        c.select(QTextCursor::LineUnderCursor);
        c.insertText(wybrane);
        Opis_DBMemo->setTextCursor(c);
    });
    Opis_DBMemo->setFocus();
}

void TFOknoEdit1::PageControl1Change()
{
    bezpiecznie([this] {
        if (m_dm.oknododatek_ibq.isOpen() && m_dm.oknododatek_ibq.isEditing()) m_dm.oknododatek_ibq.post();
        QWidget* s = PageControl1->currentWidget();
        if (s == okno_tab) {
            Cecha_DBG->setFocus();
            return;
        }
        if (!zapiszLinie()) return;
        if (m_dm.Skrzydlo_IBQ.isEditing()) m_dm.Skrzydlo_IBQ.post();
        m_ed.IdzDoPierwszegoSkrzydla();
        if (s == Rys_Tab) pokazRysunek();
    });
}

bool TFOknoEdit1::eventFilter(QObject* o, QEvent* e)
{
    if (o == nazwadodatek_DBEdit || o == cena_edit) {
        if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            if (k == Qt::Key_Up || k == Qt::Key_Down) {
                oknododatek_dbg->setFocus();
                return true;
            }
            if (o == cena_edit && static_cast<QKeyEvent*>(e)->text().size() == 1 &&
                static_cast<QKeyEvent*>(e)->text()[0].isDigit())
                bezpiecznie([this] { m_dodatki.ZablokujCene(); });
        } else if (e->type() == QEvent::FocusOut && o == nazwadodatek_DBEdit) {
            QMetaObject::invokeMethod(this, [this] { pokazEdytor(nazwadodatek_DBEdit, false); }, Qt::QueuedConnection);
        }
    }
    if (o == oknoNazwa_DBEdit) {
        if (e->type() == QEvent::KeyPress && !m_nazwaZapis) {
            auto* k = static_cast<QKeyEvent*>(e);
            const int key = k->key();
            const bool pisze = key == Qt::Key_Backspace || key == Qt::Key_Space || key == Qt::Key_Delete ||
                               (key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z);
            if (pisze) {
                // Typing edits the stored name, starting from the displayed one.
                bezpiecznie([this] {
                    zdb::Dataset& okno = m_dm.Okno_IBQ;
                    const QString widoczna = okno.field(QStringLiteral("_nazwa")).asString();
                    if (!okno.isEditing()) okno.edit();
                    if (okno.field(QStringLiteral("NAZWA")).asString().trimmed().isEmpty())
                        okno.field(QStringLiteral("NAZWA")).setString(widoczna);
                    m_nazwaZapis = true;
                    oknoNazwa_DBEdit->bind(&okno, QStringLiteral("NAZWA"));
                });
            }
        } else if (e->type() == QEvent::FocusOut && m_nazwaZapis) {
            QMetaObject::invokeMethod(this, [this] { oknoNazwa_DBEditExit(); }, Qt::QueuedConnection);
        }
    }
    return QDialog::eventFilter(o, e);
}

void TFOknoEdit1::oknoNazwa_DBEditExit()
{
    if (!m_nazwaZapis) return;
    m_nazwaZapis = false;
    oknoNazwa_DBEdit->bind(&m_dm.Okno_IBQ, QStringLiteral("_nazwa"));
}

void TFOknoEdit1::done(int r)
{
    if (r == QDialog::Accepted) {
        if (!m_ed.Zatwierdz([this] {
                if (cecha_cds.isOpen() && cecha_cds.isEditing()) cecha_cds.post();
            }))
            return;   // the error was shown; the position stays open for a fix or Cancel
    } else {
        m_ed.Anuluj([this] {
            if (cecha_cds.isOpen()) cecha_cds.cancel();
        });
    }
    QDialog::done(r);
}

bool EdytujOkno(QWidget* owner, TFDokumentDM& dm, bool nowe, int zakladka,
                const std::function<void(TFOknoEdit1&)>& przedPokazaniem)
{
    zdb::Dataset& sk = dm.Skrzydlo_IBQ;
    dm.DomyslnyWybor(sk.isOpen() && !sk.isEmpty() ? sk.field(QStringLiteral("SKRZYDLO_ID")).asInteger() : 0);
    dm.mainDM().SetSavePoint(QStringLiteral("sp1"));
    bool ok = false;
    try {
        TFOknoEdit1 f(owner, dm);
        if (nowe) {
            dm.Okno_IBQ.append();
            dm.Okno_IBQ.post();
            sk.append();
            f.NoweOkno = true;
        } else {
            f.PageControl1->setCurrentIndex(zakladka);
        }
        f.OpenTables();
        if (przedPokazaniem) przedPokazaniem(f);
        ok = f.exec() == QDialog::Accepted;
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
        ok = false;
    }
    if (ok) dm.PodsumujOkno();
    else {
        for (zdb::Dataset* ds : {&dm.oknododatek_ibq, &dm.SkrzydloCecha_IBQ, &dm.Skrzydlo_IBQ, &dm.Okno_IBQ})
            if (ds->isOpen()) ds->cancel();
        dm.mainDM().RollbackSavePoint(QStringLiteral("sp1"));
        // The datasets hold rows the savepoint took back: read them again.
        dm.odswiezOkno();
    }
    return ok;
}
