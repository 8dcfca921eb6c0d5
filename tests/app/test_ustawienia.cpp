// The settings window: the suffix key filter, the default flags, the built-in
// units and the error texts; on a copy of the demo database F7 opens the
// window, and closing it with Yes commits the settings row, a currency rate, a
// language and a counter together while No leaves the database as it was.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "app/UUstawienia.h"
#include "app/UstawieniaLogic.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DbNavigator.h"
#include "support/TestDatabase.h"
#include "SignedInTest.h"

TEST(UstawieniaLogic, SuffixKeyFilter)
{
    struct Case { QChar typed; QString text; QChar expected; };
    const Case cases[] = {
        {'1', "", '/'},  {'7', "  ", '/'}, {'1', "A", '1'}, {' ', "", '_'},
        {' ', "AB", '_'}, {'x', "", 'x'},  {'/', "", '/'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZnakSufiksu(c.typed, c.text), c.expected) << c.typed.toLatin1() << " into '" << c.text.toStdString() << "'";
}

TEST(UstawieniaLogic, DefaultFlags)
{
    using V = std::vector<int>;
    // VAT: the clicked rate becomes the only default; clicking the default leaves none.
    EXPECT_EQ(DefVatPoKliknieciu(V{0, 1, 0}, 0), (V{1, 0, 0}));
    EXPECT_EQ(DefVatPoKliknieciu(V{0, 1, 0}, 1), (V{0, 0, 0}));
    EXPECT_EQ(DefVatPoKliknieciu(V{1, 1, 0}, 2), (V{0, 0, 1}));
    // Payment kinds: always exactly one default, the clicked one.
    EXPECT_EQ(DefPlatnosciPoKliknieciu(V{0, 1, 0}, 1), (V{0, 1, 0}));
    EXPECT_EQ(DefPlatnosciPoKliknieciu(V{0, 1, 0}, 2), (V{0, 0, 1}));
    EXPECT_EQ(DefPlatnosciPoKliknieciu(V{1, 1}, 0), (V{1, 0}));
}

TEST(UstawieniaLogic, BuiltInUnits)
{
    for (const char* jm : {"SZT", "M", "M2", "%", "m2", " szt "}) EXPECT_TRUE(JmWbudowana(jm)) << jm;
    for (const char* jm : {"KG", "MB", "M3", ""}) EXPECT_FALSE(JmWbudowana(jm)) << jm;
}

TEST(UstawieniaLogic, ErrorTexts)
{
    const QString pk = "violation of PRIMARY or UNIQUE KEY constraint \"PK_JM\" on table \"JM\"";
    EXPECT_EQ(BladZapisuJm(pk, "Jm_IBQ"), "Podana J.m. już istnieje.\r\rJm_IBQ\r" + pk);
    EXPECT_EQ(BladZapisuJm("other", "Jm_IBQ"), "Jm_IBQ\rother");
    const QString pkp = "violation of PRIMARY or UNIQUE KEY constraint \"PK_PLATNOSC\"";
    EXPECT_EQ(BladZapisuPlatnosci(pkp, "Platnosc_IBQ"), "Podana płatność już istnieje.\r\rPlatnosc_IBQ\r" + pkp);
    EXPECT_EQ(BladZapisuPlatnosci(pk, "Platnosc_IBQ"), "Platnosc_IBQ\r" + pk);
    EXPECT_EQ(BladZapisuWaluty("exception 1 E_WALUTA1 Waluta ..."), "Waluta domyślna (kurs = 1) już istnieje!");
    EXPECT_EQ(BladZapisuWaluty("lock conflict"), "lock conflict");
    const QString fk = "violation of FOREIGN KEY constraint \"X\"\nForeign key references are present for the record";
    EXPECT_TRUE(BladUsuwania(fk).endsWith("\r\r" + fk));
    EXPECT_FALSE(BladUsuwania(fk).startsWith("violation"));
    EXPECT_EQ(BladUsuwania("lock conflict"), "lock conflict");
    EXPECT_EQ(RozmiarLogo(2048 + 512), "2.50 Kb");
    EXPECT_EQ(RozmiarLogo(0), "0.00 Kb");
}

namespace {

class UstawieniaTest : public testing_support::SignedInTest {
protected:
    QVariant committed(const QString& sql)
    {
        auto c = copy.connect();
        return c->queryValue(sql);
    }
    // F7 on the launcher; `change` runs on the open window, which is then
    // closed with the question answered `answer`. Answers F7's result.
    bool runF7(const std::function<void(TFUstawienia&)>& change, platform::MessageAnswer answer)
    {
        win = std::make_unique<TFMainZorva500>();
        bool result = false;
        bool opened = false;
        win->onUstawienia = [&](QWidget* owner) {
            result = PokazUstawienia(owner, [&](TFUstawienia& f) {
                QTimer::singleShot(0, &f, [&] {
                    opened = true;
                    change(f);
                    messages.answers.push_back(answer);
                    f.close();
                });
            });
            return result;
        };
        win->enableActions();
        win->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(win.get()));
        QTest::keyClick(win.get(), Qt::Key_F7);
        EXPECT_TRUE(opened);
        return result;
    }
    void change(TFUstawienia& f)
    {
        // The offer term, typed.
        f.PageControl1->setCurrentIndex(0);
        f.OfertaTermin_Edit->setFocus();
        f.OfertaTermin_Edit->selectAll();
        QTest::keyClicks(f.OfertaTermin_Edit, "45");
        // A suffix typed into the emptied offer suffix: "1" becomes "/".
        f.OfertaNr2_Edit->setFocus();
        f.OfertaNr2_Edit->selectAll();
        QTest::keyClick(f.OfertaNr2_Edit, Qt::Key_Backspace);
        QTest::keyClicks(f.OfertaNr2_Edit, "1 A");
        // The offer counter.
        f.OfertaNr1_Edit->setFocus();
        f.OfertaNr1_Edit->selectAll();
        QTest::keyClicks(f.OfertaNr1_Edit, "500");
        // A currency rate, as the grid's editor writes it.
        ASSERT_TRUE(f.Waluta_IBQ.locate("WALUTA", "EUR"));
        f.Waluta_IBQ.edit();
        f.Waluta_IBQ.field("KURS").setDouble(4.5);
        f.Waluta_IBQ.post();
        // A language (default transaction).
        dm->Jezyk_IBQ.insert();
        dm->Jezyk_IBQ.field("JEZYK").setString("CZ");
        dm->Jezyk_IBQ.field("DEF").setInteger(0);
    }
};

}  // namespace

