// The settings window: the suffix key filter, the default flags, the built-in
// units and the error texts; on a copy of the demo database F7 opens the
// window, and closing it with Yes commits the settings row, a currency rate, a
// language and a counter together while No leaves the database as it was.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "app/UUstawienia.h"
#include "app/UstawieniaLogika.h"
#include "controls/KXCheckBoxIniFile.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Guarded.h"
#include "printing/EdytorZmienne.h"
#include "platform/db/DbError.h"
#include "support/DwaStany.h"
#include "support/TestDatabase.h"
#include "support/WmfFixture.h"
#include "SignedInTest.h"

TEST(UstawieniaLogika, SuffixKeyFilter)
{
    struct Case { QChar typed; QString text; QChar expected; };
    const Case cases[] = {
        {'1', "", '/'},  {'7', "  ", '/'}, {'1', "A", '1'}, {' ', "", '_'},
        {' ', "AB", '_'}, {'x', "", 'x'},  {'/', "", '/'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZnakSufiksu(c.typed, c.text), c.expected) << c.typed.toLatin1() << " into '" << c.text.toStdString() << "'";
}

TEST(UstawieniaLogika, DefaultFlags)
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

TEST(UstawieniaLogika, RegistrationNumbersOnlyInCzechAndSlovak)
{
    for (const char* l : {"SK", "CZ"}) EXPECT_TRUE(NumeryRejestroweWidoczne(l)) << l;
    for (const char* l : {"PL", "EN", "DE", "sk", ""}) EXPECT_FALSE(NumeryRejestroweWidoczne(l)) << l;
}

TEST(UstawieniaLogika, BuiltInUnits)
{
    for (const char* jm : {"SZT", "M", "M2", "%", "m2", " szt "}) EXPECT_TRUE(JmWbudowana(jm)) << jm;
    for (const char* jm : {"KG", "MB", "M3", ""}) EXPECT_FALSE(JmWbudowana(jm)) << jm;
}

TEST(UstawieniaLogika, ErrorTexts)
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
    // Of the server's English text only the reference's name follows the sentence.
    EXPECT_EQ(BladUsuwania(fk), "Nie można usunąć rekordu, ponieważ jest używany.\r\rPowiązanie: X");
    EXPECT_EQ(BladUsuwania("lock conflict"), "lock conflict");
    EXPECT_EQ(RozmiarLogo(2048 + 512), "2,50 Kb");
    EXPECT_EQ(RozmiarLogo(0), "0,00 Kb");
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
        // A payment kind's name.
        ASSERT_TRUE(f.Platnosc_IBQ.locate("PLATNOSC_SYMBOL", "PRZELEW"));
        ASSERT_TRUE(f.PlatnoscNazwa_IBQ.locate("JEZYK", "PL"));
        f.PlatnoscNazwa_IBQ.edit();
        f.PlatnoscNazwa_IBQ.field("NAZWA").setString("Przelew 14 dni");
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
    EXPECT_EQ(committed("select NAZWA from PLATNOSC_NAZWA where PLATNOSC_SYMBOL = 'PRZELEW' and JEZYK = 'PL'").toString(),
              "Przelew 14 dni");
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
    EXPECT_NE(committed("select NAZWA from PLATNOSC_NAZWA where PLATNOSC_SYMBOL = 'PRZELEW' and JEZYK = 'PL'").toString(),
              "Przelew 14 dni");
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
        EXPECT_TRUE(messages.messages.empty());   // refused without a word
        // Typed over in the grid: refused the same way, the row as it was.
        const int row = f.Jm_IBQ.recNo();
        QAbstractItemModel* m = f.Jm_DBG->model();
        EXPECT_FALSE(m->setData(m->index(row, f.Jm_DBG->columnIndex("JM")), "MM", Qt::EditRole));
        EXPECT_TRUE(messages.messages.empty());
        EXPECT_EQ(f.Jm_IBQ.state(), zdb::Dataset::State::Browse);
        EXPECT_EQ(f.Jm_IBQ.valueAt(row, f.Jm_IBQ.fieldIndex("JM")).toString(), "M2");
    }, platform::MessageAnswer::Yes);
    EXPECT_EQ(committed("select count(*) from JM where JM = 'M2'").toInt(), 1);
}

