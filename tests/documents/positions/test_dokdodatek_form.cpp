// The add-on and service editor through its calling protocol and widgets, on
// a copy of the demo database (offer 200).

#include <gtest/gtest.h>

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "common/Common.h"
#include "common/Translate.h"
#include "controls/KXNumEdit.h"
#include "documents/model/DokumentDM.h"
#include "documents/positions/UDokDodatek.h"
#include "documents/choosers/UWybierz1.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"

#include "../DokumentModuleFixture.h"

namespace {

// Drives the real dialog through EdytujDodatek, which hands the form to a callback, runs it
// modally and returns whether it was confirmed. The call blocks until the dialog closes, so the
// clicks and keys are queued in the callback with zero-delay timers and run inside the dialog's
// event loop. Each such script has to end by closing the form. The outcome is then read from the
// database, or from values the script saved while the form was open.
class DokDodatekFormTest : public DokumentModuleTest {
protected:
    QTemporaryDir dir;
    void SetUp() override
    {
        DokumentModuleTest::SetUp();
        // The user settings live in a temporary file, so a test neither reads nor changes real
        // ones. TearDown drops the global object while the directory still exists.
        UserIni = platform::IniFile::open(dir.filePath("user.ini"));
        dm = std::make_unique<TFDokumentDM>(ctx);
        dm->OpenTables(200, "PL");
    }
    void TearDown() override { UserIni.reset(); }
    // Counts the lines of offer 200 of one kind: 0 for add-ons, 1 for services. Compared before
    // and after, it shows that OK stored exactly one new line of the right kind.
    int ile(int typ)
    {
        return db->queryValue("select count(*) from dodatek where dokument_id = 200 and typ = :T", {{"T", typ}}).toInt();
    }
};

// The same script runs for both kinds. The item comes from the chooser, the quantity is typed and
// the price is left to the program, so a stored price above 0 shows that the line was priced on
// the way.
TEST_F(DokDodatekFormTest, NewAddOnAndServiceChosenPricedAndConfirmed)
{
    for (int typ : {0, 1}) {
        SCOPED_TRACE(typ);
        const int przed = ile(typ);
        QString wybrany;
        const bool ok = EdytujDodatek(nullptr, *dm, typ == 1, true, QString(), [&](TFDokDodatek& f) {
            EXPECT_DOUBLE_EQ(f.Cena_edit->value(), 0.0);   // a new line opens with no price
            // Two timers are needed because two modal windows are nested. The outer one fires once
            // the editor runs. It queues the inner one before clicking SpeedButton2, since that
            // click does not return until the chooser is closed; the inner one fires in the
            // chooser's own event loop and accepts it.
            QTimer::singleShot(0, &f, [&f, &wybrany] {
                QTimer::singleShot(0, [&wybrany] {
                    auto* w = qobject_cast<TFWybierz1*>(QApplication::activeModalWidget());
                    ASSERT_NE(w, nullptr);
                    ASSERT_FALSE(w->Cennik_IBQ.isEmpty());
                    wybrany = w->Cennik_IBQ.field("CENNIK_SYMBOL").asString();
                    w->accept();
                });
                QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
                // A quantity typed by hand is locked.
                f.ilosc_DBEdit->setFocus();
                f.ilosc_DBEdit->selectAll();
                QTest::keyClicks(f.ilosc_DBEdit, "3");
                // The focus is moved off the quantity box by hand, so the box has been left before
                // the lock is read from the line and OK is clicked.
                f.ok_btn->setFocus();
                EXPECT_EQ(f.edycja().linia().field("BLOKADA_ILOSC").asInteger(), 1);
                QTest::mouseClick(f.ok_btn, Qt::LeftButton);
            });
        });
        ASSERT_TRUE(ok);
        EXPECT_EQ(ile(typ), przed + 1);
        const QVariantMap p{{"T", typ}, {"S", wybrany}};
        // Other lines of the offer may carry the same symbol, so max brings the result down to one
        // row. The cast makes the value arrive as a plain double.
        EXPECT_EQ(db->queryValue("select cast(max(ilosc) as double precision) from dodatek where dokument_id = 200 "
                                 "and typ = :T and cennik_symbol = :S", p).toDouble(), 3.0);
        EXPECT_GT(db->queryValue("select cast(max(cena) as double precision) from dodatek where dokument_id = 200 "
                                 "and typ = :T and cennik_symbol = :S", p).toDouble(), 0.0);
    }
}

TEST_F(DokDodatekFormTest, PriceLabelsTakeTheirTextIds)
{
    // "Cena netto" and "Cena z marżą" both read text 225 of the language file.
    EdytujDodatek(nullptr, *dm, false, true, QString(), [&](TFDokDodatek& f) {
        // The two boxes are of different widget classes; the casts give the list one element type.
        // The label is found through the form layout of the box's parent, so the test holds just
        // as long as the boxes stay direct fields of a QFormLayout.
        for (QWidget* pole : {static_cast<QWidget*>(f.Cena_edit), static_cast<QWidget*>(f.DBEdit3)}) {
            auto* form = qobject_cast<QFormLayout*>(pole->parentWidget()->layout());
            ASSERT_NE(form, nullptr);
            auto* etykieta = qobject_cast<QLabel*>(form->labelForField(pole));
            ASSERT_NE(etykieta, nullptr) << pole->objectName().toStdString();
            EXPECT_EQ(textId(etykieta), 225) << etykieta->text().toStdString();
        }
        // The labels are checked before the dialog runs, but it still opens afterwards; without
        // this queued cancel the call would not return.
        QTimer::singleShot(0, &f, [&f] { QTest::mouseClick(f.Anuluj_btn, Qt::LeftButton); });
    });
}

// A quantity and a margin typed with the program's decimal separator are
// stored as such and shown back in the program's format.
TEST_F(DokDodatekFormTest, NumbersTypedAndShownWithTheProgramsSeparator)
{
    QString wybrany;
    ASSERT_TRUE(EdytujDodatek(nullptr, *dm, false, true, QString(), [&](TFDokDodatek& f) {
        QTimer::singleShot(0, &f, [&f, &wybrany] {
            QTimer::singleShot(0, [&wybrany] {
                auto* w = qobject_cast<TFWybierz1*>(QApplication::activeModalWidget());
                ASSERT_NE(w, nullptr);
                wybrany = w->Cennik_IBQ.field("CENNIK_SYMBOL").asString();
                w->accept();
            });
            QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
            // The typed quantity has a space between the thousands and a decimal comma: "1 002,5"
            // must be stored as 1002.5, and it comes back below as "1002,5", without the space.
            for (auto [edycja, tekst] : {std::pair{f.ilosc_DBEdit, "1 002,5"}, std::pair{f.DBEdit4, "12,5"}}) {
                edycja->setFocus();
                edycja->selectAll();
                QTest::keyClicks(edycja, tekst);
            }
            QTest::mouseClick(f.ok_btn, Qt::LeftButton);
        });
    }));
    const QVariantMap p{{"S", wybrany}};
    // Both expected numbers, 1002.5 and 12.5, are exact in binary, so a plain equality is enough.
    EXPECT_EQ(db->queryValue("select cast(max(ilosc) as double precision) from dodatek where dokument_id = 200 "
                             "and typ = 0 and cennik_symbol = :S", p).toDouble(), 1002.5);
    EXPECT_EQ(db->queryValue("select cast(max(marza) as double precision) from dodatek where dokument_id = 200 "
                             "and typ = 0 and cennik_symbol = :S", p).toDouble(), 12.5);
    // The stored line opened again.
    ASSERT_TRUE(dm->Dodatek_IBQ.locate("CENNIK_SYMBOL", wybrany));
    // The fourth argument is false here: no line is added and the current row of Dodatek_IBQ is
    // edited, which is why the stored line was located first.
    EdytujDodatek(nullptr, *dm, false, false, QString(), [&](TFDokDodatek& f) {
        EXPECT_EQ(f.ilosc_DBEdit->text(), "1002,5");
        EXPECT_EQ(f.DBEdit4->text(), "12,5");
        QTimer::singleShot(0, &f, [&f] { f.reject(); });
    });
}

TEST_F(DokDodatekFormTest, CancelLeavesTheDocumentAsItWas)
{
    ASSERT_FALSE(dm->Dodatek_IBQ.isEmpty());
    // One string stands for the whole table: the sum moves when a quantity or a price changes, and
    // the count moves when a line is added or lost. The quantity is weighted by 1000 so that a
    // small change in it still shows after the cast to a whole number.
    const QString sql = "select cast(sum(ilosc * 1000 + cena) as bigint) || '/' || count(*) from dodatek";
    const QString przed = db->queryValue(sql).toString();
    const bool ok = EdytujDodatek(nullptr, *dm, false, false, QString(), [&](TFDokDodatek& f) {
        EXPECT_NE(f.Cena_edit->value(), 0.0);   // an existing line shows its price
        QTimer::singleShot(0, &f, [&f] {
            // Both the quantity calculation and the pricing change the open line before the
            // cancel, so there is something to take back.
            f.edycja().PoliczIlosc(miPowierzchnia);
            f.wycen_btn->click();
            QTest::mouseClick(f.Anuluj_btn, Qt::LeftButton);
        });
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(db->queryValue(sql).toString(), przed);
}

// A failed save must show one message, keep the dialog open and leave the result false after the
// cancel.
TEST_F(DokDodatekFormTest, OkWithADatabaseErrorStaysOpen)
{
    int bledy = 0;
    bool otwarty = false;
    const bool ok = EdytujDodatek(nullptr, *dm, false, true, QString(), [&](TFDokDodatek& f) {
        QTimer::singleShot(0, &f, [&] {
            f.edycja().linia().field("VAT").clear();   // required
            QTest::mouseClick(f.ok_btn, Qt::LeftButton);
            // The message count and the visibility are saved between the two clicks, because after
            // the cancel the form is closed and neither would tell what OK did.
            bledy = static_cast<int>(messages.messages.size());
            otwarty = f.isVisible();
            f.edycja().linia().field("VAT").setDouble(23);
            QTest::mouseClick(f.Anuluj_btn, Qt::LeftButton);
        });
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(bledy, 1);
    EXPECT_TRUE(otwarty);
}

}  // namespace
