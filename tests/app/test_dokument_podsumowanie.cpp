// The document summary through the document window's F8 on a copy of the
// demo database: the cells against the totals of the open document, the bold
// rows, the caption and the size; the production order's narrow table.

#include "DokumentyTest.h"

#include <QAction>
#include <QTableWidget>
#include <QTabWidget>

#include "common/Money.h"
#include "documents/model/DokumentDM.h"
#include "documents/window/UDokument.h"
#include "documents/model/UDokumentSuma.h"
#include "printing/UDokPrint.h"
#include "printing/UPodsumowanie.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using testing_support::DokumentyTest;
using testing_support::ModalSteps;

namespace {

struct Widok {
    QString tytul;
    QStringList wiersze;    // cells of a row joined by "|", trailing blanks dropped
    QList<bool> pogrubione;
    int iRazem = 0;
    QSize rozmiar;
    bool siatka = true, wlaczona = true;
    bool podglad = false;   // a print preview existed while it was open
    int wierszOkien = -1;   // the document window's window row while it was open
};

Widok odczytaj(TFPodsumowanie* p)
{
    Widok w;
    w.tytul = p->windowTitle();
    w.iRazem = p->i_razem;
    w.rozmiar = p->size();
    w.siatka = p->StringGrid1->showGrid();
    w.wlaczona = p->StringGrid1->isEnabled();
    for (QWidget* t : QApplication::topLevelWidgets())
        if (qobject_cast<TFDokPrint*>(t)) w.podglad = true;
    for (int r = 0; r < p->StringGrid1->rowCount(); ++r) {
        QStringList s;
        for (int k = 0; k < p->StringGrid1->columnCount(); ++k) s << p->StringGrid1->item(r, k)->text();
        while (!s.isEmpty() && s.back().isEmpty()) s.removeLast();
        w.wiersze << s.join('|');
        w.pogrubione << p->StringGrid1->item(r, 0)->font().bold();
    }
    return w;
}

QString kwota(Currency c)
{
    return ProgramMoneyFormat().formatCurrency(c, 2);
}

// Label, discount text and the cost, margin and selling values of a row.
QString wiersz(const QString& etykieta, const QString& rabat, Currency n, Currency b, Currency nm, Currency bm)
{
    QStringList s{etykieta, rabat, kwota(n), kwota(b), kwota(nm - n), kwota(nm), kwota(bm)};
    while (!s.isEmpty() && s.back().isEmpty()) s.removeLast();
    return s.join('|');
}

class PodsumowanieOkno : public DokumentyTest {
protected:
    // F8 on the document window on the tab `zakladka`; the summary's contents,
    // after it was closed with Shift+Esc.
    Widok f8(TFDokument& okno, int zakladka)
    {
        okno.Menu_PageControl->setCurrentIndex(zakladka);
        okno.show();
        okno.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&okno));
        Widok w;
        ModalSteps steps;
        steps.then<TFPodsumowanie>([&w, &okno](TFPodsumowanie* p) {
            w = odczytaj(p);
            w.wierszOkien = okno.dm().Okno_IBQ.recNo();
            QTest::keyClick(p, Qt::Key_Escape, Qt::ShiftModifier);
        });
        QApplication::setActiveWindow(&okno);
        QTest::keyClick(&okno, Qt::Key_F8);
        EXPECT_TRUE(steps.done());
        EXPECT_TRUE(steps.unexpected.isEmpty()) << steps.unexpected.join(',').toStdString();
        return w;
    }
};

}  // namespace