// Screenshots of the pages for a look by eye (ZORVA_SHOT_DIR set only by hand).
TEST_F(UstawieniaTest, Screenshots)
{
    const QByteArray dir = qgetenv("ZORVA_SHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP();
    // Every page and every inner page of the documents, in Polish and in English.
    LngIni = platform::IniFile::open(QStringLiteral(ZORVA_SOURCE_DIR) + "/resources/ZORVA500.LNG");
    struct Restore { ~Restore() { UiLanguageCode = "PL"; } } restore;
    for (const char* lng : {"PL", "EN"}) {
        UiLanguageCode = lng;
        runF7([&](TFUstawienia& f) {
            const QString base = QString::fromUtf8(dir) + '/' + lng;
            for (int i = 0; i < f.PageControl1->count(); ++i) {
                f.PageControl1->setCurrentIndex(i);
                f.grab().save(base + QString("-page%1.png").arg(i));
            }
            f.PageControl1->setCurrentIndex(0);
            for (int i = 0; i < f.PageControl2->count(); ++i) {
                f.PageControl2->setCurrentIndex(i);
                f.grab().save(base + QString("-doc%1.png").arg(i));
            }
        }, platform::MessageAnswer::No);
        win.reset();
    }
}

TEST_F(UstawieniaTest, DefaultFlagClicks)
{
    auto clickDef = [](platform::DataGrid* grid, int row) {
        const QModelIndex i = grid->model()->index(row, grid->columnIndex("DEF"));
        grid->scrollTo(i);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(i).center());
    };
    auto defs = [](zdb::Dataset& ds) {
        std::vector<int> out;
        for (int r = 0; r < ds.recordCount(); ++r) out.push_back(ds.valueAt(r, ds.fieldIndex("DEF")).toInt());
        return out;
    };
    ASSERT_TRUE(runF7([&](TFUstawienia& f) {
        f.PageControl1->setCurrentWidget(f.Vat_DBG->parentWidget());
        f.show();
        // The demo's rates 0, 8, 23 with 23 the default: a click on 8 makes it the only default...
        ASSERT_EQ(f.Vat_IBQ.recordCount(), 3);
        clickDef(f.Vat_DBG, 1);
        EXPECT_EQ(defs(f.Vat_IBQ), (std::vector<int>{0, 1, 0}));
        // ...and a second click on it leaves none.
        clickDef(f.Vat_DBG, 1);
        EXPECT_EQ(defs(f.Vat_IBQ), (std::vector<int>{0, 0, 0}));
        // Payment kinds: a click always leaves exactly one default.
        f.PageControl1->setCurrentWidget(f.Platnosc_DBG->parentWidget());
        const int n = f.Platnosc_IBQ.recordCount();
        ASSERT_GE(n, 2);
        for (int row : {n - 1, n - 1, 0}) {
            clickDef(f.Platnosc_DBG, row);
            std::vector<int> expected(static_cast<size_t>(n), 0);
            expected[static_cast<size_t>(row)] = 1;
            EXPECT_EQ(defs(f.Platnosc_IBQ), expected) << row;
        }
    }, platform::MessageAnswer::Yes));
    EXPECT_EQ(committed("select count(*) from VAT where DEF = 1").toInt(), 0);
    EXPECT_EQ(committed("select count(*) from PLATNOSC where DEF = 1").toInt(), 1);
}

TEST_F(UstawieniaTest, DuplicateUnitShowsTheMessageAndKeepsTheWindowOpen)
{
    bool stillOpen = false;
    EXPECT_FALSE(runF7([&](TFUstawienia& f) {
        f.Jm_IBQ.insert();
        f.Jm_IBQ.field("JM").setString("KPL");
        messages.answers.push_back(platform::MessageAnswer::Yes);
        f.close();
        stillOpen = f.isVisible();
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_TRUE(messages.messages[0].text.startsWith("Podana J.m. już istnieje.\r\rJm_IBQ\r"));
        EXPECT_TRUE(f.Jm_IBQ.isEditing());
        f.Jm_IBQ.cancel();
    }, platform::MessageAnswer::No));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(committed("select count(*) from JM where JM = 'KPL'").toInt(), 1);
}

TEST_F(UstawieniaTest, TextButtonsOpenTheEditorOnTheirField)
{
    QStringList opened;
    runF7([&](TFUstawienia& f) {
        f.onTekst = [&](const QString& field, int typ, const QString& caption) {
            opened << QString("%1 %2 %3").arg(field).arg(typ).arg(caption);
        };
        f.PageControl2->setCurrentIndex(0);
        f.findChild<QPushButton*>("OfertaNaglowek_Btn")->click();
        f.PageControl2->setCurrentIndex(5);
        f.findChild<QPushButton*>("FakturaStopka_btn")->click();
        f.PageControl2->setCurrentIndex(6);
        f.findChild<QPushButton*>("WzNaglowek_btn")->click();
        EXPECT_EQ(f.findChildren<QPushButton*>(QRegularExpression("(Naglowek|Wstep|Zakoncz|Stopka|Umowa)_[Bb]tn$",
                                                                   QRegularExpression::CaseInsensitiveOption)).size(), 17);
    }, platform::MessageAnswer::No);
    EXPECT_EQ(opened, QStringList({QString("OFERTA_NAGLOWEK %1 Oferta > Nagłówek").arg(teOferta),
                                   QString("FAKTURA_STOPKA %1 Faktura > Stopka").arg(teFaktura),
                                   QString("WZ_NAGLOWEK %1 Wz > Nagłówek").arg(teFaktura)}));
}

TEST_F(UstawieniaTest, SecondBaseCurrencyIsRefusedWithItsMessage)
{
    runF7([&](TFUstawienia& f) {
        f.Waluta_IBQ.insert();
        f.Waluta_IBQ.field("WALUTA").setString("CHF");
        f.Waluta_IBQ.field("KURS").setDouble(1.0);
        EXPECT_THROW(f.Waluta_IBQ.post(), zdb::AbortOperation);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].text, "Waluta domyślna (kurs = 1) już istnieje!");
        EXPECT_EQ(messages.messages[0].caption, "ZORVA500");
        f.Waluta_IBQ.cancel();
    }, platform::MessageAnswer::No);
    EXPECT_EQ(committed("select count(*) from WALUTA where WALUTA = 'CHF'").toInt(), 0);
}

