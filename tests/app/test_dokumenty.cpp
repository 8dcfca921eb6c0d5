// The document browser, the document window and the header dialog driven
// through their widgets on a copy of the demo database; each test checks the
// rows afterwards.

#include "DokumentyTest.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QPushButton>
#include <QTabWidget>

#include <sys/stat.h>

#include "common/Money.h"
#include "common/Translate.h"
#include "common/UDokIstnieje.h"
#include "common/UKopiuj.h"
#include "controls/KXCheckBoxIniFile.h"
#include "controls/KXNumEdit.h"
#include "platform/ui/DataGrid.h"
#include "documents/model/DokumentDM.h"
#include "documents/window/BazDokLogika.h"
#include "documents/window/UBazDok.h"
#include "documents/window/UDokSzuk.h"
#include "documents/window/UDokument.h"
#include "documents/model/UDokumentSuma.h"
#include "documents/customers/UKlient.h"
#include "documents/invoices/UFaktura.h"
#include "documents/window/UOfertaEdit.h"
#include "printing/UDokPrint.h"
#include "support/DwaStany.h"
#include "support/FixedClock.h"

using testing_support::DokumentyTest;
using testing_support::ModalSteps;

namespace {

// QTest hands the key to this very widget, whether or not it has the focus, so the caller decides
// whose Return is meant: on NR1 it confirms the header dialog, on nr_edit it starts the search, on
// a grid it opens the current row.
void enter(QWidget* w)
{
    QTest::keyClick(w, Qt::Key_Return);
}

// A document window with unsaved changes answers Esc with a question, so a test that has changed
// the document must put a reply into messages.answers before calling this.
void esc(QWidget* w)
{
    QTest::keyClick(w, Qt::Key_Escape);
}

// A disabled QAction ignores trigger() without a word, so the action's name and state are checked
// first. The ASSERT lines leave only this helper, not the calling test; callers therefore still
// check steps.done() to learn whether the dialog really opened.
void trigger(TFDokument* d, const char* akcja)
{
    QAction* a = d->akcja(QString::fromLatin1(akcja));
    ASSERT_NE(a, nullptr) << akcja;
    ASSERT_TRUE(a->isEnabled()) << akcja;
    a->trigger();
}

// Leaves a number edit so its value is read, as a user's Tab would.
void typeNumber(TKXNumEdit* e, const QString& text)
{
    // With the old number selected, the typed digits replace it; otherwise they would be inserted
    // into it, and "30" typed into a field holding "0" could become "300" or "030".
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
    e->commitText();
    // The focus does not move to another widget here, so the signal for leaving the field is
    // emitted by hand, after commitText has taken the typed text over.
    emit e->exited();
}

// Offer to order in the document window: the header dialog gives the order a
// fresh number, then the window saves; the window shows the order's tabs.
void zamienOferteNaZamowienie(TDokumentMainServices& uslugi, int dokumentId)
{
    TFDokument okno(uslugi);
    okno.DOKUMENT_ID = dokumentId;
    okno.OpenTables();
    okno.Menu_PageControl->setCurrentIndex(dzOferta);
    ModalSteps steps;
    // The step is queued before the action is triggered, because the trigger does not return until
    // the modal dialog is closed; a step added afterwards would come too late.
    steps.then<TFOfertaEdit>([](TFOfertaEdit* e) {
        // Both parts of the number are emptied, so confirming has to draw a new one. With ZAM_NR1
        // at 5, for example, the order becomes "6/ZAM", which OfferToOrderWithoutAnOfferCopy
        // checks as nr + 1.
        e->NR1->clear();
        e->NR2->clear();
        enter(e->NR1);
    });
    trigger(&okno, "OfertaZam_action");
    ASSERT_TRUE(steps.done());
    // Confirming the header only marks the window as changed. Zapisz must succeed before the
    // caller looks for the order among the committed rows.
    EXPECT_TRUE(okno.BylaZmiana());
    ASSERT_TRUE(okno.Zapisz());
    EXPECT_TRUE(okno.Menu_PageControl->isTabVisible(dzZam));
    EXPECT_FALSE(okno.Menu_PageControl->isTabVisible(dzOferta));
}

}  // namespace

TEST_F(DokumentyTest, NewOfferFromTheLauncher)
{
    // The last day of a year: the validity runs into the next one. The stored
    // offers are older, so the new one heads the list (newest first).
    const FixedClock clock(QDate(2024, 12, 31));
    exec("update dokument set data = date '2024-12-30'");
    makeWindow();
    ASSERT_TRUE(win->oferty_Action->isEnabled());
    ASSERT_TRUE(win->zam_action->isEnabled());
    // A step of 0 reads the generator without moving it. So nr is the last number given, and the
    // offer created below must be stored with nr + 1.
    const int nr = dm->GetGen("OFERTA_NR1", 0);
    const int termin = value("select oferta_termin from ustawienia").toInt();
    int nowyId = 0;
    QString pierwszy;
    ModalSteps steps;
    steps.then<TFBazDok>([](TFBazDok* b) {
             ASSERT_EQ(b->zakladka(), bzOferty);
             ASSERT_FALSE(b->Oferta_IBQ.isEmpty());
             EXPECT_EQ(b->akcja("New_Action")->shortcut(), QKeySequence(Qt::Key_Insert));
             b->akcja("New_Action")->trigger();
         })
        .then<TFOfertaEdit>([](TFOfertaEdit* e) {
            EXPECT_EQ(e->windowTitle(), "Oferta");
            // indexOf gives -1 for a page that is not in the tab widget: an offer's header has no
            // payment page, while NewOrderStoresItsPaymentTerms opens that same page for an order.
            EXPECT_EQ(e->PageControl1->indexOf(e->platnosc_tab), -1);
            EXPECT_FALSE(e->zrealizowane_CB->isVisible());
            EXPECT_EQ(e->Klient_Edit->text(), "Budmax Sp. z o.o.");
            QTest::keyClicks(e->OPIS, "Nowa oferta testowa");
            // Return goes to NR1, not to OPIS where the text was typed, since a plain text edit
            // normally takes Return as a new line. The number itself is left as the dialog
            // proposed it.
            enter(e->NR1);
        })
        .then<TFDokument>([&nowyId](TFDokument* d) {
            nowyId = d->DOKUMENT_ID;
            // The new offer is already stored when its window opens, so the window starts
            // unchanged. That is also why Esc can close it without a question, here and in the
            // next test, which does not save at all.
            EXPECT_FALSE(d->BylaZmiana());
            QTest::keyClick(d, Qt::Key_S, Qt::ControlModifier);
            esc(d);
        })
        .then<TFBazDok>([&pierwszy](TFBazDok* b) {
            // The list is moved to its first row because the order is what is tested: the id found
            // there must be the new offer's, compared with nowyId once all windows are closed.
            b->Oferta_IBQ.first();
            pierwszy = b->Oferta_IBQ.field("DOKUMENT_ID").asString();
            esc(b);
        });
    win->show();
    win->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    // All four steps run inside this key click: browser, header dialog, document window, then the
    // browser again. It returns only when the last step has closed the browser, so nowyId and
    // pierwszy are filled in by the next line.
    QTest::keyClick(win.get(), Qt::Key_F2);
    EXPECT_TRUE(steps.done()) << steps.seen.join(',').toStdString();
    ASSERT_GT(nowyId, 0);
    EXPECT_EQ(pierwszy, QString::number(nowyId));
    const QVariantMap id{{"ID", nowyId}};
    EXPECT_EQ(committed("select typ from dokument where dokument_id = :ID", id).toInt(), 0);
    EXPECT_EQ(committed("select nr1 from dokument where dokument_id = :ID", id).toInt(), nr + 1);
    EXPECT_EQ(committed("select nr2 from dokument where dokument_id = :ID", id).toString(), "/OF");
    EXPECT_EQ(committed("select data from dokument where dokument_id = :ID", id).toDate(), QDate(2024, 12, 31));
    // The validity is the document date plus the number of days in oferta_termin. With a term of
    // 14 days, 31 December 2024 would give 14 January 2025, so the year has to change as well.
    EXPECT_EQ(committed("select data_waznosci from dokument where dokument_id = :ID", id).toDate(),
              QDate(2024, 12, 31).addDays(termin));
    EXPECT_EQ(committed("select klient_id from dokument where dokument_id = :ID", id).toInt(), 101);
    EXPECT_EQ(committed("select waluta from dokument where dokument_id = :ID", id).toString(), "PLN");
    EXPECT_DOUBLE_EQ(committed("select cast(kurs as double precision) from dokument where dokument_id = :ID", id).toDouble(), 1.0);
    EXPECT_EQ(committed("select username from dokument where dokument_id = :ID", id).toString(), "SYSDBA");
    EXPECT_EQ(committed("select handlowiec from dokument where dokument_id = :ID", id).toString(), "Jan Nowak");
    EXPECT_EQ(committed("select opis from dokument where dokument_id = :ID", id).toString(), "Nowa oferta testowa");
    // The text after << is evaluated only when the check fails, that is when the list has at least
    // one message; front() is therefore not called on an empty list.
    EXPECT_TRUE(messages.messages.empty()) << messages.messages.front().text.toStdString();
}

