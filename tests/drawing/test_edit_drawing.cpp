// The editing entry point on a stored drawing that is damaged: it is never
// replaced unasked, and a repaired one is announced once.
#include "drawing/DrawingServices.h"
#include "drawing/Uokno.h"
#include "platform/db/Dataset.h"
#include "platform/ui/MessageService.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// Shows nothing: records the drawing it was given and asks to save it.
class FakeEditor : public TEdytorRysunku {
public:
    // Fills a blank drawing with 1000 x 1000, deliberately unlike the stored 1200 x 1400, so the
    // size that reaches Edytuj tells a new drawing from one that was read.
    void InicjujOkno(TOkno& o) override
    {
        o.szerokosc = 1000;
        o.wysokosc = 1000;
        o.Add_X(1000);
        o.Add_Y(1000);
        o.Create_Rama();
    }
    // Notes the size on entry and accepts every time, so a false from EditDrawing in the table
    // cannot come from a cancelled editor.
    bool Edytuj(TOkno& o, const QString& caption) override
    {
        ++shown;
        width = o.szerokosc;
        height = o.wysokosc;
        this->caption = caption;
        return true;
    }
    int shown = 0, width = 0, height = 0;
    QString caption;
};

QByteArray drawing1200x1400()
{
    TOkno o;
    o.szerokosc = 1200;
    o.wysokosc = 1400;
    o.Add_X(1200);
    o.Add_X(600);
    o.Add_Y(1400);
    o.Create_Rama();
    QByteArray b;
    o.SaveToStream(b);
    return b;
}

TEST(EditDrawing, DamagedDrawingIsNeverReplacedUnasked)
{
    testing_support::TestDatabase tdb;
    auto db = tdb.connect();
    zdb::Dataset ds(*db);
    ds.setName(QStringLiteral("okno_ibq"));
    // The cast gives the row a fixed name, whatever the table holds; the message checks below look
    // for that text.
    ds.setSql(QStringLiteral("select first 1 okno_id, rys, cast('Okno 7' as varchar(20)) as nazwa from okno"));
    ds.open();
    ASSERT_FALSE(ds.isEmpty());

    const QByteArray good = drawing1200x1400();
    FakeEditor editor;
    TEdytorRysunku* previous = UstawEdytorRysunku(&editor);

    struct Case {
        const char* name;
        QByteArray stored;
        std::vector<platform::MessageAnswer> answers;
        bool saved;          // EditDrawing's answer
        int editorShown;
        int width, height;   // the drawing the editor got
        int questions, warnings;
    };
    // The first two rows store the same 40 bytes and differ only in the answer: No leaves the
    // editor unopened, Yes hands it the 1000 x 1000 drawing. With just the last byte gone the size
    // is still readable, so 1200 x 1400 arrives with one warning and no question.
    const Case cases[] = {
        {"cut before its size, kept", good.left(40), {platform::MessageAnswer::No}, false, 0, 0, 0, 1, 0},
        {"cut before its size, new drawing chosen", good.left(40), {platform::MessageAnswer::Yes}, true, 1, 1000, 1000, 1, 0},
        {"cut by one byte: repaired, said once", good.left(good.size() - 1), {}, true, 1, 1200, 1400, 0, 1},
        {"intact", good, {}, true, 1, 1200, 1400, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::RecordingMessageService messages;
        messages.answers.assign(c.answers.begin(), c.answers.end());
        // One editor serves all rows; without this reset the third row would count 2 showings
        // instead of 1.
        editor.shown = editor.width = editor.height = 0;
        ds.edit();
        ds.field(QStringLiteral("rys")).setBytes(c.stored);
        EXPECT_EQ(EditDrawing(ds), c.saved);
        EXPECT_EQ(editor.shown, c.editorShown);
        EXPECT_EQ(editor.width, c.width);
        EXPECT_EQ(editor.height, c.height);
        // ASSERT, not EXPECT, because the next check indexes questions[0], which must not run on
        // an empty list.
        ASSERT_EQ(int(messages.questions.size()), c.questions);
        if (c.questions)
            EXPECT_TRUE(messages.questions[0].text.contains(QStringLiteral("\"Okno 7\""))) << messages.questions[0].text.toStdString();
        ASSERT_EQ(int(messages.messages.size()), c.warnings);
        if (c.warnings) {
            EXPECT_EQ(messages.messages[0].icon, platform::MessageIcon::Warning);
            EXPECT_TRUE(messages.messages[0].text.startsWith(QStringLiteral("Okno 7"))) << messages.messages[0].text.toStdString();
        }
        const QByteArray after = ds.field(QStringLiteral("rys")).asBytes();
        // A declined drawing must stay identical byte for byte, damage included.
        if (!c.saved) {
            EXPECT_EQ(after, c.stored) << "left as stored";
        } else {
            // Saved bytes are judged by loading them again, since a new or repaired drawing
            // differs from what was stored.
            TOkno back;
            ASSERT_TRUE(back.LoadFormStream(after).ok());
            EXPECT_EQ(back.szerokosc, c.width);
            EXPECT_EQ(back.wysokosc, c.height);
        }
        // Drops the pending edit so that the next row starts from edit() again.
        ds.cancel();
    }
    UstawEdytorRysunku(previous);
}

}  // namespace
