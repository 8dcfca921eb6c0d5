// The window position editor driven through its calling protocol and its
// widgets, on a copy of the demo database (offer 200).

#include <gtest/gtest.h>

#include <QApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "common/Common.h"
#include "common/UCzekaj.h"
#include "documents/model/DokumentDM.h"
#include "documents/positions/UOknoEdit1.h"
#include "documents/choosers/UWybierzSystem.h"
#include "documents/choosers/UWybierzTyp.h"
#include "documents/choosers/UWybierzWartoscCechy.h"
#include "documents/choosers/UWybierz1.h"
#include "drawing/DrawingServices.h"
#include "drawing/Uokno.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"

#include "../DokumentModuleFixture.h"
#include "support/GdyPokazany.h"

namespace {

using testing_support::gdyPokazany;

// Common ground of the form tests: the document module opened on offer 200 and an ini file in a
// temporary directory, so options written by one test do not reach the next. EdytujOkno hands the
// form to a callback before the window runs. A test therefore queues its steps there with a zero
// timer, and they must end by clicking OK_Btn or Anuluj_Btn, since that is what lets EdytujOkno
// return with true or false.
class OknoEdit1FormTest : public DokumentModuleTest {
protected:
    QTemporaryDir dir;
    void SetUp() override
    {
        // The base part goes first, since dm is built from ctx and the tests read through db.
        DokumentModuleTest::SetUp();
        UserIni = platform::IniFile::open(dir.filePath("user.ini"));
        // With this option off, the OK sequence sets the VAT of a position instead of keeping the
        // one it has; the new position test relies on it when it expects 23.
        UserIni->writeBool("opcje", "wycena_domyslny_vat", false);
        dm = std::make_unique<TFDokumentDM>(ctx);
        dm->OpenTables(200, "PL");
    }
    // UserIni outlives the fixture, while dir deletes its directory when the fixture is destroyed,
    // so the ini file is released here first.
    void TearDown() override { UserIni.reset(); }

