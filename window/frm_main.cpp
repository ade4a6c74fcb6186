#include "window/frm_main.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QWindow>
#include <algorithm>

#include "browser/waits.h"
#include "snippet/choice_list.h"
#include "snippet/vote_snippet.h"
#include "window/key_down.h"
#include "window/messages.h"
#include "window/press_on_enter.h"
#include "window/qt_version.h"

namespace quorvane {
namespace {

// Where the notice line stands while it shows one line.
constexpr QRect kNoticeBand{0, 366, 538, 33};

// The browser control as a screen reader sees it: while it is hidden,
// neither it nor the page inside it is showing, focused or to be reached.
class BrowserAccessible final : public QAccessibleWidget {
 public:
  explicit BrowserAccessible(QWidget* browser) : QAccessibleWidget(browser, QAccessible::Client) {}
  int childCount() const override { return Shown() ? QAccessibleWidget::childCount() : 0; }
  QAccessibleInterface* child(int index) const override { return Shown() ? QAccessibleWidget::child(index) : nullptr; }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return Shown() ? QAccessibleWidget::indexOfChild(child) : -1;
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (!Shown()) {
      state.invisible = true;
      state.focused = state.focusable = false;
    }
    return state;
  }

 private:
  bool Shown() const { return widget()->isVisible(); }
};

// The tool as a screen reader sees it: its own windows, never the engine's
// hidden helpers (the off-screen window in which the page's view renders).
class ApplicationAccessible final : public QAccessibleObject {
 public:
  ApplicationAccessible() : QAccessibleObject(qApp) {}
  QWindow* window() const override { return nullptr; }
  QAccessibleInterface* parent() const override { return nullptr; }
  int childCount() const override { return int(Windows().size()); }
  QAccessibleInterface* child(int index) const override {
    const QWidgetList windows = Windows();
    return index >= 0 && index < windows.size() ? QAccessible::queryAccessibleInterface(windows[index]) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child ? int(Windows().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
  }
  QAccessibleInterface* focusChild() const override {
    QWidget* window = QApplication::activeWindow();
    QAccessibleInterface* root = window ? QAccessible::queryAccessibleInterface(window) : nullptr;
    if (!root) return nullptr;
    QAccessibleInterface* focus = root->focusChild();
    return focus ? focus : root;
  }
  QString text(QAccessible::Text text) const override {
    if (text == QAccessible::Name) return QGuiApplication::applicationDisplayName();
    if (text == QAccessible::Description) return QCoreApplication::applicationVersion();
    return {};
  }
  QAccessible::Role role() const override { return QAccessible::Application; }
  QAccessible::State state() const override { return {}; }

 private:
  // The top-level widgets a screen reader may reach, in Qt's order.
  static QWidgetList Windows() {
    QWidgetList windows;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
      if (window->type() == Qt::Popup || window->type() == Qt::Desktop) continue;
      QAccessibleInterface* root = window->accessibleRoot();
      if (auto* widget = root ? qobject_cast<QWidget*>(root->object()) : nullptr) windows << widget;
    }
    return windows;
  }
};

// To a screen reader the window is a frame named by its title, the notice
// line is a status, told as a change of its description, and the browser
// control is gone while it is hidden.
QAccessibleInterface* WindowAccessible(const QString&, QObject* object) {
  if (auto* window = qobject_cast<frm_Main*>(object)) return new QAccessibleWidget(window, QAccessible::Window);
  if (auto* browser = qobject_cast<WebBrowser*>(object)) return new BrowserAccessible(browser);
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget && widget->objectName() == u"lbl_Notice") return new QAccessibleWidget(widget, QAccessible::StatusBar);
  if (widget && widget->objectName() == u"NoticesTold") return new QAccessibleWidget(widget, QAccessible::Notification);
  return nullptr;
}

// The notice line: a label that draws the style's focus frame while Tab has
// brought the focus to it.
class NoticeLabel final : public QLabel {
 public:
  explicit NoticeLabel(QWidget* parent) : QLabel(parent) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    QStylePainter painter(this);
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    frame.rect = rect().adjusted(1, 1, -1, -1);
    frame.backgroundColor = palette().color(backgroundRole());
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
  }
};

// The snippet's CR LF pairs become the box's own line breaks, so the box shows
// one line per line and what is copied from it has one line break per line.
QString ToBoxText(const std::u16string& snippet) {
  return QString::fromStdU16String(snippet).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The application's interface is made as it starts, so its factory is
// installed before; the controls' come after Qt's own, which they replace.
QAccessibleInterface* ApplicationAccessibleFactory(const QString&, QObject* object) {
  return object == qApp && qobject_cast<QApplication*>(object) ? new ApplicationAccessible : nullptr;
}
void InstallApplicationAccessible() { QAccessible::installFactory(ApplicationAccessibleFactory); }
Q_COREAPP_STARTUP_FUNCTION(InstallApplicationAccessible)

}  // namespace

