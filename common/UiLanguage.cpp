/*
 * Maps a language code to a locale and swaps Qt's own message catalogues to match. SetUiLanguage
 * removes the previous translators before it loads another, so at most one is installed at a time.
 */
#include "common/UiLanguage.h"

#include "common/Common.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>
#include <vector>

namespace {

// The translators installed for the current language.
std::vector<std::unique_ptr<QTranslator>>& installed()
{
    // QCoreApplication does not take ownership of a translator, so this list keeps each one alive
    // while it is installed.
    static std::vector<std::unique_ptr<QTranslator>> list;
    return list;
}

}  // namespace

QLocale LocaleOfLanguage(const QString& code)
{
    QString c = code.trimmed().toLower();
    // The language file names Czech by its country.
    if (c == QLatin1String("cz")) c = QStringLiteral("cs");
    if (c.isEmpty() || c == QLatin1String("en")) return QLocale(QLocale::English, QLocale::UnitedKingdom);
    // QLocale turns a name it cannot interpret into the C locale, which is how an unknown code is
    // noticed below.
    const QLocale l(c);
    return l.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedKingdom) : l;
}

bool SetUiLanguage(const QString& code)
{
    UiLanguageCode = code;
    const QLocale locale = LocaleOfLanguage(code);
    QLocale::setDefault(locale);

    for (auto& t : installed()) QCoreApplication::removeTranslator(t.get());
    installed().clear();
    // Qt's built-in texts are already English, so having no translator counts as success.
    if (locale.language() == QLocale::English) return true;

    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool any = false;
    for (const char* catalog : {"qtbase", "qt"}) {
        auto t = std::make_unique<QTranslator>();
        if (!t->load(locale, QString::fromLatin1(catalog), QStringLiteral("_"), dir)) continue;
        QCoreApplication::installTranslator(t.get());
        installed().push_back(std::move(t));
        any = true;
        // The "qt" catalogue only gathers the others: it is the fallback.
        break;
    }
    return any;
}
