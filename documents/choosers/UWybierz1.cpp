/*
 * Lets the user pick a price-list item from two lists, one of groups and one of items. The
 * constructor builds the widgets with provisional SQL; OpenTables needs the caller's fields
 * already set, reopens the groups, rebuilds the item statement for the number of systems and moves
 * both lists to the preselected item. przedOtwarciemPozycji binds the item parameters from the
 * same parsed system list. done keeps an accepted item in a static, which a later OpenTables falls
 * back on. Wybierz runs these steps in order.
 */
#include "documents/choosers/UWybierz1.h"

#include "common/Common.h"
#include "common/FormPlacement.h"
#include "common/Money.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "documents/model/UDokumentContext.h"
#include "documents/choosers/UWyborWspolne.h"
#include "documents/choosers/WyborKatalogu.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Guarded.h"

#include <QSplitter>

QString TFWybierz1::OstatniCennikSymbol;

namespace {

// The price column: currency for items, a plain number for percentages.
platform::GridColumn kolumnaCeny(zdb::Dataset* ds)
{
    platform::GridColumn c = KolumnaWyboru(QStringLiteral("_cena"), QStringLiteral("Cena"), 110, 110);
    c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    // The lambda keeps the raw ds pointer and reads it at display time, so the column may be drawn
    // only while that dataset exists.
    c.displayText = [ds](int row, const QVariant& v) {
        // A missing price gives an empty cell, not a formatted zero.
        if (!v.isValid() || v.isNull()) return QString();
        // The unit comes from the row being drawn, not from the dataset's current row, because the
        // grid draws many rows while one is current.
        const QString jm = ds->valueAt(row, ds->fieldIndex(QStringLiteral("JM"))).toString();
        return TekstCeny(v.toDouble(), jm, ProgramMoneyFormat());
    };
    return c;
}

}  // namespace

TFWybierz1::TFWybierz1(QWidget* owner, TDokumentMainServices& main)
    : TFWyborPozycji(owner, main, QStringLiteral("CENNIK_NAZWA")), Cennik_IBQ(main.IBDatabase1())
{
    setObjectName(QStringLiteral("FWybierz1"));
    Cennik_IBQ.setName(QStringLiteral("Cennik_IBQ"));
    CennikGR_IBQ.setSql(SqlGrup());
    // The statement for zero systems is a placeholder; OpenTables replaces it once ListaSystemow
    // is known.
    Cennik_IBQ.setSql(SqlPozycjiGrupy(0));

    Grupa_DBG = new platform::DataGrid(this);
    Grupa_DBG->setObjectName(QStringLiteral("Grupa_DBG"));
    Grupa_DBG->setReadOnly(true);
    Grupa_DBG->setRowSelect(true);
    Grupa_DBG->setTitleSort(false);
    Grupa_DBG->setColumns({KolumnaWyboru(QStringLiteral("LP"), QStringLiteral("Lp"), 96, 35),
                           KolumnaWyboru(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 109, 190, true)});
    Grupa_DBG->setDataset(&CennikGR_IBQ);

    Cennik_DBG = new platform::DataGrid(this);
    Cennik_DBG->setObjectName(QStringLiteral("Cennik_DBG"));
    Cennik_DBG->setReadOnly(true);
    Cennik_DBG->setRowSelect(true);
    Cennik_DBG->setTitleSort(false);
    Cennik_DBG->setColumns({KolumnaWyboru(QStringLiteral("LP"), QStringLiteral("LP"), 96, 35),
                            KolumnaWyboru(QStringLiteral("CENNIK_SYMBOL"), QStringLiteral("Symbol"), 389, 90),
                            KolumnaWyboru(QStringLiteral("CENNIK_NAZWA"), QStringLiteral("Nazwa"), 115, 220, true),
                            kolumnaCeny(&Cennik_IBQ),
                            KolumnaWyboru(QStringLiteral("JMN"), QStringLiteral("j.m."), 112, 50),
                            KolumnaWyboru(QStringLiteral("VAT"), QStringLiteral("VAT"), 113, 45)});
    Cennik_DBG->setDataset(&Cennik_IBQ);

    rys_Panel = new QWidget(this);
    rys_Panel->setObjectName(QStringLiteral("rys_Panel"));
    rys_Panel->setMinimumWidth(0);
    zbuduj(Grupa_DBG, rys_Panel);

    // FormCreate
    TranslateForm(this);
    ListaSystemow.clear();
    // Placement comes before the pane widths, since they are computed from width().
    RestoreFormPlacement(this);
    int w = UserIni ? UserIni->readInteger(objectName(), QStringLiteral("grupa_dbg.width"), 250) : 250;
    Grupa_DBG->setMinimumWidth(0);
    Grupa_DBG->resize(std::max(50, w), Grupa_DBG->height());
    // A stored width below 50 is raised to 50, so the group list cannot vanish. With a stored 20
    // and a form 800 wide the panes get 50, 600 and 150.
    if (auto* split = findChild<QSplitter*>()) split->setSizes({std::max(50, w), width() - std::max(50, w) - 150, 150});
    Grupa_DBG->setFocus();
}

