// The guarded path: nothing a handler throws leaves it.
#include "platform/db/DbError.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

TEST(Guarded, AHandlerThatThrowsShowsItsTextAndTheProgramGoesOn)
{
    platform::RecordingMessageService msgs;
    QPushButton button;
    std::vector<QObject*> failedIn;
    auto prevHook = platform::setGuardedFailureHook([&](QObject* ctx) { failedIn.push_back(ctx); });
    int calls = 0;
    platform::connectGuarded(&button, &QPushButton::clicked, &button, [&] {
        ++calls;
        if (calls == 1) throw std::runtime_error("boom");
        if (calls == 2) throw zdb::AbortOperation();
        if (calls == 3) throw zdb::DbError(QStringLiteral("violation of FOREIGN KEY constraint \"X_FK\""), -530);
    });
    for (int i = 0; i < 4; ++i) button.click();
    EXPECT_EQ(calls, 4);
    ASSERT_EQ(msgs.messages.size(), 2u);  // the abort is silent
    EXPECT_EQ(msgs.messages[0].text, QStringLiteral("boom"));
    EXPECT_TRUE(msgs.messages[1].text.contains(QStringLiteral("X_FK")));
    // The abort ends the handler without the failure hook.
    EXPECT_EQ(failedIn, (std::vector<QObject*>{&button, &button}));

    // An installed translator decides the text; one that fails leaves the error's own.
    auto prev = platform::setErrorTextTranslator([](const std::exception& e) -> QString {
        if (dynamic_cast<const zdb::DbError*>(&e)) return QStringLiteral("Rekord jest używany.");
        throw std::logic_error("no text");
    });
    EXPECT_FALSE(platform::runGuarded(nullptr, [] { throw zdb::DbError(QStringLiteral("FK"), -530); }));
    EXPECT_FALSE(platform::runGuarded(nullptr, [] { throw std::runtime_error("plain"); }));
    EXPECT_TRUE(platform::runGuarded(nullptr, [] {}));
    ASSERT_EQ(msgs.messages.size(), 4u);
    EXPECT_EQ(msgs.messages[2].text, QStringLiteral("Rekord jest używany."));
    EXPECT_EQ(msgs.messages[3].text, QStringLiteral("plain"));
    platform::setErrorTextTranslator(prev);
    platform::setGuardedFailureHook(prevHook);
}
