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
};

}  // namespace quorvane
