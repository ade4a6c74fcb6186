// What the window's application tells the desktop about itself: the icon of
// its windows and the desktop entry that they belong to.
#pragma once

#include <QIcon>

namespace quorvane {

// The icon of the installed theme named "quorvane", or else the one built
// into the program.
QIcon ApplicationIcon();

// Call once the QApplication exists, before the window is shown.
void SetUpWindowApplication();

}  // namespace quorvane
