// The position actions of the document window driven through its keys on a
// copy of the demo database: a new offer with one window made in the window
// editor, delete, moves, copy, ".okn" files and dropped files; each test checks
// the rows afterwards.

#include "DokumentyTest.h"

#include <QAction>
#include <QLineEdit>
#include <QTableWidget>
#include <QTabWidget>

#include "common/Money.h"
#include "common/UKopiuj.h"
#include "documents/model/DokumentDM.h"
#include "documents/window/UBazDok.h"
#include "documents/window/UDokument.h"
#include "documents/window/UDokumentPozycje.h"
#include "documents/model/UDokumentSuma.h"
#include "documents/window/UOfertaEdit.h"
#include "documents/invoices/UFaktura.h"
#include "documents/positions/UDokDodatek.h"
#include "documents/positions/UOknoEdit1.h"
#include "documents/discounts/UVat.h"
#include "documents/discounts/UWaluta.h"
#include "documents/choosers/UWybierzSystem.h"
#include "documents/choosers/UWybierzTyp.h"
#include "platform/db/Database.h"
#include "platform/richtext/RichDocument.h"
#include "printing/UDokPrint.h"
#include "printing/UPodsumowanie.h"
#include "platform/ui/DataGrid.h"
#include "support/GdyPokazany.h"

using testing_support::DokumentyTest;
using testing_support::ModalSteps;

namespace {

using testing_support::gdyPokazany;

// Fixture for the position tests. It adds text snapshots of the tables, helpers that show a window
// and send it keys, and the scripted filling of the window editor that two launcher tests share.
class PozycjeTest : public DokumentyTest {
protected:
    void SetUp() override
    {
        DokumentyTest::SetUp();
    }
    // Every row of the position tables, as text, so "nothing changed" can be compared.
    QString tabele()
    {
        // Windows are listed with id, LP and document, the other tables only by their row counts.
        // A comparison therefore notices added, removed or renumbered windows, but not a changed
        // price or a changed field in a sash.
        QStringList s;
        for (const char* sql : {"select list(okno_id || ':' || lp || ':' || dokument_id) from okno",
                                "select count(*) from skrzydlo", "select count(*) from skrzydlocecha",
                                "select count(*) from oknododatek", "select count(*) from dodatek",
                                "select count(*) from rabat"})
            s << value(QString::fromLatin1(sql)).toString();
        return s.join('|');
    }
    QString lpOkien(int dokumentId)
    {
        // Gives "id:lp" pairs joined by commas, for example "7:1,9:2". The tests split this by
        // comma, then take section 0 for the id and section 1 for the LP. The inner select sorts
        // by LP, so the position in the list follows the order of the windows.
        return value("select list(k, ',') from (select okno_id || ':' || lp as k from okno "
                     "where dokument_id = :D order by lp)", {{"D", dokumentId}}).toString();
    }
    // A key on the window, as active as a user's window would be (the wait
    // window of the previous action took the activation away).
    static void klawisz(TFDokument& okno, Qt::Key k, Qt::KeyboardModifiers m)
    {
        // The focus goes to the window grid, and events are processed before the key so that the
        // focus change has taken effect, and after it so that queued work is finished before the
        // caller looks at the rows.
        QApplication::setActiveWindow(&okno);
        okno.Okno_DBG->setFocus();
        QApplication::processEvents();
        QTest::keyClick(&okno, k, m);
        QApplication::processEvents();
    }
    // The new window of the typical request: PCV70, PCV_O1, 1200 wide
    // through the feature grid, priced, OK.
    static void noweOkno(TFOknoEdit1* f)
    {
        // The system and the type through their choosers (F1 on their lines).
        ASSERT_TRUE(f->cecha_cds.locate("lp", 1));
        // F1 acts on the current cell, so both the row and the value column have to be set first.
        // The system is chosen before the type, and the sash row is checked after each choice, so
        // a failure points at the chooser that caused it.
        f->Cecha_DBG->setCurrentField("wartosc_cechy");
        // The handler is registered before F1 is pressed, because the key press blocks while the
        // chooser is open.
        gdyPokazany<TFWybierzSystem>([](TFWybierzSystem& s) {
            ASSERT_TRUE(s.System_IBQ.locate("SYS_SYMBOL", "PCV70"));
            s.Wybierz_Btn->click();
        });
        QTest::keyClick(f->Cecha_DBG, Qt::Key_F1);
        EXPECT_EQ(f->edycja().dm().Skrzydlo_IBQ.field("SYS_SYMBOL").asString(), "PCV70");
        ASSERT_TRUE(f->cecha_cds.locate("lp", 2));
        f->Cecha_DBG->setCurrentField("wartosc_cechy");
        gdyPokazany<TFWybierzTyp>([](TFWybierzTyp& t) {
            ASSERT_TRUE(t.Typ_IBQ.locate("TYP_SYMBOL", "PCV_O1"));
            t.wybierz_Btn->click();
        });
        QTest::keyClick(f->Cecha_DBG, Qt::Key_F1);
        EXPECT_EQ(f->edycja().dm().Skrzydlo_IBQ.field("TYP_SYMBOL").asString(), "PCV_O1");
        ASSERT_TRUE(f->cecha_cds.locate("lp", 3));
        f->Cecha_DBG->setCurrentField("wartosc_cechy");
        // The first digit is sent to the grid, which opens the cell editor and starts its text
        // with it; the remaining "200" goes to the editor itself. Together they make the width
        // 1200 that the test later reads from the database.
        QTest::keyClick(f->Cecha_DBG, Qt::Key_1);
        QWidget* edytor = f->Cecha_DBG->cellEditor();
        ASSERT_NE(edytor, nullptr);
        QTest::keyClicks(edytor, "200");
        QTest::keyClick(edytor, Qt::Key_Return);
        QApplication::processEvents();
        // Leaving the row lets the entered width be taken over before the pricing key is pressed.
        f->Cecha_DBG->nextRow();
        QTest::keyClick(f->Cecha_DBG, Qt::Key_Return, Qt::ControlModifier);   // Wyceń
        f->OK_Btn->click();
    }
    static void pokaz(TFDokument& okno)
    {
        // ASSERT leaves only this helper, not the test that called it, so a window that was not
        // exposed is recorded as a failure while the test goes on.
        okno.show();
        okno.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&okno));
    }
};

