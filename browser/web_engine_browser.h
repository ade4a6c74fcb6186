// The browser control on Qt WebEngine. It lays the page out as a desktop
// browser window would, whatever its own size on screen, and gives as its
// document the tables that its PageReader last read of what its LoadFollower
// tells; the ready notification of a load comes only once its first read is
// in, and each ReadDocument reads the page afresh.
#pragma once

#include "browser/web_browser.h"

class QWebEngineView;

namespace quorvane {

class LoadFollower;
class LockedPage;
class MemoryBound;
class PageReader;

class WebEngineBrowser final : public WebBrowser {
  Q_OBJECT

 public:
  // The smallest layout viewport, in CSS pixels: a desktop window's.
  static constexpr QSize kLayoutSize{1024, 768};

  explicit WebEngineBrowser(QWidget* parent = nullptr);
  ~WebEngineBrowser() override;

  void Navigate(const QString& address) override;
  std::shared_ptr<const quorvane::Document> Document() const override;
  std::optional<quorvane::LoadFailure> ShownFailure() const override;
  void ReadDocument() override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RefuseInput(QWidget* widget);

  LockedPage* page_;
  QWebEngineView* view_;
  LoadFollower* loads_;
  PageReader* reader_;
  MemoryBound* memoryBound_;
};

}  // namespace quorvane
