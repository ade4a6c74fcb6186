#include "page/web_engine_browser.h"

#include <utility>

#include <QCoreApplication>
#include <QFile>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include "page/error.h"
#include "page/table_snapshot.h"

namespace quorvane {
namespace {

QString ReadResource(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) qFatal("missing resource %s", qPrintable(path));
  return QString::fromUtf8(file.readAll());
}

QWebEngineScript WorldScript(const QString& name, const QString& source) {
  QWebEngineScript script;
  script.setName(name);
  script.setSourceCode(source);
  script.setWorldId(WebEngineBrowser::kScriptWorld);
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setRunsOnSubFrames(false);
  return script;
}

// The page of a control that the user does not look at: its scripts may not
// open dialogs, and what they log stays out of the tool's output.
class QuietPage final : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;

 protected:
  void javaScriptAlert(const QUrl&, const QString&) override {}
  bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
  bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
};

QString FailureReason(const QWebEngineLoadingInfo& info) {
  if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus) return QStringLiteral("読み込みが中断されました");
  if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
    return QStringLiteral("HTTP %1").arg(info.errorCode());
  return info.errorString();
}

}  // namespace

// The one object that the page watch script reaches through the web channel.
class PageWatch final : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 public slots:
  void documentChanged() { emit changed(); }

 signals:
  void changed();
};

const QString& WebEngineBrowser::SnapshotScript() {
  static const QString script = ReadResource(QStringLiteral(":/quorvane/table_snapshot.js"));
  return script;
}

std::shared_ptr<const MemoryDocument> WebEngineBrowser::SnapshotDocument(const QVariant& result) {
  return std::make_shared<const MemoryDocument>(ReadTableSnapshot(result.toString().toStdU16String()));
}

WebEngineBrowser::WebEngineBrowser(QWidget* parent) : WebBrowser(parent) {
  // An off-the-record profile: nothing of the page is kept on disk.
  auto* profile = new QWebEngineProfile(this);
  page_ = new QuietPage(profile, this);
  view_ = new QWebEngineView(this);
  view_->setPage(page_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  setFocusPolicy(Qt::StrongFocus);
  setFocusProxy(view_);

  auto* watch = new PageWatch(this);
  connect(watch, &PageWatch::changed, this, &WebEngineBrowser::OnDocumentChanged);
  auto* channel = new QWebChannel(this);
  channel->registerObject(QStringLiteral("control"), watch);
  page_->setWebChannel(channel, kScriptWorld);
  page_->scripts().insert(WorldScript(QStringLiteral("qwebchannel"), ReadResource(QStringLiteral(":/qtwebchannel/qwebchannel.js"))));
  page_->scripts().insert(WorldScript(QStringLiteral("page_watch"), ReadResource(QStringLiteral(":/quorvane/page_watch.js"))));

  connect(page_, &QWebEnginePage::loadProgress, this, [this](int progress) {
    // The end of a load is told once its snapshot is in.
    if (progress < 100) emit ProgressChange(progress, 100);
  });
  connect(page_, &QWebEnginePage::loadingChanged, this, &WebEngineBrowser::OnLoadingChanged);
}

// The page goes before its profile, which its children would delete first; a
// snapshot that its going cuts short starts no other.
WebEngineBrowser::~WebEngineBrowser() {
  loaded_ = false;
  delete page_;
}

void WebEngineBrowser::Navigate(const QString& address) { page_->load(QUrl(address)); }

std::shared_ptr<const quorvane::Document> WebEngineBrowser::Document() const { return document_; }

void WebEngineBrowser::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
  switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
      // The last snapshot stands until this load ends.
      ++load_;
      loaded_ = readyPending_ = false;
      return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
      loaded_ = readyPending_ = true;
      TakeSnapshot();
      return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
      // Cut short, as when a link turns into a download: the control goes on
      // showing a page, and the document follows it as before the load began.
      readyPending_ = false;
      loaded_ = bool(document_);
      if (loaded_) TakeSnapshot();
      emit LoadFailed(FailureReason(info));
      return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
      // The control shows an error now: no event page, no ready notification
      // and no document.
      document_.reset();
      loaded_ = readyPending_ = false;
      emit LoadFailed(FailureReason(info));
      return;
  }
}

void WebEngineBrowser::OnDocumentChanged() {
  if (loaded_) TakeSnapshot();
}

void WebEngineBrowser::TakeSnapshot() {
  if (snapshotRunning_) {
    snapshotAgain_ = true;
    return;
  }
  snapshotRunning_ = true;
  const std::uint64_t load = load_;
  page_->runJavaScript(SnapshotScript(), kScriptWorld, [this, load](const QVariant& result) { OnSnapshot(load, result); });
}

void WebEngineBrowser::OnSnapshot(std::uint64_t load, const QVariant& result) {
  snapshotRunning_ = false;
  if (load == load_ && loaded_) {
    try {
      document_ = SnapshotDocument(result);
    } catch (const std::exception& error) {
      // A page that is gone before the script ends gives no snapshot, and a
      // page too large for memory none that can be kept.
      qWarning("no snapshot of the page: %s", error.what());
      document_.reset();
    }
    if (readyPending_ && document_) {
      readyPending_ = false;
      emit ProgressChange(100, 100);
    }
  }
  if (std::exchange(snapshotAgain_, false) && loaded_) TakeSnapshot();
}

}  // namespace quorvane

#include "web_engine_browser.moc"
