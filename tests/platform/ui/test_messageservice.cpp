/*
 * Checks the message service that messageService() hands out and the one that shows real Qt boxes.
 * The recording fake puts itself in place while it lives and gives the former service back when
 * destroyed. The Qt tests press a button from a timer, since the call under test does not return
 * until its box is closed.
 */
#include <gtest/gtest.h>

#include "platform/ui/MessageService.h"
#include "platform/ui/QtMessageService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace platform;

TEST(MessageService, RecordingFakeNestsAndAnswersFromItsQueue)
{
    // Kept as an address, to prove at the end that the same object is back and not merely a
    // similar one.
    MessageService* before = &messageService();
    {
        RecordingMessageService outer;
        {
            RecordingMessageService inner;
            // One answer for two questions: the first takes No, the second finds the queue empty.
            inner.answers = {MessageAnswer::No};
            messageService().show(MessageIcon::Error, "Error...", "x");
            EXPECT_EQ(messageService().ask(MessageIcon::Question, "c", "q?", MessageButtons::YesNo,
                                           MessageAnswer::Yes), MessageAnswer::No);
            // Queue empty: the default answer.
            EXPECT_EQ(messageService().ask(MessageIcon::Question, "c", "q2?", MessageButtons::YesNoCancel,
                                           MessageAnswer::Cancel), MessageAnswer::Cancel);
            ASSERT_EQ(inner.messages.size(), 1u);
            EXPECT_EQ(inner.messages[0].caption, "Error...");
            EXPECT_EQ(inner.questions.size(), 2u);
        }
        EXPECT_EQ(&messageService(), &outer);
        EXPECT_TRUE(outer.messages.empty());
    }
    EXPECT_EQ(&messageService(), before);
}

// The Qt service maps the pressed button back to the answer.
TEST(MessageService, QtServiceReturnsThePressedButton)
{
    struct Case { QMessageBox::StandardButton press; MessageButtons buttons; MessageAnswer expected; };
    const Case cases[] = {
        {QMessageBox::Yes, MessageButtons::YesNoCancel, MessageAnswer::Yes},
        {QMessageBox::No, MessageButtons::YesNoCancel, MessageAnswer::No},
        {QMessageBox::Cancel, MessageButtons::YesNoCancel, MessageAnswer::Cancel},
        {QMessageBox::Ok, MessageButtons::OkCancel, MessageAnswer::Ok},
    };
    QtMessageService service;
    for (const Case& c : cases) {
        QString seenText;
        // Queued before ask() blocks, this fires inside the box's own event loop, finds the
        // visible box and clicks it. Without it the test would wait for a user.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    seenText = box->text();
                    box->button(c.press)->click();
                }
            }
        });
        EXPECT_EQ(service.ask(MessageIcon::Question, "caption", "Zapisać zmiany?", c.buttons,
                              MessageAnswer::Yes), c.expected);
        // Also proves the timer found a box; otherwise the text would be empty.
        EXPECT_EQ(seenText, QString("Zapisać zmiany?"));
    }
}

// Texts built with Windows line ends or a lone "\r" still break lines in the box.
TEST(QtMessageService, BoxBreaksLinesOfEveryKind)
{
    QtMessageService service;
    QString seenText;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                seenText = box->text();
                box->button(QMessageBox::Ok)->click();
            }
        }
    });
    // "\r\n" must become one break, not two, so the three kinds of line end give exactly three
    // breaks.
    service.show(MessageIcon::Error, "caption", "Wersja bazy 6.0\r\nWersja programu 7.0\rKoniec\npracy");
    EXPECT_EQ(seenText, QString("Wersja bazy 6.0\nWersja programu 7.0\nKoniec\npracy"));
}
