// Where the expansion of each script call lies in the expanded text.

#include <gtest/gtest.h>

#include "platform/script/ScriptExpansion.h"

namespace {

TEST(ScriptSpans, EachCallIsFoundWithItsSourceAndItsExpansion)
{
    const script::ScriptLookup lookup = [](const QString& n) -> std::optional<QString> {
        if (n == "a") return QString("A;");
        if (n == "b") return QString("x skrypt('a'); y");
        return std::nullopt;
    };
    std::vector<script::ExpandedSpan> spans;
    // Two calls of one script, one that includes another, one without a script.
    const QString text = "1 skrypt('a'); 2 skrypt('b'); 3 SKRYPT('a'); skrypt('c');";
    const QString out = script::expandScripts(text, lookup, spans);
    ASSERT_EQ(spans.size(), 4u);
    for (const script::ExpandedSpan& s : spans) {
        EXPECT_EQ(text.mid(s.sourceStart, s.sourceLength).toLower(), ("skrypt('" + s.name + "');").toLower());
        const QString body = out.mid(s.start, s.length);
        if (s.name == "a") EXPECT_EQ(body, "A;");
        if (s.name == "b") EXPECT_EQ(body, "x A; y");
        if (s.name == "c") EXPECT_TRUE(body.startsWith("warning("));
    }
    EXPECT_EQ(spans[0].start, 2);
    EXPECT_EQ(spans[2].name, "a");   // the other letter case is replaced as well
    EXPECT_EQ(out.left(2), "1 ");
    // The plain overload gives the same text.
    EXPECT_EQ(script::expandScripts(text, lookup), out);
}

}  // namespace
