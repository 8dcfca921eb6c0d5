/*
 * Compiles Pascal-like formula text into a tree and runs it. tokenize() makes a token list, Parser
 * builds a Program from it by recursive descent, and Runner walks that tree, asking a
 * ScriptContext for names and functions that are not declared variables. Text starting with 'var'
 * or 'begin' is a block whose value is Result; other text is one expression. Variables become slot
 * numbers while parsing, so a run only indexes a vector. Errors are reported as ScriptError, whose
 * Limit kind a script's own 'try' cannot catch. Interpreter caches finished programs by their
 * text.
 */
#include "platform/script/Interpreter.h"
#include "platform/script/Highlight.h"

#include <QHash>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace script {

namespace {

// ---------------------------------------------------------------- tokens

enum class Kw {
    None, And, Begin, Case, Div, Do, Downto, Else, End, Except, Finally, For, If, Mod, Not,
    Of, Or, Raise, Repeat, Shl, Shr, Then, To, Try, Until, Var, While, Xor
};
// The order must match the names table in Parser::describe(), which is indexed by these values:
// Plus is 1 and prints '+', DotDot is 18 and prints '..'.
enum class Sym {
    None, Plus, Minus, Star, Slash, Eq, Ne, Lt, Gt, Le, Ge, Assign, LParen, RParen,
    Comma, Semicolon, Colon, Dot, DotDot
};
enum class Tk { End, Ident, Keyword, Number, String, Symbol, Invalid };

// The kind decides which other fields count: kw for Keyword, sym for Symbol, number for Number,
// text and folded for names. A default token is End. line and col start at 1 and point at the
// token's first character.
struct Token {
    Tk kind = Tk::End;
    Kw kw = Kw::None;
    Sym sym = Sym::None;
    int line = 1;
    int col = 1;
    QString text;    // identifier as written, string contents, or the problem of an invalid token
    QString bad;     // the character of an invalid token (empty: an unterminated text)
    QString folded;  // identifier in lower case
    Value number;
};

// The only list of keyword spellings. A new keyword needs an entry here and in Kw; reservedWords()
// takes its list from this map, so the highlighter follows by itself. Keys must be lower case,
// since they are looked up with the folded name.
const QHash<QString, Kw>& keywords()
{
    static const QHash<QString, Kw> map = {
        {QStringLiteral("and"), Kw::And}, {QStringLiteral("begin"), Kw::Begin},
        {QStringLiteral("case"), Kw::Case}, {QStringLiteral("div"), Kw::Div},
        {QStringLiteral("do"), Kw::Do}, {QStringLiteral("downto"), Kw::Downto},
        {QStringLiteral("else"), Kw::Else}, {QStringLiteral("end"), Kw::End},
        {QStringLiteral("except"), Kw::Except}, {QStringLiteral("finally"), Kw::Finally},
        {QStringLiteral("for"), Kw::For}, {QStringLiteral("if"), Kw::If},
        {QStringLiteral("mod"), Kw::Mod}, {QStringLiteral("not"), Kw::Not},
        {QStringLiteral("of"), Kw::Of}, {QStringLiteral("or"), Kw::Or},
        {QStringLiteral("raise"), Kw::Raise}, {QStringLiteral("repeat"), Kw::Repeat},
        {QStringLiteral("shl"), Kw::Shl}, {QStringLiteral("shr"), Kw::Shr},
        {QStringLiteral("then"), Kw::Then}, {QStringLiteral("to"), Kw::To},
        {QStringLiteral("try"), Kw::Try}, {QStringLiteral("until"), Kw::Until},
        {QStringLiteral("var"), Kw::Var}, {QStringLiteral("while"), Kw::While},
        {QStringLiteral("xor"), Kw::Xor},
    };
    return map;
}

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Splits the whole text into tokens. Problems (a stray character, an
// unterminated string) become Invalid tokens rather than errors, so that text
// after the end of an expression formula is ignored whatever it holds.
std::vector<Token> tokenize(const QString& s)
{
    std::vector<Token> out;
    const qsizetype n = s.size();
    qsizetype i = 0;
    int line = 1, col = 1;
    // Every move forward goes through here, so that line and col stay in step with i. It reads
    // s[i], so i must still be inside the text. Columns count QChar units.
    auto adv = [&] {
        if (s[i] == u'\n') { ++line; col = 1; } else { ++col; }
        ++i;
    };
    // The null character returned past the end matches none of the characters tested, so lookahead
    // needs no length check.
    auto at = [&](qsizetype k) { return k < n ? s[k] : QChar(); };

    for (;;) {
        // Blanks and comments.
        while (i < n) {
            const QChar c = s[i];
            if (c.isSpace()) {
                adv();
            } else if (c == u'{') {
                while (i < n && s[i] != u'}') adv();
                // An unclosed comment runs to the end of the text; the closing character is
                // skipped only if there is one.
                if (i < n) adv();
            } else if (c == u'(' && at(i + 1) == u'*') {
                // Both opening characters are consumed first, so the star in "(*)" cannot also
                // start the closing "*)".
                adv(); adv();
                while (i < n && !(s[i] == u'*' && at(i + 1) == u')')) adv();
                if (i < n) { adv(); adv(); }
            } else if (c == u'/' && at(i + 1) == u'/') {
                while (i < n && s[i] != u'\n') adv();
            } else {
                break;
            }
        }
        Token t;
        // The position is taken after blanks and comments and before the token is read, so errors
        // point at its first character.
        t.line = line;
        t.col = col;
        if (i >= n) {
            // The list is closed by an End token, even for an empty text. The parser relies on
            // this to have a current token at all times.
            out.push_back(std::move(t));
            return out;
        }
        const QChar c = s[i];
        if (c.isLetter() || c == u'_') {
            const qsizetype start = i;
            while (i < n && (s[i].isLetterOrNumber() || s[i] == u'_')) adv();
            t.text = s.mid(start, i - start);
            t.folded = t.text.toLower();
            // Keywords match in any case, as 'BEGIN' folds to 'begin'. text keeps the spelling as
            // written, for messages and for the names handed to the context.
            const auto kw = keywords().constFind(t.folded);
            if (kw != keywords().constEnd()) { t.kind = Tk::Keyword; t.kw = *kw; }
            else t.kind = Tk::Ident;
        } else if (isAsciiDigit(c)) {
            const qsizetype start = i;
            bool integral = true;
            while (i < n && isAsciiDigit(s[i])) adv();
            // A point is a decimal point only when a digit follows. In the case label 1..5 the
            // number therefore ends at 1 and '..' becomes a symbol of its own.
            if (at(i) == u'.' && isAsciiDigit(at(i + 1))) {
                integral = false;
                adv();
                while (i < n && isAsciiDigit(s[i])) adv();
            }
            // An 'e' belongs to the number only with digits behind it: 2e-3 is one number, while
            // 2em is the number 2 followed by the name em.
            if ((at(i) == u'e' || at(i) == u'E')
                && (isAsciiDigit(at(i + 1))
                    || ((at(i + 1) == u'+' || at(i + 1) == u'-') && isAsciiDigit(at(i + 2))))) {
                integral = false;
                adv();
                if (s[i] == u'+' || s[i] == u'-') adv();
                while (i < n && isAsciiDigit(s[i])) adv();
            }
            const QString text = s.mid(start, i - start);
            bool ok = false;
            t.kind = Tk::Number;
            if (integral) {
                const qlonglong v = text.toLongLong(&ok);
                if (ok) t.number = Value::fromInt(v);
            }
            // ok is still false for a number with a fraction or exponent, and also for an integer
            // beyond 64 bits, so 9223372036854775808 becomes a double instead of failing.
            if (!ok) t.number = Value::fromDouble(text.toDouble());
        } else if (c == u'\'') {
            adv();
            QString str;
            bool closed = false;
            while (i < n) {
                if (s[i] == u'\'') {
                    // A doubled quote adds one quote and keeps the text open: 'it''s' gives it's.
                    if (at(i + 1) == u'\'') { str.append(u'\''); adv(); adv(); continue; }
                    adv();
                    closed = true;
                    break;
                }
                str.append(s[i]);
                adv();
            }
            // Line breaks do not end a text, so a missing quote is noticed only at the end of the
            // input. The partial contents are then dropped and text holds the problem.
            if (closed) { t.kind = Tk::String; t.text = std::move(str); }
            else { t.kind = Tk::Invalid; t.text = QStringLiteral("Unterminated text in quotes"); }
        } else {
            t.kind = Tk::Symbol;
            // One character of lookahead is enough, as no symbol is longer than two. The longer
            // symbol wins: '<=' is Le and not Lt followed by Eq. The loop below consumes len
            // characters.
            const QChar d = at(i + 1);
            int len = 1;
            switch (c.unicode()) {
            case '+': t.sym = Sym::Plus; break;
            case '-': t.sym = Sym::Minus; break;
            case '*': t.sym = Sym::Star; break;
            case '/': t.sym = Sym::Slash; break;
            case '=': t.sym = Sym::Eq; break;
            case '(': t.sym = Sym::LParen; break;
            case ')': t.sym = Sym::RParen; break;
            case ',': t.sym = Sym::Comma; break;
            case ';': t.sym = Sym::Semicolon; break;
            case ':': if (d == u'=') { t.sym = Sym::Assign; len = 2; } else t.sym = Sym::Colon; break;
            case '<':
                if (d == u'=') { t.sym = Sym::Le; len = 2; }
                else if (d == u'>') { t.sym = Sym::Ne; len = 2; }
                else t.sym = Sym::Lt;
                break;
            case '>': if (d == u'=') { t.sym = Sym::Ge; len = 2; } else t.sym = Sym::Gt; break;
            case '.': if (d == u'.') { t.sym = Sym::DotDot; len = 2; } else t.sym = Sym::Dot; break;
            default:
                t.kind = Tk::Invalid;
                t.text = QStringLiteral("Unexpected character '%1'").arg(c);
                t.bad = c;
                break;
            }
            while (len-- > 0) adv();
        }
        out.push_back(std::move(t));
    }
}

// ---------------------------------------------------------------- syntax tree

enum class Op { Add, Sub, Mul, Divide, IntDiv, Mod, Shl, Shr, And, Or, Xor, Eq, Ne, Lt, Gt, Le, Ge };

struct Expr;
struct Stmt;
using ExprPtr = std::unique_ptr<Expr>;
using StmtPtr = std::unique_ptr<Stmt>;

// One node of an expression. kind decides the fields in use: value for Const, slot for Local, name
// for Ident and Call, args for Call, a for the unary kinds, a and b with op for Binary. line and
// col place run-time errors. depth is the height of the subtree, 1 for a leaf, and setDepth()
// keeps it within the nesting limit.
struct Expr {
    enum class K { Const, Local, Ident, Call, Neg, Pos, Not, Binary };
    K kind = K::Const;
    Op op = Op::Add;
    int line = 0;
    int col = 0;
    int depth = 1;
    int slot = -1;
    Value value;
    QString name;
    std::vector<ExprPtr> args;
    ExprPtr a, b;
};

struct CaseLabel {
    ExprPtr low;
    ExprPtr high;   // set for a range low..high
};

struct CaseBranch {
    std::vector<CaseLabel> labels;
    StmtPtr body;
};

// One statement. e1 is the condition, assigned value, called name, selector or raised message; For
// keeps its start in e1 and its end in e2. s1 is the 'then' or loop body and s2 the 'else' part.
// list1 holds the body of a block, repeat or try; list2 holds the except, finally or case-else
// part. slot is the target of Assign and For.
struct Stmt {
    enum class K {
        Empty, Assign, Call, Compound, If, While, Repeat, For, Case,
        Exit, Break, Continue, TryExcept, TryFinally, Raise
    };
    K kind = K::Empty;
    int line = 0;
    int col = 0;
    int slot = -1;
    bool down = false;
    ExprPtr e1, e2;
    StmtPtr s1, s2;
    std::vector<StmtPtr> list1, list2;
    std::vector<CaseBranch> branches;
};

} // namespace

QStringList reservedWords()
{
    // QHash returns its keys in no fixed order; sorting makes the list the same on each call.
    QStringList words = keywords().keys();
    words.sort();
    return words;
}

// The parsed form of one formula. Runs only read it, as Runner keeps changing values in its own
// vars, so one program can serve many runs. With block set, body and initialSlots are used and
// expression stays null; otherwise only expression is set.
class Program {
public:
    bool block = false;
    ExprPtr expression;              // an expression formula
    std::vector<StmtPtr> body;       // a block
    std::vector<Value> initialSlots; // Result (slot 0) and the declared variables
};

namespace {

// ---------------------------------------------------------------- parser

class Parser {
public:
    // The limits are kept by reference and must outlive the parser. The text is needed only here,
    // since the tokens hold their own strings. strict matters for expression formulas only.
    Parser(const QString& text, const Limits& limits, bool strict = false)
        : m_toks(tokenize(text)), m_limits(limits), m_strict(strict)
    {
    }

