#include "browser/web_engine_browser.h"

#include <QChildEvent>
#include <QResizeEvent>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "browser/load_follower.h"
#include "browser/locked_page.h"
#include "browser/locked_profile.h"
#include "browser/memory_bound.h"
#include "browser/page_reader.h"

namespace quorvane {

WebEngineBrowser::WebEngineBrowser(QWidget* parent) : WebBrowser(parent) {
  // An off-the-record profile: nothing of the page is kept on disk. The tool
  // is Japanese, and asks sites for Japanese first. Its pages may do nothing
  // but show and change their tables, and fetch only what can change them.
  auto* profile = new QWebEngineProfile(this);
  profile->setHttpAcceptLanguage(QStringLiteral("ja"));
  LockProfile(*profile);
  page_ = new LockedPage(profile, this);
  view_ = new QWebEngineView(this);
  view_->setPage(page_);
  view_->resize(kLayoutSize);  // shown clipped to the control
  // The control itself takes the focus, under its own name, where a reader
  // of the screen would otherwise land on an unnamed part of the page: it
  // shows the page as it loads and is never typed into.
  setFocusPolicy(Qt::StrongFocus);
  RefuseInput(view_);

  loads_ = new LoadFollower(page_, this);
  reader_ = new PageReader(page_, loads_, this);
  connect(page_, &LockedPage::NavigationRefused, loads_, &LoadFollower::MoveRefused);
  connect(page_, &QWebEnginePage::loadProgress, this, [this](int progress) {
    // The end of a load is told once its first read is in.
    if (progress < 100) emit ProgressChange(progress, 100);
  });
  connect(reader_, &PageReader::Ready, this, [this] { emit ProgressChange(100, 100); });
  connect(reader_, &PageReader::Advanced, this, &WebBrowser::LoadAdvanced);
  connect(loads_, &LoadFollower::LoadFailed, this, &WebBrowser::LoadFailed);
  connect(reader_, &PageReader::LoadFailed, this, &WebBrowser::LoadFailed);
  memoryBound_ = new MemoryBound(page_, MemoryLimit(), this);
  connect(loads_, &LoadFollower::RendererEnded, this, [this](RendererEnd end) {
    if (memoryBound_->TakeEnded()) end.memoryLimit = memoryBound_->Limit();
    emit RendererEnded(end);
  });
  connect(reader_, &PageReader::DocumentRead, this, &WebBrowser::DocumentRead);
  connect(reader_, &PageReader::ReadFailed, this, &WebBrowser::ReadFailed);
}

// The reader, the follower and the page go before the profile, which its
// children would delete first.
WebEngineBrowser::~WebEngineBrowser() {
  delete reader_;
  delete loads_;
  delete page_;
}

void WebEngineBrowser::Navigate(const QString& address) { page_->load(QUrl(address)); }

std::shared_ptr<const quorvane::Document> WebEngineBrowser::Document() const { return reader_->Document(); }

std::optional<quorvane::LoadFailure> WebEngineBrowser::ShownFailure() const { return loads_->ShownFailure(); }

void WebEngineBrowser::ReadDocument() { reader_->ReadDocument(); }

// The page takes no input at all: the user has nothing to do in it, and a
// click or a key would give its scripts a user's gesture, with which they
// may write the clipboard (or, by selecting text, the primary selection).
// The engine's own widgets inside the view come and go with its renderer.
void WebEngineBrowser::RefuseInput(QWidget* widget) {
  widget->setFocusPolicy(Qt::NoFocus);
  widget->setAttribute(Qt::WA_TransparentForMouseEvents);
  widget->setAcceptDrops(false);
  widget->installEventFilter(this);
  for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) RefuseInput(child);
}

bool WebEngineBrowser::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildPolished:
      if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
        RefuseInput(static_cast<QWidget*>(child));
      return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::NativeGesture:
      return true;
    default:
      return QObject::eventFilter(watched, event);
  }
}

void WebEngineBrowser::resizeEvent(QResizeEvent* event) { view_->resize(event->size().expandedTo(kLayoutSize)); }

}  // namespace quorvane