// Goes the user's whole way: document list, header dialog, document window, window editor,
// summary, save, preview and back. Afterwards it checks the committed rows and compares the
// displayed totals with a separately opened data module.
TEST_F(PozycjeTest, NewOfferWithOneWindowFromTheLauncher)
{
    makeWindow();
    int nowyId = 0;
    int okienPrzed = -1, okienPo = -1;
    QStringList razem;
    struct {
        int strony = 0;
        QString tekst;
    } podglad;
    QString numer;
    ModalSteps steps;
    // The steps stand in the order in which the windows appear, not in which their handlers end.
    // The document's handler is still running when its Insert, F8 and Alt+F5 open the editor, the
    // summary and the preview, so those three are served by the steps after it.
    steps.then<TFBazDok>([](TFBazDok* b) { b->akcja("New_Action")->trigger(); })
        .then<TFOfertaEdit>([](TFOfertaEdit* e) { QTest::keyClick(e->NR1, Qt::Key_Return); })
        .then<TFDokument>([&](TFDokument* d) {
            nowyId = d->DOKUMENT_ID;
            okienPrzed = d->dm().Okno_IBQ.recordCount();
            d->PageControl1->setCurrentIndex(dpOkna);
            d->Okno_DBG->setFocus();
            QTest::keyClick(d, Qt::Key_Insert);
            // Insert returns only after the editor step has pressed OK, so the new row can be
            // counted right away.
            okienPo = d->dm().Okno_IBQ.recordCount();
            EXPECT_TRUE(d->BylaZmiana());
            // F8 on the offer's tab: the totals row of the summary.
            d->Menu_PageControl->setCurrentIndex(dzOferta);
            klawisz(*d, Qt::Key_F8, Qt::NoModifier);
            // Saving has to come before the preview and before Escape: it clears the change mark,
            // so that closing the document afterwards raises no question about unsaved changes.
            klawisz(*d, Qt::Key_S, Qt::ControlModifier);
            EXPECT_FALSE(d->BylaZmiana());
            // Saved: the preview has pages and shows the offer's number.
            klawisz(*d, Qt::Key_F5, Qt::AltModifier);
            // Read while the document window still exists; after Escape the module behind it can
            // no longer be relied on.
            numer = d->dm().Dokument_DS.field("NR1").asString();
            QTest::keyClick(d, Qt::Key_Escape);
        })
        .then<TFOknoEdit1>(&PozycjeTest::noweOkno)
        .then<TFPodsumowanie>([&razem](TFPodsumowanie* p) {
            // i_razem is the row of the totals, which moves with the number of groups shown. The
            // cells are copied before reject() because the grid belongs to the dialog.
            for (int k = 0; k < p->StringGrid1->columnCount(); ++k) razem << p->StringGrid1->item(p->i_razem, k)->text();
            p->reject();
        })
        .then<TFDokPrint>([&podglad](TFDokPrint* p) {
            podglad.strony = p->engine().pageCount();
            podglad.tekst = richtext::plainText(p->engine().rv().body());
            p->close();
        })
        .then<TFBazDok>([](TFBazDok* b) { QTest::keyClick(b, Qt::Key_Escape); });
    win->show();
    win->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    // This one key runs the whole script: it returns when the document list has been closed by the
    // last step, so all the captured values are filled in by then.
    QTest::keyClick(win.get(), Qt::Key_F2);
    EXPECT_TRUE(steps.done()) << steps.seen.join(',').toStdString();
    EXPECT_TRUE(steps.unexpected.isEmpty()) << steps.unexpected.join(',').toStdString();
    ASSERT_GT(nowyId, 0);
    EXPECT_EQ(okienPrzed, 0);
    EXPECT_EQ(okienPo, 1);
    const QVariantMap id{{"ID", nowyId}};
    // committed() is used here instead of value(), as the point is that the saved rows are in the
    // database and not only in the document's open transaction.
    EXPECT_EQ(committed("select count(*) from okno where dokument_id = :ID", id).toInt(), 1);
    EXPECT_EQ(committed("select lp from okno where dokument_id = :ID", id).toInt(), 1);
    EXPECT_EQ(committed("select s.szer from skrzydlo s join okno o on o.okno_id = s.okno_id where o.dokument_id = :ID", id)
                  .toInt(), 1200);
    EXPECT_EQ(committed("select s.typ_symbol from skrzydlo s join okno o on o.okno_id = s.okno_id "
                        "where o.dokument_id = :ID", id).toString(), "PCV_O1");
    EXPECT_GT(committed("select count(*) from skrzydlocecha c join skrzydlo s on s.skrzydlo_id = c.skrzydlo_id "
                        "join okno o on o.okno_id = s.okno_id where o.dokument_id = :ID", id).toInt(), 0);
    // The window's price by hand, 1200 x 600 (the type's height): the demo
    // table's cell 453.60, less the system's 10 % = 408.24; the glass
    // (1200-110) x (600-110) / 10^6 = 0.534 m2 x 120.00 = 64.08; white, the
    // standard fittings and handle cost nothing here. The list price keeps
    // the cell whole: 453.60 + 64.08.
    EXPECT_EQ(committed("select cast(cena as varchar(20)) || ' ' || cast(cena_cen as varchar(20)) from okno "
                        "where dokument_id = :ID", id).toString(),
              "472.32 517.68");
    // The summary showed what a module opened on the committed rows sums.
    {
        // A fresh context and module read the offer again, so the comparison does not depend on
        // anything the closed window had in memory.
        TDokumentContext kontekst(uslugi());
        TFDokumentDM dm(kontekst);
        dm.OpenTables(nowyId, uslugi().WybranyJezyk());
        TDokumentSuma suma(&dm);
        ASSERT_TRUE(suma.sumuj());
        const MoneyFormat& f = ProgramMoneyFormat();
        // The first two cells are the label and the discount text, so mid(2, 5) picks the five
        // amounts: net cost, gross cost, margin, net selling and gross selling. The margin is the
        // difference of the two net values, formatted after the subtraction.
        EXPECT_EQ(razem.mid(2, 5), (QStringList{f.formatCurrency(suma.Dokument.netto(), 2),
                                               f.formatCurrency(suma.Dokument.brutto(), 2),
                                               f.formatCurrency(suma.Dokument.netto_z_marza() - suma.Dokument.netto(), 2),
                                               f.formatCurrency(suma.Dokument.netto_z_marza(), 2),
                                               f.formatCurrency(suma.Dokument.brutto_z_marza(), 2)}));
    }
    EXPECT_GT(podglad.strony, 0);
    EXPECT_FALSE(numer.isEmpty());
    EXPECT_TRUE(podglad.tekst.contains(numer)) << podglad.tekst.left(300).toStdString();
}

