// The print engine on the demo database: every output mode end to end (the
// files read back with pdftotext, python-docx and our RTF reader), the
// template blocks and their sources, the interface language while an engine
// exists, the dialog modes' file names and errors, printing ranges and the
// preview window.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "common/AppError.h"
#include "common/Common.h"
#include "common/Money.h"
#include "documents/DokumentDM.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "platform/richtext/DocumentIO.h"
#include "platform/richtext/RichPreview.h"
#include "platform/ui/MessageService.h"
#include "printing/UDokPrint.h"
#include "support/TestDatabase.h"

using testing_support::TestDatabase;

namespace {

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
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
        .split(QLatin1Char('\f'), Qt::SkipEmptyParts);
}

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

QString rtfText(const QString& path)
{
    richtext::RichDocument doc;
    richtext::loadRtfFile(doc, path);
    return richtext::plainText(doc.body()) + QStringLiteral("\nHEADER\n") + richtext::plainText(doc.header());
}

QByteArray rtfOf(const QString& text)
{
    richtext::RichDocument doc(richtext::StyleSheet::templateEditor());
    richtext::Builder(doc).addText(text, 0, 0);
    return richtext::writeRtf(doc);
}

// One open document module on its own connection.
struct OpenDoc {
    explicit OpenDoc(const TestDatabase& copy) : db(copy.connect()), main(*db), ctx(main), dm(ctx) {}
    std::unique_ptr<zdb::Database> db;
    TDokumentMainServices main;
    TDokumentContext ctx;
    TFDokumentDM dm;
};

class DokPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedLanguage = UiLanguageCode;
        savedLng = LngIni;
        savedUser = UserIni;
        UiLanguageCode = QStringLiteral("PL");
        LngIni = platform::IniFile::open(QStringLiteral(ZORVA_SOURCE_DIR) + "/resources/ZORVA500.LNG");
        UserIni = platform::IniFile::open(dir.filePath(QStringLiteral("user.ini")));
        ProgramMoneyFormat() = MoneyFormat();
        doc = std::make_unique<OpenDoc>(copy);
    }
    void TearDown() override
    {
        doc.reset();
        UiLanguageCode = savedLanguage;
        LngIni = savedLng;
        UserIni = savedUser;
    }

    // Opens a document in the module, with `language` as the document language.
    DokPrintSources open(int dokumentId, const QString& language = QStringLiteral("PL"))
    {
        doc->dm.OpenTables(dokumentId, language);
        EXPECT_TRUE(doc->main.Jezyk_IBQ().locate(QStringLiteral("JEZYK"), language));
        return DokPrintSources::fromModule(doc->dm);
    }
    void setBlob(const QString& table, const QString& column, const QString& where, const QVariant& value)
    {
        doc->db->executeSql(QStringLiteral("update %1 set %2 = :V where %3").arg(table, column, where),
                            {{QStringLiteral("V"), value}});
        doc->main.Jezyk_IBQ().reopen();
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Answers the save dialog with `name` (in the test folder); an empty name cancels.
    static void answerSave(DokPrintEngine& e, const QString& chosen, QString* preset = nullptr)
    {
        e.dialogs.saveFileName = [chosen, preset](SaveDialogKind, const QString& p, QString& out) {
            if (preset) *preset = p;
            out = chosen;
            return !chosen.isEmpty();
        };
    }
    // Answers the print dialog by printing into a PDF file.
    static void answerPrint(DokPrintEngine& e, const QString& pdf, PrintChoice answer = {}, int* asked = nullptr)
    {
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
        {pmSavePdf, "direct.pdf", Reader::Pdf, false},
        {pmSavePdfOpenDialog, "chosen.pdf", Reader::Pdf, false},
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
            e.FileName = path(QStringLiteral("preset.docx"));
            answerSave(e, file);
        } else if (c.mode == pmPrint) {
            answerPrint(e, file);
        } else {
            e.FileName = file;
        }
        e.drukuj(c.mode);
        EXPECT_EQ(e.pageCount(), 2);
        if (dialog)
            EXPECT_EQ(e.FileName, file);

        QString text;
        switch (c.reader) {
        case Reader::Model:
            text = richtext::plainText(e.rv().body());
            break;
        case Reader::Pdf: {
            const QStringList pages = pdfPages(file);
            ASSERT_EQ(pages.size(), 2);
            text = pages.join(QLatin1Char('\n'));
            // The page header: page number, the count only for the printer and the preview.
            EXPECT_EQ(text.contains(QRegularExpression(QStringLiteral("\\b1/ 2\\b"))), c.pageCount);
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
        if (c.reader == Reader::Docx || c.reader == Reader::Rtf)
            EXPECT_TRUE(text.section(QStringLiteral("HEADER"), 1).contains(QStringLiteral("1/OF")));
    }
    // Every file mode wrote exactly its own file: no temporary or intermediate files.
    QStringList files = QDir(dir.path()).entryList(QDir::Files);
    files.removeAll(QStringLiteral("user.ini"));
    files.sort();
    EXPECT_EQ(files, QStringList({"chosen.RTF", "chosen.docx", "chosen.pdf", "direct.docx", "direct.pdf",
                                  "printed.pdf"}));
}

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
    EXPECT_EQ(e.totals().Dokument.netto_z_marza(), Currency::fromRaw(46709200));   // 4 670,92
}

