// The web browser control as the window sees it: it loads an address, reports
// its progress and reads the document that it holds. The window keeps its
// visibility like that of any other control; hiding it keeps its document.
#pragma once

#include <QWidget>
#include <memory>

#include "document/document.h"

namespace quorvane {

// Why a read of the page gave no document.
enum class ReadFailure {
  RendererEnded,  // the process that renders the page has ended
  Unusable,       // what the page gave back could not be made into a document
};

class WebBrowser : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;

  // Starts loading `address` into the control and returns at once.
  virtual void Navigate(const QString& address) = 0;

  // The document of the last read; null before the first. The first read of
  // each page that loads comes before its ready notification.
  virtual std::shared_ptr<const quorvane::Document> Document() const = 0;

  // Reads the page as it is now and answers with DocumentRead or ReadFailed,
  // perhaps before it returns. A request made while a read runs is answered
  // by that read. While the control shows no page that loaded (a later load
  // runs, or failed and shows its error page) the answer is the last document.
  virtual void ReadDocument() = 0;

 signals:
  // Loading progress; the two values are equal once a page has finished.
  void ProgressChange(qint32 progress, qint32 progressMax);

  // A load of the main frame failed (no connection, an HTTP error status, …)
  // or was cut short; `reason` says why, in words for the user. No ready
  // notification follows it.
  void LoadFailed(const QString& reason);

  // The process that renders the page ended; `how` says how (crashed, killed,
  // out of memory), in words for the user. Before the page was ready this is
  // a failed load too: no ready notification follows it.
  void RendererEnded(const QString& how);

  // The answers to ReadDocument.
  void DocumentRead(std::shared_ptr<const quorvane::Document> document);
  void ReadFailed(quorvane::ReadFailure why);
};

}  // namespace quorvane