// The same request left with "No" at "Zapisać zmiany?": the header made by
// the header dialog stays, the window does not.
TEST_F(PozycjeTest, NewOfferLeftWithoutSavingKeepsOnlyItsHeader)
{
    makeWindow();
    int nowyId = 0;
    ModalSteps steps;
    steps.then<TFBazDok>([](TFBazDok* b) { b->akcja("New_Action")->trigger(); })
        .then<TFOfertaEdit>([](TFOfertaEdit* e) { QTest::keyClick(e->NR1, Qt::Key_Return); })
        .then<TFDokument>([&](TFDokument* d) {
            nowyId = d->DOKUMENT_ID;
            d->PageControl1->setCurrentIndex(dpOkna);
            klawisz(*d, Qt::Key_Insert, Qt::NoModifier);
            EXPECT_EQ(d->dm().Okno_IBQ.recordCount(), 1);
            // Set inside the handler, just before Escape, because the question comes up while that
            // key press is being handled.
            messages.answers = {platform::MessageAnswer::No};
            klawisz(*d, Qt::Key_Escape, Qt::NoModifier);
        })
        .then<TFOknoEdit1>(&PozycjeTest::noweOkno)
        .then<TFBazDok>([](TFBazDok* b) { QTest::keyClick(b, Qt::Key_Escape); });
    win->show();
    win->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    QTest::keyClick(win.get(), Qt::Key_F2);
    EXPECT_TRUE(steps.done()) << steps.seen.join(',').toStdString();
    EXPECT_TRUE(steps.unexpected.isEmpty()) << steps.unexpected.join(',').toStdString();
    ASSERT_GT(nowyId, 0);
    ASSERT_FALSE(messages.questions.empty());
    // The last question is the one that matters, as earlier steps may have asked something too.
    EXPECT_EQ(messages.questions.back().text, QString::fromUtf8("Zapisać zmiany?"));
    const QVariantMap id{{"ID", nowyId}};
    // The header survives because it was already stored when the header dialog was confirmed,
    // while the window and its sashes belonged to the transaction that "No" gave up.
    EXPECT_EQ(committed("select count(*) from dokument where dokument_id = :ID", id).toInt(), 1);
    EXPECT_EQ(committed("select count(*) from okno where dokument_id = :ID", id).toInt(), 0);
    EXPECT_EQ(committed("select count(*) from skrzydlo where dokument_id = :ID", id).toInt(), 0);
}

