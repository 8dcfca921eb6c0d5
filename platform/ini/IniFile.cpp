/*
 * Keeps an INI file as a list of its lines, so comments, blank lines and order survive a rewrite.
 * open() shares one object per path. Reads and writes take m_mutex, let refreshLocked load the
 * file again if it changed on disk, and then search the lines. A write changes the lines, saves
 * the whole file and puts the old lines back if saving throws. Methods ending in Locked expect the
 * mutex to be held; the typed readers and writers go through readString and writeString and must
 * not lock it themselves.
 */
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>
#include <map>
#include <sys/stat.h>

namespace platform {

namespace {

std::mutex g_registryMutex;
// Holds weak pointers, so the registry keeps no IniFile alive. Use it only with g_registryMutex
// held.
std::map<QString, std::weak_ptr<IniFile>>& registry()
{
    static std::map<QString, std::weak_ptr<IniFile>> r;
    return r;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Section header: '[' first (after blanks); the name runs to the first ']'
// (or to the end of the line when there is none).
bool parseSection(const QString& trimmed, QString& name)
{
    if (!trimmed.startsWith('[')) return false;
    // "[Main] ; note" and "[Main" both give "Main". The search starts at 1, just after the '['.
    int end = trimmed.indexOf(']', 1);
    name = (end < 0 ? trimmed.mid(1) : trimmed.mid(1, end - 1)).trimmed();
    return true;
}

// Splits at the first '=', so a value may contain more of them: "Url = a=b" gives "Url" and "a=b".
// A ';' after the value belongs to the value. Blank lines, comments and lines without '=' return
// false.
bool parseKey(const QString& trimmed, QString& name, QString& value)
{
    if (trimmed.isEmpty() || trimmed.startsWith(';')) return false;
    int eq = trimmed.indexOf('=');
    if (eq < 0) return false;
    name = trimmed.left(eq).trimmed();
    value = trimmed.mid(eq + 1).trimmed();
    // Takes off one matching pair of quotes, which keeps blanks inside them. A value that is a
    // single quote character stays as it is. writeString relies on just one pair being removed.
    if (value.size() >= 2) {
        QChar f = value.front(), l = value.back();
        if ((f == '"' && l == '"') || (f == '\'' && l == '\''))
            value = value.mid(1, value.size() - 2);
    }
    return true;
}

} // namespace

std::shared_ptr<IniFile> IniFile::open(const QString& fileName)
{
    // Relative and absolute spellings of a path lead to the same entry. Links are not resolved, so
    // a link and its target are separate entries.
    const QString path = QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
    std::lock_guard<std::mutex> lock(g_registryMutex);
    auto& r = registry();
    // Drop entries whose objects are gone.
    for (auto it = r.begin(); it != r.end();) {
        if (it->second.expired()) it = r.erase(it); else ++it;
    }
    auto it = r.find(path);
    if (it != r.end()) {
        // The last owner may let go between the sweep above and this lock; then a new object
        // replaces the entry.
        if (auto sp = it->second.lock()) return sp;
    }
    std::shared_ptr<IniFile> sp(new IniFile(path));
    r[path] = sp;
    return sp;
}

// Reads nothing yet: the first refreshLocked loads the file.
IniFile::IniFile(const QString& fileName) : m_fileName(fileName) {}
IniFile::~IniFile() = default;

void IniFile::refreshLocked() const
{
    QFileInfo fi(m_fileName);
    const bool exists = fi.exists();
    // Loads again when the file has appeared, vanished or changed its size or time. A file that
    // stays missing costs only this check.
    if (m_loaded && exists == m_exists &&
        (!exists || (fi.size() == m_size && fi.lastModified() == m_modified)))
        return;

    // Start from the state of a missing file: no lines, no byte order mark, LF line ends and a
    // final newline. A first save creates the file in that form.
    m_lines.clear();
    m_bom = false;
    m_crlf = false;
    m_trailingNewline = true;
    m_exists = exists;
    m_size = exists ? fi.size() : -1;
    m_modified = exists ? fi.lastModified() : QDateTime();
    m_loaded = true;
    if (!exists) return;

    QFile f(m_fileName);
    if (!f.open(QIODevice::ReadOnly)) return;   // unreadable: behaves as empty
    QByteArray data = f.readAll();
    if (data.startsWith("\xEF\xBB\xBF")) {
        m_bom = true;
        data.remove(0, 3);
    }
    // Stateless makes a sequence cut off at the end count as an error too. One invalid sequence
    // turns the whole text to Latin-1, where each byte has a character, so decoding cannot fail.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (utf8.hasError())
        text = QString::fromLatin1(data);
    // A single CRLF is enough for saveLocked to write CRLF after every line.
    m_crlf = text.contains(QLatin1String("\r\n"));
    m_trailingNewline = text.isEmpty() || text.endsWith('\n');
    QStringList rows = text.split('\n');
    // "a\nb\n" splits into "a", "b" and an empty row, which is no line of the file. An empty file
    // ends up with no lines.
    if (m_trailingNewline && !rows.isEmpty()) rows.removeLast();
    m_lines.reserve(rows.size());
    for (QString& row : rows) {
        if (row.endsWith('\r')) row.chop(1);
        Line line;
        // The text keeps its blanks for saving; only the name used by searches is trimmed.
        line.text = row;
        const QString t = row.trimmed();
        QString name, value;
        if (parseSection(t, name)) {
            line.kind = Line::Section;
            line.name = name;
        } else if (parseKey(t, name, value)) {
            line.kind = Line::Key;
            line.name = name;
        }
        m_lines.push_back(std::move(line));
    }
}

void IniFile::saveLocked()
{
    const QString nl = m_crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        text += m_lines[i].text;
        // The last line gets a line end only if the file had one or a write set the flag.
        if (i + 1 < m_lines.size() || m_trailingNewline) text += nl;
    }
    QByteArray data = text.toUtf8();
    if (m_bom) data.prepend("\xEF\xBB\xBF");

