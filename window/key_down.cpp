/*
 * Turns a Qt key press into a numeric key code and a bit mask of the modifiers held. ToKeyDown
 * builds the mask and takes the code from KeyCode, which tries letters and digits, then function
 * keys, then a table.
 */
#include "window/key_down.h"

#include <utility>

namespace quorvane {
namespace {

qint16 KeyCode(int key) {
  // Letters and digits keep their upper-case ASCII code.
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return static_cast<qint16>(key);
  // Qt numbers F1 to F24 without gaps, so the offset carries over: F1 gives 112, F5 gives 116, F24
  // gives 135.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<qint16>(112 + key - Qt::Key_F1);
  // Qt reports Shift+Tab as Key_Backtab and the keypad's Enter apart from Return, so each pair
  // shares one code.
  static constexpr std::pair<int, qint16> kOthers[] = {
      {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},       {Qt::Key_Backtab, 9}, {Qt::Key_Return, 13}, {Qt::Key_Enter, 13},
      {Qt::Key_Shift, 16},    {Qt::Key_Control, 17},  {Qt::Key_Alt, 18},    {Qt::Key_Escape, 27}, {Qt::Key_Space, 32},
      {Qt::Key_PageUp, 33},   {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},    {Qt::Key_Home, 36},   {Qt::Key_Left, 37},
      {Qt::Key_Up, 38},       {Qt::Key_Right, 39},    {Qt::Key_Down, 40},   {Qt::Key_Insert, 45}, {Qt::Key_Delete, 46}};
  for (const auto& [qtKey, code] : kOthers)
    if (qtKey == key) return code;
  return 0;
}

}  // namespace

KeyDown ToKeyDown(const QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  qint16 shift = 0;
  if (modifiers & Qt::ShiftModifier) shift |= KeyDown::ShiftMask;
  if (modifiers & Qt::ControlModifier) shift |= KeyDown::CtrlMask;
  if (modifiers & Qt::AltModifier) shift |= KeyDown::AltMask;
  return {KeyCode(event.key()), shift};
}

}  // namespace quorvane