TEST_F(UstawieniaTest, BackupButtonSavesFirstAndClosesAfterARun)
{
    int runs = 0;
    EXPECT_TRUE(runF7([&](TFUstawienia& f) {
        f.onBackup = [&](QWidget*) { ++runs; return true; };
        f.OfertaNr1_Edit->setFocus();
        f.OfertaNr1_Edit->selectAll();
        QTest::keyClicks(f.OfertaNr1_Edit, "77");
        messages.answers.push_back(platform::MessageAnswer::Yes);
        f.Backup_Btn->click();
        EXPECT_FALSE(f.isVisible());
    }, platform::MessageAnswer::No));
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(messages.questions.size(), 1u);   // the one before the backup; closing asks nothing more
    EXPECT_EQ(dm->GetGen("oferta_nr1", 0), 77);
}

TEST_F(UstawieniaTest, FurtherRegistrationNumbersOnlyInCzechAndSlovak)
{
    for (const char* lng : {"PL", "CZ", "SK", "EN"}) {
        UiLanguageCode = lng;
        TFUstawienia f(nullptr);
        auto* n1 = f.findChild<QWidget*>("FIRMAN1_Edit");
        ASSERT_NE(n1, nullptr);
        const bool expected = QByteArray(lng) == "CZ" || QByteArray(lng) == "SK";
        EXPECT_EQ(!n1->isHidden(), expected) << lng;
        EXPECT_EQ(n1->isEnabled(), expected) << lng;
    }
    UiLanguageCode = "PL";
}

TEST_F(UstawieniaTest, ReconnectAfterBackupShowsErrorsAndRetries)
{
    dm->IBDatabase1.disconnect();
    ASSERT_FALSE(dm->IBDatabase1.connected());
    EXPECT_TRUE(PolaczPonownie(*dm));
    EXPECT_TRUE(dm->IBDatabase1.connected());
    EXPECT_TRUE(dm->Ustawienia_IBQ.isOpen());
    EXPECT_TRUE(messages.questions.empty());

    // A database that is gone: the error is shown each time; giving up answers false.
    dm->IBDatabase1.disconnect();
    const QString name = dm->IBDatabase1.databaseName();
    dm->IBDatabase1.setDatabaseName(name + ".missing");
    messages.answers = {platform::MessageAnswer::Yes, platform::MessageAnswer::No};
    EXPECT_FALSE(PolaczPonownie(*dm));
    ASSERT_EQ(messages.questions.size(), 2u);
    EXPECT_EQ(messages.questions[0].icon, platform::MessageIcon::Error);
    EXPECT_TRUE(messages.questions[1].text.endsWith("Połączyć ponownie z bazą danych?"));
    EXPECT_FALSE(dm->IBDatabase1.connected());
    // Once the database is back, trying again connects.
    dm->IBDatabase1.setDatabaseName(name);
    EXPECT_TRUE(PolaczPonownie(*dm));
}

// A currency, VAT rate, unit or payment kind still used elsewhere cannot be
// deleted: the user is told why (text 558 and the server's words) and the row
// stays, in the window and in the database.
TEST_F(UstawieniaTest, DeletesRefusedByReferencesKeepTheRow)
{
    const QString waluta = committed("select first 1 WALUTA from CENNIK where WALUTA is not null").toString();
    const QString vat = committed("select first 1 cast(VAT as integer) from CENNIK where VAT is not null").toString();
    const QString jm = committed("select first 1 JM from CENNIK where JM = 'KPL'").toString();
    const QString platnosc = committed("select first 1 PLATNOSC_SYMBOL from FAKTURA where PLATNOSC_SYMBOL is not null").toString();
    ASSERT_FALSE(waluta.isEmpty() || vat.isEmpty() || jm.isEmpty() || platnosc.isEmpty());
    struct Przypadek {
        const char* tabela;
        const char* pole;
        QString wartosc;
        zdb::Dataset TFUstawienia::*ds;
        platform::DbNavigator* TFUstawienia::*nav;
        platform::DataGrid* TFUstawienia::*grid;
    };
    const Przypadek przypadki[] = {
        {"WALUTA", "WALUTA", waluta, &TFUstawienia::Waluta_IBQ, &TFUstawienia::Waluta_Nav, &TFUstawienia::Waluta_DBG},
        {"VAT", "VAT", vat, &TFUstawienia::Vat_IBQ, &TFUstawienia::Vat_Nav, &TFUstawienia::Vat_DBG},
        {"JM", "JM", jm, &TFUstawienia::Jm_IBQ, &TFUstawienia::Jm_Nav, &TFUstawienia::Jm_DBG},
        {"PLATNOSC", "PLATNOSC_SYMBOL", platnosc, &TFUstawienia::Platnosc_IBQ, &TFUstawienia::Platnosc_Nav,
         &TFUstawienia::Platnosc_DBG},
    };
    runF7([&](TFUstawienia& f) {
        for (const Przypadek& p : przypadki) {
            SCOPED_TRACE(p.tabela);
            zdb::Dataset& ds = f.*p.ds;
            f.PageControl1->setCurrentWidget((f.*p.grid)->parentWidget());
            const int wierszy = ds.recordCount();
            ASSERT_TRUE(ds.locate(p.pole, p.wartosc));
            const int wiersz = ds.recNo();
            messages.messages.clear();
            messages.questions.clear();
            messages.answers.push_back(platform::MessageAnswer::Yes);
            (f.*p.nav)->click(platform::DbNavigator::Delete);
            EXPECT_EQ(messages.questions.size(), 1u);
            ASSERT_EQ(messages.messages.size(), 1u);
            const QString tekst = messages.messages[0].text;
            EXPECT_EQ(messages.messages[0].icon, platform::MessageIcon::Error);
            EXPECT_TRUE(tekst.startsWith(QString::fromUtf8("Nie można usunąć rekordu, ponieważ jest używany.\r\r")))
                << tekst.toStdString();
            // The reference named, without the server's English sentence.
            EXPECT_TRUE(tekst.contains(QString::fromUtf8("Powiązanie: "))) << tekst.toStdString();
            EXPECT_FALSE(tekst.contains("Foreign key references are present for the record")) << tekst.toStdString();
            EXPECT_EQ(ds.recordCount(), wierszy);
            EXPECT_EQ(ds.state(), zdb::Dataset::State::Browse);
            EXPECT_EQ(ds.recNo(), wiersz);
            EXPECT_TRUE(ds.locate(p.pole, p.wartosc));
            EXPECT_EQ(ds.recNo(), wiersz);
        }
        messages.messages.clear();
    }, platform::MessageAnswer::Yes);
    for (const Przypadek& p : przypadki)
        EXPECT_EQ(committed(QString("select count(*) from %1 where %2 = '%3'").arg(p.tabela, p.pole, p.wartosc)).toInt(), 1)
            << p.tabela;
}

