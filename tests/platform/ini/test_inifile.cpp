/*
 * Runs platform::IniFile against real files in temporary directories and checks both sides of it:
 * what the read calls return and which bytes end up on disk. Most tests put raw bytes in a file,
 * open it through IniFile::open, act on the shared object that returns, then read the file back
 * raw. No test calls a save step, so a write must reach the disk before the call returns. Objects
 * opened for one path are shared while a reference lives, which decides when a test sees memory
 * and when it sees a fresh load.
 */
#include <gtest/gtest.h>

#include "platform/ini/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

using platform::IniFile;

namespace {

// WriteOnly truncates, so a second call with the same name replaces the whole file. The local
// QFile closes on return, which flushes the content before the caller opens the path.
QString writeFile(const QTemporaryDir& dir, const QByteArray& content, const QString& name = "t.ini")
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}

// No Text flag here or in writeFile, so line endings pass untranslated and tests can compare CRLF
// exactly.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

TEST(IniFile, ReadsWithProfileSemantics)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir,
        "; comment line\n"
        "orphan=before any section\n"
        "[Options]\n"
        "  Lng = EN  \n"
        "lng=second occurrence ignored\n"
        "list=a;b,c ; not a comment\n"
        "quoted=\"  padded  \"\n"
        "single='x'\n"
        "half=\"open\n"
        "novalue\n"
        "empty=\n"
        "[OPTIONS]\n"
        "extra=in the duplicate section, not seen\n"
        "[Numbers]\n"
        "i=42\n"
        "neg=-7\n"
        "hex=$1F\n"
        "hex2=0x10\n"
        "junk=12abc\n"
        "f=2,5\n"
        "b=true\n");
    auto ini = IniFile::open(path);

    struct Case { const char* section; const char* key; const char* expected; };
    // Sections and keys match without regard to case, and the first of two duplicates wins. One
    // matching pair of quotes is stripped, so the padding inside survives, while the unpaired
    // quote of "half" stays part of the value. "empty=" is a key with an empty value; "novalue"
    // has no equals sign and is no key, so it yields the default.
    const Case cases[] = {
        {"options", "LNG", "EN"},
        {"Options", "list", "a;b,c ; not a comment"},
        {"Options", "quoted", "  padded  "},
        {"Options", "single", "x"},
        {"Options", "half", "\"open"},
        {"Options", "empty", ""},
        {"Options", "novalue", "<default>"},
        {"Options", "extra", "<default>"},
        {"Options", "orphan", "<default>"},
        {"Missing", "lng", "<default>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini->readString(c.section, c.key, "<default>"), QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;

    EXPECT_EQ(ini->readInteger("Numbers", "i", 0), 42);
    EXPECT_EQ(ini->readInteger("Numbers", "neg", 0), -7);
    // Both hex prefixes are understood: $1F is 1*16+15 = 31 and 0x10 is 16.
    EXPECT_EQ(ini->readInteger("Numbers", "hex", 0), 31);
    EXPECT_EQ(ini->readInteger("Numbers", "hex2", 0), 16);
    // The whole text must be a number: "12abc" gives the default 5, not 12, and so does an empty
    // value.
    EXPECT_EQ(ini->readInteger("Numbers", "junk", 5), 5);
    EXPECT_EQ(ini->readInteger("Options", "empty", 5), 5);
    // A decimal comma is accepted, so "2,5" reads as 2.5.
    EXPECT_DOUBLE_EQ(ini->readFloat("Numbers", "f", 0), 2.5);
    // Booleans are integers: "true" is junk and gives the default.
    EXPECT_FALSE(ini->readBool("Numbers", "b", false));
    // Any nonzero integer, here 42, counts as true.
    EXPECT_TRUE(ini->readBool("Numbers", "i", false));
    EXPECT_TRUE(ini->readBool("Numbers", "missing", true));

    // The repeated [OPTIONS] adds no second entry, and names keep the spelling of their first
    // occurrence.
    EXPECT_EQ(ini->sections(), (QStringList{"Options", "Numbers"}));
    EXPECT_EQ(ini->keys("OPTIONS"),
              (QStringList{"Lng", "list", "quoted", "single", "half", "empty"}));
    EXPECT_TRUE(ini->valueExists("options", "EMPTY"));
    EXPECT_FALSE(ini->valueExists("options", "novalue"));
}

TEST(IniFile, WritesInPlaceKeepingOtherLines)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir,
        "; keep me\r\n"
        "[A]\r\n"
        "Key=old\r\n"
        "other=1\r\n"
        "\r\n"
        "[B]\r\n"
        "x=y\r\n");
    auto ini = IniFile::open(path);
    ini->writeString("a", "KEY", "new;value");
    // A new key goes after the last filled line of its section, ahead of the blank line that
    // separates it from [B].
    ini->writeInteger("A", "added", 5);
    ini->writeBool("C", "flag", true);
    // Reading trims unquoted blanks, so the writer must add quotes or these spaces would be lost.
    ini->writeString("B", "x", "  blanks kept ");
    EXPECT_EQ(readFile(path),
              QByteArray("; keep me\r\n"
                         "[A]\r\n"
                         "Key=new;value\r\n"
                         "other=1\r\n"
                         "added=5\r\n"
                         "\r\n"
                         "[B]\r\n"
                         "x=\"  blanks kept \"\r\n"
                         "\r\n"
                         "[C]\r\n"
                         "flag=1\r\n"));
    EXPECT_EQ(ini->readString("B", "x"), "  blanks kept ");

    ini->deleteKey("A", "other");
    // Erasing takes the header, the keys and one of the two blank lines around the section,
    // leaving a single separator before [C].
    ini->eraseSection("b");
    EXPECT_EQ(readFile(path),
              QByteArray("; keep me\r\n[A]\r\nKey=new;value\r\nadded=5\r\n\r\n[C]\r\nflag=1\r\n"));
}

