// What the empty box of the window says on the real browser engine, against
// pages that the test serves itself on 127.0.0.1.
#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QUrl>

#include "engine_test_main.h"
#include "http_test_server.h"
#include "timeouts.h"
#include "window_fixture.h"

using namespace quorvane;
using namespace quorvane::testing;

namespace {

const QString kHint = QStringLiteral("「作成」を押すと投票用の記法ができます");

}  // namespace

class WindowStateTest : public QObject {
  Q_OBJECT

 private:
  HttpTestServer server_;

 private slots:
  void initTestCase() {
    server_.ServePage(QStringLiteral("event.html"));
    // The page's head comes at once, its end not for a while: the window
    // shows its progress meanwhile.
    server_.Serve("/slow.html", HttpTestServer::SlowEventPage(1500));
  }

  void aFailedFirstLoadIsToldWithItsReasonAndAddress_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("reason");
    QTest::newRow("refused connection") << HttpTestServer::RefusingUrl()
                                        << QStringLiteral("接続を拒否されました (net::ERR_CONNECTION_REFUSED)");
    QTest::newRow("HTTP 404") << server_.Url("/missing.html")
                              << QStringLiteral("サーバーがエラーを返しました (HTTP 404)");
  }
  void aFailedFirstLoadIsToldWithItsReasonAndAddress() {
    QFETCH(QString, address);
    QFETCH(QString, reason);
    ShownWindowFixture<WebEngineBrowser> f;
    QSignalSpy failures(f.browser, &WebBrowser::LoadFailed);
    f.Load(address);
    QCOMPARE(f.window.txt_OutPut->placeholderText(), QStringLiteral("ページを読み込んでいます…"));
    QVERIFY(failures.wait(kLoadTimeoutMs));
    QCOMPARE(failures.first().first().value<LoadFailure>().address, QUrl(address));
    QCOMPARE(f.window.txt_OutPut->placeholderText(), QStringLiteral("ページを読み込めませんでした: ") + reason + u'\n' +
                                                         address +
                                                         QStringLiteral("\nF5 を押すと、もう一度読み込みます"));
    QVERIFY(f.window.txt_OutPut->toPlainText().isEmpty());
    QVERIFY(!f.window.cmd_Run->isEnabled());
    QVERIFY(f.window.web_Event->isVisible());
    QVERIFY(f.errors.empty());
  }

  void aSlowPageShowsItsProgressThenTheHint() {
    ShownWindowFixture<WebEngineBrowser> f;
    QStringList placeholders;
    QSignalSpy progress(f.browser, &WebBrowser::ProgressChange);
    connect(f.browser, &WebBrowser::ProgressChange, this,
            [&] { placeholders << f.window.txt_OutPut->placeholderText(); });
    f.Load(server_.Url("/slow.html"));
    QTRY_VERIFY_WITH_TIMEOUT(f.window.cmd_Run->isEnabled(), kLoadTimeoutMs);
    QCOMPARE(f.window.txt_OutPut->placeholderText(), kHint);
    QVERIFY(f.window.web_Event->isHidden());

    // Each notification before the ready one showed its own percentage.
    QCOMPARE(placeholders.size(), progress.size());
    QVERIFY(progress.size() >= 2);
    for (qsizetype i = 0; i + 1 < progress.size(); ++i) {
      const int percent = progress[i][0].toInt() * 100 / progress[i][1].toInt();
      QCOMPARE(placeholders[i], QStringLiteral("ページを読み込んでいます… %1%").arg(percent));
    }
    QCOMPARE(placeholders.last(), kHint);
  }

  // Once the page was ready, a move that fails leaves the poll of the page
  // read before it, and a press says so first.
  void aPressAfterALaterFailedMoveSaysSo_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("reason");
    QTest::newRow("refused connection") << HttpTestServer::RefusingUrl() << QStringLiteral("ERR_CONNECTION_REFUSED");
    QTest::newRow("HTTP 404") << server_.Url("/missing.html") << QStringLiteral("HTTP 404");
  }
  void aPressAfterALaterFailedMoveSaysSo() {
    QFETCH(QString, address);
    QFETCH(QString, reason);
    ShownWindowFixture<WebEngineBrowser> f;
    f.Load(server_.Url("/event.html"));
    QTRY_VERIFY_WITH_TIMEOUT(f.Ready(), kLoadTimeoutMs);
    const QString poll = f.Run();
    QVERIFY(poll.contains(u"#vote2("));
    QVERIFY(!f.window.lbl_Notice->accessibleDescription().startsWith(QStringLiteral("移動先")));

    QSignalSpy failures(f.browser, &WebBrowser::LoadFailed);
    f.browser->Navigate(address);  // as a link or a script of the page would
    QVERIFY(failures.wait(kLoadTimeoutMs));
    QCOMPARE(f.Run(), poll);
    const QString notice = f.window.lbl_Notice->accessibleDescription().section(u'\n', 0, 0);
    QVERIFY2(notice.startsWith(QStringLiteral("移動先のページ (") + address + u')') && notice.contains(reason) &&
                 notice.endsWith(QStringLiteral("前に読んだページのものです")),
             qPrintable(notice));
    QVERIFY(f.window.cmd_Run->isEnabled() && f.window.web_Event->isHidden());

    // A move that succeeds reads its page, and the notice goes.
    QSignalSpy progress(f.browser, &WebBrowser::ProgressChange);
    f.browser->Navigate(server_.Url("/event.html"));
    QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last()[0] == progress.last()[1], kLoadTimeoutMs);
    QCOMPARE(f.Run(), poll);
    QVERIFY(!f.window.lbl_Notice->accessibleDescription().startsWith(QStringLiteral("移動先")));
    QVERIFY(f.errors.empty());
  }

  // Tab from the box while the page loads lands on the browser control
  // itself, under its name; once hidden it shows nothing of the page to a
  // screen reader, and has no focus.
  void theBrowserInTheTabOrderAndHidden() {
    ShownWindowFixture<WebEngineBrowser> f;
    f.Load(server_.Url("/slow.html"));
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.window.activateWindow();
    f.window.txt_OutPut->setFocus();
    QTest::keyClick(f.window.txt_OutPut, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.window.web_Event);
    QAccessibleInterface* browser = QAccessible::queryAccessibleInterface(f.window.web_Event);
    QCOMPARE(browser->text(QAccessible::Name), QStringLiteral("イベントページ"));
    QVERIFY(!browser->state().invisible);
    QTRY_VERIFY_WITH_TIMEOUT(f.Ready(), kLoadTimeoutMs);
    QVERIFY(browser->state().invisible && !browser->state().focused);
    QCOMPARE(browser->childCount(), 0);
    QVERIFY(!f.window.web_Event->hasFocus() && !f.window.web_Event->isAncestorOf(QApplication::focusWidget()));
  }
};

QUORVANE_ENGINE_TEST_MAIN(WindowStateTest)

#include "window_state_test.moc"
