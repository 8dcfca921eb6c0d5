// The invoice register on the demo invoices and invoices of its own: month
// and year groups with their sums and the grand total, an empty period, the
// customer filter, open period ends, the page header on every page, the
// currency string put back after a failure, and the period dialog through to
// the preview.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "common/Common.h"
#include "common/Money.h"
#include "documents/model/UDokumentContext.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "platform/richtext/Paginator.h"
#include "platform/richtext/RichPreview.h"
#include "platform/ui/MessageService.h"
#include "printing/FakturaRap.h"
#include "printing/UCustPreview.h"
#include "printing/UOkres.h"
#include "support/FixedClock.h"
#include "support/TestDatabase.h"

namespace {

// A text that does not parse fails the test at that text but does not stop it; the comparison then
// goes on with whatever `c` holds.
Currency money(const char* s)
{
    Currency c;
    EXPECT_TRUE(Currency::tryParse(QString::fromLatin1(s), c)) << s;
    return c;
}

// The members build on each other from top to bottom: the connection needs the test database and
// the services need the connection. Moving `main` above `db` would dereference a pointer that is
// not yet set. The destructor runs the other way round, so the database goes last.
class FakturaRapTest : public ::testing::Test {
protected:
    testing_support::TestDatabase tdb;
    std::unique_ptr<zdb::Database> db = tdb.connect();
    TDokumentMainServices main{*db};
    platform::RecordingMessageService messages;

    // Captions and labels follow this global. A test that switches to English has to put Polish
    // back itself, since code outside this fixture reads the same variable.
    void SetUp() override { UiLanguageCode = QStringLiteral("PL"); }

    // An invoice (TYP 1 unless given) of one line: net `cena`, VAT 23 %.
    void invoice(int id, int klient, const QString& date, const QString& cena, int typ = 1)
    {
        // One id serves as the key, the number `nr1` and, below, the key of the line, so each call
        // needs an id not yet used in either table. The three dates are all the same day.
        db->executeSql(QStringLiteral(
            "insert into faktura (faktura_id, typ, nr1, nr2, klient_id, data, data_sprzedazy, data_zaplaty, "
            "miejscowosc, platnosc_symbol, waluta, kurs) values (:ID, :TYP, :ID, '/T', :K, :D, :D, :D, 'X', 'PRZELEW', 'PLN', 1)"),
            {{"ID", id}, {"TYP", typ}, {"K", klient}, {"D", QDate::fromString(date, Qt::ISODate)}});
        // With quantity 1 the net sum of the invoice is `cena` itself: 100 gives 23 VAT and 123
        // gross.
        db->executeSql(QStringLiteral(
            "insert into faktura_el (fakturael_id, faktura_id, lp, ilosc, jm, cena, vat, nazwa) "
            "values (:ID, :ID, 1, 1, 'SZT', :C, 23, 'Pozycja')"),
            {{"ID", id}, {"C", cena}});
    }

    // A null `od` or `to` leaves that end of the period open, and a `klient` of 0 or below takes
    // every customer. The rows are read inside `open`, so the returned register can be composed
    // later without another query.
    TQRFakturaRap run(QDate od, QDate to, int klient = -1, bool byMonth = true)
    {
        TQRFakturaRap rap;
        FakturaRapParams p;
        p.dataOd = od;
        p.dataDo = to;
        p.klientId = klient;
        p.grupujMiesiace = byMonth;
        p.jezyk = QStringLiteral("PL");
        rap.open(*db, p);
        return rap;
    }
};

// Writes the document to a PDF and reads it back as text, one entry per page. `pdftotext` ends
// each page with a form feed, so the empty piece after the last one is skipped. If the tool cannot
// be started the list is empty, which the callers catch by checking its size before they index it.
QStringList pdfPages(richtext::RichDocument& doc)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.pdf"));
    richtext::writePdf(doc, file);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
}

} // namespace