    // A fingerprint of the three tables the editor writes: row counts, summed sizes and prices and
    // the number of distinct price list symbols, joined with commas. Tests compare the text from
    // before the editor opened with the text after Cancel.
    QString stan()
    {
        QStringList s;
        // Prices are multiplied by 100 and cast to whole numbers, so 12.34 adds 1234 and the
        // compared text does not depend on how decimals are printed.
        for (const char* sql :
             {"select count(*) from okno", "select count(*) from skrzydlo", "select count(*) from skrzydlocecha",
              "select cast(sum(szer + wys) as integer) from skrzydlo", "select cast(sum(cena * 100) as bigint) from skrzydlocecha",
              "select count(distinct cennik_symbol) from skrzydlocecha", "select cast(sum(cena * 100) as bigint) from okno"})
            s << db->queryValue(QString::fromLatin1(sql)).toString();
        return s.join(',');
    }
    // Puts the grid on line lp with the value cell current, because the key presses that follow
    // act on the current cell. A failed assertion returns from this helper only, not from the test
    // that called it.
    static void naLinie(TFOknoEdit1& f, int lp)
    {
        ASSERT_TRUE(f.cecha_cds.locate("lp", lp));
        f.Cecha_DBG->setCurrentField("wartosc_cechy");
    }
    // F1 on a line, choosing in the chooser that opens.
    static void wybierzTyp(TFOknoEdit1& f, const char* typ)
    {
        // The handler has to be in place before F1 is pressed: the chooser opens inside the key
        // press, and callers check the chosen type as soon as it returns.
        gdyPokazany<TFWybierzTyp>([typ](TFWybierzTyp& t) {
            ASSERT_TRUE(t.Typ_IBQ.locate("TYP_SYMBOL", typ));
            t.wybierz_Btn->click();
        });
        QTest::keyClick(f.Cecha_DBG, Qt::Key_F1);
    }
};

// Walks a new position through the whole editor by keyboard, then checks in the database what OK
// stored. The steps depend on each other: the system must be chosen before the type, and the type
// before its features appear in the grid.
TEST_F(OknoEdit1FormTest, NewPositionChosenTypedPricedAndConfirmed)
{
    const int okien = db->queryValue("select count(*) from okno where dokument_id = 200").toInt();
    int noweOkno = 0;
    // The arguments after dm say whether the position is new and which page the editor opens on.
    const bool ok = EdytujOkno(nullptr, *dm, true, 0, [&](TFOknoEdit1& f) {
        // Passing the form as context drops the call if the form is gone by then. The captured
        // locals stay valid because EdytujOkno does not return before the window is closed.
        QTimer::singleShot(0, &f, [&f, &noweOkno, this] {
            QApplication::setActiveWindow(&f);
            // The default sash (400) gave the system; the grid stands on the type line.
            EXPECT_EQ(f.cecha_cds.field("lp").asInteger(), 2);
            EXPECT_EQ(dm->Skrzydlo_IBQ.field("SYS_SYMBOL").asString(), "PCV70");
            // The system chooser on the system line.
            f.resize(1700, 700);
            naLinie(f, 1);
            gdyPokazany<TFWybierzSystem>([](TFWybierzSystem& s) {
                // This is the system the sash already has, so the choice only has to move the grid
                // on and leave the sash usable.
                ASSERT_TRUE(s.System_IBQ.locate("SYS_SYMBOL", "PCV70"));
                s.Wybierz_Btn->click();
            });
            QTest::keyClick(f.Cecha_DBG, Qt::Key_F1);
            EXPECT_EQ(f.cecha_cds.field("lp").asInteger(), 2);
            wybierzTyp(f, "PCV_O1");
            EXPECT_EQ(dm->Skrzydlo_IBQ.field("TYP_SYMBOL").asString(), "PCV_O1");
            EXPECT_GT(f.cecha_cds.recordCount(), 4);
            EXPECT_EQ(f.cecha_cds.field("lp").asInteger(), 3);   // the width line

            // A typed width applies at Enter, before the line is left.
            f.Cecha_DBG->setCurrentField("wartosc_cechy");
            // The first key opens the cell editor and becomes its first character. The rest is
            // typed into the editor, where "4x0.0" leaves 4, 0 and 0, so the width reads 1400.
            QTest::keyClick(f.Cecha_DBG, Qt::Key_1);
            QWidget* edytor = f.Cecha_DBG->cellEditor();
            ASSERT_NE(edytor, nullptr);
            QTest::keyClicks(edytor, "4x0.0");   // only digits are taken on a size line
            QTest::keyClick(edytor, Qt::Key_Return);
            EXPECT_EQ(dm->Skrzydlo_IBQ.field("SZER").asInteger(), 1400);
            EXPECT_FALSE(f.cecha_cds.isEditing());
            EXPECT_EQ(f.cecha_cds.field("lp").asInteger(), 3);
            // Lets queued editor events run, then reads the width again: a late second commit must
            // not change what Enter has already applied.
            QApplication::processEvents();
            EXPECT_EQ(dm->Skrzydlo_IBQ.field("SZER").asInteger(), 1400);
            f.Cecha_DBG->nextRow();

            // An item of the first unlocked feature.
            for (int lp = 5; lp <= f.cecha_cds.recordCount(); ++lp) {
                naLinie(f, lp);
                if (!f.cechy().Zablokowana()) break;
            }
            // Kept only to name the feature if the check after the choice fails.
            const QString cecha = f.cecha_cds.field("cecha_symbol").asString();
            gdyPokazany<TFWybierzWartoscCechy>([](TFWybierzWartoscCechy& w) {
                ASSERT_FALSE(w.CechaWartosc_IBQ.isEmpty());
                // The last item is taken whatever it is, so the test needs no fixed symbol from
                // the price list, only a list that is not empty.
                w.CechaWartosc_IBQ.last();
                w.accept();
            });
            QTest::keyClick(f.Cecha_DBG, Qt::Key_F1);
            EXPECT_FALSE(dm->SkrzydloCecha_IBQ.field("CENNIK_SYMBOL").asString().isEmpty()) << cecha.toStdString();

            QTest::keyClick(f.Cecha_DBG, Qt::Key_Return, Qt::ControlModifier);   // Wyceń
            // Pricing clears the changed flag that the earlier choices and the typed width had
            // set.
            EXPECT_EQ(dm->Skrzydlo_IBQ.field("ZMIANA").asInteger(), 0);
            // The identifier is read while the new record is still current in the form's dataset;
            // after OK it is the key for looking the position up in the database.
            noweOkno = dm->Okno_IBQ.field("OKNO_ID").asInteger();
            f.OK_Btn->click();
        });
    });
    ASSERT_TRUE(ok);
    // Exactly one more position in the offer: choosing, typing and pricing must not add further
    // ones.
    EXPECT_EQ(db->queryValue("select count(*) from okno where dokument_id = 200").toInt(), okien + 1);
    ASSERT_GT(noweOkno, 0);
    const QVariantMap p{{"ID", noweOkno}};
    EXPECT_EQ(db->queryValue("select szer from skrzydlo where okno_id = :ID", p).toInt(), 1400);
    EXPECT_GT(db->queryValue("select cast(okno_cena as double precision) from skrzydlo where okno_id = :ID", p).toDouble(), 0);
    EXPECT_GT(db->queryValue("select count(*) from skrzydlocecha c join skrzydlo s on s.skrzydlo_id = c.skrzydlo_id "
                             "where s.okno_id = :ID", p).toInt(), 0);
    EXPECT_GT(db->queryValue("select cast(cena as double precision) from okno where okno_id = :ID", p).toDouble(), 0);
    EXPECT_DOUBLE_EQ(db->queryValue("select cast(vat as double precision) from okno where okno_id = :ID", p).toDouble(), 23);
}

// Makes the same changes to an existing and to a new position and cancels both. The fingerprint is
// taken anew for each pass, so a trace left by the first one cannot hide in the second.
TEST_F(OknoEdit1FormTest, CancelLeavesEveryTableAsItWas)
{
    for (bool nowe : {false, true}) {
        SCOPED_TRACE(nowe);
        const QString przed = stan();
        ASSERT_TRUE(dm->Okno_IBQ.locate("OKNO_ID", 300));
        const bool ok = EdytujOkno(nullptr, *dm, nowe, 0, [&](TFOknoEdit1& f) {
            QTimer::singleShot(0, &f, [&f] {
                QApplication::setActiveWindow(&f);
                // Another sash, a type, a price typed on the system line, pricing.
                f.DBNavigator3->click(platform::DbNavigator::Insert);
                naLinie(f, 2);
                wybierzTyp(f, "PCV_O1");
                naLinie(f, 1);
                // Writes the price through the dataset instead of the cell editor, so posting the
                // grid line is itself what carries the change on.
                f.cecha_cds.edit();
                f.cecha_cds.field("cena").setString("123");
                f.cecha_cds.post();
                // Pricing comes last so that Cancel has to take back calculated prices as well as
                // the inserted sash and the typed one.
                QTest::keyClick(f.Cecha_DBG, Qt::Key_Return, Qt::ControlModifier);
                f.Anuluj_Btn->click();
            });
        });
        EXPECT_FALSE(ok);
        EXPECT_EQ(stan(), przed);
    }
}

// A value typed on one line of the feature grid of sash 400 (unchanged
// until then) and Enter: the statements that write (Database::changeCount),
// what the sash holds afterwards, and whether the drawing went stale.
TEST_F(OknoEdit1FormTest, ATypedLineIsWrittenOnceAndMarksTheSashChanged)
{
    // wpis is the text typed into column kolumna of line lp; pole is the sash field read
    // afterwards and wartosc its expected value. zapisy is the expected number of writing
    // statements, and rysunek tells whether the drawing must be marked stale.
    struct Case { int lp; const char* kolumna; const char* wpis; const char* pole; QVariant wartosc; int zapisy; bool rysunek; };
    const std::vector<Case> cases = {
        {3, "wartosc_cechy", "1350", "SZER", 1350, 1, true},
        {4, "wartosc_cechy", "1450", "WYS", 1450, 1, true},
        {1, "marza", "7", "OKNO_MARZA", 7.0, 1, false},
        // A feature: its own row, then the flag on the sash.
        {6, "ilosc", "3", "ZMIANA", 1, 2, false},
    };
    // The flag must start at 0, otherwise finding it at 1 after the edit would prove nothing.
    ASSERT_EQ(db->queryValue("select zmiana from skrzydlo where skrzydlo_id = 400").toInt(), 0);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.pole);
        ASSERT_TRUE(dm->Okno_IBQ.locate("OKNO_ID", 300));
        quint64 zapisy = 0;
        bool rysunek = false;
        QVariant wartosc;
        // Starts at a value the flag does not take in these cases, so steps that stop early show
        // up as a failed check below.
        int zmiana = -1;
        EdytujOkno(nullptr, *dm, false, 0, [&](TFOknoEdit1& f) {
            QTimer::singleShot(0, &f, [&] {
                QApplication::setActiveWindow(&f);
                ASSERT_TRUE(f.cecha_cds.locate("lp", k.lp));
                f.Cecha_DBG->setCurrentField(QString::fromLatin1(k.kolumna));
                const quint64 przed = db->changeCount();
                // The editor opens with the first character and the rest is typed into it: "1350"
                // is split into "1" and "350". For a text of one character, such as "7", nothing
                // more is typed.
                ASSERT_TRUE(f.Cecha_DBG->openEditor(QString::fromLatin1(k.kolumna), QString(QChar(k.wpis[0]))));
                QWidget* edytor = f.Cecha_DBG->cellEditor();
                ASSERT_NE(edytor, nullptr);
                QTest::keyClicks(edytor, QString::fromLatin1(k.wpis + 1));
                QTest::keyClick(edytor, Qt::Key_Return);
                // Queued commits have to run before the statements are counted, otherwise a second
                // write could slip past the check.
                QApplication::processEvents();
                EXPECT_FALSE(f.cecha_cds.isEditing());
                zapisy = db->changeCount() - przed;
                rysunek = f.edycja().RysZmiana;
                // The sash is read before Cancel, which takes the change back.
                wartosc = dm->Skrzydlo_IBQ.field(QString::fromLatin1(k.pole)).value();
                zmiana = dm->Skrzydlo_IBQ.field("ZMIANA").asInteger();
                f.Anuluj_Btn->click();
            });
        });
        EXPECT_EQ(zapisy, quint64(k.zapisy));
        // Comparing as doubles lets one check serve both the whole sizes and the margin.
        EXPECT_EQ(wartosc.toDouble(), k.wartosc.toDouble());
        EXPECT_EQ(zmiana, 1);
        EXPECT_EQ(rysunek, k.rysunek);
        // Cancel has restored the flag, which is also what the next case needs, as all cases use
        // the same sash.
        EXPECT_EQ(db->queryValue("select zmiana from skrzydlo where skrzydlo_id = 400").toInt(), 0);
    }
}

