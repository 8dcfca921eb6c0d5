/*
 * Changes the system or the features of many windows at once through a modal dialog. WczytajZakres
 * hands the range and the marked windows to m_z, which fills cecha_cds, the dataset the grid
 * shows. F1 or the row button picks a chooser by the type of the current line, and the choice goes
 * back to m_z. Signals of cecha_cds lead to cecha_dsDataChange, which enables OK while changes are
 * counted, and done applies them through Zastosuj. Okno_DBG has to be set before Run for the marks
 * to be read.
 */
#include "documents/window/UZmiana1.h"

#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Common.h"
#include "common/FormPlacement.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "documents/model/DokumentDM.h"
#include "documents/choosers/UWybierzSystem.h"
#include "documents/choosers/UWybierzWartoscCechy.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Guarded.h"

using platform::DataGrid;
using platform::GridColumn;

namespace {

const QColor kSrebrny(0xC0, 0xC0, 0xC0);

}  // namespace

TFZmiana1::TFZmiana1(QWidget* owner, TFDokumentDM& dm) : QDialog(owner), cecha_cds(m_z.cecha_cds), m_z(dm)
{
    setObjectName(QStringLiteral("FZmiana1"));
    setWindowTitle(QStringLiteral("Zmiana wyposażenia okien"));
    setTextId(this, 243);
    resize(560, 480);

    Cecha_dbg = new DataGrid(this);
    Cecha_dbg->setObjectName(QStringLiteral("Cecha_dbg"));
    Cecha_dbg->setRowSelect(true);
    Cecha_dbg->setReadOnly(true);
    Cecha_dbg->setTitleSort(false);
    GridColumn cecha;
    cecha.field = QStringLiteral("_cecha");
    cecha.title = QStringLiteral(" ");
    cecha.width = 170;
    cecha.color = palette().color(QPalette::Button);
    GridColumn nazwa;
    nazwa.field = QStringLiteral("_nazwa");
    nazwa.title = QStringLiteral("Nazwa");
    nazwa.titleId = 115;
    nazwa.width = 345;
    Cecha_dbg->setColumns({cecha, nazwa});
    Cecha_dbg->setDataset(&cecha_cds);
    // Lines on which the windows disagree are silver, changed lines bold.
    Cecha_dbg->cellFontColor = [this](int row, const QString&) {
        const int i = cecha_cds.fieldIndex(QStringLiteral("count"));
        // The changed test comes first: a line with count 3 is silver, and turns black once
        // changed even if its count is still above 1.
        if (m_z.Zmieniona(row)) return QColor(Qt::black);
        return cecha_cds.valueAt(row, i).toInt() > 1 ? kSrebrny : QColor();
    };
    Cecha_dbg->cellBold = [this](int row, const QString&) { return m_z.Zmieniona(row); };

    wybierz_btn = new QToolButton(Cecha_dbg);
    wybierz_btn->setObjectName(QStringLiteral("wybierz_btn"));
    wybierz_btn->setText(QStringLiteral("..."));
    wybierz_btn->setToolTip(QStringLiteral("F1"));
    wybierz_btn->setFocusPolicy(Qt::NoFocus);
    wybierz_btn->setProperty("overlayWidth", 22);
    Cecha_dbg->attachOverlay(wybierz_btn, QStringLiteral("_nazwa"));

    Wybierz_Action1 = new QAction(QStringLiteral("Wybierz"), this);
    Wybierz_Action1->setObjectName(QStringLiteral("Wybierz_Action1"));
    Wybierz_Action1->setShortcut(QKeySequence(Qt::Key_F1));
    Wybierz_Action1->setShortcutContext(Qt::WindowShortcut);
    addAction(Wybierz_Action1);
    platform::connectGuarded(Wybierz_Action1, &QAction::triggered, this, &TFZmiana1::Wybierz_Action1Execute);
    // The button goes through the action, so a click and F1 share one path.
    platform::connectGuarded(wybierz_btn, &QToolButton::clicked, Wybierz_Action1, &QAction::trigger);

    zakres_RG = new QGroupBox(QStringLiteral("Zakres"), this);
    zakres_RG->setObjectName(QStringLiteral("zakres_RG"));
    setTextId(zakres_RG, 458);
    zakres_grupa = new QButtonGroup(this);
    auto* uZakres = new QVBoxLayout(zakres_RG);
    const char* nazwy[2] = {"Tylko zaznaczone pozycje", "Wszystkie pozycje"};
    // The index is both the group id and the place in zakres, and Zakres reads the array by
    // zZaznaczone and zWszystko, so the order of nazwy has to match those values.
    for (int i = 0; i < 2; ++i) {
        zakres[i] = new QRadioButton(QString::fromUtf8(nazwy[i]), zakres_RG);
        zakres[i]->setObjectName(QStringLiteral("zakres_RG_%1").arg(i));
        zakres_grupa->addButton(zakres[i], i);
        uZakres->addWidget(zakres[i]);
    }
    // idClicked answers user clicks only, so this preset loads nothing; the first load is left to
    // Run, once the owner has set Okno_DBG.
    zakres[zWszystko]->setChecked(true);
    platform::connectGuarded(zakres_grupa, &QButtonGroup::idClicked, this, [this] { zakres_RGClick(); });

    PrzyciskiOkAnuluj(this, OK_Btn, Anuluj_Btn, PrzyciskOk::Domyslny);
    OK_Btn->setEnabled(false);
    platform::connectGuarded(OK_Btn, &QPushButton::clicked, this, &QDialog::accept);
    platform::connectGuarded(Anuluj_Btn, &QPushButton::clicked, this, &QDialog::reject);

    auto* przyciski = new QVBoxLayout;
    przyciski->addWidget(OK_Btn);
    przyciski->addWidget(Anuluj_Btn);
    przyciski->addStretch(1);
    auto* dol = new QHBoxLayout;
    dol->addWidget(zakres_RG, 1);
    dol->addLayout(przyciski);
    auto* uklad = new QVBoxLayout(this);
    uklad->addWidget(Cecha_dbg, 1);
    uklad->addLayout(dol);

    // The OK button follows every change of the lines.
    for (auto sygnal : {&zdb::Dataset::rowChanged, &zdb::Dataset::rowInserted, &zdb::Dataset::rowRemoved})
        connect(&cecha_cds, sygnal, this, [this] { cecha_dsDataChange(); });
    connect(&cecha_cds, &zdb::Dataset::dataReset, this, [this] { cecha_dsDataChange(); });

    TranslateForm(this);
    // These two captions get no text id above, so they are fetched by number; in Polish the
    // literals stay.
    if (UiLanguageCode != QLatin1String("PL")) {
        zakres[zZaznaczone]->setText(Translate(QString(), 199));
        zakres[zWszystko]->setText(Translate(QString(), 122));
    }
    RestoreFormPlacement(this);
    m_z.zmienionoSystem = false;
}