// The offer counter set back below numbers already given: the new offer is
// not refused on every save, it takes the next free number and says so, and
// the counter moves past it.
TEST_F(DokumentyTest, ANewOfferOnANumberInUseTakesTheNextFreeOne)
{
    exec("insert into dokument (dokument_id, typ, nr1, nr2, klient_id, waluta) values (9301, 0, 40, '/OF', 100, 'PLN')");
    exec("insert into dokument (dokument_id, typ, nr1, nr2, klient_id, waluta) values (9302, 0, 41, '/OF', 100, 'PLN')");
    // The next number drawn is 40, held by document 9301, then 41, held by 9302, so 42 is the
    // first free one. It must be the number stored, the one named in the message and the final
    // value of the counter.
    exec("set generator oferta_nr1 to 39");
    makeWindow();
    int nowyId = 0;
    ModalSteps steps;
    steps.then<TFBazDok>([](TFBazDok* b) { b->akcja("New_Action")->trigger(); })
        .then<TFOfertaEdit>([](TFOfertaEdit* e) { enter(e->NR1); })
        .then<TFDokument>([&nowyId](TFDokument* d) {
            nowyId = d->DOKUMENT_ID;
            esc(d);
        })
        .then<TFBazDok>([](TFBazDok* b) { esc(b); });
    win->show();
    win->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    QTest::keyClick(win.get(), Qt::Key_F2);
    EXPECT_TRUE(steps.done()) << steps.seen.join(',').toStdString();
    ASSERT_GT(nowyId, 0);
    EXPECT_EQ(committed("select nr1 || nr2 from dokument where dokument_id = :ID", {{"ID", nowyId}}).toString(), "42/OF");
    // Two numbers are passed over, 40 and 41, but the user is told once. The message names the
    // first number refused and the one finally given.
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text.toStdString(),
              "Numer 40 jest już użyty (licznik ustawiono poniżej numerów istniejących dokumentów). "
              "Dokument otrzymał kolejny wolny numer: 42.");
    EXPECT_EQ(dm->GetGen("OFERTA_NR1", 0), 42);
}

TEST_F(DokumentyTest, EscInTheHeaderOfANewOfferLeavesNothing)
{
    const int nr = dm->GetGen("OFERTA_NR1", 0);
    const int dokumenty = value("select count(*) from dokument").toInt();
    TFBazDok b(uslugi());
    b.setTYPDOK(tdOferta);
    b.OpenTables();
    ModalSteps steps;
    steps.then<TFOfertaEdit>([](TFOfertaEdit* e) {
        QTest::keyClicks(e->OPIS, "x");
        esc(e);
    });
    b.New_ActionExecute();
    EXPECT_TRUE(steps.done());
    // The browser's own method is called, so the header dialog is the first window to appear.
    // Being also the last one seen, it shows that Esc stops the whole action before a document
    // window opens.
    EXPECT_EQ(steps.seen, QStringList{"TFOfertaEdit"});
    EXPECT_EQ(value("select count(*) from dokument").toInt(), dokumenty);
    // A rollback does not give a drawn generator value back, so this check fails if the number is
    // drawn as soon as the dialog opens instead of when it is confirmed.
    EXPECT_EQ(dm->GetGen("OFERTA_NR1", 0), nr);
}

TEST_F(DokumentyTest, NewOrderStoresItsPaymentTerms)
{
    const int nr = dm->GetGen("ZAM_NR1", 0);
    int nowyId = 0;
    TFBazDok b(uslugi());
    b.setTYPDOK(tdZamowienie);
    b.OpenTables();
    ModalSteps steps;
    steps.then<TFOfertaEdit>([](TFOfertaEdit* e) {
             EXPECT_EQ(e->windowTitle(), QString::fromUtf8("Zamówienie"));
             e->PageControl1->setCurrentWidget(e->platnosc_tab);
             // The payment form is looked up by the code kept in the item's data, not by its
             // label. findData gives -1 for an unknown code, and the check refuses position 0 as
             // well, so the code must lie past the first entry.
             const int i = e->Platnosc_cb->findData("PRZELEW");
             ASSERT_GT(i, 0);
             e->Platnosc_cb->setCurrentIndex(i);
             // The field takes day, month, year. As 15 cannot be a month, a day and month read the
             // wrong way round could not end up as the expected 15 January 2027.
             e->DataZaplaty_Edit->lineEdit()->setText("15-01-2027");
             // Return is pressed in the date's own line edit while its text is still fresh, so the
             // one key has to take the typed date over and confirm the dialog too.
             enter(e->DataZaplaty_Edit->lineEdit());
         })
        .then<TFDokument>([&nowyId](TFDokument* d) {
            nowyId = d->DOKUMENT_ID;
            EXPECT_TRUE(d->Menu_PageControl->isTabVisible(dzZam));
            esc(d);
        });
    b.New_ActionExecute();
    ASSERT_TRUE(steps.done()) << steps.seen.join(',').toStdString();
    const QVariantMap id{{"ID", nowyId}};
    EXPECT_EQ(committed("select typ from dokument where dokument_id = :ID", id).toInt(), 1);
    EXPECT_EQ(committed("select nr1 || nr2 from dokument where dokument_id = :ID", id).toString(),
              QString::number(nr + 1) + "/ZAM");
    EXPECT_EQ(committed("select platnosc_symbol from dokument where dokument_id = :ID", id).toString(), "PRZELEW");
    EXPECT_EQ(committed("select data_zaplaty from dokument where dokument_id = :ID", id).toDate(), QDate(2027, 1, 15));
}

TEST_F(DokumentyTest, AdvanceTypedAsAPercentageOfTheOrdersGross)
{
    TFDokument okno(uslugi());
    okno.DOKUMENT_ID = 201;
    okno.OpenTables();
    TDokumentSuma suma(&okno.dm());
    // The order is totalled here independently of the dialog, on the window's own data module, to
    // get the gross amount with margin and discount that the percentage is taken from.
    ASSERT_TRUE(suma.sumuj());
    const Currency brutto = suma.Dokument.brutto_z_marza_z_rabatem();
    // With a total of zero, 30 percent of it would be zero as well, and an advance that was never
    // calculated would pass the comparison at the end.
    ASSERT_GT(brutto.raw(), 0);
    ModalSteps steps;
    steps.then<TFOfertaEdit>([](TFOfertaEdit* e) {
        e->PageControl1->setCurrentWidget(e->platnosc_tab);
        typeNumber(e->ZalProc_Edit, "30");
        enter(e->NR1);
    });
    trigger(&okno, "Zam_Action");
    ASSERT_TRUE(steps.done());
    // The change mark steers several controls together: while it is set, saving is on and both the
    // preview and the language box are off.
    // LanguageBoxShowsTheNamesOfTheLanguageAndIsLockedWhileUnsaved shows the box coming back when
    // the mark is cleared.
    EXPECT_TRUE(okno.BylaZmiana());
    EXPECT_TRUE(okno.akcja("Zapisz_Action")->isEnabled());
    EXPECT_FALSE(okno.akcja("podglad_Action")->isEnabled());
    EXPECT_FALSE(okno.Jezyk_DBEdit->isEnabled());
    ASSERT_TRUE(okno.Zapisz());
    // The expected advance is 30 percent of the gross, rounded once at the end with the program's
    // own RoundMoney. An unrounded product could differ from the stored amount in its last digits.
    const Currency oczekiwana = RoundMoney(Currency::fromDouble(brutto.toDouble() * 0.3));
    EXPECT_EQ(committed("select cast(zaliczka as double precision) from dokument where dokument_id = 201").toDouble(), oczekiwana.toDouble());
}

