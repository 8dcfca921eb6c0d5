/*
 * Drives the rich text editor as a user would, through its caret and selection, and checks the
 * result in its document or in the RTF it gives back. The database variant is bound to a field of
 * a dataset, where typing, posting and cancelling must move the text between control and row.
 * Input that cannot be used, such as unreadable pictures, files that are not RTF, special files
 * and oversized ones, must raise an error and leave the text as it was.
 */
#include "Sample.h"

#include "platform/db/Dataset.h"
#include "platform/richtext/DocumentIO.h"
#include "platform/richtext/RichTextEdit.h"
#include "platform/ui/MessageService.h"
#include "support/OutsideFiles.h"
#include "support/TestDatabase.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextTable>

using namespace richtext;

namespace {

// Looks only at the direct children of the root frame, so a table nested in another table's cell
// is not found by itself. Returns null if there is none.
QTextTable* firstTable(QTextDocument* d)
{
    for (QTextFrame* f : d->rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(f)) return t;
    return nullptr;
}

// Qt keeps an inline image as a character with an image format, so pictures are found through the
// formats of the text fragments. Walking from block to block also reaches the text inside table
// cells.
int imageCount(QTextDocument* d)
{
    int n = 0;
    for (QTextBlock b = d->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) ++n;
    return n;
}

// A stored text with a paragraph, a 2 x 2 table and a picture.
QByteArray storedText()
{
    RichDocument doc(StyleSheet::templateEditor());
    Builder b(doc);
    b.addText(QStringLiteral("Szanowni Państwo,"), 0, 0);
    Table t(2, 2);
    t.cell(0, 0).content.addText(QStringLiteral("A1"), 0, 0);
    t.cell(1, 1).content.addText(QStringLiteral("B2"), 0, 0);
    b.appendTable(t);
    b.addPicture(doc.addPicture(sample::encoded(Qt::green, 40, 20, "PNG")), QSize(40, 20), PictureAlign::Baseline, 0);
    return writeRtf(doc);
}

}  // namespace

TEST(RichTextEditor, EditedTextKeepsTablePictureAndFormatsThroughRtf)
{
    RichTextEdit ed;
    // The text is loaded before the counter is connected, so only the edits that follow are
    // counted.
    ASSERT_TRUE(ed.setRtf(storedText()).isRtf);
    int changes = 0;
    QObject::connect(&ed, &RichTextEdit::changedByUser, [&] { ++changes; });

    // Type at the start, make the first word bold, underlined and highlighted, indent twice.
    ed.moveCursor(QTextCursor::Start);
    ed.insertTextAtCaret(QStringLiteral("Dzień dobry. "));
    QTextCursor c = ed.textCursor();
    // Selects positions 0 to 5, the word "Dzień" of the text just typed. It has five characters,
    // as ń is a single one in a QString. The formats below apply to this selection, while indent
    // and alignment apply to the whole paragraph.
    c.setPosition(0);
    c.setPosition(5, QTextCursor::KeepAnchor);
    ed.setTextCursor(c);
    ed.applyStyleBit(RichTextEdit::Bold, true);
    ed.applyStyleBit(RichTextEdit::Underline, true);
    ed.applyBackground(Qt::yellow);
    ed.applyTextColor(Qt::red);
    ed.changeIndent(RichTextEdit::IndentStep);
    ed.changeIndent(RichTextEdit::IndentStep);
    ed.applyAlignment(Qt::AlignHCenter);
    EXPECT_GT(changes, 0);
    const CaretStyle caret = ed.caretStyle();
    EXPECT_EQ(caret.styleBits, RichTextEdit::Bold | RichTextEdit::Underline);
    EXPECT_EQ(caret.align, Qt::AlignHCenter);

    // The RTF is read into a fresh document, so everything checked from here on has gone through
    // writing and reading and does not come from the editor's own document.
    RichDocument back(StyleSheet::templateEditor());
    ASSERT_TRUE(readRtf(back, ed.rtf()).isRtf);
    EXPECT_TRUE(plainText(back.body()).startsWith(QString::fromUtf8("Dzień dobry. Szanowni Państwo,")));
    QTextTable* t = firstTable(back.body());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->rows(), 2);
    EXPECT_EQ(t->columns(), 2);
    EXPECT_EQ(t->cellAt(1, 1).firstCursorPosition().block().text(), QStringLiteral("B2"));
    EXPECT_EQ(imageCount(back.body()), 1);
    EXPECT_EQ(back.pictures().size(), 1);

    QTextCursor bc(back.body());
    // A cursor's charFormat describes the character before it, so position 1 reads the "D" of the
    // changed word. Position 8, used further down, reads the "o" of "dobry", which was not
    // selected.
    bc.setPosition(1);
    const QTextCharFormat f = bc.charFormat();
    EXPECT_GE(f.fontWeight(), QFont::DemiBold);
    EXPECT_TRUE(f.fontUnderline());
    EXPECT_EQ(f.foreground().color(), QColor(Qt::red));
    EXPECT_EQ(f.background().color(), QColor(Qt::yellow));
    // Two steps of indent were applied. The margin passes through RTF's own whole units on the
    // way, so a difference of up to 1 is accepted.
    EXPECT_NEAR(bc.blockFormat().leftMargin(), 2 * RichTextEdit::IndentStep, 1.0);
    EXPECT_EQ(bc.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // The text after the changed word keeps its own look.
    bc.setPosition(8);
    EXPECT_LT(bc.charFormat().fontWeight(), QFont::DemiBold);
}

