/*
 * Builds and runs the modal dialog that adds or edits one feature with its names and descriptions
 * per language. The constructor configures the datasets, then creates the widgets bound to them.
 * Uruchom picks the key, calls OpenTables and, for a new feature, starts the record before the
 * dialog is shown. The name grid and the description memo share CechaNazwa_IBQ, so the memo
 * follows the grid's current row. Saving goes through Zapisz, which passes both datasets to the
 * base class's ZapiszWzorzec.
 */
#include "pricelist/UCechaEdit.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "common/Common.h"
#include "common/TranslateForm.h"
#include "common/Translate.h"
#include "documents/model/UDokumentContext.h"

namespace cennik {

TFCechaEdit::TFCechaEdit(QWidget* owner, TDokumentMainServices& main)
    : TKatalogEdytor(owner, main), Cecha_IBQ(main.IBDatabase1()), CechaNazwa_IBQ(main.IBDatabase1()),
      Jezyk_IBQ(main.IBDatabase1())
{
    setObjectName(QStringLiteral("FCechaEdit"));
    setWindowTitle(QStringLiteral("Cecha"));
    setTextId(this, 606);
    UstawZbioryEdytoraCechy(Cecha_IBQ, CechaNazwa_IBQ, Jezyk_IBQ);

    UstawBledyRekordu(Cecha_IBQ, bledy::Cecha);
    // The feature is posted before a name (an error shows and stops the insert);
    // the language of a posted name is not remembered.
    UstawNazwy(CechaNazwa_IBQ, bledy::CechaNazwa, QString(), {QStringLiteral("CECHA_SYMBOL")}, Cecha_IBQ,
               [this] { return PostujRekord(Cecha_IBQ); }, false);

    auto* lay = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* ogolne = new QWidget(PageControl1);
    ogolne->setObjectName(QStringLiteral("Ogolne_Tab"));
    auto* ol = new QVBoxLayout(ogolne);
    auto* form = new QFormLayout;
    ol->addLayout(form);
    Symbol_DBEdit = DodajPole(ogolne, form, "Symbol_DBEdit", Cecha_IBQ, QStringLiteral("CECHA_SYMBOL"),
                              QStringLiteral("Symbol"), 389);
    UstawSymbol(Symbol_DBEdit, KlawiszeSymbolu::Pelne);
    Nazwa_DBG = BudujSiatkeNazw(ogolne, CechaNazwa_IBQ, Jezyk_IBQ, Nazwa_DBN, "Nazwa_DBG", "Nazwa_DBN");
    ol->addWidget(Nazwa_DBN);
    ol->addWidget(Nazwa_DBG, 1);
    auto* opisL = new QLabel(QStringLiteral("Opis"), ogolne);
    setTextId(opisL, 118);
    ol->addWidget(opisL);
    Opis_DBMemo = new platform::DBMemo(ogolne);
    Opis_DBMemo->setObjectName(QStringLiteral("Opis_DBMemo"));
    Opis_DBMemo->bind(&CechaNazwa_IBQ, QStringLiteral("OPIS"));
    Opis_DBMemo->setMaximumHeight(80);
    ol->addWidget(Opis_DBMemo);
    PageControl1->addTab(ogolne, QStringLiteral("Ogólne"));
    setTextId(ogolne, 511);
    lay->addWidget(PageControl1, 1);
    BudujPrzyciski(lay);
    TranslateForm(this);
    resize(460, 400);
}

TFCechaEdit::~TFCechaEdit() = default;

void TFCechaEdit::OpenTables()
{
    // The languages are opened first because the pick list of the grid's JEZYK column is read from
    // their rows.
    Jezyk_IBQ.open();
    QStringList lista;
    for (int r = 0; r < Jezyk_IBQ.recordCount(); ++r)
        lista << Jezyk_IBQ.valueAt(r, Jezyk_IBQ.fieldIndex(QStringLiteral("JEZYK"))).toString();
    Nazwa_DBG->column(Nazwa_DBG->columnIndex(QStringLiteral("JEZYK"))).pickList = lista;
    // Closed before the parameter changes, so that the query runs again with the new key. The
    // names are opened after the feature they belong to.
    Cecha_IBQ.close();
    Cecha_IBQ.setParam(QStringLiteral("CECHA_SYMBOL"), CECHA_SYMBOL);
    Cecha_IBQ.open();
    CechaNazwa_IBQ.open();
}

bool TFCechaEdit::Zapisz()
{
    // The feature editor's own text when no name was given.
    return ZapiszWzorzec({&Cecha_IBQ}, CechaNazwa_IBQ, {}, [] { ShowError(QStringLiteral("Nie podano nazwy")); });
}

bool TFCechaEdit::Uruchom(QWidget* owner, TDokumentMainServices& main, TDBAkcja akcja, const QString& cechaSymbol,
                          int lp)
{
    TFCechaEdit f(owner, main);
    // An insert ignores the passed symbol, so the dialog does not start from that existing
    // feature.
    f.CECHA_SYMBOL = akcja == aInsert ? QString() : cechaSymbol;
    f.OpenTables();
    if (akcja == aInsert) {
        // The record can be started only after OpenTables has opened the dataset; LP is then
        // written straight into the new row.
        f.Cecha_IBQ.insert();
        f.Cecha_IBQ.field(QStringLiteral("LP")).setInteger(lp);
    }
    return f.exec() == QDialog::Accepted;
}

}  // namespace cennik
