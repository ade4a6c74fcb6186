// The window on the real browser engine, against pages that the test serves
// itself on 127.0.0.1.
#include <QApplication>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include "engine_page.h"
#include "engine_test_main.h"
#include "expected_snippet.h"
#include "http_test_server.h"
#include "timeouts.h"
#include "window_fixture.h"

using namespace quorvane;
using namespace quorvane::testing;

namespace {

constexpr int kSlowPageMs = 1500;  // how long /slow.html takes to answer

}  // namespace

// Each test makes a window or browser of its own, but all share one server. The window tests wait
// for Ready before they press, and compare the box with the snippet expected for the page.
class WebEngineTest : public QObject {
  Q_OBJECT

 private:
  using Fixture = ShownWindowFixture<WebEngineBrowser>;

  // Its request counts add up over the whole run. Tests wait for exact counts of /slow.html and
  // /reloading.html, so no other test may load these two.
  HttpTestServer server_;

 private slots:
  void initTestCase() {
    for (const char* page : {"event.html", "scripted.html", "changing.html", "reloading.html", "tampering.html",
                             "moving.html", "download.html", "prizes.html"})
      server_.ServePage(QString::fromLatin1(page));
    // A charset in the Content-Type header would take precedence over the page's own, so none is
    // sent.
    server_.ServePage(QStringLiteral("event_sjis.html"), "text/html");  // the page names its own charset
    server_.Serve("/file.bin", HttpTestServer::Download());
    // The fields are status, content type, an empty body and one header line, which must bring its
    // own CR LF.
    server_.Serve("/old", {302, "text/html", {}, "Location: /event.html\r\n"});
    server_.Serve("/slow.html", HttpTestServer::SlowEventPage(kSlowPageMs));
    server_.Serve("/endless.html", HttpTestServer::Endless());
  }

  // While the page loads, Tab stops once in the browser control, the one a
  // screen reader names, and never in the engine's view inside it.
  void tabStopsOnceInTheBrowserWhileLoading() {
    Fixture f;
    // A page that never ends keeps the browser control in view, since a finished one would hide it
    // and take it out of the Tab order.
    f.Load(server_.Url("/endless.html"));
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    // The engine's widgets appear inside the control some time after the load starts. Without them
    // the test could not tell whether Tab enters them.
    QTRY_VERIFY_WITH_TIMEOUT(!f.window.web_Event->findChildren<QWidget*>().isEmpty(), kLoadTimeoutMs);
    QTest::qWait(300);  // the engine's view has shown what came of the page
    QCOMPARE(f.window.State(), PageState::Loading);
    f.window.activateWindow();
    // Gives Tab a known start: the first press must reach the control, and the second must leave
    // it.
    f.window.txt_OutPut->setFocus();
    QTest::keyClick(f.window.txt_OutPut, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.window.web_Event);
    QTest::keyClick(f.window.web_Event, Qt::Key_Tab);
    QWidget* next = QApplication::focusWidget();
    // Focus on a widget inside the control counts as a failure too, and the message then names
    // that widget's class.
    QVERIFY2(next && next != f.window.web_Event && !f.window.web_Event->isAncestorOf(next),
             next ? qPrintable(next->metaObject()->className()) : "no focus");
  }