    std::shared_ptr<Program> parse()
    {
        auto program = std::make_shared<Program>();
        // The first token alone decides between a block and an expression.
        if (isKw(Kw::Var) || isKw(Kw::Begin)) {
            program->block = true;
            // Result takes slot 0 before any declaration is read. That is why runFormula() can
            // return vars[0], and why declaring a variable named Result is refused as a duplicate.
            m_locals.insert(QStringLiteral("result"), 0);
            m_initial.push_back(Value());
            while (isKw(Kw::Var)) {
                next();
                parseDeclarations();
            }
            expectKw(Kw::Begin, "'begin'");
            parseStatementList(program->body);
            expectKw(Kw::End, "'end'");
            // A closing ";" or "." may follow; anything after the block is ignored.
            program->initialSlots = std::move(m_initial);
        } else {
            program->expression = parseExpression();
            // An operand right after a complete expression, as in '2 3', means a forgotten
            // operator and fails even when not strict. A sign never shows up here, because 'a -1'
            // was already read as a subtraction.
            if (startsOperand(cur()))
                error(cur(), ScriptError::Reason::MissingOperator, {found(cur())},
                      QStringLiteral("Missing operator before %1").arg(describe(cur())));
            if (m_strict) {
                // Evaluation reads the one expression and ignores what follows
                // it; a check says so, bar closing semicolons.
                while (isSym(Sym::Semicolon)) next();
                // Goes first so that a stray character is reported as such and not merely as
                // something after the end.
                reportInvalid();
                if (cur().kind != Tk::End)
                    error(cur(), ScriptError::Reason::EndExpected, {found(cur())},
                          QStringLiteral("End of formula expected but %1 found").arg(describe(cur())));
            }
        }
        return program;
    }

private:
    // Filled by the constructor and left unchanged, so the Token references and pointers held by
    // the parse methods stay valid across next().
    std::vector<Token> m_toks;
    const Limits& m_limits;
    bool m_strict = false;
    std::size_t m_pos = 0;
    int m_depth = 0;
    // Number of loops around the statement being parsed; 'break' and 'continue' are refused while
    // it is 0.
    int m_loops = 0;
    // Maps the lower-case name to its slot. A slot is the index of the starting value in
    // m_initial, so the two must grow together.
    QHash<QString, int> m_locals;
    std::vector<Value> m_initial;

