// Reads the tables of the page that a QWebEnginePage shows, as its
// LoadFollower tells, into the document that the browser control gives.
//
// The page is read when asked, and once when a main-frame load shows a page:
// that first read comes before the load is told as ready. Nothing reads the
// page in between, so an idle page costs nothing and each read sees the page
// as it is then. A load that fails, a read that cannot be used and the end of
// the renderer keep the last document read. A read asked for that the page
// leaves unanswered (a script that never yields, a page too large to lay
// out) is given up after its answer bound (Waits): the renderer may answer
// it later, and the next request waits for that answer.
//
// While a load runs and until its first read is in, the reader watches it
// once every kWatchInterval and tells when it moved on: the engine's
// progress, a document that grew (a large page is parsed long after its
// bytes are in, with no progress of the engine's told), the first read
// running in the page.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QWebEngineScript>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "browser/load_follower.h"
#include "browser/web_browser.h"
#include "document/document.h"

class QWebEnginePage;

namespace quorvane {

class PageReader final : public QObject {
  Q_OBJECT

 public:
  // Reads what `page` shows as `loads` tells; both must outlive the reader's
  // use of them.
  PageReader(QWebEnginePage* page, const LoadFollower* loads, QObject* parent = nullptr);

  // The document of the last read that could be used; null before the first.
  std::shared_ptr<const quorvane::Document> Document() const { return document_; }

  // Reads the page now, as WebBrowser::ReadDocument says.
  void ReadDocument();

  // The table reader, put into every main-frame document when it is created,
  // and the script that runs one read with it; both in `kWorld`.
  static constexpr quint32 kWorld = QWebEngineScript::ApplicationWorld;
  static QWebEngineScript TableReaderScript();
  static QString ReadCall();

  // How often a load is watched for its moves.
  static constexpr std::chrono::milliseconds kWatchInterval{1000};

 signals:
  // The first read of a main-frame load is in.
  void Ready();
  // The first read of a main-frame load could not be used.
  void LoadFailed(const quorvane::LoadFailure& failure);
  // The answers to ReadDocument.
  void DocumentRead(std::shared_ptr<const quorvane::Document> document);
  void ReadFailed(quorvane::ReadFailure why);
  // The load under way, or the first read of its page, moved on, as
  // WebBrowser::LoadAdvanced says.
  void Advanced();

 private:
  using Shown = LoadFollower::Shown;

  void OnLoadStarted();
  void OnPageShown();
  void OnRendererEnded();
  void StartRead();
  void OnRead(std::uint64_t load, const QVariant& result);
  // The request that waits for the read under way stops waiting for it.
  void GiveUpWaiting();
  // Answers a press that waits for the read under way with the last document.
  void EndReadingWithLastDocument();
  // Tells whether the load or its first read moved on since the last watch.
  void WatchLoad();

  QWebEnginePage* page_;
  const LoadFollower* loads_;
  std::shared_ptr<const quorvane::Document> document_;
  std::uint64_t load_ = 0;  // counts main-frame documents; tells stale reads apart
  // The read under way in the engine, and who waits for it: the ready
  // notification of its load, a press. A press that gave up waiting leaves
  // it running, since the engine cannot take it back: its answer still
  // gives the document, and a later press waits for it.
  struct ReadUnderWay {
    bool running = false;
    bool begun = false;  // the page runs it: nothing of the page's holds it up any more
    bool ready = false;
    bool press = false;
  };
  ReadUnderWay read_;
  QElapsedTimer readTime_;                 // since the read under way started
  std::chrono::milliseconds lastRead_{0};  // how long the last read that answered took
  QTimer pressWait_;                       // ends a press's wait after its answer bound
  QTimer watch_;                           // runs WatchLoad while a load and its first read go on
  bool progressed_ = false;                // the engine told progress since the last watch
  bool probing_ = false;                   // a look at whether the document grew is under way
};

}  // namespace quorvane
