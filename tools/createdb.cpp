// zorva-createdb: creates a ZORVA500 database from the SQL scripts.
//
//   zorva-createdb [--force] [--demo] [--sql DIR] [--user U] [--password P] DATABASE
//
// DATABASE is a file path (embedded engine) or host:path (Firebird server).
// The schema scripts sql/schema/*.sql run in name order; with --demo the
// scripts sql/demo/*.sql follow. --force replaces an existing database file.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

#include "platform/db/Database.h"
#include "platform/db/SqlScript.h"

static int usage()
{
    std::fprintf(stderr, "usage: zorva-createdb [--force] [--demo] [--sql DIR] [--user U] [--password P] DATABASE\n");
    return 2;
}

static void runFolder(zdb::Database& db, const QString& dir)
{
    QDir d(dir);
    const QStringList files = d.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString& f : files) {
        QFile file(d.filePath(f));
        if (!file.open(QIODevice::ReadOnly))
            throw zdb::DbError(QStringLiteral("Cannot read %1").arg(file.fileName()));
        zdb::runSqlScript(db, QString::fromUtf8(file.readAll()), f);
    }
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bool force = false, demo = false;
    QString sqlDir = QStringLiteral(ZORVA_SQL_DIR);
    QString user = QStringLiteral("SYSDBA");
    QString password = qEnvironmentVariable("ISC_PASSWORD", QStringLiteral("masterkey"));
    QString database;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--force") force = true;
        else if (a == "--demo") demo = true;
        else if (a == "--sql" && i + 1 < args.size()) sqlDir = args[++i];
        else if (a == "--user" && i + 1 < args.size()) user = args[++i];
        else if (a == "--password" && i + 1 < args.size()) password = args[++i];
        else if (a.startsWith("--")) return usage();
        else if (database.isEmpty()) database = a;
        else return usage();
    }
    if (database.isEmpty()) return usage();

    try {
        const bool embedded = zdb::Database::isEmbeddedPath(database);
        if (embedded) {
            QFileInfo fi(database);
            if (fi.exists()) {
                if (!force) {
                    std::fprintf(stderr, "%s exists; use --force to replace it\n", qPrintable(database));
                    return 1;
                }
                QFile::remove(database);
            }
            QDir().mkpath(fi.absolutePath());
            database = fi.absoluteFilePath();
        }
        zdb::Database db;
        db.setParams({database, user, password, QString()});
        if (!embedded && force) {
            try {
                db.connect();
                db.dropDatabase();
            } catch (const zdb::DbError&) {
            }
        }
        db.createDatabase();
        runFolder(db, sqlDir + "/schema");
        if (demo) runFolder(db, sqlDir + "/demo");
        db.disconnect();
    } catch (const zdb::DbError& e) {
        std::fprintf(stderr, "zorva-createdb: %s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