frm_Main::frm_Main(WebBrowser* browser, ErrorReport report)
    : txt_OutPut(new OutputBox(this)),
      web_Event(browser),
      cmd_Run(new QPushButton(QStringLiteral("作成"), this)),
      lbl_Notice(new NoticeLabel(this)),
      report_(std::move(report)) {
  static const bool accessible = (QAccessible::installFactory(WindowAccessible), true);
  Q_UNUSED(accessible);
  setObjectName(QStringLiteral("frm_Main"));
  txt_OutPut->setObjectName(QStringLiteral("txt_OutPut"));
  web_Event->setObjectName(QStringLiteral("web_Event"));
  cmd_Run->setObjectName(QStringLiteral("cmd_Run"));
  lbl_Notice->setObjectName(QStringLiteral("lbl_Notice"));
  setWindowTitle(QStringLiteral("祭り"));
  // What a screen reader says of each control.
  txt_OutPut->setAccessibleName(QStringLiteral("投票の記法"));
  txt_OutPut->setAccessibleDescription(BoxDescription());
  web_Event->setAccessibleName(QStringLiteral("イベントページ"));
  web_Event->setAccessibleDescription(QStringLiteral("読み込みが終わると隠れます"));
  cmd_Run->setAccessibleName(QStringLiteral("作成"));
  cmd_Run->setAccessibleDescription(RunDescription(state_));
  PressOnEnter(*cmd_Run);
  // The controls stand at fixed places, so the window offers no state that
  // would change its size; the desktop may still impose one (changeEvent).
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  if (SizeHeldByDesktop()) {
    setFixedSize(kSize);
  } else {
    setMinimumSize(kSize);
    resize(kSize);
  }

  txt_OutPut->setGeometry(0, 2, 675, 361);
  txt_OutPut->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txt_OutPut->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  txt_OutPut->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  txt_OutPut->setTabChangesFocus(true);
  txt_OutPut->installEventFilter(this);
  connect(txt_OutPut, &QPlainTextEdit::textChanged, this, &frm_Main::DescribeBox);

  web_Event->setParent(this);
  web_Event->setGeometry(284, 144, 73, 47);

  cmd_Run->setGeometry(538, 366, 139, 33);
  cmd_Run->setAutoDefault(false);

  // The notice line quotes the page's texts, so it takes them as plain text.
  // It is only read: Tab reaches it while it has notices, and it then covers
  // the foot of the box with all of them.
  lbl_Notice->setGeometry(kNoticeBand);
  lbl_Notice->setContentsMargins(6, 0, 6, 0);
  lbl_Notice->setTextFormat(Qt::PlainText);
  lbl_Notice->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  lbl_Notice->setAutoFillBackground(true);
  lbl_Notice->setFocusPolicy(Qt::NoFocus);
  lbl_Notice->setAccessibleName(QStringLiteral("作成についてのお知らせ"));
  lbl_Notice->installEventFilter(this);

  setTabOrder(txt_OutPut, web_Event);
  setTabOrder(web_Event, cmd_Run);
  setTabOrder(cmd_Run, lbl_Notice);
  txt_OutPut->setFocus();

  auto* reload = new QShortcut(QKeySequence(Qt::Key_F5), this);
  connect(reload, &QShortcut::activated, this, [this] { RunHandler(report_, [this] { ReloadPage(); }); });

  slowRead_.setSingleShot(true);
  slowRead_.setInterval(CurrentWaits().slowReadHint);
  connect(&slowRead_, &QTimer::timeout, this, [this] { ShowNotices({ReadingNotice()}); });

  connect(cmd_Run, &QPushButton::clicked, this, [this] { RunHandler(report_, [this] { cmd_Run_Click(); }); });
  connect(web_Event, &WebBrowser::DocumentRead, this,
          [this](const std::shared_ptr<const quorvane::Document>& document) {
            AnswerPress([&] { web_Event_DocumentRead(document); });
          });
  connect(web_Event, &WebBrowser::ReadFailed, this,
          [this](ReadFailure why) { AnswerPress([&] { web_Event_ReadFailed(why); }); });
  connect(web_Event, &WebBrowser::ProgressChange, this, [this](qint32 progress, qint32 progressMax) {
    RunHandler(report_, [&] { web_Event_ProgressChange(progress, progressMax); });
  });
  connect(web_Event, &WebBrowser::LoadFailed, this, [this](const LoadFailure& failure) {
    if (AfterLoadFailed(state_) == PageState::Failed) Enter(PageState::Failed, CannotLoad(LoadFailureReason(failure)));
  });
  connect(web_Event, &WebBrowser::RendererEnded, this,
          [this](const RendererEnd& end) { Enter(PageState::Ended, RendererEndedText(end)); });
}

