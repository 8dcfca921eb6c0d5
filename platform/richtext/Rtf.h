#pragma once
// RTF reading and writing of RichDocuments: style sheet, fonts, colours,
// paragraphs (alignment, indents, page breaks), tables (widths, merges,
// per-side borders, rows kept whole, minimum heights, nesting), pictures (PNG,
// JPEG), page set-up, page header with page fields, author and title. Text is
// written as \uN with a CP1250 \'hh fallback; \'hh is read in the file's code
// page (CP1250 or CP1252). Everything the writer emits reads back the same.

#include "platform/richtext/RichDocument.h"

namespace richtext {

QByteArray writeRtf(RichDocument& doc);

struct RtfReadResult {
    bool isRtf = true;   // false: the data was not RTF and was taken as plain text
    QString warning;     // non-empty when the caller should tell the user
};

// Replaces the body (and header, page set-up, author and title when the file
// has them) with the RTF in `data`. Styles of the file are matched against the
// document's sheet, missing ones are added. Data that is not RTF is shown as
// plain text (empty data as an empty document) and flagged in the result; the
// caller must then not store the text back without the user's consent.
// Malformed RTF throws RichTextError.
RtfReadResult readRtf(RichDocument& doc, const QByteArray& data);

// The largest RTF file read from outside (pictures included).
inline constexpr qint64 MaxRtfFileBytes = qint64(32) << 20;

// Reads an RTF file into the body of `doc` (the "load a block from a file"
// case): only a regular file of at most MaxRtfFileBytes; anything else
// throws RichTextError saying why.
RtfReadResult loadRtfFile(RichDocument& doc, const QString& fileName);

}  // namespace richtext
