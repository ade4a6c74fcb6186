#include "app/print_snippet.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "page/web_engine_browser.h"
#include "snippet/choice_list.h"
#include "snippet/vote_snippet.h"
#include "window/unhandled_error.h"

namespace quorvane {
namespace {

void Complain(const QString& message) { std::fprintf(stderr, "quorvane: %s\n", qUtf8Printable(message)); }

// Standard error carries the outcome alone: the engine's notes on a display
// without OpenGL and the like are left out, its errors are not.
void OnlyErrors(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qUtf8Printable(message));
}

}  // namespace

int PrintSnippet(int& argc, char** argv, const QString& address, double timeoutSeconds) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(OnlyErrors);
  QApplication app(argc, argv);
  WebEngineBrowser browser;  // never shown

  // The first outcome ends the run; whatever comes after it is ignored.
  bool done = false;
  auto finish = [&](int status) {
    if (done) return;
    done = true;
    app.exit(status);
  };

  QObject::connect(&browser, &WebBrowser::ProgressChange, &app, [&](qint32 progress, qint32 progressMax) {
    if (progress != progressMax || done) return;
    const auto scanFailed = [&](const Error& error) {
      Complain(QStringLiteral("エラー %1: %2").arg(error.number()).arg(QString::fromStdString(error.description())));
      finish(kScanFailed);
    };
    RunHandler(scanFailed, [&] {
      const std::u16string snippet = BuildVoteSnippet(BuildChoiceList(browser.Document().get()));
      const QByteArray bytes = QString::fromStdU16String(snippet).toUtf8();
      std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
      std::fflush(stdout);
      finish(kPrinted);
    });
  });
  QObject::connect(&browser, &WebBrowser::LoadFailed, &app, [&](const QString& reason) {
    Complain(QStringLiteral("ページを読み込めませんでした (%1): %2").arg(address, reason));
    finish(kLoadFailed);
  });
  QTimer::singleShot(static_cast<int>(timeoutSeconds * 1000), &app, [&] {
    Complain(QStringLiteral("%1 秒待ってもページの読み込みが終わりませんでした: %2").arg(timeoutSeconds).arg(address));
    finish(kTimedOut);
  });

  browser.Navigate(address);
  return app.exec();
}

}  // namespace quorvane
