#pragma once
// Runs a step on a modal dialog from inside its own event loop.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>

namespace testing_support {

// Runs `f` on the modal dialog of type T once it is shown (queued before the
// call that shows it).
template <class T> void gdyPokazany(std::function<void(T&)> f)
{
    QTimer::singleShot(0, [f] {
        auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        f(*d);
    });
}

}  // namespace testing_support
