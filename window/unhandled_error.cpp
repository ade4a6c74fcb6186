#include "window/unhandled_error.h"

#include <QApplication>
#include <QMessageBox>

#include "window/messages.h"

namespace quorvane {

void ShowErrorAndQuit(const Error& error) {
  QMessageBox::critical(
      QApplication::activeWindow(), QApplication::applicationName(),
      RunTimeErrorHeading(error.number()) + QStringLiteral("\n\n") + QString::fromStdString(error.description()));
  // Queued, so that it also ends an event loop that has yet to start.
  QMetaObject::invokeMethod(
      qApp, [] { QCoreApplication::exit(EXIT_FAILURE); }, Qt::QueuedConnection);
}

}  // namespace quorvane