TEST_F(DokumentyTest, ChildOrdersAreNumberedOnlyWhenConfirmed)
{
    // The separate tab for the service order, checked below, is expected with this flag at 0. It
    // has to be set before the window opens the order.
    exec("update dokument set uslugidozam = 0 where dokument_id = 201");
    dm->Ustawienia_IBQ.edit();
    dm->Ustawienia_IBQ.field("ZLECENIE_NR2").setString("/Z");
    dm->Ustawienia_IBQ.field("FIRMAID").setString("3");
    dm->Ustawienia_IBQ.post();
    // commitRetaining makes the new settings visible to other transactions while the settings
    // dataset stays open for the code that goes on reading it. The next line makes sure that the
    // services really see the new suffix.
    dm->Ustawienia_IBT.commitRetaining();
    ASSERT_EQ(uslugi().Ustawienie("ZLECENIE_NR2").toString(), "/Z");
    const int zu = dm->GetGen("ZAMUSLUG_NR1", 0);
    const int zl = dm->GetGen("ZLECENIE_NR1", 0);
    TFDokument okno(uslugi());
    okno.DOKUMENT_ID = 201;
    okno.OpenTables();
    EXPECT_TRUE(okno.Menu_PageControl->isTabVisible(dzZamUslug));
    EXPECT_EQ(okno.Menu_PageControl->tabText(dzZamUslug), QString::fromUtf8("Zamówienie usług"));
    okno.Menu_PageControl->setCurrentIndex(dzZamUslug);
    // As long as the order has no service order, there is nothing to introduce or print on this
    // tab, so its actions are off although the tab itself is shown.
    EXPECT_FALSE(okno.akcja("UslugiWstep_action")->isEnabled());
    EXPECT_FALSE(okno.akcja("podglad_Action")->isEnabled());
    ModalSteps steps;
    // The first attempt is cancelled. It must leave no child row, no change mark and an unmoved
    // ZAMUSLUG_NR1, so that the confirmed attempt below still gets zu + 1.
    steps.then<TFOfertaEdit>([](TFOfertaEdit* e) { esc(e); });
    trigger(&okno, "ZamUslug_Action");
    ASSERT_TRUE(steps.done());
    EXPECT_FALSE(okno.BylaZmiana());
    EXPECT_EQ(value("select count(*) from dokument where fkdokument_id = 201").toInt(), 0);
    EXPECT_EQ(dm->GetGen("ZAMUSLUG_NR1", 0), zu);

    // The same ModalSteps object is used again after its first step has run; new steps simply join
    // the queue. The later check of done() covers both dialogs that follow.
    steps.then<TFOfertaEdit>([](TFOfertaEdit* e) { enter(e->NR1); });
    trigger(&okno, "ZamUslug_Action");
    okno.Menu_PageControl->setCurrentIndex(dzZlec);
    steps.then<TFOfertaEdit>([](TFOfertaEdit* e) {
        // The header of a production order is a different set of pages: the offer page is missing,
        // and the number is typed in NR1_Zlec, so Return goes to that field and not to NR1.
        EXPECT_EQ(e->PageControl1->indexOf(e->Oferta_tab), -1);
        // Producer 103 is already selected when the dialog opens. The test does not touch the box,
        // yet the last check finds 103 stored, so the preset value must be saved as if it had been
        // chosen.
        EXPECT_EQ(e->Producent_cb->currentData().toInt(), 103);
        enter(e->NR1_Zlec);
    });
    trigger(&okno, "Zlecenie_Action");
    ASSERT_TRUE(steps.done());
    // The number is made of the counter, the suffix ZLENIE_NR2 set above and the FIRMAID: with zl
    // at 7 the tab reads "8/Z/3". The service order gets no firm part and ends in "/ZU".
    EXPECT_EQ(okno.Menu_PageControl->tabText(dzZlec).toStdString(),
              (QString::fromUtf8("Zlecenie do produkcji nr ") + QString::number(zl + 1) + "/Z/3").toStdString());
    ASSERT_TRUE(okno.BylaZmiana());
    ASSERT_TRUE(okno.Zapisz());
    EXPECT_EQ(committed("select nr1 || nr2 from dokument where fkdokument_id = 201 and typ = 2").toString(),
              QString::number(zu + 1) + "/ZU");
    EXPECT_EQ(committed("select nr1 || nr2 from dokument where fkdokument_id = 201 and typ = 3").toString(),
              QString::number(zl + 1) + "/Z/3");
    EXPECT_EQ(committed("select producent_id from dokument where fkdokument_id = 201 and typ = 3").toInt(), 103);
}

TEST_F(DokumentyTest, OfferToOrderWithoutAnOfferCopy)
{
    // With this setting at 0 the offer itself turns into the order, so the number of documents
    // must stay the same. CopiesFilesAndTheOfferCopyGoThroughTheRecordTransfer covers the setting
    // 1, where an offer is kept as well.
    exec("update ustawienia set kopia_oferty = 0");
    const int nr = dm->GetGen("ZAM_NR1", 0);
    {
        // Cancel changes nothing.
        TFDokument okno(uslugi());
        okno.DOKUMENT_ID = 200;
        okno.OpenTables();
        okno.Menu_PageControl->setCurrentIndex(dzOferta);
        ModalSteps steps;
        steps.then<TFOfertaEdit>([](TFOfertaEdit* e) {
            EXPECT_EQ(e->windowTitle(), QString::fromUtf8("Zamówienie"));
            esc(e);
        });
        trigger(&okno, "OfertaZam_action");
        ASSERT_TRUE(steps.done());
        EXPECT_FALSE(okno.BylaZmiana());
        EXPECT_EQ(okno.dm().TypDok(), tdOferta);
        // The window is shown only now, before Esc, so that isVisible below can tell a window that
        // was closed from one that was never open.
        okno.show();
        esc(&okno);
        EXPECT_FALSE(okno.isVisible());
        EXPECT_TRUE(messages.questions.empty());
    }
    EXPECT_EQ(committed("select typ from dokument where dokument_id = 200").toInt(), 0);
    EXPECT_EQ(dm->GetGen("ZAM_NR1", 0), nr);
    // Counted after the cancelled attempt and before the real one, so the comparison at the end
    // covers just the conversion: the row changes its kind and none is added.
    const int dokumenty = value("select count(*) from dokument").toInt();
    zamienOferteNaZamowienie(uslugi(), 200);
    EXPECT_EQ(committed("select typ from dokument where dokument_id = 200").toInt(), 1);
    EXPECT_EQ(committed("select nr1 || nr2 from dokument where dokument_id = 200").toString(),
              QString::number(nr + 1) + "/ZAM");
    EXPECT_EQ(value("select count(*) from dokument").toInt(), dokumenty);
}