    // Counts one level of recursion for as long as it lives, and stops the parse before deep input
    // can exhaust the C++ stack. parseStatement(), parseExpression() and parseUnary() each hold
    // one, so a pair of parentheses costs two levels: the unary around it and the expression
    // inside.
    struct Nest {
        Parser& p;
        Nest(Parser& parser, const Token& at) : p(parser)
        {
            if (++p.m_depth > p.m_limits.maxNesting)
                throw ScriptError(ScriptError::Kind::Limit, QStringLiteral("Formula is nested too deeply"),
                                  at.line, at.col);
        }
        ~Nest() { --p.m_depth; }
    };

    const Token& cur() const { return m_toks[m_pos]; }
    // Clamped to the last token, so looking past the end gives End.
    const Token& peek() const { return m_toks[std::min(m_pos + 1, m_toks.size() - 1)]; }
    // Stays on the closing End token, so cur() remains valid however often this is called.
    void next() { if (m_pos + 1 < m_toks.size()) ++m_pos; }
    bool isKw(Kw k) const { return cur().kind == Tk::Keyword && cur().kw == k; }
    bool isSym(Sym s) const { return cur().kind == Tk::Symbol && cur().sym == s; }

    static QString describe(const Token& t)
    {
        switch (t.kind) {
        case Tk::End: return QStringLiteral("end of text");
        case Tk::Ident:
        case Tk::Keyword: return QStringLiteral("'%1'").arg(t.text);
        case Tk::Number: return QStringLiteral("number %1").arg(t.number.toString());
        case Tk::String: return QStringLiteral("text '%1'").arg(t.text);
        case Tk::Invalid: return t.text;
        case Tk::Symbol: break;
        }
        static const char* const names[] = {"", "+", "-", "*", "/", "=", "<>", "<", ">", "<=", ">=",
                                            ":=", "(", ")", ",", ";", ":", ".", ".."};
        return QStringLiteral("'%1'").arg(QLatin1String(names[int(t.sym)]));
    }

    // A token as a caller words it in its own language: "" for the end of
    // the text, a number as written, anything else quoted.
    static QString found(const Token& t)
    {
        switch (t.kind) {
        case Tk::End: return QString();
        case Tk::Number: return t.number.toString();
        case Tk::Invalid: return t.bad;
        default: return t.kind == Tk::Symbol ? describe(t) : QStringLiteral("'%1'").arg(t.text);
        }
    }

    [[noreturn]] void error(const Token& t, const QString& message) const
    {
        throw ScriptError(ScriptError::Kind::Syntax, message, t.line, t.col);
    }
    [[noreturn]] void error(const Token& t, ScriptError::Reason reason, const QStringList& arguments,
                            const QString& message) const
    {
        throw ScriptError(ScriptError::Kind::Syntax, reason, arguments, message, t.line, t.col);
    }
    // The current token's own problem first, when it is an invalid one.
    void reportInvalid() const
    {
        if (cur().kind == Tk::Invalid)
            error(cur(), cur().bad.isEmpty() ? ScriptError::Reason::UnterminatedText
                                             : ScriptError::Reason::UnexpectedCharacter,
                  {cur().bad}, cur().text);
    }
    // Never returns, which lets parseStatement() and parsePrimary() end without a value. An
    // invalid current token is reported with its own problem instead of the expectation.
    [[noreturn]] void expected(const char* what) const
    {
        reportInvalid();
        error(cur(), ScriptError::Reason::Expected, {QLatin1String(what), found(cur())},
              QStringLiteral("%1 expected but %2 found").arg(QLatin1String(what), describe(cur())));
    }
    void expectKw(Kw k, const char* what) { if (!isKw(k)) expected(what); next(); }
    void expectSym(Sym s, const char* what) { if (!isSym(s)) expected(what); next(); }

    // Plus and minus are left out because after an operand they are binary operators; the raise
    // statement, where they can open an expression, tests for them itself.
    static bool startsOperand(const Token& t)
    {
        return t.kind == Tk::Number || t.kind == Tk::String || t.kind == Tk::Ident
            || (t.kind == Tk::Symbol && t.sym == Sym::LParen)
            || (t.kind == Tk::Keyword && t.kw == Kw::Not);
    }

    // ---- declarations

    static Value initialFor(const QString& type)
    {
        // The type only picks the starting value: 1 gives integer 0, 2 gives 0.0, 3 an empty text,
        // 4 false. It does not bind later assignments, which store whatever value they get, and an
        // unlisted type name is no error. Callers pass the name in lower case.
        static const QHash<QString, int> kinds = {
            {QStringLiteral("integer"), 1}, {QStringLiteral("int64"), 1}, {QStringLiteral("longint"), 1},
            {QStringLiteral("cardinal"), 1}, {QStringLiteral("word"), 1}, {QStringLiteral("byte"), 1},
            {QStringLiteral("smallint"), 1}, {QStringLiteral("shortint"), 1}, {QStringLiteral("longword"), 1},
            {QStringLiteral("double"), 2}, {QStringLiteral("real"), 2}, {QStringLiteral("extended"), 2},
            {QStringLiteral("single"), 2}, {QStringLiteral("currency"), 2},
            {QStringLiteral("string"), 3}, {QStringLiteral("ansistring"), 3}, {QStringLiteral("widestring"), 3},
            {QStringLiteral("shortstring"), 3}, {QStringLiteral("char"), 3},
            {QStringLiteral("boolean"), 4},
        };
        switch (kinds.value(type, 0)) {
        case 1: return Value::fromInt(0);
        case 2: return Value::fromDouble(0.0);
        case 3: return Value::fromString(QString());
        case 4: return Value::fromBool(false);
        default: return Value();   // Variant and anything else start empty
        }
    }

    void parseDeclarations()
    {
        if (cur().kind != Tk::Ident) expected("variable name");
        while (cur().kind == Tk::Ident) {
            std::vector<const Token*> names;
            for (;;) {
                if (cur().kind != Tk::Ident) expected("variable name");
                if (m_locals.contains(cur().folded))
                    error(cur(), ScriptError::Reason::DeclaredTwice, {cur().text},
                          QStringLiteral("Variable '%1' is declared twice").arg(cur().text));
                // Names of the current group enter m_locals only after their type is read, so 'a,
                // a: integer' has to be caught by this second check.
                for (const Token* other : names)
                    if (other->folded == cur().folded)
                        error(cur(), ScriptError::Reason::DeclaredTwice, {cur().text},
                              QStringLiteral("Variable '%1' is declared twice").arg(cur().text));
                names.push_back(&cur());
                next();
                if (!isSym(Sym::Comma)) break;
                next();
            }
            expectSym(Sym::Colon, "':'");
            if (cur().kind != Tk::Ident) expected("type name");
            const Value init = initialFor(cur().folded);
            next();
            for (const Token* name : names) {
                // The size before push_back is the index the value is about to get, so the insert
                // has to come first.
                m_locals.insert(name->folded, int(m_initial.size()));
                m_initial.push_back(init);
            }
            // The semicolon may be missing only right before 'begin' or another 'var'.
            if (isSym(Sym::Semicolon)) next();
            else if (!isKw(Kw::Begin) && !isKw(Kw::Var)) expected("';'");
        }
    }

    // ---- statements

    bool atListEnd() const
    {
        return cur().kind == Tk::End || isKw(Kw::End) || isKw(Kw::Until) || isKw(Kw::Except)
            || isKw(Kw::Finally);
    }

