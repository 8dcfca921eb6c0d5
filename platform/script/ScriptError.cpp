/*
 * Builds formula errors whose what() text includes the position while message() stays bare, so
 * that at() can place the same error again without a second suffix.
 */
#include "platform/script/ScriptError.h"

namespace script {

static std::string describe(const QString& message, int line, int column)
{
    if (line <= 0) return message.toStdString();
    return QStringLiteral("%1 (line %2, column %3)").arg(message).arg(line).arg(column).toStdString();
}

// Leaves m_reason at Other and the argument list empty.
ScriptError::ScriptError(Kind kind, const QString& message, int line, int column)
    : std::runtime_error(describe(message, line, column)),
      m_kind(kind), m_message(message), m_line(line), m_column(column)
{
}

ScriptError::ScriptError(Kind kind, Reason reason, const QStringList& arguments, const QString& message, int line,
                         int column)
    : std::runtime_error(describe(message, line, column)),
      m_kind(kind), m_reason(reason), m_arguments(arguments), m_message(message), m_line(line), m_column(column)
{
}

} // namespace script
