#pragma once
// Test databases: each test gets its own copy of the template database that the
// test run created once from sql/ (schema and demo data).

#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "platform/db/Database.h"

namespace testing_support {

class TestDatabase {
public:
    // Copies the template into a fresh temporary folder.
    TestDatabase();
    const QString& path() const { return m_path; }
    // A new connection (SYSDBA, embedded) to this copy.
    std::unique_ptr<zdb::Database> connect(const QString& role = QString()) const;
    // What another connection sees (committed rows only): the rows of a
    // select, fields joined by ':', rows by ','.
    QString rowsAsText(const QString& sql) const;

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// The loopback Firebird server given by ZORVA_TEST_SERVER ("host/port" or "host"),
// with SYSDBA password ZORVA_TEST_SERVER_PASSWORD (default "masterkey").
// Returns false when no server is configured; in CI (CI=true) that is a failure.
struct ServerInfo { QString host; QString password; QString dataDir; };
bool testServer(ServerInfo& out);
bool runningInCI();

}  // namespace testing_support
