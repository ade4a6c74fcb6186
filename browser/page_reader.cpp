#include "browser/page_reader.h"

#include <QFile>
#include <QPointer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <utility>

#include "browser/engine_process.h"
#include "browser/engine_version.h"
#include "document/error.h"
#include "document/table_snapshot.h"

namespace quorvane {
namespace {

QString ReadResource(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) qFatal("missing resource %s", qPrintable(path));
  return QString::fromUtf8(file.readAll());
}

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

// The places whose pages the control reads: the web, and files.
bool IsReadable(const QUrl& url) {
  const QString scheme = url.scheme();
  return scheme == u"http" || scheme == u"https" || scheme == u"file";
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

QWebEngineScript PageReader::TableReaderScript() {
  QWebEngineScript script;
  script.setName(QStringLiteral("table_reader"));
  script.setSourceCode(ReadResource(QStringLiteral(":/quorvane/table_reader.js")));
  script.setWorldId(kWorld);
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setRunsOnSubFrames(false);
  return script;
}

QString PageReader::ReadCall() { return QStringLiteral("quorvaneTableReader.read()"); }

PageReader::PageReader(QWebEnginePage* page, QObject* parent) : QObject(parent), page_(page) {
  page_->scripts().insert(TableReaderScript());
  connect(page_, &QWebEnginePage::loadingChanged, this, &PageReader::OnLoadingChanged);
  connect(page_, &QWebEnginePage::renderProcessTerminated, this, &PageReader::OnRendererEnded);
  connect(page_->profile(), &QWebEngineProfile::downloadRequested, this, &PageReader::OnDownload);
  downloadWait_.setSingleShot(true);
  downloadWait_.setInterval(kDownloadWait);
  connect(&downloadWait_, &QTimer::timeout, this, &PageReader::TellStoppedLoad);
  pressWait_.setSingleShot(true);
  connect(&pressWait_, &QTimer::timeout, this, &PageReader::GiveUpWaiting);
  watch_.setInterval(kWatchInterval);
  connect(&watch_, &QTimer::timeout, this, &PageReader::WatchLoad);
  connect(page_, &QWebEnginePage::loadProgress, this, [this] { progressed_ = true; });
}

void PageReader::ReadDocument() {
  switch (shown_) {
    case Shown::Page:
      // A read under way answers this press too; each press waits its own
      // while for it.
      read_.press = true;
      pressWait_.start(AnswerBound(lastRead_));
      if (!read_.running) StartRead();
      return;
    case Shown::NoRenderer:
      emit ReadFailed(ReadFailure::RendererEnded);
      return;
    case Shown::Nothing:
    case Shown::Loading:
    case Shown::Error:
      emit DocumentRead(document_);
      return;
  }
}

void PageReader::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
  if (shown_ == Shown::NoRenderer && info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
    return;  // the load that the renderer's end cut off, which RendererEnded told
  if (moveRefused_ && OnRefusedMove(info)) return;
  switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
      // The last document stands until this load ends; a read of the page
      // that goes would never answer.
      ++load_;
      TellStoppedLoad();
      downloadType_.reset();
      EndReadingWithLastDocument();
      if (shown_ != Shown::Loading) beforeLoad_ = shown_;
      shown_ = Shown::Loading;
      progressed_ = true;
      probing_ = false;  // a look into the document that goes may never answer
      watch_.start();
      return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
      // about:blank and the like replace the page without the control being
      // asked: they are not read, and the last document stands.
      if (!IsReadable(info.url())) {
        shown_ = Shown::Error;
        shownFailure_ = LoadFailure{LoadFailure::Kind::Refused, 0, {}, info.url()};
        emit LoadFailed(*shownFailure_);
        return;
      }
      shown_ = Shown::Page;
      shownFailure_.reset();
      read_.ready = true;
      StartRead();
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
      downloadWait_.start();
      return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
      // The control shows an error page now, which is not read.
      shown_ = Shown::Error;
      shownFailure_ = Failure(info);
      emit LoadFailed(Failure(info));
      return;
  }
}

bool PageReader::OnRefusedMove(const QWebEngineLoadingInfo& info) {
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
        read_.ready = true;
        StartRead();
      }
      return true;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus:
      moveRefused_ = false;
      return false;
  }
  return false;
}

