// The roller-shutter stickers: the guide-rail table and the box pages per
// piece, the order's windows read from a copy of the demo database, and both
// printouts through the preview's navigation and the print dialog into PDF.

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/db/Database.h"
#include "platform/richtext/Builder.h"
#include "platform/richtext/RichDocument.h"
#include "printing/Naklejki.h"
#include "printing/UNakProw.h"
#include "printing/UNakSkrz.h"
#include "support/TestDatabase.h"

using naklejki::Okno;

namespace {

// Puts each text run of the cell on a line of its own, so that the result can be compared with the
// lines of `tekstProwadnicy` joined in the same way. A cell without runs gives an empty string.
QString cellText(const richtext::Table& t, int row, int col)
{
    QStringList out;
    for (const auto& b : t.cell(row, col).content.blocks)
        for (const auto& r : b.para.runs) out << r.text;
    return out.join('\n');
}

// The size is fixed at 1200 by 1500 and turns up again in the expected sticker text; only the
// position, the quantity and the customer vary.
Okno okno(int lp, int ilosc, const QString& klient = "Kowalski")
{
    Okno o;
    o.klient = klient;
    o.numer = "7/ZA";
    o.lp = lp;
    o.szer = 1200;
    o.wys = 1500;
    o.ilosc = ilosc;
    return o;
}

TEST(Naklejki, GuideRailRowsPerPieceAndAnEmptyRowForAWindowWithoutPieces)
{
    struct Case {
        std::vector<int> ilosci;
        QStringList rows;   // "S<lp>" for a row of stickers, "-" for an empty one
    };
    const Case cases[] = {
        {{3}, {"S1", "S1", "S1"}},
        {{1, 2}, {"S1", "S2", "S2"}},
        {{0, 1}, {"-", "S2"}},   // quantity 0 leaves one empty row
        {{}, {"-"}},
    };
    // A window takes as many rows as it has pieces, but at least one: {1, 2} makes 1 + 2 = 3 rows
    // and {0, 1} makes 1 + 1 = 2. No windows at all still leave one empty row.
    for (const Case& c : cases) {
        std::vector<Okno> okna;
        for (size_t i = 0; i < c.ilosci.size(); ++i) okna.push_back(okno(int(i) + 1, c.ilosci[i]));
        const richtext::Table t = naklejki::tabelaProwadnic(okna);
        ASSERT_EQ(t.rows(), c.rows.size());
        EXPECT_EQ(t.cols(), 3);
        for (int r = 0; r < t.rows(); ++r) {
            const QString expected =
                c.rows[r] == "-" ? QString() : naklejki::tekstProwadnicy(okna[c.rows[r].mid(1).toInt() - 1]).join('\n');
            for (int col = 0; col < 3; ++col) EXPECT_EQ(cellText(t, r, col), expected) << r << "," << col;
            // The last row has height 0 while the rows above it have the fixed sticker height, so
            // a table of one row has no fixed height at all.
            EXPECT_NEAR(t.rowHeightMm(r), r + 1 < t.rows() ? richtext::pixelsToMm(134) : 0.0, 1e-9);
        }
    }
    EXPECT_EQ(naklejki::tekstProwadnicy(okno(4, 1)),
              QStringList({"Rollladenführungsschiene", "Prowadnica", " ", "Kowalski", "7/ZA", " ",
                           "Position/Pozycja 4", "Maasse/Wymiary 1200x1500"}));
}

TEST(Naklejki, BoxPagesNumberThePiecesAndEndWithTheAccessories)
{
    const std::vector<Okno> okna{okno(1, 3), okno(2, 1)};
    const auto strony = naklejki::stronySkrzynek(okna, "Kowalski", "7/ZA");
    // Three pieces, one piece and the accessories page.
    ASSERT_EQ(strony.size(), 5u);
    QStringList sztuki;
    for (const auto& s : strony)
        for (const QString& l : s.linie)
            if (l.startsWith("Stück")) sztuki << l;
    // Pieces are numbered within their window. A single piece is shown as "1" without a total, and
    // the accessories page adds no such line.
    EXPECT_EQ(sztuki, QStringList({"Stück / Sztuka: 1/3", "Stück / Sztuka: 2/3", "Stück / Sztuka: 3/3",
                                   "Stück / Sztuka: 1"}));
    EXPECT_TRUE(strony[0].zRysunkiem);
    // Page index 3 is the first page of the second window, after the three pieces of the first.
    EXPECT_EQ(strony[3].linie[5], "Position / Pozycja: 2");
    EXPECT_FALSE(strony[4].zRysunkiem);
    EXPECT_TRUE(strony[4].linie.contains("Zubehör/Dodatki"));
    EXPECT_TRUE(strony[4].linie.contains("Karton/Karton 1/1"));

    // No windows: the accessories page alone, one page composed.
    richtext::RichDocument doc(richtext::StyleSheet::boxStickers());
    // Counts the calls for a window drawing. Without windows there is nothing to draw, yet the
    // page is still composed and the document set to A5.
    int drawn = 0;
    naklejki::komponujSkrzynki(doc, {}, [&](const Okno&) { ++drawn; return QImage(); });
    EXPECT_EQ(drawn, 0);
    EXPECT_TRUE(richtext::plainText(doc.body()).contains("Zubehör/Dodatki"));
    EXPECT_EQ(doc.page, richtext::PageSetup::a5());

    // A window without a drawing is shown blank.
    const QImage blank = naklejki::rysunekOkna(okno(1, 1));
    // A null image would give an invalid colour here, so this also shows that a real picture comes
    // back.
    EXPECT_EQ(blank.pixelColor(0, 0), QColor(Qt::white));
}

// Each test gets a fresh database copy. The connection is declared after the copy, so it is closed
// before the copy goes away.
class NaklejkiForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = copy.connect();
        // The tests rest on document 201 being an order and 200 an offer; if the demo data
        // changes, they stop here and not at some later count.
        ASSERT_EQ(db->queryValue("select TYP from DOKUMENT where DOKUMENT_ID = 201").toInt(), 1);
        ASSERT_EQ(db->queryValue("select TYP from DOKUMENT where DOKUMENT_ID = 200").toInt(), 0);
        // Gives the first window three pieces, so that with the single piece of the second there
        // are four in all.
        db->executeSql("update OKNO set ILOSC = 3 where OKNO_ID = 302");
        db->defaultTransaction().commitRetaining();
    }
    // Prints the form's pages into `pdf` through its print dialog.
    static void printTo(TFNaklejkiPodglad& f, const QString& pdf)
    {
        // `pdf` is captured by value because the form keeps this function after `printTo` has
        // returned.
        f.choosePrinter = [pdf](QPrinter& p, int pages, PrintChoice& choice) {
            EXPECT_EQ(choice.fromPage, 1);
            EXPECT_EQ(choice.toPage, pages);
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
            return true;
        };
        EXPECT_TRUE(f.drukuj());
    }
    static QString run(const QString& program, const QStringList& args)
    {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Reads the number after "Pages:" up to the end of that line. If the line is absent, because
    // the file or the tool is not there, the answer is -1, which matches no expected count.
    static int pdfPages(const QString& pdf)
    {
        const QString info = run("pdfinfo", {pdf});
        const int at = info.indexOf("Pages:");
        return at < 0 ? -1 : info.mid(at + 6).section('\n', 0, 0).trimmed().toInt();
    }

    testing_support::TestDatabase copy;
    std::unique_ptr<zdb::Database> db;
    QTemporaryDir dir;
};