TEST_F(PodsumowanieOkno, DemoOfferShowsItsTotals)
{
    makeWindow();
    TFDokument okno(uslugi());
    okno.DOKUMENT_ID = 200;
    okno.OpenTables();
    TFDokumentDM& dm = okno.dm();
    ASSERT_EQ(dm.TypDok(), tdOferta);
    ASSERT_GT(dm.Okno_IBQ.recordCount(), 1);
    dm.Okno_IBQ.first();
    const Widok w = f8(okno, dzOferta);
    EXPECT_FALSE(w.podglad);   // the summary sums the document; it builds no printout
    EXPECT_EQ(w.wierszOkien, 0);          // the window list is where the user left it, behind the summary
    EXPECT_EQ(dm.Okno_IBQ.recNo(), 0);    // and after it

    TDokumentSuma s(&dm);
    ASSERT_TRUE(s.sumuj());
    QStringList oczekiwane{QString::fromUtf8("|+/-|Wartość netto|Wartość brutto|Marża|Wartość netto|Wartość brutto")};
    auto grupa = [&](const char* etykieta, const TElementSuma& e) {
        oczekiwane << wiersz(QString::fromUtf8(etykieta), e.Rabat, e.netto_z_rabatem(), e.brutto_z_rabatem(),
                             e.netto_z_marza_z_rabatem(), e.brutto_z_marza_z_rabatem());
    };
    grupa("Okna/Drzwi/Rolety", s.Okna);
    if (!dm.Dodatek_IBQ.isEmpty()) grupa("Dodatki", s.Dodatki);
    if (!dm.Usluga_IBQ.isEmpty()) grupa("Usługi", s.Uslugi);
    const int iRazem = oczekiwane.size();
    oczekiwane << wiersz("Razem", {}, s.Dokument.netto(), s.Dokument.brutto(), s.Dokument.netto_z_marza(),
                         s.Dokument.brutto_z_marza());
    if (s.Dokument.Rabat_wspolczynnik != 1.0)
        oczekiwane << wiersz({}, s.Dokument.Rabat, s.Dokument.netto_z_rabatem(), s.Dokument.brutto_z_rabatem(),
                             s.Dokument.netto_z_marza_z_rabatem(), s.Dokument.brutto_z_marza_z_rabatem());
    while (oczekiwane.size() < 6) oczekiwane << QString();

    EXPECT_EQ(w.wiersze, oczekiwane);
    EXPECT_EQ(w.iRazem, iRazem);
    for (int r = 0; r < 6; ++r) EXPECT_EQ(w.pogrubione[r], r == 0 || r >= iRazem) << "row " << r;
    EXPECT_NE(s.Dokument.netto_z_marza(), Currency());   // the demo offer is worth something
    EXPECT_EQ(w.tytul, "Podsumowanie - Oferta");
    EXPECT_EQ(w.rozmiar, QSize(753, 164));
    EXPECT_FALSE(w.siatka);
    EXPECT_FALSE(w.wlaczona);
}

TEST_F(PodsumowanieOkno, ProductionOrderIsNarrowWithFourColumns)
{
    // A production order of the demo order that takes the add-ons.
    exec("insert into dokument (dokument_id, fkdokument_id, typ, nr1, nr2, klient_id, producent_id, data, waluta, "
         "kurs, dok_rabat_stopniowy, okno_rabat_stopniowy, dodatek_rabat_stopniowy, usluga_rabat_stopniowy, "
         "dodatkidozlec, username) "
         "select 9001, 201, 3, 1, '/Z', klient_id, 103, data, waluta, kurs, 0, 0, 0, 0, 1, username "
         "from dokument where dokument_id = 201");
    makeWindow();
    TFDokument okno(uslugi());
    okno.DOKUMENT_ID = 201;
    okno.OpenTables();
    TFDokumentDM& dm = okno.dm();
    ASSERT_TRUE(okno.Menu_PageControl->isTabVisible(dzZlec));
    const Widok w = f8(okno, dzZlec);
    EXPECT_FALSE(w.podglad);

    TDokumentSuma s(&dm);
    ASSERT_TRUE(s.sumuj());
    QStringList oczekiwane{QString::fromUtf8("||Wartość netto|Wartość brutto"),
                           "Okna/Drzwi/Rolety||" + kwota(s.Okna.netto()) + '|' + kwota(s.Okna.brutto())};
    if (!dm.Dodatek_IBQ.isEmpty())
        oczekiwane << "Dodatki||" + kwota(s.Dodatki.netto()) + '|' + kwota(s.Dodatki.brutto());
    const int iRazem = oczekiwane.size();
    oczekiwane << "Razem||" + kwota(s.Zlecenie.netto()) + '|' + kwota(s.Zlecenie.brutto());
    while (oczekiwane.size() < 6) oczekiwane << QString();
    EXPECT_EQ(w.wiersze, oczekiwane);
    EXPECT_EQ(w.iRazem, iRazem);
    EXPECT_EQ(w.rozmiar.width(), 450);
    EXPECT_EQ(w.tytul, "Podsumowanie - Zlecenie");
}

// When the totals cannot be summed the summing says why, and the summary does
// not show zeros as the document's worth.
TEST_F(PodsumowanieOkno, NotOpenedWhenTheSummingFailed)
{
    makeWindow();
    TFDokument okno(uslugi());
    okno.DOKUMENT_ID = 200;
    okno.OpenTables();
    okno.Menu_PageControl->setCurrentIndex(dzOferta);
    okno.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&okno));
    // A pending edit that the database refuses (VAT is NOT NULL): summing posts it first.
    zdb::Dataset& o = okno.dm().Okno_IBQ;
    o.first();
    o.edit();
    o.field("VAT").clear();
    ModalSteps steps;
    bool pokazane = false;
    steps.then<TFPodsumowanie>([&pokazane](TFPodsumowanie* p) {
        pokazane = true;
        p->reject();
    });
    QAction* a = okno.akcja("Podsumowanie_Action");
    ASSERT_TRUE(a->isEnabled());
    a->trigger();
    EXPECT_FALSE(pokazane);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].icon, platform::MessageIcon::Error);
    if (o.isEditing()) o.cancel();
}
