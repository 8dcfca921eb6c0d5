#include "platform/ui/UiText.h"

namespace platform {

namespace {
std::function<QString(const QString&, int)>& translator()
{
    static std::function<QString(const QString&, int)> t;
    return t;
}
}  // namespace

void setTranslator(std::function<QString(const QString& text, int id)> t) { translator() = std::move(t); }

QString Translate(const QString& text, int id)
{
    return translator() ? translator()(text, id) : text;
}

}  // namespace platform
