/*
 * Checks how a single line is cut into coloured spans and how an open comment carries over to the
 * next line. spans() pairs the text of a span with its class, and expectSpans() compares such
 * lists in order. The state handed back for one line is the start state of the next, so the
 * multi-line test has to run its lines in sequence.
 */
#include "platform/script/Highlight.h"
#include "platform/script/Interpreter.h"

#include <gtest/gtest.h>

using namespace script;

namespace {

struct Expected {
    QString text;
    TokenClass cls;
};

// The spans of a line as (text, class) pairs.
std::vector<Expected> spans(const QString& line, int state = LineNormal, int* end = nullptr)
{
    std::vector<Expected> out;
    for (const HighlightSpan& s : highlightLine(line, state, end))
        out.push_back({line.mid(s.start, s.length), s.cls});
    return out;
}

void expectSpans(const std::vector<Expected>& got, const std::vector<Expected>& want)
{
    // Stops this helper when the counts differ, since the loop indexes both lists by the same i.
    // The calling test still goes on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].text, want[i].text) << i;
        EXPECT_EQ(got[i].cls, want[i].cls) << got[i].text.toStdString();
    }
}

}  // namespace

TEST(Highlight, ClassesOfASampleFormula)
{
    using C = TokenClass;
    // Plain names such as Szer and Result get no span, so they are absent from the expected list.
    expectSpans(spans(QStringLiteral("if Szer('A') >= 1.5e3 then Result := 'it''s' // wide")),
                {{"if", C::Reserved}, {"(", C::Symbol}, {"'A'", C::String}, {")", C::Symbol},
                 {">=", C::Symbol}, {"1.5e3", C::Number}, {"then", C::Reserved}, {":=", C::Symbol},
                 {"'it''s'", C::String}, {"// wide", C::Comment}});
}

TEST(Highlight, CommentsSpanLinesAndStringsStayOnTheirLine)
{
    using C = TokenClass;
    int end = -1;
    expectSpans(spans(QStringLiteral("x { open"), LineNormal, &end), {{"{ open", C::Comment}});
    EXPECT_EQ(end, LineInBraceComment);
    // end is passed by value as the start state and by address for the result, so one variable can
    // carry the state from line to line.
    expectSpans(spans(QStringLiteral("still } 2"), end, &end), {{"still }", C::Comment}, {"2", C::Number}});
    EXPECT_EQ(end, LineNormal);
    expectSpans(spans(QStringLiteral("(* a"), LineNormal, &end), {{"(* a", C::Comment}});
    EXPECT_EQ(end, LineInParenComment);
    // A closing brace does not end a comment opened with "(*"; the state remembers which kind is
    // open.
    expectSpans(spans(QStringLiteral("} b *) div"), end, &end), {{"} b *)", C::Comment}, {"div", C::Reserved}});
    // An unclosed text ends with its line and does not open a state.
    expectSpans(spans(QStringLiteral("'abc"), LineNormal, &end), {{"'abc", C::String}});
    EXPECT_EQ(end, LineNormal);
}

TEST(Highlight, ReservedWordsAreThoseOfTheParser)
{
    const QStringList words = reservedWords();
    EXPECT_TRUE(words.contains(QStringLiteral("begin")));
    EXPECT_TRUE(words.contains(QStringLiteral("downto")));
    EXPECT_FALSE(words.contains(QStringLiteral("szer")));
    // Every reserved word is refused as a variable name by the parser.
    for (const QString& w : words)
        EXPECT_THROW(parseFormula(QStringLiteral("var %1: Integer; begin end").arg(w)), ScriptError)
            << w.toStdString();
}