// Inserting on the add-on page opens a price list chooser. The test accepts whichever item is
// current there and follows its symbol into the new line and then into the database.
TEST_F(OknoEdit1FormTest, AddOnLineInsertedChosenPricedAndConfirmed)
{
    const auto ile = [this] { return db->queryValue("select count(*) from oknododatek where okno_id = 300").toInt(); };
    const int przed = ile();
    ASSERT_TRUE(dm->Okno_IBQ.locate("OKNO_ID", 300));
    QString wybrany;
    const bool ok = EdytujOkno(nullptr, *dm, false, 2, [&](TFOknoEdit1& f) {
        // Page number 2 opens the editor on the add-on tab, the one whose navigator is used below.
        EXPECT_EQ(f.PageControl1->currentWidget(), f.dodatki_Tab);
        QTimer::singleShot(0, &f, [&f, &wybrany] {
            QApplication::setActiveWindow(&f);
            // Queued before the click because Insert opens a modal chooser and returns only once
            // it is closed; the timer fires while the chooser is waiting for input.
            QTimer::singleShot(0, [&wybrany] {
                auto* w = qobject_cast<TFWybierz1*>(QApplication::activeModalWidget());
                ASSERT_NE(w, nullptr);
                EXPECT_EQ(w->PARENT_SYMBOL, "DODATKI");
                ASSERT_FALSE(w->Cennik_IBQ.isEmpty());
                wybrany = w->Cennik_IBQ.field("CENNIK_SYMBOL").asString();
                w->accept();
            });
            f.oknododatek_dbn->click(platform::DbNavigator::Insert);
            EXPECT_EQ(f.dodatki().linia().field("CENNIK_SYMBOL").asString(), wybrany);
            f.OK_Btn->click();
        });
    });
    ASSERT_TRUE(ok);
    // Both counts are needed: one row more in all, and exactly one row with the chosen symbol.
    EXPECT_EQ(ile(), przed + 1);
    EXPECT_EQ(db->queryValue("select count(*) from oknododatek where okno_id = 300 and cennik_symbol = :S",
                             {{"S", wybrany}}).toInt(), 1);
}

