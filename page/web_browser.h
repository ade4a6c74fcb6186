// The web browser control as the window sees it: it loads an address, reports
// its progress and gives the document that it holds. The window keeps its
// visibility like that of any other control; hiding it keeps its document.
#pragma once

#include <QWidget>
#include <memory>

#include "page/document.h"

namespace quorvane {

class WebBrowser : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;

  // Starts loading `address` into the control and returns at once.
  virtual void Navigate(const QString& address) = 0;

  // The document that the control holds now; null while it holds none.
  virtual std::shared_ptr<const quorvane::Document> Document() const = 0;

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
};

}  // namespace quorvane