TEST_F(DokumentyTest, ClosingWithChanges)
{
    const QString opis = committed("select opis from dokument where dokument_id = 200").toString();
    // Changes the description through the header dialog, which leaves the window with an unsaved
    // change. Both halves of the test start from that state, each with its own text so that the
    // stored value tells which one was saved.
    auto zmienOpis = [](TFDokument& okno, const QString& tekst) {
        ModalSteps steps;
        steps.then<TFOfertaEdit>([tekst](TFOfertaEdit* e) {
            e->OPIS->setPlainText(tekst);
            enter(e->NR1);
        });
        okno.akcja("Oferta_Action")->trigger();
        EXPECT_TRUE(steps.done());
    };
    {
        TFDokument okno(uslugi());
        okno.DOKUMENT_ID = 200;
        okno.OpenTables();
        okno.show();
        zmienOpis(okno, "pierwsza zmiana");
        // Cancel keeps the window and its changes; No rolls them back.
        messages.answers = {platform::MessageAnswer::Cancel};
        esc(&okno);
        EXPECT_TRUE(okno.isVisible());
        EXPECT_TRUE(okno.BylaZmiana());
        EXPECT_EQ(okno.dm().Dokument_IBQ.field("OPIS").asString(), "pierwsza zmiana");
        messages.answers = {platform::MessageAnswer::No};
        esc(&okno);
        EXPECT_FALSE(okno.isVisible());
        // Each Esc asks anew: the answer Cancel must leave the change mark set, or the second Esc
        // would close the window silently and only one question would be counted.
        EXPECT_EQ(messages.questions.size(), 2u);
        EXPECT_EQ(messages.questions.back().text, QString::fromUtf8("Zapisać zmiany?"));
    }
    EXPECT_EQ(value("select opis from dokument where dokument_id = 200").toString(), opis);
    {
        // A failing save (a typed number another offer has) keeps the window open.
        auto inny = copy.connect();
        inny->defaultTransaction().start();
        // The row with number 77 is inserted and committed through a connection of its own, as
        // another user's would be, so the window meets it only when it saves.
        inny->executeSql("insert into dokument (dokument_id, typ, nr1, nr2, klient_id, waluta) "
                         "values (9001, 0, 77, '/OF', 100, 'PLN')");
        inny->defaultTransaction().commit();
        TFDokument okno(uslugi());
        okno.DOKUMENT_ID = 200;
        okno.OpenTables();
        okno.show();
        zmienOpis(okno, "druga zmiana");
        zdb::Dataset& d = okno.dm().Dokument_IBQ;
        d.edit();
        // The number is written straight into the dataset, past the header dialog, which would
        // refuse it at once as ADuplicateNumberKeepsTheHeaderDialogOpen shows. This way the clash
        // comes up only in the save started by Esc and Yes.
        d.field("NR1").setInteger(77);
        messages.answers = {platform::MessageAnswer::Yes};
        esc(&okno);
        EXPECT_TRUE(okno.isVisible());
        ASSERT_FALSE(messages.messages.empty());
        EXPECT_TRUE(messages.messages.back().text.contains(QString::fromUtf8("Dokument o tym numerze już istnieje.")));
        EXPECT_TRUE(okno.BylaZmiana());
        // After the refused save the record may or may not still be in edit mode, so edit() is
        // called only when needed. Going back to 1, the offer's own number, removes the clash, and
        // the second save must still carry the text "druga zmiana".
        if (!d.isEditing()) d.edit();
        d.field("NR1").setInteger(1);
        messages.answers = {platform::MessageAnswer::Yes};
        esc(&okno);
        EXPECT_FALSE(okno.isVisible());
    }
    EXPECT_EQ(committed("select opis from dokument where dokument_id = 200").toString(), "druga zmiana");
}

TEST_F(DokumentyTest, ADuplicateNumberKeepsTheHeaderDialogOpen)
{
    TFDokument okno(uslugi());
    okno.DOKUMENT_ID = 200;
    okno.OpenTables();
    bool otwarte = false;
    ModalSteps steps;
    exec("insert into dokument (dokument_id, typ, nr1, nr2, klient_id, waluta) values (9001, 0, 77, '/OF', 100, 'PLN')");
    steps.then<TFOfertaEdit>([&](TFOfertaEdit* e) {
        e->NR1->setText("77");
        enter(e->NR1);
        // The dialog's state is noted inside the step, right after Return and before Esc. Once the
        // step is over the dialog is closed in either case, so a later look would prove nothing.
        otwarte = e->isVisible();
        esc(e);
    });
    trigger(&okno, "Oferta_Action");
    ASSERT_TRUE(steps.done());
    EXPECT_TRUE(otwarte);
    ASSERT_FALSE(messages.messages.empty());
    EXPECT_TRUE(messages.messages.back().text.contains(QString::fromUtf8("Dokument o tym numerze już istnieje.")))
        << messages.messages.back().text.toStdString();
    EXPECT_EQ(committed("select nr1 from dokument where dokument_id = 200").toInt(), 1);
}

TEST_F(DokumentyTest, LanguageBoxShowsTheNamesOfTheLanguageAndIsLockedWhileUnsaved)
{
    TFDokument okno(uslugi());
    okno.DOKUMENT_ID = 200;
    okno.OpenTables();
    okno.dm().Okno_IBQ.first();
    const QString pl = okno.dm().TekstPola(okno.dm().Skrzydlo_IBQ, "_system");
    okno.Jezyk_DBEdit->setCurrentText("EN");
    // Changing a combo box from code does not emit activated(), which Qt keeps for a choice made
    // by the user, so the signal is sent by hand to start the language change.
    emit okno.Jezyk_DBEdit->activated(okno.Jezyk_DBEdit->currentIndex());
    EXPECT_EQ(uslugi().WybranyJezyk(), "EN");
    EXPECT_EQ(UserIni->readString("opcje", "SelLng", ""), "EN");
    okno.dm().Okno_IBQ.first();
    const QString en = okno.dm().TekstPola(okno.dm().Skrzydlo_IBQ, "_system");
    EXPECT_EQ(committed("select count(*) from dokument where dokument_id = 200").toInt(), 1);
    // The language is a parameter of the document query itself, so a switch has to reach the open
    // dataset as well as the services and the user INI checked above.
    EXPECT_EQ(okno.dm().Dokument_IBQ.param("JEZYK").toString(), "EN");
    EXPECT_FALSE(en.isEmpty());
    Q_UNUSED(pl);
    // The mark is set and cleared directly, without a real change, to show that the lock of the
    // language box follows the mark alone.
    okno.setBylaZmiana(true);
    EXPECT_FALSE(okno.Jezyk_DBEdit->isEnabled());
    okno.setBylaZmiana(false);
    EXPECT_TRUE(okno.Jezyk_DBEdit->isEnabled());
}

