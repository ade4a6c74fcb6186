#include "browser/page_reader.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineScriptCollection>
#include <utility>

#include "browser/tool_scripts.h"
#include "browser/waits.h"
#include "document/error.h"
#include "document/table_snapshot.h"

namespace quorvane {
QWebEngineScript PageReader::TableReaderScript() { return ToolScript(QStringLiteral("table_reader"), kWorld, false); }

QString PageReader::ReadCall() { return QStringLiteral("quorvaneTableReader.read()"); }

PageReader::PageReader(QWebEnginePage* page, const LoadFollower* loads, QObject* parent)
    : QObject(parent), page_(page), loads_(loads) {
  page_->scripts().insert(TableReaderScript());
  // Connected before the browser control's own connections to `loads`: a
  // read's answers come before what they tell of the load.
  connect(loads_, &LoadFollower::LoadStarted, this, &PageReader::OnLoadStarted);
  connect(loads_, &LoadFollower::PageShown, this, &PageReader::OnPageShown);
  connect(loads_, &LoadFollower::RendererEnded, this, &PageReader::OnRendererEnded);
  pressWait_.setSingleShot(true);
  connect(&pressWait_, &QTimer::timeout, this, &PageReader::GiveUpWaiting);
  watch_.setInterval(kWatchInterval);
  connect(&watch_, &QTimer::timeout, this, &PageReader::WatchLoad);
  connect(page_, &QWebEnginePage::loadProgress, this, [this] { progressed_ = true; });
}

void PageReader::ReadDocument() {
  switch (loads_->Showing()) {
    case Shown::Page:
      // A read under way answers this press too; each press waits its own
      // while for it.
      read_.press = true;
      pressWait_.start(CurrentWaits().AnswerBound(lastRead_));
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

void PageReader::OnLoadStarted() {
  // The last document stands until this load ends; a read of the page that
  // goes would never answer.
  ++load_;
  EndReadingWithLastDocument();
  progressed_ = true;
  probing_ = false;  // a look into the document that goes may never answer
  watch_.start();
}

void PageReader::OnPageShown() {
  read_.ready = true;
  StartRead();
}

void PageReader::OnRendererEnded() {
  // A read under way never answers.
  ++load_;
  pressWait_.stop();
  watch_.stop();
  probing_ = false;
  const bool pressWaits = std::exchange(read_, ReadUnderWay{}).press;
  if (pressWaits) emit ReadFailed(ReadFailure::RendererEnded);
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
  if (loads_->Showing() != Shown::Loading) {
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
                         if (grown.toBool() && reader->loads_->Showing() == Shown::Loading) emit reader->Advanced();
                       });
}

void PageReader::EndReadingWithLastDocument() {
  pressWait_.stop();
  if (std::exchange(read_, ReadUnderWay{}).press) emit DocumentRead(document_);
}

}  // namespace quorvane
