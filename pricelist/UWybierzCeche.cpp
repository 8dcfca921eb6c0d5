/*
 * Shows features beside the values allowed for the current one and returns the pair the user
 * picks. Wybierz sets the symbols, calls OpenTables, runs the dialog and reads the current rows
 * through Wybrana. Moving in the feature list reopens the value list by way of afterScroll and
 * otworzWartosci, except while an arrow key is held, when m_odlaczone puts the reload off until
 * release.
 */
#include "pricelist/UWybierzCeche.h"

#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

#include "common/Common.h"
#include "common/FormPlacement.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "documents/model/UDokumentContext.h"
#include "documents/choosers/UWyborWspolne.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/Guarded.h"
#include "pricelist/KatalogLogika.h"

namespace cennik {

// Gives only the value query its SQL. The feature query depends on TYP_SYMBOL, which the caller
// sets after construction, so OpenTables chooses it.
TFWybierzCeche::TFWybierzCeche(QWidget* owner, TDokumentMainServices& main)
    : QDialog(owner), Cecha_IBQ(main.IBDatabase1()), CechaWartosc_IBQ(main.IBDatabase1()), m_main(main)
{
    setObjectName(QStringLiteral("FWybierzCeche"));
    setWindowTitle(QStringLiteral("Wybierz ceche"));
    setTextId(this, 605);
    Cecha_IBQ.setName(QStringLiteral("Cecha_IBQ"));
    CechaWartosc_IBQ.setName(QStringLiteral("CechaWartosc_IBQ"));
    CechaWartosc_IBQ.setSql(sql::WyborWartosciCechy);

    auto* lay = new QVBoxLayout(this);
    auto* split = new QSplitter(Qt::Horizontal, this);
    Cecha_DBG = new platform::DataGrid(split);
    Cecha_DBG->setObjectName(QStringLiteral("Cecha_DBG"));
    Cecha_DBG->setReadOnly(true);
    Cecha_DBG->setRowSelect(true);
    Cecha_DBG->setTitleSort(false);
    Cecha_DBG->setColumns({platform::column(QStringLiteral("LP"), 96, QStringLiteral("Lp"), 40),
                           platform::column(QStringLiteral("CECHA_SYMBOL"), 389, QStringLiteral("Symbol"), 90),
                           platform::column(QStringLiteral("NAZWA"), 606, QStringLiteral("Cecha"), 180).questionWhenBlank()});
    Cecha_DBG->setDataset(&Cecha_IBQ);
    CechaWartosc_DBG = new platform::DataGrid(split);
    CechaWartosc_DBG->setObjectName(QStringLiteral("CechaWartosc_DBG"));
    CechaWartosc_DBG->setReadOnly(true);
    CechaWartosc_DBG->setRowSelect(true);
    CechaWartosc_DBG->setTitleSort(false);
    CechaWartosc_DBG->setColumns({platform::column(QStringLiteral("LP"), 96, QStringLiteral("Lp"), 40),
                                  platform::column(QStringLiteral("CENNIK_SYMBOL"), 389, QStringLiteral("Symbol"), 90),
                                  platform::column(QStringLiteral("NAZWA"), 115, QStringLiteral("Nazwa"), 220).questionWhenBlank()});
    CechaWartosc_DBG->setDataset(&CechaWartosc_IBQ);
    lay->addWidget(split, 1);
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    Wybierz_Btn = new QPushButton(QStringLiteral("Wybierz"), this);
    Wybierz_Btn->setObjectName(QStringLiteral("Wybierz_Btn"));
    setTextId(Wybierz_Btn, 552);
    Wybierz_Btn->setDefault(true);
    Anuluj_Btn = new QPushButton(QStringLiteral("Anuluj"), this);
    Anuluj_Btn->setObjectName(QStringLiteral("Anuluj_Btn"));
    setTextId(Anuluj_Btn, 13);
    h->addWidget(Wybierz_Btn);
    h->addWidget(Anuluj_Btn);
    lay->addLayout(h);

    connect(Wybierz_Btn, &QPushButton::clicked, this, &QDialog::accept);
    connect(Anuluj_Btn, &QPushButton::clicked, this, &QDialog::reject);
    connect(CechaWartosc_DBG, &platform::DataGrid::cellDoubleClicked, this, [this] { accept(); });
    // The values follow the feature; while an arrow key is held they wait for the feature finally reached.
    Cecha_IBQ.afterScroll = [this](zdb::Dataset&) {
        // Holding an arrow key over 20 features thus runs one value query at the end instead of
        // 20. The guard is needed here because the call comes from a dataset hook, not from a
        // guarded connection.
        if (!m_odlaczone) platform::runGuarded(this, [this] { otworzWartosci(); });
    };
    connect(Cecha_DBG, &platform::DataGrid::arrowKeyDown, this, [this](int) { m_odlaczone = true; });
    platform::connectGuarded(Cecha_DBG, &platform::DataGrid::arrowKeyUp, this, [this](int) {
        // The flag is cleared first, so later scrolling by mouse or code loads values directly
        // again.
        m_odlaczone = false;
        otworzWartosci();
    });

    TranslateForm(this);
    resize(720, 440);
    RestoreFormPlacement(this);
}

TFWybierzCeche::~TFWybierzCeche() = default;

// Reloads the values for the current feature, language and system. Closing comes first, so with no
// feature the value list is left closed instead of showing rows of an earlier feature.
void TFWybierzCeche::otworzWartosci()
{
    CechaWartosc_IBQ.close();
    if (!Cecha_IBQ.isOpen() || Cecha_IBQ.isEmpty()) return;
    CechaWartosc_IBQ.setParam(QStringLiteral("CECHA_SYMBOL"), Cecha_IBQ.field(QStringLiteral("CECHA_SYMBOL")).value());
    CechaWartosc_IBQ.setParam(QStringLiteral("JEZYK"), m_jezyk);
    CechaWartosc_IBQ.setParam(QStringLiteral("SYS_SYMBOL"), SYS_SYMBOL);
    CechaWartosc_IBQ.open();
}

// Takes the language afresh, opens both lists and places the cursors on the symbols passed in. An
// unknown feature symbol leaves the lists where they opened.
void TFWybierzCeche::OpenTables()
{
    m_jezyk = m_main.WybranyJezyk();
    Cecha_IBQ.close();
    Cecha_IBQ.setSql(TYP_SYMBOL.isEmpty() ? sql::WyborCechy : sql::WyborCechyTypu);
    Cecha_IBQ.setParam(QStringLiteral("JEZYK"), m_jezyk);
    // These two parameters are set only for the query that limits features to one type.
    if (!TYP_SYMBOL.isEmpty()) {
        Cecha_IBQ.setParam(QStringLiteral("SYS_SYMBOL"), SYS_SYMBOL);
        Cecha_IBQ.setParam(QStringLiteral("TYP_SYMBOL"), TYP_SYMBOL);
    }
    Cecha_IBQ.open();
    // Loads the values of the first row explicitly. If locate then finds the wanted feature on
    // that same row, its values are already there; if it moves, afterScroll loads the new ones
    // before the value is looked up.
    otworzWartosci();
    if (Cecha_IBQ.locate(QStringLiteral("CECHA_SYMBOL"), CECHA_SYMBOL))
        CechaWartosc_IBQ.locate(QStringLiteral("CENNIK_SYMBOL"), CENNIK_SYMBOL);
}

// Reads the current rows of both lists. A feature without values gives its symbol and name with
// empty item fields; two empty lists give an empty result.
WybranaCecha TFWybierzCeche::Wybrana()
{
    WybranaCecha w;
    if (!Cecha_IBQ.isEmpty()) {
        w.cecha_symbol = Cecha_IBQ.field(QStringLiteral("CECHA_SYMBOL")).asString();
        w.cecha_nazwa = Cecha_IBQ.field(QStringLiteral("NAZWA")).asString();
    }
    if (CechaWartosc_IBQ.isOpen() && !CechaWartosc_IBQ.isEmpty()) {
        // Taken from the value row, so the feature symbol and item symbol come from the same
        // record.
        w.cecha_symbol = CechaWartosc_IBQ.field(QStringLiteral("CECHA_SYMBOL")).asString();
        w.cennik_symbol = CechaWartosc_IBQ.field(QStringLiteral("CENNIK_SYMBOL")).asString();
        w.cennik_nazwa = CechaWartosc_IBQ.field(QStringLiteral("NAZWA")).asString();
    }
    return w;
}

// Accept and reject both end here in Qt, so the placement is stored either way. An error while
// saving it is shown but must not keep the dialog from closing.
void TFWybierzCeche::done(int r)
{
    try {
        SaveFormPlacement(this);
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
    }
    QDialog::done(r);
}

// Cancel gives nullopt, which differs from an accepted result whose symbols may be empty.
std::optional<WybranaCecha> TFWybierzCeche::Wybierz(QWidget* owner, TDokumentMainServices& main,
                                                    const QString& cechaSymbol, const QString& cennikSymbol,
                                                    const QString& sysSymbol, const QString& typSymbol)
{
    TFWybierzCeche f(owner, main);
    f.CECHA_SYMBOL = cechaSymbol;
    f.CENNIK_SYMBOL = cennikSymbol;
    f.SYS_SYMBOL = sysSymbol;
    f.TYP_SYMBOL = typSymbol;
    f.OpenTables();
    if (f.exec() != QDialog::Accepted) return std::nullopt;
    return f.Wybrana();
}

}  // namespace cennik
