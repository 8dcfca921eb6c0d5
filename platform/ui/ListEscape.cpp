#include "platform/ui/ListEscape.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>

namespace platform {

namespace {
// Takes Esc as a key of the open list, so the window's shortcuts are not
// asked; the list closes on it as it always does.
class ListEscapeFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(e)->matches(QKeySequence::Cancel))
            e->accept();
        return false;
    }
};
}  // namespace

void escapeClosesListOnly(QComboBox* box)
{
    // The list's own handling, installed with the list, runs after this one.
    box->view()->installEventFilter(new ListEscapeFilter(box));
}

}  // namespace platform
