// The invoice and delivery-note printout on the demo invoices: the lines
// table's columns, rate rows and totals row, an invoice without lines, the
// invoice window left as it was, and the PDF read back with pdftotext.

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextTable>

#include "common/Common.h"
#include "common/Money.h"
#include "documents/invoices/FakturaLogika.h"
#include "documents/model/UDokumentContext.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageService.h"
#include "printing/DokPrintLogika.h"
#include "support/TestDatabase.h"

namespace {

// Joins the runs of all paragraphs with nothing between them, so a cell with two paragraphs reads
// as one string. Row 0 is the heading.
QString cellText(const richtext::Table& t, int r, int c)
{
    QString s;
    for (const richtext::Block& b : t.cell(r, c).content.blocks)
        for (const richtext::Run& run : b.para.runs)
            s += run.text;
    return s;
}

class FakturaPrintTest : public ::testing::Test {
protected:
    testing_support::TestDatabase tdb;
    // Built in this order because each member needs the one above it: the connection comes from
    // the test database, and the services refer to the connection.
    std::unique_ptr<zdb::Database> db = tdb.connect();
    TDokumentMainServices main{*db};
    platform::RecordingMessageService messages;

    // Both values are global to the program and shape the printed texts and amounts, so they are
    // set before each test instead of relying on what an earlier one left.
    void SetUp() override
    {
        UiLanguageCode = QStringLiteral("PL");
        ProgramMoneyFormat().currencyString = QStringLiteral("PLN");
    }

    // The number and the type are set before OpenTables, so the tables open for the right
    // document. The result refers to the fixture's services and must not outlive them.
    std::unique_ptr<TFakturaLogika> otworz(int id, TFakturaTyp typ)
    {
        auto f = std::make_unique<TFakturaLogika>(main);
        f->FAKTURA_ID = id;
        f->SetFakturaTyp(typ);
        f->OpenTables();
        return f;
    }

    // Builds only the lines table, without composing a document. The engine ends with this call,
    // while the shared pointer keeps the table alive for the caller.
    std::shared_ptr<richtext::Table> tabela(TFakturaLogika& f, TTypDok kind)
    {
        DokPrintEngine e(DokPrintSources::fromFaktura(f));
        e.SetTypWydruku(kind);
        return e.InvoiceTable();
    }
};

} // namespace

TEST_F(FakturaPrintTest, DeliveryNoteHasFiveColumnsAndNoRateRows)
{
    auto f = otworz(704, ftWZ);
    const auto t = tabela(*f, tdWz);
    ASSERT_EQ(t->cols(), 5);
    ASSERT_EQ(t->rows(), 3);   // heading and two lines: no prices, no rates, no totals
    EXPECT_EQ(cellText(*t, 0, 1), QStringLiteral("Nazwa towaru/usługi"));
    EXPECT_EQ(cellText(*t, 2, 1), QStringLiteral("Parapet wewnętrzny"));
    EXPECT_EQ(cellText(*t, 2, 3), QStringLiteral("6"));
    EXPECT_EQ(cellText(*t, 2, 4), QStringLiteral("m"));
    EXPECT_EQ(t->columnWidthMm(3), 15);
    EXPECT_TRUE(t->cell(2, 0).border[3]);   // the last line is closed by a rule
}

