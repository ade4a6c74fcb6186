// A page on the real engine, driven step by step for a benchmark: each call
// returns once the engine has answered.
#pragma once

#include <QEventLoop>
#include <QObject>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>

namespace quorvane::bench {

// Loads `url` and waits for the load to end, however it ends.
inline void Load(QWebEnginePage& page, const QString& url) {
  QEventLoop loaded;
  QObject::connect(&page, &QWebEnginePage::loadFinished, &loaded, &QEventLoop::quit);
  page.load(QUrl(url));
  loaded.exec();
}

// Runs `script` in `world` and waits for its result.
inline QVariant RunScript(QWebEnginePage& page, const QString& script, quint32 world) {
  QVariant result;
  QEventLoop done;
  page.runJavaScript(script, world, [&](const QVariant& value) {
    result = value;
    done.quit();
  });
  done.exec();
  return result;
}

}  // namespace quorvane::bench
