#pragma once
// Saving a RichDocument as RTF, DOCX or PDF, merging documents, and the
// whole-word search and replace that fills template markers.

#include "platform/richtext/RichDocument.h"
#include "platform/richtext/Rtf.h"

#include <QTextCursor>

namespace richtext {

QByteArray writeDocx(RichDocument& doc);

enum class FileKind { Rtf, Docx, Pdf };
// The kind of a file name by its extension (case-insensitive); throws
// RichTextError for any other extension, so nothing is silently not written.
FileKind fileKindOf(const QString& fileName);
// Writes the document in the format its extension names (.rtf, .docx, .pdf).
void saveToFile(RichDocument& doc, const QString& fileName);

enum class InsertAt { Start, End };
// Copies the body of `src` into the body of `dst` at its start or end, with
// fonts, paragraph formats, tables and pictures. The styles of `src` are
// matched in the sheet of `dst` (missing ones are added) and renumbered.
void insertDocument(RichDocument& dst, const RichDocument& src, InsertAt where);

// Finds `word` as a whole word (not glued to letters or digits) from `from`
// onwards, across paragraphs and table cells; a null cursor when not found.
QTextCursor findWholeWord(QTextDocument* doc, const QString& word, const QTextCursor& from);
// Replaces every whole-word occurrence of `word` by `value`, continuing after
// each inserted value (so a value holding the word is not replaced again).
// Answers the number of replacements.
int replaceAll(QTextDocument* doc, const QString& word, const QString& value);

}  // namespace richtext