TEST_F(FakturaPrintTest, InvoiceRateRowsInListOrderThenTotals)
{
    auto f = otworz(700, ftFaktura);
    const auto t = tabela(*f, tdFaktura);
    ASSERT_EQ(t->cols(), 10);
    // Heading, three lines, two rate rows and the totals row, so the rates stand in rows 4 and 5
    // and the totals in row 6.
    ASSERT_EQ(t->rows(), 1 + 3 + 2 + 1);
    EXPECT_EQ(cellText(*t, 0, 7), QStringLiteral("VAT [%]"));
    EXPECT_EQ(cellText(*t, 1, 5), QStringLiteral("1 250,00 PLN"));
    // The third line is the only one at 8 %: 720,00 net plus 57,60 VAT gives 777,60, which is why
    // its VAT equals that of the whole 8 % row.
    EXPECT_EQ(cellText(*t, 3, 9), QStringLiteral("777,60 PLN"));
    // 23 % met first, then 8 %; VAT = gross - net.
    EXPECT_EQ(cellText(*t, 4, 7), QStringLiteral("23"));
    EXPECT_EQ(cellText(*t, 4, 6), QStringLiteral("5 273,00 PLN"));
    // 23 % of 5 273,00 is 1 212,79, and net plus VAT gives 6 485,79.
    EXPECT_EQ(cellText(*t, 4, 8), QStringLiteral("1 212,79 PLN"));
    EXPECT_EQ(cellText(*t, 4, 9), QStringLiteral("6 485,79 PLN"));
    EXPECT_EQ(cellText(*t, 5, 7), QStringLiteral("8"));
    EXPECT_EQ(cellText(*t, 5, 8), QStringLiteral("57,60 PLN"));
    // The totals add up the rate rows: 5 273,00 + 720,00 net, 1 212,79 + 57,60 VAT and 6 485,79 +
    // 777,60 gross.
    EXPECT_EQ(cellText(*t, 6, 6), QStringLiteral("5 993,00 PLN"));
    EXPECT_EQ(cellText(*t, 6, 8), QStringLiteral("1 270,39 PLN"));
    EXPECT_EQ(cellText(*t, 6, 9), QStringLiteral("7 263,39 PLN"));
    EXPECT_EQ(t->cell(6, 9).content.blocks[0].para.runs[0].style, 4);
    EXPECT_EQ(t->columnWidthMm(3), 8);
    EXPECT_EQ(t->columnWidthMm(9), 20);
}

TEST_F(FakturaPrintTest, NoLinesGiveTheRuledHeadingAndZeroTotals)
{
    // A new invoice has no number yet, so otworz() doesn't fit here; the client is set instead,
    // before the tables open and the invoice is started.
    auto f = std::make_unique<TFakturaLogika>(main);
    f->KLIENT_ID = 100;
    f->OpenTables();
    f->NowaFaktura();
    const auto t = tabela(*f, tdFaktura);
    // Just the heading and the totals: without lines there is no rate to list. The heading then
    // carries the closing rule that the last line would otherwise have.
    ASSERT_EQ(t->rows(), 2);
    EXPECT_TRUE(t->cell(0, 3).border[3]);
    EXPECT_TRUE(t->cell(0, 3).border[1]);
    EXPECT_EQ(cellText(*t, 1, 6), QStringLiteral("0,00 PLN"));
    EXPECT_EQ(cellText(*t, 1, 9), QStringLiteral("0,00 PLN"));
}

TEST_F(FakturaPrintTest, ComposingLeavesTheInvoiceWindowAsItWas)
{
    auto f = otworz(700, ftFaktura);
    // Puts the window in the middle of an edit: a chosen row and a typed name not yet posted. The
    // engine reads the same dataset, so moving through the lines carelessly would lose the
    // position or post or drop the name.
    f->FakturaEl_IBQ.setRecNo(1);
    f->FakturaEl_IBQ.edit();
    f->FakturaEl_IBQ.field(QStringLiteral("NAZWA")).setString(QStringLiteral("w trakcie"));
    // Taken after the edit, so the later check is that printing didn't alter the flag, whichever
    // value it has.
    const bool zmiana = f->BylaZmiana();
    DokPrintEngine e(DokPrintSources::fromFaktura(*f));
    e.SetTypWydruku(tdFaktura);
    e.drukuj(pmTest);
    EXPECT_EQ(f->FakturaEl_IBQ.recNo(), 1);
    EXPECT_EQ(f->FakturaEl_IBQ.state(), zdb::Dataset::State::Edit);
    EXPECT_EQ(f->FakturaEl_IBQ.field(QStringLiteral("NAZWA")).asString(), QStringLiteral("w trakcie"));
    EXPECT_EQ(f->Faktura_IBQ.state(), zdb::Dataset::State::Browse);
    EXPECT_EQ(f->BylaZmiana(), zmiana);
    // The invoice has two rates, 23 and 8. Composing must not leave the sums of the open window
    // with extra or missing entries.
    EXPECT_EQ(f->FakturaSuma.vat.Count(), 2);
}

