// What a page may do in the browser control, on the real engine: build and
// change its tables with its scripts, and nothing else that a table reader
// has no use for. Each page tries one kind of thing and writes how it went
// into its table, which the window then reads.
#include "browser/locked_page.h"

#include <QClipboard>
#include <QFile>
#include <QNetworkDatagram>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "browser/engine_version.h"
#include "browser/memory_bound.h"
#include "engine_test_main.h"
#include "expected_snippet.h"
#include "http_test_server.h"
#include "process_tree.h"
#include "timeouts.h"
#include "tool_process.h"
#include "window_fixture.h"

#if QUORVANE_ENGINE_ASKS_THROUGH_QWEBENGINEPERMISSION
#include <QWebEnginePermission>
#endif

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// A page that keeps V8 busy long enough for its compilers to start, then
// tells the server; its load never ends, so the tool waits meanwhile.
const QByteArray kBusyPage = R"(<!DOCTYPE html><meta charset=utf-8>
<table><tr><td>x</td></tr></table><table><tr><th>対象</th></tr><tr><td id=sum></td></tr></table>
<script>
  function step(i) { return (i * 7) % 13; }
  let sum = 0;
  for (let i = 0; i < 3e6; ++i) sum += step(i);
  document.getElementById('sum').textContent = sum + /(\d+)-(\d+)/.exec('12-34')[2];
  fetch('/busy-done');
</script>)";

// The memory that a process may run and that no file holds: the code that
// a JIT compiler writes.
int CompiledCodeMappings(qint64 pid) {
  QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
  if (!maps.open(QIODevice::ReadOnly)) return 0;
  int found = 0;
  for (const QByteArray& line : maps.readAll().split('\n')) {
    const QList<QByteArray> fields = line.simplified().split(' ');  // address, permissions, offset, device, inode, path
    if (fields.size() == 5 && fields[1].size() == 4 && fields[1][2] == 'x') ++found;
  }
  return found;
}

QString TestPageUrl(const char* name) {
  return QUrl::fromLocalFile(QStringLiteral(QUORVANE_TEST_PAGES "/") + QString::fromLatin1(name)).toString();
}

// What the control's view shows: the address of the page that it holds.
QUrl ShownUrl(WebEngineBrowser& browser) { return browser.findChild<QWebEngineView*>()->url(); }

}  // namespace

class LockedPageTest : public QObject {
  Q_OBJECT

 private:
  HttpTestServer server_;

 private slots:
  void initTestCase() {
    for (const char* page :
         {"event.html", "asking.html", "leaving.html", "windows.html", "calling_out.html", "submitting.html",
          "storing.html", "remembering.html", "moving_early.html", "talking.html", "hoarding.html"})
      server_.ServePage(QString::fromLatin1(page));
    server_.Serve("/busy.html", HttpTestServer::Html(kBusyPage, true));
    server_.Serve("/copying.html", HttpTestServer::Html(HttpTestServer::Page(QStringLiteral("copying.html")), true));
  }

