// Reads the tables of the page that a QWebEnginePage shows into the document
// that the browser control gives, and decides when to read them again.
//
// The first read of a main-frame load comes once the load has succeeded;
// then the page is watched, and each change that can change a table's text
// leads to a new read that writes again only the tables it may have touched.
// Reads follow one another at most every kReadInterval; a change made while
// one runs leads to one more. A load that fails, a read that cannot be used
// and the end of the renderer keep the last document read.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QWebEnginePage>
#include <chrono>
#include <cstdint>

#include "page/document.h"
#include "page/table_snapshot.h"

class QWebEngineLoadingInfo;

namespace quorvane {

class PageReader final : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kReadInterval{100};

  // Watches `page`, which must outlive the reader's use of it.
  explicit PageReader(QWebEnginePage* page, QObject* parent = nullptr);

  // The document of the last read that could be used; null before the first.
  std::shared_ptr<const quorvane::Document> Document() const { return document_; }

  // The script that one read runs, for a reader that holds `have` and names
  // its result `next`.
  static QString ReadScript(std::uint64_t have, std::uint64_t next);

 signals:
  // The first read of a main-frame load is in.
  void Ready();
  // A main-frame load failed or was cut short, or its first read could not be
  // used; `reason` says why, for the user.
  void LoadFailed(const QString& reason);
  // The renderer ended; `how` says how, for the user.
  void RendererEnded(const QString& how);

 private:
  void OnLoadingChanged(const QWebEngineLoadingInfo& info);
  void OnRendererEnded(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);
  void OnChanged();
  void Read();
  void OnRead(std::uint64_t load, std::uint64_t next, const QVariant& result);

  QWebEnginePage* page_;
  TableSnapshot snapshot_;
  std::shared_ptr<const quorvane::Document> document_;
  std::uint64_t load_ = 0;      // counts main-frame documents; tells stale reads apart
  std::uint64_t lastRead_ = 0;  // names each read
  bool loaded_ = false;         // the current document is a load that succeeded
  bool showsRead_ = false;      // the page shown is one that loaded, whatever load runs now
  bool readyPending_ = false;   // its Ready waits for its first read
  bool reading_ = false;        // a read of document load_ runs
  bool again_ = false;          // the page changed while it ran
  bool rendererEnded_ = false;  // since the last load began
  QElapsedTimer sinceRead_;     // since the last read began
  QTimer later_;                // the next read, when one came too soon
};

}  // namespace quorvane
