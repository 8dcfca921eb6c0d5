// The print engine on the demo database: every output mode end to end (the
// files read back with pdftotext, python-docx and our RTF reader), the
// template blocks and their sources, the interface language while an engine
// exists, the dialog modes' file names and errors, printing ranges and the
// preview window.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDate>
#include <QDialog>
#include <QImage>
#include <QMap>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QTest>

#include "common/AppError.h"
#include "common/Common.h"
#include "common/Money.h"
#include "common/UiLanguage.h"
#include "documents/model/DokumentDM.h"
#include "drawing/Layout.h"
#include "drawing/Uokno.h"
#include "platform/db/Database.h"
#include "platform/db/SqlScript.h"
#include "platform/ini/IniFile.h"
#include "platform/richtext/DocumentIO.h"
#include "platform/richtext/Paginator.h"
#include "platform/richtext/RichPreview.h"
#include "platform/ui/MessageService.h"
#include "printing/PrintDialog.h"
#include "printing/UDokPrint.h"
#include "support/FixedClock.h"
#include "support/TestDatabase.h"
#include "support/RysunekOkna.h"

using testing_support::TestDatabase;

namespace {

// Runs an outside tool and returns its standard output. If it has not finished within 60 seconds
// it is killed and the test is marked as failed, but the empty result lets the caller go on, so
// the message about the tool stands next to the checks that then fail.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Page texts of a PDF, split at form feeds.
QStringList pdfPages(const QString& path)
{
    // The tool ends each page with a form feed, so the split leaves an empty piece after the last
    // page, which is dropped here. A page without text would be dropped as well; where page
    // numbers must hold, the recorded printout test splits for itself. The layout switch keeps the
    // cells of a table row on one line.
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
        .split(QLatin1Char('\f'), Qt::SkipEmptyParts);
}

// The body comes first, then a line HEADER, then the page header of the first section. Callers cut
// the result at that word to look at the header alone.
QString docxText(const QString& path)
{
    // Every paragraph in document order (table cells included), read by python-docx.
    const QString script = QStringLiteral(
        "import sys, docx\n"
        "d = docx.Document(sys.argv[1])\n"
        "W = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'\n"
        "def text(el):\n"
        "    for p in el.iter(W + 'p'): print(''.join(t.text or '' for t in p.iter(W + 't')))\n"
        "text(d.element.body)\n"
        "print('HEADER')\n"
        "text(d.sections[0].header._element)\n");
    return run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
}

// Returns the same shape as docxText, body, HEADER line and page header, so the checks on both
// formats can share one piece of code.
QString rtfText(const QString& path)
{
    richtext::RichDocument doc;
    richtext::loadRtfFile(doc, path);
    return richtext::plainText(doc.body()) + QStringLiteral("\nHEADER\n") + richtext::plainText(doc.header());
}

// Makes the RTF bytes that the tests store as templates or write to files, using the style sheet
// of the template editor. A text of three blanks gives valid RTF that holds nothing to print,
// which one of the intro cases depends on.
QByteArray rtfOf(const QString& text)
{
    richtext::RichDocument doc(richtext::StyleSheet::templateEditor());
    richtext::Builder(doc).addText(text, 0, 0);
    return richtext::writeRtf(doc);
}

// One open document module on its own connection.
struct OpenDoc {
    // Each member is built from the one before it: services from the connection, context from the
    // services, module from the context. They are initialised in the order of declaration, so that
    // order must not change; destruction runs backwards and closes the connection last.
    explicit OpenDoc(const TestDatabase& copy) : db(copy.connect()), main(*db), ctx(main), dm(ctx) {}
    std::unique_ptr<zdb::Database> db;
    TDokumentMainServices main;
    TDokumentContext ctx;
    TFDokumentDM dm;
};

// Gives each test its own database copy, temporary folder and open document module. The interface
// language, the language file and the user's options are program-wide, so SetUp keeps the old
// values and TearDown puts them back.
class DokPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedLanguage = UiLanguageCode;
        savedLng = LngIni;
        savedUser = UserIni;
        UiLanguageCode = QStringLiteral("PL");
        LngIni = platform::IniFile::open(QStringLiteral(ZORVA_SOURCE_DIR) + "/resources/ZORVA500.LNG");
        // The options file starts out empty in the test folder, so an option has its default until
        // a test writes it. It is also the one file that the checks for leftover files have to
        // leave out.
        UserIni = platform::IniFile::open(dir.filePath(QStringLiteral("user.ini")));
        ProgramMoneyFormat() = MoneyFormat();
        doc = std::make_unique<OpenDoc>(copy);
    }
    void TearDown() override
    {
        // The document module goes first, while the test's language and option files are still in
        // place; only then do the old ones return.
        doc.reset();
        UiLanguageCode = savedLanguage;
        LngIni = savedLng;
        UserIni = savedUser;
    }

    // Opens a document in the module, with `language` as the document language.
    DokPrintSources open(int dokumentId, const QString& language = QStringLiteral("PL"))
    {
        // The document is loaded first, then the language table is moved to the row of the
        // document's language, because the default templates are taken from the current row. The
        // sources point to datasets of this module, so they follow a later open call and must not
        // be used after the module is gone.
        doc->dm.OpenTables(dokumentId, language);
        EXPECT_TRUE(doc->main.Jezyk_IBQ().locate(QStringLiteral("JEZYK"), language));
        return DokPrintSources::fromModule(doc->dm);
    }
    void setBlob(const QString& table, const QString& column, const QString& where, const QVariant& value)
    {
        // Table, column and condition are pasted into the statement and only the value is bound,
        // which lets it hold raw RTF bytes or NULL. The language table is reopened so that the
        // module sees the new template. A changed document is loaded by the next call of open, so
        // setBlob belongs before it.
        doc->db->executeSql(QStringLiteral("update %1 set %2 = :V where %3").arg(table, column, where),
                            {{QStringLiteral("V"), value}});
        doc->main.Jezyk_IBQ().reopen();
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Answers the save dialog with `name` (in the test folder); an empty name cancels.
    static void answerSave(DokPrintEngine& e, const QString& chosen, QString* preset = nullptr)
    {
        // The name is captured by value, so the answer outlives this call and serves each later
        // dialog of the engine. The preset, if asked for, is written through a pointer and must
        // live as long as the engine is used. An empty name returns false, which is how a
        // cancelled dialog reports itself.
        e.dialogs.saveFileName = [chosen, preset](SaveDialogKind, const QString& p, QString& out) {
            if (preset) *preset = p;
            out = chosen;
            return !chosen.isEmpty();
        };
    }
    // Answers the print dialog by printing into a PDF file.
    static void answerPrint(DokPrintEngine& e, const QString& pdf, PrintChoice answer = {}, int* asked = nullptr)
    {
        // Checks first that the dialog is offered the full range, from 1 to the page count, then
        // turns the printer into a PDF writer so nothing reaches a real device. Last it replaces
        // the choice by the test's answer. An empty file name stands for Cancel; asked counts the
        // calls.
        e.dialogs.choosePrinter = [pdf, answer, asked](QPrinter& printer, int pages, PrintChoice& choice) {
            if (asked) ++*asked;
            EXPECT_EQ(choice.fromPage, 1);
            EXPECT_EQ(choice.toPage, pages);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            choice = answer;
            return !pdf.isEmpty();
        };
    }

    QTemporaryDir dir;
    TestDatabase copy;
    std::unique_ptr<OpenDoc> doc;
    QString savedLanguage;
    std::shared_ptr<platform::IniFile> savedLng, savedUser;
};

// Offer 1/OF of the demo data: two windows (5 % group discount) and an add-on
// at 23 %, a service at 8 %, with margin (the default price option).
const QStringList kOfferTexts = {
    QStringLiteral("Oferta nr 1/OF"), QStringLiteral("Budmax Sp. z o.o."), QStringLiteral("Podsumowanie"),
    QStringLiteral("Razem"), QStringLiteral("23,00 %"), QStringLiteral("8,00 %"),
    QStringLiteral("6 805,70 PLN"), QStringLiteral("1 484,31 PLN"), QStringLiteral("8 290,01 PLN")};

// Each mode is run with a new engine on the same sources, and the result is read back by a reader
// that fits its format. The expected amounts belong together: 6 805,70 net and 1 484,31 VAT make 8
// 290,01 gross.
TEST_F(DokPrintTest, EveryOutputModeWritesTheOfferEndToEnd)
{
    enum class Reader { Model, Pdf, Docx, Rtf };
    struct Case {
        TprintMode mode;
        const char* fileName;   // FileName for the direct modes, the dialog's answer otherwise
        Reader reader;
        bool pageCount;         // the page header shows "/ count"
    } cases[] = {
        {pmTest, "", Reader::Model, false},
        {pmPreview, "", Reader::Model, true},
        {pmPrint, "printed.pdf", Reader::Pdf, true},
        {pmSaveDoc, "direct.docx", Reader::Docx, false},
        {pmSaveDocOpenDialog, "chosen.docx", Reader::Docx, false},
        {pmSaveDocOpenDialog, "chosen.RTF", Reader::Rtf, false},
        {pmSavePdf, "direct.pdf", Reader::Pdf, true},
        {pmSavePdfOpenDialog, "chosen.pdf", Reader::Pdf, true},
    };
    const DokPrintSources src = open(200);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fileName) + " mode " + std::to_string(c.mode));
        const QString file = *c.fileName ? path(QString::fromLatin1(c.fileName)) : QString();
        DokPrintEngine e(src);
        e.SetTypWydruku(tdOferta);
        e.tytul = QStringLiteral("Oferta 1/OF");
        const bool dialog = c.mode == pmSaveDocOpenDialog || c.mode == pmSavePdfOpenDialog;
        if (dialog) {
            // The preset name differs from the name the dialog answers, so the check after
            // printing can tell whether FileName took over the user's choice.
            e.FileName = path(QStringLiteral("preset.docx"));
            answerSave(e, file);
        } else if (c.mode == pmPrint) {
            answerPrint(e, file);
        } else {
            e.FileName = file;
        }
        e.drukuj(c.mode);
        // The page count is known in each mode, also in those that write no file, and is the same
        // for all of them.
        EXPECT_EQ(e.pageCount(), 2);
        if (dialog)
            EXPECT_EQ(e.FileName, file);

        QString text;
        switch (c.reader) {
        case Reader::Model:
            text = richtext::plainText(e.rv().body());
            break;
        case Reader::Pdf: {
            // Asserted before the texts are joined: the counter in the header is looked for in the
            // joined text, so a missing page would otherwise show up as a confusing text error.
            const QStringList pages = pdfPages(file);
            ASSERT_EQ(pages.size(), 2);
            text = pages.join(QLatin1Char('\n'));
            // The page header: page number, the count where the pages are drawn.
            EXPECT_EQ(text.contains(QRegularExpression(QStringLiteral("\\b1/ 2\\b"))), c.pageCount) << text.left(400).toStdString();
            break;
        }
        case Reader::Docx:
            text = docxText(file);
            break;
        case Reader::Rtf:
            text = rtfText(file);
            break;
        }
        for (const QString& want : kOfferTexts)
            EXPECT_TRUE(text.contains(want)) << want.toStdString() << "\n" << text.toStdString();
        // An offer has no payment block.
        EXPECT_FALSE(text.contains(QStringLiteral("Wartość zamówienia:")));
        // Takes the part behind the HEADER line, so the document number has to be in the page
        // header; the same number in the title of the body would not be enough.
        if (c.reader == Reader::Docx || c.reader == Reader::Rtf)
            EXPECT_TRUE(text.section(QStringLiteral("HEADER"), 1).contains(QStringLiteral("1/OF")));
    }
    // Every file mode wrote exactly its own file: no temporary or intermediate files.
    QStringList files = QDir(dir.path()).entryList(QDir::Files);
    files.removeAll(QStringLiteral("user.ini"));
    files.sort();
    // The sort goes by character code, which puts chosen.RTF before chosen.docx. The name
    // preset.docx is missing from the list because it was only offered and then replaced.
    EXPECT_EQ(files, QStringList({"chosen.RTF", "chosen.docx", "chosen.pdf", "direct.docx", "direct.pdf",
                                  "printed.pdf"}));
}

