#pragma once
// Error of a formula: where it happened (1-based line and column of the
// formula text, 0 when no position applies) and what kind of error it is.

#include <QString>
#include <QStringList>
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

    // What a syntax error found, for a caller that words it in the user's
    // language (message() says it in English). Its arguments: Expected: what
    // was expected (a quoted symbol or keyword, several joined by " or ", or
    // one of "variable name", "type name", "loop variable", "constructor
    // name", "statement", "expression") and what was found; EndExpected,
    // MissingOperator: what was found; UnexpectedCharacter: the character;
    // the names: the name. What was found is "" at the end of the text, a
    // quoted symbol, name or text, or a number as written.
    enum class Reason {
        Other,
        Expected,
        EndExpected,
        MissingOperator,
        UnexpectedCharacter,
        UnterminatedText,
        UnknownVariable,
        DeclaredTwice,
        OutsideLoop,
        NotAFunction,
        UnknownIdentifier,
        UnknownFunction
    };

    ScriptError(Kind kind, const QString& message, int line = 0, int column = 0);
    ScriptError(Kind kind, Reason reason, const QStringList& arguments, const QString& message, int line = 0,
                int column = 0);

    Kind kind() const { return m_kind; }
    const QString& message() const { return m_message; }
    int line() const { return m_line; }
    int column() const { return m_column; }
    bool hasPosition() const { return m_line > 0; }
    Reason reason() const { return m_reason; }
    const QStringList& arguments() const { return m_arguments; }
    // The same error placed at a position (used when an error without one
    // comes from a context handler).
    ScriptError at(int line, int column) const
    {
        return ScriptError(m_kind, m_reason, m_arguments, m_message, line, column);
    }

private:
    Kind m_kind;
    Reason m_reason = Reason::Other;
    QStringList m_arguments;
    QString m_message;
    int m_line;
    int m_column;
};

} // namespace script
