#include "window/command_button.h"

#include <QKeyEvent>

namespace quorvane {

void CommandButton::keyPressEvent(QKeyEvent* event) {
  // Enter alone, from either key; held down it presses once, as Space does.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    if (!event->isAutoRepeat()) click();
    event->accept();
    return;
  }
  QPushButton::keyPressEvent(event);
}

}  // namespace quorvane