    void parseStatementList(std::vector<StmtPtr>& out)
    {
        // Stops in front of the closing word without consuming it. The caller then checks that it
        // is the one it wants, so a 'begin' closed by 'until' fails there. Empty statements are
        // not stored, so extra semicolons cost no steps when running.
        for (;;) {
            if (atListEnd()) return;
            StmtPtr s = parseStatement();
            if (s->kind != Stmt::K::Empty) out.push_back(std::move(s));
            if (isSym(Sym::Semicolon)) { next(); continue; }
            if (atListEnd()) return;
            expected("';'");
        }
    }

    StmtPtr make(Stmt::K kind, const Token& at)
    {
        auto s = std::make_unique<Stmt>();
        s->kind = kind;
        s->line = at.line;
        s->col = at.col;
        return s;
    }

    StmtPtr parseLoopBody()
    {
        // Raised only around the body, so 'break' is accepted there at any depth of blocks and ifs
        // but not after the loop.
        ++m_loops;
        StmtPtr body = parseStatement();
        --m_loops;
        return body;
    }

    StmtPtr parseStatement()
    {
        const Token& t = cur();
        Nest nest(*this, t);
        // An empty statement consumes nothing. It stands for the gap before ';' or a closing word,
        // and for the missing part in 'if a then else b'.
        if (isSym(Sym::Semicolon) || atListEnd() || isKw(Kw::Else))
            return make(Stmt::K::Empty, t);

        if (t.kind == Tk::Keyword) {
            switch (t.kw) {
            case Kw::Begin: {
                auto s = make(Stmt::K::Compound, t);
                next();
                parseStatementList(s->list1);
                expectKw(Kw::End, "'end'");
                return s;
            }
            case Kw::If: {
                auto s = make(Stmt::K::If, t);
                next();
                s->e1 = parseExpression();
                expectKw(Kw::Then, "'then'");
                s->s1 = parseStatement();
                // The innermost 'if' sees the 'else' first, so in 'if a then if b then x else y'
                // the 'else' belongs to 'if b'.
                if (isKw(Kw::Else)) {
                    next();
                    s->s2 = parseStatement();
                }
                return s;
            }
            case Kw::While: {
                auto s = make(Stmt::K::While, t);
                next();
                s->e1 = parseExpression();
                expectKw(Kw::Do, "'do'");
                s->s1 = parseLoopBody();
                return s;
            }
            case Kw::Repeat: {
                auto s = make(Stmt::K::Repeat, t);
                next();
                // The body is a whole statement list up to 'until', which parseLoopBody() does not
                // handle, so the loop count is kept by hand.
                ++m_loops;
                parseStatementList(s->list1);
                --m_loops;
                expectKw(Kw::Until, "'until'");
                s->e1 = parseExpression();
                return s;
            }
            case Kw::For: {
                auto s = make(Stmt::K::For, t);
                next();
                if (cur().kind != Tk::Ident) expected("loop variable");
                const auto slot = m_locals.constFind(cur().folded);
                // The loop variable must be a declared variable or Result, since a run writes the
                // counter straight into its slot.
                if (slot == m_locals.constEnd())
                    error(cur(), ScriptError::Reason::UnknownVariable, {cur().text},
                          QStringLiteral("Unknown variable '%1'; declare it after 'var'").arg(cur().text));
                s->slot = *slot;
                next();
                expectSym(Sym::Assign, "':='");
                s->e1 = parseExpression();
                if (isKw(Kw::Downto)) s->down = true;
                else if (!isKw(Kw::To)) expected("'to' or 'downto'");
                next();
                s->e2 = parseExpression();
                expectKw(Kw::Do, "'do'");
                s->s1 = parseLoopBody();
                return s;
            }
            case Kw::Case: return parseCase();
            case Kw::Try: {
                next();
                // The body is parsed before its statement exists, because only the word after it
                // tells except from finally. t still refers to 'try', so the statement gets that
                // position.
                std::vector<StmtPtr> body;
                parseStatementList(body);
                StmtPtr s;
                if (isKw(Kw::Except)) s = make(Stmt::K::TryExcept, t);
                else if (isKw(Kw::Finally)) s = make(Stmt::K::TryFinally, t);
                else expected("'except' or 'finally'");
                next();
                s->list1 = std::move(body);
                parseStatementList(s->list2);
                expectKw(Kw::End, "'end'");
                return s;
            }
            case Kw::Raise: {
                auto s = make(Stmt::K::Raise, t);
                next();
                // Only a name that is not a variable is taken as an exception class. Neither the
                // class nor the constructor name is checked, and arguments after the first are
                // parsed but dropped.
                if (cur().kind == Tk::Ident && peek().kind == Tk::Symbol && peek().sym == Sym::Dot
                    && !m_locals.contains(cur().folded)) {
                    // raise Exception.Create('message'): the message is the first argument.
                    next();
                    next();
                    if (cur().kind != Tk::Ident) expected("constructor name");
                    next();
                    if (isSym(Sym::LParen)) {
                        std::vector<ExprPtr> args = parseArguments();
                        if (!args.empty()) s->e1 = std::move(args.front());
                    }
                    if (!s->e1) {
                        // A new Expr is a Const by default, so a constructor without arguments
                        // raises the fixed text 'Exception'.
                        s->e1 = std::make_unique<Expr>();
                        s->e1->value = Value::fromString(QStringLiteral("Exception"));
                    }
                } else if (startsOperand(cur()) || isSym(Sym::Minus) || isSym(Sym::Plus)) {
                    // Without an expression e1 stays null, which exec() takes as raising the
                    // current error again.
                    s->e1 = parseExpression();
                }
                return s;
            }
            default:
                break;
            }
        }

        if (t.kind == Tk::Ident) {
            // Variables are tried first, so a declared variable named exit or break hides the
            // statement of that name. A statement that starts with a variable can only be an
            // assignment.
            const auto slot = m_locals.constFind(t.folded);
            if (slot != m_locals.constEnd()) {
                auto s = make(Stmt::K::Assign, t);
                s->slot = *slot;
                next();
                expectSym(Sym::Assign, "':='");
                s->e1 = parseExpression();
                return s;
            }
            // Tested here to point at the missing declaration; otherwise the name would pass as a
            // call and the complaint would be about the ':='.
            if (peek().kind == Tk::Symbol && peek().sym == Sym::Assign)
                error(t, ScriptError::Reason::UnknownVariable, {t.text},
                      QStringLiteral("Unknown variable '%1'; declare it after 'var'").arg(t.text));
            if (t.folded == QLatin1String("exit")) {
                auto s = make(Stmt::K::Exit, t);
                next();
                return s;
            }
            if (t.folded == QLatin1String("break") || t.folded == QLatin1String("continue")) {
                if (m_loops == 0)
                    error(t, ScriptError::Reason::OutsideLoop, {t.text}, QStringLiteral("'%1' outside a loop").arg(t.text));
                auto s = make(t.folded == QLatin1String("break") ? Stmt::K::Break : Stmt::K::Continue, t);
                next();
                return s;
            }
            // Any other name can stand alone, with or without arguments. Whether it exists is
            // found out only when it runs, and its value is then dropped.
            auto s = make(Stmt::K::Call, t);
            s->e1 = parseNameOrCall();
            return s;
        }
        expected("statement");
    }