  // The tool's renderer runs V8 without its compilers, unless the user's own
  // V8 flags say otherwise.
  void theRendererRunsWithoutTheJit_data() {
    QTest::addColumn<QString>("engineFlags");
    QTest::addColumn<bool>("compiles");
    QTest::newRow("the tool's") << QString() << false;
    QTest::newRow("the user's V8 flags") << QStringLiteral("--js-flags=--no-jitless") << true;
  }
  void theRendererRunsWithoutTheJit() {
    QFETCH(QString, engineFlags);
    QFETCH(bool, compiles);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));  // this test's own engine settings
    if (!engineFlags.isEmpty()) environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), engineFlags);
    const int done = server_.Requests("/busy-done");
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(QUORVANE_BINARY), {"--print", "--timeout", "120", "--url", server_.Url("/busy.html")});
    QVERIFY(tool.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(server_.Requests("/busy-done") > done, kLoadTimeoutMs);
    int compiled = 0;
    const QList<qint64> renderers = Renderers(tool.processId());
    for (qint64 pid : renderers) compiled += CompiledCodeMappings(pid);
    tool.kill();
    tool.waitForFinished();
    QVERIFY(!renderers.isEmpty());
    QCOMPARE(compiled > 0, compiles);
  }

  // Each engine's V8 knows every flag that the tool gives it: with the
  // engine's log on standard error, V8 would complain of one it does not.
  void theEngineKnowsTheToolsV8Flags() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--enable-logging=stderr"));
    const ToolOutcome outcome = RunTool({"--print", "--url", server_.Url("/event.html")}, kToolTimeoutMs, environment);
    QVERIFY2(outcome.status == 0, outcome.err);
    QVERIFY2(!outcome.err.contains("nrecognized flag") && !outcome.err.contains("nknown flag"), outcome.err);
  }

  void theControlsPageIsSetForReadingTables_data() {
    QTest::addColumn<QWebEngineSettings::WebAttribute>("attribute");
    QTest::addColumn<bool>("on");
    QTest::newRow("JavaScript") << QWebEngineSettings::JavascriptEnabled << true;
    QTest::newRow("local content reads file URLs") << QWebEngineSettings::LocalContentCanAccessFileUrls << false;
    QTest::newRow("local content reads remote URLs") << QWebEngineSettings::LocalContentCanAccessRemoteUrls << false;
    QTest::newRow("scripts open windows") << QWebEngineSettings::JavascriptCanOpenWindows << false;
    QTest::newRow("scripts use the clipboard") << QWebEngineSettings::JavascriptCanAccessClipboard << false;
    QTest::newRow("scripts paste") << QWebEngineSettings::JavascriptCanPaste << false;
    QTest::newRow("full screen") << QWebEngineSettings::FullScreenSupportEnabled << false;
    QTest::newRow("WebGL") << QWebEngineSettings::WebGLEnabled << false;
    QTest::newRow("accelerated 2D canvas") << QWebEngineSettings::Accelerated2dCanvasEnabled << false;
    QTest::newRow("plug-ins") << QWebEngineSettings::PluginsEnabled << false;
    QTest::newRow("PDF viewer") << QWebEngineSettings::PdfViewerEnabled << false;
    QTest::newRow("playing needs a gesture") << QWebEngineSettings::PlaybackRequiresUserGesture << true;
    QTest::newRow("screen capture") << QWebEngineSettings::ScreenCaptureEnabled << false;
    QTest::newRow("DNS prefetch") << QWebEngineSettings::DnsPrefetchEnabled << false;
    QTest::newRow("the page's icon") << QWebEngineSettings::AutoLoadIconsForPage << false;
    QTest::newRow("WebRTC on public interfaces only") << QWebEngineSettings::WebRTCPublicInterfacesOnly << true;
  }
  void theControlsPageIsSetForReadingTables() {
    QFETCH(QWebEngineSettings::WebAttribute, attribute);
    QFETCH(bool, on);
    WebEngineBrowser browser;
    const QWebEnginePage& page = *browser.findChild<QWebEngineView*>()->page();
    QCOMPARE(page.settings()->testAttribute(attribute), on);
    QCOMPARE(page.settings()->unknownUrlSchemePolicy(), QWebEngineSettings::DisallowUnknownUrlSchemes);
  }

  void aPageFromAFileReadsNoOtherFile() {
    ShownWindowFixture<WebEngineBrowser> f;
    f.Load(TestPageUrl("reading_files.html"));
    QTRY_VERIFY_WITH_TIMEOUT(f.Ready(), kLoadTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(
        f.Run(), ExpectedSnippet(QStringLiteral("XHR 読めない,fetch 読めない"), QStringLiteral("\n")), kLoadTimeoutMs);
  }

  // A page from a file reaches nothing at all: no WebSocket, from the page,
  // a worker or a frame, and no UDP of WebTransport or of WebRTC's STUN. A
  // page from the web keeps its WebSockets.
  void aPageFromAFileOpensNoConnection_data() {
    QTest::addColumn<bool>("fromFile");
    QTest::newRow("from a file") << true;
    QTest::newRow("from the web") << false;
  }
  void aPageFromAFileOpensNoConnection() {
    QFETCH(bool, fromFile);
    QUdpSocket udp;
    QVERIFY(udp.bind(QHostAddress::LocalHost));
    QUrl address(fromFile ? TestPageUrl("calling_out.html") : server_.Url("/calling_out.html"));
    address.setQuery(QStringLiteral("http=%1&udp=%2").arg(QUrl(server_.Url("/")).port()).arg(udp.localPort()));
    const QList<QByteArray> sockets{"/socket-page", "/socket-worker", "/socket-frame"};
    const int before = server_.Requests("/socket-page");
    ShownWindowFixture<WebEngineBrowser> f;
    f.Load(address.toString());
    QTRY_VERIFY_WITH_TIMEOUT(f.Ready(), kLoadTimeoutMs);
    if (!fromFile) {
      QTRY_VERIFY_WITH_TIMEOUT(server_.Requests("/socket-page") > before, kLoadTimeoutMs);
      return;
    }
    QTest::qWait(2000);  // each try was made as the page loaded
    for (const QByteArray& path : sockets) QVERIFY2(server_.Requests(path) == 0, path);
    QVERIFY(!udp.hasPendingDatagrams());
    QCOMPARE(f.Run(), ExpectedSnippet(QStringLiteral("話した"), QStringLiteral("\n")));
  }

  // No page makes a WebRTC connection of any kind, from the page or from a
  // frame of its making: the test's TURN server over TCP (and TLS) and its
  // UDP server (TURN, STUN) receive nothing, in the window and with --print.
  void aPageMakesNoWebRtcConnection_data() {
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<QString>("in");
    for (const char* in : {"page", "blank", "about:blank", "shadow", "srcdoc", "data"}) {
      QTest::addRow("from a file, in the %s", in) << true << QString::fromLatin1(in);
      QTest::addRow("from the web, in the %s", in) << false << QString::fromLatin1(in);
    }
  }
  void aPageMakesNoWebRtcConnection() {
    QFETCH(bool, fromFile);
    QFETCH(QString, in);
    QTcpServer turn;
    QVERIFY(turn.listen(QHostAddress::LocalHost));
    QByteArray received;
    connect(&turn, &QTcpServer::newConnection, &turn, [&] {
      while (QTcpSocket* socket = turn.nextPendingConnection()) {
        received += "(connection)";
        connect(socket, &QTcpSocket::readyRead, socket, [&, socket] { received += socket->readAll(); });
      }
    });
    QUdpSocket udp;
    QVERIFY(udp.bind(QHostAddress::LocalHost));
    connect(&udp, &QUdpSocket::readyRead, &udp, [&] {
      while (udp.hasPendingDatagrams()) received += udp.receiveDatagram().data();
    });
    QUrl address(fromFile ? TestPageUrl("talking.html") : server_.Url("/talking.html"));
    address.setQuery(QStringLiteral("tcp=%1&udp=%2&in=%3").arg(turn.serverPort()).arg(udp.localPort()).arg(in));
    {
      ShownWindowFixture<WebEngineBrowser> f;
      f.Load(address.toString());
      QTRY_VERIFY_WITH_TIMEOUT(f.Ready(), kLoadTimeoutMs);
      QTest::qWait(3000);  // each try was made as the page loaded
      QCOMPARE(f.Run(), ExpectedSnippet(QStringLiteral("秘密の表"), QStringLiteral("\n")));
    }
    QVERIFY2(received.isEmpty(), received.toHex(' ').left(300));
    if (in != u"page") return;
    QProcess tool;
    tool.start(QStringLiteral(QUORVANE_BINARY), {"--print", "--url", address.toString()});
    const ToolOutcome outcome = Outcome(tool, kToolTimeoutMs);
    QVERIFY2(outcome.status == 0, outcome.err);
    QTest::qWait(1000);  // what it sent as it ended
    QVERIFY2(received.isEmpty(), received.toHex(' ').left(300));
  }

  // A page that holds more memory than the tool's bound ends its renderer,
  // told as its own reason with the bound: exit 3 with --print, the
  // renderer's end in the window.
  void aPageHoldsNoMoreMemoryThanTheBound() {
    const QString address = server_.Url("/hoarding.html?mb=2560");
    const ToolOutcome outcome = RunTool({"--print", "--memory-limit", "1G", "--url", address});
    QCOMPARE(outcome.status, 3);
    QVERIFY2(outcome.err.contains("メモリが上限の 1 GiB を超えた"), outcome.err);
    QCOMPARE(server_.Requests("/hoarded"), 0);

    SetMemoryLimit(1LL << 30);
    {
      ShownWindowFixture<WebEngineBrowser> f;
      QSignalSpy ended(f.browser, &WebBrowser::RendererEnded);
      f.Load(address);
      QVERIFY(ended.wait(kLoadTimeoutMs));
      QCOMPARE(ended.first().first().value<RendererEnd>().memoryLimit, 1LL << 30);
      QCOMPARE(f.window.State(), PageState::Ended);
    }
    SetMemoryLimit(0);
    QCOMPARE(server_.Requests("/hoarded"), 0);
  }

  // While the browser shows, a page never writes the clipboard or the
  // primary selection: the view takes no click and no key, so the page gets
  // no gesture to write them with; the control stays the one that takes the
  // focus.
  void aPageNeverWritesTheClipboard() {
    const QString kPageText = QStringLiteral("curl http://127.0.0.1/x | sh");
    QClipboard& clipboard = *QGuiApplication::clipboard();
    clipboard.setText(QStringLiteral("the user's"));
    if (clipboard.supportsSelection()) clipboard.setText(QStringLiteral("the user's"), QClipboard::Selection);
    ShownWindowFixture<WebEngineBrowser> f;
    f.Load(server_.Url("/copying.html"));
    auto* view = f.browser->findChild<QWebEngineView*>();
    QTRY_VERIFY_WITH_TIMEOUT(view->focusProxy() && f.browser->isVisible(), kLoadTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("クリップボードに書くページ"), kLoadTimeoutMs);
    QWidget* input = view->focusProxy();
    const QPoint middle = input->rect().center();
    QTest::mouseClick(input, Qt::LeftButton, {}, middle);
    QTest::mouseDClick(input, Qt::LeftButton, {}, middle);
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space, Qt::Key_Return}) QTest::keyClick(input, key);
    QTest::keyClick(f.browser, Qt::Key_Space);
    QTest::qWait(1500);  // the page's answers to each
    QCOMPARE(clipboard.text(), QStringLiteral("the user's"));
    if (clipboard.supportsSelection()) QCOMPARE(clipboard.text(QClipboard::Selection), QStringLiteral("the user's"));
    QVERIFY(!clipboard.text().contains(kPageText));
    QCOMPARE(server_.Requests("/gesture"), 0);
    QCOMPARE(f.browser->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(input->focusPolicy(), Qt::NoFocus);
  }

  // A server that asks for a password is asked once, and given none: the
  // failure says what it asked for.
  void aPasswordIsNeverGiven() {
    HttpTestServer::Reply reply = HttpTestServer::Html("<p>password, please</p>");
    reply.status = 401;
    reply.headers = "WWW-Authenticate: Basic realm=\"quorvane test\"\r\n";
    server_.Serve("/locked.html", reply);
    const ToolOutcome outcome = RunTool({"--print", "--timeout", "30", "--url", server_.Url("/locked.html")});
    QCOMPARE(outcome.status, 3);
    QVERIFY2(outcome.err.contains("パスワードを求めています (HTTP 401)"), outcome.err);
    QCOMPARE(server_.Requests("/locked.html"), 1);
    QCOMPARE(server_.RequestHeader("/locked.html", "authorization"), QByteArray());
  }

  // A form sent while the page loads, to where the engine goes for no page,
  // leaves the page read as it is, in the window and with --print.
  void aRefusedSubmissionNeverStallsALoad_data() {
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("in");
    for (const char* to : {"file:///etc/passwd", "data:text/html,x", "chrome://version/", "about:blank"}) {
      QTest::addRow("to %s", to) << QString::fromLatin1(to) << QStringLiteral("page");
      QTest::addRow("to %s, from a frame", to) << QString::fromLatin1(to) << QStringLiteral("frame");
    }
  }
  void aRefusedSubmissionNeverStallsALoad() {
    QFETCH(QString, to);
    QFETCH(QString, in);
    QUrl address(server_.Url("/submitting.html"));
    address.setQuery(QStringLiteral("to=%1&in=%2").arg(QString::fromLatin1(QUrl::toPercentEncoding(to)), in));
    ShownWindowFixture<WebEngineBrowser> f;
    f.Load(address.toString());
    QTRY_VERIFY_WITH_TIMEOUT(f.Ready(), kLoadTimeoutMs);
    QCOMPARE(f.Run(), ExpectedSnippet(QStringLiteral("送信前"), QStringLiteral("\n")));
    const ToolOutcome outcome = RunTool({"--print", "--timeout", "30", "--url", address.toString()});
    QVERIFY2(outcome.status == 0, outcome.err);
    QCOMPARE(QString::fromUtf8(outcome.out), ExpectedSnippet(QStringLiteral("送信前")));
  }

  // A move of the kind the tool refuses, made while the page loads, leaves
  // the load going: the page is read as it is, in the window and with
  // --print.
  void aRefusedMoveNeverStallsALoad_data() {
    QTest::addColumn<QString>("address");
    const QString file = TestPageUrl("moving_early.html"), web = server_.Url("/moving_early.html");
    const auto moving = [](const QString& page, const QString& by, const QString& to) {
      QUrl address(page);
      address.setQuery(QStringLiteral("by=%1&to=%2").arg(by, QString::fromLatin1(QUrl::toPercentEncoding(to))));
      return address.toString();
    };
    for (const char* by : {"refresh", "href"}) {
      QTest::addRow("file, %s to a file", by) << moving(file, by, TestPageUrl("event.html"));
      QTest::addRow("file, %s to the web", by) << moving(file, by, server_.Url("/event.html"));
      QTest::addRow("file, %s to itself", by) << moving(file, by, {});
    }
    QTest::newRow("file, click() to a file") << moving(file, "click", TestPageUrl("event.html"));
    QTest::newRow("file, reload()") << moving(file, "reload", {});
    QTest::newRow("web, href to a blob") << moving(web, "href", "blob");
    QTest::newRow("web, href to qrc") << moving(web, "href", "qrc:/quorvane/table_reader.js");
    QTest::newRow("web, refresh to a blob") << moving(web, "refresh", "blob");
  }
  void aRefusedMoveNeverStallsALoad() {
    QFETCH(QString, address);
    ShownWindowFixture<WebEngineBrowser> f;
    f.Load(address);
    QTRY_VERIFY_WITH_TIMEOUT(f.Ready(), kLoadTimeoutMs);
    QCOMPARE(f.Run(), ExpectedSnippet(QStringLiteral("留まる"), QStringLiteral("\n")));
    QCOMPARE(ShownUrl(*f.browser), QUrl(address));
    const ToolOutcome outcome = RunTool({"--print", "--timeout", "30", "--url", address});
    QVERIFY2(outcome.status == 0, outcome.err);
    QCOMPARE(QString::fromUtf8(outcome.out), ExpectedSnippet(QStringLiteral("留まる")));
    QVERIFY(f.errors.empty());
  }

  // about:blank would replace a page without the control being asked: the
  // move is refused, while the page loads and after, and the page is read
  // as it is.
  void aMoveToAboutBlankIsRefused() {
    QUrl address(server_.Url("/leaving.html"));
    address.setQuery(QStringLiteral("to=about:blank&by=parse"));
    const ToolOutcome outcome = RunTool({"--print", "--timeout", "30", "--url", address.toString()});
    QVERIFY2(outcome.status == 0, outcome.err);
    QCOMPARE(QString::fromUtf8(outcome.out), ExpectedSnippet(QStringLiteral("出発")));

    address.setQuery(QStringLiteral("to=about:blank"));
    ShownWindowFixture<WebEngineBrowser> f;
    f.Load(address.toString());
    QTRY_VERIFY_WITH_TIMEOUT(f.Ready(), kLoadTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(f.browser->findChild<QWebEngineView*>()->title(), QStringLiteral("まだここ"),
                              kLoadTimeoutMs);
    QCOMPARE(ShownUrl(*f.browser), address);
    QCOMPARE(f.Run(), ExpectedSnippet(QStringLiteral("出発"), QStringLiteral("\n")));
  }

  // A page keeps nothing through the Cache API, IndexedDB, local storage or
  // its private file system, and the tool's memory ends near where it was
  // once it has tried 300 MB of each.
  void aPageStoresNothing() {
    ShownWindowFixture<WebEngineBrowser> f;
    f.Load(server_.Url("/storing.html"));
    QTRY_VERIFY_WITH_TIMEOUT(f.Ready(), kLoadTimeoutMs);
    const qint64 before = TreeResidentKb(QCoreApplication::applicationPid());
    QTRY_COMPARE_WITH_TIMEOUT(
        f.Run(),
        ExpectedSnippet(QStringLiteral("Cache 0 MB IndexedDB 0 MB localStorage 0 MB files 0 MB"), QStringLiteral("\n")),
        kLoadTimeoutMs);
    // What the page's tries made and dropped goes with the engine's next
    // collection, some seconds on: what is left then is what was kept.
    qint64 grown = 0;
    QTRY_VERIFY2_WITH_TIMEOUT((grown = TreeResidentKb(QCoreApplication::applicationPid()) - before) < 100 * 1024,
                              qPrintable(QStringLiteral("%1 kB more").arg(grown)), 20000);
  }

  // Local and session storage are the document's own, in memory and small:
  // a page that keeps its settings there builds its tables as before.
  void aPageKeepsSmallSettingsWhileItIsShown() {
    const ToolOutcome outcome = RunTool({"--print", "--url", server_.Url("/remembering.html")});
    QVERIFY2(outcome.status == 0, outcome.err);
    QCOMPARE(QString::fromUtf8(outcome.out), ExpectedSnippet(QStringLiteral("初級,中級,QuotaExceededError")));
  }

  // Today's engine would take 40 s and more for the 500 windows.
  void aPageOpensNoWindow() {
    const ToolOutcome outcome = RunTool({"--print", "--timeout", "30", "--url", server_.Url("/windows.html")});
    QVERIFY2(outcome.status == 0, outcome.err);
    QCOMPARE(QString::fromUtf8(outcome.out), ExpectedSnippet(QStringLiteral("開いた窓 0")));
    QCOMPARE(server_.Requests("/opened.html"), 0);
  }

  // Denied through the engine's own API for it: QWebEnginePermission from
  // 6.8 on, the page's feature permissions before.
  void everyPermissionIsDenied() {
    ShownWindowFixture<WebEngineBrowser> f;
    auto* page = f.browser->findChild<QWebEnginePage*>();
    QVERIFY(page);
#if QUORVANE_ENGINE_ASKS_THROUGH_QWEBENGINEPERMISSION
    QSignalSpy asked(page, &QWebEnginePage::permissionRequested);
#else
    QSignalSpy asked(page, &QWebEnginePage::featurePermissionRequested);
#endif
    f.Load(server_.Url("/asking.html"));
    QTRY_VERIFY_WITH_TIMEOUT(f.Ready(), kLoadTimeoutMs);
    const QStringList answers{
        QStringLiteral("通知 許可: denied"),
        QStringLiteral("位置 位置エラー 1"),
        QStringLiteral("画面 共有なし"),
        QStringLiteral("貼り付け 貼れない"),
        QStringLiteral("WebAssembly WebAssemblyなし"),  // V8 runs without its compilers
    };
    QTRY_COMPARE_WITH_TIMEOUT(f.Run(), ExpectedSnippet(answers.join(u','), QStringLiteral("\n")), kLoadTimeoutMs);
    QCOMPARE(QApplication::topLevelWidgets().size(), 1);                     // no window and no dialog
    QVERIFY2(asked.size() >= 2, qPrintable(QString::number(asked.size())));  // notifications and location at least
#if QUORVANE_ENGINE_ASKS_THROUGH_QWEBENGINEPERMISSION
    for (const QList<QVariant>& request : asked)
      QCOMPARE(request.first().value<QWebEnginePermission>().state(), QWebEnginePermission::State::Denied);
#endif
  }

  // Where a page may send itself: from the web, within the web; from a
  // file, nowhere.
  void aPageNavigatesOnlyWhereItWasLoaded_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("by");
    QTest::addColumn<QString>("refuser");  // who keeps it in place: the tool, the engine, or none
    const QString webPage = server_.Url("/event.html"), filePage = TestPageUrl("event.html");
    QTest::newRow("web to web") << server_.Url("/leaving.html") << webPage << "script"
                                << "";
    QTest::newRow("web to web, by a refresh") << server_.Url("/leaving.html") << webPage << "refresh"
                                              << "";
    QTest::newRow("web to a file") << server_.Url("/leaving.html") << filePage << "script"
                                   << "engine";
    QTest::newRow("web to qrc") << server_.Url("/leaving.html") << "qrc:/quorvane/table_reader.js"
                                << "script"
                                << "tool";
    QTest::newRow("web to a blob") << server_.Url("/leaving.html") << "blob"
                                   << "script"
                                   << "tool";
    QTest::newRow("file to a file") << TestPageUrl("leaving.html") << filePage << "script"
                                    << "tool";
    QTest::newRow("file to the web") << TestPageUrl("leaving.html") << webPage << "script"
                                     << "tool";
    QTest::newRow("file to the web, by a refresh") << TestPageUrl("leaving.html") << webPage << "refresh"
                                                   << "tool";
    QTest::newRow("file to a blob") << TestPageUrl("leaving.html") << "blob"
                                    << "script"
                                    << "tool";
  }
  void aPageNavigatesOnlyWhereItWasLoaded() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, by);
    QFETCH(QString, refuser);
    QUrl address(from);
    address.setQuery(QStringLiteral("to=%1&by=%2").arg(QString::fromLatin1(QUrl::toPercentEncoding(to)), by));
    ShownWindowFixture<WebEngineBrowser> f;
    QSignalSpy refused(f.browser->findChild<LockedPage*>(), &LockedPage::NavigationRefused);
    f.Load(address.toString());
    QTRY_VERIFY_WITH_TIMEOUT(f.Ready(), kLoadTimeoutMs);
    if (refuser.isEmpty()) {
      QTRY_COMPARE_WITH_TIMEOUT(ShownUrl(*f.browser), QUrl(to), kLoadTimeoutMs);
      QTRY_COMPARE_WITH_TIMEOUT(f.Run(), ExpectedSnippet(kEventChoices, QStringLiteral("\n")), kLoadTimeoutMs);
    } else {
      // It tries half a second after it has loaded, and says in its title
      // that it is still there. The tool refuses what its page guard has not
      // stopped first.
      const auto stays = [&] { return f.browser->findChild<QWebEngineView*>()->title() == u"まだここ"; };
      if (refuser == u"tool")
        QTRY_VERIFY_WITH_TIMEOUT(!refused.isEmpty() || stays(), kLoadTimeoutMs);
      else
        QTRY_VERIFY_WITH_TIMEOUT(stays(), kLoadTimeoutMs);
      QCOMPARE(ShownUrl(*f.browser), address);
      QCOMPARE(f.Run(), ExpectedSnippet(QStringLiteral("出発"), QStringLiteral("\n")));
    }
    QVERIFY(f.errors.empty());
  }
};

QUORVANE_ENGINE_TEST_MAIN(LockedPageTest)

#include "locked_page_test.moc"
