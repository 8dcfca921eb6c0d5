// The bulk change of windows (F7 in the document window) driven through its
// widgets on a copy of the demo database (offer 200: windows 300 and 301,
// both PCV70, glass SZ_4164, colours KOL_BIALY and KOL_DAB).

#include "DokumentyTest.h"

#include <QAction>
#include <QFont>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include "documents/model/DokumentDM.h"
#include "documents/window/UDokument.h"
#include "documents/window/UDokumentPozycje.h"
#include "documents/choosers/UWybierzSystem.h"
#include "documents/choosers/UWybierzWartoscCechy.h"
#include "documents/window/UZmiana1.h"
#include "platform/db/Database.h"
#include "platform/ui/DataGrid.h"
#include "support/GdyPokazany.h"

using testing_support::DokumentyTest;
using testing_support::ModalSteps;

namespace {

using testing_support::gdyPokazany;

class ZmianaOkienTest : public DokumentyTest {
protected:
    void SetUp() override
    {
        DokumentyTest::SetUp();
    }
    void pokaz(TFDokument& okno)
    {
        okno.DOKUMENT_ID = 200;
        okno.OpenTables();
        okno.show();
        okno.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&okno));
        okno.PageControl1->setCurrentIndex(dpOkna);
    }
    static void f7(TFDokument& okno)
    {
        QApplication::setActiveWindow(&okno);
        okno.Okno_DBG->setFocus();
        QApplication::processEvents();
        QTest::keyClick(&okno, Qt::Key_F7);
        QApplication::processEvents();
    }
    QString szyby()
    {
        return value("select list(skrzydlo_id || '=' || cennik_symbol, ' ') from (select * from skrzydlocecha "
                     "where dokument_id = 200 and cecha_symbol = 'SZYBA' order by skrzydlo_id)").toString();
    }
    QString ceny() { return value("select list(cast(cena as varchar(30)), ' ') from okno where dokument_id = 200").toString(); }
    // A click on the range's radio button.
    static void zakres(TFZmiana1& f, TZakres z)
    {
        QRadioButton* b = f.zakres[z];
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
        EXPECT_TRUE(b->isChecked());
        EXPECT_EQ(f.zmiana().Zakres, z);
    }
    // Puts the grid on a feature's line and clicks the choose button there.
    static void wybierzSzybe(TFZmiana1& f, const char* cennik)
    {
        ASSERT_TRUE(f.cecha_cds.locate("cecha_symbol", "SZYBA"));
        QApplication::processEvents();
        ASSERT_TRUE(f.wybierz_btn->isVisible());
        const QByteArray symbol(cennik);
        gdyPokazany<TFWybierzWartoscCechy>([symbol](TFWybierzWartoscCechy& w) {
            EXPECT_EQ(w.CECHA_SYMBOL, "SZYBA");
            ASSERT_TRUE(w.CechaWartosc_IBQ.locate("CENNIK_SYMBOL", QString::fromLatin1(symbol)));
            w.Wybierz_Btn->click();
        });
        QTest::mouseClick(f.wybierz_btn, Qt::LeftButton);
    }
};

