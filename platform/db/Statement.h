#pragma once
// A prepared SQL statement with named parameters (":NAME", matched ignoring case,
// the same name usable more than once), executed as often as needed.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace Firebird { class IStatement; class IResultSet; class IMessageMetadata; }

namespace zdb {

namespace fb { class Status; }
class Database;
class Transaction;

enum class FieldType { Unknown, Integer, Numeric, Float, String, Date, Time, DateTime, Blob, Memo, Boolean };

// Describes one column of a result (or a calculated field of a dataset).
struct FieldDef {
    QString name;        // alias as the select names it, upper case unless quoted
    QString relation;    // table it comes from (empty for expressions)
    QString column;      // column name in that table
    FieldType type = FieldType::Unknown;
    int scale = 0;       // decimals of a Numeric (positive)
    int size = 0;        // characters of a String
    // Bytes an Integer or Numeric column is stored in (2, 4, 8): SMALLINT,
    // INTEGER, BIGINT, and NUMERIC of up to 4, 9 or 18 digits; 0 when not
    // known (memory and calculated fields: 64 bits).
    int bytes = 0;
    bool nullable = true;
    bool calculated = false;
};

// Splits SQL text into Firebird's positional form: every ":NAME" outside strings,
// quoted identifiers and comments becomes "?", and the names are returned in order.
QString convertNamedParams(const QString& sql, QStringList* names);

// A blob column of a fetched row left unread: the server's id of the blob
// (valid in the transaction that fetched the row while it runs).
struct PendingBlob {
    int column = -1;
    quint32 high = 0, low = 0;
};

class Statement {
public:
    Statement(Database& db, Transaction* tr);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void setTransaction(Transaction* tr) { m_tr = tr; }
    Transaction* transaction() const { return m_tr; }

    // Prepares the statement; `namedParams` false passes the text as it stands.
    void prepare(const QString& sql, bool namedParams = true);
    bool isPrepared() const { return m_stmt != nullptr; }
    const QString& sql() const { return m_sql; }
    void unprepare();

    // Distinct parameter names (upper case) in order of first appearance.
    const QStringList& paramNames() const { return m_distinctNames; }
    bool hasParam(const QString& name) const;
    void setParam(const QString& name, const QVariant& value);
    // The parameter at `index` of paramNames().
    void setParamAt(int index, const QVariant& value);
    void setParams(const QVariantMap& values);
    QVariant param(const QString& name) const;
    void clearParams();

    const std::vector<FieldDef>& columns() const { return m_columns; }
    bool hasResultSet() const { return !m_columns.empty() && m_isSelect; }

    // Runs a statement; for a select, the cursor is opened and rows are read with fetch().
    void execute();
    // Reads the next row into `row` (sized to the columns); false at the end.
    bool fetch(std::vector<QVariant>& row);
    // Blob columns left unread by fetch(): their values come as NULL and the
    // ids of those that are not NULL are listed in pendingBlobs() until the
    // next fetch; readBlob() reads one in the statement's transaction.
    void setBlobsOnDemand(bool on) { m_blobsOnDemand = on; }
    const std::vector<PendingBlob>& pendingBlobs() const { return m_pending; }
    QVariant readBlob(const PendingBlob& blob) const;
    void closeCursor();
    // Binds `values`, runs the select and reads up to `limit` rows (all when
    // negative); the cursor is closed afterwards, also on an error.
    std::vector<std::vector<QVariant>> rows(const QVariantMap& values, int limit = -1);
    // The server's statement type of the prepared statement (isc_info_sql_stmt_*:
    // 1 select, 2 insert, 3 update, 4 delete, 5 DDL, 8 procedure, ...).
    unsigned statementType() const { return m_type; }
    // The server's plan of the prepared statement; `detailed` names every
    // table it reads as Table "NAME" (empty when it reads none).
    QString plan(bool detailed = true) const;
    // Rows changed by the last insert, update or delete.
    qint64 rowsAffected() const { return m_rowsAffected; }

private:
    void buildInputMessage();
    void readRow(const unsigned char* buf, std::vector<QVariant>& row);
    QVariant readBlob(const void* id, unsigned subType) const;

    Database& m_db;
    Transaction* m_tr;
    QString m_sql;
    Firebird::IStatement* m_stmt = nullptr;
    Firebird::IResultSet* m_cursor = nullptr;
    Firebird::IMessageMetadata* m_inMeta = nullptr;   // our input layout
    Firebird::IMessageMetadata* m_outMeta = nullptr;
    QStringList m_names;            // per "?" position, upper case
    QStringList m_distinctNames;
    std::vector<QVariant> m_values; // per distinct name
    std::vector<int> m_posToValue;  // "?" position -> index in m_values
    std::vector<unsigned> m_textLen; // current byte length of each text input (0 = not text)
    std::vector<unsigned char> m_inBuf;
    std::vector<unsigned char> m_outBuf;
    std::vector<FieldDef> m_columns;
    struct OutCol { unsigned type, subType, length, offset, nullOffset, charset; int scale; };
    std::vector<OutCol> m_out;
    std::unique_ptr<fb::Status> m_fetchStatus;   // reused for every fetched row
    bool m_isSelect = false;
    bool m_blobsOnDemand = false;
    std::vector<PendingBlob> m_pending;
    unsigned m_type = 0;
    bool m_singletonPending = false;
    qint64 m_rowsAffected = 0;
};

}  // namespace zdb