TEST_F(NaklejkiForm, OrderWindowsAreReadInOrderAndOtherDocumentsGiveNone)
{
    const auto okna = naklejki::czytajOkna(*db, "201", true);
    ASSERT_EQ(okna.size(), 2u);
    EXPECT_EQ(okna[0].lp, 1);
    EXPECT_EQ(okna[0].ilosc, 3);
    EXPECT_EQ(okna[0].szer, 900);
    EXPECT_EQ(okna[1].lp, 2);
    EXPECT_FALSE(okna[0].klient.isEmpty());
    EXPECT_TRUE(naklejki::czytajOkna(*db, "200", false).empty());
    // An id that is not a number, even one with a quote in it, gives an empty list and no SQL
    // error.
    EXPECT_TRUE(naklejki::czytajOkna(*db, "x'; --", false).empty());
}

TEST_F(NaklejkiForm, GuideRailsPreviewAndPrint)
{
    const QString pdf = dir.filePath("prowadnice.pdf");
    bool shown = false;
    // The callback gets the form before it is shown, so printing works without a visible window.
    // The timer fires once the form's event loop runs; without its `accept` the call would not
    // return.
    PokazNaklejkiProwadnic(nullptr, *db, "201", [&](TFNakProw& f) {
        EXPECT_EQ(f.windowTitle(), "Naklejki na prowadnice");
        EXPECT_EQ(f.statusText(), QString("Str. 1 / %1").arg(f.pageCount()));
        printTo(f, pdf);
        QTimer::singleShot(0, &f, [&f, &shown] {
            shown = f.isVisible();
            f.accept();
        });
    });
    EXPECT_TRUE(shown);
    const QString text = run("pdftotext", {pdf, "-"});
    EXPECT_EQ(text.count("Rollladenführungsschiene"), 12);   // 3 pieces + 1, three stickers a row
    EXPECT_EQ(text.count("Prowadnica"), 12);
    // All four rows of stickers fit on one page.
    EXPECT_EQ(pdfPages(pdf), 1);
}

