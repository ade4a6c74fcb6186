// quorvane --print and the rest of the command line, run as a program against
// pages that the test serves itself on 127.0.0.1.
#include <QTest>

#include "expected_snippet.h"
#include "http_test_server.h"
#include "tool_process.h"

using namespace quorvane::testing;

class PrintTest : public QObject {
  Q_OBJECT

 private:
  static int Lines(const QByteArray& text) { return text.trimmed().isEmpty() ? 0 : int(text.trimmed().count('\n')) + 1; }

  HttpTestServer server_;

 private slots:
  void initTestCase() {
    server_.ServePage(QStringLiteral("event.html"));
    server_.ServePage(QStringLiteral("event_sjis.html"), "text/html");
    server_.Serve("/endless.html", {200, "text/html; charset=utf-8", "<table><tr><td>対象", {}, 0, true});
  }

  void printsTheSnippetExactly_data() {
    QTest::addColumn<QString>("address");
    QTest::newRow("http") << server_.Url("/event.html");
    QTest::newRow("http, Shift_JIS") << server_.Url("/event_sjis.html");
    QTest::newRow("file path") << QStringLiteral(QUORVANE_TEST_PAGES "/event.html");
    QTest::newRow("file URL") << QStringLiteral("file://" QUORVANE_TEST_PAGES "/event_sjis.html");
  }
  void printsTheSnippetExactly() {
    QFETCH(QString, address);
    const ToolOutcome outcome = RunTool({"--print", "--url", address});
    QCOMPARE(outcome.status, 0);
    QCOMPARE(outcome.out, ExpectedSnippet(kEventChoices).toUtf8());  // CR LF, nothing after "----"
  }

  void aFailedLoadFailsClearly_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("status");
    QTest::newRow("refused connection") << HttpTestServer::RefusingUrl() << 3;
    QTest::newRow("HTTP 404") << server_.Url("/missing.html") << 3;
    QTest::newRow("never ends") << server_.Url("/endless.html") << 4;
  }
  void aFailedLoadFailsClearly() {
    QFETCH(QString, address);
    QFETCH(int, status);
    const ToolOutcome outcome = RunTool({"--print", "--timeout", "3", "--url", address});
    QCOMPARE(outcome.status, status);
    QVERIFY(outcome.out.isEmpty());
    QCOMPARE(Lines(outcome.err), 1);
    QVERIFY2(outcome.err.contains(address.toUtf8()), outcome.err);
  }

  void badCommandLines_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("unknown option") << QStringList{"--bogus"};
    QTest::newRow("extra argument") << QStringList{"page.html"};
    QTest::newRow("ftp URL") << QStringList{"--print", "--url", "ftp://127.0.0.1/"};
    QTest::newRow("javascript URL") << QStringList{"--print", "--url", "javascript:alert(1)"};
    QTest::newRow("no such file") << QStringList{"--print", "--url", "/no/such/page.html"};
    QTest::newRow("http without host") << QStringList{"--print", "--url", "http://"};
    QTest::newRow("timeout of 0") << QStringList{"--print", "--timeout", "0"};
    QTest::newRow("timeout of a year") << QStringList{"--print", "--timeout", "31536000"};
    QTest::newRow("timeout without print") << QStringList{"--timeout", "5"};
  }
  void badCommandLines() {
    QFETCH(QStringList, arguments);
    const ToolOutcome outcome = RunTool(arguments);
    QCOMPARE(outcome.status, 2);
    QVERIFY(outcome.out.isEmpty());
    QVERIFY(outcome.err.contains("--print"));  // the usage follows the complaint
  }

  void versionAndHelp() {
    const ToolOutcome version = RunTool({"--version"});
    QCOMPARE(version.status, 0);
    QCOMPARE(version.out, QByteArray("Quorvane 1.00\n"));
    const ToolOutcome help = RunTool({"--help"});
    QCOMPARE(help.status, 0);
    QVERIFY(help.out.contains("--url") && help.out.contains("--print") && help.out.contains("--timeout"));
  }
};

QTEST_GUILESS_MAIN(PrintTest)
#include "print_test.moc"
