#pragma once
// Starting other programs (the web browser, the mail client, a program a link
// names). The database client library blocks SIGINT, SIGTERM and SIGHUP in
// this program's threads, and a child inherits the mask of the thread that
// starts it: a child started naively could then not be stopped with Ctrl+C or
// kill. Children started here get no blocked signal and every signal at its
// default disposition.

#include <QString>
#include <QStringList>

class QUrl;

// Starts `program` (a path, or a name looked up in PATH) with `arguments`,
// detached: in a session of its own, not waited for. False when it cannot be
// started (not found, not executable); `pid` (when given) gets its process id.
bool StartProgram(const QString& program, const QStringList& arguments, qint64* pid = nullptr);

// Opens `url` with the desktop's program for it (xdg-open): a web address in
// the browser, "mailto:" in the mail client, a file in its viewer.
bool OpenUrlExternally(const QUrl& url);

// For a child started by QProcess::start: call from its child process modifier
// (it is async-signal-safe) to give the child an empty signal mask and default
// dispositions.
void ResetSignalsInChild();
