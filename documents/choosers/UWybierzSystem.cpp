/*
 * Shows a list of systems that a combo box narrows by kind, and hands the chosen row over as a
 * TWybranySystem. OpenTables restores the remembered kind, lets Typ_s_CBChange run the query and
 * then looks for the preselected system; later changes of the combo box go through the same
 * Typ_s_CBChange. done stores the current system and kind in statics on OK and on cancel alike, so
 * the next dialog starts from them. Wybierz wraps the whole sequence and shows nothing if the list
 * fails to open.
 */
#include "documents/choosers/UWybierzSystem.h"

#include "documents/positions/OknoEdit1Logika.h"

#include "common/Common.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "documents/model/UDokumentContext.h"
#include "documents/choosers/UWyborWspolne.h"
#include "documents/choosers/WyborKatalogu.h"
#include "platform/ui/Guarded.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

// Shared by all instances for the life of the program. Empty means that no system has been
// remembered yet, and kind 0 is the first combo entry, everything.
QString TFWybierzSystem::OstatniSystem;
int TFWybierzSystem::OstatniRodzajSystemu = 0;

TFWybierzSystem::TFWybierzSystem(QWidget* owner, TDokumentMainServices& main)
    : QDialog(owner), System_IBQ(main.IBDatabase1()), m_main(main)
{
    setObjectName(QStringLiteral("FWybierzSystem"));
    setWindowTitle(QStringLiteral("System"));
    setTextId(this, 97);
    resize(420, 420);
    System_IBQ.setName(QStringLiteral("System_IBQ"));
    System_IBQ.setSql(SqlSystemow());

    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Typ:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    setTextId(Label1, 124);
    Typ_s_CB = new QComboBox(this);
    Typ_s_CB->setObjectName(QStringLiteral("Typ_s_CB"));
    // The order matters, not the texts: the index goes to ParametrRodzaju and is remembered in
    // OstatniRodzajSystemu. Moving an entry would change what an index selects.
    Typ_s_CB->addItems({Translate(QStringLiteral("<wszystko>"), 9767), Translate(QStringLiteral("PCV"), 446),
                        Translate(QStringLiteral("Aluminium"), 448), Translate(QStringLiteral("Drewno"), 447),
                        Translate(QStringLiteral("Rolety"), 449)});
    top->addWidget(Label1);
    top->addWidget(Typ_s_CB, 1);
    lay->addLayout(top);

    system_DBG = new platform::DataGrid(this);
    system_DBG->setObjectName(QStringLiteral("system_DBG"));
    system_DBG->setReadOnly(true);
    system_DBG->setRowSelect(true);
    system_DBG->setTitleSort(false);
    system_DBG->setColumns({KolumnaWyboru(QStringLiteral("LP"), QStringLiteral("LP"), 96, 40),
                            KolumnaWyboru(QStringLiteral("SYS_SYMBOL"), QStringLiteral("Symbol"), 389, 110),
                            KolumnaWyboru(QStringLiteral("SYSTEM_NAZWA"), QStringLiteral("System"), 97, 220, true)});
    system_DBG->setDataset(&System_IBQ);
    lay->addWidget(system_DBG, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Wybierz_Btn = new QPushButton(QStringLiteral("Wybierz"), this);
    Wybierz_Btn->setObjectName(QStringLiteral("Wybierz_Btn"));
    setTextId(Wybierz_Btn, 552);
    Wybierz_Btn->setDefault(true);
    Anuluj_Btn = new QPushButton(QStringLiteral("Anuluj"), this);
    Anuluj_Btn->setObjectName(QStringLiteral("Anuluj_Btn"));
    setTextId(Anuluj_Btn, 13);
    buttons->addWidget(Wybierz_Btn);
    buttons->addWidget(Anuluj_Btn);
    lay->addLayout(buttons);

    platform::connectGuarded(Wybierz_Btn, &QPushButton::clicked, this, &QDialog::accept);
    platform::connectGuarded(Anuluj_Btn, &QPushButton::clicked, this, &QDialog::reject);
    // activated fires only when the user picks an entry, not on setCurrentIndex, which is why
    // OpenTables calls Typ_s_CBChange itself.
    platform::connectGuarded(Typ_s_CB, &QComboBox::activated, this, [this] { Typ_s_CBChange(); });
    // Clicking the button in code sends a double click down the same guarded accept path as the
    // button itself.
    platform::connectGuarded(system_DBG, &platform::DataGrid::cellDoubleClicked, this, [this] { Wybierz_Btn->click(); });
    WybierzEnterem(system_DBG, Wybierz_Btn);

    // FormCreate
    TranslateForm(this);
    CzytajRozmiarWyboru(this);
}

TFWybierzSystem::~TFWybierzSystem() = default;

void TFWybierzSystem::OpenTables()
{
    // Blanks count as no symbol, so the last system looked at is preselected instead.
    if (SYS_SYMBOL.trimmed().isEmpty()) SYS_SYMBOL = OstatniSystem;
    System_IBQ.close();
    System_IBQ.setParam(QStringLiteral("TYP"), TYP);
    // The preselected symbol is not bound to the query; it serves only for the locate at the end.
    System_IBQ.setParam(QStringLiteral("SYS_SYMBOL"), QStringLiteral("%"));
    System_IBQ.setParam(QStringLiteral("JEZYK"), m_main.WybranyJezyk());
    // Keeps the index within the list: with five entries the range is 0 to 4, so a stored 7 would
    // become 4 and -1 would become 0.
    Typ_s_CB->setCurrentIndex(std::clamp(OstatniRodzajSystemu, 0, Typ_s_CB->count() - 1));
    Typ_s_CBChange();
    // This needs the rows that Typ_s_CBChange has just opened. A system left out by the remembered
    // kind is not found, and the result is not checked, so the dialog still opens.
    System_IBQ.locate(QStringLiteral("sys_symbol"), SYS_SYMBOL);
}

void TFWybierzSystem::Typ_s_CBChange()
{
    // The query is closed, given its new kind and opened again, so the rows always match the combo
    // box. Focus then returns to the list for keyboard selection.
    System_IBQ.close();
    System_IBQ.setParam(QStringLiteral("TYP"), ParametrRodzaju(Typ_s_CB->currentIndex()));
    System_IBQ.open();
    system_DBG->setFocus();
}

void TFWybierzSystem::done(int r)
{
    // FormClose, whatever the result.
    if (System_IBQ.isOpen() && !System_IBQ.isEmpty())
        OstatniSystem = System_IBQ.field(QStringLiteral("SYS_SYMBOL")).asString();
    // Stored even when the list is empty, while OstatniSystem then keeps its earlier value. A kind
    // without systems thus does not wipe the remembered system.
    OstatniRodzajSystemu = Typ_s_CB->currentIndex();
    ZapiszRozmiarWyboru(this);
    QDialog::done(r);
}

bool TFWybierzSystem::Wybierz(QWidget* owner, TDokumentMainServices& main, const std::function<void(TFWybierzSystem&)>& setup,
                              const std::function<void(TFWybierzSystem&)>& onOk)
{
    TFWybierzSystem f(owner, main);
    if (setup) setup(f);
    // A list that cannot be read is not shown; the error is.
    if (!platform::runGuarded(&f, [&] { f.OpenTables(); })) return false;
    // Reached only with an open list. After a failed opening done does not run, so the remembered
    // system and kind stay as they were.
    const bool ok = f.exec() == QDialog::Accepted;
    if (ok && onOk) onOk(f);
    return ok;
}

// Needs System_IBQ open and standing on a row, as it is when onOk runs after a choice. The values
// are copied into the result, which can outlive the dialog.
TWybranySystem TFWybierzSystem::Wybrany()
{
    zdb::Dataset& s = System_IBQ;
    TWybranySystem w;
    w.sysSymbol = s.field(QStringLiteral("SYS_SYMBOL")).asString();
    w.nazwa = s.field(QStringLiteral("SYSTEM_NAZWA")).asString();
    // The kind of the row itself as a number, not the dialog's TYP member, which is a text
    // pattern.
    w.typ = s.field(QStringLiteral("TYP")).asInteger();
    w.rabat1 = s.field(QStringLiteral("RABAT1")).asDouble();
    w.rabat2 = s.field(QStringLiteral("RABAT2")).asDouble();
    w.rabat3 = s.field(QStringLiteral("RABAT3")).asDouble();
    return w;
}
