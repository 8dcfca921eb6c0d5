/*
 * Converts grid layouts between INI text and GridLayoutState, and puts a sort order into a select.
 * Column entries are checked one by one and a bad one is dropped alone, while a sort order is
 * accepted or refused as a whole. Field names from both pass through knownName(), so what comes
 * out carries the grid's own spelling whatever case the file used.
 */
#include "platform/ui/GridLayout.h"

#include "platform/ini/IniFile.h"

#include <QRegularExpression>
#include <QSet>

namespace platform {

namespace {

std::shared_ptr<IniFile>& store()
{
    static std::shared_ptr<IniFile> s;
    return s;
}

constexpr int kMaxWidth = 10000;
// Bounds the reading loop when the file claims an absurd count.
constexpr int kMaxColumns = 1000;

// Returns the spelling of the known list: "nazwa" gives "NAZWA" when that is the grid's field.
// Empty means unknown.
QString knownName(const QString& name, const QStringList& known)
{
    for (const QString& k : known)
        if (k.compare(name, Qt::CaseInsensitive) == 0) return k;
    return QString();
}

// Any text but "1" or "0" returns false and leaves *out as it was.
bool parseFlag(const QString& s, bool* out)
{
    if (s == QLatin1String("1")) { *out = true; return true; }
    if (s == QLatin1String("0")) { *out = false; return true; }
    return false;
}

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

}  // namespace

void setGridLayoutStore(std::shared_ptr<IniFile> ini) { store() = std::move(ini); }
std::shared_ptr<IniFile> gridLayoutStore() { return store(); }

GridLayoutState readGridLayout(const IniFile& ini, const QString& section, const QStringList& knownFields)
{
    GridLayoutState st;
    const int count = ini.readInteger(section, QStringLiteral("Columns"), 0);
    QSet<QString> seen;
    // i numbers the entries in the file, not the columns accepted, so a damaged Column2 does not
    // keep Column3 from being read.
    for (int i = 1; i <= count && i <= kMaxColumns; ++i) {
        const QStringList parts = ini.readString(section, QStringLiteral("Column%1").arg(i)).split(QLatin1Char(','));
        // Field and width are required, the two flags optional: "NAZWA,170" keeps the defaults,
        // visible and not expanded.
        if (parts.size() < 2) continue;
        GridColumnLayout c;
        c.field = knownName(parts[0].trimmed(), knownFields);
        if (c.field.isEmpty() || seen.contains(c.field)) continue;
        bool ok = false;
        c.width = parts[1].trimmed().toInt(&ok);
        if (!ok || c.width < 0 || c.width > kMaxWidth) continue;
        if (parts.size() > 2 && !parseFlag(parts[2].trimmed(), &c.visible)) continue;
        if (parts.size() > 3 && !parseFlag(parts[3].trimmed(), &c.expanded)) continue;
        // Marked only after all checks pass, so a damaged entry does not block a later good one
        // for the same field.
        seen.insert(c.field);
        st.columns.push_back(c);
    }
    st.orderFields = normalizeOrderFields(ini.readString(section, QStringLiteral("OrderFields")), knownFields);
    return st;
}

void writeGridLayout(IniFile& ini, const QString& section, const GridLayoutState& state)
{
    // Erasing first removes leftovers: going from five columns to three would otherwise leave
    // Column4 and Column5 behind.
    ini.eraseSection(section);
    ini.writeInteger(section, QStringLiteral("Columns"), static_cast<int>(state.columns.size()));
    int i = 1;
    for (const GridColumnLayout& c : state.columns) {
        ini.writeString(section, QStringLiteral("Column%1").arg(i++),
                        QStringLiteral("%1,%2,%3,%4").arg(c.field).arg(c.width)
                            .arg(c.visible ? 1 : 0).arg(c.expanded ? 1 : 0));
    }
    ini.writeString(section, QStringLiteral("OrderFields"), state.orderFields);
}

QString normalizeOrderFields(const QString& text, const QStringList& knownFields)
{
    if (text.trimmed().isEmpty()) return QString();
    QStringList out;
    for (const QString& item : text.split(QLatin1Char(','))) {
        const QStringList words = item.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // An empty item, as in "A,,B", or a third word refuses the whole order.
        if (words.isEmpty() || words.size() > 2) return QString();
        const QString field = knownName(words[0], knownFields);
        if (field.isEmpty()) return QString();
        QString entry = field;
        if (words.size() == 2) {
            const QString dir = words[1].toUpper();
            // ASC is the default direction in SQL and is left out, so "a asc" and "A" both
            // normalize to "A".
            if (dir == QLatin1String("DESC")) entry += QLatin1String(" DESC");
            else if (dir != QLatin1String("ASC")) return QString();
        }
        out << entry;
    }
    return out.join(QStringLiteral(", "));
}

QString selectWithOrder(const QString& sql, const QString& order)
{
    QString s = sql.trimmed();
    while (s.endsWith(QLatin1Char(';'))) s = s.left(s.size() - 1).trimmed();
    // The last ORDER BY outside parentheses, strings and quoted names.
    int depth = 0, found = -1;
    // Null means outside quotes. A doubled quote inside a string closes and reopens it at once, so
    // 'it''s' is still skipped whole.
    QChar quote;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) { quote = c; continue; }
        if (c == QLatin1Char('(')) ++depth;
        else if (c == QLatin1Char(')')) --depth;
        else if (depth == 0 && (c == QLatin1Char('o') || c == QLatin1Char('O')) &&
                 (i == 0 || !isWordChar(s[i - 1]))) {
            // The word boundary after "by" and the isWordChar() test before the "o" keep longer
            // names from matching, such as "border by".
            static const QRegularExpression re(QStringLiteral("^order\\s+by\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
            if (re.match(QStringView(s).mid(i)).hasMatch()) found = i;
        }
    }
    // Everything from the keyword on is cut: "select * from T order by A;" with order "B DESC"
    // becomes "select * from T order by B DESC".
    if (found >= 0) s = s.left(found).trimmed();
    if (!order.trimmed().isEmpty()) s += QStringLiteral(" order by ") + order.trimmed();
    return s;
}

}  // namespace platform
