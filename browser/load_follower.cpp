#include "browser/load_follower.h"

#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <utility>

#include "browser/engine_process.h"
#include "browser/engine_version.h"
#include "browser/loaded_places.h"
#include "browser/waits.h"

namespace quorvane {
namespace {

LoadFailure Failure(const QWebEngineLoadingInfo& info) {
  LoadFailure failure;
  failure.address = info.url();
  failure.code = info.errorCode();
  failure.detail = info.errorString();
  if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus)
    failure.kind = LoadFailure::Kind::Stopped;
  else if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
    failure.kind = LoadFailure::Kind::HttpStatus;
  return failure;
}

RendererEnd::Kind EndKind(QWebEnginePage::RenderProcessTerminationStatus status) {
  switch (status) {
    case QWebEnginePage::NormalTerminationStatus:
      return RendererEnd::Kind::Normal;
    case QWebEnginePage::AbnormalTerminationStatus:
      return RendererEnd::Kind::Abnormal;
    case QWebEnginePage::CrashedTerminationStatus:
      return RendererEnd::Kind::Crashed;
    case QWebEnginePage::KilledTerminationStatus:
      return RendererEnd::Kind::Killed;
  }
  return RendererEnd::Kind::Abnormal;
}

}  // namespace

LoadFollower::LoadFollower(QWebEnginePage* page, QObject* parent) : QObject(parent), page_(page) {
  connect(page_, &QWebEnginePage::loadingChanged, this, &LoadFollower::OnLoadingChanged);
  connect(page_, &QWebEnginePage::renderProcessTerminated, this, &LoadFollower::OnRendererEnded);
  connect(page_->profile(), &QWebEngineProfile::downloadRequested, this, &LoadFollower::OnDownload);
  downloadWait_.setSingleShot(true);
  connect(&downloadWait_, &QTimer::timeout, this, &LoadFollower::TellStoppedLoad);
}

void LoadFollower::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
  if (shown_ == Shown::NoRenderer && info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
    return;  // the load that the renderer's end cut off, which RendererEnded told
  if (moveRefused_ && OnRefusedMove(info)) return;
  switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
      TellStoppedLoad();
      downloadType_.reset();
      if (shown_ != Shown::Loading) beforeLoad_ = shown_;
      shown_ = Shown::Loading;
      emit LoadStarted();
      return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
      // about:blank and the like replace the page without the control being
      // asked: they are not read, and the last document stands.
      if (PlaceOf(info.url()) == Place::Nowhere) {
        shown_ = Shown::Error;
        shownFailure_ = LoadFailure{LoadFailure::Kind::Refused, 0, {}, info.url()};
        emit LoadFailed(*shownFailure_);
        return;
      }
      shown_ = Shown::Page;
      shownFailure_.reset();
      emit PageShown();
      return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
      // Cut short, as when a link turns into a download: the page shown is
      // still the one it showed, read as before if it was one that loaded.
      // When the address is a file that the engine would download, the
      // download is asked for about the time of the stop, before or after
      // it: the stop is told once it is in, or once it has had time to come
      // on a loaded machine.
      shown_ = beforeLoad_ == Shown::Page ? Shown::Page : Shown::Error;
      stoppedLoad_ = Failure(info);
      if (downloadType_) {
        TellDownload();
        return;
      }
#if QUORVANE_ENGINE_TELLS_A_STOP_FOR_A_DOWNLOAD
      if (!info.isDownload()) {
        TellStoppedLoad();
        return;
      }
#endif
      downloadWait_.start(CurrentWaits().downloadWait);
      return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
      // The control shows an error page now, which is not read.
      shown_ = Shown::Error;
      shownFailure_ = Failure(info);
      emit LoadFailed(Failure(info));
      return;
  }
}

bool LoadFollower::OnRefusedMove(const QWebEngineLoadingInfo& info) {
  switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
      return true;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
      // The engine tells the refused move's end as the stop of the page's
      // load, if one ran, and tells no more of that load: the page is read
      // as it is now.
      moveRefused_ = false;
      if (shown_ == Shown::Loading) {
        shown_ = Shown::Page;
        shownFailure_.reset();
        emit PageShown();
      }
      return true;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus:
      moveRefused_ = false;
      return false;
  }
  return false;
}

void LoadFollower::OnRendererEnded(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
  shown_ = Shown::NoRenderer;
  TellStoppedLoad();
  emit RendererEnded({EndKind(status), exitCode, MemoryMapLimit(), !LaysOutLargePagesInFewMappings()});
}

void LoadFollower::OnDownload(QWebEngineDownloadRequest* download) {
  // Left as it is, the download is cancelled.
  if (download->page() != page_ || (!stoppedLoad_ && shown_ != Shown::Loading)) return;
  downloadType_ = download->mimeType();
  if (stoppedLoad_) TellDownload();
}

void LoadFollower::TellDownload() {
  stoppedLoad_->kind = LoadFailure::Kind::NotAPage;
  stoppedLoad_->code = 0;
  stoppedLoad_->detail = *downloadType_;
  TellStoppedLoad();
}

void LoadFollower::TellStoppedLoad() {
  downloadWait_.stop();
  const std::optional<LoadFailure> stopped = std::exchange(stoppedLoad_, std::nullopt);
  if (!stopped) return;
  if (shown_ == Shown::Error) shownFailure_ = stopped;
  emit LoadFailed(*stopped);
}

}  // namespace quorvane