TEST_F(DokumentyTest, SearchRefreshDeleteAndToggles)
{
    // Three more orders with a window and a service order each.
    for (int i = 0; i < 3; ++i) {
        // The ids are spread by kind: orders 9100 to 9102 with numbers 50 to 52, their service
        // orders 9200 to 9202, their windows 9300 to 9302. The counts after the deletion rely on
        // these ranges.
        const int id = 9100 + i;
        exec("insert into dokument (dokument_id, typ, nr1, nr2, klient_id, waluta, data, zrealizowane) "
             "values (:ID, 1, :NR, '/T', 100, 'PLN', current_date, 0)",
             {{"ID", id}, {"NR", 50 + i}});
        exec("insert into dokument (dokument_id, fkdokument_id, typ, nr1, nr2, klient_id, waluta) "
             "values (:ID, :FK, 2, :NR, '/TU', 100, 'PLN')",
             {{"ID", id + 100}, {"FK", id}, {"NR", 50 + i}});
        exec("insert into okno (okno_id, dokument_id, lp, szer, wys, ilosc, jm, vat) "
             "values (:ID, :D, 1, 1000, 1000, 1, 'SZT', 23)",
             {{"ID", id + 200}, {"D", id}});
    }
    TFBazDok b(uslugi());
    b.setTYPDOK(tdZamowienie);
    b.OpenTables();
    // Three orders from the loop and order 201 of the demo database. The service orders are of
    // another kind and must not appear in this list.
    EXPECT_EQ(b.Zamowienie_IBQ.recordCount(), 4);
    // The search: digits bound as a number, the rest as the start of the suffix.
    struct Search {
        const char* tekst;
        int wiersze;
    } searches[] = {{"51", 1}, {"/T", 3}, {"O'Brien", 0}, {"", 4}};
    // "51" fits only order 9101, "/T" the three new ones, and the empty text brings back all four.
    // "O'Brien" holds a quote, which would break the statement if the text were pasted into it
    // instead of bound.
    for (const Search& s : searches) {
        ModalSteps steps;
        steps.then<TFDokSzuk>([&s](TFDokSzuk* d) {
            QTest::keyClicks(d->nr_edit, QString::fromUtf8(s.tekst));
            enter(d->nr_edit);
        });
        b.Szukaj_ActionExecute();
        EXPECT_EQ(b.Zamowienie_IBQ.recordCount(), s.wiersze) << s.tekst;
    }
    {
        // A suffix longer than its column is cut to it: no engine text, the list answers.
        const size_t przed = messages.messages.size();
        // Both texts are 200 characters long, and no stored suffix comes near the column's width,
        // so each search has to end with an empty list and without a message.
        for (const QString& tekst : {QStringLiteral("/T") + QString(198, 'x'), QStringLiteral("/") + QString(199, '_')}) {
            ModalSteps steps;
            steps.then<TFDokSzuk>([&tekst](TFDokSzuk* d) {
                d->nr_edit->setText(tekst);
                enter(d->nr_edit);
            });
            b.akcja("Szukaj_Action")->trigger();
            EXPECT_EQ(messages.messages.size(), przed) << messages.messages.back().text.toStdString();
            EXPECT_EQ(b.Zamowienie_IBQ.recordCount(), 0);
        }
        // "/T" and 28 letters make 30 characters. The 200 typed ones cut to the column leave just
        // these 30, so the order is found; a search that gave up on long text would return
        // nothing.
        exec("update dokument set nr2 = :NR2 where dokument_id = 9100", {{"NR2", QStringLiteral("/T") + QString(28, 'x')}});
        ModalSteps steps;
        steps.then<TFDokSzuk>([](TFDokSzuk* d) {
            d->nr_edit->setText(QStringLiteral("/T") + QString(198, 'x'));
            enter(d->nr_edit);
        });
        b.akcja("Szukaj_Action")->trigger();
        EXPECT_EQ(messages.messages.size(), przed);
        EXPECT_EQ(b.Zamowienie_IBQ.recordCount(), 1);
        exec("update dokument set nr2 = '/T' where dokument_id = 9100", {});
        // Refreshing drops the last search and brings back all four orders. The next block needs
        // that, since it expects four rows to be still there after its search is refused.
        b.refresh_ActionExecute();
    }
    {
        ModalSteps steps;
        steps.then<TFDokSzuk>([](TFDokSzuk* d) {
            // These 25 digits exceed even a 64-bit integer, which ends at 19, so they cannot be
            // bound as a document number. The search is refused with the program's own message and
            // the list stays as it was.
            QTest::keyClicks(d->nr_edit, "1234567890123456789012345");
            enter(d->nr_edit);
        });
        b.akcja("Szukaj_Action")->trigger();
        ASSERT_FALSE(messages.messages.empty());
        EXPECT_EQ(messages.messages.back().text, QString::fromUtf8("Numer dokumentu jest za długi."));
        EXPECT_EQ(b.Zamowienie_IBQ.recordCount(), 4);
    }
    {
        ModalSteps steps;
        steps.then<TFDokSzuk>([](TFDokSzuk* d) {
            QTest::keyClicks(d->nr_edit, "/T");
            enter(d->nr_edit);
        });
        b.Szukaj_ActionExecute();
        ASSERT_EQ(b.Zamowienie_IBQ.recordCount(), 3);
        b.refresh_ActionExecute();
        EXPECT_EQ(b.Zamowienie_IBQ.recordCount(), 4);
    }
    // The realised toggle writes only its flag, from the value the list shows.
    ASSERT_TRUE(b.Zamowienie_IBQ.locate("DOKUMENT_ID", 9100));
    {
        auto inny = copy.connect();
        inny->defaultTransaction().start();
        // The list was read before this change and still holds the old description. A toggle that
        // wrote the whole row back would overwrite the new text, which the check after Przelacz
        // would notice.
        inny->executeSql("update dokument set opis = 'zmienione obok' where dokument_id = 9100");
        inny->defaultTransaction().commit();
    }
    b.Przelacz();
    EXPECT_EQ(committed("select zrealizowane from dokument where dokument_id = 9100").toInt(), 1);
    EXPECT_EQ(committed("select opis from dokument where dokument_id = 9100").toString(), "zmienione obok");
    // Przelacz works on the list's current row, so the order is looked up again before the second
    // toggle instead of relying on where the first one left the list.
    ASSERT_TRUE(b.Zamowienie_IBQ.locate("DOKUMENT_ID", 9100));
    b.Przelacz();
    EXPECT_EQ(committed("select zrealizowane from dokument where dokument_id = 9100").toInt(), 0);
    // Three marked orders go together with their positions and service orders.
    b.Zam_DBG->clearMarks();
    for (int i = 0; i < b.Zamowienie_IBQ.recordCount(); ++i)
        if (b.Zamowienie_IBQ.valueAt(i, b.Zamowienie_IBQ.fieldIndex("DOKUMENT_ID")).toInt() >= 9100)
            b.Zam_DBG->setMarked(i, true);
    ASSERT_EQ(b.Zam_DBG->markCount(), 3);
    messages.answers = {platform::MessageAnswer::Yes};
    b.akcja("Del_Action")->trigger();
    ASSERT_FALSE(messages.questions.empty());
    EXPECT_TRUE(messages.questions.back().text.endsWith("Zaznaczone: 3"));
    // The range takes in the service orders 9200 to 9202, which were never marked: they must go
    // with the orders they belong to. Order 201 lies outside it and is checked separately.
    EXPECT_EQ(committed("select count(*) from dokument where dokument_id between 9100 and 9302").toInt(), 0);
    EXPECT_EQ(committed("select count(*) from okno where dokument_id between 9100 and 9102").toInt(), 0);
    EXPECT_EQ(committed("select count(*) from dokument where dokument_id = 201").toInt(), 1);
    EXPECT_EQ(b.Zamowienie_IBQ.recordCount(), 1);
}

// Enter edits in every grid, even on the flag's cell where the orders list
// opens; only a double click on that cell flips the flag and commits it.
TEST_F(DokumentyTest, EnterEditsAndOnlyADoubleClickOnTheFlagFlipsIt)
{
    // The invoices the browser opens: each window read and closed as it shows.
    QList<int> faktury;
    // Runs an action that must open exactly one invoice window, notes its id and closes it without
    // saving. The ids pile up in faktury, so the list also shows when no further window was
    // opened.
    auto faktura = [&faktury](const std::function<void()>& akcja) {
        ModalSteps steps;
        steps.then<TFFaktura>([&faktury](TFFaktura* f) {
            faktury << f->FAKTURA_ID;
            f->reject();
        });
        akcja();
        EXPECT_TRUE(steps.done());
        EXPECT_TRUE(steps.unexpected.isEmpty()) << steps.unexpected.join(',').toStdString();
    };
    // What opens no window at all.
    auto bezOkna = [](const std::function<void()>& akcja) {
        // No step is queued on purpose: a modal window that opens anyway lands in unexpected and
        // fails the check.
        ModalSteps steps;
        akcja();
        EXPECT_TRUE(steps.unexpected.isEmpty()) << steps.unexpected.join(',').toStdString();
    };
    const QString zrealizowane = "select zrealizowane from dokument where dokument_id = 201";
    const QString zaplacone = "select zaplacone from faktura where faktura_id = 702";
    // The flag's value in the demo data is not assumed: it is read once, and the later checks
    // compare with its opposite.
    const int stan = committed(zrealizowane).toInt();
    ASSERT_EQ(committed(zaplacone).toInt(), 0);
    TFBazDok b(uslugi());
    b.setTYPDOK(tdZamowienie);
    b.OpenTables();
    b.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    auto dwuklik = [&b](platform::DataGrid* g, zdb::Dataset& q, const char* klucz, int id, const char* pole) {
        ASSERT_TRUE(q.locate(klucz, id));
        const QRect r = g->visualRect(g->model()->index(q.recNo(), g->columnIndex(pole)));
        // A hidden column or one off the screen gives an empty rectangle, and the click would then
        // land somewhere else. Item views get their mouse events through the viewport, so the
        // double click is sent there and not to the grid.
        ASSERT_FALSE(r.isEmpty()) << pole;
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
    };

    ASSERT_TRUE(b.Zamowienie_IBQ.locate("DOKUMENT_ID", 201));
    EXPECT_EQ(b.Zam_DBG->currentField(), "ZREALIZOWANE");
    {
        ModalSteps steps;
        steps.then<TFDokument>([](TFDokument* d) {
            EXPECT_EQ(d->DOKUMENT_ID, 201);
            esc(d);
        });
        b.Zam_DBG->setFocus();
        enter(b.Zam_DBG);
        EXPECT_TRUE(steps.done());
    }
    EXPECT_EQ(committed(zrealizowane).toInt(), stan);
    dwuklik(b.Zam_DBG, b.Zamowienie_IBQ, "DOKUMENT_ID", 201, "ZREALIZOWANE");
    EXPECT_EQ(committed(zrealizowane).toInt(), stan ? 0 : 1);
    {
        ModalSteps steps;
        steps.then<TFDokument>([](TFDokument* d) { esc(d); });
        // On an ordinary column the double click opens the document, as Enter does. The flag must
        // keep the value from the previous double click, which is checked right after.
        dwuklik(b.Zam_DBG, b.Zamowienie_IBQ, "DOKUMENT_ID", 201, "OPIS");
        EXPECT_TRUE(steps.done());
    }
    EXPECT_EQ(committed(zrealizowane).toInt(), stan ? 0 : 1);

    b.PageControl1->setCurrentWidget(b.Faktura_tab);
    ASSERT_TRUE(b.Faktura_IBQ.locate("FAKTURA_ID", 702));
    b.faktura_DBG->setCurrentField("ZAPLACONE");
    b.faktura_DBG->setFocus();
    faktura([&] { enter(b.faktura_DBG); });
    EXPECT_EQ(faktury, QList<int>({702}));
    EXPECT_EQ(committed(zaplacone).toInt(), 0);
    bezOkna([&] { dwuklik(b.faktura_DBG, b.Faktura_IBQ, "FAKTURA_ID", 702, "ZAPLACONE"); });
    EXPECT_EQ(committed(zaplacone).toInt(), 1);
    // Still the single entry from Enter: the double click on the flag opened no invoice. The one
    // on UWAGI then adds the second 702, while the flag stays at 1.
    EXPECT_EQ(faktury, QList<int>({702}));
    faktura([&] { dwuklik(b.faktura_DBG, b.Faktura_IBQ, "FAKTURA_ID", 702, "UWAGI"); });
    EXPECT_EQ(faktury, QList<int>({702, 702}));
    EXPECT_EQ(committed(zaplacone).toInt(), 1);
    EXPECT_TRUE(messages.messages.empty()) << messages.messages.front().text.toStdString();
}