// Checks that the LP numbers stay 1 to n without gaps through copying, moving and deleting, and
// that the cursor stays on the window that was moved. Ids are compared along with LPs, since the
// numbers alone would look the same after a swap.
TEST_F(PozycjeTest, DeleteRenumbersAndMovesSwapLp)
{
    TFDokument okno(uslugi());
    okno.DOKUMENT_ID = 200;
    okno.OpenTables();
    pokaz(okno);
    zdb::Dataset& ds = okno.dm().Okno_IBQ;
    // Three windows: two copies of the first.
    ds.first();
    klawisz(okno, Qt::Key_K, Qt::ControlModifier);
    // The copy became the current row, so the cursor has to go back or the second Ctrl+K would
    // copy the copy.
    ds.first();
    klawisz(okno, Qt::Key_K, Qt::ControlModifier);
    ASSERT_GE(ds.recordCount(), 3);
    const int n = ds.recordCount();
    // The copy was appended at the last LP + 1 and is the current row.
    EXPECT_EQ(ds.field("LP").asInteger(), n);
    // The reference order for the rest of the test. With ids a, b, c it is "a:1,b:2,c:3"; after
    // Alt+Down on the first it has to read "b:1,a:2,c:3".
    const QStringList przed = lpOkien(200).split(',');

    // Alt+Down on the first: its LP becomes 2, the second's 1.
    ds.first();
    const QString pierwszy = ds.field("OKNO_ID").asString();
    ASSERT_TRUE(okno.akcja("moveDown_Action")->isEnabled());
    ASSERT_TRUE(okno.akcja("Del_Action")->isEnabled());
    klawisz(okno, Qt::Key_Down, Qt::AltModifier);
    // The moved window has to stay current, otherwise the Alt+Up below would act on its neighbour
    // and not restore the order.
    EXPECT_EQ(ds.field("OKNO_ID").asString(), pierwszy);
    EXPECT_EQ(ds.field("LP").asInteger(), 2);
    QStringList po = lpOkien(200).split(',');
    EXPECT_EQ(po[0].section(':', 0, 0), przed[1].section(':', 0, 0));
    EXPECT_EQ(po[1].section(':', 0, 0), pierwszy);
    // Alt+Up takes it back.
    klawisz(okno, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(lpOkien(200), przed.join(','));
    EXPECT_EQ(ds.field("OKNO_ID").asString(), pierwszy);

    // Ctrl+Delete on the second, answered No, then Yes.
    ds.first();
    ds.next();
    const QString drugi = ds.field("OKNO_ID").asString();
    // The refusal comes first, so that the unchanged list proves the deletion waits for the
    // answer. The same row is still current for the second attempt.
    messages.answers = {platform::MessageAnswer::No};
    klawisz(okno, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(lpOkien(200), przed.join(','));
    messages.answers = {platform::MessageAnswer::Yes};
    klawisz(okno, Qt::Key_Delete, Qt::ControlModifier);
    po = lpOkien(200).split(',');
    ASSERT_EQ(po.size(), n - 1);
    // Every remaining LP has to equal its position plus one. If b is removed from "a:1,b:2,c:3",
    // the expected list is "a:1,c:2", so a deletion that left "c:3" would fail here.
    for (int i = 0; i < po.size(); ++i) {
        EXPECT_EQ(po[i].section(':', 1, 1).toInt(), i + 1);
        EXPECT_NE(po[i].section(':', 0, 0), drugi);
    }
    // The sashes of the deleted window have to go with it; rows left behind would belong to no
    // window.
    EXPECT_EQ(value("select count(*) from skrzydlo s where s.okno_id = :ID", {{"ID", drugi}}).toInt(), 0);
    EXPECT_TRUE(okno.BylaZmiana());
}

// Writes a window to a file, tries three broken variants of it and then the intact one. A refused
// file has to leave every count and LP as it was, with exactly one error message.
TEST_F(PozycjeTest, WindowFileRoundTripAndADamagedFileLeavesEveryTable)
{
    TFDokument okno(uslugi());
    okno.DOKUMENT_ID = 200;
    okno.OpenTables();
    zdb::Dataset& ds = okno.dm().Okno_IBQ;
    ds.first();
    const QString plik = home.filePath("x.okn");
    {
        // The inner scope ends the copier before the file is read back, so nothing of it is still
        // in use.
        TKopiuj k(dm->IBDatabase1);
        k.ZapiszOkno(ds.field("OKNO_ID").asInteger(), plik);
    }
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray dobre = f.readAll();
    f.close();
    // Makes sure there is enough content for the damage to be meaningful, so that a cut to two
    // thirds still leaves part of a real file.
    ASSERT_GT(dobre.size(), 40);

    const QString przed = tabele();
    const int n = ds.recordCount();
    // Damaged files: cut short, and with bytes changed in the middle.
    QByteArray zmienione = dobre;
    // Overwrites up to 16 bytes from the middle on. For a file of 100 bytes these are bytes 50 to
    // 65; the length stays the same, so this variant cannot be told from a good file by its size.
    // The second condition keeps the index inside short files.
    for (int i = dobre.size() / 2; i < dobre.size() / 2 + 16 && i < dobre.size(); ++i) zmienione[i] = char(0xFF);
    // The three variants fail in different places: one ends too early, one has the right length
    // but wrong content, and one is not a window file from its first byte.
    for (const QByteArray& zle : {dobre.left(dobre.size() * 2 / 3), zmienione, QByteArray("garbage")}) {
        const QString zlyPlik = home.filePath("zly.okn");
        QFile z(zlyPlik);
        ASSERT_TRUE(z.open(QIODevice::WriteOnly | QIODevice::Truncate));
        z.write(zle);
        // Closed before it is opened for reading, otherwise part of the bytes could still be in
        // the buffer. Truncate matters as well, because the same name is used in each pass.
        z.close();
        messages.messages.clear();
        EXPECT_FALSE(OtworzPlikOkna(okno, zlyPlik));
        // Compared after each attempt, so rows that were inserted before the damage was reached
        // would show up here.
        EXPECT_EQ(tabele(), przed);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].icon, platform::MessageIcon::Error);
        EXPECT_FALSE(messages.messages[0].text.isEmpty());
        EXPECT_EQ(ds.recordCount(), n);
    }

    // The good file, dropped: appended as the last window.
    messages.messages.clear();
    // Goes through the drop handler instead of OtworzPlikOkna, so the check of the extension is
    // covered too. The LP of the current row shows that the window was added at the end and
    // selected.
    okno.Upusc({plik});
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(ds.recordCount(), n + 1);
    EXPECT_EQ(ds.field("LP").asInteger(), n + 1);
    EXPECT_NE(tabele(), przed);
}

