#pragma once
// Reading a file that comes from outside the program (chosen by the user,
// named in a template, downloaded): only a regular file is opened, never a
// FIFO, a socket or a device (which could block the program or never end),
// and never more than the caller's cap. The check is made before the file is
// opened and again on the opened file, so a name swapped in between is caught.

#include <QByteArray>
#include <QString>

class QFile;

namespace platform {

enum class ExternalFileError {
    None,
    Missing,      // no such file
    NotRegular,   // a folder, FIFO, socket or device
    TooLarge,     // larger than the cap
    Unreadable,   // cannot be opened or read (rights, I/O error)
};

// Opens `fileName` read-only into `file` when it is a regular file of at most
// `maxBytes` bytes. On failure `file` is left closed and `detail` (when given)
// gets the system's reason where there is one.
ExternalFileError openExternalFile(QFile& file, const QString& fileName, qint64 maxBytes, QString* detail = nullptr);

// Reads the whole of such a file into `data` (at most `maxBytes`, even when
// the file grows while it is read).
ExternalFileError readExternalFile(const QString& fileName, qint64 maxBytes, QByteArray& data,
                                   QString* detail = nullptr);

// An English text for the error and the file, for logs and messages that have
// no translated text of their own.
QString externalFileErrorText(ExternalFileError error, const QString& fileName, const QString& detail = QString());

}  // namespace platform