// The logo comes from the picture dialog: a readable picture (a Windows
// metafile too) is stored in FIRMALOGO and its size shown in KB; a metafile
// that does not read or a damaged file is refused with a message and changes
// nothing.
TEST_F(UstawieniaTest, ChosenLogoIsStoredAndItsSizeShown)
{
    QImage img(120, 40, QImage::Format_RGB32);
    img.fill(Qt::darkBlue);
    const QString jpg = home.filePath("logo.jpg");
    ASSERT_TRUE(img.save(jpg, "JPG"));
    QFile plik(jpg);
    ASSERT_TRUE(plik.open(QIODevice::ReadOnly));
    const QByteArray bajty = plik.readAll();
    const QString wmf = home.filePath("logo.wmf");
    const QString zly = home.filePath("zly.jpg");
    const QString dobryWmf = home.filePath("dobry.wmf");
    for (const auto& [nazwa, tresc] : {std::pair{wmf, QByteArray::fromHex("D7CDC69A0000") + QByteArray(60, '\0')},
                                       std::pair{zly, QByteArray("\xFF\xD8\xFF\xE0 nie jest obrazem", 22)},
                                       std::pair{dobryWmf, testwmf::twoSquares()}}) {
        QFile f(nazwa);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tresc);
    }
    const QByteArray przed = committed("select FIRMALOGO from USTAWIENIA").toByteArray();
    ASSERT_NE(przed, bajty);

    QStringList filtry;
    ASSERT_TRUE(runF7([&](TFUstawienia& f) {
        QString wybrany;
        f.onWybierzLogo = [&](QWidget* owner, const QString& filtr) {
            EXPECT_EQ(owner, &f);
            filtry << filtr;
            return wybrany;
        };
        auto* przycisk = f.findChild<QPushButton*>("LoadLogo_Btn");
        ASSERT_NE(przycisk, nullptr);
        zdb::Dataset& u = dm->Ustawienia_IBQ;
        // Cancelled, a metafile and a damaged file: nothing changes.
        for (const QString& p : {QString(), wmf, zly}) {
            messages.messages.clear();
            wybrany = p;
            przycisk->click();
            EXPECT_EQ(u.field("FIRMALOGO").asBytes(), przed) << p.toStdString();
            EXPECT_FALSE(f.FBylaZmiana) << p.toStdString();
            EXPECT_EQ(messages.messages.size(), p.isEmpty() ? 0u : 1u) << p.toStdString();
        }
        // A Windows metafile: stored as it is and drawn in the form.
        messages.messages.clear();
        wybrany = dobryWmf;
        przycisk->click();
        EXPECT_TRUE(messages.messages.empty());
        EXPECT_EQ(u.field("FIRMALOGO").asBytes(), testwmf::twoSquares());
        auto* logo = f.findChild<platform::DBPicture*>("Logo_Image");
        ASSERT_NE(logo, nullptr);
        const QImage widac = logo->grab().toImage();
        const auto ma = [&](QRgb kolor) {
            for (int y = 0; y < widac.height(); ++y)
                for (int x = 0; x < widac.width(); ++x)
                    if (widac.pixel(x, y) == kolor) return true;
            return false;
        };
        EXPECT_TRUE(ma(qRgb(255, 0, 0)));
        EXPECT_TRUE(ma(qRgb(0, 0, 255)));
        // A JPEG: stored, shown and counted in KB.
        messages.messages.clear();
        wybrany = jpg;
        przycisk->click();
        EXPECT_TRUE(messages.messages.empty());
        EXPECT_TRUE(u.isEditing());
        EXPECT_TRUE(f.FBylaZmiana);
        EXPECT_EQ(u.field("FIRMALOGO").asBytes(), bajty);
        EXPECT_EQ(f.LogoSize_Label->text(), RozmiarLogo(bajty.size()));
        auto* obraz = f.findChild<platform::DBPicture*>("Logo_Image");
        ASSERT_NE(obraz, nullptr);
        EXPECT_EQ(obraz->pictureSize(), QSize(120, 40));
    }, platform::MessageAnswer::Yes));
    EXPECT_EQ(filtry.size(), 5);
    EXPECT_TRUE(filtry.value(0).contains("*.jpg"));
    EXPECT_EQ(committed("select FIRMALOGO from USTAWIENIA").toByteArray(), bajty);
}

