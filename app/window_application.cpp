#include "app/window_application.h"

#include <QApplication>

namespace quorvane {

QIcon ApplicationIcon() {
  // The drawing itself, for Qt's SVG support when it is there, and pictures
  // of it in the common sizes for when it is not.
  QIcon builtIn(QStringLiteral(":/quorvane/quorvane.svg"));
  for (int size : {16, 24, 32, 48, 64, 128, 256})
    builtIn.addFile(QStringLiteral(":/quorvane/icons/quorvane_%1.png").arg(size), QSize(size, size));
  return QIcon::fromTheme(QStringLiteral("quorvane"), builtIn);
}

void SetUpWindowApplication() {
  QGuiApplication::setDesktopFileName(QStringLiteral(QUORVANE_APP_ID));  // its desktop entry
  QApplication::setWindowIcon(ApplicationIcon());
}

}  // namespace quorvane
