/*
 * Lets the user pick the price-list item that serves as the value of one feature, from a list of
 * groups and a list of items. OpenTables needs CECHA_SYMBOL and the other caller fields set; it
 * opens the groups, moves to the group of the preselected item, builds the item statement for the
 * number of systems and only then opens the items. przedOtwarciemPozycji binds that statement's
 * parameters. The constructor and destructor restore and save the form's placement and the width
 * of the group panel, and Wybierz runs the modal sequence.
 */
#include "documents/choosers/UWybierzWartoscCechy.h"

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
#include <QVBoxLayout>

TFWybierzWartoscCechy::TFWybierzWartoscCechy(QWidget* owner, TDokumentMainServices& main)
    : TFWyborPozycji(owner, main, QStringLiteral("NAZWA")), CechaWartosc_IBQ(main.IBDatabase1())
{
    setObjectName(QStringLiteral("FWybierzWartoscCechy"));
    setTextId(this, 0);   // the caller sets the feature's name as caption
    CechaWartosc_IBQ.setName(QStringLiteral("CechaWartosc_IBQ"));
    // The group symbol comes from the item, so a group without a name in the
    // document language still lists its items (its name shows as "?").
    CennikGR_IBQ.setSql(SqlGrupCechy());
    // Provisional statement for no systems; OpenTables sets the one that fits listaSystemow.
    CechaWartosc_IBQ.setSql(SqlWartosciCechy(0));

    // The group grid sits in its own panel, which is what zbuduj receives and whose width is
    // saved. Without margins the grid fills it completely.
    cennikgr_Panel = new QWidget(this);
    cennikgr_Panel->setObjectName(QStringLiteral("cennikgr_Panel"));
    auto* gl = new QVBoxLayout(cennikgr_Panel);
    gl->setContentsMargins(0, 0, 0, 0);
    CennikGr_DBG = new platform::DataGrid(cennikgr_Panel);
    CennikGr_DBG->setObjectName(QStringLiteral("CennikGr_DBG"));
    CennikGr_DBG->setReadOnly(true);
    CennikGr_DBG->setRowSelect(true);
    CennikGr_DBG->setTitleSort(false);
    CennikGr_DBG->setColumns({KolumnaWyboru(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 115, 180, true)});
    CennikGr_DBG->setDataset(&CennikGR_IBQ);
    gl->addWidget(CennikGr_DBG);

    CechaWartosc_DBG = new platform::DataGrid(this);
    CechaWartosc_DBG->setObjectName(QStringLiteral("CechaWartosc_DBG"));
    CechaWartosc_DBG->setReadOnly(true);
    CechaWartosc_DBG->setRowSelect(true);
    CechaWartosc_DBG->setTitleSort(false);
    platform::GridColumn cena = KolumnaWyboru(QStringLiteral("_cena"), QStringLiteral("Cena"), 110, 110);
    cena.alignment = Qt::AlignRight | Qt::AlignVCenter;
    // The lambda captures this pointer and reads JM from the row being drawn, so each price is
    // formatted by its own unit whichever row is current. A null price stays blank.
    zdb::Dataset* ds = &CechaWartosc_IBQ;
    cena.displayText = [ds](int row, const QVariant& v) {
        if (!v.isValid() || v.isNull()) return QString();
        return TekstCeny(v.toDouble(), ds->valueAt(row, ds->fieldIndex(QStringLiteral("JM"))).toString(), ProgramMoneyFormat());
    };
    CechaWartosc_DBG->setColumns({KolumnaWyboru(QStringLiteral("LP"), QStringLiteral("Lp"), 0, 35),
                                  KolumnaWyboru(QStringLiteral("CENNIK_SYMBOL"), QStringLiteral("Symbol"), 389, 90),
                                  KolumnaWyboru(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 115, 220, true), cena,
                                  KolumnaWyboru(QStringLiteral("JMN"), QStringLiteral("j.m."), 112, 50)});
    CechaWartosc_DBG->setDataset(&CechaWartosc_IBQ);

    // A local pointer is enough, because the dialog owns the panel as its parent.
    auto* rysPanel = new QWidget(this);
    rysPanel->setObjectName(QStringLiteral("Rys_Panel"));
    zbuduj(cennikgr_Panel, rysPanel);

    // FormCreate
    TranslateForm(this);
    RestoreFormPlacement(this);
    // The width has a floor of 50, and 200 applies when there is no UserIni or no stored value.
    // With 200 and a form 1000 wide the panes get 200, 650 and 150; width() must already be the
    // restored one.
    const int w = std::max(50, UserIni ? UserIni->readInteger(objectName(), QStringLiteral("cennikgr_Panel"), 200) : 200);
    if (auto* split = findChild<QSplitter*>()) split->setSizes({w, width() - w - 150, 150});
}

