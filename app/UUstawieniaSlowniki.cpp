// The pages of the settings window that edit the lookup tables: currencies,
// VAT rates, languages, units and payment kinds.

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/MainDM.h"
#include "app/UUstawienia.h"
#include "app/UstawieniaLogika.h"
#include "common/Common.h"
#include "common/Translate.h"
#include "controls/KXCheckBoxIniFile.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/MessageService.h"

using platform::DataGrid;
using platform::DbNavigator;
using platform::GridColumn;

namespace {

// Takes the row as an argument, so painting and list filling can read any row without moving the
// dataset's current one.
QVariant wartosc(zdb::Dataset& ds, int row, const char* field)
{
    return ds.valueAt(row, ds.fieldIndex(QString::fromLatin1(field)));
}

// A question answered Yes or No (No by default).
bool potwierdz(QWidget* form, const QString& text)
{
    return platform::messageService().ask(platform::MessageIcon::Question, form->windowTitle(), text,
                                          platform::MessageButtons::YesNo, platform::MessageAnswer::No) ==
           platform::MessageAnswer::Yes;
}

// A grid with its navigator above it.
void gridPage(QWidget* w, QVBoxLayout* l, DataGrid*& grid, DbNavigator*& nav, zdb::Dataset* ds, const char* name)
{
    // Fills the caller's pointers, which are members of the window, while the page widget owns
    // both controls. The name gives the object names: "Vat" becomes Vat_DBG and Vat_Nav.
    grid = new DataGrid(w);
    grid->setObjectName(QString::fromLatin1(name) + QStringLiteral("_DBG"));
    grid->setDataset(ds);
    nav = new DbNavigator(w);
    nav->setObjectName(QString::fromLatin1(name) + QStringLiteral("_Nav"));
    nav->setDataset(ds);
    nav->setConfirmDelete(QString());   // the form asks its own questions
    // Navigator hints stay on only when the interface language is Polish.
    if (UiLanguageCode != QLatin1String("PL")) nav->setHintsEnabled(false);
    l->addWidget(nav);
    l->addWidget(grid, 1);
}

// The DEF column drawn as a mark.
void defColumn(DataGrid* grid, zdb::Dataset* ds)
{
    // The handler keeps the dataset pointer, so the dataset must live as long as the grid can
    // paint. Other columns go straight to the default drawing.
    grid->drawCell = [ds](QPainter& p, const QRect& r, int row, const QString& field, int,
                          const std::function<void()>& drawDefault) {
        if (field != QLatin1String("DEF")) { drawDefault(); return; }
        // The cell is always filled white, so the selection colour does not show in this column.
        p.fillRect(r, Qt::white);
        // Only the value 1 gets image 23. Zero and an empty field both convert to something other
        // than 1 and get image 43.
        const int img = wartosc(*ds, row, "DEF").toInt() == 1 ? 23 : 43;
        // Centres a mark 16 pixels high: in a row 22 pixels high it starts 3 pixels below the top.
        platform::MainImageList1().draw(p, r.left() + 2, r.top() + (r.height() - 16) / 2, img);
    };
}

// The columns of a names grid: the name and its language, picked from the languages.
void nazwyColumns(TFUstawienia& f, DataGrid* grid)
{
    // The language is picked from the list instead of typed freely, so that a name refers to a
    // language that exists.
    GridColumn c1;
    c1.field = QStringLiteral("NAZWA");
    c1.title = QStringLiteral("Nazwa");
    c1.titleId = 115;
    c1.width = 220;
    GridColumn c2;
    c2.field = QStringLiteral("JEZYK");
    c2.title = QStringLiteral("Język");
    c2.titleId = 10600;
    // The columns must be set before the handler below can run, because it addresses the language
    // column by its position, 1. Reordering the columns means changing that index too.
    grid->setColumns({c1, c2});
    // Refills the pick list whenever the language list is reset. The pages are built before otworz
    // opens that dataset, so the connection is already in place by then. With the grid as context,
    // it ends when the grid is destroyed.
    QObject::connect(&f.Jezyk_IBQ, &zdb::Dataset::dataReset, grid, [&f, grid] {
        QStringList lng;
        for (int r = 0; r < f.Jezyk_IBQ.recordCount(); ++r) lng << wartosc(f.Jezyk_IBQ, r, "JEZYK").toString();
        grid->column(1).pickList = lng;
    });
}

// A page of symbols with their names per language beside them; answers
// the page and the symbol column titled "<name> (symbol)".
QWidget* stronaZNazwami(TFUstawienia& f, DataGrid*& grid, DbNavigator*& nav, zdb::Dataset* ds, const char* nazwa,
                        DataGrid*& nazwyGrid, DbNavigator*& nazwyNav, zdb::Dataset* nazwy, const char* nazwaNazw,
                        const QString& symbol, const char* tytul, int tytulId, GridColumn& c1)
{
    // Created without a parent; the caller's addTab gives it to the tab control, which then owns
    // the page and everything on it.
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    auto* l1 = new QVBoxLayout;
    auto* l2 = new QVBoxLayout;
    l->addLayout(l1);
    // All spare width goes to the names side, since the symbol side has no stretch.
    l->addLayout(l2, 2);
    gridPage(w, l1, grid, nav, ds, nazwa);
    gridPage(w, l2, nazwyGrid, nazwyNav, nazwy, nazwaNazw);
    nazwyColumns(f, nazwyGrid);
    // Only the field and title are filled in. The caller may still add a width or further columns,
    // and has to call setColumns itself.
    c1.field = symbol;
    // The title is put together in the interface language here, so no titleId is given. For units
    // the Polish result is "J.m. (symbol)".
    c1.title = UiLanguageCode == QLatin1String("PL")
                   ? QString::fromUtf8(tytul) + QStringLiteral(" (symbol)")
                   : Translate(QString::fromUtf8(tytul), tytulId) + QStringLiteral(" (") +
                         Translate(QStringLiteral("Symbol"), 389) + QLatin1Char(')');
    return w;
}

}  // namespace

