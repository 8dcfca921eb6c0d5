#include "platform/db/SqlScript.h"

#include <QRegularExpression>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"

namespace zdb {

QStringList splitSqlScript(const QString& script)
{
    QStringList out;
    QString term = QStringLiteral(";");
    QString cur;
    const int n = static_cast<int>(script.size());
    int i = 0;
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    auto flush = [&]() {
        const QString stmt = cur.trimmed();
        cur.clear();
        if (stmt.isEmpty()) return;
        const auto m = setTerm.match(stmt);
        if (m.hasMatch()) { term = m.captured(1); return; }
        out << stmt;
    };
    while (i < n) {
        const QChar c = script[i];
        if (c == '\'' || c == '"') {
            const QChar q = c;
            cur += c;
            ++i;
            while (i < n) {
                cur += script[i];
                if (script[i] == q) {
                    if (i + 1 < n && script[i + 1] == q) { cur += script[i + 1]; i += 2; continue; }
                    ++i;
                    break;
                }
                ++i;
            }
        } else if (c == '-' && i + 1 < n && script[i + 1] == '-') {
            while (i < n && script[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && script[i + 1] == '*') {
            const int end = static_cast<int>(script.indexOf(QStringLiteral("*/"), i + 2));
            i = end < 0 ? n : end + 2;
            cur += ' ';
        } else if (script.mid(i, term.size()) == term) {
            i += static_cast<int>(term.size());
            flush();
        } else {
            cur += c;
            ++i;
        }
    }
    flush();
    return out;
}

void runSqlScript(Database& db, const QString& script, const QString& sourceName,
                  const std::function<void(const QString&)>& progress)
{
    const QStringList statements = splitSqlScript(script);
    Transaction& tr = db.defaultTransaction();
    for (const QString& stmt : statements) {
        if (progress) progress(stmt.left(80));
        const QString upper = stmt.left(20).toUpper();
        if (upper.startsWith(QLatin1String("COMMIT"))) { tr.commit(); continue; }
        try {
            db.executeImmediate(stmt, &tr);
            tr.commit();
        } catch (DbError& e) {
            try { tr.rollback(); } catch (...) {}
            e.setMessage(QStringLiteral("%1: %2\n--- statement:\n%3")
                             .arg(sourceName.isEmpty() ? QStringLiteral("script") : sourceName, e.message(), stmt.left(2000)));
            throw;
        }
    }
}

}  // namespace zdb
