#pragma once
// The message service on QMessageBox: boxes are modal to the active window and
// kept above windows that stay on top (such as the wait window).

#include "platform/ui/MessageService.h"
#include <QMessageBox>

namespace platform {

class QtMessageService : public MessageService {
public:
    void show(MessageIcon icon, const QString& caption, const QString& text) override;
    MessageAnswer ask(MessageIcon icon, const QString& caption, const QString& text,
                      MessageButtons buttons, MessageAnswer defaultAnswer) override;
};

// Message texts break lines with "\r\n" or a lone "\r" as often as with "\n";
// a box shows only "\n" as a line break, so the text it gets is normalised.
QString messageBoxText(const QString& text);

// Installs one process-wide QtMessageService; the programs call it at start.
void installQtMessageService();

} // namespace platform