// Currencies.
void TFUstawienia::zbudujWaluty()
{
    // The settings row, needed only for the auxiliary currency below the grid; the currencies
    // themselves come from Waluta_IBQ.
    zdb::Dataset* u = &FMainDM->Ustawienia_IBQ;
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    gridPage(w, l, Waluta_DBG, Waluta_Nav, &Waluta_IBQ, "Waluta");
    GridColumn c1;
    c1.field = QStringLiteral("WALUTA");
    c1.title = QStringLiteral("Waluta");
    c1.titleId = 37;
    GridColumn c2;
    c2.field = QStringLiteral("KURS");
    c2.title = QStringLiteral("Kurs");
    c2.titleId = 39;
    c2.width = 160;
    c2.numberKind = platform::NumberKind::Rate;
    // Shows the rate followed by the WALUTA1 text of the same row. A row without a rate shows
    // nothing, not a lone currency symbol.
    c2.displayText = [this](int row, const QVariant& v) {
        if (v.isNull()) return QString();
        return platform::formatNumber(v, platform::NumberKind::Rate) + QLatin1Char(' ') +
               wartosc(Waluta_IBQ, row, "WALUTA1").toString();
    };
    Waluta_DBG->setColumns({c1, c2});
    // The base currency (rate 1) in bold.
    Waluta_DBG->drawCell = [this](QPainter& p, const QRect& r, int row, const QString& field, int state,
                                  const std::function<void()>& drawDefault) {
        // A missing rate converts to 0, so a new row is drawn normally until its rate is exactly
        // 1.
        if (wartosc(Waluta_IBQ, row, "KURS").toDouble() != 1.0) {
            drawDefault();
            return;
        }
        // The default drawing is skipped for this row, so the selection background and text
        // colours have to be applied here as well.
        const bool selected = state & platform::gcsSelected;
        const QPalette& pal = Waluta_DBG->palette();
        p.fillRect(r, selected ? pal.highlight() : pal.base());
        p.setPen(selected ? pal.highlightedText().color() : pal.text().color());
        QFont f = Waluta_DBG->font();
        f.setBold(true);
        p.setFont(f);
        // A field without a column gives an index below zero; the text is then empty and
        // left-aligned, and the model is not asked.
        const int col = Waluta_DBG->columnIndex(field);
        const QVariant wyrownanie =
            col < 0 ? QVariant() : Waluta_DBG->gridModel()->data(Waluta_DBG->gridModel()->index(row, col), Qt::TextAlignmentRole);
        // The horizontal alignment is taken from the model, so bold rows line up with the normally
        // drawn ones.
        p.drawText(r.adjusted(3, 0, -3, 0),
                   static_cast<int>(wyrownanie.isValid() ? wyrownanie.value<Qt::Alignment>() : Qt::Alignment(Qt::AlignLeft)) |
                       Qt::AlignVCenter,
                   col < 0 ? QString() : Waluta_DBG->gridModel()->displayText(row, col));
    };
    // Answering false stops the navigator's action. Only Delete asks; the other buttons pass at
    // once.
    Waluta_Nav->beforeAction = [this](DbNavigator::Button b) {
        if (b != DbNavigator::Delete) return true;
        return potwierdz(this, Translate(QStringLiteral("Czy chcesz usunąc wybraną walutę?"), 103));
    };
    auto* row = new QHBoxLayout;
    row->addWidget(etykieta(QStringLiteral("Waluta pomocnicza"), 388, w));
    auto* w2 = new platform::DBLookupCombo(w);
    w2->setObjectName(QStringLiteral("Waluta2_Combo"));
    // The choice is stored in WALUTA2 of the settings row, not in the currency table, and is
    // posted by Zapisz together with that row.
    w2->bind(u, QStringLiteral("WALUTA2"));
    // Both field arguments are WALUTA, so the text picked is also the value stored. The list uses
    // the same dataset as the grid above.
    w2->setList(&Waluta_IBQ, QStringLiteral("WALUTA"), QStringLiteral("WALUTA"));
    row->addWidget(w2);
    row->addStretch(1);
    l->addLayout(row);
    PageControl1->addTab(w, QStringLiteral("Waluta"));
    setTextId(w, 37);
}