// Sizes, areas, prices and sums of the feature grid in the program's format,
// and a quantity typed with the program's decimal separator read as such.
TEST_F(OknoEdit1FormTest, FeatureGridShowsAndReadsNumbersInTheProgramFormat)
{
    ASSERT_TRUE(dm->Okno_IBQ.locate("OKNO_ID", 300));
    EdytujOkno(nullptr, *dm, false, 0, [&](TFOknoEdit1& f) {
        QTimer::singleShot(0, &f, [&f] {
            QApplication::setActiveWindow(&f);
            f.resize(1700, 700);
            platform::DataGrid& g = *f.Cecha_DBG;
            // Returns the text the grid shows for the current line, as opposed to the value in the
            // dataset, so the checks below see the formatting.
            const auto pokazany = [&g, &f](const char* pole) {
                return g.gridModel()->displayText(f.cecha_cds.recNo(), g.columnIndex(QString::fromLatin1(pole)));
            };
            // Declared outside the loop because the line number is used again later. If each
            // feature were locked, lp would end one past the record count, which the assertion
            // below catches.
            int lp = 5;
            for (; lp <= f.cecha_cds.recordCount(); ++lp) {
                naLinie(f, lp);
                if (!f.cechy().Zablokowana()) break;
            }
            ASSERT_LE(lp, f.cecha_cds.recordCount());
            f.cecha_cds.edit();
            f.cecha_cds.field("szer").setInteger(1400);
            f.cecha_cds.field("ilosc").setDouble(1.406);
            f.cecha_cds.field("cena").setString("1162.32");
            f.cecha_cds.field("marza").setDouble(12.5);
            f.cecha_cds.post();
            // Sizes show no thousands separator, so 1400 stays 1400. Prices group by a space and
            // have two decimals, so 1162.32 becomes "1 162,32". Quantities and margins keep the
            // decimals they have: "1,406" and "12,5".
            EXPECT_EQ(pokazany("szer"), "1400");
            EXPECT_EQ(pokazany("ilosc"), "1,406");
            EXPECT_EQ(pokazany("cena"), "1 162,32");
            EXPECT_EQ(pokazany("marza"), "12,5");
            // A cell the line kind hides shows no text in any number column;
            // the system line still shows its price.
            const int fTyp = f.cecha_cds.fieldIndex(QStringLiteral("typCechy"));
            for (int r = 0; r < f.cecha_cds.recordCount(); ++r)
                for (int c = 0; c < g.columnCount(); ++c) {
                    const platform::GridColumn& k = g.column(c);
                    if (!k.checkValues.isEmpty()) continue;
                    const int typ = f.cecha_cds.valueAt(r, fTyp).toInt();
                    // Uses the editor's own visibility rule, so the text shown is checked against
                    // the decision the grid is meant to follow and not against a second list of
                    // columns kept here.
                    if (!TOknoEdit1Logika::KomorkaCechyWidoczna(typ, k.field)) {
                        EXPECT_EQ(g.gridModel()->displayText(r, c), QString()) << r << " " << k.field.toStdString();
                    } else if (typ == tcSystem && k.field == QLatin1String("cena")) {
                        EXPECT_FALSE(g.gridModel()->displayText(r, c).isEmpty());
                    }
                }
            // No number of any line or sum is written with a point.
            const QRegularExpression punkt(QStringLiteral("\\d\\.\\d"));
            for (int r = 0; r < f.cecha_cds.recordCount(); ++r)
                for (int c = 0; c < g.columnCount(); ++c)
                    EXPECT_FALSE(g.gridModel()->displayText(r, c).contains(punkt))
                        << g.column(c).field.toStdString() << ": " << g.gridModel()->displayText(r, c).toStdString();
            for (const char* pole : {"_wartosc", "_marza", "_wartosc_z_marza_z_rabatem"}) {
                const QString suma = g.footerText(QString::fromLatin1(pole));
                // An empty sum is accepted. Otherwise groups of three digits must be parted by
                // spaces and followed by a comma and two digits: "1 162,32" fits, while "1162,32"
                // does not, because four digits stand together.
                EXPECT_TRUE(suma.isEmpty() || QRegularExpression(QStringLiteral("^-?\\d{1,3}( \\d{3})*,\\d\\d$")).match(suma).hasMatch())
                    << pole << ": " << suma.toStdString();
            }

            // A quantity typed as "2,5" is 2.5 (its first digit locks the quantity).
            g.setCurrentField("ilosc");
            ASSERT_TRUE(g.openEditor(QStringLiteral("ilosc"), QStringLiteral("2")));
            QWidget* edytor = g.cellEditor();
            ASSERT_NE(edytor, nullptr);
            QTest::keyClicks(edytor, ",5");
            QTest::keyClick(edytor, Qt::Key_Return);
            QApplication::processEvents();   // the delegate commits queued
            // Leaves the line and comes back, so the value read below is the one the line kept and
            // not the one in an open edit.
            g.nextRow();
            naLinie(f, lp);
            EXPECT_DOUBLE_EQ(f.cecha_cds.field("ilosc").asDouble(), 2.5);
            EXPECT_EQ(pokazany("ilosc"), "2,5");
            f.Anuluj_Btn->click();
        });
    });
}

