// A command button as the window's controls are meant to behave: while it
// has the focus, Enter presses it as Space does. It is never a default
// button: Enter pressed elsewhere in the window does not reach it.
#pragma once

#include <QPushButton>

namespace quorvane {

class CommandButton final : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace quorvane
