#include "window/press_on_enter.h"

#include <QKeyEvent>

namespace quorvane {
namespace {

class EnterPresses final : public QObject {
 public:
  explicit EnterPresses(QPushButton& button) : QObject(&button), button_(button) {}

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Enter alone, from either key; held down it presses once, as Space does.
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    if (!key->isAutoRepeat()) button_.click();
    return true;
  }

 private:
  QPushButton& button_;
};

}  // namespace

void PressOnEnter(QPushButton& button) { button.installEventFilter(new EnterPresses(button)); }

}  // namespace quorvane