// A drawing editor as the drawing subsystem registers one: it sizes the window and saves.
struct FakeEditor : TEdytorRysunku {
    int wywolania = 0;
    void InicjujOkno(TOkno&) override {}
    bool Edytuj(TOkno& o, const QString&) override
    {
        ++wywolania;
        o.ustawWymiary(1300, 1100);
        return true;
    }
};

// Covers both states of the drawing button: disabled while no editor is registered, then enabled
// and leading to a drawing that counts as edited by hand.
TEST_F(OknoEdit1FormTest, DrawingButtonWaitsForAnEditorAndMarksTheDrawingEdited)
{
    ASSERT_TRUE(dm->Okno_IBQ.locate("OKNO_ID", 300));
    {
        // This form is destroyed at the end of the block, before an editor is registered, so the
        // button's state is that of a form created without one.
        TFOknoEdit1 f(nullptr, *dm);
        EXPECT_FALSE(f.rys_btn->isEnabled());
    }
    FakeEditor edytor;
    // Registration returns the editor that was set before. It must be put back before the test
    // ends, since the registered pointer refers to a local object.
    TEdytorRysunku* poprzedni = UstawEdytorRysunku(&edytor);
    UserIni->writeBool("opcje", "wycena_bez_pytania", false);
    const bool ok = EdytujOkno(nullptr, *dm, false, 1, [&](TFOknoEdit1& f) {
        QTimer::singleShot(0, &f, [&f, &edytor] {
            ASSERT_TRUE(f.rys_btn->isEnabled());
            QTest::mouseClick(f.rys_btn, Qt::LeftButton);
            EXPECT_EQ(edytor.wywolania, 1);
            EXPECT_TRUE(f.edycja().recznaZmianaRys);
            EXPECT_FALSE(f.edycja().dm().Okno_IBQ.field("RYS").asBytes().isEmpty());
            // The width is compared only when a drawing width has been recorded; zero means there
            // is nothing to compare with.
            if (LastDrawingWidth > 0) EXPECT_EQ(f.edycja().dm().Okno_IBQ.field("SZER").asInteger(), LastDrawingWidth);
            f.OK_Btn->click();
        });
    });
    UstawEdytorRysunku(poprzedni);
    ASSERT_TRUE(ok);
    // A drawing edited by hand asks for pricing on OK.
    bool pytano = false;
    // The question is recognised by a fragment of its text, so the check does not depend on the
    // full wording.
    for (const auto& q : messages.questions) pytano |= q.text.contains("wyceni");
    EXPECT_TRUE(pytano);
    EXPECT_FALSE(db->queryValue("select rys from okno where okno_id = 300").toByteArray().isEmpty());
}

