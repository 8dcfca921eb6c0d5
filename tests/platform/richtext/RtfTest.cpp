/*
 * Checks the RTF reader and writer against each other and against outside input. A sample document
 * is written and read back, and the output is also given to the unrtf program, so that an error
 * shared by reader and writer would not go unnoticed. Handwritten RTF covers code pages, styles
 * and nested tables, and broken or plain text input shows what is still read, what brings a
 * warning and what throws.
 */
#include "Sample.h"

#include "platform/richtext/DocumentIO.h"
#include "platform/richtext/Paginator.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextTable>

using namespace richtext;

TEST(RichTextRtf, RoundTripKeepsEverythingTheWriterEmits)
{
    RichDocument doc;
    doc.page = PageSetup::a5();
    doc.page.leftMm = 15;
    sample::build(doc);
    const QByteArray rtf = writeRtf(doc);

    // Starts with an empty style sheet, so styles equal to those of the first document can only
    // have come from the file.
    RichDocument back(StyleSheet{});
    const RtfReadResult r = readRtf(back, rtf);
    EXPECT_TRUE(r.isRtf);
    EXPECT_TRUE(r.warning.isEmpty()) << r.warning.toStdString();
    EXPECT_EQ(back.styles(), doc.styles());
    EXPECT_EQ(back.author, doc.author);
    EXPECT_EQ(back.title, doc.title);
    // RTF measures in twips, 1440 to the inch, and in whole numbers. 148 mm is 8390.6 twips, and
    // the rounded 8391 reads back as 148.008 mm, which is within the tolerance.
    EXPECT_NEAR(back.page.widthMm, 148, 0.01);
    EXPECT_NEAR(back.page.leftMm, 15, 0.01);
    EXPECT_EQ(plainText(back.body()), plainText(doc.body()));
    EXPECT_EQ(plainText(back.header()), plainText(doc.header()));
    EXPECT_EQ(back.pictures().keys().size(), doc.pictures().keys().size());
    EXPECT_EQ(Paginator(back).pageCount(), 3);
    // Writing what was read gives the same file: nothing degrades on re-saving.
    EXPECT_EQ(writeRtf(back), rtf);

    // If there is no frame, value(0) gives a null pointer, the cast passes it on and the assertion
    // below reports it.
    QTextTable* t = qobject_cast<QTextTable*>(back.body()->rootFrame()->childFrames().value(0));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->cellAt(1, 0).columnSpan(), 3);
    EXPECT_EQ(t->cellAt(1, 3).rowSpan(), 2);
    EXPECT_TRUE(t->format().boolProperty(KeepRowsProperty));
    EXPECT_EQ(t->format().headerRowCount(), 1);
    // The minimum height of a row is kept in the format of its cells, in millimetres.
    EXPECT_NEAR(t->cellAt(0, 0).format().doubleProperty(RowHeightMmProperty), 12, 0.05);
}