// The customer register of the launcher: Dokumenty, Enter and a double click
// open the browser on the offers of the current customer.
TEST_F(DokumentyTest, TheCustomersDocumentsOpenOnItsOffers)
{
    // This offer belongs to customer 100. Without it the browser could show offer 200 alone even
    // if it ignored the customer, and the filter on 101 would go untested.
    exec("insert into dokument (dokument_id, typ, nr1, nr2, klient_id, waluta, data) "
         "values (9300, 0, 77, '/OF', 100, 'PLN', current_date)");
    makeWindow();
    ASSERT_TRUE(win->Klient_action->isEnabled());
    int otwarte = 0;
    auto oferty = [this, &otwarte](TFBazDok* b) {
        ++otwarte;
        EXPECT_EQ(b->zakladka(), bzOferty);
        EXPECT_EQ(b->KLIENT_ID, 101);
        QList<int> ids;
        for (b->Oferta_IBQ.first(); !b->Oferta_IBQ.eof(); b->Oferta_IBQ.next())
            ids << b->Oferta_IBQ.field("DOKUMENT_ID").asInteger();
        EXPECT_EQ(ids, QList<int>({200}));
        esc(b);
    };
    // The customer register comes back between two visits to the browser, so each step finds
    // customer 101 again and puts the focus on the grid before it tries the next way of opening
    // the documents.
    auto naKliencie = [](TFKlient* f) {
        EXPECT_TRUE(f->Klient_IBQ.locate("KLIENT_ID", 101));
        f->Klient_DBG->setFocus();
    };
    ModalSteps steps;
    // Register and browser take turns: Enter, the Dok_Action and a double click each open the
    // browser, which closes itself, and the last step closes the register. The count of 3 shows
    // that no way was skipped.
    steps.then<TFKlient>([&](TFKlient* f) {
             naKliencie(f);
             enter(f->Klient_DBG);
         })
        .then<TFBazDok>(oferty)
        .then<TFKlient>([&](TFKlient* f) {
            naKliencie(f);
            ASSERT_TRUE(f->Dok_Action->isEnabled());
            f->Dok_Action->trigger();
        })
        .then<TFBazDok>(oferty)
        .then<TFKlient>([&](TFKlient* f) {
            naKliencie(f);
            auto* g = f->Klient_DBG;
            const QRect r = g->visualRect(g->model()->index(f->Klient_IBQ.recNo(), g->columnIndex("NAZWA")));
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
        })
        .then<TFBazDok>(oferty)
        .then<TFKlient>([](TFKlient* f) { f->reject(); });
    win->Klient_action->trigger();
    EXPECT_TRUE(steps.done()) << steps.seen.join(',').toStdString();
    EXPECT_EQ(otwarte, 3);
    EXPECT_TRUE(steps.unexpected.isEmpty());
}

// "Pokaż tylko moje dokumenty" is read from the user INI whenever the browser
// becomes active: a second browser (from the customer list) may have changed it.
TEST_F(DokumentyTest, OnlyMyDocumentsIsReadAtEveryActivation)
{
    UserIni->writeBool("opcje", "moje_dok", false);
    TFBazDok b(uslugi());
    b.setTYPDOK(tdOferta);
    b.OpenTables();
    EXPECT_EQ(b.mojedok_cb->checkState(), Qt::Unchecked);
    for (const bool moje : {true, false}) {
        UserIni->writeBool("opcje", "moje_dok", moje);
        // Whether a window really becomes active depends on the desktop, so the activation event
        // is sent directly. The setting is changed just before it and in both directions, so a
        // value read only once at opening would fail.
        QEvent aktywne(QEvent::WindowActivate);
        QApplication::sendEvent(&b, &aktywne);
        EXPECT_EQ(b.mojedok_cb->checkState(), moje ? Qt::Checked : Qt::Unchecked);
    }
}

// "Pokaż tylko moje dokumenty" is drawn on or off, also before it was ever set.
TEST_F(DokumentyTest, OnlyMyDocumentsIsDrawnOnOrOff)
{
    UserIni->deleteKey("opcje", "moje_dok");
    TFBazDok b(uslugi());
    b.setTYPDOK(tdOferta);
    b.OpenTables();
    b.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    // A setting that was never stored must count as off. The third, partly checked state of a
    // check box would fail here even before the drawing is examined.
    EXPECT_EQ(b.mojedok_cb->checkState(), Qt::Unchecked);
    testing_support::oczekujDwochStanow(b.mojedok_cb);
}

TEST_F(DokumentyTest, ASalespersonCannotDeleteAnotherUsersDocument)
{
    {
        auto sys = copy.connect();
        sys->executeImmediate("grant handlowiec to user ewa");
        // The grant has to be committed before EWA connects, because the server settles the role
        // of a connection when it is made.
        sys->defaultTransaction().commit();
    }
    zdb::Database ewa;
    ewa.setParams({copy.path(), "EWA", QString(), "HANDLOWIEC"});
    ewa.connect();
    TDokumentMainServices main(ewa);
    TFBazDok b(main);
    b.setTYPDOK(tdZamowienie);
    b.OpenTables();
    ASSERT_TRUE(b.Zamowienie_IBQ.locate("DOKUMENT_ID", 201));
    // The question is answered with Yes, so the document survives because the right to delete it
    // is missing and not because the user declined.
    messages.answers = {platform::MessageAnswer::Yes};
    b.akcja("Del_Action")->trigger();
    ASSERT_FALSE(messages.messages.empty());
    EXPECT_EQ(messages.messages.back().text, QString::fromUtf8("Nie masz uprawnień do usunięcia."));
    EXPECT_EQ(committed("select count(*) from dokument where dokument_id = 201").toInt(), 1);
}

TEST_F(DokumentyTest, DroppedFilesAreCheckedBeforeTheyAreOpened)
{
    // Real files: the offer in a.dok, the order in b.dok and a.zlc. Both
    // numbers exist here, so the number question names each file opened.
    const QString oferta = home.filePath("a.dok"), zamowienie = home.filePath("b.dok"), zlc = home.filePath("a.zlc");
    ZapiszDokumentDoPliku(uslugi().IBDatabase1(), 200, oferta);
    ZapiszDokumentDoPliku(uslugi().IBDatabase1(), 201, zamowienie);
    ZapiszDokumentDoPliku(uslugi().IBDatabase1(), 201, zlc);
    QStringList otwarte;
    // The replaced question notes which document it was asked about and answers with a new number.
    // A file that is opened thus leaves one entry in otwarte and one more document, and a refused
    // file leaves neither.
    TKopiuj::setDefaultPytanie([&otwarte](QObject*, const QString& dokument) {
        otwarte << dokument;
        return daNowy;
    });
    const int dokumenty = committed("select count(*) from dokument").toInt();
    TFBazDok b(uslugi());
    b.setTYPDOK(tdOferta);
    b.OpenTables();
    // Three drops: a file of the wrong kind, two files at once, and one offer file. Only the last
    // may be opened, so one question, one new document and two messages are expected.
    b.Upusc({zlc});
    b.Upusc({oferta, zamowienie});
    b.Upusc({oferta});
    EXPECT_EQ(otwarte, QStringList{DocumentKindText(tdOferta) + " 1/OF"});
    EXPECT_EQ(committed("select count(*) from dokument").toInt(), dokumenty + 1);
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[0].text, QString::fromUtf8("Niewłaściwy format pliku"));
}

