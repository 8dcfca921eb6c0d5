#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "platform/ui/DataControls.h"
#include "platform/ui/MessageService.h"

using namespace platform;

// A date edit bound to no field is a free date field: the form reads and
// writes its text and decides what to do with a text that is not a date.
TEST(FreeDateEdit, ReadsAndWritesItsTextAndReportsWhatIsNotADate)
{
    RecordingMessageService messages;
    DBDateEdit e;
    e.setDate(QDate(2027, 1, 15));
    EXPECT_EQ(e.text(), "15-01-2027");
    EXPECT_EQ(e.date(), QDate(2027, 1, 15));

    struct Case {
        const char* typed;
        bool ok;
        QDate date;
    } const cases[] = {
        {"", true, QDate()},
        {"  ", true, QDate()},
        {"05-03-2024", true, QDate(2024, 3, 5)},
        {"5-3-2024", true, QDate(2024, 3, 5)},
        {"31-02-2024", false, QDate()},
        {"2024-03-05", false, QDate()},
        {"jutro", false, QDate()},
    };
    for (const Case& c : cases) {
        e.lineEdit()->setFocus();
        e.lineEdit()->selectAll();
        QTest::keyClick(e.lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(e.lineEdit(), c.typed);
        QTest::keyClick(e.lineEdit(), Qt::Key_Return);   // finishing the edit writes nothing anywhere
        QDate d(1999, 1, 1);
        EXPECT_EQ(e.typedDate(d), c.ok) << c.typed;
        EXPECT_EQ(d, c.date) << c.typed;
        EXPECT_EQ(e.text(), QString(c.typed)) << c.typed;   // the text is left for the form to report
    }
    EXPECT_TRUE(messages.messages.empty());

    e.setDate(QDate());
    EXPECT_EQ(e.text(), "");
    EXPECT_FALSE(e.date().isValid());
    e.setEmptyAllowed(false);
    e.setDate(QDate(2026, 12, 31));
    e.setDate(QDate());   // refused: the field keeps its date
    EXPECT_EQ(e.date(), QDate(2026, 12, 31));
}
