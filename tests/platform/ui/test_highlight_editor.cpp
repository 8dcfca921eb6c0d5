/*
 * Drives a HighlightEditor and reads the outcome back from its text, caret, geometry and painted
 * pixels. Inserts are checked with and without a selection, and files with a round trip followed
 * by refused loads and a refused save. The editor that loaded the good file is reused for the
 * refused loads, so its text shows whether a failure left anything behind.
 */
#include "platform/ui/HighlightEditor.h"
#include "support/OutsideFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using platform::HighlightEditor;

TEST(HighlightEditor, InsertsAtTheCaretReplacingTheSelection)
{
    struct Case {
        const char* insert;
        int back;
        int caret;   // expected caret position after the insert into "ab|"
        const char* text;
    };
    // "Wys('') " leaves the caret between the quotes; "Szer('') " after the blank.
    const Case cases[] = {
        {"Wys('') ", 3, 7, "abWys('') "},
        {"Szer('') ", 0, 11, "abSzer('') "},
    };
    for (const Case& c : cases) {
        HighlightEditor ed;
        ed.setPlainText(QStringLiteral("ab"));
        // textCursor() hands out a copy, so a move counts only once setTextCursor gives it back.
        QTextCursor cur = ed.textCursor();
        cur.movePosition(QTextCursor::End);
        ed.setTextCursor(cur);
        // The second argument is how far the caret steps back from the end of the inserted text: 2
        // + 8 - 3 = 7 for the first case, 2 + 9 - 0 = 11 for the second.
        ed.insertAtCaret(QString::fromLatin1(c.insert), c.back);
        EXPECT_EQ(ed.toPlainText(), QString::fromLatin1(c.text));
        EXPECT_EQ(ed.textCursor().position(), c.caret) << c.insert;
    }
    HighlightEditor ed;
    ed.setPlainText(QStringLiteral("m2 * 3"));
    QTextCursor cur = ed.textCursor();
    // The first setPosition also sets the anchor; the second keeps it, so "m2" is selected.
    cur.setPosition(0);
    cur.setPosition(2, QTextCursor::KeepAnchor);
    ed.setTextCursor(cur);
    ed.insertAtCaret(QStringLiteral("mbo "));
    // Two blanks remain: one from the insert, one that stood before the star.
    EXPECT_EQ(ed.toPlainText(), QStringLiteral("mbo  * 3"));
}

TEST(HighlightEditor, TabStopsGutterAndColours)
{
    HighlightEditor ed;
    ed.resize(400, 200);
    ed.setPlainText(QStringLiteral("begin\n  Result := 1; { note }\nend"));
    ed.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&ed));
    EXPECT_DOUBLE_EQ(ed.tabStopDistance(), 5 * ed.fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    EXPECT_EQ(ed.viewport()->x() - ed.contentsRect().x(), HighlightEditor::GutterWidth);
    // The gutter shows grey line numbers; the text area shows "begin" in bold navy.
    const QImage img = ed.grab().toImage();
    bool grey = false, navy = false;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            // Equal channels darker than 0xA0 mean grey ink, so a light background does not count.
            if (x < HighlightEditor::GutterWidth && qRed(p) < 0xA0 && qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) grey = true;
            if (x > HighlightEditor::GutterWidth && qBlue(p) > 0x60 && qRed(p) < 0x30 && qGreen(p) < 0x30) navy = true;
        }
    EXPECT_TRUE(grey);
    EXPECT_TRUE(navy);
    // Trailing blanks are kept.
    ed.setPlainText(QStringLiteral("a  \nb"));
    EXPECT_EQ(ed.toPlainText(), QStringLiteral("a  \nb"));
}

TEST(HighlightEditor, TextFilesRoundTripAndBadFilesChangeNothing)
{
    QTemporaryDir dir;
    HighlightEditor ed;
    ed.setPlainText(QString::fromUtf8("Wys('Ł') + 1\n"));
    QString err;
    const QString good = dir.filePath(QStringLiteral("f.txt"));
    ASSERT_TRUE(ed.saveTextFile(good, &err)) << err.toStdString();
    HighlightEditor back;
    ASSERT_TRUE(back.loadTextFile(good, &err)) << err.toStdString();
    EXPECT_EQ(back.toPlainText(), ed.toPlainText());

    const QString bin = dir.filePath(QStringLiteral("b.txt"));
    QFile f(bin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The length is given because the bytes include a zero; 0xff can never occur in UTF-8.
    f.write(QByteArray("\xff\xfe\x00\x01", 4));
    f.close();
    EXPECT_FALSE(back.loadTextFile(bin, &err));
    EXPECT_EQ(err, QStringLiteral("Plik nie jest tekstem UTF-8: ") + bin);
    EXPECT_FALSE(back.loadTextFile(dir.filePath(QStringLiteral("missing.txt")), &err));
    EXPECT_TRUE(err.startsWith(QStringLiteral("Nie można otworzyć pliku: ") + dir.filePath(QStringLiteral("missing.txt"))))
        << err.toStdString();
    // A FIFO (opening it waited for a writer) and a device: refused at once.
    testing_support::OutsideFiles outside;
    for (const auto& [what, name] : outside.hostile())
        testing_support::returnsAtOnce(what, [&] { EXPECT_FALSE(back.loadTextFile(name, &err)) << what; });
    // After all the refused loads the text is still the one from the good file.
    EXPECT_EQ(back.toPlainText(), ed.toPlainText());
    EXPECT_FALSE(back.saveTextFile(dir.filePath(QStringLiteral("no/such/dir/x.txt")), &err));
    EXPECT_TRUE(err.startsWith(QStringLiteral("Nie można zapisać pliku: ") + dir.filePath(QStringLiteral("no/such/dir/x.txt"))))
        << err.toStdString();
}