    StmtPtr parseCase()
    {
        auto s = make(Stmt::K::Case, cur());
        next();
        s->e1 = parseExpression();
        expectKw(Kw::Of, "'of'");
        // A branch ends with ';', 'else' or 'end'. If its body is an 'if' without an 'else', a
        // directly following 'else' goes to that 'if'; a semicolon in between gives it to the
        // case.
        while (!isKw(Kw::Else) && !isKw(Kw::End)) {
            CaseBranch branch;
            for (;;) {
                CaseLabel label;
                // Labels are full expressions worked out by exec() at run time, not only
                // constants.
                label.low = parseExpression();
                if (isSym(Sym::DotDot)) {
                    next();
                    label.high = parseExpression();
                }
                branch.labels.push_back(std::move(label));
                if (!isSym(Sym::Comma)) break;
                next();
            }
            expectSym(Sym::Colon, "':'");
            branch.body = parseStatement();
            s->branches.push_back(std::move(branch));
            if (isSym(Sym::Semicolon)) { next(); continue; }
            if (!isKw(Kw::Else) && !isKw(Kw::End)) expected("';'");
        }
        if (isKw(Kw::Else)) {
            next();
            parseStatementList(s->list2);
        }
        expectKw(Kw::End, "'end'");
        return s;
    }

    // ---- expressions

    ExprPtr makeExpr(Expr::K kind, const Token& at)
    {
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->line = at.line;
        e->col = at.col;
        return e;
    }

    // Keeps the tree no deeper than the nesting limit, so running and freeing
    // it cannot exhaust the stack (a long chain a+b+c+... is deep too).
    void setDepth(Expr& e, int childDepth, const Token& at) const
    {
        // A leaf counts 1, so a+b is 2 and a+b+c is 3. Nest cannot see this growth, because chains
        // of binary operators are built by loops and not by recursion.
        e.depth = childDepth + 1;
        if (e.depth > m_limits.maxNesting)
            throw ScriptError(ScriptError::Kind::Limit, QStringLiteral("Formula is nested too deeply"),
                              at.line, at.col);
    }

    ExprPtr binary(Op op, ExprPtr a, ExprPtr b, const Token& at)
    {
        auto e = makeExpr(Expr::K::Binary, at);
        e->op = op;
        // Must come before the moves below, which leave a and b null.
        setDepth(*e, std::max(a->depth, b->depth), at);
        e->a = std::move(a);
        e->b = std::move(b);
        return e;
    }

    ExprPtr parseExpression()
    {
        // From loosest to tightest: <= >=, then = <> < > xor, then + - or, then and, then * / div
        // mod shl shr, then not and signs. Each level calls the next tighter one and loops, so
        // equal operators group to the left: 10 - 4 - 3 is (10 - 4) - 3 = 3. 'x > 1 and y' needs
        // parentheses, as 'and' would take 1 and y first.
        Nest nest(*this, cur());
        ExprPtr a = parseComparison();
        while (isSym(Sym::Le) || isSym(Sym::Ge)) {
            const Token& t = cur();
            const Op op = t.sym == Sym::Le ? Op::Le : Op::Ge;
            next();
            a = binary(op, std::move(a), parseComparison(), t);
        }
        return a;
    }

    ExprPtr parseComparison()
    {
        // xor shares this level, so 'a = b xor c' is (a = b) xor c.
        ExprPtr a = parseAdditive();
        for (;;) {
            const Token& t = cur();
            Op op;
            if (isSym(Sym::Eq)) op = Op::Eq;
            else if (isSym(Sym::Ne)) op = Op::Ne;
            else if (isSym(Sym::Lt)) op = Op::Lt;
            else if (isSym(Sym::Gt)) op = Op::Gt;
            else if (isKw(Kw::Xor)) op = Op::Xor;
            else return a;
            next();
            a = binary(op, std::move(a), parseAdditive(), t);
        }
    }

    ExprPtr parseAdditive()
    {
        // 'or' ranks with plus and minus, so 'a or b = c' is (a or b) = c.
        ExprPtr a = parseAnd();
        for (;;) {
            const Token& t = cur();
            Op op;
            if (isSym(Sym::Plus)) op = Op::Add;
            else if (isSym(Sym::Minus)) op = Op::Sub;
            else if (isKw(Kw::Or)) op = Op::Or;
            else return a;
            next();
            a = binary(op, std::move(a), parseAnd(), t);
        }
    }

    ExprPtr parseAnd()
    {
        // 'and' has a level of its own between + and *: 1 + 6 and 3 is 1 + (6 and 3) = 1 + 2 = 3.
        ExprPtr a = parseMultiplicative();
        while (isKw(Kw::And)) {
            const Token& t = cur();
            next();
            a = binary(Op::And, std::move(a), parseMultiplicative(), t);
        }
        return a;
    }

    ExprPtr parseMultiplicative()
    {
        ExprPtr a = parseUnary();
        for (;;) {
            const Token& t = cur();
            Op op;
            if (isSym(Sym::Star)) op = Op::Mul;
            else if (isSym(Sym::Slash)) op = Op::Divide;
            else if (isKw(Kw::Div)) op = Op::IntDiv;
            else if (isKw(Kw::Mod)) op = Op::Mod;
            else if (isKw(Kw::Shl)) op = Op::Shl;
            else if (isKw(Kw::Shr)) op = Op::Shr;
            else return a;
            next();
            a = binary(op, std::move(a), parseUnary(), t);
        }
    }

    ExprPtr parseUnary()
    {
        const Token& t = cur();
        Nest nest(*this, t);
        Expr::K kind;
        if (isKw(Kw::Not)) kind = Expr::K::Not;
        else if (isSym(Sym::Minus)) kind = Expr::K::Neg;
        else if (isSym(Sym::Plus)) kind = Expr::K::Pos;
        else return parsePrimary();
        next();
        // Reading the operand with the same method lets signs and 'not' stack, as in 'not not a'.
        // They bind tighter than any binary operator: 'not a = b' is (not a) = b.
        ExprPtr operand = parseUnary();
        auto e = makeExpr(kind, t);
        setDepth(*e, operand->depth, t);
        e->a = std::move(operand);
        return e;
    }

    ExprPtr parsePrimary()
    {
        const Token& t = cur();
        switch (t.kind) {
        case Tk::Number: {
            auto e = makeExpr(Expr::K::Const, t);
            e->value = t.number;
            next();
            return e;
        }
        case Tk::String: {
            auto e = makeExpr(Expr::K::Const, t);
            e->value = Value::fromString(t.text);
            next();
            return e;
        }
        case Tk::Ident:
            return parseNameOrCall();
        case Tk::Symbol:
            if (t.sym == Sym::LParen) {
                next();
                // Parentheses only steer the grouping and leave no node, so the result keeps the
                // inner expression's position and depth.
                ExprPtr e = parseExpression();
                expectSym(Sym::RParen, "')'");
                return e;
            }
            break;
        default:
            break;
        }
        expected("expression");
    }

    std::vector<ExprPtr> parseArguments()
    {
        std::vector<ExprPtr> args;
        next();   // "("
        if (isSym(Sym::RParen)) { next(); return args; }
        for (;;) {
            args.push_back(parseExpression());
            // After a comma another expression is required, so 'f(1,)' is an error while 'f()' is
            // not.
            if (isSym(Sym::Comma)) { next(); continue; }
            expectSym(Sym::RParen, "')' or ','");
            return args;
        }
    }