TEST_F(DokPrintTest, SummaryShowsTheDocumentDiscountAndTheSecondCurrency)
{
    doc->db->executeSql(QStringLiteral("insert into RABAT (RABAT_ID, RABAT, NAZWA, TYP, DOKUMENT_ID) "
                                       "values (9001, -10, 'Rabat roczny', 0, 200)"));
    doc->db->executeSql(QStringLiteral("update USTAWIENIA set WALUTA2 = 'EUR'"));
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
    for (const QString& want : order) {
        const qsizetype found = text.indexOf(want, at);
        EXPECT_GE(found, 0) << want.toStdString() << " after " << at << "\n" << text.toStdString();
        if (found >= 0)
            at = found + want.size();
    }
}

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
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end()) && order[0] >= 0) << text.toStdString();
        if (c.warnedField) {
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
            FDokPrint = &form;
            EXPECT_EQ(UiLanguageCode, QString::fromLatin1(c.document));
            form.SetTypWydruku(tdOferta);
            form.drukuj(pmTest);
            const QString text = richtext::plainText(form.engine().rv().body());
            for (const QString& want : c.printed)
                EXPECT_TRUE(text.contains(want)) << want.toStdString() << "\n" << text.toStdString();

            // Saving under an unknown extension says so, writes nothing and keeps the name.
            answerSave(form.engine(), bad);
            try {
                form.drukuj(pmSaveDocOpenDialog);
                ADD_FAILURE() << "no error for an unknown extension";
            } catch (const AppError& e) {
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.error))) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(bad));
            }
            EXPECT_FALSE(QFile::exists(bad));
            EXPECT_EQ(form.FileName, bad);
            EXPECT_EQ(UiLanguageCode, QString::fromLatin1(c.document));
        }
        EXPECT_EQ(UiLanguageCode, QString::fromLatin1(c.ui));
        EXPECT_EQ(FDokPrint, nullptr);
        EXPECT_EQ(PrintTotals, nullptr);

        // A damaged template stops the composition with an error naming it; the
        // interface language comes back as the error leaves the engine.
        setBlob("JEZYK", "OFERTA_ZAKONCZ", "1 = 1", QByteArray("{\\rtf1 ") + QByteArray(400, '{'));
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
        setBlob("JEZYK", "OFERTA_ZAKONCZ", "1 = 1", QVariant());
    }
}

TEST_F(DokPrintTest, CancelledDialogsAndMissingFileNamesWriteNothing)
{
    const DokPrintSources src = open(200);
    for (TprintMode mode : {pmSaveDocOpenDialog, pmSavePdfOpenDialog}) {
        DokPrintEngine e(src);
        e.SetTypWydruku(tdOferta);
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

TEST_F(DokPrintTest, PrintDialogRangesAndTheEmptyPrintout)
{
    // The VAT summary on a page of its own makes two pages.
    UserIni->writeBool(QStringLiteral("opcjeoferta"), QStringLiteral("podsumowanie_na_osobnej_stronie"), true);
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
        EXPECT_TRUE(pages.last().contains(QStringLiteral("2/ 2"))) << pages.last().toStdString();
        EXPECT_TRUE(pages.last().contains(QStringLiteral("Podsumowanie")));
    }
    // A contract without a text is empty: no dialog, nothing printed.
    DokPrintEngine e(src);
    e.SetTypWydruku(tdUmowa);
    int asked = 0;
    answerPrint(e, path(QStringLiteral("invoice.pdf")), {}, &asked);
    e.drukuj(pmPrint);
    EXPECT_TRUE(e.rv().isEmpty());
    EXPECT_EQ(asked, 0);
}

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
        UserIni = platform::IniFile::open(path(QStringLiteral("options-%1.ini").arg(QString::fromUtf8(c.name))));
        if (c.section)
            UserIni->writeBool(QString::fromLatin1(c.section), QString::fromLatin1(c.key), c.value);
        DokPrintEngine e(open(c.dokument));
        e.SetTypWydruku(c.kind);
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
    for (const char* absent : {"Podsumowanie", "Razem", "Wartość zamówienia:", "PLN"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(absent))) << absent;
}

TEST_F(DokPrintTest, PreviewWindowNavigatesZoomsPrintsAndCloses)
{
    UserIni->writeBool(QStringLiteral("opcjeoferta"), QStringLiteral("podsumowanie_na_osobnej_stronie"), true);
    TFDokPrint form(nullptr, open(200));
    FDokPrint = &form;
    EXPECT_EQ(PrintTotals, &form.engine().totals());
    form.SetTypWydruku(tdOferta);
    form.drukuj(pmPreview);
    EXPECT_EQ(form.RVPrintPreview1->zoom(), richtext::RichPreview::Zoom::WholePage);
    EXPECT_EQ(form.statusText(), QStringLiteral("Str. 1 / 2"));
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
    answerPrint(form.engine(), pdf);
    form.print_Action->trigger();
    EXPECT_EQ(pdfPages(pdf).size(), 2);

    // The keys work while the pages have the focus: Down and Up page, Esc closes.
    form.show();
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

}  // namespace
