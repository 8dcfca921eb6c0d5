/*
 * Drives the number-clash dialog through TKopiuj and checks both ways out of it. Document 200 is
 * saved to memory and opened again under its old number, so the dialog comes up, and a timer armed
 * beforehand reads its label and presses one button. Taking a new number stores the copy;
 * cancelling throws and leaves the row counts unchanged.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "common/Common.h"
#include "common/UDokIstnieje.h"
#include "platform/db/Database.h"
#include "support/TestDatabase.h"

namespace {

// Clicks a button of the number dialog as soon as it is shown.
void clickWhenShown(const char* button, QString* text)
{
    // Must be armed before otworz, which blocks in the modal dialog; the timer then fires from the
    // dialog's event loop.
    QTimer::singleShot(0, [button, text] {
        auto* d = qobject_cast<TFDokIstnieje*>(QApplication::activeModalWidget());
        if (!d) { clickWhenShown(button, text); return; }
        *text = d->nr_Label->text();
        d->findChild<QPushButton*>(button)->click();
    });
}

TEST(DokIstnieje, NewNumberRenumbersAndCancelKeepsTheDatabase)
{
    testing_support::TestDatabase a;
    auto db = a.connect();
    InstallDokIstniejeDialog();
    // Clears the default question on every exit, a failed assertion included.
    struct Reset { ~Reset() { TKopiuj::setDefaultPytanie({}); } } reset;
    QWidget owner;

    TKopiuj copy(*db, &owner);
    copy.ZapiszDokument(200, QString());
    copy.nowyNumer = false;
    QString shown;
    clickWhenShown("nowy_btn", &shown);
    copy.otworz(QString(), DocumentTransferTables());
    EXPECT_EQ(shown, DocumentKindText(tdOferta) + " 1/OF");
    EXPECT_GT(db->queryValue("select nr1 from dokument where dokument_id = :D", {{"D", copy.DOKUMENT_ID}}).toInt(), 1);

    const int docs = db->queryValue("select count(*) from dokument").toInt();
    const int okna = db->queryValue("select count(*) from okno").toInt();
    TKopiuj again(*db, &owner);
    again.ZapiszDokument(200, QString());
    again.nowyNumer = false;
    clickWhenShown("anuluj_btn", &shown);
    EXPECT_THROW(again.otworz(QString(), DocumentTransferTables()), TransferError);
    EXPECT_EQ(db->queryValue("select count(*) from dokument").toInt(), docs);
    EXPECT_EQ(db->queryValue("select count(*) from okno").toInt(), okna);
}

}  // namespace
