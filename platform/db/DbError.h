#pragma once
// Errors of the database layer. Every failure of the server or the client library
// is raised as DbError carrying the server's full message text, the SQL code and
// the first GDS code, so callers can look for constraint and exception names in it.

#include <QString>
#include <stdexcept>

namespace zdb {

class Dataset;

class DbError : public std::runtime_error {
public:
    DbError(const QString& message, int sqlCode = 0, long gdsCode = 0)
        : std::runtime_error(message.toStdString()), m_message(message),
          m_sqlCode(sqlCode), m_gdsCode(gdsCode) {}

    const QString& message() const { return m_message; }
    void setMessage(const QString& m) { m_message = m; m_what = m.toStdString(); }
    int sqlCode() const { return m_sqlCode; }
    long gdsCode() const { return m_gdsCode; }
    const char* what() const noexcept override
    {
        return m_what.empty() ? std::runtime_error::what() : m_what.c_str();
    }
    // A plain substring test on the server's text, as error mappings do.
    bool contains(const QString& name) const { return m_message.contains(name); }

private:
    QString m_message;
    int m_sqlCode;
    long m_gdsCode;
    std::string m_what;
};

// A value a field refuses before anything reaches the server: text that is no
// number, a number outside the range of the column's type, or no value in a
// required column. The message is the database layer's own text (the error
// tables look for "Field 'X' must have a value"); the user is shown a
// translated text that names the field by its caption (platform/ui).
class FieldValueError : public DbError {
public:
    enum class Reason { NotANumber, OutOfRange, Required };
    FieldValueError(Reason reason, const QString& message, const QString& field, const QString& value = {},
                    const QString& minimum = {}, const QString& maximum = {})
        : DbError(message), m_reason(reason), m_field(field), m_value(value), m_minimum(minimum), m_maximum(maximum) {}

    Reason reason() const { return m_reason; }
    const QString& field() const { return m_field; }
    // The field as the form shows it; the field's name until a form names it.
    QString caption() const { return m_caption.isEmpty() ? m_field : m_caption; }
    void setCaption(const QString& c) { m_caption = c; }
    // The dataset whose field refused the value (null when not known).
    const Dataset* dataset() const { return m_dataset; }
    void setDataset(const Dataset* ds) { m_dataset = ds; }
    const QString& value() const { return m_value; }
    // The column's range in plain form ("-32768", "99999.9999").
    const QString& minimum() const { return m_minimum; }
    const QString& maximum() const { return m_maximum; }

private:
    Reason m_reason;
    QString m_field, m_caption, m_value, m_minimum, m_maximum;
    const Dataset* m_dataset = nullptr;
};

// A post found that another connection changed the row since this one read
// it, in a column the post would write; nothing was written.
class RecordChangedError : public DbError {
public:
    using DbError::DbError;
};

// A post or delete found no row: another connection deleted it.
class RecordDeletedError : public DbError {
public:
    using DbError::DbError;
};

// Raised by an event handler to stop an operation silently (nothing is shown).
class AbortOperation : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// Raised by a dataset once the user was told that another user changed or
// deleted the row being posted (and the row or the list was read again as
// the user chose). A deleted row is gone from the dataset: an editor on it
// has nothing left to edit.
class ConflictAbort : public AbortOperation {
public:
    explicit ConflictAbort(bool deleted) : m_deleted(deleted) {}
    bool deleted() const { return m_deleted; }

private:
    bool m_deleted;
};

}  // namespace zdb
