// The discount actions of the document window on a copy of the demo database,
// driven through the dialogs' widgets: F9 on windows with the material filter
// and a price-list discount, the marks-only range, "Wszystkie okna i dodatki"
// standing or falling as a whole, cancelling, and Ctrl+F9 on the document's
// own discount lists.

#include "DokumentyTest.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "documents/model/DokumentDM.h"
#include "documents/discounts/UDokRabat.h"
#include "documents/window/UDokument.h"
#include "documents/window/UDokumentPozycje.h"
#include "documents/discounts/UFrameRabat.h"
#include "documents/discounts/URabat.h"
#include "documents/choosers/UWybierz1.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbNavigator.h"

using testing_support::DokumentyTest;

namespace {

// Runs `f` on the modal dialog of type T as soon as it is the active modal
// window (polled from the event loop), then closes it if `f` left it open.
template <class T> void gdyPokazany(std::function<void(T&)> f)
{
    auto* t = new QTimer;
    t->setInterval(0);
    auto proby = std::make_shared<int>(0);
    QObject::connect(t, &QTimer::timeout, [t, f, proby] {
        auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) {
            if (++*proby > 20000) {
                ADD_FAILURE() << "no " << T::staticMetaObject.className();
                t->deleteLater();
                t->stop();
            }
            return;
        }
        t->stop();
        t->deleteLater();
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        f(*d);
        if (d->isVisible()) d->reject();
    });
    t->start();
}

class RabatyTest : public DokumentyTest {
protected:
    void SetUp() override
    {
        DokumentyTest::SetUp();
    }
    static void otworz(TFDokument& okno, int id)
    {
        okno.DOKUMENT_ID = id;
        okno.OpenTables();
        okno.show();
        okno.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&okno));
    }
    static void klawisz(TFDokument& okno, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QApplication::setActiveWindow(&okno);
        okno.Okno_DBG->setFocus();
        QApplication::processEvents();
        QTest::keyClick(&okno, k, m);
        QApplication::processEvents();
    }
    // A new row in the frame with the percentage typed into its panel, posted.
    static void wpisz(TFrameRabat* f, const char* procent)
    {
        f->DBNavigator1->click(platform::DbNavigator::Insert);
        const int p = f->Rabat_DS()->recNo() - f->DBCtrlGrid1->topRow();
        // The new row's name edit has the focus, ready for typing.
        EXPECT_EQ(f->window()->focusWidget(), f->Nazwa_DBEdit(p));
        f->Rabat_DBEdit(p)->setFocus();
        QTest::keyClicks(f->Rabat_DBEdit(p), procent);
        f->DBNavigator1->click(platform::DbNavigator::Post);
        QApplication::processEvents();
    }
    int bezWlasciciela()
    {
        return value("select count(*) from rabat where okno_id is null and dodatek_id is null and dokument_id is null "
                     "and klient_id is null").toInt();
    }
    // Percent and symbol of an element's rows, in order.
    QString rabaty(const char* kolumna, int id)
    {
        return value(QString("select list(k, ' ') from (select cast(rabat as numeric(9,2)) || ':' || "
                             "coalesce(cennik_symbol, '') as k from rabat where %1 = :I order by rabat_id)")
                         .arg(kolumna), {{"I", id}}).toString();
    }
    QString okno(int id)
    {
        return value("select cast(rabat as numeric(9,2)) || '/' || rabat_stopniowy from okno where okno_id = :I",
                     {{"I", id}}).toString();
    }
    QString dodatek(int id)
    {
        return value("select cast(rabat as numeric(9,2)) || '/' || rabat_stopniowy from dodatek where dodatek_id = :I",
                     {{"I", id}}).toString();
    }
    // Everything the discount dialogs may touch, as text.
    QString stan(int dokumentId)
    {
        return value("select list(k, ' ') from (select rabat_id || ':' || cast(rabat as numeric(9,2)) || ':' || "
                     "coalesce(okno_id, 0) || ':' || coalesce(dodatek_id, 0) || ':' || coalesce(typ, -1) as k "
                     "from rabat where dokument_id = :D or dokument_id is null order by rabat_id)",
                     {{"D", dokumentId}}).toString() + '|' +
               value("select list(okno_id || ':' || cast(rabat as numeric(9,2)) || ':' || rabat_stopniowy || ':' || "
                     "cast(cena as numeric(18,2)), ' ') from okno where dokument_id = :D", {{"D", dokumentId}}).toString() +
               '|' +
               value("select list(dodatek_id || ':' || cast(rabat as numeric(9,2)) || ':' || rabat_stopniowy, ' ') "
                     "from dodatek where dokument_id = :D", {{"D", dokumentId}}).toString() + '|' +
               value("select dok_rabat_stopniowy || okno_rabat_stopniowy || dodatek_rabat_stopniowy || "
                     "usluga_rabat_stopniowy from dokument where dokument_id = :D", {{"D", dokumentId}}).toString();
    }
};

