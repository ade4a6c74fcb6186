// A key press as the output box's key-down handler takes it: the key's code
// (65 for A, whatever Shift and Caps Lock) and the shift state.
#pragma once

#include <QKeyEvent>

namespace quorvane {

struct KeyDown {
  enum Shift : qint16 { ShiftMask = 1, CtrlMask = 2, AltMask = 4 };
  qint16 keyCode;  // 0 for keys without a code of their own
  qint16 shift;
};

KeyDown ToKeyDown(const QKeyEvent& event);

}  // namespace quorvane