TEST_F(FakturaRapTest, DemoInvoicesByMonthWithSumsAndGrandTotal)
{
    const TQRFakturaRap rap = run(QDate(2026, 1, 1), QDate(2026, 12, 31));
    // The groups are indexed directly below, so a wrong count has to end the test here.
    ASSERT_EQ(rap.groups().size(), 2u);   // pro-forma and delivery note are not in the register
    const auto& nov = rap.groups()[0];
    const auto& dec = rap.groups()[1];
    EXPECT_EQ(nov.caption, QStringLiteral("listopad 2026"));
    ASSERT_EQ(nov.rows.size(), 2u);
    EXPECT_EQ(nov.rows[0].nr, QStringLiteral("1/FV"));
    EXPECT_EQ(nov.rows[0].platnosc, QStringLiteral("przelew"));
    // The sums hold across and down: 7911.82 + 1423.90 = 9335.72 for November.
    EXPECT_EQ(nov.netto, money("7911.82"));
    EXPECT_EQ(nov.vat, money("1423.90"));
    EXPECT_EQ(nov.brutto, money("9335.72"));
    EXPECT_EQ(dec.caption, QStringLiteral("grudzień 2026"));
    // December carries no VAT: 30167.82 net in total less November's 7911.82 leaves 22256.00, the
    // same as its gross, and the VAT of the whole register is November's alone.
    EXPECT_EQ(dec.brutto, money("22256.00"));
    EXPECT_EQ(rap.netto(), money("30167.82"));
    EXPECT_EQ(rap.vat(), money("1423.90"));
    EXPECT_EQ(rap.brutto(), money("31591.72"));

    // The period text is passed in separately and only labels the page; which invoices appear was
    // settled when the register was opened.
    const auto doc = rap.compose(TQRFakturaRap::okresLabel(QDate(2026, 1, 1), QDate(2026, 12, 31)));
    const QString text = richtext::plainText(doc->body());
    // The list samples one of each thing the body has to show: captions, a group sum, the grand
    // total, a customer, a tax number, a date and the word before the total.
    for (const char* s : {"listopad 2026", "grudzień 2026", "9 335,72 PLN", "31 591,72 PLN", "Jan Kowalski",
                          "DE123456789", "05-11-2026", "Razem"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    EXPECT_TRUE(richtext::plainText(doc->header()).contains(QStringLiteral("Okres od 01-01-2026 do 31-12-2026")));
}

TEST_F(FakturaRapTest, MonthGroupsNeverMergeAcrossYearsAndYearGroupsSumPerYear)
{
    // November 2023 and October 2024: month + year is 2034 for both.
    invoice(9001, 100, QStringLiteral("2023-11-15"), QStringLiteral("100"));
    // 2023 + 11 and 2024 + 10 both make 2034, so a group key that added the two would put these
    // neighbours together and give two groups instead of three.
    invoice(9002, 100, QStringLiteral("2024-10-15"), QStringLiteral("200"));
    invoice(9003, 100, QStringLiteral("2024-12-01"), QStringLiteral("300"));
    const TQRFakturaRap months = run(QDate(2023, 1, 1), QDate(2024, 12, 31));
    ASSERT_EQ(months.groups().size(), 3u);
    EXPECT_EQ(months.groups()[0].caption, QStringLiteral("listopad 2023"));
    EXPECT_EQ(months.groups()[1].caption, QStringLiteral("październik 2024"));

    // The same three invoices by year: 2024 holds 200 + 300 = 500 net and 615 gross, and with the
    // 123 of 2023 the grand total is 738.
    const TQRFakturaRap years = run(QDate(2023, 1, 1), QDate(2024, 12, 31), -1, false);
    ASSERT_EQ(years.groups().size(), 2u);
    EXPECT_EQ(years.groups()[0].caption, QStringLiteral("2023"));
    EXPECT_EQ(years.groups()[1].caption, QStringLiteral("2024"));
    EXPECT_EQ(years.groups()[1].netto, money("500"));
    EXPECT_EQ(years.groups()[1].brutto, money("615"));
    EXPECT_EQ(years.brutto(), money("738"));

    // `groupCaption` takes its month name from the language set at the moment of the call. EXPECT
    // does not leave the function on failure, so the line that restores Polish is reached either
    // way.
    UiLanguageCode = QStringLiteral("EN");
    EXPECT_EQ(TQRFakturaRap::groupCaption(2023, 11, true), QStringLiteral("November 2023"));
    UiLanguageCode = QStringLiteral("PL");
}

// A period without invoices still gives a complete one-page document instead of an error or an
// empty body.
TEST_F(FakturaRapTest, EmptyPeriodGivesHeadersAndZeroTotals)
{
    const TQRFakturaRap rap = run(QDate(2020, 1, 1), QDate(2020, 12, 31));
    EXPECT_TRUE(rap.groups().empty());
    const auto doc = rap.compose(TQRFakturaRap::okresLabel(QDate(2020, 1, 1), QDate(2020, 12, 31)));
    EXPECT_EQ(richtext::Paginator(*doc).pageCount(), 1);
    const QString text = richtext::plainText(doc->body());
    EXPECT_TRUE(text.contains(QStringLiteral("Razem")));
    // Exactly three zero amounts: net, VAT and gross of the grand total. A fourth would mean that
    // a group sum was printed although there are no groups.
    EXPECT_EQ(text.count(QStringLiteral("0,00 PLN")), 3);
    EXPECT_TRUE(richtext::plainText(doc->header()).contains(QStringLiteral("Faktury")));
}

TEST_F(FakturaRapTest, CustomerFilterAndOpenPeriodEnds)
{
    // The id 7 is also the last digit of 17, so a filter that compared only part of the id would
    // mix the two customers and the counts of 1 below would not hold.
    db->executeSql(QStringLiteral("insert into klient (klient_id, nazwa, adres, miasto, typ) values (7, 'Siódemka', 'a', 'b', 0)"));
    db->executeSql(QStringLiteral("insert into klient (klient_id, nazwa, adres, miasto, typ) values (17, 'Siedemnastka', 'a', 'b', 0)"));
    invoice(9001, 7, QStringLiteral("2019-03-01"), QStringLiteral("10"));
    invoice(9002, 17, QStringLiteral("2030-03-01"), QStringLiteral("20"));
    invoice(9003, 7, QStringLiteral("2030-04-01"), QStringLiteral("30"), 0);   // a pro-forma

    // Adds up the rows over all the groups, so the result does not depend on how the invoices are
    // split into months.
    auto count = [](const TQRFakturaRap& r) {
        size_t n = 0;
        for (const auto& g : r.groups()) n += g.rows.size();
        return n;
    };
    // Customer 7 has two documents here, but 9003 is of type 0 and stays out, which leaves one.
    EXPECT_EQ(count(run(QDate(), QDate(), 7)), 1u);
    EXPECT_EQ(count(run(QDate(), QDate(), 17)), 1u);
    // Five are the three demo invoices of 2026 plus 9001 and 9002.
    EXPECT_EQ(count(run(QDate(), QDate(), 0)), 5u);     // 0 and below: everyone
    EXPECT_EQ(count(run(QDate(), QDate(), -1)), 5u);
    // From 2026 on there are the three demo invoices and the one of 2030; up to the start of 2025
    // there is only the one of 2019.
    EXPECT_EQ(count(run(QDate(2026, 1, 1), QDate())), 4u);   // open end
    EXPECT_EQ(count(run(QDate(), QDate(2025, 1, 1))), 1u);   // open start
    // A missing date leaves its place in the label empty, hence the two spaces after "od".
    EXPECT_EQ(TQRFakturaRap::okresLabel(QDate(), QDate(2025, 1, 1)), QStringLiteral("Okres od  do 01-01-2025"));
}

TEST_F(FakturaRapTest, EveryPageCarriesTheHeaderAndItsNumber)
{
    // The rows are made by hand and go straight into `group`, without the database. They come in
    // month order, and `rok`, `miesiac` and `data` agree with each other.
    std::vector<FakturaRapRow> rows;
    for (int i = 0; i < 150; ++i) {
        FakturaRapRow r;
        r.nr = QStringLiteral("%1/FV").arg(i + 1);
        r.nazwa = QStringLiteral("Klient %1").arg(i);
        r.rok = 2026;
        // Fifty rows a month: i = 0 to 49 gives January, 50 to 99 February and 100 to 149 March,
        // which makes the three groups expected below.
        r.miesiac = 1 + i / 50;
        r.data = QDate(2026, r.miesiac, 1);
        r.netto = Currency::fromInt(100);
        r.vat = Currency::fromInt(23);
        r.brutto = Currency::fromInt(123);
        rows.push_back(r);
    }
    TQRFakturaRap rap;
    rap.group(rows, true);
    ASSERT_EQ(rap.groups().size(), 3u);
    // 150 rows of 123 make 18450, the amount looked for on the last page in its printed form.
    EXPECT_EQ(rap.brutto(), Currency::fromInt(150 * 123));
    const auto doc = rap.compose(QStringLiteral("Okres"));
    const QStringList pages = pdfPages(*doc);
    // Several pages are needed for the check to mean anything, and `pages.last()` further down
    // needs at least one.
    ASSERT_GE(pages.size(), 3);
    for (int i = 0; i < pages.size(); ++i) {
        EXPECT_TRUE(pages[i].contains(QStringLiteral("str. %1").arg(i + 1))) << i;
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Faktury"))) << i;
        // Every page's invoice lines stand under their month and the column titles.
        const qsizetype line = pages[i].indexOf(QRegularExpression(QStringLiteral("\\b\\d+/FV\\b")));
        // Each page must hold at least one invoice line, the last one too, so the closing sums may
        // not stand on a page of their own.
        ASSERT_GE(line, 0) << i;
        // This word is a column title, so its position marks where the titles stand in the text of
        // the page. The order asked for is month, titles, first invoice line.
        const qsizetype titles = pages[i].indexOf(QString::fromUtf8("Płatność"));
        EXPECT_GE(titles, 0) << pages[i].toStdString();
        EXPECT_LT(titles, line) << i << pages[i].left(900).toStdString();
        EXPECT_LT(pages[i].indexOf(QRegularExpression(QString::fromUtf8("(styczeń|luty|marzec) 2026"))), titles) << i;
    }
    EXPECT_TRUE(pages.last().contains(QStringLiteral("18 450,00 PLN")));

    // In English the page number is labelled in English as well.
    const auto lng = LngIni;
    LngIni = platform::IniFile::open(QStringLiteral(ZORVA_SOURCE_DIR) + "/resources/ZORVA500.LNG");
    UiLanguageCode = QStringLiteral("EN");
    const QStringList en = pdfPages(*rap.compose(QStringLiteral("Period")));
    // Both globals are put back as soon as the pages exist and before the ASSERT below, which
    // would leave the function on failure and pass the English settings on to later tests.
    UiLanguageCode = QStringLiteral("PL");
    LngIni = lng;
    ASSERT_FALSE(en.isEmpty());
    EXPECT_TRUE(en[0].contains(QStringLiteral("Invoice"))) << en[0].left(300).toStdString();
    EXPECT_TRUE(en[0].contains(QStringLiteral("p. 1"))) << en[0].left(300).toStdString();
    EXPECT_FALSE(en[0].contains(QStringLiteral("str."))) << en[0].left(300).toStdString();
}

TEST_F(FakturaRapTest, BaseCurrencyWhileItRunsAndTheOldOneAfterAFailure)
{
    // The currency string is shared by the whole program. Starting from EUR makes the two states
    // distinct: PLN while the register runs, and EUR again afterwards.
    ProgramMoneyFormat().currencyString = QStringLiteral("EUR");
    QString during;
    // The default parameters set no period or customer. The callback stands in for the output step
    // and throws from inside the run, so the old string has to be restored on the way out of an
    // exception, and the exception itself has to reach the caller.
    EXPECT_THROW(RunFakturaRap(main, FakturaRapParams{}, [&](richtext::RichDocument& doc) {
                     during = ProgramMoneyFormat().currencyString;
                     EXPECT_TRUE(richtext::plainText(doc.body()).contains(QStringLiteral("PLN")));
                     throw std::runtime_error("printer gone");
                 }),
                 std::runtime_error);
    EXPECT_EQ(during, QStringLiteral("PLN"));
    EXPECT_EQ(ProgramMoneyFormat().currencyString, QStringLiteral("EUR"));
    // Leaves the program-wide format in PLN for the tests that follow.
    ProgramMoneyFormat().currencyString = QStringLiteral("PLN");
}

TEST_F(FakturaRapTest, PeriodDialogPreviewsTheRegisterAndRefusesABadDate)
{
    // The clock has to be fixed before the form is built, because the form fills in its dates on
    // construction: from 1 January of the current year to today, here 14 March 2025.
    const FixedClock clock(QDate(2025, 3, 14));
    TFOkres f(nullptr, main);
    EXPECT_TRUE(f.month_RG->isChecked());
    EXPECT_EQ(f.DataOd_Edit->text(), QStringLiteral("01-01-2025"));
    EXPECT_EQ(f.DataDo_Edit->text(), QStringLiteral("14-03-2025"));

    // There is no month 13, so the form reports the text once, as typed, and opens no preview.
    f.DataOd_Edit->setText(QStringLiteral("31-13-2026"));
    f.Podglad_Btn->click();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(messages.messages[0].text.contains(QStringLiteral("31-13-2026")));

    f.DataOd_Edit->setText(QStringLiteral("01-01-2026"));
    f.DataDo_Edit->setText(QStringLiteral("31-12-2026"));
    f.show();
    QStringList seen;
    bool closed = false;
    // The click below does not return until the preview is closed, so the steps inside it are
    // queued first and run from the preview's own event loop. An ASSERT in here leaves only the
    // lambda; `closed` then stays false and the check after the click fails.
    QTimer::singleShot(0, [&] {
        auto* p = qobject_cast<TCustPreview*>(QApplication::activeModalWidget());
        ASSERT_NE(p, nullptr);
        seen << p->statusText(0);
        // Left on the first page has nowhere to go, so the status text is the same before and
        // after.
        QTest::keyClick(p->QRPreview1, Qt::Key_Left);
        seen << p->statusText(0);
        QTest::keyClick(p->QRPreview1, Qt::Key_Escape);
        closed = !p->isVisible();
    });
    f.Podglad_Btn->click();
    EXPECT_TRUE(closed);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Strona 1/1"), QStringLiteral("Strona 1/1")}));
    // Still the one message of the bad date: the second, valid run added none.
    EXPECT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(f.isVisible());   // the dialog stays for another run
}

// "Drukuj" prints what the print dialog says (all pages or a page range, the
// copies, collated or not) on A4 turned sideways, here to a PDF printer; the
// selection range and a cancelled dialog print nothing.
TEST_F(FakturaRapTest, PrintButtonFollowsTheDialogOnA4Landscape)
{
    // An invoice every second day, from 1 January to 16 September 2025 (129 steps of 2 days), so
    // all 130 fall inside the period and fill at least three pages.
    for (int i = 0; i < 130; ++i)
        invoice(9100 + i, 100, QDate(2025, 1, 1).addDays(i * 2).toString(Qt::ISODate), QStringLiteral("100"));
    // Committed before the form reads, so that the result does not depend on the form sharing this
    // transaction.
    db->defaultTransaction().commitRetaining();
    TFOkres f(nullptr, main);
    f.DataOd_Edit->setText(QStringLiteral("01-01-2025"));
    f.DataDo_Edit->setText(QStringLiteral("31-12-2025"));
    // The "all pages" case answers with pages 1 to 1 and still expects every page, so the bounds
    // count only for a page range. Pages 2 to 3 in two copies come out as 2, 3, 2, 3 when collated
    // and as 2, 2, 3, 3 when not.
    struct Case {
        const char* name;
        PrintChoice answer;
        bool confirmed;
        QList<int> order;   // printed pages in order; empty: nothing printed; {0}: every page once
    } cases[] = {
        {"all pages", {PrintChoice::AllPages, 1, 1, 1, true}, true, {0}},
        {"range, two copies collated", {PrintChoice::PageRange, 2, 3, 2, true}, true, {2, 3, 2, 3}},
        {"range, two copies not collated", {PrintChoice::PageRange, 2, 3, 2, false}, true, {2, 2, 3, 3}},
        {"selection", {PrintChoice::Selection, 1, 1, 1, true}, true, {}},
        {"cancelled", {}, false, {}},
    };
    QTemporaryDir dir;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file of its own for each case, so that the check for "nothing printed" cannot find the
        // output of an earlier case.
        const QString pdf = dir.filePath(QStringLiteral("register%1.pdf").arg(n++));
        int count = 0;
        // Replaces the print dialog. It holds references to variables of this loop pass, so it is
        // set anew before each click. The settings the form proposes are checked first, and only
        // then overwritten with the answer of the case.
        f.choosePrinter = [&](QPrinter& printer, int pageCount, PrintChoice& choice) {
            count = pageCount;
            EXPECT_EQ(choice.fromPage, 1);
            EXPECT_EQ(choice.toPage, pageCount);
            // The dialog opens on the register's paper.
            EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
            EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            choice = c.answer;
            return c.confirmed;
        };
        f.Drukuj_Btn->click();
        // `count` starts at 0 in each pass, so this also shows that the dialog was asked at all,
        // in the cancelled case too, and that pages 2 and 3 exist.
        ASSERT_GE(count, 3);
        if (c.order.isEmpty()) {
            EXPECT_FALSE(QFile::exists(pdf));
            continue;
        }
        QList<int> order = c.order;
        // The {0} entry is written out here as 1 to `count`, since the number of pages is known
        // only after the run.
        if (order == QList<int>{0}) {
            order.clear();
            for (int p = 1; p <= count; ++p)
                order << p;
        }
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(60000);
        const QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        ASSERT_EQ(pages.size(), order.size());
        // The word boundary after the number keeps page 2 from matching a page numbered 20 or
        // higher.
        for (int i = 0; i < pages.size(); ++i)
            EXPECT_TRUE(pages[i].contains(QRegularExpression(QStringLiteral("str\\. %1\\b").arg(order[i])))) << i;
        p.start(QStringLiteral("pdfinfo"), {pdf});
        p.waitForFinished(60000);
        // A4 on its side in points: 297 mm / 25.4 * 72 is about 842 and 210 mm about 595.
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("842 x 595 pts (A4)")));
    }
    // Neither a cancelled dialog nor a selection counts as an error, so no message appears in any
    // of the cases.
    EXPECT_TRUE(messages.messages.empty());
}

