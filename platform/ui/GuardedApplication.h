#pragma once
// The application object of both programs. Its notify is the last resort of
// the guarded path: an error that escapes an event handler not connected
// through connectGuarded is shown as runGuarded shows it (the open edit of the
// receiver's window cancelled first) and the program keeps running.

#include <QApplication>
#include <functional>

namespace zdb { class Dataset; }

namespace platform {

class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// What GuardedApplication::notify does around `deliver` (which delivers the
// event as QApplication does): its result, or false after an error was shown.
bool deliverGuarded(QObject* receiver, const std::function<bool()>& deliver);

// The open-edit canceller of the guarded path, for windows of widgets:
// datasets in edit or insert state bound to a DataGrid or DbNavigator of the
// window that holds `context` are cancelled (a record edited only through
// data-aware editors is left to the dialog's OK and Anuluj).
void cancelWindowEdits(QObject* context);
// The caption of `field` of `ds` (any dataset when null) in the window that
// holds `context`: the label of the data-aware editor bound to it (its buddy
// label, or its label in a form layout), else the title of a grid column
// showing it; empty when the window shows none.
QString fieldCaption(QObject* context, const zdb::Dataset* ds, const QString& field);
// Installs cancelWindowEdits as the guarded path's canceller and fieldCaption
// as its caption finder (idempotent).
void installWindowEditCanceller();

// Makes every file dialog of Qt's own kind, as it is shown, give its list of
// places ("Computer", the home folder) the width of their names (idempotent).
void installFileDialogFit();

}  // namespace platform
