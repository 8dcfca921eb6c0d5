#pragma once
// Esc on an open drop-down list.

class QComboBox;

namespace platform {

// Esc on the open list of `box` closes the list only: a shortcut of the
// window on Esc (one that closes the window) does not see that key.
void escapeClosesListOnly(QComboBox* box);

}  // namespace platform
