#include "platform/script/ScriptExpansion.h"

#include "platform/script/ScriptError.h"

#include <QHash>
#include <QStringList>

namespace script {

namespace {

const QString CallStart = QStringLiteral("skrypt(");
constexpr int MaxReplacements = 10'000;

void positionOf(const QString& text, qsizetype index, int& line, int& column)
{
    line = 1;
    column = 1;
    for (qsizetype i = 0; i < index && i < text.size(); ++i) {
        if (text[i] == u'\n') { ++line; column = 1; }
        else ++column;
    }
}

class Expander {
public:
    Expander(const ScriptLookup& lookup, int maxLength) : m_lookup(lookup), m_maxLength(maxLength) {}

    QString expand(QString text)
    {
        for (;;) {
            const qsizetype start = text.indexOf(CallStart, 0, Qt::CaseSensitive);
            if (start < 0) return text;
            const qsizetype semicolon = text.indexOf(u';', start);
            if (semicolon < 0) fail(text, start, QStringLiteral("Script call without a closing ';'"));
            const QString call = text.mid(start, semicolon - start + 1);
            const qsizetype close = call.indexOf(u')');
            if (close < 0) fail(text, start, QStringLiteral("Script call without a closing ')'"));

            // The name is what stands between the parentheses, without its quotes.
            QString name = call.mid(CallStart.size(), close - CallStart.size()).trimmed();
            name = name.size() > 2 ? name.mid(1, name.size() - 2).trimmed() : QString();

            const QString replacement = scriptText(text, start, name);
            text.replace(call, replacement, Qt::CaseInsensitive);
            if (text.size() > m_maxLength)
                throw ScriptError(ScriptError::Kind::Limit,
                                  QStringLiteral("Scripts expand to more than %1 characters").arg(m_maxLength));
            if (++m_replacements > MaxReplacements)
                throw ScriptError(ScriptError::Kind::Limit, QStringLiteral("Script expansion does not end"));
        }
    }

private:
    const ScriptLookup& m_lookup;
    int m_maxLength;
    int m_replacements = 0;
    QStringList m_chain;                 // scripts being expanded, outermost first
    QHash<QString, QString> m_expanded;  // finished expansions by name

    [[noreturn]] void fail(const QString& text, qsizetype index, const QString& message) const
    {
        if (!m_chain.isEmpty())
            throw ScriptError(ScriptError::Kind::Syntax,
                              QStringLiteral("Script '%1': %2").arg(m_chain.last(), message));
        int line, column;
        positionOf(text, index, line, column);
        throw ScriptError(ScriptError::Kind::Syntax, message, line, column);
    }

    QString scriptText(const QString& text, qsizetype start, const QString& name)
    {
        if (name.isEmpty()) return QString();
        const auto done = m_expanded.constFind(name);
        if (done != m_expanded.constEnd()) return *done;
        if (m_chain.contains(name)) {
            QStringList cycle = m_chain.mid(m_chain.indexOf(name));
            cycle.append(name);
            fail(text, start, QStringLiteral("Script '%1' includes itself (%2)").arg(name, cycle.join(QStringLiteral(" -> "))));
        }
        QString result;
        if (const std::optional<QString> body = m_lookup(name)) {
            m_chain.append(name);
            result = expand(*body);
            m_chain.removeLast();
        } else {
            // The name goes into a quoted literal: double its quotes.
            QString quoted = name;
            quoted.replace(u'\'', QStringLiteral("''"));
            result = QStringLiteral("warning('Nie znaleziono skryptu \"%1\"');").arg(quoted);
        }
        m_expanded.insert(name, result);
        return result;
    }
};

} // namespace

QString expandScripts(const QString& text, const ScriptLookup& lookup, int maxLength)
{
    Expander expander(lookup, maxLength);
    return expander.expand(text);
}

} // namespace script
