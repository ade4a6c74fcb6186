// Follows the main-frame loads of a QWebEnginePage: what each one came to (a
// page, an error page, a stop, a download, a refused move of the page's own)
// and the end of the renderer, as what the page now shows. PageReader reads
// what it shows.
#pragma once

#include <QObject>
#include <QTimer>
#include <QWebEnginePage>
#include <optional>

#include "browser/web_browser.h"

class QWebEngineDownloadRequest;
class QWebEngineLoadingInfo;

namespace quorvane {

class LoadFollower final : public QObject {
  Q_OBJECT

 public:
  // What the page shows, as far as reading it goes.
  enum class Shown {
    Nothing,     // no load has succeeded yet
    Loading,     // a main-frame load runs
    Page,        // the page of a load that succeeded: it is read
    Error,       // the error page of a failed load: the last document stands
    NoRenderer,  // the renderer ended: nothing is left to read
  };

  // Follows the loads of `page`, which must outlive the follower's use of it.
  explicit LoadFollower(QWebEnginePage* page, QObject* parent = nullptr);

  Shown Showing() const { return shown_; }

  // As WebBrowser::ShownFailure says.
  std::optional<quorvane::LoadFailure> ShownFailure() const { return shownFailure_; }

  // The page's own move of its main frame was refused: the load that the
  // engine then tells as started and stopped is none, and the page's own
  // load goes on.
  void MoveRefused() { moveRefused_ = true; }

 signals:
  // A main-frame load started: the document shown goes.
  void LoadStarted();
  // A main-frame load showed a page to read.
  void PageShown();
  // A main-frame load failed or was cut short.
  void LoadFailed(const quorvane::LoadFailure& failure);
  // The renderer ended.
  void RendererEnded(const quorvane::RendererEnd& end);

 private:
  void OnLoadingChanged(const QWebEngineLoadingInfo& info);
  // Handles what the engine tells of a refused move; false when `info` is
  // not of it.
  bool OnRefusedMove(const QWebEngineLoadingInfo& info);
  void OnRendererEnded(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);
  void OnDownload(QWebEngineDownloadRequest* download);
  // Tells the stopped load as the download of downloadType_.
  void TellDownload();
  void TellStoppedLoad();

  QWebEnginePage* page_;
  Shown shown_ = Shown::Nothing;
  Shown beforeLoad_ = Shown::Nothing;                  // what a load cut short leaves shown
  std::optional<quorvane::LoadFailure> shownFailure_;  // whose error page is shown
  bool moveRefused_ = false;                           // until the engine has told the refused move's stop
  // A main-frame load that was stopped, told once the engine has said
  // whether it became a download, or after the download wait (Waits).
  std::optional<LoadFailure> stoppedLoad_;
  std::optional<QString> downloadType_;  // of the download that the load under way became
  QTimer downloadWait_;
};

}  // namespace quorvane
