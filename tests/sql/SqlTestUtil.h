#pragma once
// Small helpers shared by the schema tests.

#include <QString>
#include <QVariant>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Statement.h"

namespace sqltest {

using Rows = std::vector<std::vector<QVariant>>;

inline Rows rows(zdb::Database& db, const QString& sql, zdb::Transaction* tr = nullptr)
{
    zdb::Statement s(db, tr ? tr : &db.defaultTransaction());
    s.prepare(sql);
    s.execute();
    Rows out;
    std::vector<QVariant> row;
    while (s.fetch(row)) out.push_back(row);
    s.closeCursor();
    return out;
}

inline qint64 count(zdb::Database& db, const QString& sql, zdb::Transaction* tr = nullptr)
{
    return db.queryValue(sql, {}, tr).toLongLong();
}

// Runs the statements in order inside `tr`; returns the server text of the first
// failure, or an empty string when all of them ran.
inline QString runUntilError(zdb::Database& db, const std::vector<QString>& statements, zdb::Transaction& tr)
{
    for (const QString& sql : statements) {
        try {
            db.executeSql(sql, {}, &tr);
        } catch (const zdb::DbError& e) {
            return e.message().isEmpty() ? QStringLiteral("(empty error text)") : e.message();
        }
    }
    return QString();
}

}  // namespace sqltest
