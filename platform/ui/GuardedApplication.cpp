/*
 * Stops exceptions at Qt's event delivery and supplies the window-wide services that error
 * reporting relies on. notify() sends each event through deliverGuarded(), which names the refused
 * field, builds the text and reports it through reportGuardedFailure(). That path calls back into
 * cancelWindowEdits() and fieldCaption(), which work only after installWindowEditCanceller() has
 * registered them. A separate event filter widens the places pane of file dialogs when they are
 * shown.
 */
#include "platform/ui/GuardedApplication.h"

#include "platform/db/DbError.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/Guarded.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QPointer>
#include <QSplitter>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <set>

namespace platform {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Both calls belong in the body: the event filter needs the application instance, which exists
    // once the base constructor has run.
    installWindowEditCanceller();
    installFileDialogFit();
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    return deliverGuarded(receiver, [&] { return QApplication::notify(receiver, event); });
}

// Passes on the result of deliver; after any exception it returns false, so the event counts as
// not handled.
bool deliverGuarded(QObject* receiver, const std::function<bool()>& deliver)
{
    // The event may delete its own receiver. The pointer is then null, and the error is still
    // shown, but without a field caption or cancelled edits.
    const QPointer<QObject> alive(receiver);
    QString text;
    try {
        return deliver();
    } catch (const zdb::AbortOperation&) {
        // An abort shows nothing and leaves open edits as they are, since reportGuardedFailure()
        // is not reached.
        return false;
    } catch (std::exception& e) {
        // Must come before errorText(), which puts the caption into the message.
        nameField(e, alive.data());
        text = errorText(e);
    } catch (...) {
        text = QStringLiteral("Unknown error");
    }
    reportGuardedFailure(alive.data(), text);
    return false;
}

void cancelWindowEdits(QObject* context)
{
    // The context may be a plain QObject, so its nearest widget ancestor decides the window.
    QObject* o = context;
    while (o && !o->isWidgetType()) o = o->parent();
    if (!o) return;
    QWidget* window = static_cast<QWidget*>(o)->window();
    // A grid and a navigator often share a dataset; the set makes sure it is cancelled once.
    // Collecting first also keeps the widget lists out of the cancelling loop.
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
        // Each dataset has its own try, so one that fails to cancel does not stop the others.
        try {
            if (ds->isEditing()) ds->cancel();
        } catch (...) {
        }
    }
}

namespace {

// Makes a caption from a label's text: "&Nazwa:" gives "Nazwa". Trimming before the colon test
// lets a colon followed by spaces be found too.
QString labelText(QString t)
{
    t.remove(QLatin1Char('&'));
    t = t.trimmed();
    if (t.endsWith(QLatin1Char(':'))) t.chop(1);
    return t.trimmed();
}

// The label a form gives an editor: a label whose buddy it is, or its label
// in a form layout.
QString editorCaption(QWidget* editor)
{
    QWidget* window = editor->window();
    for (QLabel* l : window->findChildren<QLabel*>())
        if (l->buddy() == editor && !labelText(l->text()).isEmpty()) return labelText(l->text());
    // Its row in a form layout: the editor alone, or within a layout of the row.
    const std::function<bool(QLayout*)> holds = [&](QLayout* l) {
        if (!l) return false;
        for (int i = 0; i < l->count(); ++i) {
            QLayoutItem* it = l->itemAt(i);
            // An item holds either a widget or a nested layout; for a widget, layout() is null and
            // the recursion ends at the test above.
            if (it->widget() == editor || holds(it->layout())) return true;
        }
        return false;
    };
    for (QFormLayout* f : window->findChildren<QFormLayout*>())
        for (int r = 0; r < f->rowCount(); ++r) {
            QLayoutItem* field = f->itemAt(r, QFormLayout::FieldRole);
            QLayoutItem* label = f->itemAt(r, QFormLayout::LabelRole);
            if (!field || !label || !(field->widget() == editor || holds(field->layout()))) continue;
            if (auto* l = qobject_cast<QLabel*>(label->widget())) return labelText(l->text());
        }
    return QString();
}

// A null ds matches any dataset. A null a gives false, so callers can pass the result of a
// dynamic_cast directly.
bool shows(DataAware* a, const zdb::Dataset* ds, const QString& field)
{
    return a && (!ds || a->dataLink().dataset() == ds) &&
           a->dataLink().fieldName().compare(field, Qt::CaseInsensitive) == 0;
}

}  // namespace

// An empty result means no caption was found, and nameField() then keeps the one the error already
// has.
QString fieldCaption(QObject* context, const zdb::Dataset* ds, const QString& field)
{
    QObject* o = context;
    while (o && !o->isWidgetType()) o = o->parent();
    if (!o) return QString();
    auto* near = static_cast<QWidget*>(o);
    // The editor that holds the value first, then any editor or grid column
    // of the window that shows the field.
    if (shows(dynamic_cast<DataAware*>(near), ds, field))
        if (const QString c = editorCaption(near); !c.isEmpty()) return c;
    QWidget* window = near->window();
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    // findChildren() leaves out the window itself, which may be the widget looked for.
    widgets.prepend(window);
    for (QWidget* w : widgets)
        if (shows(dynamic_cast<DataAware*>(w), ds, field))
            if (const QString c = editorCaption(w); !c.isEmpty()) return c;
    // A second pass, so that an editor's label anywhere in the window wins over a column title.
    for (QWidget* w : widgets) {
        auto* g = qobject_cast<DataGrid*>(w);
        if (!g) continue;
        if (ds && g->dataset() != ds) continue;
        const int col = g->columnIndex(field);
        if (col < 0 || !g->gridModel()) continue;
        const QString c = labelText(g->gridModel()->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString());
        if (!c.isEmpty()) return c;
    }
    return QString();
}

void installWindowEditCanceller()
{
    setOpenEditCanceller(&cancelWindowEdits);
    setFieldCaptionFinder(&fieldCaption);
}

namespace {

class FileDialogFit : public QObject {
public:
    using QObject::QObject;

protected:
    // Installed on the application, it sees the events of every object, hence the cheap type test
    // first. Returning false lets the event go on to its receiver.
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
        // The panes are found by object name, so a dialog without them, or with another
        // arrangement, is left untouched.
        if (!places || !splitter || splitter->count() < 2 || splitter->indexOf(places) != 0) return;
        const int frame = 2 * places->frameWidth() + places->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        const int needed = places->sizeHintForColumn(0) + frame;
        QList<int> sizes = splitter->sizes();
        if (sizes[0] >= needed) return;
        // Width is moved from the second pane, never below 0: with needed 180, sizes 120 and 500
        // become 180 and 440.
        sizes[1] = std::max(0, sizes[1] - (needed - sizes[0]));
        sizes[0] = needed;
        splitter->setSizes(sizes);
    }
};

}  // namespace

void installFileDialogFit()
{
    // Prevents a second filter on repeated calls. The filter is a child of the application, so the
    // pointer clears with it and a later application gets its own.
    static QPointer<QObject> installed;
    if (installed || !QCoreApplication::instance()) return;
    installed = new FileDialogFit(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(installed);
}

}  // namespace platform