TEST(UstawieniaLogika, CounterDecisions)
{
    struct Case { qint64 odczytany, wpisany, obecny; LicznikZapis expected; };
    const Case cases[] = {
        {21, 21, 21, LicznikZapis::Pomin},     // typed and typed back
        {21, 21, 25, LicznikZapis::Pomin},     // not changed here: the other's value stays
        {21, 500, 21, LicznikZapis::Ustaw},
        {21, 500, 22, LicznikZapis::Zapytaj},  // moved by another workstation meanwhile
        {21, 22, 22, LicznikZapis::Pomin},     // already what was typed
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecyzjaLicznika(c.odczytany, c.wpisany, c.obecny), c.expected) << c.odczytany << " " << c.wpisany << " " << c.obecny;
    const QString q = PytanieLicznika("Oferta: Nr ostatniej oferty", 22, 500);
    EXPECT_TRUE(q.startsWith("Oferta: Nr ostatniej oferty\r\r")) << qPrintable(q);
    EXPECT_TRUE(q.contains("teraz 22.")) << qPrintable(q);
    EXPECT_TRUE(q.endsWith("ustawić go na 500?")) << qPrintable(q);
}

// Another workstation (or the price-list version tool) on the same database.
TEST_F(UstawieniaTest, SettingsSavedOnTwoWorkstationsKeepEachOthersColumns)
{
    auto other = copy.connect();
    // The version tool sets the price-list version after this program read the row.
    other->executeSql("update USTAWIENIA set CENNIK_OPIS = 'Demo 2027', CENNIK_V = '2'");
    other->defaultTransaction().commit();
    ASSERT_TRUE(runF7([](TFUstawienia& f) {
        f.PageControl1->setCurrentIndex(0);
        f.OfertaTermin_Edit->setFocus();
        f.OfertaTermin_Edit->selectAll();
        QTest::keyClicks(f.OfertaTermin_Edit, "45");
    }, platform::MessageAnswer::Yes));
    EXPECT_EQ(committed("select CENNIK_OPIS || '/' || CENNIK_V || '/' || OFERTA_TERMIN from USTAWIENIA").toString(),
              "Demo 2027/2/45");
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(UstawieniaTest, TheSameSettingChangedMeanwhileIsRefusedAndReadAgain)
{
    auto other = copy.connect();
    bool stayedOpen = false;
    EXPECT_FALSE(runF7([&](TFUstawienia& f) {
        other->executeSql("update USTAWIENIA set OFERTA_TERMIN = 60");
        other->defaultTransaction().commit();
        f.PageControl1->setCurrentIndex(0);
        f.OfertaTermin_Edit->setFocus();
        f.OfertaTermin_Edit->selectAll();
        QTest::keyClicks(f.OfertaTermin_Edit, "45");
        // Save: refused; the row is read again (Yes), and the window stays open.
        messages.answers = {platform::MessageAnswer::Yes, platform::MessageAnswer::Yes};
        f.close();
        stayedOpen = f.isVisible();
        EXPECT_EQ(f.OfertaTermin_Edit->text(), "60");
    }, platform::MessageAnswer::No));
    EXPECT_TRUE(stayedOpen);
    ASSERT_GE(messages.questions.size(), 2u);
    EXPECT_TRUE(messages.questions[1].text.startsWith("Rekord został zmieniony przez innego użytkownika."));
    EXPECT_EQ(committed("select OFERTA_TERMIN from USTAWIENIA").toInt(), 60);
}

TEST_F(UstawieniaTest, ACounterTakesEffectAtOnceAndIsNotMovedBackWithoutAQuestion)
{
    auto other = copy.connect();
    auto counter = [&] { return other->queryValue("select gen_id(oferta_nr1, 0) from rdb$database").toInt(); };
    // Set at once: the other workstation numbers from it before this one saves anything else.
    ASSERT_TRUE(runF7([](TFUstawienia& f) {
        f.OfertaNr1_Edit->setFocus();
        f.OfertaNr1_Edit->selectAll();
        QTest::keyClicks(f.OfertaNr1_Edit, "500");
    }, platform::MessageAnswer::Yes));
    EXPECT_EQ(counter(), 500);
    // Moved by the other workstation while the window was open: asked; No keeps the other's number.
    for (platform::MessageAnswer answer : {platform::MessageAnswer::No, platform::MessageAnswer::Yes}) {
        messages.questions.clear();
        runF7([&](TFUstawienia& f) {
            other->queryValue("select gen_id(oferta_nr1, 1) from rdb$database");
            other->defaultTransaction().commit();
            f.OfertaNr1_Edit->setFocus();
            f.OfertaNr1_Edit->selectAll();
            QTest::keyClicks(f.OfertaNr1_Edit, "400");
            messages.answers = {platform::MessageAnswer::Yes, answer};
            f.close();
        }, platform::MessageAnswer::Yes);
        ASSERT_EQ(messages.questions.size(), 2u);
        EXPECT_TRUE(messages.questions[1].text.contains("teraz 501.")) << qPrintable(messages.questions[1].text);
        EXPECT_EQ(counter(), answer == platform::MessageAnswer::Yes ? 400 : 501);
        if (answer == platform::MessageAnswer::No) {
            // The counter the other moved, not edited here, is left alone.
            other->executeSql("set generator oferta_nr1 to 500");
            other->defaultTransaction().commit();
        }
    }
}

// A counter set below the highest number in use of its kind and suffix is
// asked about, naming that number: No leaves the counter, Yes sets it. Below
// only numbers of another suffix (a new year's), nothing is asked.
TEST_F(UstawieniaTest, ACounterSetBelowNumbersInUseIsAskedAbout)
{
    auto other = copy.connect();
    other->executeSql("insert into dokument (dokument_id, typ, nr1, nr2, klient_id, waluta) "
                      "values (9401, 0, 900, '/OF', 100, 'PLN')");
    other->executeSql("insert into dokument (dokument_id, typ, nr1, nr2, klient_id, waluta) "
                      "values (9402, 0, 950, '/INNY', 100, 'PLN')");
    other->defaultTransaction().commit();
    auto counter = [&] { return other->queryValue("select gen_id(oferta_nr1, 0) from rdb$database").toInt(); };
    const int przed = counter();
    for (platform::MessageAnswer answer : {platform::MessageAnswer::No, platform::MessageAnswer::Yes}) {
        messages.questions.clear();
        runF7([&](TFUstawienia& f) {
            f.OfertaNr1_Edit->setFocus();
            f.OfertaNr1_Edit->selectAll();
            QTest::keyClicks(f.OfertaNr1_Edit, "6");
            messages.answers = {platform::MessageAnswer::Yes, answer};
            f.close();
        }, platform::MessageAnswer::Yes);
        ASSERT_EQ(messages.questions.size(), 2u);
        EXPECT_TRUE(messages.questions[1].text.contains(QString::fromUtf8("numerach do 900:")))
            << qPrintable(messages.questions[1].text);
        EXPECT_TRUE(messages.questions[1].text.endsWith(QString::fromUtf8("Czy mimo to ustawić licznik na 6?")));
        EXPECT_EQ(counter(), answer == platform::MessageAnswer::Yes ? 6 : przed);
    }
    // Set above every number of its suffix: nothing more is asked.
    messages.questions.clear();
    runF7([&](TFUstawienia& f) {
        f.OfertaNr1_Edit->setFocus();
        f.OfertaNr1_Edit->selectAll();
        QTest::keyClicks(f.OfertaNr1_Edit, "920");
    }, platform::MessageAnswer::Yes);
    EXPECT_EQ(messages.questions.size(), 1u);
    EXPECT_EQ(counter(), 920);
}

namespace {
// Typing into a grid cell: the first key opens the cell editor, the rest go into it.
void wpisz(platform::DataGrid* grid, const QString& text)
{
    QTest::keyClicks(grid, text.left(1));
    if (QWidget* ed = grid->cellEditor()) QTest::keyClicks(ed, text.mid(1));
}
}  // namespace

// The VAT grid through its navigator: + puts the focus into the new row's
// rate, what is typed there is posted by ✓ even with the cell editor still
// open, and a rate that exists already is refused with the translated
// message while the row and the typed rate stay.
TEST_F(UstawieniaTest, VatGridPostsTheOpenCellAndKeepsARefusedRow)
{
    auto prev = platform::setErrorTextTranslator(&platform::dbErrorText);
    ASSERT_TRUE(runF7([&](TFUstawienia& f) {
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        f.PageControl1->setCurrentWidget(f.Vat_DBG->parentWidget());
        auto dodaj = [&](const char* stawka) {
            QTest::mouseClick(f.Vat_Nav->button(platform::DbNavigator::Insert), Qt::LeftButton);
            ASSERT_EQ(f.Vat_IBQ.state(), zdb::Dataset::State::Insert);
            EXPECT_EQ(f.focusWidget(), f.Vat_DBG);
            EXPECT_EQ(f.Vat_DBG->currentField(), "VAT");
            EXPECT_EQ(f.Vat_DBG->currentIndex().row(), f.Vat_IBQ.recNo());
            wpisz(f.Vat_DBG, stawka);
            ASSERT_NE(f.Vat_DBG->cellEditor(), nullptr);   // still being typed
            QTest::mouseClick(f.Vat_Nav->button(platform::DbNavigator::Post), Qt::LeftButton);
        };
        dodaj("5");
        EXPECT_TRUE(messages.messages.empty()) << messages.messages.front().text.toStdString();
        EXPECT_EQ(f.Vat_IBQ.state(), zdb::Dataset::State::Browse);
        EXPECT_TRUE(f.Vat_IBQ.locate("VAT", 5.0));

        dodaj("23");
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].text,
                  QString::fromUtf8("Taki rekord już istnieje: ta wartość nie może się powtarzać."));
        EXPECT_EQ(f.Vat_IBQ.state(), zdb::Dataset::State::Insert);
        EXPECT_DOUBLE_EQ(f.Vat_IBQ.field("VAT").asDouble(), 23.0);
        messages.messages.clear();
        // Put right: typed over, the same row posts.
        wpisz(f.Vat_DBG, "7");
        QTest::mouseClick(f.Vat_Nav->button(platform::DbNavigator::Post), Qt::LeftButton);
        EXPECT_TRUE(messages.messages.empty());
        EXPECT_EQ(f.Vat_IBQ.state(), zdb::Dataset::State::Browse);
    }, platform::MessageAnswer::Yes));
    platform::setErrorTextTranslator(prev);
    EXPECT_EQ(committed("select count(*) from VAT where VAT in (5, 7)").toInt(), 2);
    EXPECT_EQ(committed("select count(*) from VAT where VAT = 23").toInt(), 1);
}