    ExprPtr parseNameOrCall()
    {
        const Token& t = cur();
        next();
        // Names are tried as a variable, then as a call, then as true or false; the rest is left
        // to the context. 'f' and 'f()' differ: the first ends in getIdentifier(), the second in
        // callFunction() with no arguments. Since variables come first, a declared name hides a
        // context name or function.
        const auto slot = m_locals.constFind(t.folded);
        if (slot != m_locals.constEnd()) {
            if (isSym(Sym::LParen))
                error(cur(), ScriptError::Reason::NotAFunction, {t.text},
                      QStringLiteral("'%1' is a variable, not a function").arg(t.text));
            auto e = makeExpr(Expr::K::Local, t);
            e->slot = *slot;
            return e;
        }
        if (isSym(Sym::LParen)) {
            auto e = makeExpr(Expr::K::Call, t);
            e->name = t.text;
            e->args = parseArguments();
            int depth = 0;
            // The deepest argument counts; a call without arguments has depth 1 like a leaf.
            for (const ExprPtr& a : e->args) depth = std::max(depth, a->depth);
            setDepth(*e, depth, t);
            return e;
        }
        if (t.folded == QLatin1String("true") || t.folded == QLatin1String("false")) {
            auto e = makeExpr(Expr::K::Const, t);
            e->value = Value::fromBool(t.folded == QLatin1String("true"));
            return e;
        }
        auto e = makeExpr(Expr::K::Ident, t);
        e->name = t.text;
        return e;
    }
};

// ---------------------------------------------------------------- evaluation

enum class Flow { Normal, Break, Continue, Exit };

// The first double above the 64-bit range. The largest integer, one less, has no exact double, so
// integer() compares against this value with '<'.
constexpr double TwoPow63 = 9223372036854775808.0;

class Runner {
public:
    Runner(ScriptContext& context, const Limits& limits) : m_context(context), m_limits(limits) {}

    // One value per slot. For a block it must be a copy of initialSlots before the first statement
    // runs, because slots are indexed without a check.
    std::vector<Value> vars;

    Value eval(const Expr& e)
    {
        switch (e.kind) {
        case Expr::K::Const: return e.value;
        case Expr::K::Local: return vars[std::size_t(e.slot)];
        case Expr::K::Ident: {
            Value out;
            bool known = false;
            // Only the context's own call is guarded, so its errors can be given the position of
            // this name. A false result means the name is unknown.
            try {
                known = m_context.getIdentifier(e.name, out);
            } catch (...) {
                rethrowFromContext(e);
            }
            if (!known)
                throw ScriptError(ScriptError::Kind::Runtime, ScriptError::Reason::UnknownIdentifier, {e.name},
                                  QStringLiteral("Unknown identifier '%1'").arg(e.name), e.line, e.col);
            return out;
        }
        case Expr::K::Call: {
            std::vector<Value> args;
            args.reserve(e.args.size());
            // Arguments are evaluated from left to right before the guarded call, so their errors
            // carry the position of the argument and not of the function.
            for (const ExprPtr& a : e.args) args.push_back(eval(*a));
            Value out;
            bool known = false;
            try {
                known = m_context.callFunction(e.name, args, out);
            } catch (...) {
                rethrowFromContext(e);
            }
            if (!known)
                throw ScriptError(ScriptError::Kind::Runtime, ScriptError::Reason::UnknownFunction, {e.name},
                                  QStringLiteral("Unknown function '%1'").arg(e.name), e.line, e.col);
            return out;
        }
        case Expr::K::Neg: {
            const Value v = number(eval(*e.a), e);
            if (v.isInt()) {
                // The lowest 64-bit integer has no positive counterpart, so its negation continues
                // as a double.
                if (v.asInt() == std::numeric_limits<std::int64_t>::min()) return Value::fromDouble(-v.asDouble());
                return Value::fromInt(-v.asInt());
            }
            return Value::fromDouble(-v.asDouble());
        }
        // Not a plain pass-through: +'12' gives the number 12, an empty value gives 0 and a
        // Boolean fails.
        case Expr::K::Pos: return number(eval(*e.a), e);
        case Expr::K::Not: {
            const Value v = eval(*e.a);
            // Booleans are inverted logically, other values bit by bit as integers: not 5 is -6.
            if (v.isBool()) return Value::fromBool(!v.asBool());
            return Value::fromInt(~integer(v, e));
        }
        case Expr::K::Binary:
            if (e.op == Op::And || e.op == Op::Or) {
                Value l = eval(*e.a);
                if (l.isBool()) {
                    // Short-circuit, so (x <> 0) and (10 / x > 1) is safe.
                    if (e.op == Op::And ? !l.asBool() : l.asBool()) return l;
                    // With 'true and x' or 'false or x' the result is x itself. This path bypasses
                    // binary(), so it must check for a Boolean on its own.
                    Value r = eval(*e.b);
                    if (!r.isBool()) fail(e, QStringLiteral("Boolean value expected, got %1").arg(r.debugString()));
                    return r;
                }
                // A left side that is not Boolean makes this a bitwise operation that needs both
                // operands.
                return binary(e, l, eval(*e.b));
            }
            {
                // Evaluated in a statement of its own because C++ does not fix the order of call
                // arguments, and the operands may call functions whose order matters.
                const Value l = eval(*e.a);
                return binary(e, l, eval(*e.b));
            }
        }
        return Value();
    }

    Flow execList(const std::vector<StmtPtr>& list)
    {
        for (const StmtPtr& s : list) {
            // Anything but Normal ends the list at once and is passed up: loops consume Break and
            // Continue, while Exit travels to the end of the program.
            const Flow f = exec(*s);
            if (f != Flow::Normal) return f;
        }
        return Flow::Normal;
    }