namespace {

struct Word {
    // `x0` and `x1` are the left and right edges of the word, and `y` is its top edge, counted
    // downwards from the top of the page.
    double x0, x1, y;
    QString text;
};

// The words of each page of a PDF with their places (in points), line by line
// from the top, each line from the left.
QList<QList<Word>> pdfLines(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // One pattern finds both page starts and words, in document order. The groups come as left,
    // top, right and text, so `Word` is filled from groups 1, 3, 2 and 4.
    static const QRegularExpression word(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)</word>"));
    QList<QList<Word>> lines;
    // The map sorts by height, which gives the lines from the top without a sort of their own.
    QMap<double, QList<Word>> page;
    // Moves the collected page into the result and empties the map. Without this, lines at the
    // same height on different pages would run together. The result keeps no page borders.
    auto endPage = [&] {
        for (QList<Word>& l : page) {
            std::sort(l.begin(), l.end(), [](const Word& a, const Word& b) { return a.x0 < b.x0; });
            lines << l;
        }
        page.clear();
    };
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            endPage();
            continue;
        }
        const Word w{m.captured(1).toDouble(), m.captured(3).toDouble(), m.captured(2).toDouble(), m.captured(4)};
        page[std::round(w.y)] << w;
    }
    // Pages are closed when the next one starts, so the last one has to be closed here. The first
    // "<page" closes an empty map and adds nothing.
    endPage();
    return lines;
}

}  // namespace

