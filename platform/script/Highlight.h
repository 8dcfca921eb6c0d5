#pragma once
// Token classes of formula and script text for the highlighting editor. Lines
// are classified one at a time; a comment left open at the end of a line
// carries into the next one through the line state.

#include <QString>
#include <QStringList>
#include <vector>

namespace script {

// The reserved words of the formula language, in lower case (the same list the
// parser recognises).
QStringList reservedWords();

enum class TokenClass { Plain, Comment, Number, String, Symbol, Reserved };

struct HighlightSpan {
    int start = 0;
    int length = 0;
    TokenClass cls = TokenClass::Plain;
    bool operator==(const HighlightSpan&) const = default;
};

// Line states: 0 nothing open, 1 inside "{ ... }", 2 inside "(* ... *)".
enum LineState { LineNormal = 0, LineInBraceComment = 1, LineInParenComment = 2 };

// Classifies one line starting in `state`; blanks and identifiers that are not
// reserved words are left out of the result (they stay plain). `endState`
// receives the state the next line starts in.
std::vector<HighlightSpan> highlightLine(const QString& line, int state, int* endState);

}  // namespace script