TEST(IniFile, RoundTripsValuesAndCreatesTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("new.ini");
    auto ini = IniFile::open(path);
    EXPECT_EQ(ini->readString("s", "k", "d"), "d");
    // Values that the reader could alter or misread: an empty one must not turn into the default,
    // and one already in quotes must not lose them to the stripping.
    const QString values[] = {"", "zażółć gęślą jaźń", "a=b=c", "\"quoted\"", "'q'", "x;y,z", "[not a section]"};
    int i = 0;
    for (const QString& v : values) {
        const QString key = QString("k%1").arg(i++);
        ini->writeString("s", key, v);
        EXPECT_EQ(ini->readString("s", key, "default"), v) << v.toStdString();
    }
    ini->writeFloat("s", "f", 0.1);
    EXPECT_EQ(ini->readString("s", "f"), "0.1");
    // A fresh object for the same path is the same instance; a second open after
    // the last reference died rereads the file.
    EXPECT_EQ(IniFile::open(dir.filePath("./new.ini")).get(), ini.get());
    // The object returned by the open above died with its statement, so this drops the last
    // reference and the next open must load from disk.
    ini.reset();
    EXPECT_EQ(IniFile::open(path)->readString("s", "k1"), QString("zażółć gęślą jaźń"));
}

TEST(IniFile, RejectsNamesAndValuesThatWouldBreakTheFile)
{
    QTemporaryDir dir;
    auto ini = IniFile::open(dir.filePath("r.ini"));
    ini->writeString("s", "k", "v");
    // Written as is, the line break would make "[evil]" a section header of its own.
    EXPECT_THROW(ini->writeString("s", "k", "line1\n[evil]\nx=1"), platform::IniError);
    EXPECT_THROW(ini->writeString("s", "a=b", "v"), platform::IniError);
    EXPECT_THROW(ini->writeString("s]x", "k", "v"), platform::IniError);
    EXPECT_THROW(ini->writeString("s", "", "v"), platform::IniError);
    // The rejected calls must leave no trace, neither a new section nor a changed value.
    EXPECT_EQ(ini->sections(), QStringList{"s"});
    EXPECT_EQ(ini->readString("s", "k"), "v");
}