TEST_F(FakturaPrintTest, DemoInvoicePdfHoldsItsLinesTotalsAndWords)
{
    // A header with the number and the gross in words.
    db->executeSql(QStringLiteral("update jezyk set faktura_naglowek = :T where jezyk = 'PL'"),
                   {{QStringLiteral("T"), QByteArray("{\\rtf1\\ansi Faktura nr #FNR# na #FWSL#\\par}")}});
    // Opened after the header was changed, so that the printout uses the new text.
    auto f = otworz(700, ftFaktura);
    QTemporaryDir dir;
    DokPrintEngine e(DokPrintSources::fromFaktura(*f));
    e.SetTypWydruku(tdFaktura);
    e.FileName = dir.filePath(QStringLiteral("fv.pdf"));
    e.drukuj(pmSavePdf);
    QProcess p;
    // pdftotext must be installed where the system finds it. -layout keeps the cells of a row on
    // one line, and the single dash sends the text to standard output instead of a file.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), e.FileName, QStringLiteral("-")});
    // Also false when the program couldn't be started, so a machine without it fails the test
    // instead of skipping it.
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* s : {"Okno PCV 1200 x 1500", "Parapet wewnętrzny", "Montaż okna", "5 993,00 PLN", "7 263,39 PLN",
                          "Faktura nr 1/FV na siedem tysięcy dwieście"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
}

// Every amount of the lines, rate and totals rows stands on one line with its
// currency, also for amounts in the hundreds of thousands; the name column
// gives up the room.
TEST_F(FakturaPrintTest, EveryAmountFitsItsColumnOnOneLine)
{
    struct Case {
        const char* name;
        const char* bigPrice;   // a further line of 10 pieces at this net price; null for none
        const char* widest;     // an amount that must be printed whole
    } cases[] = {
        {"demo invoice", nullptr, "1 270,39 PLN"},
        {"large amounts", "45678.91", "1 141 972,75 PLN"},
    };
    // The order of the cases matters: the added line is committed and stays in the database, so
    // the plain demo invoice has to come first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bigPrice) {
            // The quantity is 25, so the net value is 25 x 45 678,91 = 1 141 972,75, the amount
            // looked for in the text.
            db->executeSql(QStringLiteral("insert into faktura_el (fakturael_id, faktura_id, lp, ilosc, jm, cena, vat, nazwa) "
                                          "values (9701, 700, 4, 25, 'SZT', :C, 23, 'Drzwi zewnętrzne')"),
                           {{QStringLiteral("C"), QString::fromLatin1(c.bigPrice)}});
            db->defaultTransaction().commitRetaining();
        }
        auto f = otworz(700, ftFaktura);
        DokPrintEngine e(DokPrintSources::fromFaktura(*f));
        e.SetTypWydruku(tdFaktura);
        e.drukuj(pmTest);
        const QTextDocument* body = e.rv().body();
        QTextTable* t = nullptr;
        // The lines table is recognised by its ten columns, since the body may hold other tables
        // and frames.
        for (QTextFrame* fr : body->rootFrame()->childFrames())
            if (auto* tt = qobject_cast<QTextTable*>(fr); tt && tt->columns() == 10)
                t = tt;
        ASSERT_TRUE(t);
        EXPECT_TRUE(richtext::plainText(body).contains(QString::fromUtf8(c.widest)));
        // The count shows below that the one-line check really met the amounts.
        int amounts = 0;
        for (int r = 1; r < t->rows(); ++r)
            for (int col : {5, 6, 8, 9}) {
                const QTextTableCell cell = t->cellAt(r, col);
                // The walk has to stop at the end of the cell, because next() would go on into the
                // neighbouring cell and count its amounts again.
                for (QTextBlock b = cell.firstCursorPosition().block(); b.isValid() && b.position() <= cell.lastPosition();
                     b = b.next()) {
                    // Rate and totals rows have no unit price, so their column 5 gives no amount.
                    if (b.text().isEmpty())
                        continue;
                    ++amounts;
                    EXPECT_EQ(b.layout()->lineCount(), 1) << r << "/" << col << " " << b.text().toStdString();
                }
            }
        // Four amounts in each of three lines, three in each of two rate rows and three totals
        // make 21; the added line brings four more. The lower bound keeps the test from passing
        // when the loop found nothing to measure.
        EXPECT_GE(amounts, 3 * 4 + 2 * 3 + 3);
        // The name column keeps room for names.
        EXPECT_GT(t->format().columnWidthConstraints()[1].rawValue(), richtext::mmToPixels(30) - 1);
    }
}
