/*
 * Opens and reads files under a size cap, answering with an error code. openExternalFile checks
 * the path, opens it, checks the descriptor again and hands it to the caller's QFile.
 * readExternalFile builds on that and counts the bytes once more as they arrive.
 * externalFileErrorText turns a code and the system's detail into one line of text. No state is
 * kept between calls.
 */
#include "platform/ini/ExternalFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// ENOTDIR means that a folder in the path is really a file ("a.txt/b"), so nothing can exist there
// and it counts as missing. Other codes, such as EACCES, give Unreadable.
ExternalFileError statError(int err)
{
    return err == ENOENT || err == ENOTDIR ? ExternalFileError::Missing : ExternalFileError::Unreadable;
}

}  // namespace

ExternalFileError openExternalFile(QFile& file, const QString& fileName, qint64 maxBytes, QString* detail)
{
    if (file.isOpen())
        file.close();
    if (fileName.isEmpty())
        return ExternalFileError::Missing;
    const QByteArray path = QFile::encodeName(fileName);
    // Looked at before it is opened: opening a FIFO waits for a writer, and
    // opening a device may do something by itself.
    struct stat before {};
    if (::stat(path.constData(), &before) != 0) {
        // Copied at once: building the detail text may change errno before statError gets it.
        const int err = errno;
        if (detail)
            *detail = QString::fromLocal8Bit(std::strerror(err));
        return statError(err);
    }
    if (!S_ISREG(before.st_mode))
        return ExternalFileError::NotRegular;
    // A file of exactly maxBytes passes.
    if (before.st_size > maxBytes)
        return ExternalFileError::TooLarge;
    // Opened without waiting (should a FIFO have been put in its place), then
    // the opened file itself is checked.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (detail)
            *detail = QString::fromLocal8Bit(std::strerror(err));
        return statError(err);
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return ExternalFileError::NotRegular;
    }
    if (opened.st_size > maxBytes) {
        ::close(fd);
        return ExternalFileError::TooLarge;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // With AutoCloseHandle, closing `file` closes the descriptor too. When this open fails the
    // descriptor is still ours to close.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (detail)
            *detail = file.errorString();
        ::close(fd);
        return ExternalFileError::Unreadable;
    }
    return ExternalFileError::None;
}

ExternalFileError readExternalFile(const QString& fileName, qint64 maxBytes, QByteArray& data, QString* detail)
{
    data.clear();
    QFile f;
    const ExternalFileError e = openExternalFile(f, fileName, maxBytes, detail);
    if (e != ExternalFileError::None)
        return e;
    // Read in blocks up to one byte more than allowed, which tells a file that
    // grew past the cap after it was opened.
    QByteArray all;
    all.reserve(qsizetype(std::min(f.size(), maxBytes)) + 1);
    char buf[64 * 1024];
    for (;;) {
        // With a cap of 100000 the reads ask for 65536, then 34465 bytes. After exactly 100000
        // bytes one more is asked for: getting it means TooLarge, getting none means the end.
        const qint64 want = std::min<qint64>(sizeof buf, maxBytes + 1 - all.size());
        const qint64 got = f.read(buf, want);
        if (got < 0) {
            if (detail)
                *detail = f.errorString();
            return ExternalFileError::Unreadable;
        }
        if (got == 0)
            break;
        all.append(buf, qsizetype(got));
        if (all.size() > maxBytes)
            return ExternalFileError::TooLarge;
    }
    // Handed over only here, so `data` stays empty after any failure.
    data = std::move(all);
    return ExternalFileError::None;
}

QString externalFileErrorText(ExternalFileError error, const QString& fileName, const QString& detail)
{
    QString text;
    switch (error) {
    case ExternalFileError::None: return QString();
    case ExternalFileError::Missing: text = QStringLiteral("The file does not exist"); break;
    case ExternalFileError::NotRegular: text = QStringLiteral("This is not a regular file"); break;
    case ExternalFileError::TooLarge: text = QStringLiteral("The file is too large"); break;
    case ExternalFileError::Unreadable: text = QStringLiteral("The file cannot be read"); break;
    }
    // Gives, for example, "The file cannot be read: /tmp/a.ini (Permission denied)".
    text += QStringLiteral(": ") + fileName;
    if (!detail.isEmpty())
        text += QStringLiteral(" (") + detail + QLatin1Char(')');
    return text;
}

}  // namespace platform