// The payment block subtracts the advance from the gross value: 5 690,85 less 1 000,00 leaves 4
// 690,85. The totals of the engine are checked beside the printed text, so a formatting error and
// a calculation error can be told apart.
TEST_F(DokPrintTest, OrderGetsItsPaymentBlockWithTheAdvance)
{
    DokPrintEngine e(open(201));
    e.SetTypWydruku(tdZamowienie);
    e.drukuj(pmTest);
    const QString text = richtext::plainText(e.rv().body());
    for (const char* want : {"Zamówienie nr 1/ZAM", "Jan Kowalski", "Wartość zamówienia:", "5 690,85 PLN", "Zaliczka:",
                             "1 000,00 PLN", "Pozostaje do zapłaty:", "4 690,85 PLN", "Sposób zapłaty:   gotówka"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << "\n" << text.toStdString();
    EXPECT_EQ(e.totals().Okna.Ilosc, 2);
    // The raw value counts ten-thousandths, so 46709200 is 4 670,92.
    EXPECT_EQ(e.totals().Dokument.netto_z_marza(), Currency::fromRaw(46709200));   // 4 670,92
}

// The figures can be worked out by hand. Ten percent off 6 805,70 leaves 6 125,13, and off 8
// 290,01 it leaves 7 461,01. At the rate 4.28 the first net total is 1 590,12 EUR and the
// discounted gross 1 743,23 EUR.
TEST_F(DokPrintTest, SummaryShowsTheDocumentDiscountAndTheSecondCurrency)
{
    doc->db->executeSql(QStringLiteral("insert into RABAT (RABAT_ID, RABAT, NAZWA, TYP, DOKUMENT_ID) "
                                       "values (9001, -10, 'Rabat roczny', 0, 200)"));
    doc->db->executeSql(QStringLiteral("update USTAWIENIA set WALUTA2 = 'EUR'"));
    // The settings were already loaded when the fixture opened its module; without this the second
    // currency written just before would not be seen.
    doc->main.Ustawienia_IBQ().reopen();
    UserIni->writeBool(QStringLiteral("opcjeoferta"), QStringLiteral("ceny_waluta_dodatkowa"), true);
    DokPrintEngine e(open(200));
    e.SetTypWydruku(tdOferta);
    e.drukuj(pmTest);
    const QString text = richtext::plainText(e.rv().body());
    // Totals, the discount, the totals after it; each total with its amount in EUR (rate 4.28).
    const QStringList order = {"Razem", "6 805,70 PLN", "1 590,12 EUR", "8 290,01 PLN", "1 936,92 EUR",
                               "Rabat roczny", "-10 %", "Razem", "6 125,13 PLN", "7 461,01 PLN", "1 743,23 EUR"};
    qsizetype at = 0;
    // The search goes on behind the last text found, so the second "Razem" has to stand after the
    // discount and cannot match the first. When a text is missing the position stays where it was,
    // and the rest of the list is still checked.
    for (const QString& want : order) {
        const qsizetype found = text.indexOf(want, at);
        EXPECT_GE(found, 0) << want.toStdString() << " after " << at << "\n" << text.toStdString();
        if (found >= 0)
            at = found + want.size();
    }
}

// The intro comes from the document if it holds something to print, otherwise from the language
// row. A stored text that is not RTF is printed as plain text and reported by a warning that names
// its field. The header and ending blocks are the same in the four cases and serve as marks for
// the order.
TEST_F(DokPrintTest, TemplateBlocksComeFromTheDocumentOrTheLanguageAndAreNeverRewritten)
{
    struct Case {
        const char* name;
        QVariant jezykWstep;   // OFERTA_WSTEP of the language row
        QVariant dokWstep;     // WSTEP of the document
        const char* printed;
        const char* notPrinted;
        const char* warnedField;   // a warning names this field; null: no warning
    } cases[] = {
        {"own intro wins", rtfOf(QStringLiteral("Domyślny wstęp")), rtfOf(QStringLiteral("Własny wstęp")),
         "Własny wstęp", "Domyślny wstęp", nullptr},
        {"blank own intro counts as none", rtfOf(QStringLiteral("Domyślny wstęp")), rtfOf(QStringLiteral("   ")),
         "Domyślny wstęp", "Własny", nullptr},
        {"default that is not RTF", QByteArray("Zwykly wstep\r\nw dwoch liniach"), QVariant(),
         "w dwoch liniach", "rtf", "OFERTA_WSTEP"},
        {"own intro that is not RTF", rtfOf(QStringLiteral("Domyślny wstęp")), QByteArray("Wlasny zwykly tekst"),
         "Wlasny zwykly tekst", "Domyślny", "WSTEP"},
    };
    setBlob("JEZYK", "OFERTA_NAGLOWEK", "JEZYK = 'PL'", rtfOf(QStringLiteral("Nagłówek oferty")));
    setBlob("JEZYK", "OFERTA_ZAKONCZ", "JEZYK = 'PL'", rtfOf(QStringLiteral("Zakończenie oferty")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setBlob("JEZYK", "OFERTA_WSTEP", "JEZYK = 'PL'", c.jezykWstep);
        setBlob("DOKUMENT", "WSTEP", "DOKUMENT_ID = 200", c.dokWstep);
        // A new recorder for each case, so a warning of one case cannot be counted in the next.
        platform::RecordingMessageService messages;
        QString text;
        {
            DokPrintEngine e(open(200));
            e.SetTypWydruku(tdOferta);
            e.drukuj(pmTest);
            text = richtext::plainText(e.rv().body());
        }
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.printed))) << text.toStdString();
        EXPECT_FALSE(text.contains(QString::fromUtf8(c.notPrinted))) << text.toStdString();
        // Header block first, then the intro, the totals and the ending.
        const QList<qsizetype> order = {text.indexOf(QString::fromUtf8("Nagłówek oferty")),
                                        text.indexOf(QString::fromUtf8(c.printed)),
                                        text.indexOf(QStringLiteral("Podsumowanie")),
                                        text.indexOf(QString::fromUtf8("Zakończenie oferty"))};
        // A text that is not found has position -1. It would either stand first or break the
        // rising order, so these two conditions together also prove that the four texts are there.
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end()) && order[0] >= 0) << text.toStdString();
        if (c.warnedField) {
            // The field name is searched with its quotation marks. Without them a warning about
            // OFERTA_WSTEP would also pass for one about WSTEP.
            ASSERT_EQ(messages.messages.size(), 1u);
            EXPECT_EQ(messages.messages[0].icon, platform::MessageIcon::Warning);
            EXPECT_TRUE(messages.messages[0].text.contains(QStringLiteral("\"%1\"").arg(QString::fromLatin1(c.warnedField))))
                << messages.messages[0].text.toStdString();
        } else {
            EXPECT_TRUE(messages.messages.empty());
        }
        // Printing reads the stored texts and never writes them back.
        EXPECT_EQ(doc->db->queryValue(QStringLiteral("select OFERTA_WSTEP from JEZYK where JEZYK = 'PL'")).toByteArray(),
                  c.jezykWstep.toByteArray());
        EXPECT_EQ(doc->db->queryValue(QStringLiteral("select WSTEP from DOKUMENT where DOKUMENT_ID = 200")).toByteArray(),
                  c.dokWstep.toByteArray());
    }
}

// Two languages are at work at once: the printout follows the document, while messages and windows
// follow the user. Both directions are tried, with the user's language checked after building the
// window, after a failed save, after the window is gone and after an error during composition.
TEST_F(DokPrintTest, FixedTextsFollowTheDocumentLanguageAndTheInterfaceComesBackEvenAfterAnError)
{
    struct Case {
        const char* ui;
        const char* document;
        QStringList printed;   // fixed texts in the document's language
        const char* error;     // the unknown-extension message, in the user's language
        const char* damaged;   // the damaged-template message, in the user's language
    } cases[] = {
        {"PL", "EN", {"Offer", "Total", "Summary", "Net value"}, "Nie zapisano pliku", "jest uszkodzony"},
        {"EN", "PL", {"Oferta", "Razem", "Podsumowanie", "Wartość netto"}, "was not saved", "is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        UiLanguageCode = QString::fromLatin1(c.ui);
        const QString bad = path(QStringLiteral("offer.txt"));
        {
            TFDokPrint form(nullptr, open(200, QString::fromLatin1(c.document)));
            // The open preview leaves the other windows in the user's language.
            EXPECT_EQ(UiLanguageCode, QString::fromLatin1(c.ui));
            form.SetTypWydruku(tdOferta);
            form.drukuj(pmTest);
            const QString text = richtext::plainText(form.engine().rv().body());
            for (const QString& want : c.printed)
                EXPECT_TRUE(text.contains(want)) << want.toStdString() << "\n" << text.toStdString();

            // Saving under an unknown extension says so, writes nothing and keeps the name.
            answerSave(form.engine(), bad);
            // The error is expected after the dialog has given its answer. ADD_FAILURE is reached
            // only if drukuj returns normally, and an error of another type than AppError is not
            // caught here and fails the test.
            try {
                form.drukuj(pmSaveDocOpenDialog);
                ADD_FAILURE() << "no error for an unknown extension";
            } catch (const AppError& e) {
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.error))) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(bad));
            }
            EXPECT_FALSE(QFile::exists(bad));
            // The chosen name is kept although nothing was written, so the window still holds what
            // the user picked.
            EXPECT_EQ(form.FileName, bad);
            EXPECT_EQ(UiLanguageCode, QString::fromLatin1(c.ui));
        }
        EXPECT_EQ(UiLanguageCode, QString::fromLatin1(c.ui));

        // A damaged template stops the composition with an error naming it; the
        // interface language comes back as the error leaves the engine.
        setBlob("JEZYK", "OFERTA_ZAKONCZ", "1 = 1", QByteArray("{\\rtf1 ") + QByteArray(400, '{'));
        // The condition 1 = 1 put the damaged text into each language row, so it is met whichever
        // language the document has. It begins as RTF and then opens 400 groups it never closes;
        // because of that beginning it is an error and is not taken for plain text as in the intro
        // cases.
        try {
            DokPrintEngine e(open(200, QString::fromLatin1(c.document)));
            e.SetTypWydruku(tdOferta);
            e.drukuj(pmPreview);
            ADD_FAILURE() << "no error for a damaged template";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("OFERTA_ZAKONCZ"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.damaged))) << e.message().toStdString();
        }
        EXPECT_EQ(UiLanguageCode, QString::fromLatin1(c.ui));
        // Sets the template back to NULL, as the next pass composes the offer without an error
        // first.
        setBlob("JEZYK", "OFERTA_ZAKONCZ", "1 = 1", QVariant());
    }
}

// The view text of a window is worked out in the language in force when it is read. The list on
// screen and the printout read it from the same dataset, so texts made for the one must not stay
// behind in the other.
TEST_F(DokPrintTest, TheWindowsKeepTheUserLanguageWhileAndAfterThePrintoutIsComposed)
{
    struct Case {
        const char* ui;
        const char* document;
        const char* printed;   // the view of a window on the printout
        const char* shown;     // and in the window list after it
    } cases[] = {
        {"EN", "PL", "Widok od", "View from"},
        {"PL", "EN", "View from", "Widok od"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ui);
        UiLanguageCode = QString::fromLatin1(c.ui);
        const DokPrintSources src = open(200, QString::fromLatin1(c.document));
        // The reference is to the dataset the engine will print from, not to a copy. Reading the
        // views before the printout is what could leave texts in the user's language behind for
        // the engine to pick up.
        zdb::Dataset& okna = *src.okno;
        ASSERT_FALSE(okna.isEmpty());
        // The list shows its windows before the printout, as the window does.
        for (okna.first(); !okna.eof(); okna.next()) okna.field(QStringLiteral("_widok")).asString();
        DokPrintEngine e(src);
        e.SetTypWydruku(tdOferta);
        QString askedIn;
        // Notes the language at the moment the dialog opens and then cancels. An AppError from the
        // save is accepted further down, because this test is about the language alone.
        e.dialogs.saveFileName = [&askedIn](SaveDialogKind, const QString&, QString&) {
            askedIn = UiLanguageCode;
            return false;
        };
        e.drukuj(pmPreview);
        EXPECT_EQ(UiLanguageCode, QString::fromLatin1(c.ui));
        EXPECT_TRUE(richtext::plainText(e.rv().body()).contains(QString::fromUtf8(c.printed)));
        // Windows without a view text are passed over, so the counter is needed to show that at
        // least one was really compared.
        int views = 0;
        for (okna.first(); !okna.eof(); okna.next()) {
            const QString widok = okna.field(QStringLiteral("_widok")).asString();
            if (widok.isEmpty()) continue;
            ++views;
            EXPECT_TRUE(widok.startsWith(QString::fromUtf8(c.shown))) << widok.toStdString();
        }
        EXPECT_GT(views, 0);
        // The save dialog opens in the user's language too.
        try {
            e.drukuj(pmSaveDocOpenDialog);
        } catch (const AppError&) {
        }
        EXPECT_EQ(askedIn, QString::fromLatin1(c.ui));
    }
}

// Goes through the ways a save can come to nothing: cancelled in the dialog, no file name in a
// direct mode, and a folder that does not exist. The first is a normal return, the other two raise
// an AppError, and none leaves a file.
TEST_F(DokPrintTest, CancelledDialogsAndMissingFileNamesWriteNothing)
{
    const DokPrintSources src = open(200);
    for (TprintMode mode : {pmSaveDocOpenDialog, pmSavePdfOpenDialog}) {
        DokPrintEngine e(src);
        e.SetTypWydruku(tdOferta);
        // The name has a PDF extension in both modes. It must be offered as it stands and still be
        // there after the cancel, even for the document dialog.
        e.FileName = path(QStringLiteral("kept.pdf"));
        QString preset;
        answerSave(e, QString(), &preset);
        e.drukuj(mode);
        EXPECT_EQ(preset, path(QStringLiteral("kept.pdf")));
        EXPECT_EQ(e.FileName, path(QStringLiteral("kept.pdf")));
    }
    for (TprintMode mode : {pmSaveDoc, pmSavePdf}) {
        DokPrintEngine e(src);
        e.SetTypWydruku(tdOferta);
        EXPECT_THROW(e.drukuj(mode), AppError);
    }
    DokPrintEngine e(src);
    e.SetTypWydruku(tdOferta);
    e.FileName = path(QStringLiteral("no/such/folder/x.pdf"));
    EXPECT_THROW(e.drukuj(pmSavePdf), AppError);
    QStringList files = QDir(dir.path()).entryList(QDir::Files);
    files.removeAll(QStringLiteral("user.ini"));
    EXPECT_TRUE(files.isEmpty()) << files.join(' ').toStdString();
}

