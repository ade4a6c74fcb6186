// quorvane --print run as a program on pages that are hard to read: laid out
// as on a phone, text that JavaScript cannot hand over whole, XHTML, a
// renderer that ends, pages that are not HTML; what the tool asks sites for,
// and what it leaves in the user's home.
#include <signal.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "expected_snippet.h"
#include "http_test_server.h"
#include "process_tree.h"
#include "tool_process.h"

using namespace quorvane::testing;

namespace {

// A picture of one pixel.
constexpr char kPixelPng[] =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";

// Every file and folder below `dir`, relative to it.
QStringList Contents(const QString& dir) {
  QStringList found;
  for (QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
       it.hasNext();)
    found << QDir(dir).relativeFilePath(it.next());
  found.sort();
  return found;
}

}  // namespace

class PrintPagesTest : public QObject {
  Q_OBJECT

 private:
  HttpTestServer server_;

 private slots:
  void initTestCase() {
    server_.ServeReadingPages();
    server_.ServePage(QStringLiteral("prizes.html"));
    server_.ServePage(QStringLiteral("quotes_and_controls.html"));
    const QByteArray tables =
        "<table><tr><td>x</td></tr></table><table><tr><th>対象</th></tr><tr><td>選択肢</td></tr></table>";
    server_.Serve("/table.txt", {200, "text/plain; charset=utf-8", tables, {}});
    server_.Serve("/table.json", {200, "application/json", "{\"page\": \"" + tables + "\"}", {}});
    server_.Serve("/table.png", {200, "image/png", QByteArray::fromBase64(kPixelPng), {}});
    server_.Serve("/empty.html", {200, "text/html; charset=utf-8", {}, {}});
    server_.Serve("/telling.html", HttpTestServer::TellingEventPage("/telling-loaded"));
    server_.Serve("/telling-endless.html", HttpTestServer::TellingEndless("/telling-endless-runs"));
  }

