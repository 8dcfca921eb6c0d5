#pragma once
// Message service: every message box and question of the program goes through
// the one installed service, so that tests can replace it with a fake that
// records messages and answers questions.
//
// The programs install the Qt implementation (platform/ui/QtMessageService.h)
// at start. Until one is installed, messages go to stderr and questions get
// their default answer, so code running without a screen never blocks.

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

namespace platform {

enum class MessageIcon { None, Information, Warning, Error, Question };

// Buttons of a question; the answer is one of them.
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct Message {
    MessageIcon icon = MessageIcon::None;
    QString caption;
    QString text;
};

class MessageService {
public:
    virtual ~MessageService() = default;
    // A box with an OK button. Never raises.
    virtual void show(MessageIcon icon, const QString& caption, const QString& text) = 0;
    // A question; `defaultAnswer` is the button that has the focus.
    virtual MessageAnswer ask(MessageIcon icon, const QString& caption, const QString& text,
                              MessageButtons buttons, MessageAnswer defaultAnswer) = 0;
};

// The installed service (a stderr fallback when none is installed).
MessageService& messageService();
// Installs `service` (not owned; nullptr restores the fallback) and returns the
// previous one.
MessageService* setMessageService(MessageService* service);

// Installs a service for the lifetime of the object and restores the previous one.
class ScopedMessageService {
public:
    explicit ScopedMessageService(MessageService* service) : m_previous(setMessageService(service)) {}
    ~ScopedMessageService() { setMessageService(m_previous); }
    ScopedMessageService(const ScopedMessageService&) = delete;
    ScopedMessageService& operator=(const ScopedMessageService&) = delete;
private:
    MessageService* m_previous;
};

// For tests: records every message and question and answers questions from a
// queue (the default answer when the queue is empty). Installs itself while it lives.
class RecordingMessageService : public MessageService {
public:
    RecordingMessageService() : m_previous(setMessageService(this)) {}
    ~RecordingMessageService() override { setMessageService(m_previous); }

    void show(MessageIcon icon, const QString& caption, const QString& text) override
    {
        messages.push_back({icon, caption, text});
    }
    MessageAnswer ask(MessageIcon icon, const QString& caption, const QString& text,
                      MessageButtons, MessageAnswer defaultAnswer) override
    {
        questions.push_back({icon, caption, text});
        if (answers.empty()) return defaultAnswer;
        MessageAnswer a = answers.front();
        answers.pop_front();
        return a;
    }

    std::vector<Message> messages;
    std::vector<Message> questions;
    std::deque<MessageAnswer> answers;

private:
    MessageService* m_previous;
};

} // namespace platform