TEST(RichTextEditor, TableRowsColumnsAndDeletingTheLastRowRemovesTheTable)
{
    RichTextEdit ed;
    ed.insertTextAtCaret(QStringLiteral("x"));
    ed.insertTable();
    QTextTable* t = firstTable(ed.document());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->rows(), 1);
    EXPECT_EQ(t->columns(), 2);
    EXPECT_EQ(t->format().border(), 0);
    // The row and column commands work on the table at the caret, so the caret has to be put into
    // a cell first.
    ed.setTextCursor(t->cellAt(0, 0).firstCursorPosition());
    EXPECT_TRUE(ed.insertRow(true));
    EXPECT_TRUE(ed.insertColumn(false));
    EXPECT_EQ(t->rows(), 2);
    EXPECT_EQ(t->columns(), 3);
    EXPECT_TRUE(ed.deleteColumns());
    EXPECT_EQ(t->columns(), 2);
    EXPECT_TRUE(ed.deleteRows());
    EXPECT_EQ(t->rows(), 1);
    // Puts the caret into the one row that is left, as the row it stood in may be the one just
    // deleted.
    ed.setTextCursor(t->cellAt(0, 0).firstCursorPosition());
    // Deleting the only row takes the table out of the document, so t must not be used after this
    // call. The document is searched again instead.
    EXPECT_TRUE(ed.deleteRows());
    EXPECT_EQ(firstTable(ed.document()), nullptr);
    EXPECT_FALSE(ed.insertRow(false));   // no table at the caret
}

TEST(RichTextEditor, IndentStaysInRangeAndBadPicturesInsertNothing)
{
    RichTextEdit ed;
    ed.insertTextAtCaret(QStringLiteral("a"));
    // Fifteen steps must stop at MaxIndent, and fifteen steps back must stop at 0 and not give a
    // negative margin.
    for (int i = 0; i < 15; ++i) ed.changeIndent(RichTextEdit::IndentStep);
    EXPECT_EQ(ed.textCursor().blockFormat().leftMargin(), RichTextEdit::MaxIndent);
    for (int i = 0; i < 15; ++i) ed.changeIndent(-RichTextEdit::IndentStep);
    EXPECT_EQ(ed.textCursor().blockFormat().leftMargin(), 0);

    const QString before = ed.toPlainText();
    QByteArray wmf = QByteArray::fromHex("d7cdc69a0000") + QByteArray(100, '\0');
    // A metafile, bytes that are no picture and a missing file all have to throw before the
    // document is touched, which the unchanged text and image count below confirm.
    EXPECT_THROW(ed.insertPicture(wmf), RichTextError);
    EXPECT_THROW(ed.insertPicture(QByteArray("not a picture")), RichTextError);
    QTemporaryDir dir;
    EXPECT_THROW(ed.insertPictureFile(dir.filePath(QStringLiteral("missing.png"))), RichTextError);
    EXPECT_EQ(imageCount(ed.document()), 0);
    EXPECT_EQ(ed.toPlainText(), before);

    // RTF files: saved, then read in at the end; a file that is not RTF is refused.
    const QString rtfFile = dir.filePath(QStringLiteral("t.rtf"));
    ed.saveRtfFile(rtfFile);
    ed.appendRtfFile(rtfFile);
    // The file's text comes in as a paragraph of its own and is not joined to the "a" already
    // there.
    EXPECT_EQ(ed.toPlainText(), QStringLiteral("a\na"));
    const QString txt = dir.filePath(QStringLiteral("t.txt"));
    QFile f(txt);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("plain words");
    f.close();
    EXPECT_THROW(ed.appendRtfFile(txt), RichTextError);
    EXPECT_EQ(ed.toPlainText(), QStringLiteral("a\na"));
}

