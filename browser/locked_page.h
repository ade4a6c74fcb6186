// The page of the browser control, on a profile that LockProfile set: what
// the page itself may ask for, and where it may go.
#pragma once

#include <QWebEnginePage>

#include "browser/loaded_places.h"

namespace quorvane {

// A page that opens no window, dialog or file chooser, whose every request
// for a permission is denied, and whose own navigations stay on the web
// (http, https) when the tool loaded it from there; one that the tool loaded
// from a file stays where it is.
class LockedPage final : public QWebEnginePage {
  Q_OBJECT

 public:
  explicit LockedPage(QWebEngineProfile* profile, QObject* parent = nullptr);

 signals:
  // The page's own move of its main frame to `url` was refused: it stays.
  void NavigationRefused(const QUrl& url);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
  QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override { return {}; }
  // What its scripts say or log stays out of the tool's output.
  void javaScriptAlert(const QUrl&, const QString&) override {}
  bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
  bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

 private:
  Place place_ = Place::Nowhere;  // where the tool's own last load went
};

}  // namespace quorvane
