#pragma once
// Windows metafiles (WMF), drawn through libwmf into an image. The bytes come
// from the database or from a file chosen by the user, so they are checked
// before libwmf sees them (the size, the headers and the chain of records must
// hold together), the picture drawn is never larger than a cap, and libwmf
// runs in a child process of its own with a time limit: a metafile that makes
// the library crash or hang costs that process, not the program.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace platform {

// Largest metafile read, in bytes.
constexpr qsizetype kMaxWmfBytes = qsizetype(16) << 20;
// Longest side of a drawn metafile, in pixels; a larger one is scaled down to it.
constexpr int kMaxWmfSide = 4096;

// True for bytes that start as a WMF: a placeable header (D7 CD C6 9A) or a
// plain one (type 1 or 2, header of 9 words).
bool looksLikeWmf(const QByteArray& data);
// True for bytes that start as an enhanced metafile (EMF), which is not drawn here.
bool looksLikeEmf(const QByteArray& data);

// Draws a WMF at 96 dots per inch (on white), scaled down to kMaxWmfSide when
// larger. A null image when the bytes are no readable metafile (or the reader
// failed on them); `why` (when given) then says why, for the log.
QImage readWmf(const QByteArray& data, QString* why = nullptr);

} // namespace platform