// VAT rates.
void TFUstawienia::zbudujVat()
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    gridPage(w, l, Vat_DBG, Vat_Nav, &Vat_IBQ, "Vat");
    GridColumn c1;
    c1.field = QStringLiteral("VAT");
    c1.title = QStringLiteral("VAT");
    c1.numberKind = platform::NumberKind::Percent;
    GridColumn c2;
    c2.field = QStringLiteral("DEF");
    c2.title = QStringLiteral("DEF");
    // The flag cannot be typed in. A click on the cell goes to VatDefKlik, which can also change
    // what the other rates hold.
    c2.readOnly = true;
    c2.width = 40;
    Vat_DBG->setColumns({c1, c2});
    defColumn(Vat_DBG, &Vat_IBQ);
    platform::connectGuarded(Vat_DBG, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        // The column is recognised by its field, so the click keeps working if the columns are
        // reordered.
        if (Vat_DBG->column(i.column()).field == QLatin1String("DEF")) VatDefKlik();
    });
    Vat_Nav->beforeAction = [this](DbNavigator::Button b) {
        if (b != DbNavigator::Delete) return true;
        return potwierdz(this, Translate(QStringLiteral("Czy chcesz usunąc wybrany VAT?"), 103));
    };
    // This option lives in the user INI and not in the database. Section and ident must be set
    // here, because otworz later finds the box and loads its value by them.
    auto* c = new TKXCheckBoxInifile(w);
    c->setObjectName(QStringLiteral("DomyslnyVat_CheckBox"));
    c->setText(QStringLiteral("Użyj domyślnej stawki VAT podczas wyceny"));
    setTextId(c, 9623);
    c->setSection(QStringLiteral("opcje"));
    c->setIdent(QStringLiteral("wycena_domyslny_vat"));
    l->addWidget(c);
    PageControl1->addTab(w, QStringLiteral("VAT"));
    setTextId(w, 33);
}

