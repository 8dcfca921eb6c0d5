/*
 * Scans the program's own source text for the text ids it uses and holds them against the shipped
 * language file. Sources are read with their comments removed, and "name = number" pairs are
 * collected from all of them before the calls are examined, because a call may use a constant that
 * a different source defines. Each call whose id can be resolved becomes a Use, which is then
 * looked up in the EN section and, for a "?" source, in PL. Two further tests walk the language
 * file itself and check its entries after Decode.
 */
#include <gtest/gtest.h>

#include "common/Translate.h"
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

// Every text id the program uses must have an English text in the shipped
// language file, and every text whose Polish source is "?" must have a Polish
// one: a missing id shows "?" or an untranslated text to the user.

namespace {

// The source without comments; string and character literals are kept.
QString stripComments(const QString& src)
{
    QString out;
    out.reserve(src.size());
    for (int i = 0; i < src.size(); ++i) {
        const QChar c = src[i];
        if (c == '"' || c == '\'') {
            const QChar q = c;
            out += c;
            for (++i; i < src.size(); ++i) {
                out += src[i];
                // An escape is copied as a pair, so an escaped quote does not end the literal.
                if (src[i] == '\\' && i + 1 < src.size()) { out += src[++i]; continue; }
                // A newline ends the literal too, which keeps a lone apostrophe, as in 1'000, from
                // swallowing the lines below it.
                if (src[i] == q || src[i] == '\n') break;
            }
        } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            while (i < src.size() && src[i] != '\n') ++i;
            // The loop above stops on the newline and the outer ++i steps over it, so it is added
            // here.
            out += '\n';
        } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
            const int end = src.indexOf("*/", i + 2);
            // An unclosed comment runs to the end of the text; otherwise i lands on the closing
            // slash.
            i = end < 0 ? src.size() : end + 1;
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// Top-level arguments of the call whose '(' is at `open`.
QStringList callArguments(const QString& src, int open)
{
    QStringList args;
    QString cur;
    // Depth 1 is directly inside the call's own brackets, and only a comma there separates
    // arguments: ("a, b", f(1, 2)) gives "a, b" and f(1, 2).
    int depth = 0;
    for (int i = open; i < src.size(); ++i) {
        const QChar c = src[i];
        if (c == '"' || c == '\'') {
            const QChar q = c;
            cur += c;
            for (++i; i < src.size(); ++i) {
                cur += src[i];
                if (src[i] == '\\' && i + 1 < src.size()) { cur += src[++i]; continue; }
                if (src[i] == q) break;
            }
            continue;
        }
        if (c == '(' || c == '[' || c == '{') {
            if (depth++ == 0) continue;
        } else if (c == ')' || c == ']' || c == '}') {
            // A call without arguments gives one empty string, not an empty list.
            if (--depth == 0) { args << cur.trimmed(); return args; }
        } else if (c == ',' && depth == 1) {
            args << cur.trimmed();
            cur.clear();
            continue;
        }
        cur += c;
    }
    // The brackets never closed; an empty list fails the caller's check for two arguments.
    return {};
}

// One call with a resolved id, and what a failure message needs to point to it.
struct Use {
    int id;
    bool questionMark;   // the Polish source text is "?"
    QString where;
    QString source;
};

} // namespace

TEST(LanguageFile, HasATextForEveryIdUsedInTheCode)
{
    const QString root = QStringLiteral(ZORVA_SOURCE_DIR);
    const QStringList folders = {"app", "common", "controls", "documents", "drawing", "platform",
                                 "pricelist", "pricever", "printing", "programs"};
    QMap<QString, QString> sources;
    for (const QString& folder : folders) {
        QDirIterator it(root + '/' + folder, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                sources[QDir(root).relativeFilePath(path)] = stripComments(QString::fromUtf8(f.readAll()));
        }
    }
    ASSERT_FALSE(sources.isEmpty());

    // Named ids: "kTxtSomething = 1234" in enums and constants.
    QMap<QString, int> named;
    // The digits must be followed by a comma, semicolon or closing brace, so 0x10 and 1 << 3 do
    // not match. Scope is ignored: plain assignments are collected too, and of equal names the
    // last one read wins.
    static const QRegularExpression constant(R"(\b([A-Za-z_]\w*)\s*=\s*(\d+)\s*[,;}])");
    for (const QString& src : sources) {
        for (auto m = constant.globalMatch(src); m.hasNext();) {
            const auto match = m.next();
            named.insert(match.captured(1), match.captured(2).toInt());
        }
    }

    static const QRegularExpression call(R"(\b(Translate|setTextId)\s*\()");
    static const QRegularExpression questionLiteral(R"(^(QStringLiteral\s*\(\s*)?(QString\s*\(\s*)?u?8?"\?"\s*\)?\s*\)?$)");
    // Drops the scope in front of a name: Texts::kTxtA gives kTxtA, while id + 1 does not match
    // and its call is skipped.
    static const QRegularExpression idName(R"(^(?:\w+::)*(\w+)$)");
    QList<Use> uses;
    for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
        const QString& src = it.value();
        for (auto m = call.globalMatch(src); m.hasNext();) {
            const auto match = m.next();
            // The call pattern ends with the bracket, so the last matched character is the '(' to
            // start from.
            const QStringList args = callArguments(src, match.capturedEnd() - 1);
            if (args.size() != 2) continue;   // declarations and other overloads
            const QString idArg = args[1];
            bool ok = false;
            int id = idArg.toInt(&ok);
            if (!ok) {
                const auto n = idName.match(idArg);
                if (!n.hasMatch() || !named.contains(n.captured(1))) continue;   // a variable
                id = named.value(n.captured(1));
            }
            if (id == 0) continue;
            const int line = src.left(match.capturedStart()).count('\n') + 1;
            // The first argument of setTextId is not read as a source text, so only Translate can
            // require a PL entry.
            const bool question = match.captured(1) == "Translate" && questionLiteral.match(args[0]).hasMatch();
            uses.push_back({id, question, it.key() + ':' + QString::number(line), args[0]});
        }
    }
    ASSERT_FALSE(uses.isEmpty());

