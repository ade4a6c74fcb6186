// A page on the real engine, driven step by step for a test or a benchmark:
// each call returns once the engine has answered.
#pragma once

#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <memory>
#include <optional>

namespace quorvane::testing {

// Loads `url` and waits for the load to end, however it ends.
inline void Load(QWebEnginePage& page, const QString& url) {
  QEventLoop loaded;
  QObject::connect(&page, &QWebEnginePage::loadFinished, &loaded, &QEventLoop::quit);
  page.load(QUrl(url));
  loaded.exec();
}

// Runs `script` in `world` and waits for its result, for at most `timeoutMs`
// (for ever when negative); nothing when no answer came by then.
inline std::optional<QVariant> RunScript(QWebEnginePage& page, const QString& script, quint32 world,
                                         int timeoutMs = -1) {
  // The answer can come after a wait that gave up, when the page goes: what
  // it writes outlives this call.
  auto answer = std::make_shared<std::optional<QVariant>>();
  QEventLoop done;
  page.runJavaScript(script, world, [answer, loop = QPointer(&done)](const QVariant& value) {
    *answer = value;
    if (loop) loop->quit();
  });
  if (timeoutMs >= 0) QTimer::singleShot(timeoutMs, &done, &QEventLoop::quit);
  if (!answer->has_value()) done.exec();
  return *answer;
}

}  // namespace quorvane::testing
