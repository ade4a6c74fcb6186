// Reads the tables of the page that a QWebEnginePage shows into the document
// that the browser control gives.
//
// The page is read when asked, and once when a main-frame load succeeds: that
// first read comes before the load is told as ready. Nothing reads the page
// in between, so an idle page costs nothing and each read sees the page as it
// is then. A load that fails, a read that cannot be used and the end of the
// renderer keep the last document read.
#pragma once

#include <QObject>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <cstdint>
#include <memory>
#include <optional>

#include "browser/web_browser.h"
#include "document/document.h"

class QWebEngineLoadingInfo;

namespace quorvane {

class PageReader final : public QObject {
  Q_OBJECT

 public:
  // Reads what `page` shows; `page` must outlive the reader's use of it.
  explicit PageReader(QWebEnginePage* page, QObject* parent = nullptr);

  // The document of the last read that could be used; null before the first.
  std::shared_ptr<const quorvane::Document> Document() const { return document_; }

  // As WebBrowser::ShownFailure says.
  std::optional<quorvane::LoadFailure> ShownFailure() const { return shownFailure_; }

  // Reads the page now, as WebBrowser::ReadDocument says.
  void ReadDocument();

  // The table reader, put into every main-frame document when it is created,
  // and the script that runs one read with it; both in `kWorld`.
  static constexpr quint32 kWorld = QWebEngineScript::ApplicationWorld;
  static QWebEngineScript TableReaderScript();
  static QString ReadCall();

 signals:
  // The first read of a main-frame load is in.
  void Ready();
  // A main-frame load failed or was cut short, or its first read could not be
  // used.
  void LoadFailed(const quorvane::LoadFailure& failure);
  // The renderer ended.
  void RendererEnded(const quorvane::RendererEnd& end);
  // The answers to ReadDocument.
  void DocumentRead(std::shared_ptr<const quorvane::Document> document);
  void ReadFailed(quorvane::ReadFailure why);

 private:
  // What the page shows, as far as reading it goes.
  enum class Shown {
    Nothing,     // no load has succeeded yet
    Loading,     // a main-frame load runs
    Page,        // the page of a load that succeeded: it is read
    Error,       // the error page of a failed load: the last document stands
    NoRenderer,  // the renderer ended: nothing is left to read
  };

  void OnLoadingChanged(const QWebEngineLoadingInfo& info);
  void OnRendererEnded(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);
  void StartRead();
  void OnRead(std::uint64_t load, const QVariant& result);
  // Answers a press that waits for the read under way with the last document.
  void EndReadingWithLastDocument();

  QWebEnginePage* page_;
  std::shared_ptr<const quorvane::Document> document_;
  Shown shown_ = Shown::Nothing;
  Shown beforeLoad_ = Shown::Nothing;                  // what a load cut short leaves shown
  std::optional<quorvane::LoadFailure> shownFailure_;  // whose error page is shown
  std::uint64_t load_ = 0;                             // counts main-frame documents; tells stale reads apart
  // Who waits for the read under way: the ready notification of its load, a
  // press. A read runs exactly while someone waits for it.
  struct ReadUnderWay {
    bool ready = false;
    bool press = false;
    bool Running() const { return ready || press; }
  };
  ReadUnderWay read_;
};

}  // namespace quorvane
