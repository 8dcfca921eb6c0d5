/*
 * Checks what becomes of skrypt('...'); calls in a formula when they are replaced by the texts of
 * named scripts. Texts go through expand(), which looks names up in the constant Scripts map. The
 * case table compares either the whole expanded text or a part of the error message; the tests
 * after it check the position an error reports and that the expanded text still runs in the
 * interpreter.
 */
#include "platform/script/Interpreter.h"
#include "platform/script/ScriptExpansion.h"

#include <gtest/gtest.h>

#include <QMap>

using script::ScriptError;

namespace {

struct ExpansionCase {
    const char* formula;
    const char* expanded;   // nullptr: an error is expected
    const char* error;      // part of the error message
};

// Scripts as the table of named scripts would hold them.
const QMap<QString, QString> Scripts = {
    {"a", "1+skrypt('b');"},
    {"b", "2"},
    {"self", "1+skrypt('self');"},
    {"c1", "skrypt('c2');"},
    {"c2", "skrypt( 'c1' );"},
    {"open", "skrypt('b')"},
    {"y", "ypt('y');"},
    {"big", "skrypt('big2');skrypt('big2');skrypt('big2');skrypt('big2');"},
    {"big2", "skrypt('a');x"},
};

QString expand(const QString& text)
{
    // A name missing from the map answers nullopt, which comes out as a warning('...') call in the
    // text, not as an exception.
    return script::expandScripts(text, [](const QString& name) -> std::optional<QString> {
        const auto it = Scripts.constFind(name);
        if (it == Scripts.constEnd()) return std::nullopt;
        return *it;
    });
}

TEST(ScriptExpansion, Cases)
{
    // Script texts go in as they stand, without brackets, so b;*b;+b reads 2*2+2. In 'big', big2
    // is a call of 'a' followed by x: 'a' gives 1+2, big2 gives 1+2x, and four of them stand side
    // by side.
    const ExpansionCase cases[] = {
        {"skrypt('a');", "1+2", nullptr},
        {"skrypt('b');*skrypt('b');+SKRYPT('b');", "2*2+2", nullptr},
        {"Skrypt('b');", "Skrypt('b');", nullptr},
        {"skrypt(  ' b '  );", "2", nullptr},
        {"5+skrypt('');", "5+", nullptr},
        {"skrypt('none');", "warning('Nie znaleziono skryptu \"none\"');", nullptr},
        {"skrypt('it's');", "warning('Nie znaleziono skryptu \"it''s\"');", nullptr},
        {"skrypt('big');", "1+2x1+2x1+2x1+2x", nullptr},
        {"1 + skrypt('b')", nullptr, "without a closing ';'"},
        {"skrypt('open');", nullptr, "Script 'open': Script call without a closing ';'"},
        {"skrypt('b';", nullptr, "without a closing ')'"},
        {"skrypt('self');", nullptr, "includes itself (self -> self)"},
        {"skrypt('c1');", nullptr, "includes itself (c1 -> c2 -> c1)"},
        // The text around a call forms a new call with the script's text.
        {"skrskrypt('y');", "ypt('y');", nullptr},
    };
    for (const ExpansionCase& c : cases) {
        try {
            const QString out = expand(QString::fromUtf8(c.formula));
            if (c.expanded) EXPECT_EQ(out, QString::fromUtf8(c.expanded)) << c.formula;
            else ADD_FAILURE() << c.formula << " expanded to " << out.toStdString();
        } catch (const ScriptError& e) {
            if (c.expanded) ADD_FAILURE() << c.formula << ": " << e.what();
            else EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.error))) << c.formula << ": " << e.what();
        }
    }
}

TEST(ScriptExpansion, ErrorInTheFormulaCarriesItsPosition)
{
    try {
        expand("1 +\n  2 + skrypt('b')");
        FAIL();
    } catch (const ScriptError& e) {
        // The position is that of the call: on the second line two blanks, "2", a blank, "+" and a
        // blank come before skrypt, which starts at column 7.
        EXPECT_EQ(e.line(), 2);
        EXPECT_EQ(e.column(), 7);
    }
}

TEST(ScriptExpansion, ExpandedScriptsEvaluate)
{
    struct Warnings : script::ScriptContext {
        QString last;
        bool callFunction(const QString& name, const std::vector<script::Value>& args, script::Value&) override
        {
            if (name.compare("warning", Qt::CaseInsensitive) != 0) return false;
            last = args.at(0).toString();
            return true;
        }
    } context;
    script::Interpreter interpreter;
    EXPECT_EQ(interpreter.evaluate(expand("skrypt('a');"), context), script::Value::fromInt(3));
    // The quote in it's is doubled in the generated warning, so its argument stays one text. The
    // context accepts the call without setting a result, hence the empty value.
    EXPECT_TRUE(interpreter.evaluate(expand("skrypt('it's');"), context).isEmpty());
    EXPECT_EQ(context.last, "Nie znaleziono skryptu \"it's\"");
}

} // namespace
