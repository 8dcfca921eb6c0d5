#include "platform/ui/GuardedApplication.h"

#include "platform/db/DbError.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/Guarded.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QPointer>
#include <QSplitter>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <set>

namespace platform {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    installWindowEditCanceller();
    installFileDialogFit();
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

namespace {

class FileDialogFit : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QFileDialog*>(o)) fit(dialog);
        return false;
    }

private:
    static void fit(QFileDialog* dialog)
    {
        auto* places = dialog->findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
        auto* splitter = dialog->findChild<QSplitter*>(QStringLiteral("splitter"));
        if (!places || !splitter || splitter->count() < 2 || splitter->indexOf(places) != 0) return;
        const int frame = 2 * places->frameWidth() + places->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        const int needed = places->sizeHintForColumn(0) + frame;
        QList<int> sizes = splitter->sizes();
        if (sizes[0] >= needed) return;
        sizes[1] = std::max(0, sizes[1] - (needed - sizes[0]));
        sizes[0] = needed;
        splitter->setSizes(sizes);
    }
};

}  // namespace

void installFileDialogFit()
{
    static QPointer<QObject> installed;
    if (installed || !QCoreApplication::instance()) return;
    installed = new FileDialogFit(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(installed);
}

}  // namespace platform