TEST_F(DokumentyTest, ActionsOfFormsNotInstalledAreDisabled)
{
    // The hooks are emptied before the window is made. The actions that depend on them must come
    // up disabled, while the window's own ones stay usable.
    DokumentHooks() = TDokumentHooks();
    TFDokument okno(uslugi());
    okno.DOKUMENT_ID = 200;
    okno.OpenTables();
    for (const char* a : {"podglad_Action", "Opcej_Action", "Podsumowanie_Action", "Wstep_Action"})
        EXPECT_FALSE(okno.akcja(a)->isEnabled()) << a;
    // The window's own position actions and its customer chooser need nothing installed.
    for (const char* a : {"New_Action", "Edit_Action", "Klient_Action"})
        EXPECT_TRUE(okno.akcja(a)->isEnabled()) << a;
    EXPECT_TRUE(okno.akcja("Oferta_Action")->isEnabled());
    EXPECT_TRUE(okno.akcja("odswiez_Action1")->isEnabled());
    bool ran = false;
    // The action's handler is replaced by one that only sets a flag, so Insert shows that the key
    // reaches the action without opening an editor. The window must be active for that, as Qt runs
    // shortcuts only there.
    okno.setObsluga("New_Action", [&ran] { ran = true; });
    okno.show();
    okno.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&okno));
    QTest::keyClick(&okno, Qt::Key_Insert);
    EXPECT_TRUE(ran);
}

TEST_F(DokumentyTest, PreviewOfTheSavedOffer)
{
    makeWindow();
    TFDokument okno(uslugi());
    okno.DOKUMENT_ID = 200;
    okno.OpenTables();
    okno.Menu_PageControl->setCurrentIndex(dzOferta);
    // With a single window the printout could not move the list away from its row, and the checks
    // that the first row is current again would pass for nothing.
    ASSERT_GE(okno.dm().Okno_IBQ.recordCount(), 2);
    okno.dm().Okno_IBQ.first();
    okno.show();
    ModalSteps steps;
    int strony = 0;
    okno.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&okno));
    steps.then<TFDokPrint>([&strony](TFDokPrint* p) {
        strony = p->engine().pageCount();
        p->close();
    });
    QTest::keyClick(&okno, Qt::Key_F5, Qt::AltModifier);
    EXPECT_TRUE(steps.done());
    EXPECT_GT(strony, 0);
    EXPECT_FALSE(okno.Drukowanie());
    // The printout walked every window; the user's window and its side panel are back.
    EXPECT_EQ(okno.dm().Okno_IBQ.recNo(), 0);
    EXPECT_EQ(okno.Okno_DBG->currentRow(), 0);
    EXPECT_EQ(okno.Opis_Memo->toPlainText(), okno.dm().TekstPola(okno.dm().Okno_IBQ, "_opis"));
}

TEST_F(DokumentyTest, HeldDownKeyDrawsTheSidePanelOnce)
{
    TFDokument okno(uslugi());
    okno.DOKUMENT_ID = 200;
    okno.OpenTables();
    okno.show();
    okno.dm().Okno_IBQ.first();
    okno.Okno_DBG->setFocus();
    const int przed = okno.liczbaPodgladow();
    // Two presses without a release stand for a key held down. The first goes from row 0 to row 1;
    // the list must end there, with the side panel not yet redrawn.
    QTest::keyPress(okno.Okno_DBG, Qt::Key_Down);
    QTest::keyPress(okno.Okno_DBG, Qt::Key_Down);
    EXPECT_EQ(okno.liczbaPodgladow(), przed);
    // Releasing the key is what redraws the panel, once for the whole movement, and it must then
    // show the text of the row where the movement stopped.
    QTest::keyRelease(okno.Okno_DBG, Qt::Key_Down);
    EXPECT_EQ(okno.liczbaPodgladow(), przed + 1);
    EXPECT_EQ(okno.dm().Okno_IBQ.recNo(), 1);
    EXPECT_EQ(okno.Opis_Memo->toPlainText(), okno.dm().TekstPola(okno.dm().Okno_IBQ, "_opis"));
}

// The side panel lists each sash with its features and puts the line " = "
// between two sashes; the add-ons follow the line " ".
TEST_F(DokumentyTest, SidePanelSeparatesTheSashes)
{
    TFDokument okno(uslugi());
    okno.DOKUMENT_ID = 201;
    okno.OpenTables();
    ASSERT_TRUE(okno.dm().Okno_IBQ.locate("OKNO_ID", 302));
    okno.OdswiezPodglad();
    QList<QPair<QString, QString>> wiersze;
    for (int r = 0; r < okno.CechyOkna_ve->rowCount(); ++r)
        wiersze << qMakePair(okno.CechyOkna_ve->item(r, 0)->text(), okno.CechyOkna_ve->item(r, 1)->text());
    QList<int> systemy;
    // The row with the system's caption opens each sash, so its positions give the start of both
    // blocks. The caption comes from Translate, which keeps the search independent of the
    // language.
    for (int r = 0; r < wiersze.size(); ++r)
        if (wiersze[r].first == Translate("?", 97)) systemy << r;
    ASSERT_EQ(systemy.size(), 2);
    EXPECT_EQ(systemy[0], 0);
    EXPECT_EQ(wiersze[systemy[1] - 1], qMakePair(QString(" "), QString(" ")));
    EXPECT_EQ(wiersze[systemy[1] + 1].first, "Typ");
    int odstepy = 0;
    for (const auto& w : wiersze) odstepy += w == qMakePair(QString(" "), QString(" "));
    EXPECT_EQ(odstepy, 1);
    // Two kinds of blank row are told apart by their second column: a space between two sashes, an
    // empty text before the add-ons. The count of 1 above therefore does not include this row.
    EXPECT_TRUE(wiersze.contains(qMakePair(QString(" "), QString())));
}

// A value too long for the side panel's width (a type's name in English)
// takes further lines of its row instead of being cut off.
TEST_F(DokumentyTest, SidePanelShowsLongValuesWhole)
{
    TFDokument okno(uslugi());
    okno.DOKUMENT_ID = 201;
    okno.OpenTables();
    okno.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&okno));
    ASSERT_TRUE(okno.dm().Okno_IBQ.locate("OKNO_ID", 302));
    okno.OdswiezPodglad();
    QTableWidget* t = okno.CechyOkna_ve;
    ASSERT_TRUE(t->isVisible());
    const QString dlugi = QStringLiteral("Okno jednoskrzydłowe rozwierno-uchylne z nawiewnikiem i roletą");
    // The long text is put into the cell directly, so the row has to grow by itself on the change.
    // Pending events are then processed, to let a delayed resize happen before the heights are
    // read.
    t->item(1, 1)->setText(dlugi);
    QApplication::processEvents();
    const int szer = t->columnWidth(1) - 8;
    ASSERT_LT(szer, t->fontMetrics().horizontalAdvance(dlugi));   // it does not fit one line
    // Qt's own word wrapping gives the height needed at this width; 10000 is only a height large
    // enough not to limit it. Row 0 must stay below that, or all rows would simply have been made
    // tall.
    const int potrzeba = t->fontMetrics().boundingRect(QRect(0, 0, szer, 10000), Qt::TextWordWrap, dlugi).height();
    EXPECT_GE(t->rowHeight(1), potrzeba);
    EXPECT_LT(t->rowHeight(0), potrzeba);   // a short value keeps one line
}

