// The page of the browser control and the settings of its profile. The tool
// loads pages from the web and runs their scripts, on an engine that is years
// behind Chromium's fixes, only to read their tables: a page may build and
// change its tables with its scripts, and may do nothing else that a table
// reader has no use for.
#pragma once

#include <QWebEnginePage>
#include <QWebEngineScript>

class QWebEngineProfile;

namespace quorvane {

// Sets on `profile`, for each of its pages, what a page may not do, and
// leaves out of what it fetches whatever cannot change a table
// (RequestFilter).
void LockProfile(QWebEngineProfile& profile);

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
  // The script `name`.js, for every document and frame of the page, in
  // `world`: page_guard.js in a world of its own, page_storage.js and
  // page_connections.js in the page's.
  static QWebEngineScript DocumentScript(const QString& name, quint32 world);

  enum class Place { Nowhere, Web, Files };
  static Place PlaceOf(const QUrl& url);

  Place place_ = Place::Nowhere;  // where the tool's own last load went
};

}  // namespace quorvane
