/*
 * Gives the database layer a handler that turns a save conflict into a message box: a deleted row
 * is only announced, while the other outcome puts a yes/no question whose answer becomes the
 * handler's result.
 */
#include "platform/ui/ConflictPrompt.h"

#include <QCoreApplication>

#include "platform/db/Dataset.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/UiText.h"

namespace platform {

void installConflictPrompt()
{
    zdb::setConflictHandler([](zdb::Dataset&, zdb::Conflict kind) {
        const QString caption = QCoreApplication::applicationName();
        if (kind == zdb::Conflict::Deleted) {
            messageService().show(MessageIcon::Warning, caption,
                                  Translate(QStringLiteral("Rekord został usunięty przez innego użytkownika."), 9943) +
                                      QStringLiteral("\r") +
                                      Translate(QStringLiteral("Lista zostanie wczytana ponownie."), 9944));
            // With the row gone there is nothing to choose, so the handler gives the same result
            // as a Yes to the question below.
            return true;
        }
        const MessageAnswer a = messageService().ask(
            MessageIcon::Warning, caption,
            Translate(QStringLiteral("Rekord został zmieniony przez innego użytkownika. Twoje zmiany nie zostały zapisane."), 9941) +
                QStringLiteral("\r\r") +
                Translate(QStringLiteral("Czy wczytać rekord ponownie?"), 9942),
            MessageButtons::YesNo, MessageAnswer::Yes);
        return a == MessageAnswer::Yes;
    });
}

}  // namespace platform
