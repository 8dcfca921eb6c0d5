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
void (*g_canceller)(QObject*) = nullptr;
FieldCaptionFinder g_captionFinder = nullptr;

// A plain number ("-99999.9999") with the separators of the program's money
// format, read off a number it formats.
QString plainNumberText(const QString& plain)
{
    const QString sample = formatNumber(QVariant(1234.5), NumberKind::Money, 1);   // "1 234,5"
    const QString point = sample.size() >= 2 ? QString(sample[sample.size() - 2]) : QStringLiteral(".");
    const QString group = sample.size() == 7 ? QString(sample[1]) : QString();
    QString whole = plain, sign, fraction;
    if (whole.startsWith(QLatin1Char('-'))) {
        sign = QStringLiteral("-");
        whole.remove(0, 1);
    }
    if (const qsizetype dot = whole.indexOf(QLatin1Char('.')); dot >= 0) {
        fraction = point + whole.mid(dot + 1);
        whole.truncate(dot);
    }
    for (qsizetype i = whole.size() - 3; i > 0 && !group.isEmpty(); i -= 3) whole.insert(i, group);
    return sign + whole + fraction;
}

// The text of a value a field refused, in the interface language.
QString fieldValueText(const zdb::FieldValueError& e)
{
    const zdb::ErrorTextEntry& row = zdb::errorTextEntry(zdb::classifyError(e));
    const QString text = Translate(QString::fromUtf8(row.polish), row.textId);
    switch (e.reason()) {
    case zdb::FieldValueError::Reason::NotANumber: return text.arg(e.caption(), e.value());
    case zdb::FieldValueError::Reason::OutOfRange:
        return text.arg(e.caption(), plainNumberText(e.minimum()), plainNumberText(e.maximum()));
    case zdb::FieldValueError::Reason::Required: break;
    }
    return text.arg(e.caption());
}

// A dataset's post-error handler that explains a refusal puts its own message
// first, as a paragraph of its own, before the dataset's name and the server's
// text ("Dokument o tym numerze już istnieje.\r\rDokument_IBQ\r<server text>").
// The server's text never holds that blank line.
bool hasOwnMessage(const QString& message)
{
    const qsizetype end = message.indexOf(QStringLiteral("\r\r"));
    return end > 0 && zdb::classifyError(message.left(end)) == zdb::ErrorKind::None;
}
}  // namespace

void setFieldCaptionFinder(FieldCaptionFinder fn)
{
    g_captionFinder = fn;
}

void nameField(std::exception& e, QObject* context)
{
    auto* f = dynamic_cast<zdb::FieldValueError*>(&e);
    if (!f || !context || !g_captionFinder || f->caption() != f->field()) return;
    const QString caption = g_captionFinder(context, f->dataset(), f->field());
    if (!caption.isEmpty()) f->setCaption(caption);
}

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
    messageService().show(MessageIcon::Error, QStringLiteral("Error..."), text);
}

ErrorTextFn setErrorTextTranslator(ErrorTextFn fn)
{
    return std::exchange(translator(), std::move(fn));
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
    if (auto* f = dynamic_cast<const zdb::FieldValueError*>(&e)) return fieldValueText(*f);
    if (auto* db = dynamic_cast<const zdb::DbError*>(&e)) return db->message();
    return QString::fromUtf8(e.what());
}

QString dbErrorText(const std::exception& e)
{
    if (auto* f = dynamic_cast<const zdb::FieldValueError*>(&e)) return fieldValueText(*f);
    auto* db = dynamic_cast<const zdb::DbError*>(&e);
    if (!db) return QString();
    // The handler's own message is shown as it is; the table words only the
    // refusals nobody explained.
    if (hasOwnMessage(db->message())) return QString();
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
    } catch (std::exception& e) {
        nameField(e, alive.data());
        text = errorText(e);
    } catch (...) {
        text = QStringLiteral("Unknown error");
    }
    reportGuardedFailure(alive.data(), text);
    return false;
}

}  // namespace platform
