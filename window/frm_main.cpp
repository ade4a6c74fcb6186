#include "window/frm_main.h"

#include <QKeyEvent>
#include <algorithm>

#include "page/event_page_loading.h"
#include "snippet/choice_list.h"
#include "snippet/vote_snippet.h"
#include "window/key_down.h"
#include "window/press_on_enter.h"

namespace quorvane {
namespace {

// The snippet's CR LF pairs become the box's own line breaks, so the box shows
// one line per line and what is copied from it has one line break per line.
QString ToBoxText(const std::u16string& snippet) {
  return QString::fromStdU16String(snippet).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The box's placeholder while the page loads, before any percentage is known.
QString Loading() { return QStringLiteral("ページを読み込んでいます…"); }

}  // namespace

frm_Main::frm_Main(WebBrowser* browser, ErrorReport report)
    : txt_OutPut(new OutputBox(this)),
      web_Event(browser),
      cmd_Run(new QPushButton(QStringLiteral("作成"), this)),
      report_(std::move(report)) {
  setObjectName(QStringLiteral("frm_Main"));
  txt_OutPut->setObjectName(QStringLiteral("txt_OutPut"));
  web_Event->setObjectName(QStringLiteral("web_Event"));
  cmd_Run->setObjectName(QStringLiteral("cmd_Run"));
  setWindowTitle(QStringLiteral("祭り"));
  // What a screen reader says of each control.
  txt_OutPut->setAccessibleName(QStringLiteral("投票の記法"));
  txt_OutPut->setAccessibleDescription(QStringLiteral(
      "「作成」を押すと、イベントページの表から作った投票用のウィキ記法が入ります。Ctrl+A で全体を選んでコピーします"));
  web_Event->setAccessibleName(QStringLiteral("イベントページ"));
  web_Event->setAccessibleDescription(QStringLiteral("読み込みが終わると隠れます"));
  cmd_Run->setAccessibleName(QStringLiteral("作成"));
  cmd_Run->setAccessibleDescription(QStringLiteral("イベントページの表から投票用の記法を作ります"));
  PressOnEnter(*cmd_Run);
  setFixedSize(678, 400);  // the controls stand at fixed places

  txt_OutPut->setGeometry(0, 2, 675, 361);
  txt_OutPut->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txt_OutPut->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  txt_OutPut->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  txt_OutPut->setTabChangesFocus(true);
  txt_OutPut->installEventFilter(this);

  web_Event->setParent(this);
  web_Event->setGeometry(284, 144, 73, 47);

  cmd_Run->setGeometry(538, 366, 139, 33);
  cmd_Run->setAutoDefault(false);

  setTabOrder(txt_OutPut, web_Event);
  setTabOrder(web_Event, cmd_Run);
  txt_OutPut->setFocus();

  connect(cmd_Run, &QPushButton::clicked, this, [this] { RunHandler(report_, [this] { cmd_Run_Click(); }); });
  connect(web_Event, &WebBrowser::ProgressChange, this, [this](qint32 progress, qint32 progressMax) {
    RunHandler(report_, [&] { web_Event_ProgressChange(*web_Event, *cmd_Run, progress, progressMax); });
  });

  connect(web_Event, &WebBrowser::ProgressChange, this, &frm_Main::ShowProgress);
  connect(web_Event, &WebBrowser::LoadFailed, this, [this](const QString& reason) {
    ShowFailure(QStringLiteral("ページを読み込めませんでした: %1\n%2").arg(reason, address_));
  });
  connect(web_Event, &WebBrowser::RendererEnded, this, [this](const QString& how) {
    ShowFailure(QStringLiteral("ページを表示するプロセスが終了しました (%1)\n%2").arg(how, address_));
  });
}

void frm_Main::Load(const QString& address) {
  address_ = address;
  pageState_ = PageState::Loading;
  txt_OutPut->setPlaceholderText(Loading());
  RunHandler(report_, [&] { Form_Load(*web_Event, *cmd_Run, address); });
}

void frm_Main::ShowProgress(qint32 progress, qint32 progressMax) {
  if (pageState_ == PageState::Ready) return;
  if (progress == progressMax) {
    pageState_ = PageState::Ready;
    txt_OutPut->setPlaceholderText(QStringLiteral("「作成」を押すと投票用の記法ができます"));
    return;
  }
  // A failed load is told until a load succeeds: a page that the error
  // leaves in view may go on loading things of its own.
  if (pageState_ == PageState::Failed) return;
  if (progressMax <= 0) {
    txt_OutPut->setPlaceholderText(Loading());
    return;
  }
  const qint64 percent = std::clamp<qint64>(qint64(progress) * 100 / progressMax, 0, 100);
  txt_OutPut->setPlaceholderText((Loading() + QStringLiteral(" %1%")).arg(percent));
}

void frm_Main::ShowFailure(const QString& why) {
  // Once the page was ready it stays usable: the hint stays too.
  if (pageState_ == PageState::Ready) return;
  pageState_ = PageState::Failed;
  txt_OutPut->setPlaceholderText(why);
}

void frm_Main::cmd_Run_Click() {
  const std::shared_ptr<const quorvane::Document> document = web_Event->Document();
  const std::u16string snippet = BuildVoteSnippet(BuildChoiceList(document.get()));
  txt_OutPut->setPlainText(ToBoxText(snippet));
}

void frm_Main::txt_OutPut_KeyDown(qint16 keyCode, qint16 shift) {
  if (keyCode != 65 || shift != KeyDown::CtrlMask) return;
  QTextCursor selection = txt_OutPut->textCursor();
  selection.setPosition(0);
  txt_OutPut->setTextCursor(selection);
  const int length = static_cast<int>(txt_OutPut->toPlainText().size());
  selection.setPosition(length, QTextCursor::KeepAnchor);
  txt_OutPut->setTextCursor(selection);
}

bool frm_Main::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txt_OutPut && event->type() == QEvent::KeyPress) {
    const KeyDown key = ToKeyDown(*static_cast<QKeyEvent*>(event));
    RunHandler(report_, [&] { txt_OutPut_KeyDown(key.keyCode, key.shift); });
  }
  return false;  // the box handles the key in its own way afterwards
}

}  // namespace quorvane
