/*
 * Keeps the pointer to the installed message service, with a stderr service to fall back on.
 * messageService() reads the pointer anew at each call, and setMessageService() swaps it in one
 * atomic step and hands back the old one, so nested installers can restore in reverse order. The
 * atomic guards the pointer only: a service must outlive every use of it.
 */
#include "platform/ui/MessageService.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/ui/ConflictPrompt.h"

namespace platform {

namespace {

const char* iconName(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return "information";
    case MessageIcon::Warning: return "warning";
    case MessageIcon::Error: return "error";
    case MessageIcon::Question: return "question";
    case MessageIcon::None: break;
    }
    return "message";
}

class StderrMessageService : public MessageService {
public:
    void show(MessageIcon icon, const QString& caption, const QString& text) override
    {
        std::fprintf(stderr, "[%s] %s: %s\n", iconName(icon), caption.toLocal8Bit().constData(),
                     text.toLocal8Bit().constData());
    }
    MessageAnswer ask(MessageIcon icon, const QString& caption, const QString& text,
                      MessageButtons, MessageAnswer defaultAnswer) override
    {
        show(icon, caption, text);
        return defaultAnswer;
    }
};

StderrMessageService g_fallback;
std::atomic<MessageService*> g_service{nullptr};

} // namespace

MessageService& messageService()
{
    MessageService* s = g_service.load();
    return s ? *s : g_fallback;
}

MessageService* setMessageService(MessageService* service)
{
    // Saves that meet another user's change ask through the service too.
    static std::once_flag conflictPrompt;
    // Runs at the first call only, whichever service is given, null included.
    std::call_once(conflictPrompt, installConflictPrompt);
    return g_service.exchange(service);
}

} // namespace platform