    const QFileInfo fi(m_fileName);
    if (!fi.dir().exists())
        throw IniError(QStringLiteral("Cannot write %1: the folder does not exist").arg(m_fileName));
    // Taken before the commit puts a new file in place of the old one.
    const bool existed = fi.exists();
    const QFile::Permissions perms = existed ? QFile::permissions(m_fileName) : QFile::Permissions();
    // A file that holds a password is owner-only on every save: the new file
    // is made so before anything is written into it. Only a file that others
    // may write as well stays as it is: an installation shared by several
    // accounts, each of which rewrites it, would be locked to the last one.
    const bool shared = existed && (perms & (QFile::WriteGroup | QFile::WriteOther));
    // With a password key, a file of mode 0644 becomes 0600, while one of mode 0664 keeps its
    // rights.
    const bool secret = !shared && holdsPasswordLocked();
    // QSaveFile writes to a temporary file and replaces the real one at commit, so a failure in
    // any of these steps leaves the old content in place.
    QSaveFile out(m_fileName);
    if (!out.open(QIODevice::WriteOnly) || (secret && ::fchmod(out.handle(), S_IRUSR | S_IWUSR) != 0) ||
        out.write(data) != data.size() || !out.commit())
        throw IniError(QStringLiteral("Cannot write %1: %2").arg(m_fileName, out.errorString()));
    if (secret)
        QFile::setPermissions(m_fileName, QFile::ReadOwner | QFile::WriteOwner);
    else if (existed)
        QFile::setPermissions(m_fileName, perms);

    // Remember the state just written, or the next refreshLocked would take our own save for a
    // change from outside.
    QFileInfo after(m_fileName);
    m_exists = true;
    m_size = after.size();
    m_modified = after.lastModified();
}

// Goes by the key name alone, so "DbPassword" counts even when its value is empty.
bool IniFile::holdsPasswordLocked() const
{
    for (const Line& l : m_lines)
        if (l.kind == Line::Key && l.name.contains(QLatin1String("pass"), Qt::CaseInsensitive))
            return true;
    return false;
}

// When a section name occurs twice the first one counts, and lookups do not see the keys of the
// second.
int IniFile::findSectionLocked(const QString& section) const
{
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Line::Section && sameName(m_lines[i].name, section))
            return static_cast<int>(i);
    return -1;
}