TEST(DBRichEdit, EditsTheBlobOfTheCurrentRowAndLeavesTextThatIsNotRtfAlone)
{
    testing_support::TestDatabase copy;
    auto db = copy.connect();
    zdb::Dataset ds(*db);
    ds.setSql(QStringLiteral("select JEZYK, OFERTA_NAGLOWEK, OFERTA_WSTEP from JEZYK order by JEZYK"));
    ds.setUpdateSql({QString(),
                     QStringLiteral("update JEZYK set OFERTA_NAGLOWEK = :OFERTA_NAGLOWEK, OFERTA_WSTEP = "
                                    ":OFERTA_WSTEP where JEZYK = :OLD_JEZYK"),
                     QString(), QString()});
    // One language holds plain text where RTF belongs.
    db->executeSql(QStringLiteral("update JEZYK set OFERTA_WSTEP = :T where JEZYK = 'PL'"),
                   {{QStringLiteral("T"), QByteArray("plain words")}});
    // Opened after the direct update, so the dataset reads the changed row.
    ds.open();
    ASSERT_TRUE(ds.locate(QStringLiteral("JEZYK"), QStringLiteral("PL")));

    // Has to exist before the controls are bound, because the warning about text that is not RTF
    // comes as soon as the field is shown.
    platform::RecordingMessageService messages;
    DBRichEdit head, intro;
    head.setDataSource(&ds, QStringLiteral("OFERTA_NAGLOWEK"));
    intro.setDataSource(&ds, QStringLiteral("OFERTA_WSTEP"));
    EXPECT_EQ(intro.toPlainText(), QStringLiteral("plain words"));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].icon, platform::MessageIcon::Warning);
    // Showing a field, even one that raises a warning, must not put the row into edit state.
    EXPECT_EQ(ds.state(), zdb::Dataset::State::Browse);

    // The first change edits the row; posting stores RTF with the new text.
    head.moveCursor(QTextCursor::End);
    head.insertTextAtCaret(QStringLiteral(" #NRO#"));
    EXPECT_EQ(ds.state(), zdb::Dataset::State::Edit);
    // The update statement writes both fields although only one was changed. The untouched one
    // must therefore go back as the bytes that were read, and not as RTF made from the text shown.
    ds.post();
    db->defaultTransaction().commitRetaining();

    // A second dataset reads the row from the database again, so the checks see what was stored
    // and not what the first one holds in memory.
    zdb::Dataset check(*db);
    check.setSql(QStringLiteral("select OFERTA_NAGLOWEK, OFERTA_WSTEP from JEZYK where JEZYK = 'PL'"));
    check.open();
    RichDocument stored;
    ASSERT_TRUE(readRtf(stored, check.field(QStringLiteral("OFERTA_NAGLOWEK")).asBytes()).isRtf);
    EXPECT_TRUE(plainText(stored.body()).contains(QStringLiteral("#NRO#")));
    EXPECT_EQ(check.field(QStringLiteral("OFERTA_WSTEP")).asBytes(), QByteArray("plain words"));

    // A cancelled edit shows the stored text again.
    head.insertTextAtCaret(QStringLiteral("XYZ"));
    // The control follows the dataset: cancelling drops the typed text and brings back the version
    // posted before, with its "#NRO#".
    ds.cancel();
    EXPECT_FALSE(head.toPlainText().contains(QStringLiteral("XYZ")));
    EXPECT_TRUE(head.toPlainText().contains(QStringLiteral("#NRO#")));
}

// "Otwórz" and "Obraz" read files the user names: a FIFO or a device is
// refused at once (before, a FIFO hung the program and /dev/zero was read
// until the memory ran out), and so is a file beyond the cap; the text stays.
TEST(RichTextEditor, FilesThatAreNotRegularOrTooLargeAreRefusedAtOnce)
{
    testing_support::OutsideFiles outside;
    RichTextEdit ed;
    ed.insertTextAtCaret(QStringLiteral("a"));
    for (const auto& [what, name] : outside.hostile()) {
        SCOPED_TRACE(what);
        // The calls run inside a helper that checks they return promptly, since an attempt to read
        // such a file could block or go on without end.
        testing_support::returnsAtOnce(what, [&] {
            EXPECT_THROW(ed.appendRtfFile(name), RichTextError);
            EXPECT_THROW(ed.insertPictureFile(name), RichTextError);
            RichDocument doc;
            EXPECT_THROW(loadRtfFile(doc, name), RichTextError);
        });
    }
    // An RTF file one byte over the cap: refused without being read.
    const QString big = outside.dir.filePath(QStringLiteral("big.rtf"));
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1 x}");
    // The file begins as valid RTF and is then stretched to one byte more than allowed, so its
    // size is the only reason to refuse it.
    ASSERT_TRUE(f.resize(MaxRtfFileBytes + 1));
    f.close();
    // The exception is caught by hand because its message is checked too: the error must be about
    // the size and not about the content.
    try {
        ed.appendRtfFile(big);
        ADD_FAILURE() << "a file over the cap was read";
    } catch (const RichTextError& e) {
        EXPECT_NE(std::string(e.what()).find("too large"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ed.toPlainText(), QStringLiteral("a"));
    EXPECT_EQ(imageCount(ed.document()), 0);
}
