#pragma once
// Error of a formula: where it happened (1-based line and column of the
// formula text, 0 when no position applies) and what kind of error it is.

#include <QString>
#include <stdexcept>

namespace script {

class ScriptError : public std::runtime_error {
public:
    enum class Kind {
        Syntax,   // the text cannot be parsed
        Runtime,  // an operation failed while running (types, division by zero, context errors)
        Raised,   // the formula's own raise statement
        Limit     // step, nesting, recursion or text-size limit; try/except cannot catch it
    };

    ScriptError(Kind kind, const QString& message, int line = 0, int column = 0);

    Kind kind() const { return m_kind; }
    const QString& message() const { return m_message; }
    int line() const { return m_line; }
    int column() const { return m_column; }
    bool hasPosition() const { return m_line > 0; }
    // The same error placed at a position (used when an error without one
    // comes from a context handler).
    ScriptError at(int line, int column) const { return ScriptError(m_kind, m_message, line, column); }

private:
    Kind m_kind;
    QString m_message;
    int m_line;
    int m_column;
};

} // namespace script