TEST_F(PozycjeTest, DroppedFilesOtherThanOneOknFileAreRefused)
{
    TFDokument okno(uslugi());
    okno.DOKUMENT_ID = 200;
    okno.OpenTables();
    QStringList otwarte;
    // The opener is replaced by one that only notes the path, so the files need not exist and only
    // the decision to accept or refuse is tested.
    okno.OtworzPlik = [&otwarte](const QString& p) { otwarte << p; };
    // One drop and its expected outcome. The extension is compared with case, so "x.okn" is opened
    // while "x.OKN" is refused; for two files the message is about their number, although both
    // extensions are right.
    struct Przypadek {
        QStringList pliki;
        const char* komunikat;   // empty: opened
    } przypadki[] = {
        {{"/tmp/x.okn"}, ""},
        {{"/tmp/x.OKN"}, "Niewłaściwy format pliku"},
        {{"/tmp/x.dok"}, "Niewłaściwy format pliku"},
        {{"/tmp/x"}, "Niewłaściwy format pliku"},
        {{"/tmp/a.okn", "/tmp/b.okn"}, "Można otworzyć tylko jeden plik!"},
    };
    for (const Przypadek& p : przypadki) {
        otwarte.clear();
        messages.messages.clear();
        okno.Upusc(p.pliki);
        // An empty message text marks the accepted case: the opener gets exactly the dropped path
        // and nothing is shown. In the other cases the opener must not be called at all.
        if (!*p.komunikat) {
            EXPECT_EQ(otwarte, p.pliki);
            EXPECT_TRUE(messages.messages.empty());
        } else {
            EXPECT_TRUE(otwarte.isEmpty()) << p.pliki.join(',').toStdString();
            ASSERT_EQ(messages.messages.size(), 1u);
            EXPECT_EQ(messages.messages[0].text, QString::fromUtf8(p.komunikat));
        }
    }
}