TFWybierz1::~TFWybierz1()
{
    // FormDestroy
    try {
        // The grids are still alive here, as child widgets are deleted later by the base
        // destructor. Nothing may escape a destructor, or the program would terminate, so a failed
        // save is only reported.
        SaveFormPlacement(this);
        if (UserIni) UserIni->writeInteger(objectName(), QStringLiteral("grupa_dbg.width"), Grupa_DBG->width());
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
}

void TFWybierz1::przedOtwarciemPozycji()
{
    // The items are in the chosen language, whether or not the group has a name row in it.
    Cennik_IBQ.setParam(QStringLiteral("JEZYK"), m_main.WybranyJezyk());
    Cennik_IBQ.setParam(QStringLiteral("DO_OKNA"), DO_OKNA);
    Cennik_IBQ.setParam(QStringLiteral("DO_OFERTY"), DO_OFERTY);
    UstawSystemy(Cennik_IBQ, m_systemy);
}

void TFWybierz1::OpenTables()
{
    // Same condition as pokazujObrazki, so the picture panel takes no room when pictures are off.
    // PARENT_SYMBOL must therefore be set before this call.
    if (PARENT_SYMBOL != QLatin1String("DODATKI")) {
        rys_Panel->setFixedWidth(0);
        rys_Panel->hide();
    }
    // The flag stays up while the groups are reopened and the item statement is swapped, and must
    // be down again before otworzPozycje.
    m_odlaczone = true;
    CennikGR_IBQ.close();
    CennikGR_IBQ.setParam(QStringLiteral("JEZYK"), m_main.WybranyJezyk());
    CennikGR_IBQ.setParam(QStringLiteral("PARENT_SYMBOL"), PARENT_SYMBOL);
    CennikGR_IBQ.open();
    // Parsed once and kept, so that the statement and the values bound in przedOtwarciemPozycji
    // agree in number: two systems give SqlPozycjiGrupy(2) and two values for UstawSystemy.
    m_systemy = RozbierzListeSystemow(ListaSystemow);
    Cennik_IBQ.close();
    Cennik_IBQ.setSql(SqlPozycjiGrupy(static_cast<int>(m_systemy.size())));
    m_odlaczone = false;
    otworzPozycje(true);

    // A symbol given by the caller wins; the remembered one only fills a gap.
    if (CENNIK_SYMBOL.isEmpty()) CENNIK_SYMBOL = OstatniCennikSymbol;
    const QString grupa = DajGrupe(CENNIK_SYMBOL);
    // The group has to be found before its item is looked for. If the symbol has no group, or the
    // group is not in this list, the item search is skipped and the lists stay where they opened.
    if (!grupa.isEmpty() && CennikGR_IBQ.locate(QStringLiteral("GRUPA_SYMBOL"), grupa))
        Cennik_IBQ.locate(QStringLiteral("CENNIK_SYMBOL"), CENNIK_SYMBOL);
}

void TFWybierz1::done(int r)
{
    // A refusal leaves the dialog open and remembers nothing, as QDialog::done is not reached.
    if (odmowZamkniecia()) return;
    // Cancelling keeps the earlier symbol, and so does accepting with an empty list, where there
    // is no row to read.
    if (r == QDialog::Accepted && Cennik_IBQ.isOpen() && !Cennik_IBQ.isEmpty())
        OstatniCennikSymbol = Cennik_IBQ.field(QStringLiteral("CENNIK_SYMBOL")).asString();
    QDialog::done(r);
}

bool TFWybierz1::Wybierz(QWidget* owner, TDokumentMainServices& main, const std::function<void(TFWybierz1&)>& setup,
                         const std::function<void(TFWybierz1&)>& onOk)
{
    // The dialog lives on the stack, so onOk must copy what it needs: the reference and its
    // dataset end with this call.
    TFWybierz1 f(owner, main);
    if (setup) setup(f);
    f.OpenTables();
    const bool ok = f.exec() == QDialog::Accepted;
    if (ok && onOk) onOk(f);
    return ok;
}
