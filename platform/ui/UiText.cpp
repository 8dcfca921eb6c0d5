#include "platform/ui/UiText.h"

#include "platform/db/Currency.h"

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

namespace {
std::function<QString(const QVariant&)>& moneyFormatter()
{
    static std::function<QString(const QVariant&)> f;
    return f;
}
}  // namespace

void setMoneyFormatter(std::function<QString(const QVariant& value)> formatter) { moneyFormatter() = std::move(formatter); }

QString formatMoney(const QVariant& value)
{
    if (moneyFormatter()) return moneyFormatter()(value);
    if (value.userType() == qMetaTypeId<Currency>()) return value.value<Currency>().toString(2);
    return QString::number(value.toDouble(), 'f', 2);
}

}  // namespace platform
