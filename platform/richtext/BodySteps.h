#pragma once
// The steps a body composed in an append-only batch is made of, kept rather
// than written (see RichDocument::Batch): a part of them is written into a
// document of its own and laid out on a pool thread while the composition
// goes on, and the body itself is written from them only when someone asks
// for it. Internal to the rich-text layer.

#include "platform/richtext/Builder.h"

#include <QTextDocument>
#include <memory>
#include <mutex>
#include <vector>

namespace richtext {

enum class StepKind : int { NewBuilder, Text, Field, Picture, PageBreak, Table, Content, Document };

struct BodyStep {
    using Kind = StepKind;
    Kind kind = Kind::NewBuilder;
    int builder = 0;   // which builder the step belongs to (none for a document)
    Run run;           // a text, field or picture run
    int para = 0;      // the paragraph style it starts; -1 goes on with the current one
    std::shared_ptr<const Table> table;
    std::shared_ptr<const Content> content;
    // A document's body inserted at the end, its styles already those of the
    // target; read by one thread at a time.
    struct Copy {
        std::unique_ptr<QTextDocument> doc;
        std::mutex reading;
    };
    std::shared_ptr<Copy> copy;
    int chars = 0;   // how many characters the step adds to the body
};

using BodyStepList = std::vector<std::shared_ptr<const BodyStep>>;

struct DeferredBody {
    BodyStepList steps;
    int builders = 0;         // builders made, each numbered
    int chars = 0;            // the body's length once written
    bool tailEmpty = true;    // and whether it ends with an empty paragraph
};

// Writes the steps into `target`, at its end. A builder whose first step lies
// before `steps` starts where its first step here is.
void writeSteps(const BodyStepList& steps, QTextDocument* target, const StyleSheet& styles, const PageSetup& page);

// Inserts `copy` into `target` at its start or end as paragraphs of its own.
void insertCopy(QTextDocument* target, QTextDocument& copy, bool atEnd);

// How many characters a table, or content written after a paragraph that is
// `fresh` (empty and unused) or not, adds to a text document; `fresh` and
// `tailEmpty` (the document ends with an empty paragraph) are updated.
int charsOf(const Table& table);
int charsOf(const Content& content, bool& fresh, bool& tailEmpty);
// A copy that shares no nested table with `table`: changes made to it
// afterwards leave the copy as it is.
std::shared_ptr<Table> detachedCopy(const Table& table);
std::shared_ptr<const Content> detachedCopy(const Content& content);

}  // namespace richtext
