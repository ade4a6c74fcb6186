// The tool's one window: the output box, the browser control holding the
// event page, and the "作成" button that turns the page into the vote snippet.
#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include "page/web_browser.h"
#include "window/output_box.h"
#include "window/unhandled_error.h"

namespace quorvane {

class frm_Main : public QWidget {
  Q_OBJECT

 public:
  // Takes ownership of `browser`, which becomes web_Event. Errors that escape
  // a handler go to `report`.
  explicit frm_Main(WebBrowser* browser, ErrorReport report = ShowErrorAndQuit);

  // Runs the load handler: the window must not be shown before it returns.
  void Load(const QString& address);

  // The Run command: the snippet of the page that web_Event holds replaces the
  // whole text of txt_OutPut, and lbl_Notice says what the scan changed in
  // the choices or found doubtful in them, or nothing.
  void cmd_Run_Click();
  // Ctrl+A, with Ctrl alone held, selects the whole text of txt_OutPut.
  void txt_OutPut_KeyDown(qint16 keyCode, qint16 shift);

  OutputBox* const txt_OutPut;
  WebBrowser* const web_Event;
  QPushButton* const cmd_Run;
  // One line in the band left of cmd_Run; never part of the box's text.
  QLabel* const lbl_Notice;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // While the box is empty its placeholder says what the window waits for:
  // the page as it loads, why its first load failed, or, once it is ready,
  // that "作成" makes the markup. It leaves the controls and the handlers be.
  void ShowProgress(qint32 progress, qint32 progressMax);
  void ShowFailure(const QString& why);
  // Sets lbl_Notice to `notice`, whose lines it shows on one line, cut to fit;
  // the whole of it is its tooltip and accessible description. An empty
  // notice clears it.
  void ShowNotice(const QString& notice);

  ErrorReport report_;
  QString address_;
  enum class PageState { Loading, Failed, Ready } pageState_ = PageState::Loading;
};

}  // namespace quorvane
