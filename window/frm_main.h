// The tool's one window: the output box, the browser control holding the
// event page, and the "作成" button that turns the page into the vote snippet.
#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "browser/web_browser.h"
#include "window/event_page_loading.h"
#include "window/output_box.h"
#include "window/unhandled_error.h"

namespace quorvane {

class frm_Main : public QWidget {
  Q_OBJECT

 public:
  // Takes ownership of `browser`, which becomes web_Event. Errors that escape
  // a handler go to `report`.
  explicit frm_Main(WebBrowser* browser, ErrorReport report = ShowErrorAndQuit);

  // Runs the load handler on `address`: the window must not be shown before
  // it returns.
  void Load(const QString& address);
  // The load handler: web_Event is asked for the page, and the window loads
  // once the call has returned (a ready notification during it stands).
  void Form_Load();
  // F5: while the first load has failed or the renderer has ended, web_Event
  // is asked for the page again; otherwise nothing.
  void ReloadPage();
  // web_Event's progress: equal values make the window ready, others tell
  // how far a first load has got.
  void web_Event_ProgressChange(qint32 progress, qint32 progressMax);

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

  PageState State() const { return state_; }

  // The client area, fixed: the controls stand at fixed places in it.
  static constexpr QSize kSize{678, 400};

  OutputBox* const txt_OutPut;
  WebBrowser* const web_Event;
  QPushButton* const cmd_Run;
  // The band left of cmd_Run; never part of the box's text. It shows the
  // notices on one line, as many as fit and how many more there are; it
  // takes the focus after cmd_Run while it has any, and then shows them all.
  QLabel* const lbl_Notice;

 signals:
  // A press has had its answer: the box holds the new snippet, or the window
  // says why it does not.
  void RunDone();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Moves the window to `state` and draws what follows from it: whether
  // "作成" is on, whether web_Event shows, the box's placeholder, and the
  // notice of the renderer's end. `told` is what the placeholder says while
  // loading, why the first load failed, or how the renderer ended.
  void Enter(PageState state, const QString& told = {});
  // Whether the window's size may be fixed: the desktop then keeps to it, or
  // gives a size of its own only with a state that the window hears of first.
  static bool SizeHeldByDesktop();
  // Fixes the window's size again once it is back in the normal state at
  // its own size.
  void FixSizeOnceNormal();
  // The box's description for a screen reader: its grey hint while it is
  // empty, what it holds otherwise.
  void DescribeBox();
  // Runs `answer` for the press that waits for web_Event's read, if one does.
  void AnswerPress(const std::function<void()>& answer);
  // Sets the notices, told once to a screen reader and whole in the tooltip.
  // None clears the line.
  void ShowNotices(const QStringList& notices);
  // Has a screen reader speak `notices`, once, wherever the focus is.
  void TellNotices(const QString& notices);
  // `why`, then the address on a line of its own, each control character of
  // either as an escape.
  QString WithAddress(const QString& why) const;
  // Lays lbl_Notice out: one line in its band, or every notice in full over
  // the foot of the box while it has the focus.
  void LayOutNotices();
  QString NoticeLine() const;

  ErrorReport report_;
  QString address_;
  PageState state_ = PageState::Created;
  QStringList notices_;
  QWidget* told_ = nullptr;  // what a screen reader is told of, where Qt has no announcement
  bool reading_ = false;     // a press waits for web_Event's read
  QTimer slowRead_;          // tells that the page is being read, when that takes a while
};

}  // namespace quorvane
