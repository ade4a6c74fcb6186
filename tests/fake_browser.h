// A browser control for window tests: it records what it is asked to load,
// gives whatever document the test sets, and sends progress, failed loads and
// the renderer's end on request.
#pragma once

#include <functional>

#include "page/web_browser.h"

namespace quorvane::testing {

class FakeBrowser final : public WebBrowser {
 public:
  FakeBrowser() { setFocusPolicy(Qt::StrongFocus); }

  void Navigate(const QString& address) override {
    addresses << address;
    if (onNavigate) onNavigate();
  }
  std::shared_ptr<const quorvane::Document> Document() const override { return document; }

  void Progress(qint32 progress, qint32 progressMax) { emit ProgressChange(progress, progressMax); }
  void Fail(const QString& reason) { emit LoadFailed(reason); }
  void EndRenderer(const QString& how) { emit RendererEnded(how); }

  QStringList addresses;
  std::function<void()> onNavigate;  // runs inside Navigate
  std::shared_ptr<const quorvane::Document> document;
};

}  // namespace quorvane::testing
