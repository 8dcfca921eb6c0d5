#pragma once
// The formula and script interpreter.
//
// A text that starts with `var` or `begin` is a block
//     [var a, b: Type; ...] begin statement; ... end
// whose value is its local variable Result (empty at start). Any other text
// is one expression; parsing stops at the first token that cannot continue it
// (such as ";") and the rest is ignored.
//
// Statements: assignment to Result or a declared variable, calls, if/then/else,
// begin/end, while/do, repeat/until, for/to/downto, case/of/else, exit, break,
// continue, try/except, try/finally, raise.
//
// Operator precedence, tightest first: not, unary + and -; * / div mod shl shr;
// and; + - or; = < > <> xor; <= >=.
//
// Identifiers are case-insensitive. Names other than the block's variables,
// True and False go to the ScriptContext.

#include "platform/script/ScriptContext.h"
#include "platform/script/ScriptError.h"
#include "platform/script/Value.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>

namespace script {

struct Limits {
    // Statements and loop rounds one evaluation may execute.
    std::int64_t maxSteps = 1'000'000;
    // Depth of nested expressions and statements a formula may have.
    int maxNesting = 500;
    // Evaluations started from inside a context handler, one within another.
    int maxRecursion = 16;
    // Length in characters of any text a formula builds.
    int maxTextLength = 1'000'000;
};

class Program;   // a parsed formula, immutable and shareable

// Parses a formula; throws ScriptError (Syntax or Limit).
std::shared_ptr<const Program> parseFormula(const QString& text, const Limits& limits = Limits());
// Parses a formula as an editor checks it before storing: like parseFormula,
// and text after an expression formula (which evaluation ignores) is a
// Syntax error too, except closing semicolons.
void checkFormula(const QString& text, const Limits& limits = Limits());
// Runs a parsed formula; throws ScriptError.
Value runFormula(const Program& program, ScriptContext& context, const Limits& limits = Limits());

// Parses each distinct formula text once and keeps the parse.
class Interpreter {
public:
    explicit Interpreter(const Limits& limits = Limits()) : m_limits(limits) {}

    // The parsed formula for a text, from the cache when it was parsed before.
    std::shared_ptr<const Program> compile(const QString& text);
    // Parses (cached) and runs a formula; its value, or ScriptError.
    Value evaluate(const QString& text, ScriptContext& context);
    Value run(const Program& program, ScriptContext& context) const { return runFormula(program, context, m_limits); }

    const Limits& limits() const { return m_limits; }
    void setLimits(const Limits& limits) { m_limits = limits; m_cache.clear(); }
    void clearCache() { m_cache.clear(); }
    int cacheSize() const { return int(m_cache.size()); }

private:
    static constexpr int MaxCachedFormulas = 1024;
    Limits m_limits;
    QHash<QString, std::shared_ptr<const Program>> m_cache;
};

} // namespace script
