#include "window/unhandled_error.h"

#include <QApplication>
#include <QMessageBox>

namespace quorvane {

void ShowErrorAndQuit(const Error& error) {
  QMessageBox::critical(
      QApplication::activeWindow(), QApplication::applicationName(),
      QStringLiteral("実行時エラー '%1':\n\n%2").arg(error.number()).arg(QString::fromStdString(error.description())));
  // Queued, so that it also ends an event loop that has yet to start.
  QMetaObject::invokeMethod(
      qApp, [] { QCoreApplication::exit(EXIT_FAILURE); }, Qt::QueuedConnection);
}

}  // namespace quorvane
