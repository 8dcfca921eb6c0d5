/*
 * Builds the browser's widgets once, from the constructor, after the actions have been created. A
 * loop over parallel arrays makes the tabs, and its index serves as the TBazDokZakladka value
 * everywhere. Grid signals and hooks lead back to wykonaj, Przelacz and otworzListe, and the
 * colour callbacks read the datasets when a cell asks. No dataset is attached here; zmianaZakladki
 * does that when a tab is opened.
 */
#include "documents/window/UBazDok.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "common/Translate.h"
#include "controls/KXCheckBoxIniFile.h"
#include "controls/KXIniFile.h"
#include "controls/KXPanel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Guarded.h"

// The browser's widgets: the title, the four tabs with their tool bars and
// lists, the "only my documents" box and the status bar.

namespace {

// A list's columns: money and dates in the program's formats.
std::vector<platform::GridColumn> kolumny(TBazDokZakladka z)
{
    // The columns keep the order in which BazDokKolumny gives them.
    std::vector<platform::GridColumn> out;
    for (const TBazDokKolumna& d : BazDokKolumny(z)) {
        platform::GridColumn k;
        k.field = d.pole;
        k.title = d.tytul;
        k.titleId = d.id;
        k.bold = d.pogrubiona;
        k.programFormat = true;
        // Only flag columns get a pair of check values; the others keep the default.
        if (d.flaga) k.checkValues = QStringLiteral("1;0");
        k.width = d.szerokosc;
        out.push_back(k);
    }
    return out;
}

}  // namespace

