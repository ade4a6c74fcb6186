#include "window/frm_main.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <algorithm>

#include "snippet/choice_list.h"
#include "snippet/vote_snippet.h"
#include "window/event_page_loading.h"
#include "window/key_down.h"
#include "window/messages.h"
#include "window/press_on_enter.h"

namespace quorvane {
namespace {

// To a screen reader the notice line is a status: it says so by its role,
// and each notice is told as a change of its description.
QAccessibleInterface* NoticeAccessible(const QString&, QObject* object) {
  auto* label = qobject_cast<QLabel*>(object);
  if (!label || label->objectName() != u"lbl_Notice") return nullptr;
  return new QAccessibleWidget(label, QAccessible::StatusBar);
}

// The snippet's CR LF pairs become the box's own line breaks, so the box shows
// one line per line and what is copied from it has one line break per line.
QString ToBoxText(const std::u16string& snippet) {
  return QString::fromStdU16String(snippet).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

frm_Main::frm_Main(WebBrowser* browser, ErrorReport report)
    : txt_OutPut(new OutputBox(this)),
      web_Event(browser),
      cmd_Run(new QPushButton(QStringLiteral("作成"), this)),
      lbl_Notice(new QLabel(this)),
      report_(std::move(report)) {
  setObjectName(QStringLiteral("frm_Main"));
  txt_OutPut->setObjectName(QStringLiteral("txt_OutPut"));
  web_Event->setObjectName(QStringLiteral("web_Event"));
  cmd_Run->setObjectName(QStringLiteral("cmd_Run"));
  static const bool noticeIsAStatus = (QAccessible::installFactory(NoticeAccessible), true);
  Q_UNUSED(noticeIsAStatus);
  lbl_Notice->setObjectName(QStringLiteral("lbl_Notice"));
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

  // The notice line quotes the page's texts, so it takes them as plain text;
  // it is only read, so Tab passes it by.
  lbl_Notice->setGeometry(0, 366, 538, 33);
  lbl_Notice->setContentsMargins(6, 0, 6, 0);
  lbl_Notice->setTextFormat(Qt::PlainText);
  lbl_Notice->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  lbl_Notice->setFocusPolicy(Qt::NoFocus);
  lbl_Notice->setAccessibleName(QStringLiteral("作成についてのお知らせ"));

  setTabOrder(txt_OutPut, web_Event);
  setTabOrder(web_Event, cmd_Run);
  txt_OutPut->setFocus();

  slowRead_.setSingleShot(true);
  slowRead_.setInterval(300);
  connect(&slowRead_, &QTimer::timeout, this, [this] { ShowNotice(ReadingNotice()); });

  connect(cmd_Run, &QPushButton::clicked, this, [this] { RunHandler(report_, [this] { cmd_Run_Click(); }); });
  connect(web_Event, &WebBrowser::DocumentRead, this,
          [this](const std::shared_ptr<const quorvane::Document>& document) {
            AnswerPress([&] { web_Event_DocumentRead(document); });
          });
  connect(web_Event, &WebBrowser::ReadFailed, this,
          [this](ReadFailure why) { AnswerPress([&] { web_Event_ReadFailed(why); }); });
  connect(web_Event, &WebBrowser::ProgressChange, this, [this](qint32 progress, qint32 progressMax) {
    RunHandler(report_, [&] { web_Event_ProgressChange(*web_Event, *cmd_Run, progress, progressMax); });
  });

  connect(web_Event, &WebBrowser::ProgressChange, this, &frm_Main::ShowProgress);
  connect(web_Event, &WebBrowser::LoadFailed, this, [this](const LoadFailure& failure) {
    ShowFailure(CannotLoad(LoadFailureReason(failure)) + u'\n' + ShownAddress(address_));
  });
  connect(web_Event, &WebBrowser::RendererEnded, this, [this](const RendererEnd& end) {
    const QString ended = RendererEndedText(end);
    if (pageState_ == PageState::Ready) {
      // Nothing reloads the page, so nothing is left to read.
      cmd_Run->setEnabled(false);
      ShowNotice(ended);
    }
    ShowFailure(ended + u'\n' + ShownAddress(address_));
  });
}

void frm_Main::Load(const QString& address) {
  address_ = address;
  pageState_ = PageState::Loading;
  txt_OutPut->SetPlaceholder(LoadingHint());
  RunHandler(report_, [&] { Form_Load(*web_Event, *cmd_Run, address); });
}

void frm_Main::ShowProgress(qint32 progress, qint32 progressMax) {
  if (pageState_ == PageState::Ready) return;
  if (progress == progressMax) {
    pageState_ = PageState::Ready;
    txt_OutPut->SetPlaceholder(ReadyHint());
    return;
  }
  // A failed load is told until a load succeeds: a page that the error
  // leaves in view may go on loading things of its own.
  if (pageState_ == PageState::Failed) return;
  if (progressMax <= 0) {
    txt_OutPut->SetPlaceholder(LoadingHint());
    return;
  }
  txt_OutPut->SetPlaceholder(LoadingHint(int(std::clamp<qint64>(qint64(progress) * 100 / progressMax, 0, 100))));
}

void frm_Main::ShowFailure(const QString& why) {
  // Once the page was ready it stays usable: the hint stays too.
  if (pageState_ == PageState::Ready) return;
  pageState_ = PageState::Failed;
  txt_OutPut->SetPlaceholder(why);
}

void frm_Main::ShowNotice(const QString& notice) {
  const QString oneLine = QString(notice).replace(u'\n', QStringLiteral("　／　"));
  lbl_Notice->setText(
      lbl_Notice->fontMetrics().elidedText(oneLine, Qt::ElideRight, lbl_Notice->contentsRect().width()));
  // A tooltip that looks like markup is shown as markup, so the notice goes
  // in escaped, each of its lines one line of the tooltip.
  lbl_Notice->setToolTip(
      notice.isEmpty() ? QString() : QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(notice.toHtmlEscaped()));
  if (notice == lbl_Notice->accessibleDescription()) return;
  lbl_Notice->setAccessibleDescription(notice);
  QAccessibleEvent told(lbl_Notice, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&told);
}

void frm_Main::cmd_Run_Click() {
  if (reading_) return;  // the read under way answers this press too
  reading_ = true;
  slowRead_.start();
  web_Event->ReadDocument();
}

void frm_Main::AnswerPress(const std::function<void()>& answer) {
  if (!std::exchange(reading_, false)) return;  // a read that no press of this window asked for
  slowRead_.stop();
  RunHandler(report_, answer);
  emit RunDone();
}

void frm_Main::web_Event_DocumentRead(const std::shared_ptr<const Document>& document) {
  const ChoiceScan scan = ScanChoices(document.get());
  const std::u16string snippet = BuildVoteSnippet(scan.list);
  txt_OutPut->SetText(ToBoxText(snippet));
  ShowNotice(ChoiceNotices(scan.report).join(u'\n'));
}

void frm_Main::web_Event_ReadFailed(ReadFailure why) { ShowNotice(ReadFailedNotice(why)); }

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