// A drawing editor that starts from its two-sash window and records the size
// of the drawing it is opened on; it saves unchanged.
struct OpeningSizeEditor : TEdytorRysunku {
    QList<QSize> otwarte;
    void InicjujOkno(TOkno& o) override { ZrobOknoDwuskrzydlowe(o); }
    bool Edytuj(TOkno& o, const QString&) override
    {
        otwarte << QSize(o.szerokosc, o.wysokosc);
        return true;
    }
};

// "Rysunek okna" on a position without a drawing: the drawing is made first
// (from the type's library drawing, or without one the editor's own first
// drawing) at the size typed for the position, which the position keeps.
TEST_F(OknoEdit1FormTest, DrawingOfAPositionWithoutOneIsMadeAtTheTypedSize)
{
    OpeningSizeEditor edytor;
    TEdytorRysunku* poprzedni = UstawEdytorRysunku(&edytor);
    // Pricing without a question keeps the OK click from depending on a prepared answer.
    UserIni->writeBool("opcje", "wycena_bez_pytania", true);
    // The library pass has to come first, because the second pass deletes the library row and
    // nothing puts it back.
    for (bool biblioteka : {true, false}) {
        SCOPED_TRACE(biblioteka);
        edytor.otwarte.clear();
        // Messages are cleared for each pass, as the report of a missing drawing is expected in
        // the second pass only.
        messages.messages.clear();
        if (!biblioteka) db->executeSql("delete from rys where rys_symbol = 'PCV_O1'");
        db->executeSql("update okno set rys = null where okno_id = 300");
        // The drawing was removed directly in the database, so the tables are opened again for the
        // datasets to see the empty field.
        dm->OpenTables(200, "PL");
        ASSERT_TRUE(dm->Okno_IBQ.locate("OKNO_ID", 300));
        ASSERT_TRUE(dm->Okno_IBQ.field("RYS").isNull());
        QSize wpisany;
        const bool ok = EdytujOkno(nullptr, *dm, false, 0, [&](TFOknoEdit1& f) {
            QTimer::singleShot(0, &f, [&] {
                QApplication::setActiveWindow(&f);
                f.resize(1700, 700);
                // Both texts must begin with 1, because the key press below types that digit and
                // the loop then adds the rest: "1400" leaves "400".
                for (auto [lp, tekst] : {std::pair{3, "1400"}, std::pair{4, "1300"}}) {
                    naLinie(f, lp);
                    QTest::keyClick(f.Cecha_DBG, Qt::Key_1);
                    QWidget* e = f.Cecha_DBG->cellEditor();
                    ASSERT_NE(e, nullptr);
                    QTest::keyClicks(e, QString::fromLatin1(tekst + 1));
                    QTest::keyClick(e, Qt::Key_Return);
                    QApplication::processEvents();
                    f.Cecha_DBG->nextRow();
                }
                // Taken from the sash before the drawing is made, so the later checks compare with
                // what typing stored and would notice a size replaced by that of the drawing.
                wpisany = QSize(dm->Skrzydlo_IBQ.field("SZER").asInteger(), dm->Skrzydlo_IBQ.field("WYS").asInteger());
                EXPECT_EQ(wpisany, QSize(1400, 1300));
                f.PageControl1->setCurrentWidget(f.Rys_Tab);
                QTest::mouseClick(f.rys_btn, Qt::LeftButton);
                f.OK_Btn->click();
            });
        });
        ASSERT_TRUE(ok);
        // One entry of exactly the typed size: the drawing was brought to 1400 by 1300 before the
        // editor saw it, and the editor was opened once.
        EXPECT_EQ(edytor.otwarte, QList<QSize>({wpisany}));
        EXPECT_EQ(db->queryValue("select szer from okno where okno_id = 300").toInt(), wpisany.width());
        EXPECT_EQ(db->queryValue("select wys from okno where okno_id = 300").toInt(), wpisany.height());
        EXPECT_FALSE(db->queryValue("select rys from okno where okno_id = 300").toByteArray().isEmpty());
        bool brak = false;
        for (const auto& m : messages.messages) brak |= m.text == "Brak rysunku > PCV_O1";
        // Without the library row the missing drawing is reported, yet a drawing is still stored
        // in both passes, the second time from the editor's own two-sash window.
        EXPECT_EQ(brak, !biblioteka);
    }
    UstawEdytorRysunku(poprzedni);
}