// The register printed through the period dialog: on every invoice line the
// gross amount stands clear of the customer's name (as its title of the
// customer's title), and every sum is printed whole on its line, for amounts
// in the millions too.
TEST_F(FakturaRapTest, AmountsStandClearOfTheCustomerAndSumsStayWhole)
{
    struct Case {
        const char* name;
        const char* bigNet;   // one more invoice of this net amount; null for none
        // For the second case: 98765432.10 net with 23 % VAT is 121481481.48 gross, and with the
        // demo invoices' 31591.72 that makes 121513073.20.
        const char* sum;      // the grand total of the gross amounts
    } cases[] = {
        {"demo invoices", nullptr, "31 591,72 PLN"},
        {"amounts in the millions", "98765432.10", "121 513 073,20 PLN"},
    };
    TFOkres f(nullptr, main);
    f.DataOd_Edit->setText(QStringLiteral("01-01-2026"));
    f.DataDo_Edit->setText(QStringLiteral("31-12-2026"));
    QTemporaryDir dir;
    const double clear = 2 / 25.4 * 72;   // 2 mm in points
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database and their order matters: the demo sums are checked before
        // the big invoice is added.
        if (c.bigNet) {
            invoice(9001, 101, QStringLiteral("2026-12-10"), QString::fromLatin1(c.bigNet));
            db->defaultTransaction().commitRetaining();
        }
        const QString pdf = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        // The print choice is left as the form proposes it.
        f.choosePrinter = [&](QPrinter& printer, int, PrintChoice&) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
        f.Drukuj_Btn->click();
        int invoiceLines = 0, titleLines = 0;
        bool sumSeen = false;
        static const QRegularExpression cents(QStringLiteral(",\\d\\d$"));
        static const QRegularExpression date(QStringLiteral("^\\d\\d-\\d\\d-\\d{4}$"));
        for (const QList<Word>& line : pdfLines(pdf)) {
            QStringList texts;
            for (const Word& w : line)
                texts << w.text;
            // An amount with spaced thousands is split into several words, so the sum is looked
            // for in the joined line. Finding it there also means it was not broken over two
            // lines.
            const QString joined = texts.join(QLatin1Char(' '));
            sumSeen = sumSeen || joined.contains(QString::fromLatin1(c.sum));
            // Starts at 1 because the title is measured against the word before it, which has to
            // be the gross amount's title.
            for (int i = 1; i < line.size(); ++i)
                if (line[i].text == QLatin1String("Klient")) {
                    ++titleLines;
                    EXPECT_EQ(line[i - 1].text, QStringLiteral("brutto"));
                    EXPECT_GE(line[i].x0 - line[i - 1].x1, clear) << joined.toStdString();
                }
            // On an invoice line the date is the second word, after the number. `value(1)` gives
            // an empty word for a shorter line, where plain indexing would run past the end.
            if (line.isEmpty() || !date.match(line.value(1).text).hasMatch())
                continue;
            // An invoice line: the third amount is the gross one, the customer follows it.
            int amounts = 0;
            // Only the last word of an amount ends in a comma and two digits, so an amount in the
            // millions still counts once. The loop stops one short of the end because the next
            // word is measured.
            for (int i = 0; i + 1 < line.size(); ++i)
                if (cents.match(line[i].text).hasMatch() && ++amounts == 3) {
                    ++invoiceLines;
                    EXPECT_GE(line[i + 1].x0 - line[i].x1, clear) << joined.toStdString();
                    break;
                }
        }
        // Without these counts the distance checks would pass on an empty or unreadable PDF, as
        // the loops would find nothing to compare.
        EXPECT_EQ(invoiceLines, c.bigNet ? 4 : 3);
        EXPECT_EQ(titleLines, 2);
        EXPECT_TRUE(sumSeen) << c.sum;
    }
    EXPECT_TRUE(messages.messages.empty());
}
