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
// error's own text is shown; a value a field refused is always shown in the
// interface language, naming the field by its caption. Before the message, the edit left open by the
// failed handler is cancelled: every dataset in edit or insert state that a
// grid or navigator of the context's window is bound to (cancelOpenEdits),
// then the installed failure hook runs.
//
// The programs' last resort is GuardedApplication (GuardedApplication.h),
// whose notify does the same for an error that escapes any other handler.

#include <QObject>
#include <QString>
#include <concepts>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace zdb { class Dataset; }

namespace platform {

// Turns an error into the text shown to the user.
using ErrorTextFn = std::function<QString(const std::exception&)>;
// Installs the translator (an empty function restores the default) and returns the previous one.
ErrorTextFn setErrorTextTranslator(ErrorTextFn fn);
// The text shown for `e`: the translator's, else e.what().
QString errorText(const std::exception& e);

// The error-to-text table's text for `e` (platform/db/ErrorTable.h) in the
// interface language; empty when the table has no row for it.
QString dbErrorText(const std::exception& e);
// Installs dbErrorText as the translator; both programs do at start.
void installDbErrorTexts();

// Gives a value a field refused (zdb::FieldValueError) the caption its field
// has in the window of `context`: the label of an editor bound to the field,
// or the title of a grid column that shows it. Other errors, and a caption
// already given, are left alone.
void nameField(std::exception& e, QObject* context);
// Set once by the widget side of platform/ui: the caption of `field` of `ds`
// in the window of `context` (empty when it shows none).
using FieldCaptionFinder = QString (*)(QObject* context, const zdb::Dataset* ds, const QString& field);
void setFieldCaptionFinder(FieldCaptionFinder fn);

// Cancels the open edits of the window that holds `context` (a widget or an
// object owned by one): datasets in edit or insert state bound to its grids
// and navigators. Nothing when the context has no window or no grid is
// linked into the program.
void cancelOpenEdits(QObject* context);
// Set once by the widget side of platform/ui (the first grid or editor made).
void setOpenEditCanceller(void (*fn)(QObject* context));

// What runGuarded does after an error left a handler: cancels the open edits,
// runs the failure hook and shows `text` (never raises).
void reportGuardedFailure(QObject* context, const QString& text);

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

// The same for a member function of `receiver` (which is also the context),
// called with the signal's arguments or a leading part of them.
template <typename Sender, typename Signal, typename Receiver, typename R, typename Class, typename... Args>
    requires std::is_base_of_v<Class, Receiver>
QMetaObject::Connection connectGuarded(const Sender* sender, Signal signal, Receiver* receiver,
                                       R (Class::*slot)(Args...), Qt::ConnectionType type = Qt::AutoConnection)
{
    return QObject::connect(
        sender, signal, receiver,
        [receiver, slot](auto&&... args)
            requires std::invocable<decltype(slot), Receiver*, decltype(args)...>
        { runGuarded(receiver, [&] { std::invoke(slot, receiver, std::forward<decltype(args)>(args)...); }); },
        type);
}

}  // namespace platform