TFWybierzWartoscCechy::~TFWybierzWartoscCechy()
{
    // The panel still exists at this point, since the base destructor deletes the children later.
    // The catch keeps a failed save from leaving the destructor, which would end the program.
    try {
        SaveFormPlacement(this);
        if (UserIni) UserIni->writeInteger(objectName(), QStringLiteral("cennikgr_Panel"), cennikgr_Panel->width());
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
}

void TFWybierzWartoscCechy::przedOtwarciemPozycji()
{
    CechaWartosc_IBQ.setParam(QStringLiteral("CECHA_SYMBOL"), CECHA_SYMBOL);
    CechaWartosc_IBQ.setParam(QStringLiteral("JEZYK"), m_main.WybranyJezyk());
    // The list is parsed again here, while the statement was built for the count found in
    // OpenTables. After a change of listaSystemow, OpenTables must therefore run again, or the
    // values would no longer match the statement.
    UstawSystemy(CechaWartosc_IBQ, RozbierzListeSystemow(listaSystemow));
}

void TFWybierzWartoscCechy::OpenTables()
{
    // The flag covers the group query, the move to the preselected group and the change of
    // statement, so it must not be lowered before the last of these.
    m_odlaczone = true;
    CennikGR_IBQ.close();
    CennikGR_IBQ.setParam(QStringLiteral("CECHA_SYMBOL"), CECHA_SYMBOL);
    CennikGR_IBQ.setParam(QStringLiteral("JEZYK"), m_main.WybranyJezyk());
    CennikGR_IBQ.open();
    // The group is settled before the items are opened, so otworzPozycje starts from the right
    // group. Without a known group the list stays on the row where it opened.
    const QString grupa = DajGrupe(CENNIK_SYMBOL);
    if (!grupa.isEmpty()) CennikGR_IBQ.locate(QStringLiteral("GRUPA_SYMBOL"), grupa);
    CechaWartosc_IBQ.close();
    // One statement per number of systems: a list of three gives SqlWartosciCechy(3), an empty one
    // the same statement as in the constructor.
    CechaWartosc_IBQ.setSql(SqlWartosciCechy(static_cast<int>(RozbierzListeSystemow(listaSystemow).size())));
    m_odlaczone = false;
    otworzPozycje(true);
    // Only the caller's symbol is used; no earlier choice is remembered here. If it is not among
    // the opened items, the result is ignored and the dialog still opens.
    CechaWartosc_IBQ.locate(QStringLiteral("CENNIK_SYMBOL"), CENNIK_SYMBOL);
}

bool TFWybierzWartoscCechy::Wybierz(QWidget* owner, TDokumentMainServices& main,
                                    const std::function<void(TFWybierzWartoscCechy&)>& setup,
                                    const std::function<void(TFWybierzWartoscCechy&)>& onOk)
{
    TFWybierzWartoscCechy f(owner, main);
    if (setup) setup(f);
    f.OpenTables();
    const bool ok = f.exec() == QDialog::Accepted;
    // Runs while f still exists, so the callback can read the current row of CechaWartosc_IBQ, but
    // must not keep the reference.
    if (ok && onOk) onOk(f);
    return ok;
}
