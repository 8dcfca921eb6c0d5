#pragma once
// Runs a step on a modal dialog from inside its own event loop.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace testing_support {

// Runs `f` on the modal dialog of type T once it is shown (queued before the
// call that shows it). A dialog that `f` and the steps queued after it leave
// open is a failure and is closed, so the test ends instead of waiting.
template <class T> void gdyPokazany(std::function<void(T&)> f)
{
    QTimer::singleShot(0, [f] {
        auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        f(*d);
        QPointer<T> otwarty(d);
        QTimer::singleShot(0, [otwarty] {
            if (!otwarty || !otwarty->isVisible()) return;
            ADD_FAILURE() << "the dialog " << otwarty->metaObject()->className() << " was left open";
            if (auto* dialog = qobject_cast<QDialog*>(otwarty.data())) dialog->reject();
            else otwarty->close();
        });
    });
}

}  // namespace testing_support
