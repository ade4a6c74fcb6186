// A browser control for window tests: it records what it is asked to load,
// answers each read with whatever document the test sets (at once, or when
// the test says), and sends progress, failed loads and the renderer's end on
// request.
#pragma once

#include <functional>

#include "browser/web_browser.h"

namespace quorvane::testing {

// Failures as the engine reports them.
inline LoadFailure HttpFailure(int status) { return {LoadFailure::Kind::HttpStatus, status, {}, {}}; }
inline LoadFailure NetworkFailure(const QString& name) { return {LoadFailure::Kind::Network, -1, name, {}}; }
inline LoadFailure StoppedLoad() { return {LoadFailure::Kind::Stopped, 0, {}, {}}; }

class FakeBrowser final : public WebBrowser {
 public:
  FakeBrowser() { setFocusPolicy(Qt::StrongFocus); }

  void Navigate(const QString& address) override {
    addresses << address;
    if (onNavigate) onNavigate();
  }
  std::shared_ptr<const quorvane::Document> Document() const override { return document; }
  std::optional<LoadFailure> ShownFailure() const override { return shownFailure; }
  void ReadDocument() override {
    ++reads;
    if (!holdReads) AnswerRead();
  }

  void Progress(qint32 progress, qint32 progressMax) { emit ProgressChange(progress, progressMax); }
  void Advance() { emit LoadAdvanced(); }
  void Fail(const LoadFailure& failure) { emit LoadFailed(failure); }
  void EndRenderer(const RendererEnd& end) { emit RendererEnded(end); }
  void AnswerRead() { emit DocumentRead(document); }
  void FailRead(ReadFailure why) { emit ReadFailed(why); }

  QStringList addresses;
  std::function<void()> onNavigate;  // runs inside Navigate
  std::shared_ptr<const quorvane::Document> document;
  std::optional<LoadFailure> shownFailure;
  int reads = 0;           // ReadDocument calls
  bool holdReads = false;  // reads wait for AnswerRead or FailRead
};

}  // namespace quorvane::testing
