/*
 * Runs formulas through the interpreter and checks the value they give, or the kind, position and
 * message of the error. TestContext stands in for the host program: it supplies names and
 * functions and records warnings. FormulaValues and FormulaErrors take their cases from the tables
 * below them, with a new interpreter and context for each case. The plain tests at the end cover
 * nesting depth, the step limit, the sharing of parsed texts and the reading of numbers.
 */
#include "platform/script/Interpreter.h"
#include "platform/script/StandardFunctions.h"

#include <gtest/gtest.h>

#include <QHash>
#include <cctype>
#include <string>
#include <QStringList>
#include <stdexcept>

namespace script {
// Has to stand in the namespace of Value: GoogleTest finds PrintTo through the type of its
// argument and uses it in failure messages.
void PrintTo(const Value& v, std::ostream* os) { *os << v.debugString().toStdString(); }
}

using script::Interpreter;
using script::ScriptError;
using script::Value;

namespace {

Value I(std::int64_t v) { return Value::fromInt(v); }
Value D(double v) { return Value::fromDouble(v); }
Value S(const char* v) { return Value::fromString(QString::fromUtf8(v)); }
Value B(bool v) { return Value::fromBool(v); }

// A host with a few sizes, a name that is known but has no value, the
// standard functions and some calls that show how the interpreter treats
// its host.
class TestContext : public script::ScriptContext {
public:
    // Must be set before a formula calls again(), which uses it unchecked. The tests that leave it
    // null do not call that function.
    Interpreter* interpreter = nullptr;
    QStringList warnings;

    bool getIdentifier(const QString& name, Value& out) override
    {
        const QString n = name.toLower();
        if (n == "szer") { out = I(1200); return true; }
        if (n == "wys") { out = I(1100); return true; }
        if (n == "m2") { out = D(1.32); return true; }
        // Answers true but leaves out untouched: the name is known and its value is empty. The
        // NoValue cases show it counting as 0 beside a number and as no text beside a text.
        if (n == "novalue") return true;
        return false;
    }