TEST_F(RabatyTest, WindowDiscountFromThePriceListSteppedOnTheTickedMaterialOnly)
{
    TFDokument o(uslugi());
    otworz(o, 201);
    TFDokumentDM& dm = o.dm();
    o.PageControl1->setCurrentIndex(dpOkna);
    ASSERT_TRUE(dm.Okno_IBQ.locate("OKNO_ID", 302));
    const QString okno303 = okno(303) + rabaty("okno_id", 303);
    gdyPokazany<TFRabat>([&](TFRabat& f) {
        EXPECT_EQ(f.windowTitle(), o.akcja("RabatElement_Action")->text().remove('&'));
        EXPECT_TRUE(f.Typsys_Panel->isVisibleTo(&f));
        ASSERT_NE(f.zakresRadio(2), nullptr);
        TFrameRabat* fr = f.FrameRabat1;
        EXPECT_EQ(f.Rabat_IBQ.recordCount(), 0);   // window 302 has no discount yet
        // The first row from the price list: its price is the percentage, its name the item's.
        fr->DBNavigator1->click(platform::DbNavigator::Insert);
        gdyPokazany<TFWybierz1>([](TFWybierz1& w) {
            EXPECT_EQ(w.PARENT_SYMBOL, "RABATY");
            ASSERT_TRUE(w.Cennik_IBQ.locate("CENNIK_SYMBOL", "RB_PROMO"));
            w.accept();
        });
        QTest::mouseClick(fr->Image1(0), Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(f.Rabat_IBQ.recordCount(), 1);
        EXPECT_EQ(fr->Nazwa_DBEdit(0)->text(), "Promocja sezonowa");
        EXPECT_EQ(fr->Rabat_DBEdit(0)->text(), "-10");
        wpisz(fr, "-5");
        EXPECT_EQ(fr->Rabat_Label->text().trimmed(), "-15,0000 %");
        QTest::mouseClick(fr->rabatStopniowy_cb, Qt::LeftButton);
        EXPECT_EQ(fr->Rabat_Label->text(), "  -14,5000 %");
        f.zakresRadio(1)->click();
        for (QCheckBox* cb : {f.Aluminium_CB, f.Drewno_CB, f.Rolety_CB}) cb->click();
        f.OK_Btn->click();
        EXPECT_FALSE(f.isVisible());
    });
    klawisz(o, Qt::Key_F9);
    EXPECT_TRUE(messages.messages.empty()) << messages.messages.front().text.toStdString();
    // The PCV window (first sash SYSTYP 0): the equivalent, the flag and the rows.
    EXPECT_EQ(okno(302), "-14.50/1");
    EXPECT_EQ(rabaty("okno_id", 302), "-10.00:RB_PROMO -5.00:");
    // The aluminium window keeps what it had.
    EXPECT_EQ(okno(303) + rabaty("okno_id", 303), okno303);
    EXPECT_EQ(bezWlasciciela(), 0);
    EXPECT_TRUE(o.BylaZmiana());
    // The list shows what is stored; the range is remembered.
    ASSERT_TRUE(dm.Okno_IBQ.locate("OKNO_ID", 302));
    EXPECT_DOUBLE_EQ(dm.Okno_IBQ.field("RABAT").asDouble(), -14.5);
    EXPECT_EQ(dm.OknoRabat_IBQ.recordCount(), 2);
    EXPECT_EQ(UserIni->readInteger("opcje", "RabatZakres", -1), 1);
}

TEST_F(RabatyTest, MarkedWindowsThenWindowsAndAddOnsAllOrNothing)
{
    // A third PCV window, so that the marks leave one out.
    exec("insert into okno (okno_id, dokument_id, lp, szer, wys, ilosc, jm, vat, cena, cena_cen, marza, rabat, "
         "rabat_stopniowy, blokada_rys) values (310, 200, 3, 1000, 1000, 1, 'SZT', 23, 100, 100, 0, 0, 0, 0)");
    exec("insert into skrzydlo (skrzydlo_id, okno_id, dokument_id, sys_symbol, typ_symbol, systyp, szer, wys) "
         "values (410, 310, 200, 'PCV70', 'PCV_O1', 0, 1000, 1000)");
    UserIni->writeInteger("opcje", "RabatZakres", 2);
    TFDokument o(uslugi());
    otworz(o, 200);
    TFDokumentDM& dm = o.dm();
    o.PageControl1->setCurrentIndex(dpOkna);
    ASSERT_EQ(dm.Okno_IBQ.recordCount(), 3);
    // Marks on the third and the first window; the second is current.
    dm.Okno_IBQ.setRecNo(1);
    o.Okno_DBG->setMarked(2, true);
    o.Okno_DBG->setMarked(0, true);
    ASSERT_EQ(o.Okno_DBG->markedRows(), QList<int>({2, 0}));
    gdyPokazany<TFRabat>([&](TFRabat& f) {
        EXPECT_EQ(f.zakresIndex(), 2);   // from the user INI
        wpisz(f.FrameRabat1, "-7");
        f.zakresRadio(0)->click();
        f.OK_Btn->click();
    });
    klawisz(o, Qt::Key_F9);
    EXPECT_EQ(okno(300), "-7.00/0");
    EXPECT_EQ(okno(301), "0.00/0");
    EXPECT_EQ(okno(310), "-7.00/0");
    EXPECT_EQ(rabaty("okno_id", 310), "-7.00:");
    EXPECT_EQ(dodatek(600), "0.00/0");

    // "Wszystkie okna i dodatki" failing in the add-ons: the windows are as before too.
    o.Okno_DBG->clearMarks();
    ASSERT_TRUE(dm.Okno_IBQ.locate("OKNO_ID", 300));
    const QString przed = stan(200);
    auto poprzedni = dm.Dodatek_IBQ.beforePost;
    dm.Dodatek_IBQ.beforePost = [](zdb::Dataset&) { throw std::runtime_error("wymuszony blad dodatku"); };
    gdyPokazany<TFRabat>([&](TFRabat& f) {
        ASSERT_EQ(f.Rabat_IBQ.recordCount(), 1);   // window 300's -7
        wpisz(f.FrameRabat1, "-3");
        f.zakresRadio(2)->click();
        f.OK_Btn->click();
        EXPECT_FALSE(f.isVisible());
        EXPECT_TRUE(f.BladZapisu);
    });
    klawisz(o, Qt::Key_F9);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(messages.messages[0].text.contains("wymuszony blad dodatku"));
    EXPECT_EQ(stan(200), przed);
    EXPECT_EQ(bezWlasciciela(), 0);
    ASSERT_TRUE(dm.Okno_IBQ.locate("OKNO_ID", 301));
    EXPECT_DOUBLE_EQ(dm.Okno_IBQ.field("RABAT").asDouble(), 0.0);   // the list was read again

    // The same without the failure: every window and the add-on, not the service.
    dm.Dodatek_IBQ.beforePost = poprzedni;
    ASSERT_TRUE(dm.Okno_IBQ.locate("OKNO_ID", 300));
    const QString usluga = dodatek(601) + rabaty("dodatek_id", 601);
    gdyPokazany<TFRabat>([&](TFRabat& f) {
        wpisz(f.FrameRabat1, "-3");
        f.zakresRadio(2)->click();
        f.OK_Btn->click();
    });
    klawisz(o, Qt::Key_F9);
    for (int id : {300, 301, 310}) {
        EXPECT_EQ(okno(id), "-10.00/0") << id;
        EXPECT_EQ(rabaty("okno_id", id), "-7.00: -3.00:") << id;
    }
    EXPECT_EQ(dodatek(600), "-10.00/0");
    EXPECT_EQ(rabaty("dodatek_id", 600), "-7.00: -3.00:");
    EXPECT_EQ(dodatek(601) + rabaty("dodatek_id", 601), usluga);
    EXPECT_EQ(bezWlasciciela(), 0);
}

TEST_F(RabatyTest, CancelChangesNothingAndAddOnsShowTheirOwnSteppedFlag)
{
    exec("update dodatek set rabat_stopniowy = 1 where dodatek_id = 600");
    TFDokument o(uslugi());
    otworz(o, 201);
    TFDokumentDM& dm = o.dm();
    o.PageControl1->setCurrentIndex(dpOkna);
    ASSERT_TRUE(dm.Okno_IBQ.locate("OKNO_ID", 303));
    const QString przed = stan(201);
    gdyPokazany<TFRabat>([&](TFRabat& f) {
        TFrameRabat* fr = f.FrameRabat1;
        // The window's own row became a work row; its name is the stored one.
        ASSERT_EQ(f.Rabat_IBQ.recordCount(), 1);
        EXPECT_EQ(fr->Nazwa_DBEdit(0)->text(), "Rabat na okno łazienkowe");
        EXPECT_EQ(fr->Rabat_Label->text().trimmed(), "-3,0000 %");
        // A typed letter switches the edit to the stored name and edits it.
        fr->Nazwa_DBEdit(0)->setFocus();
        QTest::keyClick(fr->Nazwa_DBEdit(0), Qt::Key_End);
        QTest::keyClicks(fr->Nazwa_DBEdit(0), "X");
        EXPECT_EQ(fr->Nazwa_DBEdit(0)->dataLink().fieldName(), "NAZWA");
        EXPECT_EQ(f.Rabat_IBQ.field("NAZWA").asString(), "Rabat na okno łazienkowe");
        wpisz(fr, "-2");
        EXPECT_EQ(fr->Nazwa_DBEdit(0)->dataLink().fieldName(), "_nazwa");
        QTest::mouseClick(fr->rabatStopniowy_cb, Qt::LeftButton);
        f.zakresRadio(1)->click();
        f.Anuluj_Btn->click();
    });
    klawisz(o, Qt::Key_F9);
    EXPECT_EQ(stan(201), przed);
    EXPECT_EQ(bezWlasciciela(), 0);
    EXPECT_FALSE(dm.Okno_IBQ.isEditing());
    EXPECT_EQ(dm.Okno_IBQ.field("RABAT_STOPNIOWY").asInteger(), 0);
    o.close();

    // Add-ons: no material box, no third range; the box shows the add-on's flag.
    TFDokument d(uslugi());
    otworz(d, 200);
    d.PageControl1->setCurrentIndex(dpDodatki);
    bool zaznaczony = false;
    gdyPokazany<TFRabat>([&](TFRabat& f) {
        EXPECT_FALSE(f.Typsys_Panel->isVisibleTo(&f));
        EXPECT_EQ(f.zakresRadio(2), nullptr);
        zaznaczony = f.FrameRabat1->rabatStopniowy_cb->isChecked();
        wpisz(f.FrameRabat1, "-4");
        QTest::mouseClick(f.FrameRabat1->rabatStopniowy_cb, Qt::LeftButton);
        f.OK_Btn->click();
    });
    klawisz(d, Qt::Key_F9);
    EXPECT_TRUE(zaznaczony);
    EXPECT_EQ(dodatek(600), "-4.00/0");
    EXPECT_EQ(rabaty("dodatek_id", 600), "-4.00:");
    EXPECT_EQ(bezWlasciciela(), 0);
}

TEST_F(RabatyTest, DocumentDiscountsOkWritesTheListsCancelRollsBack)
{
    TFDokument o(uslugi());
    otworz(o, 200);
    const QString typ1 = "select list(cast(rabat as numeric(9,2)), ' ') from (select rabat from rabat where "
                         "dokument_id = 200 and typ = %1 and okno_id is null and dodatek_id is null order by rabat_id)";
    gdyPokazany<TFDokRabat>([&](TFDokRabat& f) {
        EXPECT_EQ(f.windowTitle(), o.akcja("RabatCalosc_Action")->text().remove('&'));
        EXPECT_EQ(f.PageControl1->count(), 4);
        EXPECT_EQ(f.PageControl1->tabText(0), "Okna");
        TFrameRabat* okna = f.FrameRabatOkna;
        EXPECT_EQ(okna->Rabat_DS()->recordCount(), 1);   // the demo's -5
        EXPECT_EQ(okna->Rabat_Label->text().trimmed(), "-5,0000 %");
        wpisz(okna, "-4");
        EXPECT_EQ(okna->Rabat_Label->text().trimmed(), "-9,0000 %");
        QTest::mouseClick(okna->rabatStopniowy_cb, Qt::LeftButton);
        EXPECT_EQ(okna->Rabat_Label->text().trimmed(), "-8,8000 %");
        f.OK_Btn->click();
    });
    klawisz(o, Qt::Key_F9, Qt::ControlModifier);
    EXPECT_EQ(value(typ1.arg(1)).toString(), "-5.00 -4.00");
    EXPECT_EQ(value("select okno_rabat_stopniowy from dokument where dokument_id = 200").toInt(), 1);
    EXPECT_TRUE(o.BylaZmiana());
    EXPECT_EQ(o.dm().DokOknaRabat_IBQ.recordCount(), 2);

    const QString przed = stan(200);
    gdyPokazany<TFDokRabat>([&](TFDokRabat& f) {
        f.PageControl1->setCurrentIndex(3);
        wpisz(f.FrameRabatDok, "-2");
        QTest::mouseClick(f.FrameRabatDok->rabatStopniowy_cb, Qt::LeftButton);
        f.PageControl1->setCurrentIndex(1);
        wpisz(f.FrameRabatDodatki, "3");
        f.Anuluj_Btn->click();
    });
    klawisz(o, Qt::Key_F9, Qt::ControlModifier);
    EXPECT_EQ(stan(200), przed);
    EXPECT_EQ(value(typ1.arg(0)).toString(), "");
    EXPECT_FALSE(o.dm().Dokument_IBQ.isEditing());
    EXPECT_EQ(o.dm().DokRabat_IBQ.recordCount(), 0);
    EXPECT_TRUE(messages.messages.empty());
}

}  // namespace

namespace {

// Screenshots of the two dialogs for a look by eye (ZORVA_SHOT_DIR set only by hand).
TEST_F(RabatyTest, Screenshots)
{
    const QByteArray dir = qgetenv("ZORVA_SHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP();
    TFDokument o(uslugi());
    otworz(o, 201);
    o.PageControl1->setCurrentIndex(dpOkna);
    ASSERT_TRUE(o.dm().Okno_IBQ.locate("OKNO_ID", 303));
    gdyPokazany<TFRabat>([&](TFRabat& f) {
        wpisz(f.FrameRabat1, "-5");
        QApplication::processEvents();
        f.grab().save(QString::fromUtf8(dir) + "/rabat.png");
    });
    klawisz(o, Qt::Key_F9);
    gdyPokazany<TFDokRabat>([&](TFDokRabat& f) {
        f.grab().save(QString::fromUtf8(dir) + "/dokrabat.png");
    });
    klawisz(o, Qt::Key_F9, Qt::ControlModifier);
}

}  // namespace