// A click on the default-flag cell of a VAT row still being added leaves
// the row as it is typed, unposted, and no rate becomes the default; ✓ then
// posts the row.
TEST_F(UstawieniaTest, DefaultFlagClickLeavesANewVatRowUnposted)
{
    ASSERT_TRUE(runF7([&](TFUstawienia& f) {
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        f.PageControl1->setCurrentWidget(f.Vat_DBG->parentWidget());
        QTest::mouseClick(f.Vat_Nav->button(platform::DbNavigator::Insert), Qt::LeftButton);
        ASSERT_EQ(f.Vat_IBQ.state(), zdb::Dataset::State::Insert);
        wpisz(f.Vat_DBG, "5");
        const QModelIndex def = f.Vat_DBG->model()->index(f.Vat_IBQ.recNo(), f.Vat_DBG->columnIndex("DEF"));
        QTest::mouseClick(f.Vat_DBG->viewport(), Qt::LeftButton, {}, f.Vat_DBG->visualRect(def).center());
        QApplication::processEvents();
        EXPECT_TRUE(messages.messages.empty()) << messages.messages.front().text.toStdString();
        EXPECT_EQ(f.Vat_IBQ.state(), zdb::Dataset::State::Insert);
        EXPECT_EQ(f.Vat_IBQ.recordCount(), 4);
        EXPECT_EQ(committed("select count(*) from VAT").toInt(), 3);
        QTest::mouseClick(f.Vat_Nav->button(platform::DbNavigator::Post), Qt::LeftButton);
        EXPECT_EQ(f.Vat_IBQ.state(), zdb::Dataset::State::Browse);
        ASSERT_TRUE(f.Vat_IBQ.locate("VAT", 5.0));
        EXPECT_EQ(f.Vat_IBQ.field("DEF").asInteger(), 0);
    }, platform::MessageAnswer::Yes));
    EXPECT_EQ(committed("select list(cast(vat as integer) || ':' || coalesce(def, 0), ' ') from (select * from VAT order by vat)").toString(),
              "0:0 5:0 8:0 23:1");
}