    Flow exec(const Stmt& s)
    {
        // Each executed statement costs one step, blocks and empty loop bodies included.
        step(s);
        switch (s.kind) {
        case Stmt::K::Empty: return Flow::Normal;
        case Stmt::K::Assign: vars[std::size_t(s.slot)] = eval(*s.e1); return Flow::Normal;
        case Stmt::K::Call: eval(*s.e1); return Flow::Normal;
        case Stmt::K::Compound: return execList(s.list1);
        case Stmt::K::If:
            if (condition(*s.e1)) return exec(*s.s1);
            return s.s2 ? exec(*s.s2) : Flow::Normal;
        case Stmt::K::While:
            for (;;) {
                if (!condition(*s.e1)) return Flow::Normal;
                // Continue needs no test, as it leads to the next round just as Normal does. Exit
                // is handed on so that the enclosing loops and lists end too.
                const Flow f = exec(*s.s1);
                if (f == Flow::Break) return Flow::Normal;
                if (f == Flow::Exit) return f;
                step(s);
            }
        case Stmt::K::Repeat:
            for (;;) {
                // After Continue the condition below is still tested, so 'continue' can end a
                // repeat loop.
                const Flow f = execList(s.list1);
                if (f == Flow::Break) return Flow::Normal;
                if (f == Flow::Exit) return f;
                if (condition(*s.e1)) return Flow::Normal;
                // 'repeat until false' has no statement to charge for, so this step is what brings
                // it to the limit.
                step(s);
            }
        case Stmt::K::For: {
            // Both bounds are worked out once, before the first round, so changes the body makes
            // to them have no effect. An empty range leaves the variable as it was.
            const std::int64_t from = integer(eval(*s.e1), *s.e1);
            const std::int64_t to = integer(eval(*s.e2), *s.e2);
            if (s.down ? from < to : from > to) return Flow::Normal;
            for (std::int64_t i = from;; i += s.down ? -1 : 1) {
                // The slot gets a copy of the counter. Assigning to the variable in the body does
                // not change the number of rounds, and after 'for k := 1 to 3' it holds 3 unless
                // the body or a 'break' left something else.
                vars[std::size_t(s.slot)] = Value::fromInt(i);
                const Flow f = exec(*s.s1);
                if (f == Flow::Break) return Flow::Normal;
                if (f == Flow::Exit) return f;
                // Tested before i moves on, so a loop that ends at the largest 64-bit integer
                // finishes without overflow.
                if (i == to) return Flow::Normal;
                step(s);
            }
        }
        case Stmt::K::Case: {
            // Evaluated once, whereas the labels are evaluated in written order until one matches.
            // With overlapping labels the first branch wins.
            const Value selector = eval(*s.e1);
            for (const CaseBranch& branch : s.branches) {
                for (const CaseLabel& label : branch.labels) {
                    const int lo = compare(selector, eval(*label.low), *label.low);
                    bool match;
                    // For the range 2..5, selector 7 gives lo = 1 but is above the high end, so it
                    // does not match. An unordered result of 2 fails both tests. The high end is
                    // evaluated only when the low one passes.
                    if (label.high) match = (lo == 0 || lo == 1) && isAtMost(compare(selector, eval(*label.high), *label.high));
                    else match = lo == 0;
                    if (match) return exec(*branch.body);
                }
            }
            // Without an 'else' part this list is empty and the statement does nothing.
            return execList(s.list2);
        }
        case Stmt::K::Exit: return Flow::Exit;
        case Stmt::K::Break: return Flow::Break;
        case Stmt::K::Continue: return Flow::Continue;
        case Stmt::K::TryExcept: {
            // Keeps a copy of the error, so the except part can run after the C++ handler has
            // ended.
            std::optional<ScriptError> caught;
            try {
                return execList(s.list1);
            } catch (const ScriptError& err) {
                // Limit errors pass through; otherwise a script could catch its own step limit and
                // run on.
                if (err.kind() == ScriptError::Kind::Limit) throw;
                caught.emplace(err);
            }
            m_handling.push_back(*caught);
            // Pop removes the entry on every way out, also when the except part throws. A bare
            // 'raise' therefore finds only errors whose handler is still running, with the
            // innermost last.
            struct Pop { std::vector<ScriptError>& v; ~Pop() { v.pop_back(); } } pop{m_handling};
            return execList(s.list2);
        }
        case Stmt::K::TryFinally: {
            Flow f;
            try {
                f = execList(s.list1);
            } catch (const ScriptError& err) {
                // The finally part is skipped after a limit error, since running it would carry
                // the script past its limit.
                if (err.kind() == ScriptError::Kind::Limit) throw;
                const ScriptError original = err;
                // The flow result is dropped, so an 'exit' in the finally part does not stop the
                // error. An error thrown by the finally part takes the place of the original.
                execList(s.list2);
                throw original;
            }
            // A Break, Continue or Exit from the try part waits in f until the finally part has
            // run. If that ends with a flow of its own, the later one wins.
            const Flow g = execList(s.list2);
            return g != Flow::Normal ? g : f;
        }
        case Stmt::K::Raise:
            // The value may be of any type and is turned into text. The error gets the position of
            // the raise statement.
            if (s.e1) throw ScriptError(ScriptError::Kind::Raised, eval(*s.e1).toString(), s.line, s.col);
            // The throw copies the error before unwinding starts, so Pop may remove the stored one
            // on the way out.
            if (!m_handling.empty()) throw m_handling.back();
            throw ScriptError(ScriptError::Kind::Runtime,
                              QStringLiteral("'raise' without an error to raise again"), s.line, s.col);
        }
        return Flow::Normal;
    }

private:
    ScriptContext& m_context;
    const Limits& m_limits;
    // Belongs to one Runner, so a formula started from within the context counts its own steps
    // from 0.
    std::int64_t m_steps = 0;
    std::vector<ScriptError> m_handling;   // errors whose except part is running

    void step(const Stmt& s)
    {
        // Exactly maxSteps steps are allowed: with a limit of 1000 the 1001st call throws.
        if (++m_steps > m_limits.maxSteps)
            throw ScriptError(ScriptError::Kind::Limit,
                              QStringLiteral("The formula ran more than %1 steps").arg(m_limits.maxSteps),
                              s.line, s.col);
    }

    [[noreturn]] static void fail(const Expr& at, const QString& message)
    {
        throw ScriptError(ScriptError::Kind::Runtime, message, at.line, at.col);
    }

    // Called inside a catch block: gives a context's error the position of the name.
    [[noreturn]] static void rethrowFromContext(const Expr& at)
    {
        // The bare throw brings back the exception being handled so that it can be sorted by type.
        // An error that already has a position, such as one from an inner formula, keeps it.
        // bad_alloc must be listed before std::exception, its base, or it would become a script
        // error that 'try' can catch.
        try {
            throw;
        } catch (const ScriptError& err) {
            if (err.hasPosition()) throw;
            throw err.at(at.line, at.col);
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception& ex) {
            fail(at, QString::fromUtf8(ex.what()));
        }
    }

    bool condition(const Expr& e)
    {
        // There is no conversion to Boolean: 'if 1 then' and an empty condition both fail.
        const Value v = eval(e);
        if (!v.isBool()) fail(e, QStringLiteral("Boolean value expected, got %1").arg(v.debugString()));
        return v.asBool();
    }

    // Operand of arithmetic: empty counts as 0, text is read as a number.
    static Value number(const Value& v, const Expr& at)
    {
        switch (v.type()) {
        case Value::Type::Empty: return Value::fromInt(0);
        case Value::Type::Int:
        case Value::Type::Double: return v;
        case Value::Type::String: {
            Value n;
            if (!parseNumber(v.asString(), n)) fail(at, QStringLiteral("'%1' is not a number").arg(v.asString()));
            return n;
        }
        // Booleans do not stand for 0 and 1, so true + 1 is an error.
        case Value::Type::Bool: break;
        }
        fail(at, QStringLiteral("A Boolean value cannot be used as a number"));
    }

    static std::int64_t integer(const Value& v, const Expr& at)
    {
        const Value n = number(v, at);
        if (n.isInt()) return n.asInt();
        const double d = n.asDouble();
        // A double is accepted when it is whole and fits: 3.0 gives 3, 2.5 fails. The range test
        // must precede the cast, which is undefined for values that do not fit, and isfinite()
        // keeps out NaN and infinities.
        if (std::isfinite(d) && std::trunc(d) == d && d >= -TwoPow63 && d < TwoPow63)
            return static_cast<std::int64_t>(d);
        fail(at, QStringLiteral("Integer value expected, got %1").arg(n.toString()));
    }

    Value joined(const QString& a, const QString& b, const Expr& at) const
    {
        // Measured before joining, so a text over the limit is never built. As a Limit error it
        // cannot be caught by the script.
        if (a.size() + b.size() > m_limits.maxTextLength)
            throw ScriptError(ScriptError::Kind::Limit,
                              QStringLiteral("Text longer than %1 characters").arg(m_limits.maxTextLength),
                              at.line, at.col);
        return Value::fromString(a + b);
    }