// Two opposite cases of the change mark: a new window given up in the editor must neither leave
// rows nor mark the document, while repricing everything must mark it.
TEST_F(PozycjeTest, CancelledNewWindowLeavesNoRowAndRepricingMarksTheDocument)
{
    TFDokument okno(uslugi());
    okno.DOKUMENT_ID = 200;
    okno.OpenTables();
    pokaz(okno);
    const QString przed = tabele();
    ModalSteps steps;
    steps.then<TFOknoEdit1>([](TFOknoEdit1* f) { f->reject(); });
    okno.PageControl1->setCurrentIndex(dpOkna);
    QTest::keyClick(&okno, Qt::Key_Insert);
    EXPECT_TRUE(steps.done());
    // The snapshot includes sashes, features and discounts, so rows prepared for the editor and
    // not taken back on cancel would be noticed, not only a leftover window.
    EXPECT_EQ(tabele(), przed);
    EXPECT_FALSE(okno.BylaZmiana());

    okno.akcja("WycenWszystko_Action")->trigger();
    EXPECT_TRUE(okno.BylaZmiana());
    EXPECT_FALSE(okno.Skrolowanie());
    // The sum guards against a repricing that marks the document but leaves its windows without a
    // price.
    EXPECT_GT(value("select cast(sum(cena) as double precision) from okno where dokument_id = 200").toDouble(), 0);
}

TEST_F(PozycjeTest, VatOfTheWholeDocumentIsBoundAndBadTextChangesNothing)
{
    TFDokument okno(uslugi());
    okno.DOKUMENT_ID = 200;
    okno.OpenTables();
    pokaz(okno);
    // Joins the VAT rates of the windows and of the add-ons and services into one text, so a
    // single comparison covers both tables. rdb$database is Firebird's one-row table, used to get
    // exactly one result row.
    const char* sumy = "select (select list(cast(vat as varchar(20))) from okno where dokument_id = 200) || '|' || "
                       "(select list(typ || ':' || cast(vat as varchar(20))) from dodatek where dokument_id = 200) "
                       "from rdb$database";
    // The windows of all other documents. The list has to be the same at the end, which shows that
    // the update is limited to document 200.
    const char* inne = "select list(cast(vat as varchar(20))) from okno where dokument_id <> 200";
    // Without both kinds of rows in the demo offer, the checks on this table would pass for a kind
    // that is not there.
    ASSERT_GT(value("select count(distinct typ) from dodatek where dokument_id = 200").toInt(), 1);
    const QString przed = value(sumy).toString(), innePrzed = value(inne).toString();
    // Covers text, a rate above 100, a number followed by SQL, and nothing. The third begins with
    // a valid rate, so reading only its leading digits would wrongly set 23.
    for (const char* zly : {"abc", "101", "23; delete from okno", ""}) {
        ModalSteps steps;
        steps.then<TFVat>([zly](TFVat* f) {
            f->VAT_CB->setEditText(QString::fromUtf8(zly));
            f->OK_Btn->click();
        });
        messages.messages.clear();
        okno.akcja("Vat_Action")->trigger();
        EXPECT_TRUE(steps.done());
        EXPECT_EQ(value(sumy).toString(), przed) << zly;
        // Empty text is the exception: it changes nothing and is passed over silently, while the
        // other three give one message each.
        EXPECT_EQ(messages.messages.size(), *zly ? 1u : 0u) << zly;
    }
    EXPECT_FALSE(okno.BylaZmiana());

    ModalSteps steps;
    steps.then<TFVat>([](TFVat* f) {
        // The rate is chosen from the list this time; the index is checked first because
        // findText() returns -1 when there is no such entry, which would clear the selection.
        const int i = f->VAT_CB->findText("8");
        ASSERT_GE(i, 0);
        f->VAT_CB->setCurrentIndex(i);
        f->OK_Btn->click();
    });
    okno.akcja("Vat_Action")->trigger();
    EXPECT_TRUE(steps.done());
    EXPECT_TRUE(okno.BylaZmiana());
    EXPECT_EQ(value("select count(*) from okno where dokument_id = 200 and vat <> 8").toInt(), 0);
    EXPECT_EQ(value("select count(*) from dodatek where dokument_id = 200 and vat <> 8").toInt(), 0);
    // The two zero counts above would also hold for an offer without windows, so this makes sure
    // that there was something to change.
    EXPECT_GT(value("select count(*) from okno where dokument_id = 200").toInt(), 0);
    EXPECT_EQ(value(inne).toString(), innePrzed);
    // The open dataset has to show the new rate as well, not only the table, or the user would
    // keep seeing the old one.
    EXPECT_DOUBLE_EQ(okno.dm().Okno_IBQ.field("VAT").asDouble(), 8.0);
}

