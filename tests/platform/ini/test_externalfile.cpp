// Files from outside: only regular files within the cap are read, whatever
// else stands under the name, and never by waiting on it.

#include <gtest/gtest.h>

#include "platform/ini/ExternalFile.h"
#include "support/OutsideFiles.h"

#include <QDir>
#include <QFile>

using platform::ExternalFileError;

TEST(ExternalFile, OnlyRegularFilesWithinTheCapAreRead)
{
    testing_support::OutsideFiles outside;
    QDir dir(outside.dir.path());
    // Writes a file into the test folder and returns its full path; the data is flushed when f
    // goes out of scope.
    auto make = [&](const char* name, const QByteArray& data) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return f.fileName();
    };
    const QString ten = make("ten.txt", "0123456789");
    const QString empty = make("empty.txt", "");
    ASSERT_TRUE(QFile::link(ten, dir.filePath("link.txt")));
    ASSERT_TRUE(QFile::link(outside.fifo, dir.filePath("link-to-fifo")));
    ASSERT_TRUE(dir.mkdir("folder"));
    const QString unreadable = make("secret.txt", "x");
    // With only write permission left, the file exists and is regular but cannot be opened for
    // reading by an ordinary user.
    QFile::setPermissions(unreadable, QFileDevice::WriteOwner);

    struct Case {
        QString name;
        qint64 cap;
        ExternalFileError error;
        QByteArray data;
    };
    // The cap is inclusive: ten bytes pass at 10 and fail at 9, and an empty file passes at 0.
    // Links are judged by their target. The huge cap for the zero device shows that it is refused
    // for its kind and not its size. A path that leads through a regular file counts as missing.
    const Case cases[] = {
        {ten, 10, ExternalFileError::None, "0123456789"},
        {ten, 9, ExternalFileError::TooLarge, {}},
        {empty, 0, ExternalFileError::None, {}},
        {dir.filePath("link.txt"), 100, ExternalFileError::None, "0123456789"},
        {outside.fifo, 100, ExternalFileError::NotRegular, {}},
        {dir.filePath("link-to-fifo"), 100, ExternalFileError::NotRegular, {}},
        {outside.zero, qint64(1) << 40, ExternalFileError::NotRegular, {}},
        {QStringLiteral("/dev/tty"), 100, ExternalFileError::NotRegular, {}},
        {dir.filePath("folder"), 100, ExternalFileError::NotRegular, {}},
        {dir.filePath("missing.txt"), 100, ExternalFileError::Missing, {}},
        {dir.filePath("ten.txt/below"), 100, ExternalFileError::Missing, {}},
        {QString(), 100, ExternalFileError::Missing, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Starts with old content to show that a refused read empties the buffer.
        QByteArray data = "old";
        // Opening a pipe that has no writer would normally block, so the call is also checked for
        // returning promptly.
        testing_support::returnsAtOnce("an outside file", [&] {
            EXPECT_EQ(platform::readExternalFile(c.name, c.cap, data), c.error);
        });
        EXPECT_EQ(data, c.data);
    }
    // Root reads whatever the mode says; others are refused.
    QByteArray data;
    const ExternalFileError e = platform::readExternalFile(unreadable, 100, data);
    EXPECT_EQ(e, ::geteuid() == 0 ? ExternalFileError::None : ExternalFileError::Unreadable);

    // The opened file is the checked one, open for reading.
    QFile f;
    ASSERT_EQ(platform::openExternalFile(f, ten, 10), ExternalFileError::None);
    EXPECT_TRUE(f.isOpen());
    EXPECT_EQ(f.readAll(), "0123456789");
    // f is still open on the first file here; a refused call must leave it closed, not on the old
    // file.
    EXPECT_EQ(platform::openExternalFile(f, outside.fifo, 10), ExternalFileError::NotRegular);
    EXPECT_FALSE(f.isOpen());
    EXPECT_TRUE(platform::externalFileErrorText(ExternalFileError::TooLarge, ten).contains(ten));
}
