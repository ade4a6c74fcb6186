// Enter on a focused command button presses it, as Space does, as the
// window's controls are meant to behave. The button does not become a
// default button: Enter pressed elsewhere in the window never reaches it.
#pragma once

#include <QPushButton>

namespace quorvane {

// From now on, for the life of `button`.
void PressOnEnter(QPushButton& button);

}  // namespace quorvane