// Numeric fields take digits only; a number out of range is refused with a
// message naming the field, once, and the old value stays; a counter is never
// set to anything but the number its edit shows.
TEST_F(UstawieniaTest, NumericFieldsTakeWholeNumbersInRangeOnly)
{
    ASSERT_TRUE(runF7([&](TFUstawienia& f) {
        f.PageControl1->setCurrentIndex(0);
        auto wpiszEnter = [](QLineEdit* e, const char* text) {
            e->setFocus();
            e->selectAll();
            QTest::keyClicks(e, text);
            QTest::keyClick(e, Qt::Key_Return);
        };
        // Letters never get in.
        wpiszEnter(f.OfertaNr1_Edit, "12a");
        EXPECT_EQ(f.OfertaNr1_Edit->text(), "12");
        wpiszEnter(f.OfertaTermin_Edit, "3x0");
        EXPECT_EQ(f.OfertaTermin_Edit->text(), "30");
        EXPECT_TRUE(messages.messages.empty());

        // Out of range: the message names the field; the old value comes back.
        wpiszEnter(f.OfertaNr1_Edit, "99999999999");
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].text,
                  QString::fromUtf8("Pole \"Nr ostatniej oferty\" przyjmuje tylko liczbę całkowitą od 0 do 2147483647."));
        EXPECT_EQ(f.OfertaNr1_Edit->text(), "12");   // the value it last took
        wpiszEnter(f.OfertaTermin_Edit, "40000");
        ASSERT_EQ(messages.messages.size(), 2u);
        EXPECT_TRUE(messages.messages[1].text.contains(QString::fromUtf8("\"Termin ważnosci oferty\"")))
            << messages.messages[1].text.toStdString();
        EXPECT_EQ(f.OfertaTermin_Edit->text(), "30");
        // No message comes back when the edits are left or the pages change.
        f.OfertaNr1_Edit->setFocus();
        for (int i = 0; i < f.PageControl1->count(); ++i) f.PageControl1->setCurrentIndex(i);
        f.PageControl1->setCurrentIndex(0);
        EXPECT_EQ(messages.messages.size(), 2u);

        wpiszEnter(f.OfertaNr1_Edit, "77");
        messages.messages.clear();
    }, platform::MessageAnswer::Yes));
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(dm->GetGen("oferta_nr1", 0), 77);
    EXPECT_EQ(committed("select OFERTA_TERMIN from USTAWIENIA").toInt(), 30);
}

// The currency rate's cell takes no letters while typing; junk that gets in
// anyway (pasted) is refused with a Polish text naming the column, and the
// rate typed before stays.
TEST_F(UstawieniaTest, RateCellTakesNoLettersAndJunkIsRefusedByItsCaption)
{
    ASSERT_TRUE(runF7([&](TFUstawienia& f) {
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        f.PageControl1->setCurrentWidget(f.Waluta_DBG->parentWidget());
        ASSERT_TRUE(f.Waluta_IBQ.locate("WALUTA", "EUR"));
        f.Waluta_DBG->setFocus();
        f.Waluta_DBG->setCurrentField("KURS");
        for (const char* k = "x4,3x5"; *k; ++k) {
            QTest::keyClick(QApplication::focusWidget(), *k);
            QApplication::processEvents();
        }
        auto* ed = qobject_cast<QLineEdit*>(f.Waluta_DBG->cellEditor());
        ASSERT_NE(ed, nullptr);
        EXPECT_EQ(ed->text(), "4,35");
        QTest::keyClick(ed, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_TRUE(messages.messages.empty());
        EXPECT_DOUBLE_EQ(f.Waluta_IBQ.field("KURS").asDouble(), 4.35);
        // Pasted junk.
        ASSERT_TRUE(f.Waluta_DBG->openEditor("KURS", "4,3x5"));
        QTest::keyClick(f.Waluta_DBG->cellEditor(), Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].text, QString::fromUtf8("'4,3x5' nie jest poprawną liczbą w polu 'Kurs'."));
        EXPECT_DOUBLE_EQ(f.Waluta_IBQ.field("KURS").asDouble(), 4.35);
        messages.messages.clear();
    }, platform::MessageAnswer::Yes));
    EXPECT_DOUBLE_EQ(committed("select cast(KURS as double precision) from WALUTA where WALUTA = 'EUR'").toDouble(), 4.35);
}

