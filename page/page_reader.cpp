#include "page/page_reader.h"

#include <csignal>
#include <cstring>
#include <utility>

#include <QFile>
#include <QPointer>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include "page/error.h"

namespace quorvane {
namespace {

// The tool's own script world, where the page's scripts cannot reach.
constexpr quint32 kWorld = QWebEngineScript::ApplicationWorld;

QString ReadResource(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) qFatal("missing resource %s", qPrintable(path));
  return QString::fromUtf8(file.readAll());
}

QWebEngineScript DocumentScript(const QString& name, const QString& path, quint32 world) {
  QWebEngineScript script;
  script.setName(name);
  script.setSourceCode(ReadResource(path));
  script.setWorldId(world);
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setRunsOnSubFrames(false);
  return script;
}

QString FailureReason(const QWebEngineLoadingInfo& info) {
  if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus) return QStringLiteral("読み込みが中断されました");
  if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
    return QStringLiteral("HTTP %1").arg(info.errorCode());
  return info.errorString();
}

QString SignalName(int number) {
  const char* abbrev = sigabbrev_np(number);
  return abbrev ? QStringLiteral("SIG") + QString::fromLatin1(abbrev) : QString::number(number);
}

QString HowItEnded(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
  switch (status) {
    case QWebEnginePage::NormalTerminationStatus:
      return QStringLiteral("終了しました");
    case QWebEnginePage::AbnormalTerminationStatus:
      return QStringLiteral("異常終了しました (終了コード %1)").arg(exitCode);
    case QWebEnginePage::CrashedTerminationStatus:
      // Running out of memory ends it this way too.
      return QStringLiteral("クラッシュしました (%1、メモリ不足のこともあります)").arg(SignalName(exitCode));
    case QWebEnginePage::KilledTerminationStatus:
      return exitCode == SIGKILL ? QStringLiteral("強制終了されました (SIGKILL、メモリ不足で止められたこともあります)")
                                 : QStringLiteral("強制終了されました (%1)").arg(SignalName(exitCode));
  }
  return QStringLiteral("終了しました (%1)").arg(exitCode);
}

// The one object that the page reaches through the web channel.
class PageChannel final : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 public slots:
  void documentChanged() { emit changed(); }

 signals:
  void changed();
};

}  // namespace

QString PageReader::ReadScript(std::uint64_t have, std::uint64_t next) {
  static const QString reader = ReadResource(QStringLiteral(":/quorvane/table_reader.js"));
  return reader + QStringLiteral("\nquorvaneTableReader.read(%1, %2)").arg(have).arg(next);
}

PageReader::PageReader(QWebEnginePage* page, QObject* parent) : QObject(parent), page_(page) {
  auto* control = new PageChannel(this);
  connect(control, &PageChannel::changed, this, &PageReader::OnChanged);
  auto* channel = new QWebChannel(this);
  channel->registerObject(QStringLiteral("control"), control);
  page_->setWebChannel(channel, kWorld);
  page_->scripts().insert(DocumentScript(QStringLiteral("qwebchannel"), QStringLiteral(":/qtwebchannel/qwebchannel.js"), kWorld));
  page_->scripts().insert(DocumentScript(QStringLiteral("page_channel"), QStringLiteral(":/quorvane/page_channel.js"), kWorld));
  page_->scripts().insert(DocumentScript(QStringLiteral("style_watch"), QStringLiteral(":/quorvane/style_watch.js"),
                                         QWebEngineScript::MainWorld));

  later_.setSingleShot(true);
  connect(&later_, &QTimer::timeout, this, &PageReader::Read);
  connect(page_, &QWebEnginePage::loadingChanged, this, &PageReader::OnLoadingChanged);
  connect(page_, &QWebEnginePage::renderProcessTerminated, this, &PageReader::OnRendererEnded);
}

void PageReader::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
  if (rendererEnded_ && info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
    return;  // the load that the renderer's end cut off, which RendererEnded told
  switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
      // The last document stands until this load ends.
      ++load_;
      loaded_ = readyPending_ = reading_ = again_ = rendererEnded_ = false;
      later_.stop();
      return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
      loaded_ = readyPending_ = showsRead_ = true;
      snapshot_.Clear();  // another document: its reader starts afresh
      Read();
      return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
      // Cut short, as when a link turns into a download: the page shown is
      // still the one it showed, read on if that was one that loaded.
      readyPending_ = false;
      loaded_ = showsRead_;
      if (loaded_) OnChanged();
      emit LoadFailed(FailureReason(info));
      return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
      // The control shows an error page now, which is not read; the page
      // read before stays the document.
      loaded_ = readyPending_ = showsRead_ = false;
      emit LoadFailed(FailureReason(info));
      return;
  }
}

void PageReader::OnRendererEnded(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
  // Nothing is left to read; a read under way never answers.
  ++load_;
  loaded_ = readyPending_ = reading_ = again_ = showsRead_ = false;
  rendererEnded_ = true;
  later_.stop();
  emit RendererEnded(HowItEnded(status, exitCode));
}

void PageReader::OnChanged() {
  if (!loaded_) return;
  if (reading_) {
    again_ = true;
    return;
  }
  const std::chrono::milliseconds since{sinceRead_.isValid() ? sinceRead_.elapsed() : kReadInterval.count()};
  if (since >= kReadInterval)
    Read();
  else if (!later_.isActive())
    later_.start(kReadInterval - since);
}

void PageReader::Read() {
  if (!loaded_ || reading_) return;
  later_.stop();
  reading_ = true;
  sinceRead_.start();
  const std::uint64_t load = load_;
  const std::uint64_t next = ++lastRead_;
  // A page deleted with the read under way answers it with nothing, after
  // its reader may have gone.
  page_->runJavaScript(ReadScript(snapshot_.token(), next), kWorld,
                       [reader = QPointer(this), load, next](const QVariant& result) {
                         if (reader) reader->OnRead(load, next, result);
                       });
}

void PageReader::OnRead(std::uint64_t load, std::uint64_t next, const QVariant& result) {
  if (load != load_) return;  // a read of a document that is gone
  reading_ = false;
  if (!loaded_) return;
  QString failure;
  try {
    if (result.typeId() != QMetaType::QString) throw Error(ErrorCode::Internal, "no table snapshot");
    const QString text = result.toString();
    document_ = snapshot_.Read(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), text.size()), next);
  } catch (const std::exception& error) {
    // The last document stands; the next read writes every table again.
    qWarning("the page's tables could not be read: %s", error.what());
    failure = QStringLiteral("ページの表を読み取れませんでした");
  }
  if (std::exchange(readyPending_, false)) {
    if (failure.isEmpty()) emit Ready();
    else emit LoadFailed(failure);
  }
  if (std::exchange(again_, false)) OnChanged();
}

}  // namespace quorvane

#include "page_reader.moc"
