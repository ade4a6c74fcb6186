// The tool's one window: the output box, the browser control holding the
// event page, and the "作成" button that turns the page into the vote snippet.
#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "browser/web_browser.h"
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

  // The Run command: web_Event reads the page as it is now, the snippet of
  // what it read replaces the whole text of txt_OutPut, and lbl_Notice says
  // what the scan changed in the choices or found doubtful in them, or
  // nothing. The read runs in the engine while the window goes on; a press
  // while it runs adds nothing.
  void cmd_Run_Click();
  // The answers to the Run command's read.
  void web_Event_DocumentRead(const std::shared_ptr<const Document>& document);
  void web_Event_ReadFailed(ReadFailure why);
  // Ctrl+A, with Ctrl alone held, selects the whole text of txt_OutPut.
  void txt_OutPut_KeyDown(qint16 keyCode, qint16 shift);

  OutputBox* const txt_OutPut;
  WebBrowser* const web_Event;
  QPushButton* const cmd_Run;
  // One line in the band left of cmd_Run; never part of the box's text.
  QLabel* const lbl_Notice;

 signals:
  // A press has had its answer: the box holds the new snippet, or the window
  // says why it does not.
  void RunDone();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // While the box is empty its placeholder says what the window waits for:
  // the page as it loads, why its first load failed, or, once it is ready,
  // that "作成" makes the markup. It leaves the controls and the handlers be.
  void ShowProgress(qint32 progress, qint32 progressMax);
  // The failure `why`, then the address on a line of its own, each control
  // character as an escape.
  void ShowFailure(const QString& why);
  // Runs `answer` for the press that waits for web_Event's read, if one does.
  void AnswerPress(const std::function<void()>& answer);
  // Sets lbl_Notice to `text`, whose lines it shows on one line, cut to fit,
  // each control character as an escape; the whole of it is its tooltip and
  // accessible description. An empty text clears it.
  void ShowNotice(const QString& text);

  ErrorReport report_;
  QString address_;
  bool reading_ = false;  // a press waits for web_Event's read
  QTimer slowRead_;       // tells that the page is being read, when that takes a while
  enum class PageState { Loading, Failed, Ready } pageState_ = PageState::Loading;
};

}  // namespace quorvane