TEST_F(ZmianaOkienTest, NewGlassOnAllWindowsThroughTheDialog)
{
    TFDokument okno(uslugi());
    pokaz(okno);
    const QString cenyPrzed = ceny();
    const int podglady = okno.liczbaPodgladow();
    ModalSteps steps;
    steps.then<TFZmiana1>([&](TFZmiana1* f) {
        EXPECT_TRUE(okno.Skrolowanie());   // the window's lists stay still meanwhile
        EXPECT_TRUE(f->zakres[zWszystko]->isChecked());
        EXPECT_FALSE(f->OK_Btn->isEnabled());
        platform::DataGridModel* m = f->Cecha_dbg->gridModel();
        auto kolor = [&](int row) { return m->data(m->index(row, 1), Qt::ForegroundRole).value<QColor>(); };
        auto gruby = [&](int row) { return m->data(m->index(row, 1), Qt::FontRole).value<QFont>().bold(); };
        // The colours disagree: silver.
        ASSERT_TRUE(f->cecha_cds.locate("cecha_symbol", "KOLOR"));
        EXPECT_EQ(kolor(f->cecha_cds.recNo()), QColor(0xC0, 0xC0, 0xC0));
        EXPECT_EQ(m->data(m->index(0, 0), Qt::BackgroundRole).value<QColor>(), f->palette().color(QPalette::Button));

        // A choice, then another range: the grid is reloaded and the choice gone.
        wybierzSzybe(*f, "SZ_3SZ");
        EXPECT_TRUE(f->OK_Btn->isEnabled());
        zakres(*f, zZaznaczone);
        EXPECT_FALSE(f->OK_Btn->isEnabled());
        EXPECT_EQ(f->cecha_cds.changeCount(), 0);
        zakres(*f, zWszystko);

        wybierzSzybe(*f, "SZ_3SZ");
        const int szyba = f->cecha_cds.recNo();
        EXPECT_TRUE(gruby(szyba));
        EXPECT_EQ(kolor(szyba), QColor(Qt::black));
        EXPECT_EQ(f->cecha_cds.field("_nazwa").asString(), f->cecha_cds.field("cennik_nazwa").asString());
        // F1 on the system line; the chooser cancelled changes nothing.
        ASSERT_TRUE(f->cecha_cds.locate("typcechy", tzSystem));
        gdyPokazany<TFWybierzSystem>([](TFWybierzSystem& s) {
            EXPECT_EQ(s.SYS_SYMBOL, "PCV70");
            s.Anuluj_Btn->click();
        });
        QApplication::setActiveWindow(f);
        QTest::keyClick(f->Cecha_dbg, Qt::Key_F1);
        EXPECT_FALSE(gruby(f->cecha_cds.recNo()));
        EXPECT_EQ(f->cecha_cds.changeCount(), 1);
        f->OK_Btn->click();
    });
    f7(okno);
    EXPECT_TRUE(steps.done()) << steps.seen.join(',').toStdString();
    EXPECT_TRUE(steps.unexpected.isEmpty()) << steps.unexpected.join(',').toStdString();

    EXPECT_EQ(szyby(), "400=SZ_3SZ 401=SZ_3SZ");
    EXPECT_NE(ceny(), cenyPrzed);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_TRUE(okno.BylaZmiana());
    EXPECT_FALSE(okno.Skrolowanie());
    EXPECT_EQ(okno.liczbaPodgladow(), podglady + 1);   // the side panel caught up once
    // The window's lists were read again.
    zdb::Dataset& ok = okno.dm().Okno_IBQ;
    ASSERT_TRUE(ok.locate("OKNO_ID", 301));
    EXPECT_EQ(ok.field("CENA").asString(),
              value("select cast(cena as varchar(30)) from okno where okno_id = 301").toString());
}

TEST_F(ZmianaOkienTest, CancelChangesNothingAndTheMarkedWindowsAreTheRange)
{
    TFDokument okno(uslugi());
    pokaz(okno);
    const QString szybyPrzed = szyby(), cenyPrzed = ceny();
    ModalSteps steps;
    steps.then<TFZmiana1>([&](TFZmiana1* f) {
        wybierzSzybe(*f, "SZ_3SZ");
        f->Anuluj_Btn->click();
    });
    f7(okno);
    EXPECT_TRUE(steps.done());
    EXPECT_EQ(szyby(), szybyPrzed);
    EXPECT_EQ(ceny(), cenyPrzed);
    EXPECT_FALSE(okno.BylaZmiana());
    EXPECT_FALSE(okno.Skrolowanie());

    // Only window 301 marked: the range of marked windows changes its sash alone.
    okno.Okno_DBG->clearMarks();
    okno.Okno_DBG->setMarked(1, true);
    ModalSteps zaznaczone;
    zaznaczone.then<TFZmiana1>([&](TFZmiana1* f) {
        zakres(*f, zZaznaczone);
        ASSERT_TRUE(f->cecha_cds.locate("cecha_symbol", "KOLOR"));
        EXPECT_EQ(f->cecha_cds.field("cennik_symbol").asString(), "KOL_DAB");   // window 301's
        wybierzSzybe(*f, "SZ_P2");
        f->OK_Btn->click();
    });
    f7(okno);
    EXPECT_TRUE(zaznaczone.done());
    EXPECT_EQ(szyby(), "400=SZ_4164 401=SZ_P2");
}

