#pragma once
// Ending a program on SIGINT, SIGTERM or SIGHUP as a user's close ends it: every open
// dialog is cancelled, the windows are closed (their close handlers run), the
// event loops end and the program goes on to detach from its database, which
// the database client library would otherwise have closed under it.

namespace platform {

// Takes over these signals from the database client library for the
// application. Call once, after the QApplication exists.
//
// On the first signal nothing is asked: windows with unsaved edits roll them
// back (close handlers look at closingOnSignal), and should the close not be
// done within the grace (1.8 s) the program ends anyway. A second signal ends
// the program at once. Either way what was not committed is not saved.
void closeApplicationOnSignal();
// True once a signal asked the program to end: close handlers skip questions
// and roll unsaved edits back.
bool closingOnSignal();
// The grace of the first signal, in milliseconds (for tests).
void setSignalCloseGrace(int ms);

}  // namespace platform