// The margin column in green or red, except in a cell that is only selected
// (the current row beyond the focused cell); the focused cell shows it too.
TEST_F(DokumentyTest, MarginColourLeavesOnlySelectedCells)
{
    TFDokument okno(uslugi());
    okno.DOKUMENT_ID = 200;
    okno.OpenTables();
    // The window is made very wide so that the margin column is on screen: pixels can be counted
    // only in a cell that is drawn.
    okno.resize(2600, 700);
    okno.show();
    QApplication::setActiveWindow(&okno);
    platform::DataGrid* g = okno.Okno_DBG;
    ASSERT_GE(g->dataset()->recordCount(), 2);
    g->setFocus();
    g->dataset()->first();
    g->setCurrentField("_nazwa");
    QApplication::processEvents();
    // Pixels of the margin's colours in the margin cell of a row.
    auto kolorowe = [g](int row) {
        const QImage obraz = g->grab().toImage();
        const QRect r = g->cellRect(row, "_marza");
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = obraz.pixelColor(x, y);
                // A pixel counts as green when green leads red and blue by more than 60, and as
                // red with a lead of more than 100. Grey (200, 200, 200) has no lead and counts as
                // neither; (0, 128, 0) and (200, 0, 0) both count.
                n += (c.green() > c.red() + 60 && c.green() > c.blue() + 60) ||
                     (c.red() > c.green() + 100 && c.red() > c.blue() + 100);
            }
        return n;
    };
    ASSERT_FALSE(g->cellRect(0, "_marza").isEmpty());
    EXPECT_EQ(kolorowe(0), 0);   // the current row: only selected
    EXPECT_GT(kolorowe(1), 0);
    // The row stays the same and only the focused cell moves onto the margin, so the difference
    // between 0 coloured pixels before and some after comes from the focus alone.
    g->setCurrentField("_marza");
    QApplication::processEvents();
    ASSERT_TRUE(g->hasFocus());
    EXPECT_GT(kolorowe(0), 0);   // the focused cell
    EXPECT_GT(kolorowe(1), 0);

    // The add-on and service menus end with the item "Wyceń", which does nothing.
    for (platform::DataGrid* lista : {okno.Dodatek_DBG, okno.Usluga_DBG}) {
        ASSERT_FALSE(lista->actions().isEmpty());
        QAction* wycen = lista->actions().last();
        EXPECT_EQ(wycen->text(), "Wyceń");
        EXPECT_EQ(textId(wycen), 17);
        EXPECT_TRUE(wycen->isEnabled());
        wycen->trigger();
    }
    EXPECT_TRUE(messages.messages.empty());
}

// The program's record transfer behind the browser and the window: Kopiuj makes
// a full copy with a new number, Zapisz and Otwórz carry a document through a
// ".dok" file, and offer to order with an offer copy keeps the offer as well.
TEST_F(DokumentyTest, CopiesFilesAndTheOfferCopyGoThroughTheRecordTransfer)
{
    makeWindow();
    TFBazDok b(uslugi());
    b.setTYPDOK(tdOferta);
    b.OpenTables();
    ASSERT_TRUE(b.Oferta_IBQ.locate("DOKUMENT_ID", 200));
    const int oferty = committed("select count(*) from dokument where typ = 0").toInt();
    const int okna = committed("select count(*) from okno where dokument_id = 200").toInt();
    ASSERT_TRUE(b.akcja("Kopiuj_Action")->isEnabled());
    b.akcja("Kopiuj_Action")->trigger();
    EXPECT_EQ(committed("select count(*) from dokument where typ = 0").toInt(), oferty + 1);
    // After copying, the list stands on the new document, so its id is read from the current row.
    // It must differ from 200 and own as many windows as the original.
    const int kopia = b.Oferta_IBQ.field("DOKUMENT_ID").asInteger();
    EXPECT_NE(kopia, 200);
    EXPECT_EQ(committed("select count(*) from okno where dokument_id = :D", {{"D", kopia}}).toInt(), okna);

    // The file's number exists here: the question, over the browser and
    // placed from it, is answered with a new number.
    InstallDokIstniejeDialog();
    b.setGeometry(200, 150, 900, 600);
    b.show();
    QWidget* wlasciciel = nullptr;
    QPoint srodek;
    ModalSteps kroki;
    kroki.then<TFDokIstnieje>([&](TFDokIstnieje* d) {
        // Parent and position are read while the dialog is open, since it no longer exists when
        // they are compared after OtworzPlik.
        wlasciciel = d->parentWidget();
        srodek = d->frameGeometry().center();
        d->nowy_btn->click();
    });
    const QString plik = home.filePath("oferta.dok");
    ZapiszDokumentDoPliku(uslugi().IBDatabase1(), 200, plik);
    ASSERT_TRUE(QFile::exists(plik));
    b.OtworzPlik(plik);
    // A message here means that the transfer reported a problem; each one is turned into a failure
    // carrying its text, which says more than the count that would go wrong later.
    for (const auto& m : messages.messages) ADD_FAILURE() << m.text.toStdString();
    EXPECT_TRUE(kroki.done());
    EXPECT_EQ(wlasciciel, &b);
    // The dialog is expected 130 pixels above the browser's centre. Without a frame, a browser at
    // (200, 150) of 900 by 600 has its centre near (650, 450), so the dialog's lies near (650,
    // 320); the 4 pixels cover both directions together.
    const QPoint oczekiwany = b.frameGeometry().center() - QPoint(0, 130);
    EXPECT_LE((srodek - oczekiwany).manhattanLength(), 4) << srodek.x() << "," << srodek.y();
    b.hide();
    EXPECT_EQ(committed("select count(*) from dokument where typ = 0").toInt(), oferty + 2);

    // KOPIA_OFERTY = 1 (the demo's setting): the offer becomes the order and a copy stays an offer.
    exec("update ustawienia set kopia_oferty = 1");
    zamienOferteNaZamowienie(uslugi(), 200);
    EXPECT_EQ(committed("select typ from dokument where dokument_id = 200").toInt(), 1);
    // The count does not move: offer 200 leaves the offers by becoming an order, and its copy
    // takes the place. Without the copy it would fall to oferty + 1.
    EXPECT_EQ(committed("select count(*) from dokument where typ = 0").toInt(), oferty + 2);
    // The default question is shared by the whole program and would outlive this test, so it is
    // emptied at the end.
    TKopiuj::setDefaultPytanie({});
}

// A printout to be e-mailed is written into the program's private folder
// (0700, made for this run), not under a name anyone can guess in the shared
// temporary folder, where a link planted under that name was followed.
TEST_F(DokumentyTest, EmailedPrintoutsGoToThePrivateFolder)
{
    makeWindow();
    QStringList sent;
    // The mail hook is replaced by one that only notes the file's path, so nothing is sent and the
    // file can be examined afterwards.
    DokumentHooks().wyslijPoczta = [&sent](const QString& plik, const QString&) { sent << plik; };
    // What another user of the machine could plant under the old name.
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath("victim");
    QFile v(victim);
    ASSERT_TRUE(v.open(QIODevice::WriteOnly));
    v.write("keep");
    v.close();
    const QString planted = QDir(QDir::tempPath()).filePath("Oferta_1_OF.pdf");
    // Creating a link fails when the name is already taken, so a file left by an earlier run is
    // removed first. Should linking fail all the same, linked stays false and the last block is
    // skipped.
    QFile::remove(planted);
    const bool linked = QFile::link(victim, planted);

    TFDokument okno(uslugi());
    okno.DOKUMENT_ID = 200;
    okno.OpenTables();
    trigger(&okno, "PDFemail_action");
    ASSERT_EQ(sent.size(), 1);
    const QFileInfo file(sent[0]);
    // The name is built from the document's kind and number, with the slash of 1/OF turned into an
    // underscore, as a slash would mean a subfolder.
    EXPECT_EQ(file.fileName(), "Oferta_1_OF.pdf");
    EXPECT_EQ(file.absolutePath() + '/', GetTempDir());
    EXPECT_NE(file.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_GT(file.size(), 0);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file.absolutePath()).constData(), &st), 0);
    // The mask keeps the permission bits and drops those for the file type. 0700 leaves reading,
    // writing and entering the folder to its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    if (linked) {
        QFile check(victim);
        ASSERT_TRUE(check.open(QIODevice::ReadOnly));
        // Had the printout been written through the link, the PDF would have replaced this text.
        EXPECT_EQ(check.readAll(), "keep");
        QFile::remove(planted);
    }
}
