// Tabrevo: edits the price-list version, description and update address of an
// installation's settings row.

#include <QApplication>

#include "common/ProgramServices.h"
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
    // Translation, number formats and the database's refusals in the user's words.
    InstallProgramServices();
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