// Searches from below the header to the next header; the first of several equal keys wins.
int IniFile::findKeyLocked(int sectionLine, const QString& key) const
{
    for (size_t i = sectionLine + 1; i < m_lines.size(); ++i) {
        if (m_lines[i].kind == Line::Section) break;
        if (m_lines[i].kind == Line::Key && sameName(m_lines[i].name, key))
            return static_cast<int>(i);
    }
    return -1;
}

// Sets `value` only when the key is found.
bool IniFile::lookupLocked(const QString& section, const QString& key, QString& value) const
{
    refreshLocked();
    const int s = findSectionLocked(section);
    if (s < 0) return false;
    const int k = findKeyLocked(s, key);
    if (k < 0) return false;
    QString name;
    // A line stores just its name, so the value is parsed from the text again.
    parseKey(m_lines[k].text.trimmed(), name, value);
    return true;
}

// A line break would be read back as the start of another line, possibly a header or key of its
// own.
void IniFile::checkName(const QString& what, const QString& name)
{
    if (name.contains('\n') || name.contains('\r'))
        throw IniError(QStringLiteral("INI %1 contains a line break").arg(what));
}

// A key with nothing after '=' gives an empty string; the default is for a missing key or section.
QString IniFile::readString(const QString& section, const QString& key,
                            const QString& defaultValue) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QString v;
    return lookupLocked(section, key, v) ? v : defaultValue;
}

// Accepts decimal and hexadecimal: "$1F" and "0x1F" give 31, "-0x1F" gives -31. Empty text,
// trailing letters and numbers too large for an int give the default.
int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    const QString s = readString(section, key).trimmed();
    if (s.isEmpty()) return defaultValue;
    bool ok = false;
    int v = 0;
    if (s.startsWith('$'))
        v = s.mid(1).toInt(&ok, 16);
    else if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = s.mid(2).toInt(&ok, 16);
    else if (s.startsWith(QLatin1String("-0x"), Qt::CaseInsensitive)) {
        v = -s.mid(3).toInt(&ok, 16);
    } else
        v = s.toInt(&ok, 10);
    return ok ? v : defaultValue;
}

// Nonzero counts as true. Words such as "yes" are not numbers and give the default.
bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double IniFile::readFloat(const QString& section, const QString& key, double defaultValue) const
{
    QString s = readString(section, key).trimmed();
    if (s.isEmpty()) return defaultValue;
    // "3,5" is read as 3.5. "1.234,5" becomes "1.234.5", which is no number, so the default is
    // returned.
    s.replace(',', '.');
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok ? v : defaultValue;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    checkName(QStringLiteral("section"), section);
    checkName(QStringLiteral("key"), key);
    checkName(QStringLiteral("value"), value);
    // parseSection would end the name at this bracket.
    if (section.contains(']'))
        throw IniError(QStringLiteral("INI section name contains ']'"));
    const QString k = key.trimmed();
    // Such a key would read back differently: '=' moves the split, ';' makes the line a comment
    // and '[' makes it a header.
    if (k.isEmpty() || k.contains('=') || k.startsWith(';') || k.startsWith('['))
        throw IniError(QStringLiteral("Invalid INI key name \"%1\"").arg(key));

    std::lock_guard<std::mutex> lock(m_mutex);
    refreshLocked();
    // A value with blanks at its ends, or already quoted, is quoted so that it
    // reads back unchanged.
    QString stored = value;
    // 'a' with its single quotes is stored as "'a'"; parseKey takes off the outer pair and returns
    // the original.
    if (value != value.trimmed() ||
        (value.size() >= 2 && ((value.front() == '"' && value.back() == '"') ||
                               (value.front() == '\'' && value.back() == '\''))))
        stored = '"' + value + '"';

    // Copied before any change, so that a failed save leaves memory in step with the file.
    const auto saved = m_lines;
    Line line;
    line.kind = Line::Key;
    line.name = k;
    line.text = k + '=' + stored;
    int s = findSectionLocked(section);
    if (s < 0) {
        // Put a blank line before the new section, unless the file is empty or already ends with
        // one.
        if (!m_lines.empty() && !m_lines.back().text.trimmed().isEmpty()) {
            m_lines.push_back(Line{});
        }
        Line header;
        header.kind = Line::Section;
        header.name = section.trimmed();
        header.text = '[' + section.trimmed() + ']';
        m_lines.push_back(header);
        m_lines.push_back(line);
        m_trailingNewline = true;
    } else {
        int k2 = findKeyLocked(s, key);
        if (k2 >= 0) {
            // Keep the spelling of the stored key.
            line.name = m_lines[k2].name;
            line.text = m_lines[k2].name + '=' + stored;
            // The line would not change, so the file is not rewritten and keeps its time.
            if (m_lines[k2].text == line.text) return;
            m_lines[k2] = line;
        } else {
            // After the last non-blank line of the section.
            size_t pos = s + 1;
            // For "[A]", "x=1", "", "[B]" pos ends at 2: the new key follows "x=1" and the blank
            // line still separates the sections.
            for (size_t i = s + 1; i < m_lines.size() && m_lines[i].kind != Line::Section; ++i)
                if (!m_lines[i].text.trimmed().isEmpty()) pos = i + 1;
            m_lines.insert(m_lines.begin() + pos, line);
            // The new key became the last line of the file, so it is given a line end.
            if (pos == m_lines.size() - 1) m_trailingNewline = true;
        }
    }
    try {
        saveLocked();
    } catch (...) {
        m_lines = saved;
        throw;
    }
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeFloat(const QString& section, const QString& key, double value)
{
    // Writes the fewest digits that read back as the same double, with a '.' in any locale.
    writeString(section, key, QString::number(value, 'g', QLocale::FloatingPointShortest));
}

bool IniFile::sectionExists(const QString& section) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    refreshLocked();
    return findSectionLocked(section) >= 0;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QString v;
    return lookupLocked(section, key, v);
}

