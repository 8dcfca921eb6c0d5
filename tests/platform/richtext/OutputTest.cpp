#include "Sample.h"

#include "platform/richtext/DocumentIO.h"
#include "platform/richtext/Paginator.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace richtext;

namespace {

int pdfPages(const QString& path)
{
    const QString info = QString::fromUtf8(sample::run(QStringLiteral("pdfinfo"), {path}));
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString pdfText(const QString& path)
{
    return QString::fromUtf8(sample::run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}));
}

}  // namespace

TEST(RichTextOutput, PdfHasTheTextHeaderFieldsAndPageCount)
{
    RichDocument doc;
    sample::build(doc);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.pdf"));
    saveToFile(doc, path);
    EXPECT_EQ(pdfPages(path), 3);
    const QString text = pdfText(path);
    const QStringList pages = text.split(QLatin1Char('\f'));
    ASSERT_GE(pages.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The header is repeated with its fields filled in.
        EXPECT_TRUE(pages[i].contains(QRegularExpression(QStringLiteral("\\b%1\\s*/\\s*3\\b").arg(i + 1))))
            << pages[i].toStdString();
        EXPECT_TRUE(pages[i].contains(QStringLiteral("NR-12/2024")));
    }
    EXPECT_TRUE(pages[0].contains(sample::Polish));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("three")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Second page")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Third page table")));
    const QString info = QString::fromUtf8(sample::run(QStringLiteral("pdfinfo"), {path}));
    EXPECT_TRUE(info.contains(QStringLiteral("Oferta 12/2024")));
}

// Cutting the pages loses and repeats nothing: each row label of a long table of
// multi-line rows is in the PDF's text once, on the page whose slice holds it.
TEST(RichTextOutput, PdfPagesShowEveryLineOnce)
{
    RichDocument doc;
    doc.page = PageSetup::a5();
    Builder b(doc);
    Table t(1, 2);
    t.setColumnWidthMm(0, 30);
    for (int r = 0; r < 90; ++r) {
        if (r)
            t.appendRow();
        t.cell(r, 0).content.addText(QStringLiteral("ROW%1X").arg(r), 3, 0);
        t.cell(r, 1).content.addText(QStringLiteral("first line"), 3, 0);
        t.cell(r, 1).content.addText(QStringLiteral("second line"), 3, 0);
        if (r % 7 == 0)
            t.cell(r, 1).content.addText(QStringLiteral("third line"), 3, 0);
    }
    b.appendTable(t);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rows.pdf"));
    saveToFile(doc, path);
    const int count = Paginator(doc).pageCount();
    EXPECT_GT(count, 3);
    EXPECT_EQ(pdfPages(path), count);
    const QString text = pdfText(path);
    for (int r = 0; r < 90; ++r)
        EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("\\bROW%1X\\b").arg(r))), 1) << r;
    EXPECT_EQ(text.count(QStringLiteral("first line")), 90);
    EXPECT_EQ(text.count(QStringLiteral("second line")), 90);
    EXPECT_EQ(text.count(QStringLiteral("third line")), 13);
}

TEST(RichTextOutput, SaveChoosesTheFormatByExtensionAndRefusesOthers)
{
    RichDocument doc;
    sample::build(doc);
    QTemporaryDir dir;
    struct { const char* name; QByteArray magic; } ok[] = {
        {"a.RTF", "{\\rtf1"}, {"b.docx", "PK\x03\x04"}, {"c.Pdf", "%PDF"}};
    for (const auto& c : ok) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        saveToFile(doc, path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_TRUE(f.read(8).startsWith(c.magic)) << c.name;
    }
    for (const char* bad : {"d.doc", "e.txt", "noext"}) {
        const QString path = dir.filePath(QString::fromLatin1(bad));
        EXPECT_THROW(saveToFile(doc, path), RichTextError) << bad;
        EXPECT_FALSE(QFile::exists(path)) << bad;
    }
}

TEST(RichTextOutput, DocxReadByPythonDocxAndConvertedByLibreOffice)
{
    RichDocument doc;
    sample::build(doc);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.docx"));
    saveToFile(doc, path);

    const QString script = QStringLiteral(
        "import sys, docx\n"
        "d = docx.Document(sys.argv[1])\n"
        "def cells(tables, depth):\n"
        "    for t in tables:\n"
        "        print('TABLE', depth, len(t.rows), len(t.columns))\n"
        "        for row in t.rows:\n"
        "            for c in row.cells:\n"
        "                for p in c.paragraphs: print('CELL', p.text)\n"
        "                cells(c.tables, depth + 1)\n"
        "for p in d.paragraphs: print('PARA', p.text, '|', p.style.name)\n"
        "cells(d.tables, 1)\n"
        "for p in d.sections[0].header.paragraphs: print('HEAD', p.text)\n"
        "cells(d.sections[0].header.tables, 1)\n"
        "print('AUTHOR', d.core_properties.author)\n"
        "print('TITLE', d.core_properties.title)\n"
        "print('PAGE', round(d.sections[0].page_width.mm), round(d.sections[0].page_height.mm))\n");
    int rc = -1;
    const QString out = QString::fromUtf8(
        sample::run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path}, 20000, &rc));
    ASSERT_EQ(rc, 0) << out.toStdString();
    for (const QString& want : {QStringLiteral("PARA ") + sample::Polish + QStringLiteral(" continued | Centered"),
                                QStringLiteral("TABLE 1 3 4"), QStringLiteral("TABLE 2 1 2"), QStringLiteral("TABLE 3 1 1"),
                                QStringLiteral("CELL level three"), QStringLiteral("CELL Merged across three #NRO#"),
                                QStringLiteral("PARA Second page"), QStringLiteral("CELL Third page table"),
                                QStringLiteral("CELL NR-12/2024"), QStringLiteral("AUTHOR Jan Kowalski"),
                                QStringLiteral("TITLE Oferta 12/2024"), QStringLiteral("PAGE 210 297")})
        EXPECT_TRUE(out.contains(want)) << want.toStdString() << "\n" << out.toStdString();

    // One LibreOffice conversion: the package must open in an office suite.
    const QString profile = QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("lo"));
    sample::run(QStringLiteral("soffice"),
                {profile, QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                 QStringLiteral("--outdir"), dir.path(), path},
                120000);
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_GE(pdfPages(pdf), 3);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Third page table")));
    EXPECT_TRUE(text.contains(QStringLiteral("three")));
}

TEST(RichTextOutput, PrintingHonoursRangeCopiesCollationAndTitle)
{
    RichDocument doc;
    sample::build(doc);
    QTemporaryDir dir;
    struct Case {
        PrintJob job;
        QStringList order;   // page texts in print order
    } cases[] = {
        {{2, 3, 2, true, QStringLiteral("Job A")}, {"Second page", "Third page", "Second page", "Third page"}},
        {{2, 3, 2, false, QStringLiteral("Job B")}, {"Second page", "Second page", "Third page", "Third page"}},
        {{0, 0, 1, true, QStringLiteral("Job C")}, {"continued", "Second page", "Third page"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.job.title.toStdString());
        const QString path = dir.filePath(QStringLiteral("print%1.pdf").arg(n++));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printDocument(doc, printer, c.job);
        EXPECT_EQ(printer.docName(), c.job.title);
        const QStringList pages = pdfText(path).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        ASSERT_EQ(pages.size(), c.order.size());
        for (int i = 0; i < pages.size(); ++i)
            EXPECT_TRUE(pages[i].contains(c.order[i])) << i;
    }
}