TEST_F(OknoEdit1FormTest, TypingANameEditsTheStoredNameFromTheShownOne)
{
    ASSERT_TRUE(dm->Okno_IBQ.locate("OKNO_ID", 300));
    // The shown name is kept before editing because the stored one is expected to become this text
    // with " X" at its end.
    const QString widoczna = dm->Okno_IBQ.field("_nazwa").asString();
    ASSERT_FALSE(widoczna.isEmpty());
    const bool ok = EdytujOkno(nullptr, *dm, false, 3, [&](TFOknoEdit1& f) {
        QTimer::singleShot(0, &f, [&f] {
            QApplication::setActiveWindow(&f);
            f.oknoNazwa_DBEdit->setFocus();
            // Moves the caret to the end without selecting, so the typed characters are added and
            // do not replace the name.
            f.oknoNazwa_DBEdit->end(false);
            QTest::keyClicks(f.oknoNazwa_DBEdit, " X");
            f.ilosc_btnUp->click();
            f.OK_Btn->click();
        });
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(db->queryValue("select nazwa from okno where okno_id = 300").toString(), widoczna + " X");
    EXPECT_EQ(db->queryValue("select ilosc from okno where okno_id = 300").toInt(), 3);   // 2 and one up
}

// Notes whether a wait window was shown meanwhile.
struct PokazaneOkna : QObject {
    PokazaneOkna() { qApp->installEventFilter(this); }
    ~PokazaneOkna() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && qobject_cast<TFCzekaj*>(o)) czekano = true;
        // False lets each event go on to its receiver; the filter only watches.
        return false;
    }
    bool czekano = false;
};

}  // namespace