// The demo offer's VAT summary goes on over the page end: the page it goes on
// to shows the summary's heading again above its rows, with and without a
// document discount, and no page ends with the heading alone.
TEST_F(DokPrintTest, TheSummaryGoingOnToTheNextPageRepeatsItsHeading)
{
    // The column gaps vary in the extracted text, so any run of blanks is accepted between the
    // words of the heading.
    const QString heading = QString::fromUtf8("Podsumowanie\\s+Wartość netto\\s+VAT\\s+Wartość brutto");
    // Matches the VAT rates, such as "23,00 %". A document discount is printed without decimals,
    // as "-3 %", and so cannot be mistaken for a rate row.
    const QRegularExpression rate(QStringLiteral("\\d+,00 %"));
    // The order of the passes matters: the discount is written to the database shared by both, so
    // the pass without it has to come first.
    for (const bool discount : {false, true}) {
        SCOPED_TRACE(discount);
        if (discount)
            doc->db->executeSql(QStringLiteral("insert into RABAT (RABAT_ID, RABAT, NAZWA, TYP, DOKUMENT_ID) "
                                               "values (9101, -3, 'Rabat na całą ofertę', 0, 200)"));
        DokPrintEngine e(open(200));
        e.SetTypWydruku(tdOferta);
        e.FileName = path(QStringLiteral("offer%1.pdf").arg(discount));
        e.drukuj(pmSavePdf);
        const QStringList pages = pdfPages(e.FileName);
        ASSERT_EQ(pages.size(), 2);
        // Page 1 ends inside the summary, page 2 goes on with it.
        ASSERT_TRUE(pages[0].contains(QRegularExpression(heading))) << pages[0].toStdString();
        const QString goesOn = pages[1];
        const qsizetype head = goesOn.indexOf(QRegularExpression(heading));
        ASSERT_GE(head, 0) << goesOn.toStdString();
        // A text that is missing has position -1, and a heading at 0 or later is not less than
        // that, so these comparisons fail as well when page 2 has no rate row or no total.
        EXPECT_LT(head, goesOn.indexOf(rate));
        EXPECT_LT(head, goesOn.indexOf(QStringLiteral("8 290,01 PLN")));
        // The heading on page 1 has rate rows under it.
        EXPECT_GT(pages[0].lastIndexOf(rate), pages[0].lastIndexOf(QRegularExpression(heading)));
        if (discount)
            EXPECT_TRUE(pages.join(QLatin1Char('\n')).contains(QString::fromUtf8("Rabat na całą ofertę")));
    }
}

TEST_F(DokPrintTest, PrintDialogRangesAndTheEmptyPrintout)
{
    // The VAT summary on a page of its own makes two pages.
    UserIni->writeBool(QStringLiteral("opcjeoferta"), QStringLiteral("podsumowanie_na_osobnej_stronie"), true);
    // The expected page counts follow from the answer: pages 2 to 2 print one page, the same range
    // in two copies prints two. A selection is confirmed but prints nothing, as the printout has
    // no selected part.
    struct Case {
        const char* name;
        PrintChoice answer;
        bool confirmed;
        int pages;   // printed pages; 0: no file
    } cases[] = {
        {"all pages", {PrintChoice::AllPages, 1, 2, 1, true}, true, 2},
        {"page range", {PrintChoice::PageRange, 2, 2, 1, true}, true, 1},
        {"two copies", {PrintChoice::PageRange, 2, 2, 2, true}, true, 2},
        {"selection", {PrintChoice::Selection, 1, 2, 1, true}, true, 0},
        {"cancelled", {}, false, 0},
    };
    const DokPrintSources src = open(200);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString pdf = path(QStringLiteral("print%1.pdf").arg(n++));
        DokPrintEngine e(src);
        e.SetTypWydruku(tdOferta);
        e.tytul = QStringLiteral("Oferta 1/OF");
        answerPrint(e, c.confirmed ? pdf : QString(), c.answer);
        e.drukuj(pmPrint);
        EXPECT_EQ(e.pageCount(), 2);
        if (c.pages == 0) {
            EXPECT_FALSE(QFile::exists(pdf));
            continue;
        }
        const QStringList pages = pdfPages(pdf);
        ASSERT_EQ(pages.size(), c.pages);
        // Each printed case ends with page 2, and its header still reads "2/ 2". The count is that
        // of the whole document, not of the pages chosen.
        EXPECT_TRUE(pages.last().contains(QStringLiteral("2/ 2"))) << pages.last().toStdString();
        EXPECT_TRUE(pages.last().contains(QStringLiteral("Podsumowanie")));
    }
    // A contract without a text is empty: no dialog, nothing printed.
    DokPrintEngine e(src);
    e.SetTypWydruku(tdUmowa);
    int asked = 0;
    // The counter shows that an empty printout is noticed before the dialog: asked stays 0, so the
    // user is not offered a range of no pages.
    answerPrint(e, path(QStringLiteral("invoice.pdf")), {}, &asked);
    e.drukuj(pmPrint);
    EXPECT_TRUE(e.rv().isEmpty());
    EXPECT_EQ(asked, 0);
}

// The three kinds share one document but take their blocks from different places: the contract
// text from the document itself, the header and footer of invoice and delivery note from the
// language row. The templates are stored before open, so the sources already hold them.
TEST_F(DokPrintTest, ContractInvoiceAndDeliveryNotePrintTheirOwnBlocks)
{
    setBlob("DOKUMENT", "UMOWA", "DOKUMENT_ID = 200", rtfOf(QString::fromUtf8("Treść umowy nr 7")));
    setBlob("JEZYK", "FAKTURA_NAGLOWEK", "JEZYK = 'PL'", rtfOf(QString::fromUtf8("Nagłówek faktury")));
    setBlob("JEZYK", "FAKTURA_STOPKA", "JEZYK = 'PL'", rtfOf(QStringLiteral("Stopka faktury")));
    setBlob("JEZYK", "WZ_NAGLOWEK", "JEZYK = 'PL'", rtfOf(QString::fromUtf8("Nagłówek WZ")));
    setBlob("JEZYK", "WZ_STOPKA", "JEZYK = 'PL'", rtfOf(QStringLiteral("Stopka WZ")));
    struct Case {
        TTypDok kind;
        QString body;          // the whole printout; for invoices its start and its end
        QString pageHeader;    // the page header's texts; empty: no page header
        QString end;
    } cases[] = {
        {tdUmowa, QString::fromUtf8("Treść umowy nr 7"), QStringLiteral("#\n\n\n\n1/OF"), QString()},   // page number, two empty lines, no kind name
        {tdFaktura, QString::fromUtf8("Nagłówek faktury\nLp"), QString(), QStringLiteral("Stopka faktury")},
        {tdWz, QString::fromUtf8("Nagłówek WZ\nLp"), QString(), QStringLiteral("Stopka WZ")},
    };
    const DokPrintSources src = open(200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        DokPrintEngine e(src);
        e.SetTypWydruku(c.kind);
        e.drukuj(pmTest);
        const QString body = richtext::plainText(e.rv().body()).trimmed();
        // An empty end marks the contract, whose body is compared whole. For the other kinds the
        // lines table lies between start and end and is left out of the comparison.
        if (c.end.isEmpty()) {
            EXPECT_EQ(body, c.body);
        } else {
            // Header block, the lines table, footer block.
            EXPECT_TRUE(body.startsWith(c.body)) << body.toStdString();
            EXPECT_TRUE(body.endsWith(c.end)) << body.toStdString();
        }
        const QString header = richtext::plainText(e.rv().header());
        if (c.pageHeader.isEmpty())
            EXPECT_TRUE(header.trimmed().isEmpty()) << header.toStdString();
        else
            EXPECT_TRUE(header.contains(c.pageHeader)) << header.toStdString();
    }
}

TEST_F(DokPrintTest, OptionsAreReadFromTheSectionOfTheKindWithItsRestrictions)
{
    using Getter = bool (DokPrintEngine::*)() const;
    // Each row names one option and what the engine makes of it for one kind. Three rules show up:
    // an option counts only in the section of its kind, the contract reads the order's section,
    // and some kinds override what is written, such as a margin that stays off for production even
    // when set to true.
    struct Case {
        const char* name;
        int dokument;
        TTypDok kind;
        const char* section;   // written before the engine reads; null: nothing written
        const char* key;
        bool value;
        Getter getter;
        bool expected;
    } cases[] = {
        {"defaults", 200, tdOferta, nullptr, nullptr, false, &DokPrintEngine::DrukujCenyMarza, true},
        {"default off", 200, tdOferta, nullptr, nullptr, false, &DokPrintEngine::DrukujSymbol, false},
        {"own section", 200, tdOferta, "opcjeoferta", "symbol", true, &DokPrintEngine::DrukujSymbol, true},
        {"other kind's section", 200, tdOferta, "opcjezam", "symbol", true, &DokPrintEngine::DrukujSymbol, false},
        {"no margin for production", 201, tdZlecenie, "opcjezlec", "ceny_marza", true, &DokPrintEngine::DrukujCenyMarza, false},
        {"list prices only for production", 200, tdOferta, "opcjeoferta", "ceny_cen", true, &DokPrintEngine::DrukujCenyCen, false},
        {"list prices in production", 201, tdZlecenie, "opcjezlec", "ceny_cen", true, &DokPrintEngine::DrukujCenyCen, true},
        {"contract uses the order's", 200, tdUmowa, "opcjezam", "naglowekstr", false, &DokPrintEngine::DrukujNaglowekStr, false},
        {"invoice has none", 200, tdFaktura, "opcjeoferta", "wstep", false, &DokPrintEngine::DrukujWstep, true},
        {"offer add-ons", 200, tdOferta, nullptr, nullptr, false, &DokPrintEngine::DrukowacDodatki, true},
        {"order without add-ons", 201, tdZamowienie, nullptr, nullptr, false, &DokPrintEngine::DrukowacDodatki, false},
        {"order services counted", 201, tdZamowienie, nullptr, nullptr, false, &DokPrintEngine::DrukowacUslugi, true},
        {"production order: no services", 201, tdZlecenie, nullptr, nullptr, false, &DokPrintEngine::DrukowacUslugi, false},
        {"service order: no windows", 201, tdZamUslug, nullptr, nullptr, false, &DokPrintEngine::DrukowacOkna, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets an options file of its own. With a shared one, a switch written for one
        // case would still be on in the next and the default cases would no longer test defaults.
        UserIni = platform::IniFile::open(path(QStringLiteral("options-%1.ini").arg(QString::fromUtf8(c.name))));
        if (c.section)
            UserIni->writeBool(QString::fromLatin1(c.section), QString::fromLatin1(c.key), c.value);
        DokPrintEngine e(open(c.dokument));
        e.SetTypWydruku(c.kind);
        // The parentheses are needed, since a call binds tighter than the access through a member
        // pointer.
        EXPECT_EQ((e.*c.getter)(), c.expected);
    }
}

TEST_F(DokPrintTest, WithoutPricesAnOrderHasNoSummaryAndNoPaymentBlock)
{
    UserIni->writeBool(QStringLiteral("opcjezam"), QStringLiteral("ceny"), false);
    // The demo ending states the order's value through its markers.
    UserIni->writeBool(QStringLiteral("opcjezam"), QStringLiteral("zakonczenie"), false);
    DokPrintEngine e(open(201));
    e.SetTypWydruku(tdZamowienie);
    e.drukuj(pmTest);
    const QString text = richtext::plainText(e.rv().body());
    EXPECT_TRUE(text.contains(QStringLiteral("Jan Kowalski")));
    // The currency sign is the broadest of these: its absence means that no amount is left
    // anywhere in the body.
    for (const char* absent : {"Podsumowanie", "Razem", "Wartość zamówienia:", "PLN"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(absent))) << absent;
}

// The PDF saved from the document window's "PDF" action reads as the pages
// the preview window shows: the same page header on every page (the firm's
// line as text, the page number and count) over the same body.
TEST_F(DokPrintTest, PdfPagesReadAsThePreviewsWithTheFirmLineAsText)
{
    UserIni->writeBool(QStringLiteral("opcjeoferta"), QStringLiteral("podsumowanie_na_osobnej_stronie"), true);
    const DokPrintSources src = open(200);
    // This window is given the preview mode and the second one the direct PDF mode, both from the
    // same sources. What they produce must therefore differ by the way of output only.
    TFDokPrint preview(nullptr, src);
    preview.SetTypWydruku(tdOferta);
    preview.drukuj(pmPreview);
    ASSERT_EQ(preview.statusText(), QStringLiteral("Str. 1 / 2"));
    // What the preview paints, page by page, as text.
    const QString shown = path(QStringLiteral("shown.pdf"));
    // Writes the pages the open preview paints to a PDF, so both sides go through the same text
    // extraction and can be compared as text.
    richtext::writePdf(preview.engine().pages(), shown);

    TFDokPrint saved(nullptr, src);
    saved.SetTypWydruku(tdOferta);
    saved.FileName = path(QStringLiteral("saved.pdf"));
    saved.drukuj(pmSavePdf);
    const QStringList want = pdfPages(shown), got = pdfPages(saved.FileName);
    ASSERT_EQ(got.size(), 2);
    ASSERT_EQ(want.size(), 2);
    for (int i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].toStdString(), want[i].toStdString());
        EXPECT_TRUE(got[i].contains(QString::fromUtf8("Okna Demo Sp. z o.o., ul. Szklana 12, 60-101 Poznań"))) << i;
        // Looks for the counter of this very page, "1/ 2" and then "2/ 2"; the word boundary in
        // front keeps a number such as 11/ 2 from passing.
        EXPECT_TRUE(got[i].contains(QRegularExpression(QStringLiteral("\\b%1/ 2\\b").arg(i + 1)))) << i;
    }
}

