#pragma once
// What every program of the system installs before its first window, and every
// test binary that links common installs in its main, so that the widgets of
// platform/ui behave as the user sees them:
// - texts translated through the language file, in UiLanguageCode;
// - numbers and money shown and read in the program's formats;
// - the error-to-text table of the guarded path (platform::installDbErrorTexts):
//   refusals of the database in the user's words.
// The message service is not among them (a program installs the Qt one, a test
// a recording one).

void InstallProgramServices();