// The system every window already has, chosen again, enables OK, but the
// run changes nothing: the document stays unchanged (Zapisz off, the
// language box on), its rows and prices as they were.
TEST_F(ZmianaOkienTest, ARunThatChangesNothingLeavesTheDocumentUnchanged)
{
    TFDokument okno(uslugi());
    pokaz(okno);
    const QString szybyPrzed = szyby(), cenyPrzed = ceny();
    ASSERT_FALSE(okno.BylaZmiana());
    ModalSteps steps;
    steps.then<TFZmiana1>([&](TFZmiana1* f) {
        ASSERT_TRUE(f->cecha_cds.locate("typcechy", tzSystem));
        gdyPokazany<TFWybierzSystem>([](TFWybierzSystem& s) {
            ASSERT_TRUE(s.System_IBQ.locate("SYS_SYMBOL", "PCV70"));
            s.Wybierz_Btn->click();
        });
        QApplication::setActiveWindow(f);
        QTest::keyClick(f->Cecha_dbg, Qt::Key_F1);
        EXPECT_TRUE(f->OK_Btn->isEnabled());
        f->OK_Btn->click();
    });
    f7(okno);
    EXPECT_TRUE(steps.done());
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(szyby(), szybyPrzed);
    EXPECT_EQ(ceny(), cenyPrzed);
    EXPECT_FALSE(okno.BylaZmiana());
    EXPECT_FALSE(okno.akcja("Zapisz_Action")->isEnabled());
    EXPECT_TRUE(okno.Jezyk_DBEdit->isEnabled());
}

// A run that fails half way (window 300 changed and totalled, then window
// 301 refused by the database) is rolled back whole: its error is shown, the
// dialog closes as cancelled, the lists show the stored rows and the document
// is not marked changed.
TEST_F(ZmianaOkienTest, AFailedRunShowsItsErrorAndLeavesTheDocumentUnchanged)
{
    exec("alter table skrzydlocecha add constraint zmiana_test check (not (skrzydlo_id = 401 and "
         "cennik_symbol = 'SZ_P2'))");
    TFDokument okno(uslugi());
    pokaz(okno);
    const QString szybyPrzed = szyby(), cenyPrzed = ceny();
    ASSERT_FALSE(okno.BylaZmiana());
    int wynik = -1;
    ModalSteps steps;
    steps.then<TFZmiana1>([&](TFZmiana1* f) {
        QObject::connect(f, &QDialog::finished, [&wynik](int r) { wynik = r; });
        wybierzSzybe(*f, "SZ_P2");
        f->OK_Btn->click();
    });
    f7(okno);
    EXPECT_TRUE(steps.done());
    EXPECT_EQ(wynik, QDialog::Rejected);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].icon, platform::MessageIcon::Error);
    EXPECT_FALSE(messages.messages[0].text.isEmpty());
    EXPECT_EQ(szyby(), szybyPrzed);
    EXPECT_EQ(ceny(), cenyPrzed);
    EXPECT_FALSE(okno.BylaZmiana());
    // The window list shows the stored price of the window the run had totalled.
    zdb::Dataset& ok = okno.dm().Okno_IBQ;
    ASSERT_TRUE(ok.locate("OKNO_ID", 300));
    EXPECT_EQ(ok.field("CENA").asString(), value("select cast(cena as varchar(30)) from okno where okno_id = 300").toString());
}

}  // namespace
