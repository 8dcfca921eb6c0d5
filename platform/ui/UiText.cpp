#include "platform/ui/UiText.h"

namespace platform {

namespace {
std::function<QString(const QString&, int)>& translator()
{
    static std::function<QString(const QString&, int)> t;
    return t;
}
}  // namespace

std::function<QString()>& languageSource()
{
    static std::function<QString()> l;
    return l;
}

void setLanguageSource(std::function<QString()> source) { languageSource() = std::move(source); }

QString interfaceLanguage()
{
    return languageSource() ? languageSource()() : QStringLiteral("PL");
}

void setTranslator(std::function<QString(const QString& text, int id)> t) { translator() = std::move(t); }

QString Translate(const QString& text, int id)
{
    return translator() ? translator()(text, id) : text;
}

}  // namespace platform
