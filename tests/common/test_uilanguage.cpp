/*
 * Checks that one call to SetUiLanguage changes both the button texts of Qt's message boxes and
 * the default QLocale, and that language codes map to locales. The button texts come from a real
 * modal box, which a queued timer reads and closes from inside its event loop. The language code
 * and the default locale belong to the whole process, so the first test saves both and puts them
 * back.
 */
#include <gtest/gtest.h>

#include "common/Common.h"
#include "common/UiLanguage.h"
#include "platform/ui/QtMessageService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QMessageBox>
#include <QTimer>

namespace {

// The texts of the buttons of the next question box the message service shows.
QStringList questionButtons()
{
    QStringList texts;
    // Queued before ask() because ask() does not return while the box is open; reject() ends it.
    QTimer::singleShot(0, [&texts] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        for (QAbstractButton* b : box->buttons()) texts << b->text().remove('&');
        box->reject();
    });
    platform::QtMessageService service;
    service.ask(platform::MessageIcon::Question, "?", "?", platform::MessageButtons::YesNoCancel,
                platform::MessageAnswer::Yes);
    // Button order depends on the platform style, so the expected lists are alphabetical.
    texts.sort();
    return texts;
}

}  // namespace

TEST(UiLanguage, QtDialogsAndDatesFollowTheInterfaceLanguage)
{
    const QString saved = UiLanguageCode;
    const QLocale savedLocale;
    struct Case {
        const char* code;
        QStringList buttons;
        const char* december;
    };
    // Back to Polish after English: the switch at login goes both ways.
    const Case cases[] = {
        {"PL", {"Anuluj", "Nie", "Tak"}, "grudzień"},
        {"EN", {"Cancel", "No", "Yes"}, "December"},
        {"PL", {"Anuluj", "Nie", "Tak"}, "grudzień"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(SetUiLanguage(c.code)) << c.code;
        EXPECT_EQ(UiLanguageCode, c.code);
        EXPECT_EQ(questionButtons(), c.buttons) << c.code;
        EXPECT_EQ(QLocale().standaloneMonthName(12), QString::fromUtf8(c.december)) << c.code;
    }
    SetUiLanguage(saved);
    QLocale::setDefault(savedLocale);
}

TEST(UiLanguage, LocaleOfEachLanguageCode)
{
    // Empty and unknown codes fall back to English.
    const std::pair<const char*, QLocale::Language> cases[] = {
        {"PL", QLocale::Polish}, {"EN", QLocale::English}, {"CZ", QLocale::Czech},
        {"SK", QLocale::Slovak}, {"DE", QLocale::German},  {"", QLocale::English},
        {"XX", QLocale::English},
    };
    for (auto [code, language] : cases) EXPECT_EQ(LocaleOfLanguage(code).language(), language) << code;
}