    bool callFunction(const QString& name, const std::vector<Value>& args, Value& out) override
    {
        // Standard functions come first, so a name below is reached only when
        // callStandardFunction() does not take it.
        if (script::callStandardFunction(name, args, out)) return true;
        const QString n = name.toLower();
        if (n == "warning") { warnings << args.at(0).toString(); return true; }
        if (n == "echo") { out = args.empty() ? Value() : args[0]; return true; }
        // Deliberately not a ScriptError. The interpreter has to turn it into a Runtime error at
        // the place of the call, and a script's own try/except has to catch it.
        if (n == "fail") throw std::runtime_error("database is down");
        // Enters the same interpreter again from inside a call, without end, until the interpreter
        // refuses the depth.
        if (n == "again") return (out = interpreter->evaluate("again()", *this)), true;
        return false;
    }
};

// Test names: the formula's letters and digits (CTest names may not hold ';').
std::string label(const char* formula)
{
    std::string name;
    // Stops at 60 characters; "1 + 2" becomes "1___2". The cast matters because bytes of UTF-8
    // text can be negative as char, for which isalnum is undefined.
    for (const char* c = formula; *c && name.size() < 60; ++c)
        name += (std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
    return name;
}

struct ValueCase {
    const char* formula;
    Value expected;
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << label(c.formula); }

class FormulaValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(FormulaValues, Evaluate)
{
    Interpreter interpreter;
    TestContext context;
    context.interpreter = &interpreter;
    const ValueCase& c = GetParam();
    try {
        EXPECT_EQ(interpreter.evaluate(QString::fromUtf8(c.formula), context), c.expected) << c.formula;
    } catch (const ScriptError& e) {
        ADD_FAILURE() << c.formula << " failed: " << e.what();
    }
}

// "not 1 + 1" is (not 1) + 1 = -2 + 1 = -1. "2 + 3 and 1" is 2 + (3 and 1) = 3. "True >= False =
// False" first compares False = False, then True >= True. In "-8 shr 60" zeros come in from the
// left, which leaves the top four bits, 15. An integer sum that overflows 64 bits goes on as a
// double.
INSTANTIATE_TEST_SUITE_P(Precedence, FormulaValues, ::testing::Values(
    ValueCase{"1 + 2 * 3", I(7)},
    ValueCase{"-2 * 3 + 10", I(4)},
    ValueCase{"not 1 + 1", I(-1)},                // not binds tighter than +
    ValueCase{"2 + 3 and 1", I(3)},               // and binds tighter than +
    ValueCase{"6 or 1 and 2", I(6)},
    ValueCase{"(6 or 1) and 2", I(2)},
    ValueCase{"2 + 3 = 5", B(true)},
    ValueCase{"1 < 2 = True", B(true)},           // = and < share a level, left to right
    ValueCase{"True >= False = False", B(true)},  // >= is looser than =
    ValueCase{"(Szer > 1000) and (Wys > 1000)", B(true)},
    ValueCase{"(Szer < 1000) and (1 div 0 = 1)", B(false)},   // and stops at a false left side
    ValueCase{"7 div 2 * 2", I(6)},
    ValueCase{"7 mod 4 + 1", I(4)},
    ValueCase{"1 shl 4 + 1", I(17)},
    ValueCase{"-8 shr 60", I(15)},
    ValueCase{"5 xor 3", I(6)},
    ValueCase{"1 / 2", D(0.5)},
    ValueCase{"4 / 2", D(2.0)},
    ValueCase{"9223372036854775807 + 1", D(9223372036854775808.0)},
    ValueCase{"1.5e2", D(150.0)}));

// Halves round to the even neighbour: round(2.5) is 2 and round(3.5) is 4, so the sum is 2 + 40 =
// 42. Text positions count from 1; strcopy from 0 starts at the first character and from behind
// the end gives an empty text. Reading stops after a whole expression at ';', 'then' or '#', so
// even an unclosed quote behind the ';' does no harm.
INSTANTIATE_TEST_SUITE_P(TextAndNames, FormulaValues, ::testing::Values(
    ValueCase{"'a' + 'b'", S("ab")},
    ValueCase{"'it''s'", S("it's")},
    ValueCase{"'12,5' * 2", D(25.0)},
    ValueCase{"'1.5' + 1", D(2.5)},
    ValueCase{"'3' + 4", I(7)},
    ValueCase{"'b' > 'a'", B(true)},
    ValueCase{"'10' = 10", B(true)},
    ValueCase{"Szer + szer + SZER", I(3600)},
    ValueCase{"NoValue", Value()},
    ValueCase{"NoValue + 1", I(1)},
    ValueCase{"'x' + NoValue", S("x")},
    ValueCase{"echo('Dł' + 'ugość')", S("Długość")},
    ValueCase{"1 + 2; whatever 'comes after", I(3)},
    ValueCase{"Szer * 2 then", I(2400)},
    ValueCase{"1 # 2", I(1)},
    ValueCase{"{a} 1 (* b *) + // c\n 2", I(3)},
    ValueCase{"round(2.5) + round(3.5) * 10", I(42)},
    ValueCase{"trunc(-2.7)", I(-2)},
    ValueCase{"round(-2.5)", I(-2)},
    ValueCase{"round('2,6')", I(3)},
    ValueCase{"strcopy('abcdef', 2, 3)", S("bcd")},
    ValueCase{"strcopy('abc', 0, 2)", S("ab")},
    ValueCase{"strcopy('abc', 5, 1)", S("")},
    ValueCase{"strpos('cd', 'abcdef')", I(3)},
    ValueCase{"strpos('x', 'abc')", I(0)}));

// Result is empty until it is assigned, while declared numbers start at 0. An else belongs to the
// nearest if, so with the outer condition False nothing is assigned. The downto loop adds 10 + 9 +
// 8 = 27 before its break; the continue case adds 1 + 3 + 5 = 9. finally also runs on exit and on
// break: in the loop it adds 1 for i = 1 and again for i = 2, giving 2.
INSTANTIATE_TEST_SUITE_P(Blocks, FormulaValues, ::testing::Values(
    ValueCase{"begin end", Value()},
    ValueCase{"BEGIN result := 1 END;", I(1)},
    ValueCase{"var x: Integer; begin x := 2; Result := x * Szer end;", I(2400)},
    ValueCase{"var a: integer; var b: double; begin Result := a + b end", D(0.0)},
    ValueCase{"var s: string; begin s := 'a'; s := s + 'b'; Result := s end", S("ab")},
    ValueCase{"begin ; begin Result := 1; end; ; end.", I(1)},
    ValueCase{"begin if Szer > 1000 then Result := 1 else Result := 2 end", I(1)},
    ValueCase{"begin if False then if True then Result := 1 else Result := 2 end", Value()},
    ValueCase{"var i: integer; begin while i < 10 do i := i + 3; Result := i end", I(12)},
    ValueCase{"var i: integer; begin repeat i := i + 1 until i >= 5; Result := i end", I(5)},
    ValueCase{"var i, s: integer; begin for i := 1 to 10 do s := s + i; Result := s end", I(55)},
    ValueCase{"var i: integer; begin for i := 10 downto 1 do begin Result := Result + i; if i = 8 then break end end", I(27)},
    ValueCase{"var i: integer; begin for i := 1 to 5 do begin if i mod 2 = 0 then continue; Result := Result + i end end", I(9)},
    ValueCase{"var i: integer; begin for i := 2 to 1 do Result := 1 end", Value()},
    ValueCase{"var i: integer; begin repeat i := i + 1; if i < 3 then continue; break until False; Result := i end", I(3)},
    ValueCase{"begin case Szer of 1000: Result := 'a'; 1100..1300, 2000: Result := 'b' else Result := 'c' end end", S("b")},
    ValueCase{"begin case 5 of 1: Result := 1; else Result := 2; Result := Result * 10 end end", I(20)},
    ValueCase{"begin case 'x' of 'a': Result := 1; 'x': Result := 2 end end", I(2)},
    ValueCase{"begin Result := 1; exit; Result := 2 end", I(1)},
    ValueCase{"begin try Result := 1 div 0 except Result := 'caught' end end", S("caught")},
    ValueCase{"begin try raise 'x' except Result := 2 end end", I(2)},
    ValueCase{"begin try fail() except Result := 3 end end", I(3)},
    ValueCase{"begin try Result := 1; exit finally Result := Result + 1 end end", I(2)},
    ValueCase{"var i: integer; begin for i := 1 to 3 do try if i = 2 then break finally Result := Result + 1 end end", I(2)},
    ValueCase{"begin echo(1); Result := m2 * 2 end", D(2.64)}));

struct ErrorCase {
    const char* formula;
    ScriptError::Kind kind;
    int line;
    int column;
    const char* message;   // part of the message
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << label(c.formula); }

class FormulaErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(FormulaErrors, Fail)
{
    Interpreter interpreter;
    TestContext context;
    context.interpreter = &interpreter;
    const ErrorCase& c = GetParam();
    try {
        const Value v = interpreter.evaluate(QString::fromUtf8(c.formula), context);
        ADD_FAILURE() << c.formula << " gave " << v.debugString().toStdString();
    } catch (const ScriptError& e) {
        // Position and kind are compared exactly, the message only in part, so its wording may
        // grow around the expected words.
        EXPECT_EQ(e.kind(), c.kind) << c.formula << ": " << e.what();
        EXPECT_EQ(e.line(), c.line) << c.formula << ": " << e.what();
        EXPECT_EQ(e.column(), c.column) << c.formula << ": " << e.what();
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << c.formula << ": " << e.what();
    }
}

using K = ScriptError::Kind;

INSTANTIATE_TEST_SUITE_P(Syntax, FormulaErrors, ::testing::Values(
    ErrorCase{"1 + 2 3", K::Syntax, 1, 7, "Missing operator"},
    ErrorCase{"2 (3)", K::Syntax, 1, 3, "Missing operator"},
    ErrorCase{"1 +", K::Syntax, 1, 4, "expression expected"},
    ErrorCase{"(1 + 2", K::Syntax, 1, 7, "')' expected"},
    ErrorCase{"", K::Syntax, 1, 1, "expression expected"},
    ErrorCase{"@", K::Syntax, 1, 1, "Unexpected character '@'"},
    ErrorCase{"'open", K::Syntax, 1, 1, "Unterminated"},
    ErrorCase{"begin\n  Result := 1\n  Result := 2\nend", K::Syntax, 3, 3, "';' expected"},
    ErrorCase{"begin Result := 1", K::Syntax, 1, 18, "'end' expected"},
    ErrorCase{"begin x := 1 end", K::Syntax, 1, 7, "Unknown variable 'x'"},
    ErrorCase{"var x: integer; x: string; begin end", K::Syntax, 1, 17, "declared twice"},
    ErrorCase{"begin break end", K::Syntax, 1, 7, "outside a loop"},
    ErrorCase{"begin if True then Result := 1; else Result := 2 end", K::Syntax, 1, 33, "but 'else' found"},
    ErrorCase{"begin try Result := 1 end end", K::Syntax, 1, 23, "'except' or 'finally' expected"}));

// An operator's error stands at the operator, a call's at the function name. Because "and" binds
// tighter than ">", "Szer > 1000 and Wys > 1000" means (Szer > (1000 and Wys)) > 1000, and the
// second ">", at column 21, meets a Boolean and a number. An error raised again, or passed on
// after finally, keeps the position of its first raise.
INSTANTIATE_TEST_SUITE_P(Runtime, FormulaErrors, ::testing::Values(
    ErrorCase{"Foo + 1", K::Runtime, 1, 1, "Unknown identifier 'Foo'"},
    ErrorCase{"2 * Bar(1)", K::Runtime, 1, 5, "Unknown function 'Bar'"},
    ErrorCase{"1 div 0", K::Runtime, 1, 3, "Division by zero"},
    ErrorCase{"1 / (Szer - 1200)", K::Runtime, 1, 3, "Division by zero"},
    ErrorCase{"'abc' * 2", K::Runtime, 1, 7, "'abc' is not a number"},
    ErrorCase{"7.5 div 2", K::Runtime, 1, 5, "Integer value expected"},
    ErrorCase{"True + 1", K::Runtime, 1, 6, "Boolean"},
    ErrorCase{"Szer > 1000 and Wys > 1000", K::Runtime, 1, 21, "Cannot compare"},
    ErrorCase{"begin\n  if 1 then Result := 1\nend", K::Runtime, 2, 6, "Boolean value expected"},
    ErrorCase{"\n  fail(1)", K::Runtime, 2, 3, "database is down"},
    ErrorCase{"round()", K::Runtime, 1, 1, "round expects 1 argument"},
    ErrorCase{"begin raise 'bad' end", K::Raised, 1, 7, "bad"},
    ErrorCase{"begin raise Exception.Create('boom') end", K::Raised, 1, 7, "boom"},
    ErrorCase{"begin try raise 'x' except raise end end", K::Raised, 1, 11, "x"},
    ErrorCase{"begin try raise 'x' finally Result := 1 end end", K::Raised, 1, 11, "x"}));

// Running out of steps is reported at a statement: the loop itself, or the try inside it. The text
// that doubles itself meets the length limit long before its steps run out, so its error stands at
// the '+'.
INSTANTIATE_TEST_SUITE_P(Limits, FormulaErrors, ::testing::Values(
    ErrorCase{"begin while True do ; end", K::Limit, 1, 7, "steps"},
    ErrorCase{"var i: integer; begin repeat i := i + 1 until False end", K::Limit, 1, 23, "steps"},
    ErrorCase{"var i: integer; begin for i := 1 to 9223372036854775807 do ; end", K::Limit, 1, 23, "steps"},
    // An endless loop cannot hide the limit behind try/except.
    ErrorCase{"begin while True do try Result := 1 except end end", K::Limit, 1, 21, "steps"},
    ErrorCase{"var s: string; begin s := 'ab'; while True do s := s + s end", K::Limit, 1, 54, "Text longer"},
    ErrorCase{"again()", K::Limit, 1, 1, "more than 16 levels"}));

TEST(FormulaLimits, DeepNestingIsRefusedNotOverflowed)
{
    Interpreter interpreter;
    TestContext context;
    const QString parens = QString(5000, u'(') + "1" + QString(5000, u')');
    const QString chain = "1" + QString("+1").repeated(5000);
    const QString minus = QString(5000, u'-') + "1";
    // One "begin" precedes the 5000 repeated ones, hence 5001 times "end": the text is well formed
    // and only its depth can be refused.
    const QString blocks = "begin " + QString("begin ").repeated(5000) + QString("end ").repeated(5001);
    for (const QString& text : {parens, chain, minus, blocks}) {
        try {
            interpreter.evaluate(text, context);
            ADD_FAILURE() << "no error for " << text.left(20).toStdString();
        } catch (const ScriptError& e) {
            EXPECT_EQ(e.kind(), ScriptError::Kind::Limit) << e.what();
            EXPECT_TRUE(e.message().contains("nested too deeply")) << e.what();
        }
    }
    // Within the limit the same shapes run.
    EXPECT_EQ(interpreter.evaluate(QString(100, u'(') + "1" + QString(100, u')'), context), I(1));
    // A flat chain of additions counts towards the depth as well, which is why 5000 links fail
    // above and 300 pass here.
    EXPECT_EQ(interpreter.evaluate("0" + QString("+1").repeated(300), context), I(300));
}

TEST(FormulaLimits, StepLimitIsConfigurable)
{
    script::Limits limits;
    // 20 rounds have to fit into 50 steps and 30 must not, so a change in what counts as a step
    // can upset this test.
    limits.maxSteps = 50;
    Interpreter interpreter(limits);
    TestContext context;
    const QString loop = "var i: integer; begin for i := 1 to %1 do Result := i end";
    EXPECT_EQ(interpreter.evaluate(loop.arg(20), context), I(20));
    EXPECT_THROW(interpreter.evaluate(loop.arg(30), context), ScriptError);
}

TEST(FormulaRun, CallsReachTheContextInOrderAndParsesAreShared)
{
    Interpreter interpreter;
    TestContext context;
    const QString text = "begin warning('a' + strcopy('xyz', 3, 1)); warning(Szer); Result := 1 end";
    EXPECT_EQ(interpreter.evaluate(text, context), I(1));
    EXPECT_EQ(interpreter.evaluate(text, context), I(1));
    // The second run uses the same parsed text but calls the context anew, so both warnings appear
    // twice. strcopy('xyz', 3, 1) gives "z", hence "az".
    EXPECT_EQ(context.warnings, QStringList({"az", "1200", "az", "1200"}));
    EXPECT_EQ(interpreter.compile(text), interpreter.compile(QString(text)));
    EXPECT_EQ(interpreter.cacheSize(), 1);
}

TEST(NumberText, DotOrCommaIndependentOfLocale)
{
    // Blanks around a number are ignored, one inside it is refused. Digits alone give an integer;
    // a separator or an exponent gives a double, so "1e3" is 1000.0.
    struct { const char* text; bool ok; Value value; } cases[] = {
        {"1,5", true, D(1.5)}, {" 12 ", true, I(12)}, {"-0.25", true, D(-0.25)}, {"1e3", true, D(1000.0)},
        {"+7", true, I(7)}, {"1.2.3", false, {}}, {"", false, {}}, {"12a", false, {}}, {"1 000", false, {}},
        {",5", true, D(0.5)}, {"e5", false, {}},
    };
    for (const auto& c : cases) {
        Value v;
        EXPECT_EQ(script::parseNumber(QString::fromUtf8(c.text), v), c.ok) << c.text;
        if (c.ok) EXPECT_EQ(v, c.value) << c.text;
    }
}

} // namespace
