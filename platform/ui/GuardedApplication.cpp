#include "platform/ui/GuardedApplication.h"

#include "platform/db/DbError.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/Guarded.h"

#include <QPointer>
#include <QWidget>
#include <set>

namespace platform {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    installWindowEditCanceller();
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    return deliverGuarded(receiver, [&] { return QApplication::notify(receiver, event); });
}

bool deliverGuarded(QObject* receiver, const std::function<bool()>& deliver)
{
    const QPointer<QObject> alive(receiver);
    QString text;
    try {
        return deliver();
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

void cancelWindowEdits(QObject* context)
{
    QObject* o = context;
    while (o && !o->isWidgetType()) o = o->parent();
    if (!o) return;
    QWidget* window = static_cast<QWidget*>(o)->window();
    std::set<zdb::Dataset*> datasets;
    auto add = [&](zdb::Dataset* ds) {
        if (ds) datasets.insert(ds);
    };
    // Row edits of grids and navigators. A record a dialog edits through its
    // data-aware editors for as long as it is open is left to its OK and
    // Anuluj: cancelling it would throw away everything typed there.
    for (DataGrid* g : window->findChildren<DataGrid*>()) add(g->dataset());
    for (DbNavigator* n : window->findChildren<DbNavigator*>()) add(n->dataset());
    for (zdb::Dataset* ds : datasets) {
        try {
            if (ds->isEditing()) ds->cancel();
        } catch (...) {
        }
    }
}

void installWindowEditCanceller()
{
    setOpenEditCanceller(&cancelWindowEdits);
}

}  // namespace platform