// Languages (in the default transaction, saved with the settings).
void TFUstawienia::zbudujJezyki()
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    // Uses the editable language table of the main data module. The window's own Jezyk_IBQ is a
    // separate dataset that only feeds the pick lists of the names grids.
    gridPage(w, l, Jezyk_DBG, Jezyk_Nav, &FMainDM->Jezyk_IBQ, "Jezyk");
    GridColumn c1;
    c1.field = QStringLiteral("JEZYK");
    c1.title = QStringLiteral("JEZYK");
    Jezyk_DBG->setColumns({c1});
    Jezyk_Nav->beforeAction = [this](DbNavigator::Button b) {
        if (b != DbNavigator::Delete) return true;
        // Two translated sentences are joined by a line break: first the warning that all names in
        // the language will go, then the question whether to continue.
        const bool tak = potwierdz(this, Translate(QStringLiteral("Wszystkie nazwy w wybranym języku zostaną usunięte."), 540) +
                                             QLatin1Char('\r') + Translate(QStringLiteral("Czy chcesz kontynuować?"), 529));
        // The change is recorded as soon as the user agrees, before the navigator deletes the row,
        // so closing will offer to save or roll back.
        if (tak) FBylaZmiana = true;
        return tak;
    };
    PageControl1->addTab(w, QStringLiteral("Języki"));
    setTextId(w, 10601);
}

// Units.
void TFUstawienia::zbudujJm()
{
    GridColumn c1;
    // The helper sets the grid and navigator members through references, so Jm_DBG and Jm_Nav can
    // be used only after this call.
    QWidget* w = stronaZNazwami(*this, Jm_DBG, Jm_Nav, &Jm_IBQ, "Jm", JmNazwa_DBG, JmNazwa_Nav, &JmNazwa_IBQ, "JmNazwa",
                                QStringLiteral("JM"), "J.m.", 112, c1);
    Jm_DBG->setColumns({c1});
    Jm_Nav->beforeAction = [this](DbNavigator::Button b) {
        // Runs for every button. Moving the focus to the grid first takes it out of any other
        // control before the navigator acts.
        Jm_DBG->setFocus();
        if (b != DbNavigator::Delete) return true;
        // Refused before the question, so the user is not asked to confirm a deletion that the
        // dataset's beforeDelete handler would stop anyway.
        if (JmWbudowana(Jm_IBQ.field(QStringLiteral("JM")).asString())) return false;
        return potwierdz(this, Translate(QStringLiteral("Czy chcesz usunąc wybranę J.m.?"), 103));
    };
    PageControl1->addTab(w, QStringLiteral("J.m."));
    setTextId(w, 112);
}

// Payment kinds.
void TFUstawienia::zbudujPlatnosci()
{
    GridColumn c1;
    // The same layout as the units page, linked by PLATNOSC_SYMBOL; only the DEF column and the
    // click on it are added here.
    QWidget* w = stronaZNazwami(*this, Platnosc_DBG, Platnosc_Nav, &Platnosc_IBQ, "Platnosc", PlatnoscNazwa_DBG,
                                PlatnoscNazwa_Nav, &PlatnoscNazwa_IBQ, "PlatnoscNazwa",
                                QStringLiteral("PLATNOSC_SYMBOL"), "Płatność", 235, c1);
    // Must follow the helper call and precede setColumns, which hands the finished column to the
    // grid.
    c1.width = 140;
    GridColumn c2;
    c2.field = QStringLiteral("DEF");
    c2.title = QStringLiteral("DEF");
    // As with VAT, the default is changed by a click through PlatnoscDefKlik, not by editing the
    // cell.
    c2.readOnly = true;
    c2.width = 40;
    Platnosc_DBG->setColumns({c1, c2});
    defColumn(Platnosc_DBG, &Platnosc_IBQ);
    platform::connectGuarded(Platnosc_DBG, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        if (Platnosc_DBG->column(i.column()).field == QLatin1String("DEF")) PlatnoscDefKlik();
    });
    Platnosc_Nav->beforeAction = [this](DbNavigator::Button b) {
        Platnosc_DBG->setFocus();
        if (b != DbNavigator::Delete) return true;
        // Unlike units, no payment kind is protected here; a deletion the database refuses is
        // reported by the onDeleteError handler.
        return potwierdz(this, Translate(QStringLiteral("Czy chcesz usunąc wybrany rodzaj płatności?"), 103));
    };
    // Only moves the focus. It answers true for each button, Delete included, so this handler asks
    // no question before a name is removed.
    PlatnoscNazwa_Nav->beforeAction = [this](DbNavigator::Button) { PlatnoscNazwa_DBG->setFocus(); return true; };
    PageControl1->addTab(w, QStringLiteral("Płatności"));
    setTextId(w, 10603);
}