// Names that differ only in case are listed once, in the spelling that comes first.
QStringList IniFile::sections() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    refreshLocked();
    QStringList out;
    for (const Line& l : m_lines) {
        if (l.kind != Line::Section) continue;
        bool seen = false;
        for (const QString& s : out) seen = seen || sameName(s, l.name);
        if (!seen) out << l.name;
    }
    return out;
}

// Lists the keys of the first section of that name, the ones a lookup can reach; an unknown
// section gives an empty list.
QStringList IniFile::keys(const QString& section) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    refreshLocked();
    QStringList out;
    const int s = findSectionLocked(section);
    if (s < 0) return out;
    for (size_t i = s + 1; i < m_lines.size() && m_lines[i].kind != Line::Section; ++i) {
        if (m_lines[i].kind != Line::Key) continue;
        bool seen = false;
        for (const QString& k : out) seen = seen || sameName(k, m_lines[i].name);
        if (!seen) out << m_lines[i].name;
    }
    return out;
}

void IniFile::eraseSection(const QString& section)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    refreshLocked();
    const auto saved = m_lines;
    bool changed = false;
    // Removes every section of this name, or a later one would take the place of the first. The
    // search starts over each time because erasing shifts the line numbers.
    for (int s = findSectionLocked(section); s >= 0; s = findSectionLocked(section)) {
        // Runs to the next header or the end, so comments and blank lines of the section go too.
        size_t end = s + 1;
        while (end < m_lines.size() && m_lines[end].kind != Line::Section) ++end;
        m_lines.erase(m_lines.begin() + s, m_lines.begin() + end);
        changed = true;
    }
    if (!changed) return;
    try {
        saveLocked();
    } catch (...) {
        m_lines = saved;
        throw;
    }
}

// Removes the first matching line, the one lookups find. If the section repeats the key, the next
// one then supplies the value. A missing section or key leaves the file untouched.
void IniFile::deleteKey(const QString& section, const QString& key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    refreshLocked();
    const int s = findSectionLocked(section);
    if (s < 0) return;
    const int k = findKeyLocked(s, key);
    if (k < 0) return;
    const auto saved = m_lines;
    m_lines.erase(m_lines.begin() + k);
    try {
        saveLocked();
    } catch (...) {
        m_lines = saved;
        throw;
    }
}

} // namespace platform
