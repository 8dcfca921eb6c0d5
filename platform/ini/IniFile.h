#pragma once
// IniFile: INI files with the semantics of the Windows profile functions.
//
// - Section and key names compare without regard to case; the first
//   occurrence of a section or key wins.
// - Only whole lines starting with ';' are comments. A value keeps every ';'
//   and ',' it contains; there are no escapes.
// - Names and values are trimmed; one pair of matching outer quotes ("..." or
//   '...') is removed from a value.
// - Every write goes to disk at once, changing only the line concerned (or
//   appending a key/section) and keeping every other line as it was.
// - Booleans are written as 1/0 and read as integers (non-zero = true);
//   integers that do not parse give the default.
// - A file holding a password (a key whose name contains "pass") is saved
//   owner-only (0600) on every write, unless others may write it too (an
//   installation shared by several accounts); other files keep their mode.
// - Files are UTF-8. A file that is not valid UTF-8 is read byte for byte
//   (Latin-1) so that rewriting it never replaces bytes.
//
// One instance exists per file (IniFile::open returns the shared one), so
// several objects writing the same file always see each other's writes.
// Before each access the file is reloaded when it changed on disk, so other
// processes' writes are seen too. All methods are thread-safe.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QDateTime>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace platform {

// Raised when a write cannot reach the disk, or when a name or value cannot be
// stored in an INI line (line breaks, a key with '=', a section with ']').
class IniError : public std::runtime_error {
public:
    explicit IniError(const QString& message)
        : std::runtime_error(message.toStdString()) {}
};

class IniFile {
public:
    // The shared instance for `fileName` (made absolute and cleaned). The file
    // need not exist; it is created by the first write.
    static std::shared_ptr<IniFile> open(const QString& fileName);

    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;
    ~IniFile();

    QString fileName() const { return m_fileName; }

    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue = QString()) const;
    // Decimal, or hexadecimal with a "0x" or "$" prefix; junk gives the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    // Accepts '.' or ',' as the decimal separator; junk gives the default.
    double readFloat(const QString& section, const QString& key, double defaultValue) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);
    // Written with a '.' decimal separator and the shortest exact form.
    void writeFloat(const QString& section, const QString& key, double value);

    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    // Section names in file order (first occurrence of each).
    QStringList sections() const;
    // Key names of the section in file order (first occurrence of each).
    QStringList keys(const QString& section) const;
    // Removes every occurrence of the section with its lines.
    void eraseSection(const QString& section);
    // Removes the key's line (first occurrence) when present.
    void deleteKey(const QString& section, const QString& key);

private:
    explicit IniFile(const QString& fileName);

    struct Line {
        enum Kind { Other, Section, Key } kind = Other;
        QString text;   // the line as stored
        QString name;   // section name or key name (trimmed)
    };

    void refreshLocked() const;
    void saveLocked();
    // Whether a key names a password ("password", "pass", "AdminPassword"):
    // such a file is saved owner-only (0600).
    bool holdsPasswordLocked() const;
    int findSectionLocked(const QString& section) const;            // index of the header line, -1
    int findKeyLocked(int sectionLine, const QString& key) const;    // index of the key line, -1
    bool lookupLocked(const QString& section, const QString& key, QString& value) const;
    static void checkName(const QString& what, const QString& name);

    QString m_fileName;
    mutable std::mutex m_mutex;
    mutable std::vector<Line> m_lines;
    mutable bool m_loaded = false;
    mutable bool m_exists = false;
    mutable qint64 m_size = -1;
    mutable QDateTime m_modified;
    mutable bool m_bom = false;
    mutable bool m_crlf = false;
    mutable bool m_trailingNewline = true;
};

} // namespace platform
