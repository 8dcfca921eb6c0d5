/*
 * Lets the user pick price-list items through three linked grids: groups, their subgroups and the
 * items in them. Each dataset is the master of the next, so moving in one grid renews those after
 * it. Wybierz sets the symbol and language, calls OpenTables to place the cursors, runs the dialog
 * and collects symbols through Wybrane. The widths of the two group panels are read from UserIni
 * at construction and written back in done.
 */
#include "pricelist/UWybierzWartosc.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QPainter>
#include <QVBoxLayout>

#include "common/Common.h"
#include "common/FormPlacement.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "documents/model/UDokumentContext.h"
#include "documents/choosers/UWyborWspolne.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/ImageList.h"
#include "pricelist/KatalogLogika.h"

namespace cennik {

// Makes a grid for choosing whole rows: no editing, no sorting by title. The parent widget owns
// it, so callers do not delete it.
static platform::DataGrid* siatka(QWidget* parent, const char* name)
{
    auto* g = new platform::DataGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setReadOnly(true);
    g->setRowSelect(true);
    g->setTitleSort(false);
    return g;
}

// Prepares the three queries and the layout. No dataset is opened here, because the language
// parameter is known only when OpenTables runs.
TFWybierzWartosc::TFWybierzWartosc(QWidget* owner, TDokumentMainServices& main)
    : QDialog(owner), Gr_IBQ(main.IBDatabase1()), CennikGr_IBQ(main.IBDatabase1()), Cennik_IBQ(main.IBDatabase1()),
      m_main(main)
{
    setObjectName(QStringLiteral("FWybierzWartosc"));
    setWindowTitle(QStringLiteral("Cennik"));
    setTextId(this, 6);
    Gr_IBQ.setName(QStringLiteral("Gr_IBQ"));
    Gr_IBQ.setSql(sql::WyborGr);
    CennikGr_IBQ.setName(QStringLiteral("CennikGr_IBQ"));
    CennikGr_IBQ.setSql(sql::WyborPodgrupy);
    // Subgroups follow the current group, and below, items follow the current subgroup. The locate
    // calls in OpenTables depend on this chain.
    CennikGr_IBQ.setMaster(&Gr_IBQ);
    Cennik_IBQ.setName(QStringLiteral("Cennik_IBQ"));
    Cennik_IBQ.setSql(sql::WyborPozycje);
    Cennik_IBQ.setMaster(&CennikGr_IBQ);

    auto* lay = new QVBoxLayout(this);
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    Gr_Panel = new QWidget(Splitter1);
    Gr_Panel->setObjectName(QStringLiteral("Gr_Panel"));
    Gr_Panel->setMinimumWidth(50);
    auto* gl = new QVBoxLayout(Gr_Panel);
    gl->setContentsMargins(0, 0, 0, 0);
    Gr_DBG = siatka(Gr_Panel, "Gr_DBG");
    Gr_DBG->setColumns({platform::column(QStringLiteral("LP"), 96, QStringLiteral("Lp"), 36),
                        platform::column(QStringLiteral("GRUPA_SYMBOL"), 389, QStringLiteral("Symbol"), 80),
                        platform::column(QStringLiteral("NAZWA"), 109, QStringLiteral("Grupa"), 120).questionWhenBlank()});
    Gr_DBG->setDataset(&Gr_IBQ);
    gl->addWidget(Gr_DBG);
    grupa_panel = new QWidget(Splitter1);
    grupa_panel->setObjectName(QStringLiteral("grupa_panel"));
    grupa_panel->setMinimumWidth(50);
    auto* pl = new QVBoxLayout(grupa_panel);
    pl->setContentsMargins(0, 0, 0, 0);
    CennikGr_DBG = siatka(grupa_panel, "CennikGr_DBG");
    CennikGr_DBG->setColumns({platform::column(QStringLiteral("LP"), 96, QStringLiteral("Lp"), 36),
                              platform::column(QStringLiteral("GRUPA_SYMBOL"), 389, QStringLiteral("Symbol"), 80),
                              platform::column(QStringLiteral("NAZWA"), 109, QStringLiteral("Podgrupa"), 120).questionWhenBlank()});
    CennikGr_DBG->setDataset(&CennikGr_IBQ);
    pl->addWidget(CennikGr_DBG);
    Cennik_DBG = siatka(Splitter1, "Cennik_DBG");
    auto cena = platform::column(QStringLiteral("CENA"), 110, QStringLiteral("Cena"), 70)
                    .alignment(Qt::AlignRight | Qt::AlignVCenter)
                    .programFormat();
    Cennik_DBG->setColumns({platform::column(QStringLiteral("LP"), 96, QStringLiteral("Lp"), 36),
                            platform::column(QStringLiteral("CENNIK_SYMBOL"), 389, QStringLiteral("Symbol"), 80),
                            platform::column(QStringLiteral("CENNIK_NAZWA"), 115, QStringLiteral("Nazwa"), 200).questionWhenBlank(),
                            cena, platform::column(QStringLiteral("WALUTA"), 111, QStringLiteral("Waluta"), 66),
                            platform::column(QStringLiteral("JMN"), 112, QStringLiteral("j.m."), 50).questionWhenBlank()});
    Cennik_DBG->setDataset(&Cennik_IBQ);
    // An item priced from a table shows the table mark instead of its price.
    Cennik_DBG->drawCell = [this](QPainter& p, const QRect& rect, int row, const QString& field, int,
                                  const std::function<void()>& drawDefault) {
        // The column is looked up at each drawing. If the query has no TAB field the index is
        // negative and the price is drawn normally; a null TAB converts to 0 and does the same.
        const int fTab = Cennik_IBQ.fieldIndex(QStringLiteral("TAB"));
        if (field.compare(QLatin1String("CENA"), Qt::CaseInsensitive) == 0 && fTab >= 0 &&
            Cennik_IBQ.valueAt(row, fTab).toInt() == 1) {
            // The default drawing is skipped for this cell, so the background has to be filled
            // here. The mark starts 20 pixels left of the right edge: with right at 99 it is drawn
            // from x 79.
            p.fillRect(rect, Qt::white);
            platform::MainImageList1().draw(p, rect.right() - 20, rect.top(), 31);
            return;
        }
        drawDefault();
    };
    // Index 2 is the item grid, which therefore takes up the extra width when the window grows.
    Splitter1->setStretchFactor(2, 1);
    lay->addWidget(Splitter1, 1);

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
    connect(Cennik_DBG, &platform::DataGrid::cellDoubleClicked, this, [this] { accept(); });

    TranslateForm(this);
    resize(1060, 480);
    RestoreFormPlacement(this);
    // Read after RestoreFormPlacement, because the third width is worked out from the window's
    // final width. Without a UserIni both panels start at 250.
    const int szerGr = UserIni ? UserIni->readInteger(objectName(), QStringLiteral("Gr_Panel"), 250) : 250;
    const int szerPodgr = UserIni ? UserIni->readInteger(objectName(), QStringLiteral("grupa_panel"), 250) : 250;
    // At width 1060 with both panels at 250 the item grid gets 560. At width 600 the remainder is
    // 100, so it asks for 200. Stored panel widths below 50 are raised to the panels' minimum.
    Splitter1->setSizes({std::max(50, szerGr), std::max(50, szerPodgr), std::max(200, width() - szerGr - szerPodgr)});
}

TFWybierzWartosc::~TFWybierzWartosc() = default;

// Opens the lists and walks down to CENNIK_SYMBOL: first its parent group, then its subgroup, then
// the item. Each locate must succeed before the next is tried, as the lower list holds the right
// rows only once the upper cursor stands correctly.
void TFWybierzWartosc::OpenTables()
{
    QString grupa, nadrzedna;
    // A blank or all-space symbol means no starting item, so the two lookups are skipped.
    if (!CENNIK_SYMBOL.trimmed().isEmpty()) {
        zdb::Database& db = m_main.IBDatabase1();
        zdb::Transaction* tr = &m_main.IBTransaction1();
        // The item's own group is found first, and that group's parent from it. Both lookups run
        // in the main transaction.
        grupa = db.queryValue(sql::GrupaPozycji, {{QStringLiteral("CENNIK_SYMBOL"), CENNIK_SYMBOL}}, tr).toString();
        nadrzedna = db.queryValue(sql::GrupaNadrzedna, {{QStringLiteral("GRUPA_SYMBOL"), grupa}}, tr).toString();
    }
    // The language goes to all three queries before the first is opened, since the lower two run
    // as details of Gr_IBQ.
    for (zdb::Dataset* ds : {&Gr_IBQ, &CennikGr_IBQ, &Cennik_IBQ}) ds->setParam(QStringLiteral("JEZYK"), JEZYK);
    Gr_IBQ.close();
    // Only the top dataset is opened by hand; the other two follow it through their master links.
    Gr_IBQ.open();
    if (CENNIK_SYMBOL.trimmed().isEmpty()) return;
    // An item directly under a top group has no parent to find: everything stays on its first row.
    if (!nadrzedna.isEmpty() && Gr_IBQ.locate(QStringLiteral("GRUPA_SYMBOL"), nadrzedna) &&
        CennikGr_IBQ.locate(QStringLiteral("GRUPA_SYMBOL"), grupa))
        Cennik_IBQ.locate(QStringLiteral("CENNIK_SYMBOL"), CENNIK_SYMBOL);
}

// Returns the symbols of the marked rows, or of the current row when none is marked. The result is
// empty only if the item list is closed or has no rows.
QStringList TFWybierzWartosc::Wybrane()
{
    QStringList out;
    if (!Cennik_IBQ.isOpen() || Cennik_IBQ.isEmpty()) return out;
    const int f = Cennik_IBQ.fieldIndex(QStringLiteral("CENNIK_SYMBOL"));
    // Marked rows are read by index, which leaves the cursor in place. With three rows marked the
    // result has three symbols, and the current row is added only if it is one of them.
    if (Cennik_DBG->multiSelect())
        for (int r : Cennik_DBG->markedRows()) out << Cennik_IBQ.valueAt(r, f).toString();
    // Covers single selection, and also multiple selection where the user accepted without marking
    // anything.
    if (out.isEmpty()) out << Cennik_IBQ.field(QStringLiteral("CENNIK_SYMBOL")).asString();
    return out;
}

// Runs for OK and Cancel alike, so panel widths are kept even when nothing was chosen. A failure
// to store them is shown, and the dialog still closes.
void TFWybierzWartosc::done(int r)
{
    try {
        SaveFormPlacement(this);
        if (UserIni) {
            // Stored under the same section and keys that the constructor reads, the section being
            // the dialog's object name.
            UserIni->writeString(objectName(), QStringLiteral("Gr_Panel"), QString::number(Gr_Panel->width()));
            UserIni->writeString(objectName(), QStringLiteral("grupa_panel"), QString::number(grupa_panel->width()));
        }
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
    }
    QDialog::done(r);
}

// Runs the whole choice. Cancel gives nullopt, while OK on an empty item list gives an empty
// QStringList, so callers must tell the two apart. An empty caption keeps the translated default
// title.
std::optional<QStringList> TFWybierzWartosc::Wybierz(QWidget* owner, TDokumentMainServices& main,
                                                     const QString& caption, const QString& cennikSymbol,
                                                     const QString& jezyk, bool several)
{
    TFWybierzWartosc f(owner, main);
    if (!caption.isEmpty()) f.setWindowTitle(caption);
    f.CENNIK_SYMBOL = cennikSymbol;
    f.JEZYK = jezyk;
    f.OpenTables();
    // Decides whether Wybrane looks at marked rows at all; when false, at most one symbol comes
    // back.
    f.Cennik_DBG->setMultiSelect(several);
    if (f.exec() != QDialog::Accepted) return std::nullopt;
    return f.Wybrane();
}

}  // namespace cennik
