// Template blocks copied into a printout keep their own paragraphs: a block
// appended after text, or inserted before it, never runs into that text.

#include "platform/richtext/Builder.h"
#include "platform/richtext/DocumentIO.h"

#include <QTextBlock>
#include <gtest/gtest.h>

using namespace richtext;

namespace {

// Paragraph texts with their paragraph style numbers.
QStringList paragraphs(const RichDocument& doc)
{
    QStringList out;
    for (QTextBlock b = doc.body()->begin(); b.isValid(); b = b.next())
        out << b.text() + '|' + QString::number(b.blockFormat().intProperty(ParaStyleIndexProperty));
    return out;
}

}  // namespace

TEST(RichTextEdit, InsertedBlocksStayParagraphsOfTheirOwn)
{
    RichDocument block(StyleSheet::templateEditor());
    Builder bb(block);
    bb.addText(QStringLiteral("Block one"), 0, 1);   // centred
    bb.addText(QStringLiteral("Block two"), 0, 0);

    struct Case {
        const char* name;
        InsertAt where;
        QStringList expected;
    } cases[] = {
        {"at the end", InsertAt::End, {"Body|2", "Block one|1", "Block two|0"}},
        {"at the start", InsertAt::Start, {"Block one|1", "Block two|0", "Body|2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RichDocument doc;
        Builder(doc).addText(QStringLiteral("Body"), 0, 2);   // right-aligned
        insertDocument(doc, block, c.where);
        EXPECT_EQ(paragraphs(doc), c.expected);
    }

    // Two blocks in a row, as a header and a footer: two paragraphs each.
    RichDocument doc;
    insertDocument(doc, block, InsertAt::Start);
    insertDocument(doc, block, InsertAt::End);
    EXPECT_EQ(paragraphs(doc), QStringList({"Block one|1", "Block two|0", "Block one|1", "Block two|0"}));
}