// Makes three documents from order 201 and compares each one's type and number of lines with
// counts taken from the order beforehand. The price of a service line is also calculated
// independently.
TEST_F(PozycjeTest, InvoicesFromTheDemoOrder)
{
    TFDokument okno(uslugi());
    okno.DOKUMENT_ID = 201;
    okno.OpenTables();
    ASSERT_EQ(okno.dm().TypDok(), tdZamowienie);
    pokaz(okno);
    const int okien = value("select count(*) from okno where dokument_id = 201").toInt();
    const int dodatkow = value("select count(*) from dodatek where dokument_id = 201 and typ = 0").toInt();
    const int uslug = value("select count(*) from dodatek where dokument_id = 201 and typ = 1").toInt();
    ASSERT_GT(okien, 0);
    ASSERT_GT(uslug, 0);
    // A setting of the document decides whether its services go on the invoice for the windows.
    // With 2 windows, 1 add-on and 3 services, that invoice has 6 lines if they do and 3 if not;
    // the services invoice has 3 either way.
    const bool uslugiDoZam = okno.dm().UslugiDoZam() == 1;
    // The service discount and the document discount are factors that multiply: 0.9 and 0.95 give
    // 0.855, not 0.85.
    const double f = okno.dm().DajRabatUslugi() * okno.dm().DajRabatDokument();
    struct Przypadek {
        const char* akcja;
        int typ;
        int linii;
    } przypadki[] = {
        {"Wz_Action", 2, okien + dodatkow},
        {"FakturaOkna_action", 1, okien + dodatkow + (uslugiDoZam ? uslug : 0)},
        {"FakturaUsl_Action", 1, uslug},
    };
    for (const Przypadek& p : przypadki) {
        // The tab is switched first because the actions depend on it; the services invoice is made
        // from the services tab of the order, the other two from the order's main tab.
        okno.Menu_PageControl->setCurrentIndex(std::string(p.akcja) == "FakturaUsl_Action" ? dzZamUslug : dzZam);
        QApplication::processEvents();
        int fakturaId = 0;
        ModalSteps steps;
        steps.then<TFFaktura>([&fakturaId](TFFaktura* fa) {
            // The id is taken while the invoice window is open and is needed to find the saved
            // rows after it has closed.
            fakturaId = fa->FAKTURA_ID;
            fa->zapisz_btn->click();
        });
        QAction* a = okno.akcja(p.akcja);
        ASSERT_TRUE(a->isEnabled()) << p.akcja;
        a->trigger();
        EXPECT_TRUE(steps.done()) << p.akcja;
        ASSERT_GT(fakturaId, 0) << p.akcja;
        const QVariantMap id{{"ID", fakturaId}};
        EXPECT_EQ(committed("select typ from faktura where faktura_id = :ID", id).toInt(), p.typ) << p.akcja;
        EXPECT_EQ(committed("select dokument_id from faktura where faktura_id = :ID", id).toInt(), 201);
        EXPECT_EQ(committed("select count(*) from faktura_el where faktura_id = :ID", id).toInt(), p.linii) << p.akcja;
        if (std::string(p.akcja) == "FakturaUsl_Action") {
            // The first service's price: CENA x (1 + MARZA %) x (1 + RABAT %) x the discount factors.
            const double cena = value("select first 1 cast(cena * (1 + marza / 100) * (1 + rabat / 100) as double precision) "
                                      "from dodatek where dokument_id = 201 and typ = 1 order by lp").toDouble();
            // The tolerance is just above half of 0.01, the most that rounding to two decimals can
            // shift the price. Example: 100.00 with a margin of 20 and a discount of -10 gives
            // 108.00, and with a factor of 0.855 the line is 92.34.
            EXPECT_NEAR(committed("select first 1 cast(cena as double precision) from faktura_el "
                                  "where faktura_id = :ID order by lp", id).toDouble(), cena * f, 0.006);
        }
    }
}

