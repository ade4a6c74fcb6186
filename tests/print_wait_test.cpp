// How long --print waits, on the real engine: a load that keeps moving on is
// waited for past the still time, one that stops moving (a page that never
// ends, a page whose script keeps the renderer from its first read) is given
// up once the still time has passed without a move.
#include <QTest>

#include "engine_test_main.h"
#include "expected_snippet.h"
#include "http_test_server.h"
#include "printed_page.h"

using namespace quorvane;
using namespace quorvane::testing;

namespace {

constexpr double kStillSeconds = 2;

}  // namespace

class PrintWaitTest : public QObject {
  Q_OBJECT

 private:
  HttpTestServer server_;

  // As --print runs it, with the still time of these tests.
  static PrintedPage PrintOnTheEngine(const QString& address) {
    WebEngineBrowser browser;
    browser.setAttribute(Qt::WA_DontShowOnScreen);
    browser.show();
    return PrintToFiles(browser, address, {std::nullopt, kStillSeconds});
  }

 private slots:
  void initTestCase() {
    // The event page, coming in a line at a time for about three still times.
    HttpTestServer::Reply trickled = HttpTestServer::Html(HttpTestServer::Page(QStringLiteral("event.html")));
    trickled.lineMs = int(3 * kStillSeconds * 1000 / std::max<qsizetype>(1, trickled.body.count('\n')));
    server_.Serve("/trickled.html", trickled);
    // The event page that its script adds to while a script that it waits
    // for takes three still times to come: the engine tells no progress then,
    // the document grows.
    server_.Serve("/growing.html",
                  HttpTestServer::Html(HttpTestServer::Page(QStringLiteral("event.html")) +
                                       "<script>setInterval(() => document.body.append('.'), 200)</script>"
                                       "<script src=/late.js></script>"));
    HttpTestServer::Reply late = HttpTestServer::Html("");
    late.contentType = "text/javascript";
    late.delayMs = int(3 * kStillSeconds * 1000);
    server_.Serve("/late.js", late);
    server_.Serve("/endless.html", HttpTestServer::Endless());
    server_.Serve("/busy.html", HttpTestServer::Html("<table><tr><td>対象</td></tr></table><script>"
                                                     "addEventListener('load', () => { const c = new MessageChannel(); "
                                                     "c.port1.onmessage = () => { while (true) {} }; "
                                                     "c.port2.postMessage(0); })</script>"));
  }

  void aLoadThatMovesOnIsWaitedFor_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("coming in") << QByteArray("/trickled.html");
    QTest::newRow("growing") << QByteArray("/growing.html");
  }
  void aLoadThatMovesOnIsWaitedFor() {
    QFETCH(QByteArray, path);
    const PrintedPage printed = PrintOnTheEngine(server_.Url(path));
    QVERIFY2(printed.status == ExitStatus::Done, printed.err);
    QCOMPARE(printed.out, ExpectedSnippet(kEventChoices).toUtf8());
    QVERIFY2(printed.ms > 2 * kStillSeconds * 1000, "the page came in faster than it was to");
  }

  void aLoadThatStopsIsGivenUp_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("never ends") << QByteArray("/endless.html");
    QTest::newRow("never read") << QByteArray("/busy.html");
  }
  void aLoadThatStopsIsGivenUp() {
    QFETCH(QByteArray, path);
    const QString address = server_.Url(path);
    const PrintedPage printed = PrintOnTheEngine(address);
    QCOMPARE(Code(printed.status), Code(ExitStatus::TimedOut));
    QVERIFY(printed.out.isEmpty());
    QCOMPARE(printed.err,
             QStringLiteral("quorvane: ページの読み込みが 2 秒のあいだ進みませんでした: %1\n").arg(address).toUtf8());
    QVERIFY2(printed.ms >= 0.9 * kStillSeconds * 1000, QByteArray::number(printed.ms));  // a timer may come early
  }
};

QUORVANE_ENGINE_TEST_MAIN(PrintWaitTest)

#include "print_wait_test.moc"
