// Tabrevo: edits the price-list version, description and update address of an
// installation's settings row.

#include <QApplication>

#include "common/ProgramServices.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/GuardedApplication.h"
#include "platform/ui/QtMessageService.h"
#include "platform/ui/SignalClose.h"
#include "pricever/UwersjaCennik.h"

int main(int argc, char** argv)
{
    platform::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tabrevo"));
    platform::QtMessageService messages;
    platform::setMessageService(&messages);
    // Translation and number formats in the program's language file and formats.
    InstallProgramServices();
    // Refusals of the database in the user's words, on every guarded path.
    platform::installDbErrorTexts();
    platform::closeApplicationOnSignal();
    int rc = 0;
    {
        TFwersjaCennik form;
        if (!form.FormCreate()) {
            rc = 1;
        } else {
            form.exec();
        }
    }
    platform::setMessageService(nullptr);
    return rc;
}
