#pragma once
// Ending a program on SIGINT or SIGTERM as a user's close ends it: every open
// dialog is cancelled, the windows are closed (their close handlers run), the
// event loops end and the program goes on to detach from its database, which
// the database client library would otherwise have closed under it.

namespace platform {

// Takes over both signals from the database client library for the
// application. Call once, after the QApplication exists.
void closeApplicationOnSignal();
// True once a signal asked the program to end: close handlers skip questions.
bool closingOnSignal();

}  // namespace platform
