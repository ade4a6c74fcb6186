// The main window on a browser control of the test's choosing, with an error
// report that records instead of ending the test.
#pragma once

#include <QSignalSpy>
#include <QTest>
#include <vector>

#include "window/frm_main.h"

namespace quorvane::testing {

template <class Browser>
struct WindowFixture {
  Browser* browser = new Browser;  // owned by the window
  std::vector<Error> errors;
  frm_Main window{browser, [this](const Error& error) { errors.push_back(error); }};
};

// The window as a user meets it: loaded and shown, then pressed.
template <class Browser>
struct ShownWindowFixture : WindowFixture<Browser> {
  void Load(const QString& address) {
    this->window.Load(address);
    this->window.show();
  }
  bool Ready() const { return this->window.cmd_Run->isEnabled() && this->window.web_Event->isHidden(); }
  // A press of "作成": what the box holds once the press has its answer.
  QString Run() {
    QSignalSpy done(&this->window, &frm_Main::RunDone);
    QTest::mouseClick(this->window.cmd_Run, Qt::LeftButton);
    if (done.isEmpty() && !done.wait(kReadTimeoutMs)) return QStringLiteral("(the press had no answer)");
    return this->window.txt_OutPut->toPlainText();
  }
  static constexpr int kReadTimeoutMs = 60000;
};

}  // namespace quorvane::testing