  void pages_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("choices");
    QTest::newRow("event page") << QByteArray("/event.html") << kEventChoices;
    QTest::newRow("Shift_JIS") << QByteArray("/event_sjis.html") << kEventChoices;
    QTest::newRow("HTTP redirect") << QByteArray("/old") << kEventChoices;
    QTest::newRow("script redirect while loading") << QByteArray("/moving.html") << kEventChoices;
    QTest::newRow("tables built by the page") << QByteArray("/scripted.html") << QStringLiteral("赤組,白組");
    QTest::newRow("page scripts tampering with the DOM") << QByteArray("/tampering.html") << QStringLiteral("本物");
    QTest::newRow("a br, a comma and a count in prize cells") << QByteArray("/prizes.html") << kPrizeChoices;
  }
  void pages() {
    QFETCH(QByteArray, path);
    QFETCH(QString, choices);
    Fixture f;
    f.Load(server_.Url(path));
    // These two are checked right after Load, before the test waits; Ready asks for the opposite
    // of both.
    QVERIFY(!f.window.cmd_Run->isEnabled());
    QVERIFY(f.window.web_Event->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(f.Ready(), kLoadTimeoutMs);
    // toPlainText ends lines with LF, while the snippet is built with CR LF, so the expected text
    // is asked for with LF.
    QCOMPARE(f.Run(), ExpectedSnippet(choices, QStringLiteral("\n")));
    QVERIFY(f.errors.empty());
  }

  // The notice line tells what a press changed in the page's choices, and a
  // press once the page needs nothing of the kind clears it.
  void theNoticeLineFollowsEachPress() {
    Fixture f;
    f.Load(server_.Url("/prizes.html"));
    QTRY_VERIFY_WITH_TIMEOUT(f.Ready(), kLoadTimeoutMs);
    QCOMPARE(f.Run(), ExpectedSnippet(kPrizeChoices, QStringLiteral("\n")));
    // The accessible description must hold the notices in full, one on each line; the visible text
    // is compared only by the first notice's opening ten characters.
    QCOMPARE(f.window.lbl_Notice->accessibleDescription(), kPrizeNotices.join(u'\n'));
    QVERIFY(f.window.lbl_Notice->text().startsWith(kPrizeNotices.first().left(10)));

    // The page's rows become plain ones.
    QVERIFY(RunScript(*f.browser->findChild<QWebEnginePage*>(),
                      "for (const cell of document.querySelectorAll('td')) cell.textContent = "
                      "cell.textContent.replace(/[,\\[\\]]/g, '');"
                      "document.getElementById('first').textContent = 'トロフィー×1';",
                      QWebEngineScript::MainWorld, kLoadTimeoutMs));
    const QString plain = QStringLiteral("個人 1位 トロフィー×1,個人 2位 メダル×3,ギルド 討伐数 ボス2");
    QCOMPARE(f.Run(), ExpectedSnippet(plain, QStringLiteral("\n")));  // the very next press
    // Both texts must go, or a screen reader could still tell of notices that no longer apply.
    QVERIFY(f.window.lbl_Notice->text().isEmpty());
    QVERIFY(f.window.lbl_Notice->accessibleDescription().isEmpty());
    QVERIFY(f.errors.empty());
  }

  void theReadyNotificationComesWithTheDocument() {
    WebEngineBrowser browser;
    QVERIFY(!browser.Document());  // nothing loaded, nothing to scan
    QList<bool> documentAtEachReady;
    // Connected before Navigate, so that no notification is missed. Each one that reaches its
    // maximum records whether the document was there at that moment.
    connect(&browser, &WebBrowser::ProgressChange, this, [&](qint32 progress, qint32 progressMax) {
      QVERIFY(progress >= 0 && progressMax == 100);
      if (progress == progressMax) documentAtEachReady << bool(browser.Document());
    });
    browser.Navigate(server_.Url("/event.html"));
    // A ready notification without a document would put false first in the list, which could then
    // never equal a single true.
    QTRY_COMPARE_WITH_TIMEOUT(documentAtEachReady, QList<bool>{true}, kLoadTimeoutMs);
  }

  void aPressSeesTablesThatThePageChangedLater() {
    Fixture f;
    f.Load(server_.Url("/changing.html"));
    QTRY_VERIFY_WITH_TIMEOUT(f.Ready(), kLoadTimeoutMs);
    // The macro evaluates Run again at each try, so the button is pressed anew until a press finds
    // the table that the page adds later.
    QTRY_COMPARE_WITH_TIMEOUT(f.Run(), ExpectedSnippet(QStringLiteral("第一回,第二回"), QStringLiteral("\n")),
                              kLoadTimeoutMs);
  }

  void aPageThatReloadsItselfStaysHidden() {
    Fixture f;
    f.Load(server_.Url("/reloading.html"));
    QTRY_VERIFY_WITH_TIMEOUT(f.Ready(), kLoadTimeoutMs);
    // Ready at every turn of the loop through the page's second load, until
    // the engine tells it finished.
    auto& page = *f.browser->findChild<QWebEnginePage*>();
    QSignalSpy finished(&page, &QWebEnginePage::loadFinished);
    // The first request is the test's own load and the second is the page's reload.
    QTRY_COMPARE_WITH_TIMEOUT(server_.Requests("/reloading.html"), 2, kLoadTimeoutMs);
    bool readyThroughout = true;
    QVERIFY(QTest::qWaitFor(
        [&] {
          // One turn at which the window is not ready makes this false for good, even if it is
          // ready again when the wait ends.
          readyThroughout = readyThroughout && f.Ready();
          return !finished.isEmpty();
        },
        kLoadTimeoutMs));
    QVERIFY(readyThroughout);
    // The presses are repeated because the reloaded document may not hold its table at the first
    // one.
    QTRY_COMPARE_WITH_TIMEOUT(f.Run(), ExpectedSnippet(QStringLiteral("再読み込み"), QStringLiteral("\n")),
                              kLoadTimeoutMs);
    QVERIFY(f.errors.empty());
  }

  void aDownloadAfterReadyKeepsThePage() {
    Fixture f;
    // Spied from before the load, because the failure may come before the page is ready and a
    // later spy would miss it.
    QSignalSpy cut(f.browser, &WebBrowser::LoadFailed);
    f.Load(server_.Url("/download.html"));
    QTRY_VERIFY_WITH_TIMEOUT(f.Ready(), kLoadTimeoutMs);
    // Its navigation to file.bin became a download, perhaps before it was ready.
    QTRY_VERIFY_WITH_TIMEOUT(!cut.isEmpty(), kLoadTimeoutMs);
    // The cut navigation must not take away the document already shown: the press still reads its
    // table and reports no error.
    QCOMPARE(f.Run(), ExpectedSnippet(QStringLiteral("保存"), QStringLiteral("\n")));
    QVERIFY(f.errors.empty());
    QVERIFY(f.Ready());
  }

  void aSlowPageKeepsRunDisabledUntilItEnds() {
    Fixture f;
    QElapsedTimer clock;
    // Started before Load, so the time measured at the end includes the server's whole delay.
    clock.start();
    f.Load(server_.Url("/slow.html"));
    // The server holds its answer back for kSlowPageMs from here.
    QTRY_COMPARE_WITH_TIMEOUT(server_.Requests("/slow.html"), 1, kLoadTimeoutMs);
    // The server counts the request before it starts its delay, so at this point the answer is
    // still held back and the page cannot have finished.
    QVERIFY(!f.window.cmd_Run->isEnabled());
    QVERIFY(f.window.web_Event->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(f.Ready(), kLoadTimeoutMs);
    // Less time than the delay would mean that the window was ready before the page had been
    // answered.
    QVERIFY(clock.elapsed() >= kSlowPageMs);
  }

  void aFailedLoadIsNoFinishedPage_data() {
    QTest::addColumn<QString>("address");
    QTest::newRow("refused connection") << HttpTestServer::RefusingUrl();
    // Nothing is served under this path, so the server answers with its own 404 page. That page
    // does load, yet it must not count as finished.
    QTest::newRow("HTTP 404") << server_.Url("/missing.html");
  }
  void aFailedLoadIsNoFinishedPage() {
    QFETCH(QString, address);
    Fixture f;
    QSignalSpy failures(f.browser, &WebBrowser::LoadFailed);
    f.Load(address);
    // wait sees only a signal that arrives while it runs, so this relies on the failure coming
    // from the event loop and not from within Load.
    QVERIFY(failures.wait(kLoadTimeoutMs));
    // The renderer answers this after all it was told of the load before.
    QVERIFY(RunScript(*f.browser->findChild<QWebEnginePage*>(), QStringLiteral("0"), QWebEngineScript::ApplicationWorld,
                      kLoadTimeoutMs));
    // After a failure the window stays as it was during the load, with the button off and the
    // browser in view, and there is no document to read.
    QVERIFY(!f.window.cmd_Run->isEnabled());
    QVERIFY(f.window.web_Event->isVisible());
    QVERIFY(!f.browser->Document());
  }

  void aLoadAfterAFailedOneIsJudgedAfresh() {
    WebEngineBrowser browser;
    QSignalSpy failures(&browser, &WebBrowser::LoadFailed);
    QSignalSpy progress(&browser, &WebBrowser::ProgressChange);
    browser.Navigate(HttpTestServer::RefusingUrl());
    QVERIFY(failures.wait(kLoadTimeoutMs));
    browser.Navigate(server_.Url("/event.html"));
    // The spy covers both loads, so only its latest entry is compared: 100 of 100 tells that the
    // second page is ready.
    QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last() == (QVariantList{100, 100}), kLoadTimeoutMs);
    QVERIFY(browser.Document());
    // The one failure is that of the refused address; the second load must add none.
    QCOMPARE(failures.count(), 1);
  }
};

QUORVANE_ENGINE_TEST_MAIN(WebEngineTest)

#include "web_engine_test.moc"
