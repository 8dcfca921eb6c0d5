#pragma once
// Runs SQL scripts: statements ended by ';' or by the terminator set with
// "SET TERM x ;", with "--" and "/* */" comments. Every statement is executed
// as written and committed, so DDL is visible to the statements after it.

#include <QString>
#include <QStringList>
#include <functional>

namespace zdb {

class Database;

// Splits a script into its statements (terminators and SET TERM removed).
// A comment or quoted text left open raises a DbError naming its line.
QStringList splitSqlScript(const QString& script);

// The text of a script file; a file that cannot be read or is not UTF-8
// raises a DbError naming the file (and the first line that is not UTF-8).
QString readSqlScriptFile(const QString& path);

// Executes every statement of the script in its own committed step. On an error
// the DbError names the file and the statement that failed.
void runSqlScript(Database& db, const QString& script, const QString& sourceName = QString(),
                  const std::function<void(const QString&)>& progress = {});

}  // namespace zdb