// "Kopiuj" on the sash list copies the current sash with its features into the
// same window; Cancel takes the copy back with the rest.
TEST_F(OknoEdit1FormTest, CopiedSashJoinsTheWindowAndCancelTakesItBack)
{
    // Two counts for window 300 as one text, sashes first and their features second; it is split
    // at the comma below.
    const auto ile = [this] {
        return db->queryValue("select count(*) from skrzydlo where okno_id = 300").toString() + ','
            + db->queryValue("select count(*) from skrzydlocecha c join skrzydlo s on s.skrzydlo_id = c.skrzydlo_id "
                             "where s.okno_id = 300").toString();
    };
    const QString przed = stan();
    const QString sashes = ile();
    ASSERT_TRUE(dm->Okno_IBQ.locate("OKNO_ID", 300));
    QString poKopii;
    const bool ok = EdytujOkno(nullptr, *dm, false, 0, [&](TFOknoEdit1& f) {
        QTimer::singleShot(0, &f, [&] {
            QApplication::setActiveWindow(&f);
            ASSERT_TRUE(f.SpeedButton7->isEnabled());
            // The wait window stands while the sash is copied.
            PokazaneOkna czekaj;
            f.SpeedButton7->click();
            EXPECT_TRUE(czekaj.czekano);
            for (QWidget* w : QApplication::topLevelWidgets())
                EXPECT_FALSE(qobject_cast<TFCzekaj*>(w) && w->isVisible());
            // Counted before Cancel, as the copy exists only until then.
            poKopii = ile();
            // Copying is expected to raise no message, so each one found is reported as a failure
            // with its text.
            for (const auto& m : messages.messages) ADD_FAILURE() << m.text.toStdString();
            f.Anuluj_Btn->click();
        });
    });
    EXPECT_FALSE(ok);
    const QStringList a = sashes.split(','), b = poKopii.split(',');
    // If the steps never reached the count, the empty text splits into a single part; stopping
    // here keeps b[1] from being read out of range.
    ASSERT_EQ(b.size(), 2);
    EXPECT_EQ(b[0].toInt(), a[0].toInt() + 1);
    EXPECT_GT(b[1].toInt(), a[1].toInt());
    EXPECT_EQ(stan(), przed);
}