TEST_F(NaklejkiForm, BoxesOnePagePerPiecePreviewNavigationAndPrint)
{
    const QString pdf = dir.filePath("skrzynki.pdf");
    PokazNaklejkiSkrzynek(nullptr, *db, "201", [&](TFNakSkrz& f) {
        EXPECT_EQ(f.windowTitle(), "Naklejki na skrzynki");
        ASSERT_EQ(f.pageCount(), 5);   // 3 + 1 pieces and the accessories
        f.prew_Action->trigger();      // on the first page: nothing
        EXPECT_EQ(f.statusText(), "Str. 1 / 5");
        f.next_Action->trigger();
        EXPECT_EQ(f.statusText(), "Str. 2 / 5");
        f.last_Action->trigger();
        f.next_Action->trigger();      // on the last page: nothing
        EXPECT_EQ(f.statusText(), "Str. 5 / 5");
        // A selection prints nothing.
        const QString none = dir.filePath("none.pdf");
        // This function refers to the local `none`, and `printTo` below replaces it before that
        // variable goes out of scope.
        f.choosePrinter = [&](QPrinter& p, int, PrintChoice& choice) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(none);
            choice.range = PrintChoice::Selection;
            return true;
        };
        EXPECT_FALSE(f.drukuj());
        EXPECT_FALSE(QFile::exists(none));
        // Nothing was printed, so the preview stays on the page it was showing.
        EXPECT_EQ(f.statusText(), "Str. 5 / 5");
        printTo(f, pdf);
        EXPECT_EQ(f.statusText(), "Str. 1 / 5");   // formatted again from the first page
        QTimer::singleShot(0, &f, [&f] { f.accept(); });
    });
    const QString text = run("pdftotext", {pdf, "-"});
    EXPECT_TRUE(text.contains("Stück / Sztuka: 2/3"));
    // The line break sets the single piece of the second window apart from "1/3" of the first.
    EXPECT_TRUE(text.contains("Stück / Sztuka: 1\n"));
    EXPECT_TRUE(text.contains("Zubehör/Dodatki"));
    EXPECT_EQ(pdfPages(pdf), 5);

    // An offer: the accessories page alone.
    PokazNaklejkiSkrzynek(nullptr, *db, "200", [&](TFNakSkrz& f) {
        // An offer yields no windows, so only the accessories page is left of the set.
        EXPECT_EQ(f.pageCount(), 1);
        QTimer::singleShot(0, &f, [&f] { f.accept(); });
    });
}

}  // namespace