void PageReader::OnRendererEnded(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
  // A read under way never answers.
  ++load_;
  shown_ = Shown::NoRenderer;
  pressWait_.stop();
  watch_.stop();
  probing_ = false;
  TellStoppedLoad();
  const bool pressWaits = std::exchange(read_, ReadUnderWay{}).press;
  if (pressWaits) emit ReadFailed(ReadFailure::RendererEnded);
  emit RendererEnded({EndKind(status), exitCode, MemoryMapLimit(), !LaysOutLargePagesInFewMappings()});
}

void PageReader::OnDownload(QWebEngineDownloadRequest* download) {
  // Left as it is, the download is cancelled.
  if (download->page() != page_ || (!stoppedLoad_ && shown_ != Shown::Loading)) return;
  downloadType_ = download->mimeType();
  if (stoppedLoad_) TellDownload();
}

void PageReader::TellDownload() {
  stoppedLoad_->kind = LoadFailure::Kind::NotAPage;
  stoppedLoad_->code = 0;
  stoppedLoad_->detail = *downloadType_;
  TellStoppedLoad();
}

void PageReader::TellStoppedLoad() {
  downloadWait_.stop();
  const std::optional<LoadFailure> stopped = std::exchange(stoppedLoad_, std::nullopt);
  if (!stopped) return;
  if (shown_ == Shown::Error) shownFailure_ = stopped;
  emit LoadFailed(*stopped);
}

void PageReader::StartRead() {
  read_.running = true;
  readTime_.start();
  const std::uint64_t load = load_;
  // The page runs what it is asked to in turn: once this is answered, the
  // read runs, however long the page's own scripts held it up.
  page_->runJavaScript(QStringLiteral("0"), kWorld, [reader = QPointer(this), load](const QVariant&) {
    if (!reader || load != reader->load_ || !reader->read_.running) return;
    reader->read_.begun = true;
    emit reader->Advanced();
  });
  // A page deleted with the read under way answers it with nothing, after
  // its reader may have gone.
  page_->runJavaScript(ReadCall(), kWorld, [reader = QPointer(this), load](const QVariant& result) {
    if (reader) reader->OnRead(load, result);
  });
}

void PageReader::OnRead(std::uint64_t load, const QVariant& result) {
  if (load != load_) return;  // a read of a document that is gone
  const auto waiting = std::exchange(read_, ReadUnderWay{});
  lastRead_ = std::chrono::milliseconds(readTime_.elapsed());
  pressWait_.stop();
  bool usable = true;
  try {
    if (result.typeId() != QMetaType::QString) throw Error(ErrorCode::Internal, "no table snapshot");
    const QString text = result.toString();
    document_ = std::make_shared<const MemoryDocument>(
        ReadTableSnapshot(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), text.size())));
  } catch (const std::exception& error) {
    qWarning("the page's tables could not be read: %s", error.what());
    usable = false;
  }
  if (waiting.ready) {
    if (usable)
      emit Ready();
    else
      emit LoadFailed({LoadFailure::Kind::Unreadable, 0, {}, page_->url()});
  }
  if (waiting.press) {
    if (usable)
      emit DocumentRead(document_);
    else
      emit ReadFailed(ReadFailure::Unusable);
  }
}

void PageReader::GiveUpWaiting() {
  if (!std::exchange(read_.press, false)) return;
  emit ReadFailed(ReadFailure::NoAnswer);
}

void PageReader::WatchLoad() {
  // A read that runs is the tool's own work, which ends in a time that the
  // page's size sets: it moves on until it answers.
  if (std::exchange(progressed_, false) || (read_.running && read_.begun)) emit Advanced();
  if (shown_ != Shown::Loading) {
    if (!read_.running) watch_.stop();
    return;
  }
  if (probing_) return;  // the renderer is busy: the parser, or a script of the page's
  probing_ = true;
  const std::uint64_t load = load_;
  page_->runJavaScript(QStringLiteral("quorvaneTableReader.grown()"), kWorld,
                       [reader = QPointer(this), load](const QVariant& grown) {
                         if (!reader || load != reader->load_) return;
                         reader->probing_ = false;
                         if (grown.toBool() && reader->shown_ == Shown::Loading) emit reader->Advanced();
                       });
}

void PageReader::EndReadingWithLastDocument() {
  pressWait_.stop();
  if (std::exchange(read_, ReadUnderWay{}).press) emit DocumentRead(document_);
}

}  // namespace quorvane
