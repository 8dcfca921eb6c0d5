/*
 * Replaces script calls in a text by the scripts they name, taking the leftmost call until none is
 * left. expand asks scriptText for each replacement, and scriptText runs expand on the script's
 * body, so a replacement is already expanded when it enters the outer text. All levels share the
 * chain of open scripts, the finished expansions and the replacement count. With tracking on, an
 * origin array stays parallel to the top-level text, and the second expandScripts turns its marks
 * into spans.
 */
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
            // Drops the first and last character, whatever they are: 'abc' with its quotes has 5
            // characters and gives abc, while '' has 2 and gives an empty name.
            name = name.size() > 2 ? name.mid(1, name.size() - 2).trimmed() : QString();

            const QString replacement = scriptText(text, start, name);
            // The chain is empty only at the level of the given text. Bodies of nested scripts
            // have no entries in m_origin, so they take the plain replace.
            if (m_origin && m_chain.isEmpty()) replaceTracked(text, call, replacement, name);
            else text.replace(call, replacement, Qt::CaseInsensitive);
            if (text.size() > m_maxLength)
                throw ScriptError(ScriptError::Kind::Limit,
                                  QStringLiteral("Scripts expand to more than %1 characters").arg(m_maxLength));
            // The count runs across all nesting levels. A replacement can join the text around it
            // into a new call, as when skrskrypt('');ypt('a'); becomes skrypt('a');, so the loop
            // needs a bound.
            if (++m_replacements > MaxReplacements)
                throw ScriptError(ScriptError::Kind::Limit, QStringLiteral("Script expansion does not end"));
        }
    }

    // Tracks where each character of the top-level text comes from: its index
    // in the given text, or -(n + 1) for the n-th replaced call.
    void track(std::vector<qsizetype>* origin, std::vector<ExpandedSpan>* calls)
    {
        m_origin = origin;
        m_calls = calls;
    }

private:
    // Rebuilds the text and its origin array side by side. Each piece added to out must add as
    // many entries to origin, or later lookups by text index would hit the wrong entry.
    void replaceTracked(QString& text, const QString& call, const QString& replacement, const QString& name)
    {
        QString out;
        std::vector<qsizetype> origin;
        qsizetype from = 0;
        for (qsizetype at = text.indexOf(call, 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(call, from, Qt::CaseInsensitive)) {
            out += text.mid(from, at - from);
            origin.insert(origin.end(), m_origin->begin() + from, m_origin->begin() + at);
            ExpandedSpan span;
            span.name = name;
            // A call can begin or end in characters that an earlier replacement brought in. A
            // negative start then takes that earlier call's source position; mark -3, for example,
            // leads to index 2 in m_calls.
            const qsizetype first = (*m_origin)[static_cast<size_t>(at)];
            const qsizetype last = (*m_origin)[static_cast<size_t>(at + call.size() - 1)];
            span.sourceStart = first >= 0 ? first : (*m_calls)[static_cast<size_t>(-first - 1)].sourceStart;
            span.sourceLength = last >= 0 ? last - span.sourceStart + 1 : call.size();
            m_calls->push_back(span);
            out += replacement;
            // Read after push_back, the size is the new index plus 1, so the first call marks its
            // characters with -1.
            origin.insert(origin.end(), static_cast<size_t>(replacement.size()), -static_cast<qsizetype>(m_calls->size()));
            from = at + call.size();
        }
        out += text.mid(from);
        origin.insert(origin.end(), m_origin->begin() + from, m_origin->end());
        text = out;
        *m_origin = std::move(origin);
    }

    std::vector<qsizetype>* m_origin = nullptr;
    std::vector<ExpandedSpan>* m_calls = nullptr;
    const ScriptLookup& m_lookup;
    int m_maxLength;
    int m_replacements = 0;
    QStringList m_chain;                 // scripts being expanded, outermost first
    QHash<QString, QString> m_expanded;  // finished expansions by name

    [[noreturn]] void fail(const QString& text, qsizetype index, const QString& message) const
    {
        // Inside a script the index refers to that script's body and not to the given text, so the
        // error names the script and carries no position.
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
        // A finished expansion can be reused at any depth because it does not depend on the chain:
        // a circle throws instead of giving a text.
        if (done != m_expanded.constEnd()) return *done;
        if (m_chain.contains(name)) {
            // With a and b open and a called again, this gives a -> b -> a.
            QStringList cycle = m_chain.mid(m_chain.indexOf(name));
            cycle.append(name);
            fail(text, start, QStringLiteral("Script '%1' includes itself (%2)").arg(name, cycle.join(QStringLiteral(" -> "))));
        }
        QString result;
        if (const std::optional<QString> body = m_lookup(name)) {
            // The name must be on the chain before its body is expanded, or a script that calls
            // itself would recurse without being noticed.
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

QString expandScripts(const QString& text, const ScriptLookup& lookup, std::vector<ExpandedSpan>& spans, int maxLength)
{
    spans.clear();
    std::vector<qsizetype> origin(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) origin[static_cast<size_t>(i)] = i;
    std::vector<ExpandedSpan> calls;
    Expander expander(lookup, maxLength);
    expander.track(&origin, &calls);
    const QString result = expander.expand(text);
    // One span per run of characters of the same call.
    for (size_t i = 0; i < origin.size();) {
        if (origin[i] >= 0) {
            ++i;
            continue;
        }
        // Adjacent calls carry different marks and so stay separate spans. A call that expanded to
        // nothing has no characters here and gets no span.
        size_t end = i;
        while (end < origin.size() && origin[end] == origin[i]) ++end;
        ExpandedSpan span = calls[static_cast<size_t>(-origin[i] - 1)];
        span.start = static_cast<qsizetype>(i);
        span.length = static_cast<qsizetype>(end - i);
        spans.push_back(span);
        i = end;
    }
    return result;
}

} // namespace script