// Uses the window first without showing it, since the actions work on a hidden form, and shows it
// only for the keys. The summary on its own page gives the two pages that the navigation needs.
TEST_F(DokPrintTest, PreviewWindowNavigatesZoomsPrintsAndCloses)
{
    UserIni->writeBool(QStringLiteral("opcjeoferta"), QStringLiteral("podsumowanie_na_osobnej_stronie"), true);
    TFDokPrint form(nullptr, open(200));
    form.SetTypWydruku(tdOferta);
    form.drukuj(pmPreview);
    EXPECT_EQ(form.RVPrintPreview1->zoom(), richtext::RichPreview::Zoom::WholePage);
    EXPECT_EQ(form.statusText(), QStringLiteral("Str. 1 / 2"));
    // Both ends are tried twice in a row: next on page 2 stays on 2, and back on page 1 stays on
    // 1. First and last then jump directly.
    struct Step { QAction* action; int page; } steps[] = {
        {form.next_Action, 2}, {form.next_Action, 2}, {form.prew_Action, 1}, {form.prew_Action, 1},
        {form.last_Action, 2}, {form.first_action, 1}};
    for (const Step& s : steps) {
        s.action->trigger();
        EXPECT_EQ(form.RVPrintPreview1->currentPage(), s.page);
        EXPECT_EQ(form.statusText(), QStringLiteral("Str. %1 / 2").arg(s.page));
    }
    struct Zoom { QAction* action; richtext::RichPreview::Zoom zoom; } zooms[] = {
        {form.zoom100_Action, richtext::RichPreview::Zoom::Actual},
        {form.zoomWidth_Action, richtext::RichPreview::Zoom::PageWidth},
        {form.zoomPage_Action, richtext::RichPreview::Zoom::WholePage}};
    for (const Zoom& z : zooms) {
        z.action->trigger();
        EXPECT_EQ(form.RVPrintPreview1->zoom(), z.zoom);
    }
    const QString pdf = path(QStringLiteral("from-preview.pdf"));
    // Set before the action is triggered, since the print action would otherwise bring up the real
    // dialog and the test would wait for a user.
    answerPrint(form.engine(), pdf);
    form.print_Action->trigger();
    EXPECT_EQ(pdfPages(pdf).size(), 2);

    // The keys work while the pages have the focus: Down and Up page, Esc closes.
    form.show();
    // Key focus needs an active window; keys sent earlier would depend on the window system.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.RVPrintPreview1->setFocus();
    struct Key { Qt::Key key; int page; } keys[] = {{Qt::Key_Down, 2}, {Qt::Key_Up, 1}};
    for (const Key& k : keys) {
        QTest::keyClick(form.RVPrintPreview1, k.key);
        EXPECT_EQ(form.RVPrintPreview1->currentPage(), k.page);
    }
    QTest::keyClick(form.RVPrintPreview1, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

// The preview draws the window drawings at 200 pixels; printing from it
// draws them for the printer (400), and the preview keeps its own after.
TEST_F(DokPrintTest, PrintingFromThePreviewDrawsForThePrinter)
{
    TFDokPrint form(nullptr, open(200));
    form.SetTypWydruku(tdOferta);
    form.drukuj(pmPreview);
    // A picture whose image is null is a window drawing still kept as stored, and toImage draws it
    // at the size in force now. Calling this again after printing therefore shows whether the size
    // was put back.
    const auto drawingSizes = [&] {
        QList<QSize> sizes;
        for (const richtext::Picture& p : form.engine().rv().pictures())
            if (p.image.isNull())
                sizes << p.toImage().size();
        return sizes;
    };
    const QList<QSize> preview = drawingSizes();
    ASSERT_FALSE(preview.isEmpty());
    for (const QSize& s : preview)
        EXPECT_EQ(s, QSize(200, 200));

    const QString pdf = path(QStringLiteral("printed.pdf"));
    answerPrint(form.engine(), pdf);
    form.print_Action->trigger();
    // pdfimages lists each picture of the PDF: page, number, type, width, height, ...
    const QStringList rows = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                 .mid(2);
    int drawings = 0;
    for (const QString& row : rows) {
        const QStringList cols = row.simplified().split(QLatin1Char(' '));
        // Picks out the window drawings: they are square, so width and height, the fourth and
        // fifth columns, are equal. The type must be "image", which leaves out the masks that are
        // listed as entries of their own.
        if (cols.size() > 4 && cols[4] == cols[3] && cols[2] == QLatin1String("image")) {
            ++drawings;
            EXPECT_EQ(cols[3], QStringLiteral("400")) << row.toStdString();
        }
    }
    // The number is compared with the preview's, so a drawing that was left out of the printed
    // file would be noticed even if the others have the right size.
    EXPECT_EQ(drawings, preview.size()) << rows.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(drawingSizes(), preview);
}

// The preview window speaks the user's language while the printout it shows
// speaks the document's: an English user previewing a Polish offer gets
// English buttons, caption and page counter over Polish pages.
TEST_F(DokPrintTest, PreviewWindowSpeaksTheUsersLanguageOverTheDocumentsPages)
{
    // Makes two pages, so the counter has a total to show in both languages.
    UserIni->writeBool(QStringLiteral("opcjeoferta"), QStringLiteral("podsumowanie_na_osobnej_stronie"), true);
    struct Case {
        const char* user;
        const char* caption;
        const char* first;
        const char* status;
    } cases[] = {
        {"PL", "Drukuj", "Pierwsza strona", "Str. 1 / 2"},
        {"EN", "Print", "First page", "Page 1 / 2"},
    };
    // One set of sources in Polish serves both users: the body must contain the Polish summary
    // title in the English pass too.
    const DokPrintSources src = open(200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        UiLanguageCode = QString::fromLatin1(c.user);
        {
            // The window lives in an inner block, so the check after it sees the language once the
            // preview has been destroyed.
            TFDokPrint form(nullptr, src);
            form.SetTypWydruku(tdOferta);
            form.drukuj(pmPreview);
            EXPECT_EQ(form.windowTitle().trimmed(), QString::fromUtf8(c.caption));
            EXPECT_EQ(form.first_action->text(), QString::fromUtf8(c.first));
            EXPECT_EQ(form.statusText(), QString::fromUtf8(c.status));
            EXPECT_TRUE(richtext::plainText(form.engine().rv().body()).contains(QStringLiteral("Podsumowanie")));
            EXPECT_EQ(UiLanguageCode, QString::fromLatin1(c.user));   // the user's while the preview is open
        }
        EXPECT_EQ(UiLanguageCode, QString::fromLatin1(c.user));
    }
}

// ---------------------------------------------------------------- markers

// A block of `text` with the markers of the engine filled in.
QString filled(DokPrintEngine& e, const QString& text, bool invoice = false)
{
    // The text is made into a block like those of the template editor, filled in place by the
    // engine and read back as plain text. The invoice flag picks the other set of markers, which
    // is filled from the invoice row and knows no file directive.
    richtext::RichDocument block(richtext::StyleSheet::templateEditor());
    richtext::Builder(block).addText(text, 0, 0);
    if (invoice)
        e.FillInvoicePlaceholders(block);
    else
        e.FillPlaceholders(block);
    return richtext::plainText(block.body());
}

// The order counts: the test joins this list and assigns the results back by index. The marker
// #DWAZ# stands here in both its spellings, which must give the same value.
const char* const kDocumentMarkers[] = {
    "#BD#", "#H#", "#NRO#", "#DO#", "#DWAZ#", "#DWAŻ#", "#NRZ#", "#DZ#", "#TRZAM#", "#TZZAM#", "#SZZAM#", "#ZAL#",
    "#WZ#", "#SZZ#", "#TZZ#", "#ABUD#", "#W#", "#KW#", "#OPIS#", "#OFWN#", "#ZOWN#", "#OFWB#", "#ZOWB#", "#OFWBSL#",
    "#ZOWBSL#", "#RESZTA#", "#OWN#", "#OWB#", "#OWBSL#", "#DWN#", "#DWB#", "#DWBSL#", "#UWN#", "#UWB#", "#UWBSL#",
    "#WAGA#", "#KN#", "#KU#", "#KM#", "#KT#", "#KNIP#", "#KN1#", "#KN2#", "#PRN#", "#PRU#", "#PRM#", "#PRT#", "#IO#",
    "#M2O#", "#MBO#", "#MBS#", "#UNRZ#", "#UDZ#", "#UTRZAM#", "#UTZZAM#", "#USZZAM#", "#UZAL#", "#UWZ#", "#USZZ#",
    "#UTZZ#", "#ZLNR#", "#ZLD#", "#ZLTZ#", "#ZLSZ#", "#ZLZAL#", "#ZLWZ#", "#ZLSZZ#", "#ZLTZZ#", "#ZLWN#", "#ZLWB#",
    "#ZLWBSL#", "#FIN#", "#FIA#", "#FIM#", "#FINIP#", "#FIB#"};

// Fills the whole list in one go and takes the result apart again, once for the offer and once for
// the order, each with and without margin. This is quicker than one engine per marker and shows as
// well that the markers do not disturb each other.
TEST_F(DokPrintTest, EveryDocumentMarkerIsReplacedWithItsValueAndFormat)
{
    // The printing day and the document's own date, apart.
    const FixedClock clock(QDate(2025, 1, 2));
    doc->db->executeSql(QStringLiteral("update dokument set data = date '2024-12-31' where dokument_id in (200, 201)"));
    QStringList all;
    for (const char* m : kDocumentMarkers)
        all << QString::fromUtf8(m);
    // The bar serves as separator. The three markers at the end go into the same text and have to
    // come out unchanged, which shows that an unknown marker is left alone instead of being
    // emptied.
    const QString joined = all.join(QLatin1Char('|')) + QStringLiteral("|#ZUWN#|#ZUWB#|#ZUWBSL#");
    for (bool marza : {true, false}) {
        SCOPED_TRACE(marza ? "with margin" : "without margin");
        for (int dokument : {200, 201}) {
            SCOPED_TRACE(dokument);
            UserIni->writeBool(QStringLiteral("opcjeoferta"), QStringLiteral("ceny_marza"), marza);
            UserIni->writeBool(QStringLiteral("opcjezam"), QStringLiteral("ceny_marza"), marza);
            DokPrintEngine e(open(dokument));
            e.SetTypWydruku(dokument == 200 ? tdOferta : tdZamowienie);
            const QStringList v = filled(e, joined).split(QLatin1Char('|'));
            // Also checks the method of the test: a value that held a bar itself would give more
            // pieces and shift the others to wrong markers.
            ASSERT_EQ(v.size(), all.size() + 3);
            QMap<QString, QString> value;
            for (int i = 0; i < all.size(); ++i)
                value[all[i]] = v[i];
            // No document marker is left; the three the editor offers but nobody fills print as typed.
            for (const QString& x : v.mid(0, all.size()))
                EXPECT_FALSE(x.contains(QRegularExpression(QStringLiteral("^#[A-ZŻ0-9]+#$")))) << x.toStdString();
            EXPECT_EQ(v.mid(all.size()), QStringList({"#ZUWN#", "#ZUWB#", "#ZUWBSL#"}));

            const TDokumentSuma& s = e.totals();
            const auto kw = [](Currency c) { return DokPrintEngine::kwota(c); };
            // The printing day comes from the fixed clock, the document's own date from the
            // database. They lie in different years on purpose, so a mix-up between #BD# and #DO#
            // cannot go unseen.
            EXPECT_EQ(value["#BD#"], QStringLiteral("02.01.2025"));
            EXPECT_EQ(value["#H#"], QString::fromUtf8("Marek Wiśniewski"));
            EXPECT_EQ(value["#NRO#"], dokument == 200 ? QStringLiteral("1/OF") : QStringLiteral("1/ZAM"));
            EXPECT_EQ(value["#DO#"], QStringLiteral("31.12.2024"));
            EXPECT_EQ(value["#DWAZ#"], value["#DWAŻ#"]);
            EXPECT_EQ(value["#W#"], QStringLiteral("PLN"));
            EXPECT_EQ(value["#KW#"], QStringLiteral("1 PLN = 1,0000 PLN"));
            // The expected amounts come from the totals of the engine and not from fixed numbers,
            // so these lines test which total a marker uses under the option, not how the total
            // was worked out.
            const Currency brutto = marza ? s.Dokument.brutto_z_marza_z_rabatem() : s.Dokument.brutto_z_rabatem();
            const Currency netto = marza ? s.Dokument.netto_z_marza_z_rabatem() : s.Dokument.netto_z_rabatem();
            EXPECT_EQ(value["#OFWB#"], kw(brutto));
            EXPECT_EQ(value["#ZOWB#"], kw(brutto));
            EXPECT_EQ(value["#OFWN#"], kw(netto));
            EXPECT_EQ(value["#OWB#"], kw(marza ? s.Okna.brutto_z_marza_z_rabatem() : s.Okna.brutto_z_rabatem()));
            EXPECT_TRUE(value["#OFWBSL#"].contains(QStringLiteral(" gr. "))) << value["#OFWBSL#"].toStdString();
            EXPECT_EQ(value["#IO#"], dokument == 200 ? QStringLiteral("3") : QStringLiteral("2"));
            EXPECT_TRUE(value["#M2O#"].contains(QRegularExpression(QStringLiteral("^\\d+,\\d{3}$"))));
            // The advance divides by the gross with margin and discount whatever the option.
            if (dokument == 201) {
                EXPECT_EQ(value["#WZ#"], QStringLiteral("1 000,00 PLN"));
                // With an advance of 1 000,00 on a gross of 5 690,85 this gives 17,5721%. The
                // remainder two lines below takes its gross by the option, while this share does
                // not.
                const double share = 1000.0 * 100 / s.Dokument.brutto_z_marza_z_rabatem().toDouble();
                EXPECT_EQ(value["#ZAL#"], ProgramMoneyFormat().formatNumber(share, 15, 4) + QLatin1Char('%'));
                EXPECT_EQ(value["#RESZTA#"], kw(brutto - Currency::fromInt(1000)));
                EXPECT_EQ(value["#KN#"], QStringLiteral("Jan Kowalski"));
                EXPECT_EQ(value["#KM#"], QString::fromUtf8("61-001 Poznań"));
            }
            // Without a production order and a producer: empty texts, #PRM# one blank, shares 0.
            EXPECT_EQ(value["#PRN#"], QString());
            EXPECT_EQ(value["#PRM#"], QStringLiteral(" "));
            EXPECT_EQ(value["#UZAL#"], QStringLiteral("0,0000%"));
            EXPECT_EQ(value["#ZLNR#"], QString());
        }
    }
}

// A marker counts only when no letter touches it: "x#NRO#" and "#NRO#y" stay as typed, while a
// comma or full stop behind it does no harm.
TEST_F(DokPrintTest, ReplacementIsWholeWordOncePerOccurrence)
{
    // The description contains its own marker. If filled text were searched again the replacement
    // would not come to an end; the expected result shows it put in once for each occurrence.
    doc->db->executeSql(QStringLiteral("update DOKUMENT set OPIS = 'patrz #OPIS#' where DOKUMENT_ID = 200"));
    // A document without positions and with an advance: the share is 0, not a division by zero.
    doc->db->executeSql(QStringLiteral(
        "insert into DOKUMENT (DOKUMENT_ID, TYP, NR1, NR2, KLIENT_ID, DATA, DATA_ZAPLATY, ZALICZKA, WALUTA, KURS, "
        "PLATNOSC_SYMBOL, ZAL_PLATNOSC_SYMBOL, USLUGIDOZAM, DODATKIDOZLEC) values (250, 1, 9, '/ZAM', 100, "
        "CURRENT_DATE, CURRENT_DATE, 300, 'PLN', 1, 'GOTOWKA', 'GOTOWKA', 1, 0)"));
    struct Case {
        int dokument;
        const char* text;
        const char* expected;
    } cases[] = {
        {200, "Oferta #NRO#, kopia #NRO#, odpis #NRO#.", "Oferta 1/OF, kopia 1/OF, odpis 1/OF."},
        {200, "x#NRO# #NRO#y A#NRO#B", "x#NRO# #NRO#y A#NRO#B"},
        {200, "Opis: #OPIS# / #OPIS#", "Opis: patrz #OPIS# / patrz #OPIS#"},
        {200, "#ZUWN# #ZUWB# #ZUWBSL#", "#ZUWN# #ZUWB# #ZUWBSL#"},
        {250, "#ZAL# #WZ# #IO#", "0,0000% 300,00 PLN 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DokPrintEngine e(open(c.dokument));
        e.SetTypWydruku(c.dokument == 200 ? tdOferta : tdZamowienie);
        EXPECT_EQ(filled(e, QString::fromUtf8(c.text)), QString::fromUtf8(c.expected));
    }
}

// The invoice is a query of one row whose column names are those the engine looks for, so no
// invoice has to be stored. The alias with a leading underscore is quoted to keep its lower case.
TEST_F(DokPrintTest, InvoiceMarkersFollowTheInvoiceRowAndIgnoreTheFileDirective)
{
    doc->db->executeSql(QStringLiteral("update USTAWIENIA set FIRMAKOD = '60-100', FIRMAMIASTO = 'Poznań'"));
    doc->main.Ustawienia_IBQ().reopen();
    zdb::Dataset faktura(*doc->db);
    faktura.setSql(QStringLiteral(
        "select cast(:TYP as integer) TYP, 12 NR1, '/FV' NR2, cast('2026-12-01' as date) DATA, 'Gniezno' MIEJSCOWOSC, "
        "cast(250 as numeric(18,4)) \"_zaliczka_wal\", 'Budmax' K_NAZWA, 'Polska' K_KRAJ from rdb$database"));
    struct Case {
        int typ;
        const char* fdok;
    } cases[] = {{0, "Faktura VAT PRO FORMA"}, {1, "Faktura VAT"}, {2, "Wz"}, {7, "#FDOK#"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typ);
        // The query is closed, given the new type and opened again, so the row the engine reads
        // carries the type of this case.
        faktura.close();
        faktura.setParam(QStringLiteral("TYP"), c.typ);
        faktura.open();
        // The sources of the ordinary document are the base; the invoice row and the function that
        // returns its gross value are added on top. Both refer to objects of this test, which
        // outlive the engine.
        DokPrintSources src = open(200);
        src.faktura = &faktura;
        src.fakturaBrutto = [] { return Currency::fromInt(1230); };
        DokPrintEngine e(src);
        e.SetTypWydruku(c.typ == 2 ? tdWz : tdFaktura);
        EXPECT_EQ(filled(e, QStringLiteral("#FDOK# #FNR# z #FD#, #FM#"), true),
                  QString::fromUtf8(c.fdok) + QStringLiteral(" 12/FV z 01.12.2026, Gniezno"));
        // The remainder is the gross from the function less the advance in the row: 1230 less 250
        // gives 980. The customer's name and country come from the invoice row, and not from the
        // document. The last marker has to stay as typed here, although the document blocks do
        // fill it.
        EXPECT_EQ(filled(e, QStringLiteral("#FW#|#FZAL#|#FRESZTA#|#KN#|#KKR#|#FIM#|#KT#"), true),
                  QString::fromUtf8("1 230,00 PLN|250,00 PLN|980,00 PLN|Budmax|Polska|60-100 Poznań|#KT#"));
        EXPECT_TRUE(filled(e, QStringLiteral("#FWSL#"), true).startsWith(QString::fromUtf8("jeden tysiąc")));
        // The directive belongs to document blocks only.
        EXPECT_EQ(filled(e, QStringLiteral("#FILE=/no/such.rtf# #FM#"), true), QStringLiteral("#FILE=/no/such.rtf# Gniezno"));
    }
}

// The rate is written with at least four decimals and as many more as it needs: 4.3 becomes
// 4,3000, while 4.28345 keeps its five and 0.0123456789 its ten.
TEST_F(DokPrintTest, InvoiceRateIsWrittenAsTheProgramWritesRates)
{
    zdb::Dataset faktura(*doc->db);
    faktura.setSql(QStringLiteral("select cast(:KURS as numeric(18,10)) KURS from rdb$database"));
    struct Case {
        const char* kurs;
        const char* expected;
    } cases[] = {{"4.3", "4,3000"}, {"4.28345", "4,28345"}, {"1", "1,0000"}, {"0.0123456789", "0,0123456789"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kurs);
        faktura.close();
        // The rate is handed over as text and turned into a decimal number by the server, so no
        // binary rounding can add digits at the end.
        faktura.setParam(QStringLiteral("KURS"), QString::fromLatin1(c.kurs));
        faktura.open();
        DokPrintSources src = open(200);
        src.faktura = &faktura;
        DokPrintEngine e(src);
        e.SetTypWydruku(tdFaktura);
        EXPECT_EQ(filled(e, QStringLiteral("Kurs #FK#"), true), QStringLiteral("Kurs ") + QString::fromLatin1(c.expected));
    }
}

TEST_F(DokPrintTest, FileDirectiveLoadsTheUsersRtfOrSaysWhyNot)
{
    const QString saved = LoginUser;
    // The login name is program-wide. It takes the place of the UserName part of a path, and the
    // old value is put back at the end of the test.
    LoginUser = QStringLiteral("JAN");
    QDir(dir.path()).mkpath(QStringLiteral("JAN"));
    // A folder with the name of an RTF file: it exists, so the "not found" answer does not fit,
    // and it needs a message of its own.
    QDir(dir.path()).mkpath(QStringLiteral("folder.rtf"));
    QFile rtf(path(QStringLiteral("JAN/stopka.rtf")));
    ASSERT_TRUE(rtf.open(QIODevice::WriteOnly));
    rtf.write(rtfOf(QStringLiteral("Stopka z pliku #NRO#")));
    rtf.close();
    QFile bad(path(QStringLiteral("JAN/zly.rtf")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray("PK\x03\x04 not rtf at all", 20));
    bad.close();
    // A found file replaces the whole block, including the words before and after the directive,
    // and its own markers are filled. A missing file leaves a note in the block and gives no
    // warning. A file that cannot be read gives both. UserName and username are both replaced by
    // JAN, so the case of the word does not matter.
    struct Case {
        QString text;
        QString expected;    // the block afterwards
        bool warned;
    } cases[] = {
        {QStringLiteral("Przed #FILE=%1# po #NRO#").arg(path(QStringLiteral("UserName/stopka.rtf"))),
         QStringLiteral("Stopka z pliku 1/OF"), false},
        {QStringLiteral("#FILE=%1#").arg(path(QStringLiteral("username/brak.rtf"))),
         QStringLiteral("File not found. ") + path(QStringLiteral("JAN/brak.rtf")), false},
        {QStringLiteral("#FILE=%1#").arg(path(QStringLiteral("JAN/zly.rtf"))),
         path(QStringLiteral("JAN/zly.rtf")) + QStringLiteral(": plik nie jest w formacie RTF"), true},
        {QStringLiteral("#FILE=%1#").arg(path(QStringLiteral("folder.rtf"))),
         path(QStringLiteral("folder.rtf")) + QStringLiteral(": to nie jest plik"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        platform::RecordingMessageService messages;
        DokPrintEngine e(open(200));
        e.SetTypWydruku(tdOferta);
        EXPECT_EQ(filled(e, c.text), c.expected);
        EXPECT_EQ(messages.messages.size(), c.warned ? 1u : 0u);
    }
    LoginUser = saved;
}

// ---------------------------------------------------------------- composition

class DokPrintCompositionTest : public DokPrintTest {
protected:
    // The order gets a service order and a production order (producer Profil-Pol).
    void addChildDocuments(int dodatkiDoZlec)
    {
        // Placeholder 5 stands without quotes, so the producer can be given as a number or as the
        // word NULL. The arg calls fill the lowest number left, so their order must follow the
        // numbering.
        const QString ins = QStringLiteral(
            "insert into DOKUMENT (DOKUMENT_ID, FKDOKUMENT_ID, TYP, NR1, NR2, KLIENT_ID, PRODUCENT_ID, DATA, DATA_ZAPLATY, "
            "ZALICZKA, WALUTA, KURS, PLATNOSC_SYMBOL, ZAL_PLATNOSC_SYMBOL, USLUGIDOZAM, DODATKIDOZLEC, VAT_ZLEC) values "
            "(%1, 201, %2, %3, '%4', 100, %5, CURRENT_DATE, CURRENT_DATE, 0, 'PLN', 1, 'PRZELEW', 'PRZELEW', 0, %6, 8)");
        // Both documents hang on order 201: 210 is of type 3, number 5/ZL, with producer 103 and
        // the add-on switch from the argument; 211 is of type 2, number 6/ZU, without a producer.
        doc->db->executeSql(ins.arg(210).arg(3).arg(5).arg(QStringLiteral("/ZL")).arg(103).arg(dodatkiDoZlec));
        doc->db->executeSql(ins.arg(211).arg(2).arg(6).arg(QStringLiteral("/ZU")).arg(QStringLiteral("NULL")).arg(0));
        doc->db->executeSql(QStringLiteral(
            "insert into DODATEK (DODATEK_ID, DOKUMENT_ID, TYP, CENNIK_SYMBOL, LP, SZER, WYS, ILOSC, JM, VAT, CENA, "
            "CENA_CEN, MARZA, RABAT, RABAT_STOPNIOWY, DRUKUJ_RYS, TAB, TABLOCK, BLOKADA_CENA, BLOKADA_ILOSC, "
            "BLOKADA_MARZA) values (605, 201, 0, 'MOSK_RAM', 1, 1000, 1200, 1, 'SZT', 23, 186, 186, 20, 0, 0, 0, 1, 1, "
            "0, 0, 0)"));
        // This discount is meant for the add-ons of the order. The block order test expects it on
        // the order and not on the production order.
        doc->db->executeSql(QStringLiteral(
            "insert into RABAT (RABAT_ID, RABAT, NAZWA, TYP, DOKUMENT_ID) values (9002, -4, 'Rabat na dodatki', 2, 201)"));
        // The VAT of production orders is a setting.
        doc->db->executeSql(QStringLiteral("update USTAWIENIA set VAT_ZLEC = 8"));
        doc->main.Ustawienia_IBQ().reopen();
    }
    QString compose(int dokument, TTypDok kind, int* pages = nullptr)
    {
        // Uses a new engine for each text, so options written in between are read afresh. The test
        // mode composes the pages without a file or a dialog.
        DokPrintEngine e(open(dokument));
        e.SetTypWydruku(kind);
        e.drukuj(pmTest);
        if (pages)
            *pages = e.pageCount();
        return richtext::plainText(e.rv().body());
    }
    // Indexes of `texts` in `text`, in order; -1 for a missing one.
    static QList<qsizetype> positions(const QString& text, const QStringList& texts)
    {
        // Each text is searched from the start, so the position is that of its first occurrence.
        // Lists for the order check should hold texts whose first occurrence is the one meant.
        QList<qsizetype> out;
        for (const QString& t : texts)
            out << text.indexOf(t);
        return out;
    }
};

TEST_F(DokPrintCompositionTest, BlockOrderPerKind)
{
    // With the argument 1 the add-ons go to production, so the mosquito screen has to appear in
    // the production order too. The end of the test switches this off and expects the screen to
    // go.
    addChildDocuments(1);
    RollerShutterExtras = false;
    struct Case {
        TTypDok kind;
        QStringList ordered;   // texts that appear in this order
        QStringList absent;
    } cases[] = {
        {tdZamowienie,
         {"Zamówienie nr 1/ZAM", "Zamawiamy wykonanie", "1) Drzwi balkonowe", "2) Okno aluminiowe",
          "Okna/Drzwi/Rolety", "Moskitiera ramkowa", "Rabat na dodatki", "Usługi", "Podsumowanie", "Wartość zamówienia:",
          "Wartość zamówienia brutto:"},
         {"Lista cięć"}},
        {tdZamUslug,
         {"Zamówienie usług nr 6/ZU", "Zamawiamy wykonanie poniższych usług", "Usługi", "Podsumowanie",
          "Wartość usług brutto:"},
         {"1) Drzwi balkonowe", "Okna/Drzwi/Rolety", "Dodatki"}},
        {tdZlecenie,
         {"Zlecenie do produkcji nr 5/ZL", "Producent: Profil-Pol S.A.", "1) Drzwi balkonowe", "Okna/Drzwi/Rolety",
          "Moskitiera ramkowa", "8%", "Podsumowanie", "Wartość zlecenia netto:"},
         {"Usługi", "Rabat na dodatki", "Rabat na okno łazienkowe", "23%"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The number passed is that of the order for the three kinds; the engine finds the service
        // order and the production order from there, as the numbers 6/ZU and 5/ZL in the titles
        // show.
        const QString text = compose(201, c.kind);
        const QList<qsizetype> at = positions(text, c.ordered);
        for (int i = 0; i < at.size(); ++i)
            EXPECT_GE(at[i], 0) << c.ordered[i].toStdString() << "\n" << text.toStdString();
        // The positions may not fall from one text to the next. A missing text has already failed
        // the check above, where its name is shown.
        EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << text.toStdString();
        for (const QString& a : c.absent)
            EXPECT_FALSE(text.contains(a)) << a.toStdString() << "\n" << text.toStdString();
    }
    // No add-on table for a production order whose add-ons do not go to production.
    doc->db->executeSql(QStringLiteral("update DOKUMENT set DODATKIDOZLEC = 0 where DOKUMENT_ID = 210"));
    const QString zlec = compose(201, tdZlecenie);
    EXPECT_FALSE(zlec.contains(QStringLiteral("Moskitiera"))) << zlec.toStdString();
    EXPECT_TRUE(zlec.contains(QStringLiteral("Parapet zewnętrzny")));   // the window's own add-on stays
}

// The options are written one after another into the same file and add up: the last composition
// has net prices, the surcharge option and prices switched off, and the last one wins.
TEST_F(DokPrintCompositionTest, PriceOptionsShapeTheTables)
{
    UserIni->writeBool(QStringLiteral("opcjezam"), QStringLiteral("tylko_ceny_netto"), true);
    UserIni->writeBool(QStringLiteral("opcjezam"), QStringLiteral("okno_doplata"), true);
    const QString net = compose(201, tdZamowienie);
    for (const char* absent : {"Wartość brutto", "wartość brutto", "VAT"})
        EXPECT_FALSE(net.contains(QString::fromUtf8(absent))) << absent;
    // Services with RABAT 0 show nothing under "+/-" even with both discount options on.
    const qsizetype from = net.indexOf(QString::fromUtf8("Usługi"));
    // Cuts out the part from the services heading to the summary, because percent signs in other
    // tables are allowed.
    const QString services = net.mid(from, net.indexOf(QStringLiteral("Podsumowanie")) - from);
    EXPECT_FALSE(services.contains(QLatin1Char('%'))) << services.toStdString();

    UserIni->writeBool(QStringLiteral("opcjezam"), QStringLiteral("ceny"), false);
    // With prices off the window block still states its quantity, so it does not disappear
    // together with the price lines.
    const QString none = compose(201, tdZamowienie);
    EXPECT_TRUE(none.contains(QString::fromUtf8("ilość: 1 szt."))) << none.toStdString();
    EXPECT_FALSE(none.contains(QString::fromUtf8("cena netto")));
}

TEST_F(DokPrintCompositionTest, FeaturesAddOnsDescriptionAndCutListFollowTheWindowOptions)
{
    // With the argument 0 the order's add-ons stay out of production. What this test looks for are
    // the features and add-ons of the windows, which do not depend on that switch.
    addChildDocuments(0);
    // A program-wide switch. The cut list needs it, and besides that the production kind and the
    // equipment option; the test takes each of the three away in turn.
    RollerShutterExtras = true;
    UserIni->writeBool(QStringLiteral("opcjezlec"), QStringLiteral("okno_cecha_ilosc"), true);
    const QString on = compose(201, tdZlecenie);
    for (const char* want : {"SYSTEM:", "TYP:", "Klamka z kluczykiem", "Parapet zewnętrzny", "Drzwi na balkon z roletą",
                             "Lista cięć", "Profile, przód, tył, rewizja:", "880mm", "Taśma:", "7100mm"})
        EXPECT_TRUE(on.contains(QString::fromUtf8(want))) << want << "\n" << on.toStdString();
    // "NULL" items are never printed.
    EXPECT_FALSE(on.contains(QStringLiteral("Parapet\nNULL")));
    // Only the production order has a cut list, and only with the setting.
    EXPECT_FALSE(compose(201, tdZamowienie).contains(QString::fromUtf8("Lista cięć")));
    RollerShutterExtras = false;
    EXPECT_FALSE(compose(201, tdZlecenie).contains(QString::fromUtf8("Lista cięć")));
    RollerShutterExtras = true;

    // One option removes the whole group: features, the window's own add-ons, the description and
    // the cut list.
    UserIni->writeBool(QStringLiteral("opcjezlec"), QStringLiteral("okno_wyposazenie"), false);
    const QString off = compose(201, tdZlecenie);
    for (const char* absent : {"SYSTEM:", "Klamka z kluczykiem", "Parapet zewnętrzny", "Drzwi na balkon z roletą",
                               "Lista cięć"})
        EXPECT_FALSE(off.contains(QString::fromUtf8(absent))) << absent;
    RollerShutterExtras = false;

    // One window per page.
    int pages = 0, onePerPage = 0;
    compose(201, tdZamowienie, &pages);
    UserIni->writeBool(QStringLiteral("opcjezam"), QStringLiteral("jedno_okno_na_str"), true);
    compose(201, tdZamowienie, &onePerPage);
    // The order has two windows. Each on a page of its own, with the rest behind them, makes at
    // least three pages, and more than without the option.
    EXPECT_GE(onePerPage, 3);
    EXPECT_GT(onePerPage, pages);
}

TEST_F(DokPrintCompositionTest, MergedFeaturesAndAWindowWithoutDrawing)
{
    // This option turns the engine's powtorzenia flag off, as checked below. Equal kinds of
    // features from several sashes are then joined in one row with "; " between the values.
    UserIni->writeBool(QStringLiteral("opcjezam"), QStringLiteral("bez_powt"), true);
    UserIni->writeBool(QStringLiteral("opcjezam"), QStringLiteral("naglowekstr"), false);
    // Leaves the second window without a drawing, so the picture count further down is 1 instead
    // of 2.
    doc->db->executeSql(QStringLiteral("update OKNO set RYS = null where OKNO_ID = 302"));
    DokPrintEngine e(open(201));
    e.SetTypWydruku(tdZamowienie);
    e.drukuj(pmTest);
    EXPECT_FALSE(e.cechy.powtorzenia);
    const QString text = richtext::plainText(e.rv().body());
    // Window 1: the door and its roller shutter merged: one system row, one type row, the descriptions last.
    const QString first = text.mid(0, text.indexOf(QStringLiteral("2) Okno aluminiowe")));
    EXPECT_EQ(first.count(QStringLiteral("SYSTEM:")), 1) << first.toStdString();
    EXPECT_TRUE(first.contains(QString::fromUtf8("System PCV 70; Rolety zewnętrzne"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QString::fromUtf8("Drzwi balkonowe 900 x 2200; Roleta nadstawna 900 x 2400")));
    EXPECT_LT(first.indexOf(QString::fromUtf8("Napęd ręczny")), first.indexOf(QStringLiteral("Okna z PCV")));
    // Only the window that has a drawing shows a picture; the other keeps a blank area.
    EXPECT_EQ(e.rv().pictures().size(), 1);
    // The size is known from the stored picture before it is drawn, and drawing it gives the same
    // 400 by 400 pixels.
    EXPECT_EQ(e.rv().pictures().cbegin()->pixelSize(), QSize(400, 400));
    EXPECT_EQ(e.rv().pictures().cbegin()->toImage().size(), QSize(400, 400));
}

// The windows' drawings are kept as they are stored until a page paints them:
// the pages are those of the drawings kept as bitmaps in the document.
TEST_F(DokPrintCompositionTest, DrawingsAreDrawnWhenPaintedAndThePagesStayTheSame)
{
    DokPrintEngine e(open(201));
    e.SetTypWydruku(tdZamowienie);
    e.drukuj(pmTest);
    const richtext::Paginator& pages = e.pages();
    // The pages are painted twice: first with the drawings made while painting, then with finished
    // bitmaps in their place. The first set has to be complete before the loop below changes the
    // document.
    QList<QImage> drawn;
    for (int i = 0; i < pages.pageCount(); ++i)
        drawn << pages.renderPage(i, 1);
    int drawings = 0;
    for (auto it = e.rv().pictures().cbegin(); it != e.rv().pictures().cend(); ++it) {
        if (!it->image.isNull())
            continue;
        ++drawings;
        const QImage image = it->toImage();
        EXPECT_EQ(image.size(), QSize(400, 400));
        EXPECT_TRUE(image == it->toImage());
        // Puts the bitmap under the address the body already uses for the picture, so the second
        // painting takes it without a change to the text.
        e.rv().body()->addResource(QTextDocument::ImageResource, QUrl(it.key()), image);
    }
    // Without this count the comparison would pass just as well if no drawing had been replaced.
    EXPECT_EQ(drawings, 2);
    ASSERT_EQ(drawn.size(), pages.pageCount());
    for (int i = 0; i < pages.pageCount(); ++i)
        EXPECT_TRUE(drawn[i] == pages.renderPage(i, 1)) << i;
}

TEST_F(DokPrintCompositionTest, ItemPicturesAreNumberedPerWindowAndABadOneIsLeftOutWithOneWarning)
{
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    // This one stands for a picture the printout cannot show; it goes to the item used by the
    // second window.
    const QByteArray wmf = QByteArray::fromHex("D7CDC69A0000") + QByteArray(64, '\0');
    const auto picture = [&](const char* item, const QByteArray& data) {
        doc->db->executeSql(QStringLiteral("update CENNIK set PICTURE = :P where CENNIK_SYMBOL = :S"),
                            {{QStringLiteral("P"), data}, {QStringLiteral("S"), QString::fromLatin1(item)}});
    };
    picture("KL_KLUCZ", png);
    picture("SZ_3SZ", png);
    picture("PAR_ZEW", png);
    picture("KL_BIALA", wmf);
    // Pictures are printed only where the row asks for them, so the switches are set on features
    // and window add-ons as well as on the items' pictures.
    doc->db->executeSql(QStringLiteral("update SKRZYDLOCECHA set DRUKRYS = 1 where DOKUMENT_ID = 201"));
    doc->db->executeSql(QStringLiteral("update OKNODODATEK set DRUKUJ_RYS = 1 where DOKUMENT_ID = 201"));
    // A service asking for its picture has no picture column: it counts as none.
    doc->db->executeSql(QStringLiteral("update DODATEK set DRUKUJ_RYS = 1 where DOKUMENT_ID = 201"));

    platform::RecordingMessageService messages;
    DokPrintEngine e(open(201));
    e.SetTypWydruku(tdZamowienie);
    e.drukuj(pmTest);
    const QString text = richtext::plainText(e.rv().body());
    // Window 1: two features and its add-on, numbered (1) to (3); window 2 has only the bad picture.
    for (const char* want : {"Szyba trzyszybowa Ug=0,6 (1)", "Klamka z kluczykiem (2)", "Parapet zewnętrzny aluminiowy 950 x  (3)",
                             "(1)   ", "(3)   "})
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << "\n" << text.toStdString();
    // The item with the bad picture keeps its name but gets no number, so no reference points to a
    // picture that is not there.
    EXPECT_FALSE(text.contains(QStringLiteral("Klamka biała (")));
    // The second window has no good picture at all. Finding no "(1)" from its title onwards shows
    // that it neither gets a number nor repeats those of the first window.
    const qsizetype second = text.indexOf(QStringLiteral("2) Okno aluminiowe"));
    EXPECT_FALSE(text.mid(second).contains(QStringLiteral("(1)"))) << text.mid(second).toStdString();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(messages.messages[0].text.contains(QString::fromUtf8("Klamka biała")))
        << messages.messages[0].text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Podsumowanie")));   // the printout still comes
}

TEST_F(DokPrintCompositionTest, PrintingChangesNoStoredTemplateOrDocument)
{
    const QString jezyk = QStringLiteral("select OFERTA_NAGLOWEK, OFERTA_WSTEP, OFERTA_ZAKONCZ, ZAM_NAGLOWEK, ZAM_WSTEP, "
                                         "ZAM_ZAKONCZ, UMOWA from JEZYK order by JEZYK");
    const QString dokument = QStringLiteral("select * from DOKUMENT order by DOKUMENT_ID");
    // Takes both the raw bytes and the displayed text of each field, so a change to either shows
    // up. The rows are ordered by the query, which makes two snapshots comparable line by line.
    const auto snapshot = [&](const QString& sql) {
        QStringList out;
        zdb::Dataset ds(*doc->db);
        ds.setSql(sql);
        ds.open();
        for (ds.first(); !ds.eof(); ds.next())
            for (int i = 0; i < ds.fieldCount(); ++i)
                out << QString::fromLatin1(ds.field(i).raw().toByteArray().toHex()) + ds.field(i).asString();
        return out;
    };
    // Gives the contract a text with markers, stored in the document. Filling them is where a
    // write-back could happen: the printout must have lost #NRZ# while the stored text still has
    // it.
    setBlob("DOKUMENT", "UMOWA", "DOKUMENT_ID = 201", rtfOf(QStringLiteral("Umowa #NRZ# #ZOWB#")));
    // Taken after the contract text is stored, so the test's own change is not counted as a
    // difference.
    const QStringList j0 = snapshot(jezyk), d0 = snapshot(dokument);
    for (TTypDok kind : {tdZamowienie, tdUmowa}) {
        DokPrintEngine e(open(201));
        e.SetTypWydruku(kind);
        e.drukuj(pmTest);
        EXPECT_FALSE(richtext::plainText(e.rv().body()).contains(QStringLiteral("#NRZ#")));
    }
    EXPECT_EQ(snapshot(jezyk), j0);
    EXPECT_EQ(snapshot(dokument), d0);
}

// The demo order's pages are cut from the body between lines: no line of a
// window block (drawing, prices, features beside it) crosses a page's end, and
// the PDF shows every title, feature and total as often as the body holds it.
TEST_F(DokPrintCompositionTest, PagesOfTheOrderAreCutBetweenLinesAndRepeatNothing)
{
    UserIni->writeBool(QStringLiteral("opcjezam"), QStringLiteral("okno_cecha_ilosc"), true);
    UserIni->writeBool(QStringLiteral("opcjezam"), QStringLiteral("okno_cecha_cena"), true);
    DokPrintEngine e(open(201));
    e.SetTypWydruku(tdZamowienie);
    e.FileName = path(QStringLiteral("cut.pdf"));
    e.drukuj(pmSavePdf);
    // Built here from the finished document in one pass, and it must arrive at the page count of
    // the engine before its cuts are used to judge the engine's pages.
    const richtext::Paginator pages(e.rv());
    ASSERT_EQ(pages.pageCount(), e.pageCount());
    const QTextDocument* body = e.rv().body();
    QAbstractTextDocumentLayout* lay = body->documentLayout();
    for (QTextBlock b = body->begin(); b.isValid(); b = b.next()) {
        const QTextLayout* l = b.layout();
        // A line's position is relative to its block, so the top of the block is added to get the
        // place on the long body from which the pages are cut.
        const double y0 = lay->blockBoundingRect(b).top();
        for (int i = 0; l && i < l->lineCount(); ++i) {
            // A cut p is the top of page p, counted from 0, so the loop starts at 1. With a cut at
            // 1000 a line from 990 to 1005 fails, while one from 985 to 1000 passes; the 0.01
            // allows for rounding where a line ends exactly at the cut.
            const double top = y0 + l->lineAt(i).y(), bottom = top + l->lineAt(i).height();
            for (int p = 1; p < pages.pageCount(); ++p)
                EXPECT_FALSE(top < pages.slice(p).top - 0.01 && pages.slice(p).top + 0.01 < bottom)
                    << b.text().toStdString();
        }
    }
    const QString text = richtext::plainText(body);
    const QStringList pdf = pdfPages(e.FileName);
    ASSERT_EQ(pdf.size(), e.pageCount());
    const QString all = pdf.join(QLatin1Char('\n'));
    for (const char* want : {"1) Drzwi balkonowe", "2) Okno aluminiowe", "Klamka z kluczykiem", "Szyba trzyszybowa",
                             "Parapet zewnętrzny aluminiowy", "SYSTEM:", "Montaż ciepły", "5 690,85 PLN"}) {
        const QString w = QString::fromUtf8(want);
        EXPECT_GT(text.count(w), 0) << want;
        // Fewer hits than in the body would mean that a page lost a line, more that a line was
        // drawn on two pages.
        EXPECT_EQ(all.count(w), text.count(w)) << want;
    }
}

// One order is written in three formats and each is read back by a different program, then the
// DOCX is converted by LibreOffice as a fourth reader. The same list of texts has to be found in
// all of them.
TEST_F(DokPrintCompositionTest, TheDemoOrderReadsBackFromDocxPdfAndRtf)
{
    UserIni->writeBool(QStringLiteral("opcjezam"), QStringLiteral("okno_cecha_ilosc"), true);
    UserIni->writeBool(QStringLiteral("opcjezam"), QStringLiteral("jedno_okno_na_str"), true);
    const QStringList want = {"Zamówienie nr 1/ZAM", "Jan Kowalski", "1) Drzwi balkonowe", "2) Okno aluminiowe",
                              "Klamka z kluczykiem", "Szyba trzyszybowa", "Parapet zewnętrzny aluminiowy",
                              "Montaż ciepły", "Transport do klienta", "5 690,85 PLN", "Słownie: pięć tysięcy",
                              "Pozostaje do zapłaty: 4 690,85 PLN"};
    const DokPrintSources src = open(201);
    QString docx, pdf, rtf;
    int pages = 0;
    for (const char* name : {"order.docx", "order.pdf", "order.rtf"}) {
        DokPrintEngine e(src);
        e.SetTypWydruku(tdZamowienie);
        e.FileName = path(QString::fromLatin1(name));
        answerSave(e, e.FileName);
        const QString n = QString::fromLatin1(name);
        e.drukuj(n.endsWith(QLatin1String("pdf")) ? pmSavePdf : n.endsWith(QLatin1String("rtf")) ? pmSaveDocOpenDialog
                                                                                                : pmSaveDoc);
        // Keeps the count of the last engine, the one for RTF, and compares it with the PDF below,
        // so the page count does not depend on the format.
        pages = e.pageCount();
    }
    // A help for looking at the printout by eye when the variable is set. The copy does not
    // replace a file that is already there.
    if (qEnvironmentVariableIsSet("KEEP_ORDER_PDF"))
        QFile::copy(path(QStringLiteral("order.pdf")), QStringLiteral("/tmp/order.pdf"));
    const QString docxText_ = docxText(path(QStringLiteral("order.docx")));
    const QStringList pdf_ = pdfPages(path(QStringLiteral("order.pdf")));
    const QString rtfText_ = rtfText(path(QStringLiteral("order.rtf")));
    ASSERT_EQ(pdf_.size(), pages);
    for (const QString& w : want) {
        EXPECT_TRUE(docxText_.contains(w)) << "docx: " << w.toStdString();
        EXPECT_TRUE(rtfText_.contains(w)) << "rtf: " << w.toStdString();
        EXPECT_TRUE(pdf_.join(QLatin1Char('\n')).contains(w)) << "pdf: " << w.toStdString();
    }
    // One window per page: the first window on page 1, the second on page 2.
    EXPECT_TRUE(pdf_[0].contains(QStringLiteral("1) Drzwi balkonowe")));
    EXPECT_TRUE(pdf_[1].contains(QStringLiteral("2) Okno aluminiowe"))) << pdf_[1].toStdString();
    EXPECT_FALSE(pdf_[0].contains(QStringLiteral("2) Okno aluminiowe")));

    // LibreOffice converts the DOCX.
    QTemporaryDir out;
    // LibreOffice gets a fresh profile in a temporary folder, so it does not depend on the user's
    // settings or on a copy already running. The long limit allows for setting up that profile.
    QProcess lo;
    lo.start(QStringLiteral("soffice"), {QStringLiteral("-env:UserInstallation=file://") + out.filePath("profile"),
                                         QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                         QStringLiteral("txt:Text"), QStringLiteral("--outdir"), out.path(),
                                         path(QStringLiteral("order.docx"))});
    ASSERT_TRUE(lo.waitForFinished(180000));
    QFile txt(out.filePath(QStringLiteral("order.txt")));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly)) << lo.readAllStandardError().toStdString();
    const QString converted = QString::fromUtf8(txt.readAll());
    for (const QString& w : want)
        EXPECT_TRUE(converted.contains(w)) << "soffice: " << w.toStdString();
}
}  // namespace

namespace {

// Collects the warnings Qt gives about objects used from a thread they do not
// belong to, while it is installed.
struct ThreadWarnings {
    // The members are static because Qt takes a plain function as message handler and gives it no
    // object to work on. For the same reason two of these objects must not be alive at once: the
    // second would clear the list and overwrite the saved handler.
    static inline QStringList seen;
    static inline QtMessageHandler previous = nullptr;
    ThreadWarnings()
    {
        seen.clear();
        previous = qInstallMessageHandler(&ThreadWarnings::handle);
    }
    ~ThreadWarnings() { qInstallMessageHandler(previous); }
    static void handle(QtMsgType type, const QMessageLogContext& ctx, const QString& msg)
    {
        if (msg.contains(QStringLiteral("thread"), Qt::CaseInsensitive))
            seen << msg;
        // Messages are passed on as well, so they still appear in the output of the test.
        if (previous)
            previous(type, ctx, msg);
    }
};

}  // namespace

// The demo offer with twenty windows more, laid out in pieces on the layout
// threads while it is composed, written as PDF and thrown away, twice: Qt
// never complains about an object used or deleted on a thread it does not
// belong to, and the PDF shows the text of the body laid out whole.
TEST_F(DokPrintTest, ParallelLayoutLeavesNoObjectOnAForeignThread)
{
    // Copies the first window that has a drawing, with its size and drawing, under the ids 990000
    // to 990019 and the positions 10 to 29, behind the offer's own windows.
    for (int w = 0; w < 20; ++w)
        doc->db->executeSql(QStringLiteral(
            "insert into okno (okno_id, dokument_id, lp, szer, wys, ilosc, jm, vat, marza, rabat, blokada_rys, opis, rys) "
            "select first 1 :ID, 200, :LP, szer, wys, 1, 'SZT', 23, 20, 0, 0, 'Okno w pokoju ' || :LP, rys "
            "from okno where dokument_id = 200 and rys is not null order by lp"),
            {{QStringLiteral("ID"), 990000 + w}, {QStringLiteral("LP"), 10 + w}});
    const DokPrintSources src = open(200);
    // The piece size decides how the body is divided for layout: 1 << 30 characters is more than
    // the whole text and gives one piece, 2500 gives several. The engine is destroyed as the
    // lambda returns, so the cleaning up is part of what is watched.
    const auto print = [&](int pieceChars, const QString& file) {
        DokPrintEngine e(src);
        e.SetTypWydruku(tdOferta);
        e.FileName = path(file);
        e.pieceChars = pieceChars;
        e.drukuj(pmSavePdf);
        return e.pages().pieceCount();
    };
    EXPECT_EQ(print(1 << 30, QStringLiteral("whole.pdf")), 1);
    // Installed after the undivided printout, so what is collected comes from the printouts laid
    // out in pieces.
    const ThreadWarnings warnings;
    for (int round = 0; round < 2; ++round)
        EXPECT_GT(print(2500, QStringLiteral("pieces.pdf")), 1);
    // Lets pending events run, so objects queued for deletion are deleted while the handler is
    // still listening.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ThreadWarnings::seen.isEmpty()) << ThreadWarnings::seen.join(QLatin1Char('\n')).toStdString();
    // The same words on the same pages (a piece may place a line a fraction
    // of a pixel apart, which moves the blank lines of the extracted text).
    const auto words = [&](const QString& file) {
        QStringList pages = pdfPages(path(file));
        for (QString& p : pages)
            p = p.simplified();
        return pages;
    };
    const QStringList pages = words(QStringLiteral("pieces.pdf"));
    // Enough pages are needed for the comparison to cover several cuts between pieces.
    EXPECT_GT(pages.size(), 3);
    EXPECT_EQ(pages, words(QStringLiteral("whole.pdf")));
}

namespace {

QByteArray shortHash(const QByteArray& data)
{
    // Keeps the first 16 hex digits, 8 bytes of the hash. That is plenty to notice a change and
    // keeps the recorded lines short.
    return QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex().left(16);
}


// Offer 900000: 300 windows, each with a drawing of its own, two sashes of
// ten printed features, two add-ons and a discount.
void addLargeOffer(zdb::Database& db)
{
    db.executeSql(QStringLiteral(
        "insert into dokument (dokument_id, typ, nr1, nr2, klient_id, data, data_waznosci, waluta, kurs) "
        "values (900000, 0, 900, '/B', 101, date '2026-12-01', date '2026-12-15', 'PLN', 1)"));
    // One block run by the server replaces thousands of single statements: 300 windows, 600
    // sashes, 6000 features, 600 add-ons and 300 discounts. The terminator is changed to ^
    // meanwhile because the block contains semicolons. Ten features over seven kinds means that
    // the first three kinds come twice; the seventh kind is the default branch and has the item
    // 'NULL'.
    zdb::runSqlScript(db, QStringLiteral(R"(
        SET TERM ^ ;
        execute block as
          declare w integer = 0; declare s integer; declare f integer;
          declare okno integer; declare skrz integer;
        begin
          while (w < 300) do begin
            okno = gen_id(id_gen, 1);
            insert into okno (okno_id, dokument_id, lp, szer, wys, ilosc, jm, vat, marza, rabat, blokada_rys, opis)
              values (:okno, 900000, :w + 1, 1000 + :w, 1200, 1, 'SZT', 23, 20, 0, 0, 'Okno w pokoju ' || (:w + 1));
            s = 0;
            while (s < 2) do begin
              skrz = gen_id(id_gen, 1);
              insert into skrzydlo (skrzydlo_id, okno_id, dokument_id, sys_symbol, typ_symbol, tablock)
                values (:skrz, :okno, 900000, 'PCV70', 'PCV_O1', 1);
              f = 0;
              while (f < 10) do begin
                insert into skrzydlocecha (skrzydlocecha_id, skrzydlo_id, dokument_id, cecha_symbol, cennik_symbol, lp,
                                           ilosc, drukuj, drukuj_ilosc, drukuj_cena)
                  values (gen_id(id_gen, 1), :skrz, 900000,
                          decode(mod(:f, 7), 0, 'PROFIL', 1, 'SZYBA', 2, 'KOLOR', 3, 'OKUCIE', 4, 'KLAMKA', 5, 'PARAPET', 'NAPED'),
                          decode(mod(:f, 7), 0, 'OP_5KOM', 1, 'SZ_4164', 2, 'KOL_BIALY', 3, 'OK_STD', 4, 'KL_BIALA', 5, 'PAR_ZEW', 'NULL'),
                          :f + 1, 1, 1, 1, 1);
                f = f + 1;
              end
              s = s + 1;
            end
            insert into oknododatek (oknododatek_id, okno_id, dokument_id, cennik_symbol, lp, vat, drukuj_rys)
              values (gen_id(id_gen, 1), :okno, 900000, 'PAR_ZEW', 1, 23, 0);
            insert into oknododatek (oknododatek_id, okno_id, dokument_id, cennik_symbol, lp, vat, drukuj_rys)
              values (gen_id(id_gen, 1), :okno, 900000, 'MOSK_RAM', 2, 23, 0);
            insert into rabat (rabat_id, rabat, okno_id, dokument_id) values (gen_id(id_gen, 1), -5, :okno, 900000);
            w = w + 1;
          end
        end^
        SET TERM ; ^
    )"));
    // The drawings are made by the program and so cannot come from the block above. Window w + 1
    // gets one of width 1000 + w, matching its row, so no two drawings are alike and a swapped one
    // would change a page.
    for (int w = 0; w < 300; ++w)
        db.executeSql(QStringLiteral("update okno set rys = :RYS where dokument_id = 900000 and lp = :LP"),
                      {{QStringLiteral("RYS"), testing_support::rysunekOkna(1000 + w, 1200)}, {QStringLiteral("LP"), w + 1}});
}

}  // namespace

// The demo offer and an offer of 300 windows with drawings, printed as PDF:
// every page's text in the PDF, its picture as the preview paints it and as
// the PDF shows it are those recorded in tests/printing/data (written anew
// with ZORVA_RECORD_PRINTOUTS=1 when the printout is meant to change).
TEST_F(DokPrintTest, OffersPrintPageForPageAsRecorded)
{
    // Creates offer 900000 before a document is opened, so both offers are read from the same
    // finished database.
    addLargeOffer(*doc->db);
    // The demo offer is dated the day the database was made.
    doc->db->executeSql(QStringLiteral("update dokument set data = date '2026-12-01', data_waznosci = date '2026-12-15', "
                                       "data_zaplaty = date '2026-12-01' where dokument_id = 200"));
    UserIni->writeBool(QStringLiteral("opcjeoferta"), QStringLiteral("okno_cecha_ilosc"), true);
    UserIni->writeBool(QStringLiteral("opcjeoferta"), QStringLiteral("okno_cecha_cena"), true);
    QStringList got;
    for (const int dokument : {200, 900000}) {
        const QString pdf = path(QStringLiteral("offer%1.pdf").arg(dokument));
        DokPrintEngine e(open(dokument));
        e.SetTypWydruku(tdOferta);
        e.FileName = pdf;
        e.drukuj(pmSavePdf);
        // Split here without dropping empty pieces, because the page numbers must stay right even
        // if a page had no text. The one piece to remove is the empty one behind the last form
        // feed.
        QStringList texts = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                                .split(QLatin1Char('\f'));
        texts.removeLast();
        const QString prefix = path(QStringLiteral("page%1").arg(dokument));
        // Renders the PDF pages as small grey pictures, one file per page. The tool pads the page
        // numbers to equal length, so sorting the files by name gives the order of the pages.
        run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-gray"), pdf, prefix});
        QStringList rasters = QDir(dir.path()).entryList({QStringLiteral("page%1-*.pgm").arg(dokument)}, QDir::Files,
                                                         QDir::Name);
        EXPECT_EQ(texts.size(), e.pageCount());
        EXPECT_EQ(rasters.size(), e.pageCount());
        got << QStringLiteral("[%1] %2 pages").arg(dokument).arg(e.pageCount());
        for (int i = 0; i < e.pageCount(); ++i) {
            const QImage view = e.pages().renderPage(i, 1);
            // A missing page file leads to an empty name that cannot be opened, and so to the hash
            // of nothing. The page then shows up as a differing line and the loop can go on.
            QFile raster(i < rasters.size() ? dir.filePath(rasters[i]) : QString());
            const QByteArray pgm = raster.open(QIODevice::ReadOnly) ? raster.readAll() : QByteArray();
            got << QStringLiteral("%1 text %2 view %3 pdf %4")
                       .arg(i + 1)
                       .arg(QString::fromLatin1(shortHash(i < texts.size() ? texts[i].toUtf8() : QByteArray())),
                            QString::fromLatin1(shortHash(QByteArray::fromRawData(
                                reinterpret_cast<const char*>(view.constBits()), view.sizeInBytes()))),
                            QString::fromLatin1(shortHash(pgm)));
        }
    }
    const QString recorded = QStringLiteral(ZORVA_SOURCE_DIR "/tests/printing/data/printed_offers.txt");
    QFile f(recorded);
    // In recording mode the file is written anew and the test ends without comparing, so a run
    // meant to check the printout must not have this variable set.
    if (qEnvironmentVariableIsSet("ZORVA_RECORD_PRINTOUTS")) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(got.join(QLatin1Char('\n')).toUtf8() + '\n');
        return;
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << recorded.toStdString();
    const QStringList want = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The number of lines is checked first and the common part is then compared anyway, so one
    // page more or less does not hide which pages changed.
    EXPECT_EQ(got.size(), want.size());
    for (int i = 0; i < std::min(got.size(), want.size()); ++i)
        EXPECT_EQ(got[i], want[i]);
}

// The print dialog's choices read in the interface language, Qt's own
// untranslated "Pages" included.
TEST_F(DokPrintTest, ThePrintDialogSpeaksTheInterfaceLanguage)
{
    for (const auto& [language, pages] : {std::pair{"PL", "Strony"}, std::pair{"EN", "Pages"}}) {
        SCOPED_TRACE(language);
        // The language is switched through the program's own function here, where other tests only
        // set the code, and it is switched back to Polish after the loop.
        SetUiLanguage(QString::fromLatin1(language));
        QString shown;
        // AskPrinter does not return until its dialog is closed, so the look at the dialog is
        // scheduled beforehand and runs inside the dialog's event loop. The button is found by the
        // object name it has in Qt's dialog. The rejection makes AskPrinter return false.
        QTimer::singleShot(0, [&shown] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (auto* b = dialog->findChild<QAbstractButton*>(QStringLiteral("pagesRadioButton"))) shown = b->text();
            dialog->reject();
        });
        QPrinter printer;
        PrintChoice choice;
        EXPECT_FALSE(AskPrinter(nullptr, printer, 3, choice));
        // The sign for the keyboard shortcut is taken out first, as its place in the word may
        // differ.
        EXPECT_EQ(shown.remove(QLatin1Char('&')), QString::fromLatin1(pages));
    }
    SetUiLanguage(QStringLiteral("PL"));
}

// The demo offer with the order's balcony door as a third window, saved as
// DOCX and converted by LibreOffice, lays out as our PDF: every window's
// heading on the same page, the features straight under the prices and the
// system (no empty line before "SYSTEM:" or after "TYP:"), the prices beside
// the view, and each heading kept with its block in the file.
TEST_F(DokPrintTest, DocxConvertedByLibreOfficeLaysOutAsThePdf)
{
    // The third window is built by copying rows in the database. It takes its data from window 302
    // of the order and its drawing from window 300, and belongs to offer 200 under the id 990302.
    doc->db->executeSql(QStringLiteral(
        "insert into okno (okno_id, dokument_id, lp, szer, wys, ilosc, jm, vat, nazwa, rys, opis, cena, cena_cen, marza, "
        "rabat, rabat_stopniowy, blokada_rys) select 990302, 200, 3, szer, wys, ilosc, jm, vat, nazwa, "
        "(select rys from okno where okno_id = 300), opis, cena, cena_cen, marza, rabat, rabat_stopniowy, blokada_rys "
        "from okno where okno_id = 302"));
    // Ids of the copied sashes are the old ones plus 990000. The features below add the same
    // number to their sash id, which is what ties them to the copies and not to the originals.
    doc->db->executeSql(QStringLiteral(
        "insert into skrzydlo (skrzydlo_id, okno_id, dokument_id, sys_symbol, typ_symbol, system, typ, systyp, szer, wys, "
        "okno_cena_tab, okno_cena, okno_marza, rabat1, rabat2, rabat3, tablock, zmiana, u, blokada_cena, blokada_marza, "
        "cechy_cena, cechy_marza) select skrzydlo_id + 990000, 990302, 200, sys_symbol, typ_symbol, system, typ, systyp, "
        "szer, wys, okno_cena_tab, okno_cena, okno_marza, rabat1, rabat2, rabat3, tablock, zmiana, u, blokada_cena, "
        "blokada_marza, cechy_cena, cechy_marza from skrzydlo where okno_id = 302"));
    doc->db->executeSql(QStringLiteral(
        "insert into skrzydlocecha (skrzydlocecha_id, skrzydlo_id, dokument_id, cecha_symbol, cennik_symbol, lp, nazwa, "
        "ilosc, szer, wys, cena, cena_cen, marza, rabat, drukuj, drukrys, drukuj_ilosc, drukuj_cena, fontcolor, fontstyle, "
        "typdok, blokada, blokada_ilosc, blokada_cena, blokada_marza) select skrzydlocecha_id + 990000, "
        "skrzydlo_id + 990000, 200, cecha_symbol, cennik_symbol, lp, nazwa, ilosc, szer, wys, cena, cena_cen, marza, "
        "rabat, drukuj, drukrys, drukuj_ilosc, drukuj_cena, fontcolor, fontstyle, typdok, blokada, blokada_ilosc, "
        "blokada_cena, blokada_marza from skrzydlocecha "
        "where skrzydlo_id in (select skrzydlo_id from skrzydlo where okno_id = 302)"));
    doc->db->executeSql(QStringLiteral(
        "insert into oknododatek (oknododatek_id, okno_id, dokument_id, cennik_symbol, lp, nazwa, szer, wys, ilosc, jm, "
        "vat, cena, cena_cen, marza, rabat, drukuj_rys, tab, tablock, blokada_cena, blokada_ilosc, blokada_marza) "
        "select oknododatek_id + 990000, 990302, 200, cennik_symbol, lp, nazwa, szer, wys, ilosc, jm, vat, cena, "
        "cena_cen, marza, rabat, drukuj_rys, tab, tablock, blokada_cena, blokada_ilosc, blokada_marza "
        "from oknododatek where okno_id = 302"));
    // Opened after the rows are copied, so both files contain the third window.
    const DokPrintSources src = open(200);
    for (const char* name : {"offer.pdf", "offer.docx"}) {
        // Both files come from the same sources with default options, so a difference found below
        // lies in the DOCX or its conversion and not in the content.
        DokPrintEngine e(src);
        e.SetTypWydruku(tdOferta);
        e.FileName = path(QString::fromLatin1(name));
        e.drukuj(e.FileName.endsWith(QLatin1String("pdf")) ? pmSavePdf : pmSaveDoc);
    }
    QTemporaryDir out;
    QProcess lo;
    lo.start(QStringLiteral("soffice"), {QStringLiteral("-env:UserInstallation=file://") + out.filePath("profile"),
                                         QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                         QStringLiteral("pdf"), QStringLiteral("--outdir"), out.path(),
                                         path(QStringLiteral("offer.docx"))});
    ASSERT_TRUE(lo.waitForFinished(180000));
    const QStringList ours = pdfPages(path(QStringLiteral("offer.pdf")));
    const QStringList theirs = pdfPages(out.filePath(QStringLiteral("offer.pdf")));
    ASSERT_EQ(ours.size(), 2);
    EXPECT_EQ(theirs.size(), ours.size());

    // The page of each window's heading and of the first line of its block.
    const auto headings = [](const QStringList& pages) {
        QStringList where;
        // A window title starts with one digit and a bracket. The size with " x " is asked for as
        // well, which keeps other numbered lines out of the list.
        static const QRegularExpression heading(QStringLiteral("^\\d\\) \\S.*$"));
        for (int p = 0; p < pages.size(); ++p)
            for (const QString& line : pages[p].split(QLatin1Char('\n'))) {
                if (heading.match(line.trimmed()).hasMatch() && line.contains(QLatin1String(" x ")))
                    where << QStringLiteral("%1 on page %2").arg(line.trimmed().simplified()).arg(p + 1);
                else if (line.trimmed().startsWith(QString::fromUtf8("Widok od wewnątrz")) && !where.isEmpty())
                    where.last() += QStringLiteral(", its block on page %1").arg(p + 1);
            }
        return where;
    };
    const QStringList want = headings(ours);
    // Checks the finder on our own PDF first: three windows must be recognised there. Otherwise
    // two empty lists would agree with each other.
    ASSERT_EQ(want.size(), 3) << ours.join(QLatin1Char('\f')).toStdString();
    EXPECT_EQ(headings(theirs).join(QLatin1String("; ")).toStdString(), want.join(QLatin1String("; ")).toStdString());

    // Around the features of each sash: whether an empty line comes before
    // "SYSTEM:" and after "TYP:", and whether the prices stand beside the view.
    const auto spacing = [](const QStringList& pages) {
        QStringList marks;
        const QStringList lines = pages.join(QLatin1Char('\n')).split(QLatin1Char('\n'));
        // The first and the last line are left out because each mark looks at the line before or
        // after it.
        for (int i = 1; i + 1 < lines.size(); ++i) {
            const QString line = lines[i].trimmed();
            if (line.startsWith(QLatin1String("SYSTEM:")))
                marks << (lines[i - 1].trimmed().isEmpty() ? QStringLiteral("space, SYSTEM") : QStringLiteral("SYSTEM"));
            else if (line.startsWith(QLatin1String("TYP:")))
                marks << (lines[i + 1].trimmed().isEmpty() ? QStringLiteral("TYP, space") : QStringLiteral("TYP"));
            else if (line.startsWith(QString::fromUtf8("Widok od wewnątrz")))
                marks << (line.contains(QLatin1String("cena netto")) ? QStringLiteral("view, prices") : QStringLiteral("view"));
        }
        return marks;
    };
    const QStringList marks = spacing(ours);
    // The count is of whole entries, so "space, SYSTEM" is not included: three plain marks mean
    // three sashes without an empty line in front. With our own PDF settled in this way, the
    // converted file only has to give the same list.
    EXPECT_EQ(marks.count(QStringLiteral("SYSTEM")), 3) << marks.join(QLatin1String("; ")).toStdString();
    EXPECT_EQ(marks.count(QStringLiteral("TYP")), 4);
    EXPECT_EQ(marks.count(QStringLiteral("view, prices")), 3);
    EXPECT_EQ(spacing(theirs).join(QLatin1String("; ")).toStdString(), marks.join(QLatin1String("; ")).toStdString());

    // The headings keep with their blocks in the file.
    const QString xml = run(QStringLiteral("unzip"), {QStringLiteral("-p"), path(QStringLiteral("offer.docx")),
                                                       QStringLiteral("word/document.xml")});
    // One mark for each of the three window headings. It is read from the file itself, because
    // headings that happen to fall well on the page would look right in the converted PDF even
    // without it.
    EXPECT_EQ(xml.count(QStringLiteral("<w:keepNext/>")), 3);
}