TEST(IniFile, WriteFailureRaisesAndKeepsState)
{
    // Opening succeeds although the folder is missing; the failure shows only at the write, and
    // the value must then not linger in memory.
    auto ini = IniFile::open("/nonexistent-folder-zorva/x.ini");
    EXPECT_THROW(ini->writeString("s", "k", "v"), platform::IniError);
    EXPECT_FALSE(ini->valueExists("s", "k"));
}

TEST(IniFile, SeesWritesMadeBehindItsBack)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "[s]\nk=1\n");
    auto ini = IniFile::open(path);
    EXPECT_EQ(ini->readInteger("s", "k", 0), 1);
    // Separates the two writes in time; the new content is longer as well, so both timestamp and
    // size can differ.
    QThread::msleep(20);
    writeFile(dir, "[s]\nk=22\nother=x\n");
    EXPECT_EQ(ini->readInteger("s", "k", 0), 22);
    // A write after the external change keeps the external line.
    ini->writeString("s", "mine", "y");
    EXPECT_EQ(readFile(path), QByteArray("[s]\nk=22\nother=x\nmine=y\n"));
}

TEST(IniFile, KeepsBytesOfAFileThatIsNotUtf8)
{
    QTemporaryDir dir;
    // 0xB9 is a continuation byte with no lead byte before it, hence invalid UTF-8; each byte is
    // then expected back as one Latin-1 character.
    const QString path = writeFile(dir, "[PL]\n1=\xB9\xE6\n");
    auto ini = IniFile::open(path);
    EXPECT_EQ(ini->readString("PL", "1"), QString::fromLatin1("\xB9\xE6"));
    ini->writeString("PL", "2", "x");
    auto again = IniFile::open(path);
    EXPECT_EQ(again->readString("PL", "1"), QString::fromLatin1("\xB9\xE6"));
}

TEST(IniFile, KeepsPermissionsOnRewrite)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "[s]\nk=1\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    IniFile::open(path)->writeString("s", "k", "2");
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup),
              QFile::Permissions());
}

// A file that holds a password (the user INI's SMTP "pass", the setup INI's
// [backup] AdminPassword or [Database] password) is owner-only after every
// save, whatever mode it was created with or had (readable by others),
// except a file that others may write too: the setup INI of an installation
// shared by several accounts. Files without a password keep their mode.
TEST(IniFile, FilesHoldingPasswordsAreOwnerOnlyOnEverySave)
{
    struct Case {
        const char* content;   // nullptr: the file does not exist yet
        int mode;              // the mode it has before the write
        const char* section;
        const char* key;
        int expected;
    };
    // The first row already holds a password and an unrelated write tightens it; in the second the
    // write itself brings the password in. An empty "password=" counts too. Mode 0666 stays, being
    // writable by others.
    const Case cases[] = {
        {"[email]\nhost=smtp.example\npass=tajne\n", 0644, "email", "port", 0600},
        {"[email]\nhost=smtp.example\n", 0644, "email", "pass", 0600},
        {nullptr, 0, "backup", "AdminPassword", 0600},
        {"[Database]\nPath=baza.fdb\npassword=\n", 0640, "users", "jan", 0600},
        {"[Database]\nPath=baza.fdb\npassword=x\n", 0666, "users", "jan", 0666},
        {"[opcje]\nwycena=1\n", 0644, "opcje", "wycena", 0644},
        {"[opcje]\nwycena=1\n", 0640, "opcje", "x", 0640},
    };
    // With a fixed mask a plainly created file would get 0644, so 0600 for the new file must come
    // from IniFile.
    const mode_t savedMask = ::umask(022);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.content ? c.content : "(new)") + c.key);
        QTemporaryDir dir;
        const QString path = dir.filePath("t.ini");
        if (c.content) {
            writeFile(dir, c.content);
            // chmod ignores the umask, so even 0666 is set exactly.
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.mode), 0);
        }
        IniFile::open(path)->writeString(c.section, c.key, "x");
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, mode_t(c.expected));
        EXPECT_EQ(IniFile::open(path)->readString(c.section, c.key), "x");
    }
    ::umask(savedMask);
}