TEST_F(PozycjeTest, CurrencyTakesItsRateAndABadRateIsRefused)
{
    TFDokument okno(uslugi());
    okno.DOKUMENT_ID = 200;
    okno.OpenTables();
    pokaz(okno);
    // The rate comes from the currency table of the copy and not from a constant, so the test does
    // not depend on the demo data's value, only on its being positive.
    const double kursEur = value("select cast(kurs as double precision) from waluta where waluta = 'EUR'").toDouble();
    ASSERT_GT(kursEur, 0);
    const QString przed = value("select waluta || ':' || kurs from dokument where dokument_id = 200").toString();

    // Cancel changes nothing.
    ModalSteps anuluj;
    // EUR is selected before the cancel, so the dialog has a real change to throw away.
    anuluj.then<TFWaluta>([](TFWaluta* f) {
        f->WALUTA_CB->setCurrentIndex(f->WALUTA_CB->findText("EUR"));
        f->Anuluj_Btn->click();
    });
    okno.akcja("Waluta_Action")->trigger();
    EXPECT_TRUE(anuluj.done());
    EXPECT_EQ(value("select waluta || ':' || kurs from dokument where dokument_id = 200").toString(), przed);
    EXPECT_FALSE(okno.BylaZmiana());

    QString kursPokazany;
    int odmow = 0;
    ModalSteps steps;
    steps.then<TFWaluta>([&](TFWaluta* f) {
        f->WALUTA_CB->setCurrentIndex(f->WALUTA_CB->findText("EUR"));
        kursPokazany = f->Kurs_Edit->text();
        // All four attempts happen in the same open dialog, since a refused rate must not close
        // it. The messages are cleared each time so that one refusal cannot be counted for the
        // next.
        for (const char* zly : {"-1", "x", "0", ""}) {
            f->Kurs_Edit->setText(QString::fromLatin1(zly));
            messages.messages.clear();
            f->OK_Btn->click();
            // A refusal counts only if the dialog is still visible and exactly one message came
            // up. Counting instead of asserting keeps the handler running to its end, so the
            // dialog is closed by OK and the test does not hang.
            odmow += f->isVisible() && messages.messages.size() == 1 ? 1 : 0;
        }
        // The suggested rate is put back in the form in which the dialog displayed it, so this
        // also checks that the dialog accepts its own text.
        f->Kurs_Edit->setText(kursPokazany);
        f->OK_Btn->click();
    });
    okno.akcja("Waluta_Action")->trigger();
    EXPECT_TRUE(steps.done());
    EXPECT_EQ(odmow, 4);
    EXPECT_NEAR(kursPokazany.replace(',', '.').toDouble(), kursEur, 1e-9);
    EXPECT_EQ(value("select waluta from dokument where dokument_id = 200").toString(), "EUR");
    EXPECT_NEAR(value("select cast(kurs as double precision) from dokument where dokument_id = 200").toDouble(), kursEur, 1e-4);
    EXPECT_TRUE(okno.BylaZmiana());
    // The format for amounts is shared by the program, so the new currency has to reach it too and
    // not only the document row.
    EXPECT_EQ(ProgramMoneyFormat().currencyString, "EUR");
}

TEST_F(PozycjeTest, AddOnsAndServicesAreCopiedToTheEndAndACancelledNewOneLeavesNothing)
{
    TFDokument okno(uslugi());
    okno.DOKUMENT_ID = 200;
    okno.OpenTables();
    pokaz(okno);
    // Both kinds share the table dodatek, told apart by typ 0 and 1, but have a tab and a dataset
    // each. The LP is counted separately for each kind, which is why every query filters by typ.
    for (TDokPozycje z : {dpDodatki, dpUslugi}) {
        const int typ = z == dpDodatki ? 0 : 1;
        zdb::Dataset& ds = z == dpDodatki ? okno.dm().Dodatek_IBQ : okno.dm().Usluga_IBQ;
        okno.PageControl1->setCurrentIndex(z);
        QApplication::processEvents();
        const QVariantMap p{{"T", typ}};
        const int n = value("select count(*) from dodatek where dokument_id = 200 and typ = :T", p).toInt();
        ASSERT_GT(n, 0) << typ;
        ds.first();
        // coalesce is needed because joining with a null name would make the whole text null, and
        // two nulls would then compare as equal.
        const QString nazwa = value("select first 1 coalesce(nazwa, '') || cennik_symbol from dodatek "
                                    "where dokument_id = 200 and typ = :T order by lp", p).toString();
        okno.akcja("Kopiuj_Action")->trigger();
        EXPECT_EQ(value("select count(*) from dodatek where dokument_id = 200 and typ = :T", p).toInt(), n + 1);
        // Count and highest LP both being n + 1 shows that the copy went to the end; with 3 rows
        // before, it has to be number 4.
        EXPECT_EQ(value("select max(lp) from dodatek where dokument_id = 200 and typ = :T", p).toInt(), n + 1);
        EXPECT_EQ(value("select coalesce(nazwa, '') || cennik_symbol from dodatek where dokument_id = 200 "
                        "and typ = :T and lp = :LP", {{"T", typ}, {"LP", n + 1}}).toString(), nazwa);
        EXPECT_EQ(ds.field("LP").asInteger(), n + 1);

        // Taken after the copy, so the comparison below concerns only the cancelled new row and
        // not the one just added.
        const QString przed = tabele();
        ModalSteps steps;
        steps.then<TFDokDodatek>([](TFDokDodatek* f) { f->reject(); });
        okno.akcja("New_Action")->trigger();
        EXPECT_TRUE(steps.done()) << typ;
        EXPECT_EQ(tabele(), przed) << typ;
    }
}

}  // namespace