void frm_Main::Load(const QString& address) {
  address_ = address;
  RunHandler(report_, [this] { Form_Load(); });
}

void frm_Main::Form_Load() {
  web_Event->Navigate(address_);
  if (AfterLoad(state_) == PageState::Loading) Enter(PageState::Loading, LoadingHint());
}

void frm_Main::ReloadPage() {
  // A page that loaded is read as it is: nothing loads it again.
  if (state_ != PageState::Failed && state_ != PageState::Ended) return;
  if (state_ == PageState::Ended) ShowNotices({});
  Enter(PageState::Loading, LoadingHint());
  web_Event->Navigate(address_);
}

void frm_Main::web_Event_ProgressChange(qint32 progress, qint32 progressMax) {
  const PageState next = AfterProgress(state_, progress, progressMax);
  if (next == PageState::Ready) {
    if (state_ != PageState::Ready) Enter(PageState::Ready);
  } else if (next == PageState::Loading) {
    std::optional<int> percent;
    if (progressMax > 0) percent = int(std::clamp<qint64>(qint64(progress) * 100 / progressMax, 0, 100));
    Enter(PageState::Loading, LoadingHint(percent));
  }
}

void frm_Main::Enter(PageState state, const QString& told) {
  state_ = state;
  const bool ready = state == PageState::Ready;
  cmd_Run->setEnabled(state == PageState::Created || ready);
  if (const QString why = RunDescription(state); why != cmd_Run->accessibleDescription())
    cmd_Run->setAccessibleDescription(why);
  web_Event->setVisible(!ready && state != PageState::Ended);
  switch (state) {
    case PageState::Created:
      txt_OutPut->SetPlaceholder({});
      break;
    case PageState::Loading:
      txt_OutPut->SetPlaceholder(told);
      break;
    case PageState::Ready:
      txt_OutPut->SetPlaceholder(ReadyHint());
      break;
    case PageState::Failed:
      txt_OutPut->SetPlaceholder(WithAddress(told) + u'\n' + ReloadHint());
      break;
    case PageState::Ended:
      // Nothing is left to read until F5 loads the page again; the box keeps
      // its text.
      txt_OutPut->SetPlaceholder(WithAddress(told) + u'\n' + ReloadHint());
      ShowNotices({told});
      break;
  }
  DescribeBox();
}

void frm_Main::DescribeBox() {
  // While the box is empty, a screen reader hears what its grey hint says.
  const QString description = txt_OutPut->document()->isEmpty() && !txt_OutPut->placeholderText().isEmpty()
                                  ? txt_OutPut->placeholderText()
                                  : BoxDescription();
  if (description != txt_OutPut->accessibleDescription()) txt_OutPut->setAccessibleDescription(description);
}

QString frm_Main::WithAddress(const QString& why) const {
  // The address on a line of its own; neither it nor the engine's words
  // can break a line or hide a character.
  return VisibleControls(why) + u'\n' + VisibleControls(ShownAddress(address_));
}

void frm_Main::ShowNotices(const QStringList& notices) {
  // Each notice on a line of its own, whatever the page's text that it
  // names holds.
  notices_.clear();
  for (const QString& notice : notices) notices_ << VisibleControls(notice);
  if (notices.isEmpty() && lbl_Notice->hasFocus()) cmd_Run->setFocus();
  lbl_Notice->setFocusPolicy(notices.isEmpty() ? Qt::NoFocus : Qt::TabFocus);
  LayOutNotices();
  const QString whole = notices_.join(u'\n');
  // A tooltip that looks like markup is shown as markup, so the notices go
  // in escaped, each one line of the tooltip.
  lbl_Notice->setToolTip(
      whole.isEmpty() ? QString() : QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(whole.toHtmlEscaped()));
  if (whole != lbl_Notice->accessibleDescription()) lbl_Notice->setAccessibleDescription(whole);
  TellNotices(whole);
}

void frm_Main::TellNotices(const QString& notices) {
  // The focus stays where it is, on "作成" after a press, so the notices are
  // spoken without it.
#if QUORVANE_QT_ANNOUNCES
  if (notices.isEmpty()) return;
  QAccessibleAnnouncementEvent announcement(lbl_Notice, notices);
  QAccessible::updateAccessibility(&announcement);
#else
  if (!told_) {
    // Drawn nowhere; it only shows up to a screen reader.
    told_ = new QWidget(this);
    told_->setObjectName(QStringLiteral("NoticesTold"));
    told_->setGeometry(kNoticeBand.left(), kNoticeBand.top(), 0, 0);
    told_->setAccessibleName(lbl_Notice->accessibleName());
  }
  told_->hide();
  if (notices.isEmpty()) return;
  told_->setAccessibleDescription(notices);
  told_->show();
#endif
}

