#include "Guarded.h"

#include "MessageService.h"
#include "UiText.h"
#include "../db/ErrorTable.h"
#include "../db/DbError.h"

#include <QPointer>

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
void (*g_canceller)(QObject*) = nullptr;
}  // namespace

void setOpenEditCanceller(void (*fn)(QObject* context))
{
    g_canceller = fn;
}

void cancelOpenEdits(QObject* context)
{
    if (g_canceller && context) g_canceller(context);
}

void reportGuardedFailure(QObject* context, const QString& text)
{
    try {
        cancelOpenEdits(context);
    } catch (...) {
    }
    try {
        if (failureHook()) failureHook()(context);
    } catch (...) {
    }
    messageService().show(MessageIcon::Error, QStringLiteral("Error..."), text);
}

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

QString dbErrorText(const std::exception& e)
{
    auto* db = dynamic_cast<const zdb::DbError*>(&e);
    if (!db) return QString();
    const zdb::ErrorKind kind = zdb::classifyError(db->message());
    if (kind == zdb::ErrorKind::None) return QString();
    const zdb::ErrorTextEntry& row = zdb::errorTextEntry(kind);
    QString text = Translate(QString::fromUtf8(row.polish), row.textId);
    if (kind == zdb::ErrorKind::Required) text = text.arg(zdb::requiredField(db->message()));
    return text;
}

void installDbErrorTexts()
{
    setErrorTextTranslator(&dbErrorText);
}

bool runGuarded(QObject* context, const std::function<void()>& f)
{
    // The handler may delete its own context (a form that closes itself).
    const QPointer<QObject> alive(context);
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
    reportGuardedFailure(alive.data(), text);
    return false;
}

}  // namespace platform
