/*
 * Loads a script file as UTF-8, cuts its text into statements and runs them one after another on
 * the default transaction of the database. The whole script is split before the first statement
 * runs, so an unclosed quote or comment stops it with nothing executed. After that each statement
 * is committed on its own: a failure rolls back the failing one and leaves the earlier ones in
 * place.
 */
#include "platform/db/SqlScript.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"

namespace zdb {

namespace {
int lineAt(const QString& text, int pos)
{
    return int(text.left(pos).count(QLatin1Char('\n'))) + 1;
}
}  // namespace

QStringList splitSqlScript(const QString& script)
{
    QStringList out;
    QString term = QStringLiteral(";");
    QString cur;
    const int n = static_cast<int>(script.size());
    int i = 0;
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Ends the statement gathered so far and drops it when blank. SET TERM is handled here and
    // changes the terminator instead of being returned: "SET TERM ^ ;" arrives as "SET TERM ^",
    // and from then on "^" ends a statement while ";" is plain text.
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
            const int start = i;
            bool closed = false;
            cur += c;
            ++i;
            while (i < n) {
                cur += script[i];
                if (script[i] == q) {
                    // A doubled quote belongs to the text and does not close it, so 'it''s' stays
                    // one literal.
                    if (i + 1 < n && script[i + 1] == q) { cur += script[i + 1]; i += 2; continue; }
                    ++i;
                    closed = true;
                    break;
                }
                ++i;
            }
            if (!closed)
                throw DbError(QStringLiteral("line %1: the quoted text that starts here is not closed").arg(lineAt(script, start)));
        } else if (c == '-' && i + 1 < n && script[i + 1] == '-') {
            while (i < n && script[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && script[i + 1] == '*') {
            const int end = static_cast<int>(script.indexOf(QStringLiteral("*/"), i + 2));
            if (end < 0)
                throw DbError(QStringLiteral("line %1: the comment \"/*\" that starts here is not closed").arg(lineAt(script, i)));
            i = end + 2;
            cur += ' ';
        } else if (script.mid(i, term.size()) == term) {
            i += static_cast<int>(term.size());
            flush();
        } else {
            cur += c;
            ++i;
        }
    }
    // The last statement may come without a terminator.
    flush();
    return out;
}

void runSqlScript(Database& db, const QString& script, const QString& sourceName,
                  const std::function<void(const QString&)>& progress)
{
    const QString name = sourceName.isEmpty() ? QStringLiteral("script") : sourceName;
    QStringList statements;
    try {
        statements = splitSqlScript(script);
    } catch (DbError& e) {
        e.setMessage(name + QStringLiteral(", ") + e.message());
        throw;
    }
    Transaction& tr = db.defaultTransaction();
    for (const QString& stmt : statements) {
        if (progress) progress(stmt.left(80));
        const QString upper = stmt.left(20).toUpper();
        if (upper.startsWith(QLatin1String("COMMIT"))) { tr.commit(); continue; }
        try {
            db.executeImmediate(stmt, &tr);
            tr.commit();
        } catch (DbError& e) {
            // An error of the rollback is dropped so that the caller gets the error of the
            // statement.
            try { tr.rollback(); } catch (...) {}
            e.setMessage(QStringLiteral("%1: %2\n--- statement:\n%3")
                             .arg(name, e.message(), stmt.left(2000)));
            throw;
        }
    }
}

QString readSqlScriptFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("%1: cannot be read").arg(path));
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        // The first line that is not UTF-8.
        const QList<QByteArray> lines = bytes.split('\n');
        for (int k = 0; k < lines.size(); ++k) {
            // Stateless decoding reports a character cut off at the end of the line as an error. A
            // newline byte is never part of a longer UTF-8 character, so splitting at it breaks
            // none.
            QStringDecoder one(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            // The conversion to QString is what runs the decoder; hasError has nothing to report
            // before it.
            const QString line = one.decode(lines[k]);
            Q_UNUSED(line);
            if (one.hasError())
                throw DbError(QStringLiteral("%1, line %2: the text is not UTF-8").arg(path).arg(k + 1));
        }
        throw DbError(QStringLiteral("%1: the text is not UTF-8").arg(path));
    }
    return text;
}

}  // namespace zdb
