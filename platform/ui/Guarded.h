#pragma once
// The guarded path of every event handler: whatever a handler throws is shown
// through the message service and never leaves the handler, so no exception
// reaches Qt's event loop.
//
//   platform::connectGuarded(button, &QPushButton::clicked, this, [this] { Zapisz(); });
//   platform::runGuarded(this, [&] { ... });
//
// zdb::AbortOperation ends a handler silently. Other errors are turned into the
// user's text by the installed error translator (the program installs one that
// maps constraint and permission errors to translated texts); without one the
// error's own text is shown.

#include <QObject>
#include <QString>
#include <concepts>
#include <exception>
#include <functional>
#include <utility>

namespace platform {

// Turns an error into the text shown to the user.
using ErrorTextFn = std::function<QString(const std::exception&)>;
// Installs the translator (an empty function restores the default) and returns the previous one.
ErrorTextFn setErrorTextTranslator(ErrorTextFn fn);
// The text shown for `e`: the translator's, else e.what().
QString errorText(const std::exception& e);

// Called after a handler failed, with the handler's context object, before the
// message is shown (forms use it to cancel their open edit). Returns the previous hook.
using GuardedFailureFn = std::function<void(QObject* context)>;
GuardedFailureFn setGuardedFailureHook(GuardedFailureFn fn);

// Runs `f`. Returns true when it ended normally; false when it threw (the error
// has then been shown, or silently swallowed for zdb::AbortOperation).
bool runGuarded(QObject* context, const std::function<void()>& f);

// QObject::connect through runGuarded. `f` takes the signal's arguments (or a
// leading part of them, as with QObject::connect).
template <typename Sender, typename Signal, typename F>
QMetaObject::Connection connectGuarded(const Sender* sender, Signal signal, QObject* context, F f,
                                       Qt::ConnectionType type = Qt::AutoConnection)
{
    return QObject::connect(
        sender, signal, context,
        [context, f = std::move(f)](auto&&... args) mutable
            requires std::invocable<F&, decltype(args)...>
        { runGuarded(context, [&] { f(std::forward<decltype(args)>(args)...); }); },
        type);
}

}  // namespace platform
