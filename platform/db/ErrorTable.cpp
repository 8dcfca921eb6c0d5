/*
 * Sorts database errors into kinds and looks up the text id and Polish text for a kind. An
 * exception is first tested by type: a value refused by a field is sorted by its reason, any other
 * database error by its message. The message goes through substring tests in a fixed order and the
 * first hit wins, so moving a test can change the result. Nothing here fills in the %1 to %3
 * placeholders of the texts.
 */
#include "platform/db/ErrorTable.h"

#include "platform/db/DbError.h"

#include <QRegularExpression>

namespace zdb {

namespace {

// The None row must stay first: errorTextEntry falls back to index 0 for a kind that has no row.
const ErrorTextEntry kTable[] = {
    {ErrorKind::None, 0, ""},
    {ErrorKind::ForeignKeyInUse, 558, "Nie można usunąć rekordu, ponieważ jest używany."},
    {ErrorKind::ForeignKeyMissing, 9872, "Wskazany rekord nie istnieje (mógł go usunąć inny użytkownik)."},
    {ErrorKind::Duplicate, 9871, "Taki rekord już istnieje: ta wartość nie może się powtarzać."},
    {ErrorKind::Required, 9806, "Pole %1 musi mieć wartość."},
    {ErrorKind::NoPermission, 624, "Nie masz uprawnień do usunięcia."},
    {ErrorKind::AccessDenied, 9873, "Nie masz uprawnień do tej operacji."},
    {ErrorKind::LockConflict, 9874,
     "Ten sam rekord zmienia teraz inny użytkownik. Poczekaj, aż zapisze on swoje zmiany, odśwież dane "
     "i spróbuj ponownie."},
    {ErrorKind::Shutdown, 10303,
     "Baza danych jest w tej chwili zamknięta: trwa wczytywanie kopii zapasowej. Spróbuj ponownie za chwilę."},
    {ErrorKind::NotANumber, 10000, "'%2' nie jest poprawną liczbą w polu '%1'."},
    {ErrorKind::OutOfRange, 10001, "Pole '%1' przyjmuje liczby od %2 do %3."},
    {ErrorKind::Missing, 10002, "Pole '%1' jest wymagane."},
};

bool has(const QString& text, const char* what)
{
    return text.contains(QLatin1String(what), Qt::CaseInsensitive);
}

}  // namespace

ErrorKind classifyError(const QString& t)
{
    if (t.isEmpty()) return ErrorKind::None;
    // Lock conflicts first: their texts may name a constraint's table too.
    if (has(t, "deadlock") || has(t, "update conflicts with concurrent update") || has(t, "lock conflict") ||
        has(t, "concurrent transaction number"))
        return ErrorKind::LockConflict;
    if (has(t, "E_NOPERMISSION")) return ErrorKind::NoPermission;
    if (has(t, "shutdown")) return ErrorKind::Shutdown;
    if (has(t, "no permission for")) return ErrorKind::AccessDenied;
    // Both directions of a violation can carry these words, so the missing-target wording is
    // looked for first and the rest counts as a row still in use.
    if (has(t, "FOREIGN KEY")) {
        if (has(t, "target does not exist")) return ErrorKind::ForeignKeyMissing;
        return ErrorKind::ForeignKeyInUse;
    }
    if (has(t, "Foreign key references are present")) return ErrorKind::ForeignKeyInUse;
    if (has(t, "PRIMARY or UNIQUE KEY") || has(t, "attempt to store duplicate value")) return ErrorKind::Duplicate;
    if (!requiredField(t).isEmpty()) return ErrorKind::Required;
    return ErrorKind::None;
}

// FieldValueError derives from DbError, so it must be tested first. Otherwise "Field 'X' must have
// a value" would be sorted by its text as Required (9806) instead of Missing (10002).
ErrorKind classifyError(const std::exception& e)
{
    if (auto* f = dynamic_cast<const FieldValueError*>(&e)) {
        switch (f->reason()) {
        case FieldValueError::Reason::NotANumber: return ErrorKind::NotANumber;
        case FieldValueError::Reason::OutOfRange: return ErrorKind::OutOfRange;
        case FieldValueError::Reason::Required: return ErrorKind::Missing;
        }
    }
    if (auto* db = dynamic_cast<const DbError*>(&e)) return classifyError(db->message());
    return ErrorKind::None;
}

const ErrorTextEntry& errorTextEntry(ErrorKind kind)
{
    for (const ErrorTextEntry& row : kTable)
        if (row.kind == kind) return row;
    return kTable[0];
}

QString requiredField(const QString& t)
{
    // The database layer's own check, and the server's NOT NULL validation.
    static const QRegularExpression own(QStringLiteral("Field '([^']+)' must have a value"));
    // For a message with "ORDERS"."NAME", value "*** null ***", group 1 is ORDERS and group 2 is
    // NAME, and NAME is returned. A validation error for a value other than null does not match.
    static const QRegularExpression server(
        QStringLiteral("validation error for column \"?([^\".]*)\"?\\.\"?([^\",]*)\"?, value \"\\*\\*\\* null \\*\\*\\*\""),
        QRegularExpression::CaseInsensitiveOption);
    if (auto m = own.match(t); m.hasMatch()) return m.captured(1);
    if (auto m = server.match(t); m.hasMatch()) return m.captured(2).isEmpty() ? m.captured(1) : m.captured(2);
    return QString();
}

}  // namespace zdb