    // -1, 0, 1, or 2 when the values are unordered (NaN).
    static int compare(const Value& l, const Value& r, const Expr& at)
    {
        // The order of these tests matters. Two empty values are equal; a Boolean compares only
        // with a Boolean, so even an empty value fails against one.
        if (l.isEmpty() && r.isEmpty()) return 0;
        if (l.isBool() || r.isBool()) {
            if (!(l.isBool() && r.isBool()))
                fail(at, QStringLiteral("Cannot compare %1 with %2").arg(l.debugString(), r.debugString()));
            return int(l.asBool()) - int(r.asBool());
        }
        // Two texts compare as text, a text and a number as numbers: '10' is below '9', but '10'
        // is above 9.
        if ((l.isString() || l.isEmpty()) && (r.isString() || r.isEmpty())) {
            const int c = QString::compare(l.asString(), r.asString(), Qt::CaseSensitive);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        const Value a = number(l, at);
        const Value b = number(r, at);
        // Two integers are compared without going through double, which would make large
        // neighbours such as 9007199254740992 and 9007199254740993 equal.
        if (a.isInt() && b.isInt()) return a.asInt() < b.asInt() ? -1 : (a.asInt() > b.asInt() ? 1 : 0);
        const double x = a.asDouble(), y = b.asDouble();
        if (x < y) return -1;
        if (x > y) return 1;
        if (x == y) return 0;
        return 2;
    }

    static bool isAtMost(int c) { return c == -1 || c == 0; }

    Value binary(const Expr& e, const Value& l, const Value& r) const
    {
        switch (e.op) {
        case Op::Eq: return Value::fromBool(compare(l, r, e) == 0);
        // NaN compares as 2, so '<>' is true for it while the other five comparisons are false.
        case Op::Ne: return Value::fromBool(compare(l, r, e) != 0);
        case Op::Lt: return Value::fromBool(compare(l, r, e) == -1);
        case Op::Gt: return Value::fromBool(compare(l, r, e) == 1);
        case Op::Le: return Value::fromBool(isAtMost(compare(l, r, e)));
        case Op::Ge: { const int c = compare(l, r, e); return Value::fromBool(c == 1 || c == 0); }
        case Op::And:
        case Op::Or:
        case Op::Xor:
            // eval() deals with a Boolean on the left of 'and' and 'or' before it gets here, so
            // only 'xor' can reach this point with two Booleans. One Boolean beside another type
            // is an error that names the other value.
            if (l.isBool() || r.isBool()) {
                if (!(l.isBool() && r.isBool()))
                    fail(e, QStringLiteral("Boolean value expected, got %1").arg((l.isBool() ? r : l).debugString()));
                if (e.op == Op::And) return Value::fromBool(l.asBool() && r.asBool());
                if (e.op == Op::Or) return Value::fromBool(l.asBool() || r.asBool());
                return Value::fromBool(l.asBool() != r.asBool());
            } else {
                const std::int64_t a = integer(l, e), b = integer(r, e);
                if (e.op == Op::And) return Value::fromInt(a & b);
                if (e.op == Op::Or) return Value::fromInt(a | b);
                return Value::fromInt(a ^ b);
            }
        case Op::Add:
            // Plus joins only when one side is a text and the other a text or empty. Other
            // mixtures are added as numbers: '2' + 3 is 5, and two empty values give 0.
            if ((l.isString() && (r.isString() || r.isEmpty())) || (l.isEmpty() && r.isString()))
                return joined(l.asString(), r.asString(), e);
            [[fallthrough]];
        case Op::Sub:
        case Op::Mul: {
            const Value a = number(l, e), b = number(r, e);
            // Integers stay integers while the result fits. On overflow the operation is repeated
            // in double below, so 9223372036854775807 + 1 gives about 9.22e18 and does not wrap
            // around.
            if (a.isInt() && b.isInt()) {
                std::int64_t out;
                bool overflow;
                if (e.op == Op::Add) overflow = __builtin_add_overflow(a.asInt(), b.asInt(), &out);
                else if (e.op == Op::Sub) overflow = __builtin_sub_overflow(a.asInt(), b.asInt(), &out);
                else overflow = __builtin_mul_overflow(a.asInt(), b.asInt(), &out);
                if (!overflow) return Value::fromInt(out);
            }
            const double x = a.asDouble(), y = b.asDouble();
            if (e.op == Op::Add) return Value::fromDouble(x + y);
            if (e.op == Op::Sub) return Value::fromDouble(x - y);
            return Value::fromDouble(x * y);
        }
        case Op::Divide: {
            const Value a = number(l, e), b = number(r, e);
            // The test also covers negative zero and an empty divisor, which counts as 0. '/'
            // gives a double even when the result is whole: 6 / 3 is 2.0.
            if (b.asDouble() == 0.0) fail(e, QStringLiteral("Division by zero"));
            return Value::fromDouble(a.asDouble() / b.asDouble());
        }
        case Op::IntDiv:
        case Op::Mod: {
            const std::int64_t a = integer(l, e), b = integer(r, e);
            if (b == 0) fail(e, QStringLiteral("Division by zero"));
            // Dividing the lowest 64-bit integer by -1 overflows, which is undefined in C++ for
            // both / and %. The remainder by -1 is 0 for any number, so only the quotient can
            // fail.
            if (b == -1) {
                if (e.op == Op::Mod) return Value::fromInt(0);
                if (a == std::numeric_limits<std::int64_t>::min()) fail(e, QStringLiteral("Integer overflow"));
            }
            // Both round toward zero: -7 div 2 is -3 and -7 mod 2 is -1.
            return Value::fromInt(e.op == Op::IntDiv ? a / b : a % b);
        }
        case Op::Shl:
        case Op::Shr: {
            const std::int64_t a = integer(l, e), b = integer(r, e);
            // C++ leaves shifts of 64 or more and negative ones undefined, so all of them are
            // given the result 0.
            if (b < 0 || b > 63) return Value::fromInt(0);
            // Shifting the unsigned value makes 'shr' fill with zeros instead of the sign: -1 shr
            // 60 is 15.
            const auto u = static_cast<std::uint64_t>(a);
            return Value::fromInt(static_cast<std::int64_t>(e.op == Op::Shl ? u << b : u >> b));
        }
        }
        return Value();
    }
};

// Depth of nested runFormula() calls on this thread. Being per thread, it lets formulas on
// different threads run without counting against each other.
thread_local int t_runningFormulas = 0;

} // namespace

std::shared_ptr<const Program> parseFormula(const QString& text, const Limits& limits)
{
    Parser parser(text, limits);
    return parser.parse();
}

void checkFormula(const QString& text, const Limits& limits)
{
    // Strict mode also refuses leftovers such as the bracket in '1 + 2 )', which parseFormula()
    // ignores. What follows the 'end' of a block is ignored in both cases.
    Parser parser(text, limits, true);
    parser.parse();
}

Value runFormula(const Program& program, ScriptContext& context, const Limits& limits)
{
    // Raised before the test below and lowered by the destructor, so the count is right again even
    // when that test or the run throws.
    struct Running {
        Running() { ++t_runningFormulas; }
        ~Running() { --t_runningFormulas; }
    } running;
    // With a limit of 1 a formula may run but may not start another. No statement is at hand here,
    // so the error is thrown without a position.
    if (t_runningFormulas > limits.maxRecursion)
        throw ScriptError(ScriptError::Kind::Limit,
                          QStringLiteral("Formulas call each other more than %1 levels deep").arg(limits.maxRecursion));

    Runner runner(context, limits);
    if (!program.block) return runner.eval(*program.expression);
    // Copied for each run, so values from one run do not show up in the next and the program
    // itself stays unchanged.
    runner.vars = program.initialSlots;
    runner.execList(program.body);
    // Result starts empty, so a block that never assigns it returns an empty value. An 'exit' ends
    // up here too, since the flow result of the list is not needed.
    return runner.vars[0];
}

std::shared_ptr<const Program> Interpreter::compile(const QString& text)
{
    // The key is the exact text; a difference in blanks or letter case makes another entry.
    const auto found = m_cache.constFind(text);
    if (found != m_cache.constEnd()) return *found;
    // A syntax error leaves from here before anything is stored, so a faulty formula is parsed
    // again each time it is used.
    std::shared_ptr<const Program> program = parseFormula(text, m_limits);
    // A full cache is emptied as a whole. Programs in use survive this, because their callers hold
    // shared pointers.
    if (m_cache.size() >= MaxCachedFormulas) m_cache.clear();
    m_cache.insert(text, program);
    return program;
}

Value Interpreter::evaluate(const QString& text, ScriptContext& context)
{
    // This copy of the pointer keeps the program alive during the run. If the context evaluates
    // further formulas on the same interpreter, compile() may clear the cache in the meantime.
    const std::shared_ptr<const Program> program = compile(text);
    return run(*program, context);
}

} // namespace script