  void printsWhatTheWindowShows_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("choices");
    QTest::newRow("laid out as on a desktop") << server_.Url("/layout.html") << QStringLiteral("広い画面 1024x768以上");
    QTest::newRow("lone surrogates") << server_.Url("/lone_surrogate.html") << QStringLiteral("名\uFFFD 次,\uFFFD末");
    QTest::newRow("XHTML served") << server_.Url("/event.xhtml") << kEventChoices;
    QTest::newRow("XHTML file") << QStringLiteral(QUORVANE_TEST_PAGES "/event.xhtml") << kEventChoices;
  }
  void printsWhatTheWindowShows() {
    QFETCH(QString, address);
    QFETCH(QString, choices);
    const ToolOutcome outcome = RunTool({"--print", "--timeout", "30", "--url", address});
    QVERIFY2(outcome.status == 0, outcome.err);
    QCOMPARE(QString::fromUtf8(outcome.out), ExpectedSnippet(choices));
  }

  // A <br> in a prize cell, a comma and a count: one vote line with the
  // choices the page meant, then the notices on standard error, and exit 0.
  void wikiSafeChoicesAndTheirNotices() {
    const ToolOutcome outcome = RunTool({"--print", "--url", server_.Url("/prizes.html")});
    QCOMPARE(outcome.status, 0);
    QCOMPARE(QString::fromUtf8(outcome.out), ExpectedSnippet(kPrizeChoices));
    const QList<QByteArray> lines = outcome.out.split('\n');
    QCOMPARE(lines.size(), 16);
    QCOMPARE(lines[3], "#vote2(" + kPrizeChoices.toUtf8() + ",format=votenum[0])\r");
    QByteArray said;
    for (const QString& notice : kPrizeNotices) said += "quorvane: " + notice.toUtf8() + '\n';
    QCOMPARE(outcome.err, said);
  }

  // Quotes across rows, a VT, a row that reads format=votenum, padded
  // quotes, a terminal's title sequence and tabs: each row its own choice to
  // the wiki, and the notices on standard error with every control
  // character as an escape, one line each.
  void quotesAcrossRowsAndControlCharacters() {
    const ToolOutcome outcome = RunTool({"--print", "--url", server_.Url("/quotes_and_controls.html")});
    QCOMPARE(outcome.status, 0);
    QCOMPARE(QString::fromUtf8(outcome.out), ExpectedSnippet(kQuoteAndControlChoices));
    QCOMPARE(outcome.err, kQuoteAndControlNotices);
  }

  // A page that is not HTML or XHTML holds no table, whatever its text says.
  void aPageThatIsNoHtmlHoldsNoChoices_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("text") << QByteArray("/table.txt");
    QTest::newRow("JSON") << QByteArray("/table.json");
    QTest::newRow("image") << QByteArray("/table.png");
    QTest::newRow("empty body") << QByteArray("/empty.html");
  }
  void aPageThatIsNoHtmlHoldsNoChoices() {
    QFETCH(QByteArray, path);
    const ToolOutcome outcome = RunTool({"--print", "--timeout", "30", "--url", server_.Url(path)});
    QVERIFY2(outcome.status == 0, outcome.err);
    QCOMPARE(QString::fromUtf8(outcome.out), ExpectedSnippet(QString()));
    QVERIFY2(outcome.err.startsWith("quorvane: 選択肢がありません"), outcome.err);  // the notice of an empty list
  }

  void asksForJapaneseFirst() {
    const ToolOutcome outcome = RunTool({"--print", "--url", server_.Url("/event.html")});
    QCOMPARE(outcome.status, 0);
    const QByteArray languages = server_.RequestHeader("/event.html", "accept-language");
    QVERIFY2(languages == "ja" || languages.startsWith("ja,") || languages.startsWith("ja;"), languages);
  }

  void theRenderersEndIsAFailedLoadAtOnce() {
    const QString address = server_.Url("/telling-endless.html");
    QProcess tool;
    tool.start(QStringLiteral(QUORVANE_BINARY), {"--print", "--timeout", "120", "--url", address});
    QVERIFY(tool.waitForStarted());
    // The renderer runs the page's script: the page is on its way.
    QTRY_VERIFY_WITH_TIMEOUT(server_.Requests("/telling-endless-runs") > 0, 30000);
    for (qint64 pid : Renderers(tool.processId())) ::kill(pid_t(pid), SIGKILL);
    QSignalSpy finished(&tool, &QProcess::finished);
    QVERIFY(finished.wait(30000));  // long before the timeout
    QCOMPARE(tool.exitCode(), 3);
    QVERIFY(tool.readAllStandardOutput().isEmpty());
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    QVERIFY2(err.contains(address) && err.contains(QStringLiteral("SIGKILL")), qPrintable(err));
  }

  // Nothing of a run stays in the home folder, in either mode.
  void nothingIsKept() {
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    for (const char* name : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
      environment.remove(QString::fromLatin1(name));

    const ToolOutcome printed = RunTool({"--print", "--url", server_.Url("/event.html")}, 180000, environment);
    QCOMPARE(printed.status, 0);

    // The window, on a display of its own where one can be had, so that
    // it draws as on a desktop.
    QProcess display;
    display.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    if (display.waitForStarted() && display.waitForReadyRead(10000)) {
      environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + display.readAll().trimmed());
      environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    }
    QProcess window;
    window.setProcessEnvironment(environment);
    window.start(QStringLiteral(QUORVANE_BINARY), {"--url", server_.Url("/telling.html")});
    QVERIFY(window.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(server_.Requests("/telling-loaded") > 0, 30000);  // loaded, and read
    window.terminate();
    window.waitForFinished();
    display.terminate();
    display.waitForFinished();

    QCOMPARE(Contents(home.path()), QStringList());
  }
};

QTEST_GUILESS_MAIN(PrintPagesTest)
#include "print_pages_test.moc"
