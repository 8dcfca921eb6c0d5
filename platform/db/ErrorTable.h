#pragma once
// The error-to-text table: which kind of refusal a server message is
// (constraint, required value, permission, lock conflict) and the text id and
// Polish text a user is shown for it. The table is the one place that knows
// the server's wording; the guarded path (platform/ui/Guarded.h) shows its
// texts in the interface language.

#include <QString>
#include <exception>

namespace zdb {

enum class ErrorKind {
    None,             // not in the table: the error's own text is shown
    ForeignKeyInUse,  // a delete of a row that other rows refer to
    ForeignKeyMissing,// a row that refers to one that does not exist (any more)
    Duplicate,        // a PRIMARY KEY or UNIQUE value that exists already
    Required,         // a required (NOT NULL) value left empty
    NoPermission,     // E_NOPERMISSION of the triggers
    AccessDenied,     // the server's own permission refusal
    LockConflict,     // deadlock, update conflict, lock conflict with another user
    Shutdown,         // the database is shut down (a backup being restored into it)
    // Values a field refuses before the server sees them (FieldValueError);
    // "%1" is the field's caption.
    NotANumber,       // "%2": the text
    OutOfRange,       // "%2", "%3": the column's range
    Missing,          // a required field left empty
};

struct ErrorTextEntry {
    ErrorKind kind;
    int textId;           // language-file id
    const char* polish;   // the Polish text (UTF-8); "%1" is the field where it names one
};

// The kind of the message (the server's full text, or the database layer's own).
ErrorKind classifyError(const QString& serverText);
// The kind of an error; None for errors that are not database errors. A
// FieldValueError is NotANumber, OutOfRange or Missing.
ErrorKind classifyError(const std::exception& e);
// The table's row of a kind (None has text id 0).
const ErrorTextEntry& errorTextEntry(ErrorKind kind);
// The column a Required message names ("" when it names none).
QString requiredField(const QString& serverText);

}  // namespace zdb