TFZmiana1::~TFZmiana1()
{
    // An exception leaving a destructor would end the program, so a failure to save the placement
    // is only shown.
    try {
        SaveFormPlacement(this);
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
}

TZakres TFZmiana1::Zakres() const
{
    return zakres[zZaznaczone]->isChecked() ? zZaznaczone : zWszystko;
}

void TFZmiana1::Run()
{
    WczytajZakres();
}

// Reloads the lines for the range now chosen. Marks are gathered for both ranges, and in a
// multi-select grid without marks the current row gets marked, which changes the caller's own
// grid. Without a grid or dataset Zaznaczone stays empty.
void TFZmiana1::WczytajZakres()
{
    m_z.Zakres = Zakres();
    m_z.Zaznaczone.clear();
    if (Okno_DBG && Okno_DBG->dataset()) {
        // No marked window: the current one is marked.
        if (Okno_DBG->multiSelect() && Okno_DBG->markCount() == 0 && Okno_DBG->currentRow() >= 0)
            Okno_DBG->setMarked(Okno_DBG->currentRow(), true);
        m_z.Zaznaczone = Okno_DBG->markedBookmarks();
    }
    platform::runGuarded(this, [this] { m_z.WczytajZakres(); });
    // Called directly so that OK is right even when the load failed or raised no signal.
    cecha_dsDataChange();
}

void TFZmiana1::zakres_RGClick()
{
    WczytajZakres();
}

void TFZmiana1::cecha_dsDataChange()
{
    OK_Btn->setEnabled(m_z.LiczbaZmian() > 0);
}

void TFZmiana1::Wybierz_Action1Execute()
{
    // An empty or closed dataset has no current line to read typcechy from, so nothing opens.
    if (!cecha_cds.isOpen() || cecha_cds.isEmpty()) return;
    if (cecha_cds.field(QStringLiteral("typcechy")).asInteger() == tzSystem) WybierzSystem();
    else WybierzWartoscCechy();
    Cecha_dbg->setFocus();
}

// The first callback sets the chooser up from the current line, the second passes the chosen
// system to m_z.
void TFZmiana1::WybierzSystem()
{
    platform::runGuarded(this, [this] {
        TFWybierzSystem::Wybierz(
            this, m_z.dm().mainDM(),
            [this](TFWybierzSystem& f) {
                f.SYS_SYMBOL = cecha_cds.field(QStringLiteral("sys_symbol")).asString();
                f.TYP = QStringLiteral("%");
            },
            [this](TFWybierzSystem& f) {
                m_z.WybranoSystem(f.Wybrany());
            });
    });
}

void TFZmiana1::WybierzWartoscCechy()
{
    platform::runGuarded(this, [this] {
        const QString systemy = m_z.dm().DajListeSystemowWDok();
        TFWybierzWartoscCechy::Wybierz(
            this, m_z.dm().mainDM(),
            [&](TFWybierzWartoscCechy& f) {
                f.CECHA_SYMBOL = cecha_cds.field(QStringLiteral("cecha_symbol")).asString();
                f.CENNIK_SYMBOL = cecha_cds.field(QStringLiteral("cennik_symbol")).asString();
                f.listaSystemow = systemy;
                f.setWindowTitle(cecha_cds.field(QStringLiteral("cecha_nazwa")).asString());
            },
            [this](TFWybierzWartoscCechy& f) {
                // Both values come from the chooser's current row, so the CENNIK_SYMBOL passed on
                // can differ from the one the line started with.
                zdb::Dataset& w = f.CechaWartosc_IBQ;
                m_z.WybranoWartoscCechy(w.field(QStringLiteral("CENNIK_SYMBOL")).asString(),
                                        w.field(QStringLiteral("NAZWA")).asString());
            });
    });
}

void TFZmiana1::done(int r)
{
    // Only a run that was applied closes as OK: a failed run has shown its
    // error and been rolled back, so the document is left as it was.
    if (r == QDialog::Accepted) {
        // Starts false so that an exception caught by the guard counts as not applied: Zastosuj
        // throws, the flag stays false, r becomes Rejected and ZmienOkna returns false.
        bool zastosowano = false;
        platform::runGuarded(this, [&] { zastosowano = m_z.Zastosuj(); });
        if (!zastosowano) r = QDialog::Rejected;
    }
    QDialog::done(r);
}

// False covers both a cancel and a failed run; Wycofano tells them apart and is read while f still
// exists. Okno_DBG is set before Run, since Run reads the marks.
bool ZmienOkna(QWidget* okno, TFDokumentDM& dm, platform::DataGrid* oknoDbg, bool* wycofano)
{
    TFZmiana1 f(okno, dm);
    f.Okno_DBG = oknoDbg;
    f.Run();
    const bool ok = f.exec() == QDialog::Accepted;
    if (wycofano) *wycofano = f.zmiana().Wycofano;
    return ok;
}
