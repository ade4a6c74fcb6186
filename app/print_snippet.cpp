#include "app/print_snippet.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <cerrno>
#include <cstring>

#include "app/standard_error.h"
#include "browser/web_engine_browser.h"
#include "document/run_handler.h"
#include "snippet/choice_list.h"
#include "snippet/vote_snippet.h"
#include "window/messages.h"

namespace quorvane {
namespace {

// Standard error carries the outcome alone: Qt's notes on a display without
// OpenGL and the like are left out, its errors are not.
void OnlyErrors(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    std::fprintf(ToolErrors(), "%s\n", VisibleControls(message.toUtf8()).constData());
    std::fflush(ToolErrors());
  }
}

}  // namespace

bool WriteAll(std::FILE* out, const QByteArray& bytes) {
  const std::size_t size = static_cast<std::size_t>(bytes.size());
  return std::fwrite(bytes.constData(), 1, size, out) == size && std::fflush(out) == 0;
}

ExitStatus PrintPage(WebBrowser& browser, const QString& address, const PrintWait& wait, std::FILE* out,
                     std::FILE* err) {
  // The first outcome ends the run, with its complaint if it has one;
  // whatever comes after it is ignored, and not told.
  QEventLoop loop;
  bool done = false;
  ExitStatus status = ExitStatus::Done;
  // Each line tells what the page, its address or the engine said: shown
  // with its control characters escaped, it stays one line and cannot speak
  // to the terminal.
  auto say = [&](const QString& line) { WriteToolLine(err, line.toUtf8()); };
  auto finish = [&](ExitStatus outcome, const QString& complaint = {}) {
    if (done) return;
    done = true;
    if (!complaint.isEmpty()) say(complaint);
    status = outcome;
    loop.quit();
  };

  // Each move of the load starts the wait without one anew.
  QTimer still;
  still.setSingleShot(true);
  const auto moved = [&] {
    if (!wait.timeoutSeconds && !done) still.start(static_cast<int>(wait.stillSeconds * 1000));
  };
  QObject::connect(&still, &QTimer::timeout, &loop,
                   [&] { finish(ExitStatus::TimedOut, StalledLine(wait.stillSeconds, address)); });
  QObject::connect(&browser, &WebBrowser::LoadAdvanced, &loop, moved);
  QObject::connect(&browser, &WebBrowser::ProgressChange, &loop, [&](qint32 progress, qint32 progressMax) {
    moved();
    if (progress != progressMax || done) return;
    const auto scanFailed = [&](const Error& error) {
      finish(ExitStatus::Failed,
             RunTimeErrorHeading(error.number()) + u' ' + QString::fromStdString(error.description()));
    };
    RunHandler(scanFailed, [&] {
      const ChoiceScan scan = ScanChoices(browser.Document().get());
      const std::u16string snippet = BuildVoteSnippet(scan.list);
      if (!WriteAll(out, QString::fromStdU16String(snippet).toUtf8())) {
        const int error = errno;
        finish(
            ExitStatus::WriteFailed,
            QStringLiteral("記法を標準出力に書けませんでした: %1").arg(QString::fromLocal8Bit(std::strerror(error))));
        return;
      }
      // The markup is the product, written whatever the notices say.
      for (const QString& notice : ChoiceNotices(scan.report)) say(notice);
      finish(ExitStatus::Done);
    });
  });
  QObject::connect(&browser, &WebBrowser::LoadFailed, &loop, [&](const LoadFailure& failure) {
    finish(ExitStatus::LoadFailed, CannotLoadLine(address, LoadFailureReason(failure)));
  });
  QObject::connect(&browser, &WebBrowser::RendererEnded, &loop, [&](const RendererEnd& end) {
    finish(ExitStatus::LoadFailed, CannotLoadLine(address, RendererEndedText(end)));
  });
  if (wait.timeoutSeconds)
    QTimer::singleShot(static_cast<int>(*wait.timeoutSeconds * 1000), &loop,
                       [&] { finish(ExitStatus::TimedOut, TimedOutLine(*wait.timeoutSeconds, address)); });
  moved();

  browser.Navigate(address);
  if (!done) loop.exec();
  return status;
}

ExitStatus PrintSnippet(int& argc, char** argv, const QString& address, const PrintWait& wait, bool engineOutput) {
  // No window, so no display: whatever platform a desktop profile left in the
  // environment (xcb or wayland under cron or ssh), the page is drawn off
  // screen.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (!engineOutput) KeepStandardErrorForTheTool();
  qInstallMessageHandler(OnlyErrors);
  QApplication app(argc, argv);
  // Shown, though never on a screen: the engine lays a page out at the size
  // of a view that is shown, and the 6.10 engine at none at all in one never
  // shown, where the page would see a window of 0 x 0.
  WebEngineBrowser browser;
  browser.setAttribute(Qt::WA_DontShowOnScreen);
  browser.show();
  return PrintPage(browser, address, wait, stdout, ToolErrors());
}

}  // namespace quorvane
