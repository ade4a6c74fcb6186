// A small HTTP/1.1 server on 127.0.0.1 for tests of the real browser engine.
// It answers GET requests from a table of paths (the query is ignored) and
// runs on the test's own event loop.
#pragma once

#include <QHash>
#include <QTcpServer>

namespace quorvane::testing {

class HttpTestServer final : public QObject {
  Q_OBJECT

 public:
  struct Reply {
    int status = 200;
    QByteArray contentType = "text/html; charset=utf-8";
    QByteArray body;
    QByteArray headers;      // more header lines, each ending in CR LF
    int delayMs = 0;         // how long to wait before answering
    bool neverEnds = false;  // sends the head and the body, then keeps the connection open
    int lineMs = 0;          // sends the body a line at a time, one each lineMs
  };

  // On `port` of 127.0.0.1, or any free one.
  explicit HttpTestServer(quint16 port = 0);

  // A page in UTF-8 that answers at once; one that never ends sends its body
  // and keeps the connection open.
  static Reply Html(QByteArray body, bool neverEnds = false) {
    Reply reply;
    reply.body = std::move(body);
    reply.neverEnds = neverEnds;
    return reply;
  }
  // A page whose load never ends: a table begun, and no more.
  static Reply Endless() { return Html("<table><tr><td>対象", true); }
  // The event page, which asks for `beacon` once it has loaded: a test of
  // the tool run as a program sees so when the page is in.
  static Reply TellingEventPage(const QByteArray& beacon) {
    return Html(Page(QStringLiteral("event.html")) + "<script>addEventListener('load', () => setTimeout(() => fetch('" +
                beacon + "')));</script>");
  }
  // A page whose load never ends, which asks for `beacon` once the renderer
  // runs it.
  static Reply TellingEndless(const QByteArray& beacon) {
    return Html("<table><tr><td>対象<script>fetch('" + beacon + "')</script>", true);
  }
  // The event page, answered only after `delayMs`.
  static Reply SlowEventPage(int delayMs) {
    Reply reply = Html(Page(QStringLiteral("event.html")));
    reply.delayMs = delayMs;
    return reply;
  }
  // A picture that the engine can decode: a square PNG of `size` pixels.
  static QByteArray Png(int size = 8);
  // A file that the browser takes for a download, file.bin.
  static Reply Download() {
    Reply reply;
    reply.contentType = "application/octet-stream";
    reply.body = QByteArray(4096, 'x');
    reply.headers = "Content-Disposition: attachment; filename=file.bin\r\n";
    return reply;
  }

  void Serve(const QByteArray& path, Reply reply) { replies_[path] = std::move(reply); }
  // Serves a file of tests/pages under /<name>.
  void ServePage(const QString& name, QByteArray contentType = "text/html; charset=utf-8");
  // Serves the pages that the window and --print must read alike: event.html,
  // layout.html, lone_surrogate.html, event.xhtml as XHTML, and /endless.html.
  void ServeReadingPages();

  QString Url(const QByteArray& path) const;
  int Requests(const QByteArray& path) const { return requests_.value(path); }
  // A header of the last request for `path` (its name in lower case); empty if
  // it had none.
  QByteArray RequestHeader(const QByteArray& path, const QByteArray& name) const {
    return requestHeaders_.value(path).value(name);
  }

  // The content of a file of tests/pages.
  static QByteArray Page(const QString& name);
  // An address on 127.0.0.1 that refuses every connection, the same one
  // throughout the test.
  static QString RefusingUrl();

 private:
  void Answer(QTcpSocket* socket, const QByteArray& path);

  QTcpServer server_;
  QHash<QByteArray, Reply> replies_;
  QHash<QByteArray, int> requests_;
  QHash<QByteArray, QHash<QByteArray, QByteArray>> requestHeaders_;
};

}  // namespace quorvane::testing