    auto lng = platform::IniFile::open(root + "/resources/ZORVA500.LNG");
    ASSERT_TRUE(lng->sectionExists("EN"));
    QStringList missing;
    for (const Use& u : uses) {
        const QString key = QString::number(u.id);
        // An entry that decodes to blanks counts as missing, just like an absent key.
        if (!lng->valueExists("EN", key) || Decode(lng->readString("EN", key)).trimmed().isEmpty())
            missing << QString("EN %1 (%2, %3)").arg(key, u.where, u.source);
        if (u.questionMark &&
            (!lng->valueExists("PL", key) || Decode(lng->readString("PL", key)).trimmed().isEmpty()))
            missing << QString("PL %1 (%2)").arg(key, u.where);
    }
    // Each message names the path and line, so only repeats within one line are merged.
    missing.removeDuplicates();
    EXPECT_TRUE(missing.isEmpty()) << "Text ids without a text in resources/ZORVA500.LNG:\n"
                                   << missing.join('\n').toStdString();
}

TEST(LanguageFile, EveryValueDecodes)
{
    auto lng = platform::IniFile::open(QStringLiteral(ZORVA_SOURCE_DIR) + "/resources/ZORVA500.LNG");
    for (const QString& section : lng->sections()) {
        for (const QString& key : lng->keys(section)) {
            // Keys are looked up by QString::number(id), so one that is no integer could not be
            // reached. EXPECT lets the loops run on and report each bad entry in one go.
            bool isNumber = false;
            key.toInt(&isNumber);
            EXPECT_TRUE(isNumber) << section.toStdString() << "/" << key.toStdString();
            EXPECT_FALSE(Decode(lng->readString(section, key)).trimmed().isEmpty())
                << section.toStdString() << "/" << key.toStdString() << " is not in the encoded form";
        }
    }
}

// A ";" ends the text a caption or message shows (what follows is a button's
// hint), so a text never uses it as punctuation: not before a blank, a bracket
// or the end, where a sentence or a "[;]" would be cut short.
TEST(LanguageFile, NoTextIsCutShortByItsOwnSemicolon)
{
    auto lng = platform::IniFile::open(QStringLiteral(ZORVA_SOURCE_DIR) + "/resources/ZORVA500.LNG");
    // "Save;Save the file" passes because a letter follows the semicolon; "Wait; loading", "[;]"
    // and "Done;" are caught.
    const QRegularExpression punctuation(QStringLiteral(";(\\s|[\\]\\)]|$)"));
    QStringList cut;
    for (const QString& section : lng->sections())
        for (const QString& key : lng->keys(section)) {
            const QString text = Decode(lng->readString(section, key));
            if (punctuation.match(text).hasMatch()) cut << section + '/' + key + ": " + text;
        }
    EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
}