// The guarded path on a real form: a handler that throws shows the error in
// the table's words, the grid's open edit is cancelled and the window goes on.
TEST_F(UstawieniaTest, AHandlerThatThrowsIsShownAndItsEditCancelled)
{
    bool dalej = false;
    EXPECT_FALSE(runF7([&](TFUstawienia& f) {
        f.onProducent = [](QWidget*) {
            throw zdb::DbError("lock conflict on no wait transaction\n-deadlock\n-update conflicts with concurrent update");
        };
        auto prev = platform::setErrorTextTranslator(&platform::dbErrorText);
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        f.PageControl1->setCurrentWidget(f.Vat_DBG->parentWidget());
        QTest::mouseClick(f.Vat_Nav->button(platform::DbNavigator::Insert), Qt::LeftButton);
        wpisz(f.Vat_DBG, "12");
        auto* producent = f.findChild<QPushButton*>("Producent_Btn");
        ASSERT_NE(producent, nullptr);
        f.PageControl1->setCurrentWidget(producent->parentWidget());
        QTest::mouseClick(producent, Qt::LeftButton);
        platform::setErrorTextTranslator(prev);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_TRUE(messages.messages[0].text.startsWith(QString::fromUtf8("Ten sam rekord zmienia teraz inny użytkownik.")));
        EXPECT_FALSE(f.Vat_IBQ.isEditing());
        EXPECT_FALSE(f.Vat_IBQ.locate("VAT", 12.0));
        dalej = f.isVisible();
        messages.messages.clear();
    }, platform::MessageAnswer::No));
    EXPECT_TRUE(dalej);
    EXPECT_EQ(committed("select count(*) from VAT where VAT = 12").toInt(), 0);
}

// Without an update server in the setup INI the updates page says that none
// is set, in the interface language; with one it says nothing.
TEST_F(UstawieniaTest, UpdatesPageSaysWhenNoUpdateServerIsSet)
{
    LngIni = platform::IniFile::open(QStringLiteral(ZORVA_SOURCE_DIR) + "/resources/ZORVA500.LNG");
    struct Restore { ~Restore() { UiLanguageCode = "PL"; } } restore;
    struct Case { const char* server; const char* lng; const char* says; };
    const Case cases[] = {
        {nullptr, "PL", "Nie ustawiono adresu serwera aktualizacji"},
        {"", "EN", "No update server address is set"},
        {"ftp://aktualizacje.example", "PL", "Nie ustawiono adresu serwera aktualizacji"},
        {"https://aktualizacje.example", "PL", nullptr},
        {"http://10.0.0.5:8080/zorva", "EN", nullptr},
    };
    for (const Case& c : cases) {
        if (c.server) OpenSetupIni()->writeString("Update", "Server", c.server);
        UiLanguageCode = c.lng;
        TFUstawienia f(nullptr);
        f.show();
        f.PageControl1->setCurrentIndex(f.PageControl1->count() - 1);
        auto* label = f.findChild<QLabel*>("BrakSerwera_Label");
        const std::string what = std::string(c.server ? c.server : "(none)") + " " + c.lng;
        if (!c.says) {
            EXPECT_TRUE(!label || !label->isVisible()) << what;
            continue;
        }
        ASSERT_NE(label, nullptr) << what;
        EXPECT_TRUE(label->isVisible()) << what;
        EXPECT_TRUE(label->text().startsWith(c.says)) << what << ": " << label->text().toStdString();
        EXPECT_TRUE(label->text().contains("[Update] Server")) << what;
    }
}

// The INI check boxes of the settings are drawn on or off, also before their
// key is written.
TEST_F(UstawieniaTest, IniCheckBoxesAreDrawnOnOrOff)
{
    TFUstawienia f(nullptr);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    const QStringList keys = {"wycena_bez_pytania", "rysunek_bez_pytania", "rabat_klienta_bez_pytania",
                              "aktualizacja_programu", "aktualizacja_cennika"};
    for (const QString& key : keys) {
        UserIni->deleteKey("opcje", key);
        auto* box = f.findChild<TKXCheckBoxInifile*>(key);
        ASSERT_NE(box, nullptr) << key.toStdString();
        box->loadFromIniFile();
        // Shown as the program takes the missing key: the checks on, the rest off.
        EXPECT_EQ(box->checkState(), key.startsWith("aktualizacja") ? Qt::Checked : Qt::Unchecked) << key.toStdString();
        for (int i = 0; i < f.PageControl1->count(); ++i)
            if (f.PageControl1->widget(i)->isAncestorOf(box)) f.PageControl1->setCurrentIndex(i);
        ASSERT_TRUE(box->isVisible()) << key.toStdString();
        testing_support::oczekujDwochStanow(box);
    }
}
