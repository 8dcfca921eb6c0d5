// The two grids of the position editor: the sash and feature grids of the
// "Wycena" page and the add-ons grid of the "Dodatki" page, with their cell
// editors and keys.

#include "documents/positions/UOknoEdit1.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QSplitter>
#include <QVBoxLayout>

#include "common/Common.h"
#include "common/Money.h"
#include "common/Translate.h"
#include "controls/KXNumEdit.h"
#include "documents/choosers/UWybierz1.h"
#include "documents/model/DokumentDM.h"
#include "documents/positions/UDokDodatek.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/ImageList.h"

using platform::DataGrid;
using platform::GridColumn;

namespace {

// Field names pass through fromLatin1 and must stay within Latin-1. Titles arrive as QString and
// may hold Polish letters. Columns can be typed into unless `tylkoOdczyt` is given.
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

// The pair "1;0" gives the checked value first, then the unchecked one. A non-empty checkValues is
// also how `dodaj` in zbudujWycene recognises a checkbox column.
GridColumn znacznik(const char* pole, int id, const QString& tytul)
{
    GridColumn c = kolumna(pole, id, tytul, 95);
    c.checkValues = QStringLiteral("1;0");
    return c;
}

}  // namespace

// Builds the sash grid above the feature grid. The upper one selects the sash, the lower one edits
// it line by line. The constructor calls this before it creates the actions, so nothing here may
// use an action directly.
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
    // Inserting a sash is split around the navigator's own work: przedWstawieniemSkrzydla runs
    // while the old sash is current, poWstawieniuSkrzydla once the new row exists. Delete needs no
    // preparation.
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
    // Wycen_Action does not exist yet when the pages are built. The lambda reads the pointer at
    // click time; connecting to the action here would use an unset pointer.
    platform::connectGuarded(Wycen_btn, &QPushButton::clicked, this, [this] { Wycen_Action->trigger(); });
    narzedzia->addWidget(Wycen_btn);
    l->addLayout(narzedzia);

    auto* splitter = new QSplitter(Qt::Vertical, okno_tab);
    l->addWidget(splitter, 1);
    Skrzydlo_DBG = new DataGrid(splitter);
    Skrzydlo_DBG->setObjectName(QStringLiteral("Skrzydlo_DBG"));
    // Sashes are selected here, not typed into. Their system, type, width and height are lines of
    // the feature grid below and are written back from there.
    Skrzydlo_DBG->setRowSelect(true);
    Skrzydlo_DBG->setReadOnly(true);
    Skrzydlo_DBG->setDataset(&m_dm.Skrzydlo_IBQ);
    GridColumn zm = kolumna("ZMIANA", 0, QStringLiteral(" "), 24, true);
    // The column's text is suppressed because drawCell paints an icon for the value 1 in its
    // place.
    zm.displayText = [](int, const QVariant&) { return QString(); };
    Skrzydlo_DBG->setColumns({zm, kolumna("_systyp", 10608, QStringLiteral("Rodzaj"), 90),
                              kolumna("_system", 97, QStringLiteral("System"), 150),
                              kolumna("_typ", 98, QStringLiteral("Typ"), 150),
                              kolumna("_SzerWys", 258, QStringLiteral("Wymiar"), 100),
                              kolumna("_opis", 118, QStringLiteral("Opis"), 250)});
    // Shows the first sash in bold and marks changed ones with an icon. The font has to be set
    // before `rysuj`, which paints the cell, and the icon drawn after it, or the cell would cover
    // it.
    Skrzydlo_DBG->drawCell = [this](QPainter& p, const QRect& r, int row, const QString& pole, int,
                                    const std::function<void()>& rysuj) {
        zdb::Dataset& sk = m_dm.Skrzydlo_IBQ;
        const int id = sk.valueAt(row, sk.fieldIndex(QStringLiteral("SKRZYDLO_ID"))).toInt();
        QFont f = p.font();
        // A missing id reads as 0. Without the first test such a row could turn bold if
        // DajPierwszeSkrzydlo returned 0 too.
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
    // Which cells show their value: TOknoEdit1Logika::KomorkaCechyWidoczna,
    // for the cell text here and for the painting below.
    auto pusteDla = [this](const QString& pole, platform::NumberKind rodzaj, int miejsca) {
        return [this, pole, rodzaj, miejsca](int row, const QVariant& v) -> QString {
            if (!TOknoEdit1Logika::KomorkaCechyWidoczna(typCechy(row), pole)) return QString();
            return platform::formatNumber(v, rodzaj, miejsca);
        };
    };
    GridColumn cecha = kolumna("cecha", 0, QStringLiteral(" "), 150, true);
    cecha.color = przycisk;
    // Width and height lines append the permitted range to their caption: with minSzer 500 and
    // maxSzer 1500, the caption X becomes "X   [500 - 1500]". The range is read from m_ed at
    // display time, so OdswiezRozmiar must have run for the current sash.
    cecha.displayText = [this](int row, const QVariant& v) {
        const int typ = typCechy(row);
        const TRozmiarTabeli& t = m_ed.Rozmiar();
        if (typ == tcSzerokosc) return v.toString() + QStringLiteral("   [%1 - %2]").arg(t.minSzer).arg(t.maxSzer);
        if (typ == tcWysokosc) return v.toString() + QStringLiteral("   [%1 - %2]").arg(t.minWys).arg(t.maxWys);
        return v.toString();
    };
    GridColumn wartoscCechy = kolumna("wartosc_cechy", 115, QStringLiteral("Nazwa"), 220);
    wartoscCechy.displayText = GridColumn::questionWhenBlank();
    std::vector<GridColumn> kol = {cecha, wartoscCechy};
    // Adds the hiding text function unless the column has its own. Checkbox columns get none; for
    // them drawCell does the hiding. The number kind is copied at this point, so `liczba` must be
    // applied before the column is passed in, as later changes would not reach the function.
    auto dodaj = [&](GridColumn c) {
        if (!c.displayText) {
            auto puste = pusteDla(c.field, c.numberKind, c.decimals);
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
    // This column, `_marza` and `_wartosc_z_marza_z_rabatem` are read-only results.
    // poPrzewinieciuCech sets their footers by field name, so a renamed field has to be changed
    // there as well.
    GridColumn w = liczba(kolumna("_wartosc", 227, QStringLiteral("Wartość"), 80, true), NumberKind::Money);
    w.footerBold = true;
    dodaj(w);
    dodaj(znacznik("blokada_marza", 0, QStringLiteral("Blokada marzy")));
    dodaj(liczba(kolumna("marza", 10607, QStringLiteral("Marża [%]"), 70), NumberKind::Percent));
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
    // Tab and Shift+Tab move down and up the feature lines instead of across the columns, so a
    // sash can be filled in from top to bottom.
    Cecha_DBG->remapKey(Qt::Key_Tab, Qt::Key_Down);
    Cecha_DBG->remapKey(Qt::Key_Backtab, Qt::Key_Up);
    // Returning true ends the handling of the key. F1 and Ctrl+Enter are tested first because
    // klawiszCechy lets keys with Ctrl pass and gives no meaning to F1.
    Cecha_DBG->keyDown = [this](QKeyEvent* e, const QString& pole) {
        if (e->key() == Qt::Key_F1) {
            wybierz_btnClick();
            return true;
        }
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && (e->modifiers() & Qt::ControlModifier)) {
            Wycen_Action->trigger();
            return true;
        }
        return klawiszCechy(e, pole);
    };
    // The same rules for the keys typed on into the cell editor.
    Cecha_DBG->editorKeyPress = [this](QKeyEvent* e, const QString& pole) { return klawiszCechy(e, pole); };
    // Only the caption and the value open the chooser. A double click on a price or quantity
    // leaves the cell to the grid.
    platform::connectGuarded(Cecha_DBG, &DataGrid::cellDoubleClicked, this, [this](int, const QString& pole) {
        if (pole.compare(QLatin1String("cecha"), Qt::CaseInsensitive) == 0 ||
            pole.compare(QLatin1String("wartosc_cechy"), Qt::CaseInsensitive) == 0)
            wybierz_btnClick();
    });
    platform::connectGuarded(Cecha_DBG, &DataGrid::editFailed, this, [](const QString& tekst) { ShowError(tekst); });
    // Enter takes what the cell holds at once: the line is written back to
    // the sash or feature (a typed width applies without leaving the line).
    platform::connectGuarded(Cecha_DBG, &DataGrid::enterPressed, this, [this] {
        // The editor's text must reach the row before the row is posted; in the reverse order the
        // old value would be stored.
        Cecha_DBG->commitEditor();
        zapiszLinie();
    });
    // Paints one feature cell. Pen colours are set before `rysuj` because it draws the text with
    // them, while the lock icon comes after so that it lies on top.
    Cecha_DBG->drawCell = [this](QPainter& p, const QRect& r, int row, const QString& pole, int,
                                 const std::function<void()>& rysuj) {
        const QString f = pole.toLower();
        auto wartosc = [&](const char* n) { return cecha_cds.valueAt(row, cecha_cds.fieldIndex(QString::fromLatin1(n))); };
        // A cell without meaning for this kind of line is filled white and left at once. That also
        // hides checkboxes, which have no text function to blank them.
        if (!TOknoEdit1Logika::KomorkaCechyWidoczna(typCechy(row), f)) {
            p.fillRect(r, Qt::white);
            return;
        }
        // Values that will not be printed (drukuj = 0) are grey, except on the current row. A
        // negative `_marza`, say -5, is drawn red on any row.
        if (f == QLatin1String("wartosc_cechy") && wartosc("drukuj").toInt() == 0 && row != Cecha_DBG->currentRow())
            p.setPen(QColor(0x80, 0x80, 0x80));
        if (f == QLatin1String("_marza") && wartosc("_marza").toDouble() < 0) p.setPen(Qt::red);
        rysuj();
        if (f == QLatin1String("cecha") && wartosc("blokada").toInt() == 1)
            platform::MainImageList1().draw(p, r.right() - 20, r.top() + 2, 12);
    };
    // Both signals are needed: rowChanged covers moving between lines, dataReset covers a reload,
    // which can replace the rows without a move.
    connect(&cecha_cds, &zdb::Dataset::rowChanged, this, [this] { poPrzewinieciuCech(); });
    connect(&cecha_cds, &zdb::Dataset::dataReset, this, [this] { poPrzewinieciuCech(); });
    // Extra height is shared 1 to 3 in favour of the feature grid.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);

    // This button and the checkbox below are both attached to the `wartosc_cechy` column.
    // poPrzewinieciuCech decides for each line which of them is shown. Neither takes focus, so a
    // click does not pull it away from the grid.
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
    // The values are reversed compared with the other checkboxes: the caption says "size outside
    // the table" while the field is a table lock. Ticking stores 0 in TABLOCK, unticking stores 1.
    tablock_cb->setValues(QStringLiteral("0"), QStringLiteral("1"));
    tablock_cb->bind(&m_dm.Skrzydlo_IBQ, QStringLiteral("TABLOCK"));
    tablock_cb->setProperty("overlayWidth", 150);
    // An overlay lies on top of a painted cell; without its own background the cell's text would
    // show through.
    tablock_cb->setAutoFillBackground(true);
    tablock_cb->setFocusPolicy(Qt::NoFocus);
    Cecha_DBG->attachOverlay(tablock_cb, QStringLiteral("wartosc_cechy"));
}

// Builds the add-ons page. Name and price are shown in read-only columns holding computed fields,
// and typing there opens a separate editor laid over the cell. The other editable columns use the
// grid's own editing.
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
    // UstawOstatniLP has to run before the insert, while the existing lines are still undisturbed.
    // The chooser opens after the insert and fills the new line, or removes it when nothing is
    // chosen.
    oknododatek_dbn->beforeAction = [this](platform::DbNavigator::Button b) {
        if (b == platform::DbNavigator::Insert) m_dodatki.UstawOstatniLP();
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
    // `_nazwa` is what the line displays; the overlay editor below writes to NAZWA. The column is
    // read-only so that typed keys reach keyDown instead of a cell editor bound to the displayed
    // field. `_cena` works the same way.
    GridColumn nazwa = kolumna("_nazwa", 115, QStringLiteral("Nazwa"), 220, true);
    nazwa.displayText = GridColumn::questionWhenBlank();
    using platform::NumberKind;
    const auto liczba = [](GridColumn c, NumberKind rodzaj) {
        c.numberKind = rodzaj;
        return c;
    };
    GridColumn cena = liczba(kolumna("_cena", 110, QStringLiteral("Cena"), 80, true), NumberKind::Money);
    GridColumn ilosc = liczba(kolumna("ILOSC", 224, QStringLiteral("Ilość"), 70), NumberKind::Quantity);
    // The cell button raises ellipsisClicked, which opens the menu of quantity calculations at the
    // mouse pointer.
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
                                 liczba(kolumna("MARZA", 10607, QStringLiteral("Marża [%]"), 70), NumberKind::Percent),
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
    // Both editors start switched off and appear only through pokazEdytor. The "..." button shares
    // the `_nazwa` column but is not switched off here.
    for (QWidget* w : {static_cast<QWidget*>(nazwadodatek_DBEdit), static_cast<QWidget*>(cena_edit)}) {
        w->setProperty("overlayOff", true);
        w->hide();
    }
    oknododatek_dbg->attachOverlay(nazwadodatek_DBEdit, QStringLiteral("_nazwa"));
    oknododatek_dbg->attachOverlay(cena_edit, QStringLiteral("_cena"));

    // The chosen calculation is captured by value, since the reference-free inner lambda runs
    // after the menu has passed it on. An error in PoliczIlosc is reported by bezpiecznie.
    metry_pm = MenuMiarIlosci(this, [this](TMiaraIlosci m) { bezpiecznie([this, m] { m_dodatki.PoliczIlosc(m); }); });
    platform::connectGuarded(oknododatek_dbg, &DataGrid::ellipsisClicked, this, [this](const QString& pole) {
        if (pole.compare(QLatin1String("ILOSC"), Qt::CaseInsensitive) == 0) metry_pm->popup(QCursor::pos());
    });
    platform::connectGuarded(oknododatek_dbg, &DataGrid::editFailed, this, [](const QString& tekst) { ShowError(tekst); });
    // Decides what a key typed on an add-on line does: open the chooser, price, open an overlay
    // editor, or lock a value. False hands the key back to the grid for its usual handling.
    oknododatek_dbg->keyDown = [this](QKeyEvent* e, const QString& pole) {
        if (e->key() == Qt::Key_F1) {
            WybierzDodatekOkna();
            return true;
        }
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && (e->modifiers() & Qt::ControlModifier)) {
            Wycen_Action->trigger();
            return true;
        }
        const QString t = e->text();
        // Arrows, Enter, Tab and combinations with Ctrl or Alt are not text, so they go to the
        // grid untouched.
        if (t.isEmpty() || !t[0].isPrint() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
        using K = TDokDodatekLogika::TKlawiszDodatku;
        switch (TDokDodatekLogika::KlawiszDodatku(pole, t[0])) {
        case K::EdytorNazwy:
            pokazEdytor(nazwadodatek_DBEdit, true);
            // The grid received the key, so the editor has not seen it and it is appended by hand.
            // With a stored name "ab" and the key c, the editor opens with "abc".
            nazwadodatek_DBEdit->setText(nazwadodatek_DBEdit->text() + t);
            return true;
        case K::EdytorCeny:
            // The starting price is kept in m_cenaDodatku, and cena_editExit compares the final
            // value with it to tell a changed price from an editor that was merely opened.
            m_cenaDodatku = m_dodatki.UstawAkcje(aEdit).toDouble();
            cena_edit->setValue(m_cenaDodatku);
            pokazEdytor(cena_edit, true);
            // A digit replaces the price and locks it: at a price of 120, the key 5 leaves "5" in
            // the editor, not "1205". Another key that opens the editor keeps 120 and sets no lock
            // here.
            if (t[0].isDigit()) {
                bezpiecznie([this] { m_dodatki.ZablokujCene(); });
                // After the editor took the focus (which selects its text).
                QMetaObject::invokeMethod(this, [this, t] {
                    cena_edit->setText(t);
                    cena_edit->deselect();
                }, Qt::QueuedConnection);
            }
            return true;
        // Typing a quantity or a margin first locks it, then leaves the switch with `break`. The
        // method returns false, so the same key still goes on to the grid's cell editor.
        case K::BlokadaIlosci: bezpiecznie([this] { m_dodatki.ZablokujIlosc(); }); break;
        case K::BlokadaMarzy: bezpiecznie([this] { m_dodatki.ZablokujMarze(); }); break;
        case K::Nic: break;
        }
        return false;
    };
}

// Shows or hides one of the two overlay editors. Enabling it and updating the overlays come before
// setFocus, because a disabled or hidden widget cannot take the keyboard focus.
void TFOknoEdit1::pokazEdytor(QWidget* w, bool pokaz)
{
    w->setProperty("overlayOff", !pokaz);
    w->setEnabled(pokaz);
    oknododatek_dbg->updateOverlays();
    if (pokaz) w->setFocus();
}

// Passes on the typed price and whether it differs from the one shown at opening. Opened at 120
// and left at 120, the flag is false; changed to 125, it is true. The editor is hidden afterwards
// even if storing failed, and the focus returns to the grid.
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
    // An empty list is accepted only while a row is being inserted, which is the state after the
    // navigator's Insert. Without a line there would be nothing to receive the chosen item.
    if (!od.isOpen() || (od.isEmpty() && !od.isEditing())) return;
    bool wybrany = false;
    bezpiecznie([&] {
        wybrany = TFWybierz1::Wybierz(
            this, m_dm.mainDM(),
            [&](TFWybierz1& w) {
                w.PARENT_SYMBOL = QStringLiteral("DODATKI");
                w.DO_OKNA = QStringLiteral("1");
                w.DO_OFERTY = QStringLiteral("%");
                // The systems used in the window and the line's present symbol are handed over
                // before the chooser is shown, so it can take them into account.
                w.ListaSystemow = m_dm.DajListeSystemowWOknie();
                w.CENNIK_SYMBOL = od.field(QStringLiteral("CENNIK_SYMBOL")).asString();
            },
            [&](TFWybierz1& w) {
                zdb::Dataset& c = w.Cennik_IBQ;
                // The structure is filled by position: symbol, name, JM, JMN, VAT, TAB. The first
                // four are strings, so the compiler would not notice a wrong order.
                m_dodatki.WybranoPozycje({c.field(QStringLiteral("CENNIK_SYMBOL")).asString(),
                                          c.field(QStringLiteral("CENNIK_NAZWA")).asString(),
                                          c.field(QStringLiteral("JM")).asString(),
                                          c.field(QStringLiteral("JMN")).asString(),
                                          c.field(QStringLiteral("VAT")).value(),
                                          c.field(QStringLiteral("TAB")).asInteger()});
                // Pricing follows the takeover because it works on the item now stored in the
                // line.
                m_dodatki.Wycen();
            });
        // A line just inserted goes when nothing was chosen.
        if (!wybrany && od.isEditing()) od.cancel();
    });
}

// Reads the kind from any row without moving the cursor, as painting needs. cechy().TypCechy()
// answers for the current line instead. A missing value reads as 0.
int TFOknoEdit1::typCechy(int row) const
{
    return cecha_cds.valueAt(row, cecha_cds.fieldIndex(QStringLiteral("typCechy"))).toInt();
}

// Asks the feature logic whether a character may be typed into this column. The result is inverted
// on return: Klawisz tells that the key was accepted, the grid wants to know that it was dropped.
bool TFOknoEdit1::klawiszCechy(QKeyEvent* e, const QString& pole)
{
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    // Backspace is turned into the character \b because it changes the cell like typed text and
    // must obey the same locks. Other keys without printable text, such as arrows or Enter, return
    // false and are never dropped here.
    const QString t = e->key() == Qt::Key_Backspace ? QStringLiteral("\b") : e->text();
    if (t.isEmpty() || (!t[0].isPrint() && t[0] != QLatin1Char('\b'))) return false;
    bool przyjety = false;
    // If Klawisz throws, `przyjety` keeps its false, so the key is dropped and the cell stays
    // unchanged.
    bezpiecznie([&] { przyjety = cechy().Klawisz(pole, t[0]); });
    return !przyjety;   // a dropped key goes no further
}
