/*
 * Saves a document in the format its file name asks for, merges one document into another and
 * replaces whole words. RTF and DOCX are built in memory and written to disk as one block of
 * bytes, while the PDF writer receives the file name itself. A merge works on a clone of the
 * source body, whose style numbers are translated to the target's sheet before the clone is handed
 * over, so the source stays as it was. Replacing is a loop of searches, each starting where the
 * last inserted value ended.
 */
#include "platform/richtext/DocumentIO.h"

#include "platform/richtext/BodySteps.h"

#include "platform/richtext/Paginator.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocumentFragment>

namespace richtext {

FileKind fileKindOf(const QString& fileName)
{
    // suffix() is the part after the last dot, so "letter.v2.PDF" gives "pdf". A name without a
    // dot gives an empty string and ends in the throw below.
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("rtf"))
        return FileKind::Rtf;
    if (ext == QLatin1String("docx"))
        return FileKind::Docx;
    if (ext == QLatin1String("pdf"))
        return FileKind::Pdf;
    throw RichTextError("cannot save as \"." + ext.toStdString() + "\": choose a .docx, .rtf or .pdf file name");
}

namespace {
void writeFile(const QString& fileName, const QByteArray& data)
{
    // QSaveFile writes to a temporary file and puts it in place of the target only in commit(). If
    // opening, writing or committing fails, a file already there keeps its old content. A short
    // write counts as a failure too.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
        throw RichTextError("cannot write " + fileName.toStdString());
}
}  // namespace

void saveToFile(RichDocument& doc, const QString& fileName)
{
    switch (fileKindOf(fileName)) {
    case FileKind::Rtf:
        writeFile(fileName, writeRtf(doc));
        break;
    case FileKind::Docx:
        writeFile(fileName, writeDocx(doc));
        break;
    case FileKind::Pdf:
        writePdf(doc, fileName);
        break;
    }
}

void insertDocument(RichDocument& dst, const RichDocument& src, InsertAt where)
{
    // Style numbers of the source, renumbered into the target's sheet.
    QVector<int> textMap, paraMap;
    // The maps are filled in source order, so the position in a map is the old number and the
    // value is the new one: source styles 0 and 1 that land on 4 and 2 give {4, 2}. A text style
    // must agree in name and look to be reused, and the first match wins.
    for (const TextStyle& s : src.styles().text) {
        int idx = -1;
        const auto& t = dst.styles().text;
        for (int i = 0; i < t.size() && idx < 0; ++i)
            if (t[i].name == s.name && t[i].sameLook(s))
                idx = i;
        textMap << (idx >= 0 ? idx : dst.styles().findOrAdd(s));
    }
    for (const ParaStyle& s : src.styles().para)
        paraMap << dst.styles().findOrAdd(s);

    std::unique_ptr<QTextDocument> copy(src.body()->clone());
    QTextCursor c(copy.get());
    for (QTextBlock b = copy->begin(); b.isValid(); b = b.next()) {
        QTextBlockFormat bf = b.blockFormat();
        if (bf.hasProperty(ParaStyleIndexProperty)) {
            // value() answers 0 for a number outside the map, so a stray number falls back to
            // style 0. Blocks without the property are left alone.
            bf.setProperty(ParaStyleIndexProperty, paraMap.value(bf.intProperty(ParaStyleIndexProperty)));
            c.setPosition(b.position());
            c.setBlockFormat(bf);
        }
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            QTextCharFormat cf = f.charFormat();
            if (!cf.hasProperty(StyleIndexProperty))
                continue;
            // setCharFormat replaces the whole format, so the fragment's own format is taken and
            // only the style number in it is changed.
            cf.setProperty(StyleIndexProperty, textMap.value(cf.intProperty(StyleIndexProperty)));
            c.setPosition(f.position());
            c.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
            c.setCharFormat(cf);
        }
    }
    for (auto it = src.pictures().cbegin(); it != src.pictures().cend(); ++it)
        dst.addPicture(it->bytes());

    dst.insertBodyCopy(std::move(copy), where == InsertAt::End);
}

void insertCopy(QTextDocument* target, QTextDocument& copy, bool atEnd)
{
    QTextCursor at(target);
    if (atEnd)
        at.movePosition(QTextCursor::End);
    // Asked before anything is inserted, because afterwards the target is no longer empty and the
    // clean-up at the end depends on the answer.
    const bool dstEmpty = RichDocument::isEmptyText(target);
    // The copy keeps its own paragraphs: it must not run into the paragraph
    // before it (at the end) or after it (at the start).
    if (!dstEmpty) {
        if (atEnd) {
            // The length of a block counts its paragraph separator, so 1 means an empty last
            // paragraph. That one is reused instead of adding another.
            if (at.block().length() > 1)
                at.insertBlock();
        } else {
            // Splitting at position 0 leaves an empty paragraph in front of the old text. The
            // cursor goes back into it, so the copy fills it and the old text begins in the next
            // paragraph.
            at.insertBlock();
            at.movePosition(QTextCursor::Start);
        }
    }
    // Kept because the cursor moves past the inserted text, while the format of the first
    // paragraph is set afterwards.
    const int startPos = at.position();
    at.insertFragment(QTextDocumentFragment(&copy));
    // A fragment pasted into an existing paragraph leaves that paragraph's
    // format on its first block: give the first paragraph its own back.
    if (!QTextCursor(&copy).currentTable()) {
        QTextCursor first(target);
        first.setPosition(startPos);
        if (!first.currentTable()) {
            first.setBlockFormat(copy.firstBlock().blockFormat());
            first.setBlockCharFormat(copy.firstBlock().charFormat());
        }
    }
    // Inserting at the start leaves the target's first paragraph after the
    // copy; an empty target keeps no stray empty paragraph.
    if (dstEmpty) {
        QTextCursor last(target);
        last.movePosition(QTextCursor::End);
        // The step back from the end selects the separator between the last two paragraphs, and
        // removing it joins them. This is done only when the last paragraph is empty and neither
        // end of the selection lies in a table.
        if (last.block().length() <= 1 && last.block().previous().isValid() && !last.currentTable()) {
            QTextCursor prev = last;
            prev.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
            if (!prev.currentTable() && prev.block() != last.block())
                prev.removeSelectedText();
        }
    }
}

QTextCursor findWholeWord(QTextDocument* doc, const QString& word, const QTextCursor& from)
{
    // A null cursor for an empty word also makes replaceAll stop at once with a count of 0.
    if (word.isEmpty())
        return {};
    return doc->find(word, from, QTextDocument::FindWholeWords | QTextDocument::FindCaseSensitively);
}

int replaceAll(QTextDocument* doc, const QString& word, const QString& value)
{
    int count = 0;
    QTextCursor c(doc);
    // The edit block makes all replacements one undo step.
    c.beginEditBlock();
    for (;;) {
        QTextCursor hit = findWholeWord(doc, word, c);
        if (hit.isNull())
            break;
        // The cursor stands at the end of the hit, so this is the format of the word's last
        // character. It is read before insertText removes the selected word.
        const QTextCharFormat fmt = hit.charFormat();
        hit.insertText(value, fmt);
        ++count;
        c = hit;   // continues after the inserted value
        c.clearSelection();
    }
    c.endEditBlock();
    return count;
}

}  // namespace richtext
