// F5 on the real browser engine, run in a network namespace of the test's
// own (unshare --net, see CMakeLists.txt): at first there is no network at
// all, not even loopback; then loopback comes up with the test's server on
// it, as a network that comes back.
#include <signal.h>

#include <QProcess>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <optional>

#include "engine_test_main.h"
#include "expected_snippet.h"
#include "http_test_server.h"
#include "timeouts.h"
#include "window_fixture.h"

using namespace quorvane;
using namespace quorvane::testing;

namespace {

constexpr quint16 kPort = 38475;  // any: the namespace is the test's alone

struct Fixture : ShownWindowFixture<WebEngineBrowser> {
  QWebEnginePage& page() const { return *browser->findChild<QWebEnginePage*>(); }
  void PressF5() {
    window.activateWindow();
    QTest::keyClick(&window, Qt::Key_F5);
  }
};

bool LoopbackUp() {
  QProcess ip;
  ip.start(QStringLiteral("ip"), {"link", "set", "lo", "up"});
  return ip.waitForFinished() && ip.exitCode() == 0;
}

}  // namespace

class ReloadTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (qEnvironmentVariable("QUORVANE_OWN_NETWORK") != u"1") QSKIP("runs in a network namespace of its own");
  }

  // With no network the first load fails and says what to do; F5 then loads
  // again, and once the network is back the page is ready and read. On a
  // page that loaded, F5 loads nothing.
  void f5LoadsAgainOnceTheNetworkIsBack() {
    Fixture f;
    QSignalSpy failures(f.browser, &WebBrowser::LoadFailed);
    QSignalSpy progress(f.browser, &WebBrowser::ProgressChange);
    f.Load(QStringLiteral("http://127.0.0.1:%1/event.html").arg(kPort));
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QVERIFY(failures.wait(kLoadTimeoutMs));
    QCOMPARE(f.window.State(), PageState::Failed);
    QVERIFY2(f.window.txt_OutPut->placeholderText().endsWith(u"\nF5 を押すと、もう一度読み込みます"),
             qPrintable(f.window.txt_OutPut->placeholderText()));
    f.PressF5();
    QCOMPARE(f.window.State(), PageState::Loading);
    QVERIFY(failures.wait(kLoadTimeoutMs));
    QCOMPARE(f.window.State(), PageState::Failed);

    QVERIFY(LoopbackUp());
    HttpTestServer server(kPort);
    server.ServePage(QStringLiteral("event.html"));
    f.PressF5();
    QTRY_VERIFY_WITH_TIMEOUT(f.Ready(), kLoadTimeoutMs);
    QCOMPARE(f.Run(), ExpectedSnippet(kEventChoices, QStringLiteral("\n")));

    progress.clear();
    f.PressF5();
    QTest::qWait(1000);
    QVERIFY(progress.isEmpty());
    QCOMPARE(f.window.State(), PageState::Ready);
    QVERIFY(f.errors.empty());
  }

  // A renderer that ended leaves nothing to read until F5 loads the page
  // in a new one; the box keeps its text meanwhile.
  void f5LoadsAgainAfterTheRenderersEnd() {
    QVERIFY(LoopbackUp());
    HttpTestServer server(kPort + 1);
    server.ServePage(QStringLiteral("event.html"));
    Fixture f;
    QSignalSpy ended(f.browser, &WebBrowser::RendererEnded);
    f.Load(server.Url("/event.html"));
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QTRY_VERIFY_WITH_TIMEOUT(f.Ready(), kLoadTimeoutMs);
    const QString snippet = f.Run();
    QCOMPARE(::kill(pid_t(f.page().renderProcessPid()), SIGKILL), 0);
    QVERIFY(ended.wait(kLoadTimeoutMs));
    QCOMPARE(f.window.State(), PageState::Ended);
    f.PressF5();
    QTRY_VERIFY_WITH_TIMEOUT(f.Ready(), kLoadTimeoutMs);
    QCOMPARE(f.window.txt_OutPut->toPlainText(), snippet);
    QVERIFY(f.window.lbl_Notice->accessibleDescription().isEmpty());
    QCOMPARE(f.Run(), snippet);
    QVERIFY(f.errors.empty());
  }
};

QUORVANE_ENGINE_TEST_MAIN(ReloadTest)
#include "reload_test.moc"
