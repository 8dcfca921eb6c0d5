/*
 * Splits one line of formula text into coloured spans with a single left-to-right scan. The caller
 * passes the state the previous line ended in; an open comment is finished first, then each token
 * is recognised by its first character. Only comments carry over to the next line, so the state
 * returned is either the open comment's kind or LineNormal. Lines must therefore be processed in
 * order.
 */
#include "platform/script/Highlight.h"

#include <QSet>

namespace script {

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

const QSet<QString>& reservedSet()
{
    // Built once on first use from the parser's own list, so editor and parser agree on the words.
    static const QSet<QString> set = [] {
        QSet<QString> s;
        for (const QString& w : reservedWords()) s.insert(w);
        return s;
    }();
    return set;
}

}  // namespace

std::vector<HighlightSpan> highlightLine(const QString& s, int state, int* endState)
{
    std::vector<HighlightSpan> out;
    const int n = static_cast<int>(s.size());
    // Gives a null character past the end, so lookahead needs no length check.
    auto at = [&](int k) { return k < n ? s[k] : QChar(); };
    // Drops empty spans, such as the one an empty line inside a comment would give.
    auto add = [&](int start, int end, TokenClass cls) {
        if (end > start) out.push_back({start, end - start, cls});
    };
    int i = 0;

    // A comment carried over from the previous line.
    if (state == LineInBraceComment || state == LineInParenComment) {
        const int start = 0;
        bool closed = false;
        while (i < n) {
            if (state == LineInBraceComment && s[i] == u'}') { ++i; closed = true; break; }
            if (state == LineInParenComment && s[i] == u'*' && at(i + 1) == u')') { i += 2; closed = true; break; }
            ++i;
        }
        add(start, i, TokenClass::Comment);
        if (!closed) {
            if (endState) *endState = state;
            return out;
        }
    }

    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'{' || (c == u'(' && at(i + 1) == u'*')) {
            const bool brace = c == u'{';
            const int start = i;
            // Skipping both opening characters keeps the star of "(*)" from also closing the
            // comment.
            i += brace ? 1 : 2;
            bool closed = false;
            while (i < n) {
                if (brace && s[i] == u'}') { ++i; closed = true; break; }
                if (!brace && s[i] == u'*' && at(i + 1) == u')') { i += 2; closed = true; break; }
                ++i;
            }
            add(start, i, TokenClass::Comment);
            if (!closed) {
                if (endState) *endState = brace ? LineInBraceComment : LineInParenComment;
                return out;
            }
        } else if (c == u'/' && at(i + 1) == u'/') {
            add(i, n, TokenClass::Comment);
            i = n;
        } else if (c.isLetter() || c == u'_') {
            const int start = i;
            while (i < n && (s[i].isLetterOrNumber() || s[i] == u'_')) ++i;
            // Lower-cased because the set is: BEGIN and begin both match.
            if (reservedSet().contains(s.mid(start, i - start).toLower()))
                add(start, i, TokenClass::Reserved);
        } else if (isDigit(c)) {
            const int start = i;
            while (i < n && isDigit(s[i])) ++i;
            // A point needs a digit behind it, so in 1..5 the number is just 1.
            if (at(i) == u'.' && isDigit(at(i + 1))) {
                ++i;
                while (i < n && isDigit(s[i])) ++i;
            }
            if ((at(i) == u'e' || at(i) == u'E')
                && (isDigit(at(i + 1)) || ((at(i + 1) == u'+' || at(i + 1) == u'-') && isDigit(at(i + 2))))) {
                // Skips the 'e' and the sign or first digit after it.
                i += 2;
                while (i < n && isDigit(s[i])) ++i;
            }
            add(start, i, TokenClass::Number);
        } else if (c == u'\'') {
            // A doubled quote inside the text stands for one quote.
            const int start = i++;
            while (i < n) {
                if (s[i] == u'\'') {
                    if (at(i + 1) == u'\'') { i += 2; continue; }
                    ++i;
                    break;
                }
                ++i;
            }
            // An unclosed text is coloured to the end of the line and does not carry over.
            add(start, i, TokenClass::String);
        } else {
            const int start = i++;
            // Two-character operators stay one symbol.
            if ((c == u':' || c == u'<' || c == u'>') && (at(i) == u'=' || (c == u'<' && at(i) == u'>'))) ++i;
            add(start, i, TokenClass::Symbol);
        }
    }
    if (endState) *endState = LineNormal;
    return out;
}

}  // namespace script
