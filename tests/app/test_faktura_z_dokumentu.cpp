// An invoice made from the demo order through the document window, when
// something other than the database fails half way: the invoice's own
// transaction is rolled back, the invoice window is not shown, and the
// document window is left as it was, so the next invoice comes out whole.

#include "DokumentyTest.h"

#include <QAction>
#include <QPushButton>
#include <QTabWidget>

#include "documents/model/DokumentDM.h"
#include "documents/invoices/FakturaLogika.h"
#include "documents/window/UDokument.h"
#include "documents/window/UDokumentPozycje.h"
#include "documents/invoices/UFaktura.h"
#include "platform/db/Database.h"

using testing_support::DokumentyTest;
using testing_support::ModalSteps;

namespace {

class FakturaZDokumentuTest : public DokumentyTest {
protected:
    void SetUp() override
    {
        DokumentyTest::SetUp();
    }
};

}  // namespace

TEST_F(FakturaZDokumentuTest, AnErrorWhileFillingRollsTheInvoiceBackAndShowsNoWindow)
{
    TFDokument okno(uslugi());
    okno.DOKUMENT_ID = 201;
    okno.OpenTables();
    okno.Menu_PageControl->setCurrentIndex(dzZam);
    okno.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&okno));
    TFDokumentDM& dm = okno.dm();
    const int okien = dm.Okno_IBQ.recordCount();
    ASSERT_GT(okien, 1);
    dm.Okno_IBQ.setRecNo(1);
    const QVariant faktury = committed("select count(*) from faktura");
    const QVariant linie = committed("select count(*) from faktura_el");

    // The windows are read after the invoice header was posted in the
    // invoice's transaction; reading them fails with an error of our own.
    int naglowek = 0;
    bool zPozycja = false;
    dm.Okno_IBQ.beforeScroll = [&](zdb::Dataset&) {
        if (auto* f = okno.findChild<TFFaktura*>()) {
            TFakturaLogika& c = f->core();
            naglowek = c.Faktura_IBQ.field("FAKTURA_ID").asInteger();
            zPozycja = c.faktura_IBT.inTransaction()
                       && dm.mainDM().IBDatabase1().queryValue("select count(*) from faktura where faktura_id = :I",
                                                               {{"I", naglowek}}, &c.faktura_IBT).toInt() == 1;
        }
        throw std::runtime_error("odczyt pozycji przerwany");
    };
    QAction* a = okno.akcja("Wz_Action");
    ASSERT_TRUE(a->isEnabled());
    bool pokazana = false;
    {
        ModalSteps steps;
        steps.then<TFFaktura>([&pokazana](TFFaktura* f) {
            pokazana = true;
            f->reject();
        });
        a->trigger();
    }
    dm.Okno_IBQ.beforeScroll = nullptr;

    ASSERT_GT(naglowek, 0);
    EXPECT_TRUE(zPozycja);   // a half-made invoice existed in its transaction
    EXPECT_FALSE(pokazana);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].icon, platform::MessageIcon::Error);
    EXPECT_EQ(messages.messages[0].text, "odczyt pozycji przerwany");
    EXPECT_EQ(committed("select count(*) from faktura where faktura_id = :I", {{"I", naglowek}}).toInt(), 0);
    EXPECT_EQ(committed("select count(*) from faktura"), faktury);
    EXPECT_EQ(committed("select count(*) from faktura_el"), linie);
    // The window's list is where it was and draws again.
    EXPECT_EQ(dm.Okno_IBQ.recNo(), 1);
    EXPECT_FALSE(dm.Okno_IBQ.controlsDisabled());

    // The next one is whole: its own header and every line, nothing left over.
    int fakturaId = 0;
    ModalSteps steps;
    steps.then<TFFaktura>([&fakturaId](TFFaktura* f) {
        fakturaId = f->FAKTURA_ID;
        f->zapisz_btn->click();
    });
    a->trigger();
    EXPECT_TRUE(steps.done());
    ASSERT_GT(fakturaId, 0);
    EXPECT_NE(fakturaId, naglowek);
    const int dodatkow = value("select count(*) from dodatek where dokument_id = 201 and typ = 0").toInt();
    EXPECT_EQ(committed("select count(*) from faktura_el where faktura_id = :I", {{"I", fakturaId}}).toInt(),
              okien + dodatkow);
    EXPECT_EQ(committed("select count(*) from faktura").toInt(), faktury.toInt() + 1);
}