TEST(RichTextRtf, UnrtfReadsOurOutput)
{
    RichDocument doc;
    sample::build(doc);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.rtf"));
    saveToFile(doc, path);
    // An independent reader has to find text from plain paragraphs, merged cells, nested tables
    // and later pages, so a fault in one of these structures is not hidden by our own reader.
    const QString text = QString::fromUtf8(sample::run(QStringLiteral("unrtf"), {QStringLiteral("--text"), path}));
    for (const char* s : {"continued", "Merged across three", "level three", "Second page", "Third page table"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
}

TEST(RichTextRtf, ForeignRtfCodePagesUnicodeAndStyles)
{
    // CP1250 bytes, \uN with its fallback, a colour, a style of the file and
    // formatting without any style.
    const QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
        "{\\colortbl;\\red255\\green0\\blue0;}"
        "{\\stylesheet{\\s0 Normal;}{\\*\\cs10\\additive\\f0\\fs28\\b Big;}}"
        "\\pard\\qc{\\cs10\\f0\\fs28\\b Gr\\'b9\\'9c\\'e6}\\par"
        "\\pard\\uc1\\f1\\fs20\\cf1 \\u321?\\u243\\'f3d\\'9f\\par"
        "\\pard\\trowd\\cellx1000\\cellx2000\\pard\\intbl A\\cell B\\cell\\row"
        "\\pard after\\par}";
    RichDocument doc;
    const RtfReadResult r = readRtf(doc, rtf);
    EXPECT_TRUE(r.isRtf);
    const QString text = plainText(doc.body());
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("Grąść\nŁódź\n"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("A\nB\nafter")));
    const QTextCharFormat big = doc.body()->firstBlock().begin().fragment().charFormat();
    // A fragment refers to its style by index, and the file's character style "Big" has become an
    // entry of the document's style sheet. RTF gives font sizes in half points, so \fs28 is 14 pt.
    const TextStyle& s = doc.styles().text[big.intProperty(StyleIndexProperty)];
    EXPECT_EQ(s.name, QStringLiteral("Big"));
    EXPECT_EQ(s.sizePt, 14);
    EXPECT_TRUE(s.bold);
    const QTextCharFormat red = doc.body()->firstBlock().next().begin().fragment().charFormat();
    // This text names no style in the file, yet it must still refer to an entry that carries its
    // font and colour.
    const TextStyle& rs = doc.styles().text[red.intProperty(StyleIndexProperty)];
    EXPECT_EQ(rs.family, QStringLiteral("Times New Roman"));
    EXPECT_EQ(rs.color, QColor(Qt::red));
    EXPECT_EQ(doc.body()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

TEST(RichTextRtf, BlobsThatAreNotRtf)
{
    // Empty or blank data is an empty text and needs no warning. Other data that is not RTF is
    // shown as plain text with a warning: as UTF-8 if it is valid, otherwise as code page 1250.
    // The single byte b9 is not valid UTF-8 and so becomes ą.
    struct Case {
        QByteArray data;
        bool isRtf;
        bool warns;
        QString text;
    } cases[] = {
        {QByteArray(), false, false, QString()},
        {QByteArray("   \r\n"), false, false, QString()},
        {QString::fromUtf8("Oferta nr #NRO#\nżółw").toUtf8(), false, true, QString::fromUtf8("Oferta nr #NRO#\nżółw")},
        {QByteArray("Zaliczka \xb9", 10), false, true, QString::fromUtf8("Zaliczka ą")},   // CP1250 bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data.toStdString());
        RichDocument doc;
        const RtfReadResult r = readRtf(doc, c.data);
        EXPECT_EQ(r.isRtf, c.isRtf);
        EXPECT_EQ(!r.warning.isEmpty(), c.warns);
        EXPECT_EQ(plainText(doc.body()), c.text);
    }
}

TEST(RichTextRtf, HostileOrBrokenInput)
{
    // The same document is used for all the reads. Each one replaces the content, so a comparison
    // sees the text of the last read alone, even after one that threw.
    RichDocument doc;
    // Deep nesting is refused instead of exhausting the stack.
    EXPECT_THROW(readRtf(doc, "{\\rtf1" + QByteArray(100000, '{')), RichTextError);
    // A truncated file reads what is there; a \bin length past the end is cut.
    EXPECT_NO_THROW(readRtf(doc, "{\\rtf1 Hello {\\b world"));
    EXPECT_EQ(plainText(doc.body()), QStringLiteral("Hello world"));
    EXPECT_NO_THROW(readRtf(doc, "{\\rtf1 x{\\pict\\pngblip\\bin999999 abc}y}"));
    EXPECT_EQ(plainText(doc.body()), QStringLiteral("x")) << "the binary data and all after it are cut";
    EXPECT_TRUE(doc.pictures().isEmpty());
    // A metafile picture is left out with a warning, not silently.
    const RtfReadResult r = readRtf(doc, "{\\rtf1 a{\\pict\\wmetafile8\\picw10\\pich10 0100090000}b\\par}");
    EXPECT_FALSE(r.warning.isEmpty());
    EXPECT_EQ(plainText(doc.body()), QStringLiteral("ab"));
}

// Deepest nesting of tables in a frame.
int tableDepth(QTextFrame* f)
{
    // A table adds one level to the deepest nesting inside it, while other frames add none. A
    // table in a cell of another therefore gives 2, and a document without tables 0.
    int deepest = 0;
    for (QTextFrame* c : f->childFrames())
        deepest = std::max(deepest, tableDepth(c) + (qobject_cast<QTextTable*>(c) ? 1 : 0));
    return deepest;
}

// Nested tables deeper than the layer keeps are flattened as they are read,
// so laying out any RTF stays linear in its size; their text stays. Cell
// edges that would overflow when subtracted are taken in range.
TEST(RichTextRtf, DeeplyNestedTablesAreFlattened)
{
    // Up to four levels are kept as they are; from there on the depth stays at 4, however deep the
    // input goes.
    struct Case { int depth; int kept; };
    for (const Case c : {Case{2, 2}, Case{4, 4}, Case{16, 4}, Case{40, 4}}) {
        SCOPED_TRACE(c.depth);
        QByteArray rtf = "{\\rtf1 ";
        // RTF gives the content of a nested table before the end of the cell around it, so the
        // text is built from the deepest level outwards. Level 1 follows the loop, as it ends with
        // \cell and \row and not with their nested forms.
        for (int k = c.depth; k >= 2; --k)
            rtf += "\\pard\\intbl\\itap" + QByteArray::number(k) + " T" + QByteArray::number(k)
                   + "\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}";
        rtf += "\\pard\\intbl\\itap1 T1\\cell\\trowd\\cellx2000\\row}";
        RichDocument doc;
        ASSERT_NO_THROW(readRtf(doc, rtf));
        EXPECT_EQ(tableDepth(doc.body()->rootFrame()), c.kept);
        const QString text = plainText(doc.body());
        // Flattening may remove tables but not their text, so the text of each level is looked
        // for.
        for (int k = 1; k <= c.depth; ++k)
            EXPECT_TRUE(text.contains(QStringLiteral("T%1").arg(k))) << k;
        EXPECT_GE(Paginator(doc).pageCount(), 1);
    }
    RichDocument doc;
    // The width of the second cell would be 2147483647 + 2147483647 = 4294967294, which does not
    // fit a 32-bit int.
    EXPECT_NO_THROW(readRtf(doc, "{\\rtf1 \\trowd\\cellx-2147483647\\cellx2147483647\\pard\\intbl a\\cell b\\cell\\row}"));
    EXPECT_TRUE(plainText(doc.body()).contains(QStringLiteral("b")));
}

TEST(RichTextRtf, LoadBlockFromFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stopka.rtf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1\\ansi Footer from file\\par}");
    f.close();
    RichDocument doc;
    // Loading a file replaces what the document held, so this text must be gone afterwards. The
    // closing \par in the file must not leave an empty line at the end either.
    Builder(doc).addText(QStringLiteral("old text"), 0, 0);
    loadRtfFile(doc, path);
    EXPECT_EQ(plainText(doc.body()), QStringLiteral("Footer from file"));
    EXPECT_THROW(loadRtfFile(doc, dir.filePath(QStringLiteral("missing.rtf"))), RichTextError);
}