void TFBazDok::budujUklad()
{
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    Panel2 = TKXPanel::titlePanel(this, QStringLiteral("Panel2"), 40);
    {
        auto* h = new QVBoxLayout(Panel2);
        h->setContentsMargins(12, 4, 8, 4);
        title_Label = new QLabel(QStringLiteral("Dokumenty"), Panel2);
        title_Label->setObjectName(QStringLiteral("title_Label"));
        setTextId(title_Label, 15);
        QFont f = title_Label->font();
        // Relative to the inherited font, so a 9 point form gets a 14 point title.
        f.setPointSize(f.pointSize() + 5);
        f.setBold(true);
        title_Label->setFont(f);
        title_Label->setStyleSheet(QStringLiteral("color: white;"));
        h->addWidget(title_Label);
    }
    top->addWidget(Panel2);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Index i must mean the same tab in all these arrays. The arrays of pointers to members let
    // the loop fill the public fields.
    const char* tabs[4] = {"oferty_tab", "Zam_tab", "Faktura_tab", "wz_tab"};
    const char* tytuly[4] = {"&Oferty", "&Zamówienia", "Faktura", "Wz"};
    const int ids[4] = {3, 4, 411, 515};
    platform::DataGrid** grids[4] = {&Oferta_DBG, &Zam_DBG, &faktura_DBG, &WZ_DBG};
    const char* gridNames[4] = {"Oferta_DBG", "Zam_DBG", "faktura_DBG", "WZ_DBG"};
    QWidget** tabWidgets[4] = {&oferty_tab, &Zam_tab, &Faktura_tab, &wz_tab};
    for (int i = 0; i < 4; ++i) {
        QWidget* t = new QWidget;
        *tabWidgets[i] = t;
        t->setObjectName(QString::fromLatin1(tabs[i]));
        auto* v = new QVBoxLayout(t);
        v->setContentsMargins(2, 2, 2, 2);
        m_paski[i] = new QToolBar(t);
        m_paski[i]->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // Each name from BazDokPasek has to be in kAkcje, because operator[] would insert a null
        // action for an unknown one.
        for (const QString& a : BazDokPasek(TBazDokZakladka(i))) m_paski[i]->addAction(m_akcje[a]);
        // The tool bar goes in first and the grid second, which leaves position 1 for the option
        // box that zmianaZakladki inserts.
        v->addWidget(m_paski[i]);
        auto* g = new platform::DataGrid(t);
        g->setObjectName(QString::fromLatin1(gridNames[i]));
        g->setReadOnly(true);
        g->setRowSelect(true);
        // Only offers and orders can be marked in numbers; Del_ActionExecute deletes a list of ids
        // just for these two.
        g->setMultiSelect(i < 2);
        g->setKeyFields(i < bzFaktury ? QStringLiteral("DOKUMENT_ID") : QStringLiteral("FAKTURA_ID"));
        g->setColumns(kolumny(TBazDokZakladka(i)));
        g->setContextMenuPolicy(Qt::ActionsContextMenu);
        // With this policy Qt builds the menu from the widget's actions. They are the same objects
        // as on the tool bar, so ustawAkcje enables or disables both places together.
        for (const char* a : {"New_Action", "Edit_Action", "Del_Action", "Kopiuj_Action"}) g->addAction(m_akcje[a]);
        *grids[i] = g;
        v->addWidget(g, 1);
        // The titles hold Polish letters as UTF-8 bytes, hence fromUtf8 here and not fromLatin1 as
        // for the object names.
        PageControl1->addTab(t, Translate(QString::fromUtf8(tytuly[i]), ids[i]));
        // Enter always edits; only a double click on the flag's cell flips it.
        platform::connectGuarded(g, &platform::DataGrid::enterPressed, this,
                                 [this] { wykonaj(QStringLiteral("Edit_Action")); });
        // The index is captured by value, because the loop is over when the click arrives.
        platform::connectGuarded(g, &platform::DataGrid::cellDoubleClicked, this, [this, i](int, const QString& pole) {
            if (DwuklikPrzelacza(TBazDokZakladka(i), pole)) Przelacz();
            else wykonaj(QStringLiteral("Edit_Action"));
        });
    }
    // The designed order; a title click reopens the list through the tab's select.
    Oferta_DBG->setOrderFields(QStringLiteral("DATA DESC"));
    Zam_DBG->setOrderFields(QStringLiteral("DATA DESC"));
    faktura_DBG->setOrderFields(QStringLiteral("NR DESC"));
    WZ_DBG->setOrderFields(QStringLiteral("NR DESC"));
    // The list is already open when a title is clicked, so the reread has to be forced. The new
    // order needs no argument: warunki takes it from the grid.
    for (int i = 0; i < 4; ++i)
        (*grids[i])->reopenHook = [this, i](const QString&) {
            platform::runGuarded(this, [this, i] { otworzListe(TBazDokZakladka(i), true); });
        };
    top->addWidget(PageControl1, 1);

    IniFile = new TKXIniFile(this);
    IniFile->setObjectName(QStringLiteral("IniFile"));
    // Created on the form and placed in no layout yet; the first zmianaZakladki moves it into a
    // tab.
    mojedok_cb = new TKXCheckBoxInifile(this);
    mojedok_cb->setObjectName(QStringLiteral("mojedok_cb"));
    mojedok_cb->setText(QStringLiteral("Pokaż tylko moje dokumenty"));
    setTextId(mojedok_cb, 9607);
    mojedok_cb->setSection(QStringLiteral("opcje"));
    mojedok_cb->setIdent(QStringLiteral("moje_dok"));
    mojedok_cb->setIniFileSource(IniFile);
    // Qt emits clicked for the user's click but not for setChecked(), so setting the box from code
    // that way starts no reread. The refresh also ends a number search.
    platform::connectGuarded(mojedok_cb, &QCheckBox::clicked, this, [this] { refresh_ActionExecute(); });

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    top->addWidget(StatusBar1);

    // Overdue and realised colours.
    Zam_DBG->cellFontColor = [this](int row, const QString& pole) {
        // The date is read at each call, so a changed dzis takes effect at the next painting. The
        // realised test matches the one in status(), which keeps colour and status text in step.
        return KolorZamowienia(pole, wartosc(Zamowienie_IBQ, row, "ZREALIZOWANE").toInt() != 0,
                               wartosc(Zamowienie_IBQ, row, "DATA_WAZNOSCI").toDate(), dzis);
    };
    Zam_DBG->cellColor = [](int, const QString& pole) { return TloZamowienia(pole); };
    faktura_DBG->cellFontColor = [this](int row, const QString& pole) {
        // Here the paid flag must be exactly 1, as in status(), and the invoice's TYP takes part
        // in the choice of colour.
        return KolorFaktury(pole, wartosc(Faktura_IBQ, row, "ZAPLACONE").toInt() == 1,
                            wartosc(Faktura_IBQ, row, "DATA_ZAPLATY").toDate(), wartosc(Faktura_IBQ, row, "TYP").toInt(), dzis);
    };

}