void frm_Main::LayOutNotices() {
  if (!lbl_Notice->hasFocus() || notices_.isEmpty()) {
    lbl_Notice->setWordWrap(false);
    lbl_Notice->setGeometry(kNoticeBand);
    lbl_Notice->setText(NoticeLine());
    return;
  }
  // Every notice, wrapped, growing up over the box as far as it needs.
  lbl_Notice->setWordWrap(true);
  lbl_Notice->setText(notices_.join(u'\n'));
  const QMargins margins = lbl_Notice->contentsMargins();
  const int needed = lbl_Notice->heightForWidth(kNoticeBand.width()) + margins.top() + margins.bottom() + 12;
  const int height = std::clamp(needed, kNoticeBand.height(), kNoticeBand.bottom() + 1);
  lbl_Notice->setGeometry(kNoticeBand.left(), kNoticeBand.bottom() + 1 - height, kNoticeBand.width(), height);
  lbl_Notice->raise();
}

QString frm_Main::NoticeLine() const {
  const QString separator = QStringLiteral("　／　");
  const QFontMetrics metrics = lbl_Notice->fontMetrics();
  const QMargins margins = lbl_Notice->contentsMargins();
  const int width = kNoticeBand.width() - margins.left() - margins.right();
  // As many whole notices as fit, then how many more there are; a first
  // notice that does not fit alone is cut, with "…".
  for (qsizetype shown = notices_.size(); shown >= 1; --shown) {
    const qsizetype more = notices_.size() - shown;
    const QString line = notices_.mid(0, shown).join(separator);
    const QString rest = more ? separator + MoreNotices(more) : QString();
    if (metrics.horizontalAdvance(line + rest) <= width) return line + rest;
    if (shown == 1) return metrics.elidedText(line, Qt::ElideRight, width - metrics.horizontalAdvance(rest)) + rest;
  }
  return {};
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
  QStringList notices = ChoiceNotices(scan.report);
  if (const std::optional<LoadFailure> failure = web_Event->ShownFailure())
    notices.prepend(PageBeforeFailureNotice(*failure));
  ShowNotices(notices);
}

void frm_Main::web_Event_ReadFailed(ReadFailure why) { ShowNotices({ReadFailedNotice(why)}); }

void frm_Main::txt_OutPut_KeyDown(qint16 keyCode, qint16 shift) {
  if (keyCode != 65 || shift != KeyDown::CtrlMask) return;
  QTextCursor selection = txt_OutPut->textCursor();
  selection.setPosition(0);
  txt_OutPut->setTextCursor(selection);
  const int length = static_cast<int>(txt_OutPut->toPlainText().size());
  selection.setPosition(length, QTextCursor::KeepAnchor);
  txt_OutPut->setTextCursor(selection);
}

bool frm_Main::SizeHeldByDesktop() {
  // A Wayland compositor may maximize the window or make it full screen
  // whatever the window asks for (the maximize button of the title bar that
  // Qt draws, a double-click on it, the compositor's own keys, a kiosk), and
  // ends the connection of a window that then keeps a smaller size. Qt holds
  // a window to its maximum size when it takes the compositor's size, and
  // tells it of the new state only afterwards: so there the window has no
  // maximum, and takes each size that it is given, with the controls where
  // they are.
  return !QGuiApplication::platformName().startsWith(u"wayland");
}

void frm_Main::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !SizeHeldByDesktop()) return;
  // A window manager that maximizes the window or makes it full screen all
  // the same gets the size that it gives: the window then grows, and the
  // controls stay where they are.
  if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
    setMinimumSize(kSize);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    FixSizeOnceNormal();
  }
}

void frm_Main::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The window's new surface starts black, and Qt draws on it only what it
  // takes to have changed: the controls, which stand where they stood, would
  // stay black. So each new size draws the whole window.
  update();
  if (SizeHeldByDesktop()) FixSizeOnceNormal();
}

void frm_Main::FixSizeOnceNormal() {
  // Back from such a state, the compositor still holds the window to the
  // large size until it gives back the normal one.
  if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen) || size() != kSize) return;
  if (minimumSize() != kSize || maximumSize() != kSize) setFixedSize(kSize);
}

bool frm_Main::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txt_OutPut && event->type() == QEvent::KeyPress) {
    const KeyDown key = ToKeyDown(*static_cast<QKeyEvent*>(event));
    RunHandler(report_, [&] { txt_OutPut_KeyDown(key.keyCode, key.shift); });
  }
  if (watched == lbl_Notice && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) LayOutNotices();
  return false;  // the box handles the key in its own way afterwards
}

}  // namespace quorvane
