// The browser control on Qt WebEngine. The document that it gives is a
// snapshot of the page's tables, taken after each successful load of the main
// frame and again whenever the page's own scripts change the document; the
// ready notification of a load comes only once its snapshot is in.
#pragma once

#include <QWebEnginePage>
#include <QWebEngineScript>
#include <cstdint>

#include "page/memory_document.h"
#include "page/web_browser.h"

class QWebEngineLoadingInfo;
class QWebEngineView;

namespace quorvane {

class WebEngineBrowser final : public WebBrowser {
  Q_OBJECT

 public:
  // The script that writes down the page's tables, run in the tool's own
  // script world, and the document made of what it returns.
  static const QString& SnapshotScript();
  static std::shared_ptr<const MemoryDocument> SnapshotDocument(const QVariant& result);
  static constexpr quint32 kScriptWorld = QWebEngineScript::ApplicationWorld;

  explicit WebEngineBrowser(QWidget* parent = nullptr);
  ~WebEngineBrowser() override;

  void Navigate(const QString& address) override;
  std::shared_ptr<const quorvane::Document> Document() const override;

 private:
  void OnLoadingChanged(const QWebEngineLoadingInfo& info);
  void TakeSnapshot();
  void OnSnapshot(std::uint64_t load, const QVariant& result);
  void OnDocumentChanged();

  QWebEnginePage* page_;
  QWebEngineView* view_;
  std::shared_ptr<const quorvane::Document> document_;
  std::uint64_t load_ = 0;       // counts main-frame loads; tells stale snapshots apart
  bool loaded_ = false;          // the current load has succeeded
  bool readyPending_ = false;    // its ready notification waits for its first snapshot
  bool snapshotRunning_ = false;
  bool snapshotAgain_ = false;   // the document changed while a snapshot ran
};

}  // namespace quorvane
