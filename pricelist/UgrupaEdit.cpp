/*
 * Edits one price-list group together with its names, held in two datasets, while a third supplies
 * the languages offered in the names grid. Uruchom is the way in: it sets the symbols, opens the
 * tables, starts a new record when inserting, and runs the dialog modally. Names depend on their
 * group, so the group record is posted before a name is entered. The symbol field is locked for
 * three built-in top groups and unlocked for a new record.
 */
#include "pricelist/UgrupaEdit.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "common/Common.h"
#include "common/TranslateForm.h"
#include "common/Translate.h"
#include "documents/model/UDokumentContext.h"

namespace cennik {

TFgrupaEdit::TFgrupaEdit(QWidget* owner, TDokumentMainServices& main)
    : TKatalogEdytor(owner, main), CennikGR_IBQ(main.IBDatabase1()), CennikGrNazwa_IBQ(main.IBDatabase1()),
      Jezyk_IBQ(main.IBDatabase1())
{
    setObjectName(QStringLiteral("FgrupaEdit"));
    setWindowTitle(QStringLiteral("Grupa"));
    setTextId(this, 10604);
    UstawZbioryEdytoraGrupy(CennikGR_IBQ, CennikGrNazwa_IBQ, Jezyk_IBQ);
    // Runs on insert and reads PARENT_SYMBOL and LP at that moment, so both have to be set before
    // insert(). It also lifts a lock that openTables may have put on the symbol.
    CennikGR_IBQ.onNewRecord = [this](zdb::Dataset& d) {
        NowaGrupa(d, PARENT_SYMBOL, LP);
        symbolStaly(false);
    };

    // Every error of posting the group gives the symbol field the focus.
    UstawBledyRekordu(CennikGR_IBQ, bledy::Grupa, QString(), QStringLiteral("GRUPA_SYMBOL"));
    // The callback posts the group first. If that is refused it returns false and the focus is not
    // moved to the grid; after a successful post the grid gets the focus.
    UstawNazwy(CennikGrNazwa_IBQ, bledy::GrupaNazwa, QString(), {QStringLiteral("GRUPA_SYMBOL")}, CennikGR_IBQ, [this] {
        if (!PostujRekord(CennikGR_IBQ)) return false;
        Nazwa_DBG->setFocus();
        return true;
    });

    auto* lay = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* ogolne = new QWidget(PageControl1);
    ogolne->setObjectName(QStringLiteral("Ogolne_Tab"));
    auto* ol = new QVBoxLayout(ogolne);
    auto* form = new QFormLayout;
    ol->addLayout(form);
    Symbol_DBEdit = DodajPole(ogolne, form, "Symbol_DBEdit", CennikGR_IBQ, QStringLiteral("GRUPA_SYMBOL"),
                              QStringLiteral("Symbol"), 389);
    UstawSymbol(Symbol_DBEdit, KlawiszeSymbolu::Male);
    Lp_DBEdit = DodajPole(ogolne, form, "Lp_DBEdit", CennikGR_IBQ, QStringLiteral("LP"), QStringLiteral("Lp."), 96);
    Nazwa_DBG = BudujSiatkeNazw(ogolne, CennikGrNazwa_IBQ, Jezyk_IBQ, Nazwa_DBN, "Nazwa_DBG", "Nazwa_DBN");
    ol->addWidget(Nazwa_DBN);
    ol->addWidget(Nazwa_DBG, 1);
    PageControl1->addTab(ogolne, QStringLiteral("Ogólne"));
    setTextId(ogolne, 511);
    lay->addWidget(PageControl1, 1);
    BudujPrzyciski(lay);
    TranslateForm(this);
    resize(500, 380);
}

TFgrupaEdit::~TFgrupaEdit() = default;

// A disabled field would still keep its own base colour, so the palette is switched to the button
// colour too and back again when the symbol is unlocked.
void TFgrupaEdit::symbolStaly(bool staly)
{
    Symbol_DBEdit->setReadOnly(staly);
    Symbol_DBEdit->setEnabled(!staly);
    QPalette p = Symbol_DBEdit->palette();
    p.setColor(QPalette::Base, palette().color(staly ? QPalette::Button : QPalette::Base));
    Symbol_DBEdit->setPalette(p);
}

// Needs GRUPA_SYMBOL and PARENT_SYMBOL set beforehand. The languages are opened first because the
// pick list of the JEZYK column is built from their rows, and the group is closed before its
// parameter changes so that it opens on the new symbol.
void TFgrupaEdit::openTables()
{
    Jezyk_IBQ.open();
    QStringList lista;
    for (int r = 0; r < Jezyk_IBQ.recordCount(); ++r)
        lista << Jezyk_IBQ.valueAt(r, Jezyk_IBQ.fieldIndex(QStringLiteral("JEZYK"))).toString();
    Nazwa_DBG->column(Nazwa_DBG->columnIndex(QStringLiteral("JEZYK"))).pickList = lista;
    CennikGR_IBQ.close();
    CennikGR_IBQ.setParam(QStringLiteral("GRUPA_SYMBOL"), GRUPA_SYMBOL);
    CennikGR_IBQ.open();
    CennikGrNazwa_IBQ.open();
    // Both conditions count: "RABATY" with an empty parent is locked, while a sub-group with the
    // same symbol under some parent stays editable.
    symbolStaly(PARENT_SYMBOL.isEmpty() &&
                (GRUPA_SYMBOL == QLatin1String("DODATKI") || GRUPA_SYMBOL == QLatin1String("USLUGI") ||
                 GRUPA_SYMBOL == QLatin1String("RABATY")));
}

bool TFgrupaEdit::Zapisz()
{
    return ZapiszWzorzec({&CennikGR_IBQ}, CennikGrNazwa_IBQ);
}

bool TFgrupaEdit::Uruchom(QWidget* owner, TDokumentMainServices& main, TDBAkcja akcja, const QString& grupaSymbol,
                          const QString& parentSymbol, int lp)
{
    TFgrupaEdit f(owner, main);
    f.GRUPA_SYMBOL = grupaSymbol;
    f.PARENT_SYMBOL = parentSymbol;
    f.openTables();
    if (akcja == aInsert) {
        // LP goes in before insert(), whose onNewRecord handler copies it to the new record.
        f.LP = lp;
        f.CennikGR_IBQ.insert();
    }
    return f.exec() == QDialog::Accepted;
}

}  // namespace cennik
