#include "Guarded.h"

#include "MessageService.h"
#include "../db/DbError.h"

namespace platform {

namespace {
ErrorTextFn& translator()
{
    static ErrorTextFn fn;
    return fn;
}
GuardedFailureFn& failureHook()
{
    static GuardedFailureFn fn;
    return fn;
}
}  // namespace

ErrorTextFn setErrorTextTranslator(ErrorTextFn fn)
{
    return std::exchange(translator(), std::move(fn));
}

GuardedFailureFn setGuardedFailureHook(GuardedFailureFn fn)
{
    return std::exchange(failureHook(), std::move(fn));
}

QString errorText(const std::exception& e)
{
    if (translator()) {
        try {
            const QString t = translator()(e);
            if (!t.isEmpty()) return t;
        } catch (...) {
        }
    }
    if (auto* db = dynamic_cast<const zdb::DbError*>(&e)) return db->message();
    return QString::fromUtf8(e.what());
}

bool runGuarded(QObject* context, const std::function<void()>& f)
{
    QString text;
    try {
        f();
        return true;
    } catch (const zdb::AbortOperation&) {
        return false;
    } catch (const std::exception& e) {
        text = errorText(e);
    } catch (...) {
        text = QStringLiteral("Unknown error");
    }
    try {
        if (failureHook()) failureHook()(context);
    } catch (...) {
    }
    messageService().show(MessageIcon::Error, QStringLiteral("Error..."), text);
    return false;
}

}  // namespace platform