TEST_F(UstawieniaTest, YesCommitsSettingsRatesLanguagesAndCounters)
{
    ASSERT_TRUE(runF7([this](TFUstawienia& f) { change(f); }, platform::MessageAnswer::Yes));
    ASSERT_EQ(messages.questions.size(), 1u);
    EXPECT_EQ(messages.questions[0].text, "Zapisać zmiany?");
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(committed("select OFERTA_TERMIN from USTAWIENIA").toInt(), 45);
    EXPECT_EQ(committed("select OFERTA_NR2 from USTAWIENIA").toString(), "/_A");
    EXPECT_DOUBLE_EQ(committed("select cast(KURS as double precision) from WALUTA where WALUTA = 'EUR'").toDouble(), 4.5);
    EXPECT_EQ(committed("select count(*) from JEZYK where JEZYK = 'CZ'").toInt(), 1);
    EXPECT_EQ(dm->GetGen("oferta_nr1", 0), 500);
}

TEST_F(UstawieniaTest, NoLeavesTheDatabaseAsItWas)
{
    const QVariant termin = committed("select OFERTA_TERMIN from USTAWIENIA");
    const QVariant nr2 = committed("select OFERTA_NR2 from USTAWIENIA");
    const int licznik = dm->GetGen("oferta_nr1", 0);
    EXPECT_FALSE(runF7([this](TFUstawienia& f) { change(f); }, platform::MessageAnswer::No));
    ASSERT_EQ(messages.questions.size(), 1u);
    EXPECT_EQ(committed("select OFERTA_TERMIN from USTAWIENIA"), termin);
    EXPECT_EQ(committed("select OFERTA_NR2 from USTAWIENIA"), nr2);
    EXPECT_DOUBLE_EQ(committed("select cast(KURS as double precision) from WALUTA where WALUTA = 'EUR'").toDouble(), 4.28);
    EXPECT_EQ(committed("select count(*) from JEZYK where JEZYK = 'CZ'").toInt(), 0);
    EXPECT_EQ(dm->GetGen("oferta_nr1", 0), licznik);
    // Not even the program's own transaction keeps the language.
    EXPECT_FALSE(dm->Jezyk_IBQ.locate("JEZYK", "CZ"));
}

TEST_F(UstawieniaTest, NothingChangedAsksNothing)
{
    EXPECT_FALSE(runF7([](TFUstawienia&) {}, platform::MessageAnswer::Yes));
    EXPECT_TRUE(messages.questions.empty());
}

TEST_F(UstawieniaTest, BuiltInUnitIsNeitherEditedNorDeleted)
{
    runF7([this](TFUstawienia& f) {
        ASSERT_TRUE(f.Jm_IBQ.locate("JM", "M2"));
        f.Jm_Nav->click(platform::DbNavigator::Delete);
        EXPECT_TRUE(f.Jm_IBQ.locate("JM", "M2"));
        EXPECT_TRUE(messages.questions.empty());
    }, platform::MessageAnswer::Yes);
    EXPECT_EQ(committed("select count(*) from JM where JM = 'M2'").toInt(), 1);
}
