// The invoices in the program: F4 opens the document browser on its
// invoices, "Nowy" opens the invoice window for a new invoice that is saved
// with the next number, "Raport" opens the period dialog of the register.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/DokumentyProgramu.h"
#include "app/FakturyProgramu.h"
#include "app/LoginLogika.h"
#include "app/MainDM.h"
#include "app/UMainZorva500.h"
#include "common/Common.h"
#include "common/Options.h"
#include "documents/window/UBazDok.h"
#include "documents/invoices/UFaktura.h"
#include "documents/choosers/UWybierz1.h"
#include "platform/ui/DataGrid.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/MessageService.h"
#include "printing/UDokPrint.h"
#include "printing/UOkres.h"
#include "platform/richtext/RichDocument.h"
#include "support/TestDatabase.h"
#include "SignedInTest.h"

namespace {

class FakturyProgramuTest : public testing_support::SignedInTest {
protected:
    void TearDown() override
    {
        // The window is destroyed while the hooks and the base fixture's data still exist. Both
        // hook sets are shared by the whole program, so they are then replaced with empty ones,
        // and nothing a test put there reaches the next.
        win.reset();
        DokumentHooks() = TDokumentHooks();
        FakturaHooks() = TFakturaHooks();
        SignedInTest::TearDown();
    }
};

// Gives null when no modal window is active or when the active one is of another class, so each
// caller tests the result before using it.
template <class T>
T* active()
{
    return qobject_cast<T*>(QApplication::activeModalWidget());
}

} // namespace

TEST_F(FakturyProgramuTest, F4OpensTheBrowserWhoseNewOpensTheInvoiceWindow)
{
    win = std::make_unique<TFMainZorva500>();
    win->linkFetch = [](const QString&, QByteArray&) { return znet::HttpResult{}; };
    InstalujDokumenty(*win, dm->uslugiDokumentu());
    InstalujFaktury(*win, dm->uslugiDokumentu());
    win->show();
    win->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));

    QStringList seen;
    QString item;
    // Opening a modal window blocks until it is closed, so each step is queued before the action
    // that opens its window and then runs in that window's own event loop. The same pattern is
    // nested below: browser, then invoice, then chooser.
    QTimer::singleShot(0, [&] {
        auto* baza = active<TFBazDok>();
        if (!baza) { ADD_FAILURE() << "no browser"; return; }
        seen << QStringLiteral("browser");
        // "Nowy": the invoice window on a new invoice.
        QTimer::singleShot(0, [&] {
            auto* f = active<TFFaktura>();
            if (!f) { ADD_FAILURE() << "no invoice window"; return; }
            seen << f->windowTitle();
            // F1: a line from the price list's add-ons.
            QTimer::singleShot(0, [&] {
                auto* w = active<TFWybierz1>();
                if (!w) { ADD_FAILURE() << "no price-list chooser"; return; }
                seen << w->PARENT_SYMBOL;
                // On an empty price list the chooser is rejected before leaving, so that the F1
                // key press in the invoice window can return.
                if (w->Cennik_IBQ.isEmpty()) { ADD_FAILURE() << "no items"; w->reject(); return; }
                item = w->Cennik_IBQ.field(QStringLiteral("CENNIK_NAZWA")).asString();
                w->accept();
            });
            f->El_DBG->setFocus();
            // This returns only after the chooser has closed, so the chosen item must already be a
            // line of the invoice on the next statement.
            QTest::keyClick(f->El_DBG, Qt::Key_F1);
            zdb::Dataset& l = f->core().FakturaEl_IBQ;
            if (l.recordCount() != 1) { ADD_FAILURE() << "no line"; return; }
            seen << l.field(QStringLiteral("NAZWA")).asString();
            f->zapisz_btn->click();
            // Read after saving, as the two edits joined must show the number the invoice was
            // saved under.
            seen << f->NR1_Edit->text() + f->NR2_Edit->text();
            f->reject();
        });
        // Returns once the invoice window is closed, so the step for the period dialog is queued
        // only afterwards and cannot meet the wrong window.
        baza->findChild<QAction*>(QStringLiteral("New_Action"))->trigger();
        // "Raport": the period dialog of the register.
        QTimer::singleShot(0, [&] {
            auto* o = active<TFOkres>();
            if (!o) { ADD_FAILURE() << "no period dialog"; return; }
            seen << o->windowTitle();
            o->reject();
        });
        baza->findChild<QAction*>(QStringLiteral("Raport_Action"))->trigger();
        baza->reject();
    });
    // The key press returns when the browser has been closed, so seen is complete when it is
    // compared.
    QTest::keyClick(win.get(), Qt::Key_F4);
    // The list checks the order as well as the content: a window that did not open leaves its
    // entry out and the comparison fails.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("browser"), QStringLiteral("Faktura"), QStringLiteral("DODATKI"), item,
                                 QStringLiteral("5/FV"), QStringLiteral("Okres")}));
    EXPECT_FALSE(item.isEmpty());
    // The text after << is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(messages.messages.empty()) << messages.messages.front().text.toStdString();
    // A second connection sees only committed data, which proves that saving reached the database
    // and not just the window's own transaction. The line is found through the number 5 seen in
    // the window.
    auto other = copy.connect();
    EXPECT_EQ(other->queryValue(QStringLiteral("select e.nazwa from faktura f join faktura_el e "
                                               "on e.faktura_id = f.faktura_id where f.nr1 = 5")).toString(),
              item);
    win->close();
}

TEST_F(FakturyProgramuTest, PreviewFromTheInvoiceWindowPrintsItsOwnLinesAndTotals)
{
    win = std::make_unique<TFMainZorva500>();
    win->linkFetch = [](const QString&, QByteArray&) { return znet::HttpResult{}; };
    InstalujFaktury(*win, dm->uslugiDokumentu());
    TFFaktura f(nullptr, dm->uslugiDokumentu());
    // The invoice is chosen before its tables are opened; the expected title below shows that 700
    // is the one numbered 1/FV.
    f.FAKTURA_ID = 700;
    f.OpenTables();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    ASSERT_TRUE(f.Podglad_Action->isEnabled());
    QString body, title;
    QTimer::singleShot(0, [&] {
        auto* druk = active<TFDokPrint>();
        if (!druk) { ADD_FAILURE() << "no preview"; return; }
        // Text and title are copied out while the preview is open, because the pointer must not be
        // relied on after it closes.
        body = richtext::plainText(druk->engine().rv().body());
        title = druk->tytul;
        druk->close_ActionExecute();
    });
    f.Podglad_Action->trigger();
    // Once the preview has closed, the invoice window must no longer report that it is printing.
    EXPECT_FALSE(f.drukowanie());
    EXPECT_EQ(title, QStringLiteral("Faktura 1/FV"));
    // The samples cover the heading, a line's name, an amount and the amount in words. They hold
    // Polish letters, hence the conversion from UTF-8, and a failure prints the whole body.
    for (const char* s : {"Faktura VAT nr 1/FV", "Montaż okna", "7 263,39 PLN", "siedem tysięcy dwieście"})
        EXPECT_TRUE(body.contains(QString::fromUtf8(s))) << s << "\n" << body.toStdString();
    EXPECT_TRUE(messages.messages.empty());
    f.reject();
}
