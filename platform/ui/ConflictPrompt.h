#pragma once
// What the user is told when a save meets a row that another user changed or
// deleted since this workstation read it: the database layer refuses the
// post, and this asks whether to read the row again (changed) or says the
// row is gone and has the list read again (deleted). Installed with the
// first message service, so every program and test has it.

namespace platform {

void installConflictPrompt();

}  // namespace platform
