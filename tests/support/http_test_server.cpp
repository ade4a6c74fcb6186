/*
 * Answers one request on each loopback connection from a table of paths, and keeps for each path
 * the number of requests and the headers of the latest. The constructor's handlers wait for a
 * whole request head, parse it and pass the path to Answer, which writes the reply at once, after
 * a delay or line by line. These handlers and timers run on the event loop, so a test that blocks
 * the loop while it waits for a reply gets none. A path must be served before it is requested, or
 * the client gets a 404.
 */
#include "http_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTcpSocket>
#include <QTimer>

namespace quorvane::testing {

HttpTestServer::HttpTestServer(quint16 port) {
  if (!server_.listen(QHostAddress::LocalHost, port)) qFatal("cannot listen on 127.0.0.1");
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      // readyRead may come several times for one head. Peeking leaves the bytes in the socket, so
      // a head that arrives in pieces is parsed only once its blank line is there.
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        // One request a connection: answer once the head is in.
        if (socket->property("answered").toBool() || !socket->peek(64 * 1024).contains("\r\n\r\n")) return;
        // Marked before parsing: a delayed or unfinished reply keeps the connection open, and
        // further bytes must not start a second answer.
        socket->setProperty("answered", true);
        // "GET /a?b=1 HTTP/1.1" yields "/a?b=1" as its second part, cut to "/a" below; a line
        // without a second part yields an empty path.
        const QList<QByteArray> requestLine = socket->readLine().trimmed().split(' ');
        QByteArray path = requestLine.value(1);
        if (const qsizetype query = path.indexOf('?'); query >= 0) path.truncate(query);
        QHash<QByteArray, QByteArray>& headers = requestHeaders_[path];
        // Without this, a header sent only by an earlier request for the path would still be
        // found.
        headers.clear();
        for (QByteArray line = socket->readLine().trimmed(); !line.isEmpty(); line = socket->readLine().trimmed())
          if (const qsizetype colon = line.indexOf(':'); colon > 0)
            headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        Answer(socket, path);
      });
    }
  });
}

QByteArray HttpTestServer::Page(const QString& name) {
  QFile file(QStringLiteral(QUORVANE_TEST_PAGES "/") + name);
  // qFatal ends the process, so a missing page cannot pass for an empty one.
  if (!file.open(QIODevice::ReadOnly)) qFatal("missing test page %s", qPrintable(name));
  return file.readAll();
}

QByteArray HttpTestServer::Png(int size) {
  QImage picture(size, size, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  QBuffer png;
  png.open(QIODevice::WriteOnly);
  picture.save(&png, "PNG");
  return png.data();
}

QString HttpTestServer::RefusingUrl() {
  // A socket bound to the port and never listening: the kernel refuses every
  // connection to it, and no server that asks for a free port is given it.
  // It stays open until the process ends. A server that binds it by name,
  // as a debugging port would, still can (SO_REUSEADDR on both), so a test
  // can watch that nothing does.
  static const quint16 port = [] {
    // With SOCK_CLOEXEC, a program that the test starts does not inherit the descriptor.
    const int held = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    if (held >= 0) ::setsockopt(held, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // The port stays zero, which lets the kernel choose one; getsockname then writes the chosen
    // port into the same structure.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (held < 0 || ::bind(held, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::getsockname(held, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      qFatal("cannot hold a port on 127.0.0.1");
    return ntohs(address.sin_port);
  }();
  return QStringLiteral("http://127.0.0.1:%1/").arg(port);
}

void HttpTestServer::ServePage(const QString& name, QByteArray contentType) {
  Reply reply;
  reply.body = Page(name);
  reply.contentType = std::move(contentType);
  Serve("/" + name.toUtf8(), std::move(reply));
}

void HttpTestServer::ServeReadingPages() {
  for (const char* page : {"event.html", "layout.html", "lone_surrogate.html"}) ServePage(QString::fromLatin1(page));
  ServePage(QStringLiteral("event.xhtml"), "application/xhtml+xml");
  Serve("/endless.html", Endless());
}

QString HttpTestServer::Url(const QByteArray& path) const {
  return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(QString::fromUtf8(path));
}

void HttpTestServer::Answer(QTcpSocket* socket, const QByteArray& path) {
  // Counted before any delay, so a test can see that a request is in while its answer is still
  // held back. Unknown paths count too.
  ++requests_[path];
  Reply reply = replies_.value(path, Reply{404, "text/plain", "not found", {}, 0, false});
  // Holds a copy of the reply, since it may run after Answer has returned and the table has
  // changed.
  auto send = [socket, reply] {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\nContent-Type: " + reply.contentType +
                      "\r\nCache-Control: no-store\r\n" + reply.headers;
    if (reply.neverEnds) {
      socket->write(head + "\r\n" + reply.body);  // no length and no end
      return;
    }
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
    if (reply.lineMs > 0) {
      socket->write(head);
      // A child of the socket, so it ends with the socket when the client hangs up.
      auto* next = new QTimer(socket);
      // The remaining body lives in the lambda between ticks: "a\nb" sends "a\n" at the first
      // tick, then "b" at the second, and closes.
      connect(next, &QTimer::timeout, socket, [socket, next, rest = reply.body]() mutable {
        const qsizetype lineEnd = rest.indexOf('\n');
        const qsizetype size = lineEnd < 0 ? rest.size() : lineEnd + 1;
        socket->write(rest.left(size));
        rest.remove(0, size);
        if (!rest.isEmpty()) return;
        next->stop();
        socket->disconnectFromHost();
      });
      next->start(reply.lineMs);
      return;
    }
    socket->write(head + reply.body);
    socket->disconnectFromHost();
  };
  // The socket is the timer's context: if it is destroyed during the delay, the reply is dropped.
  if (reply.delayMs > 0)
    QTimer::singleShot(reply.delayMs, socket, send);
  else
    send();
}

}  // namespace quorvane::testing
