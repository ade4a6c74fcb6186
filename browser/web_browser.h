// The web browser control as the window sees it: it loads an address, reports
// its progress and reads the document that it holds. The window keeps its
// visibility like that of any other control; hiding it keeps its document.
#pragma once

#include <QUrl>
#include <QWidget>
#include <memory>
#include <optional>

#include "document/document.h"

namespace quorvane {

// Why a load of the main frame gave no page to read.
struct LoadFailure {
  enum class Kind {
    Network,     // the engine's network error `code`, named `detail` (net::ERR_…)
    HttpStatus,  // the server answered with HTTP status `code`
    Stopped,     // cut short
    NotAPage,    // the address is a file that the engine would download; `detail` is its type, if known
    Unreadable,  // the page loaded, but its first read could not be used
    Refused,     // the page went where the control reads nothing (about:blank and the like), at `address`
  };
  Kind kind = Kind::Network;
  int code = 0;
  QString detail;  // the engine's own name for it, if it gave one
  QUrl address;    // of the load that failed
};

// How the process that renders the page ended.
struct RendererEnd {
  enum class Kind { Normal, Abnormal, Crashed, Killed };
  Kind kind = Kind::Normal;
  int exitCode = 0;         // its exit status, or the signal that ended it when it crashed or was killed
  long long mapLimit = -1;  // the kernel's limit on a process's memory mappings then; -1 when unknown
  // A later engine lays out a very large page in far fewer mappings than
  // this one (Qt WebEngine 6.10 needs a tenth of what 6.4 and 6.8 need).
  bool leanerEngineExists = false;
  // The bound on the tool's memory, in bytes, when the tool ended the
  // renderer for holding more; 0 when it did not.
  long long memoryLimit = 0;
};

// Why a read of the page gave no document.
enum class ReadFailure {
  RendererEnded,  // the process that renders the page has ended
  Unusable,       // what the page gave back could not be made into a document
  NoAnswer,       // the page did not answer in time: its scripts or its size keep the renderer busy
};

class WebBrowser : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;

  // Starts loading `address` into the control and returns at once.
  virtual void Navigate(const QString& address) = 0;

  // The document of the last read; null before the first. The first read of
  // each page that loads comes before its ready notification.
  virtual std::shared_ptr<const quorvane::Document> Document() const = 0;

  // The failed load whose error the control shows in place of the page last
  // read, until a load succeeds; none while it shows that page. A read then
  // answers with the document of the page before it.
  virtual std::optional<quorvane::LoadFailure> ShownFailure() const = 0;

  // Reads the page as it is now and answers with DocumentRead or ReadFailed,
  // perhaps before it returns. A request made while a read runs is answered
  // by that read. While the control shows no page that loaded (a later load
  // runs, or failed and shows its error page) the answer is the last document.
  // A read that the page leaves unanswered for longer than any ordinary read
  // takes is answered with ReadFailed(NoAnswer); it goes on in the engine,
  // and a later request waits for it rather than start another.
  virtual void ReadDocument() = 0;

 signals:
  // Loading progress; the two values are equal once a page has finished.
  void ProgressChange(qint32 progress, qint32 progressMax);
  // The load under way, or the first read of its page, has moved on since
  // the last time: more of the page came in or was parsed, or the read is
  // running. Told about once a second at most, and never for a load whose
  // page keeps the renderer from doing either.
  void LoadAdvanced();

  // A load of the main frame failed (no connection, an HTTP error status, …)
  // or was cut short. No ready notification follows it.
  void LoadFailed(const quorvane::LoadFailure& failure);

  // The process that renders the page ended. Before the page was ready this
  // is a failed load too: no ready notification follows it.
  void RendererEnded(const quorvane::RendererEnd& end);

  // The answers to ReadDocument.
  void DocumentRead(std::shared_ptr<const quorvane::Document> document);
  void ReadFailed(quorvane::ReadFailure why);
};

}  // namespace quorvane

Q_DECLARE_METATYPE(quorvane::LoadFailure)
Q_DECLARE_METATYPE(quorvane::RendererEnd)
Q_DECLARE_METATYPE(quorvane::ReadFailure)
