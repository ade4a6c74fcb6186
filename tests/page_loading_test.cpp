// Loading of the event page and readiness, with a fake browser control.
#include <QPaintEvent>
#include <QTest>
#include <QUrl>
#include <csignal>

#include "app/event_page.h"
#include "fake_browser.h"
#include "window_fixture.h"

using namespace quorvane;
using Fixture = quorvane::testing::WindowFixture<quorvane::testing::FakeBrowser>;

using Notifications = QList<QPair<qint32, qint32>>;

namespace {

constexpr char16_t kAddress[] = u"http://127.0.0.1:9/event/";
const QString kHint = QStringLiteral("「作成」を押すと投票用の記法ができます");

QString Failed(const QString& reason) {
  return QStringLiteral("ページを読み込めませんでした: ") + reason + u'\n' + QString::fromUtf16(kAddress) +
         QStringLiteral("\nF5 を押すと、もう一度読み込みます");
}
QString Ended(const QString& how) {
  return how + u'\n' + QString::fromUtf16(kAddress) + QStringLiteral("\nF5 を押すと、もう一度読み込みます");
}
const QString kCrashed =
    QStringLiteral("ページを表示するプロセスがクラッシュしました (SIGSEGV)。メモリ不足でも起こります");
const QString kKilled =
    QStringLiteral("ページを表示するプロセスが強制終了されました (SIGKILL)。メモリ不足で止められたのかもしれません");

// Sends what the browser control tells, one step at a time: "45/100" is a
// progress notification; "failed:HTTP 404", "failed:stopped" and
// "failed:net::ERR_…" failed loads; "ended:crashed" and "ended:killed" the
// renderer's end.
void Tell(quorvane::testing::FakeBrowser& browser, const QStringList& steps) {
  using namespace quorvane::testing;
  for (const QString& step : steps) {
    if (step.startsWith(u"failed:HTTP ")) {
      browser.Fail(HttpFailure(step.mid(12).toInt()));
    } else if (step == u"failed:stopped") {
      browser.Fail(StoppedLoad());
    } else if (step.startsWith(u"failed:")) {
      browser.Fail(NetworkFailure(step.mid(7)));
    } else if (step == u"ended:crashed") {
      browser.EndRenderer({RendererEnd::Kind::Crashed, SIGSEGV, -1});
    } else if (step == u"ended:killed") {
      browser.EndRenderer({RendererEnd::Kind::Killed, SIGKILL, -1});
    } else {
      const QStringList values = step.split(u'/');
      browser.Progress(values[0].toInt(), values[1].toInt());
    }
  }
}

}  // namespace

class PageLoadingTest : public QObject {
  Q_OBJECT

 private slots:
  void loadNavigatesFirstThenDisablesRun() {
    Fixture f;
    bool enabledWhileNavigating = false;
    f.browser->onNavigate = [&] { enabledWhileNavigating = f.window.cmd_Run->isEnabled(); };
    f.window.Load(EventPageUrl());
    QCOMPARE(f.browser->addresses, QStringList{EventPageUrl()});
    QVERIFY(enabledWhileNavigating);
    QVERIFY(!f.window.cmd_Run->isEnabled());
    QVERIFY(!f.window.web_Event->isHidden());
  }

  void theEventPageAddress() {
    const QUrl url(EventPageUrl(), QUrl::StrictMode);
    QVERIFY(url.isValid());
    QCOMPARE(url.scheme(), QStringLiteral("http"));
    QVERIFY(!url.host().isEmpty());
    QCOMPARE(url.port(), -1);
    QCOMPARE(url.path(), QStringLiteral("/information/regular_event/carnival/"));
    QVERIFY(!url.hasQuery() && !url.hasFragment());
  }

  void progress_data() {
    QTest::addColumn<Notifications>("notifications");
    QTest::addColumn<bool>("ready");
    QTest::newRow("loading") << Notifications{{0, 100}, {50, 100}} << false;
    QTest::newRow("finished") << Notifications{{0, 100}, {50, 100}, {100, 100}} << true;
    QTest::newRow("(0, 0)") << Notifications{{0, 0}} << true;
    QTest::newRow("(-1, -1)") << Notifications{{-1, -1}} << true;
    QTest::newRow("(-1, 100)") << Notifications{{-1, 100}} << false;
    QTest::newRow("(100, -1)") << Notifications{{100, -1}} << false;
    QTest::newRow("(65536, 0)") << Notifications{{65536, 0}} << false;
    QTest::newRow("a second ready") << Notifications{{100, 100}, {7, 7}} << true;
    QTest::newRow("a later load after ready") << Notifications{{100, 100}, {10, 100}, {60, 100}} << true;
  }
  void progress() {
    QFETCH(Notifications, notifications);
    QFETCH(bool, ready);
    Fixture f;
    f.window.Load(EventPageUrl());
    for (const auto& [progress, progressMax] : notifications) f.browser->Progress(progress, progressMax);
    QCOMPARE(f.window.cmd_Run->isEnabled(), ready);
    QCOMPARE(f.window.web_Event->isHidden(), ready);
    QVERIFY(f.errors.empty());
  }

  // The empty box's placeholder says what the window waits for; the controls
  // follow the handlers alone, and the box's text stays empty.
  void placeholder_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<bool>("ready");   // "作成" on
    QTest::addColumn<bool>("hidden");  // web_Event hidden
    const QString loading = QStringLiteral("ページを読み込んでいます…");
    QTest::newRow("before any progress") << QStringList{} << loading << false << false;
    QTest::newRow("loading") << QStringList{"0/100", "45/100"} << loading + " 45%" << false << false;
    QTest::newRow("of another scale") << QStringList{"1/3"} << loading + " 33%" << false << false;
    QTest::newRow("(-1, 100)") << QStringList{"-1/100"} << loading + " 0%" << false << false;
    QTest::newRow("(150, 100)") << QStringList{"150/100"} << loading + " 100%" << false << false;
    QTest::newRow("(100, -1)") << QStringList{"100/-1"} << loading << false << false;
    QTest::newRow("(65536, 0)") << QStringList{"65536/0"} << loading << false << false;
    QTest::newRow("ready") << QStringList{"45/100", "100/100"} << kHint << true << true;
    QTest::newRow("(0, 0) is ready") << QStringList{"0/0"} << kHint << true << true;
    QTest::newRow("a later load after ready") << QStringList{"100/100", "10/100"} << kHint << true << true;
    QTest::newRow("failed first load") << QStringList{"10/100", "failed:net::ERR_CONNECTION_REFUSED"}
                                       << Failed(QStringLiteral("接続を拒否されました (net::ERR_CONNECTION_REFUSED)"))
                                       << false << false;
    QTest::newRow("progress after the failure")
        << QStringList{"failed:HTTP 404", "30/100"} << Failed(QStringLiteral("サーバーがエラーを返しました (HTTP 404)"))
        << false << false;
    QTest::newRow("a second failure") << QStringList{"failed:HTTP 404", "failed:HTTP 500"}
                                      << Failed(QStringLiteral("サーバーがエラーを返しました (HTTP 500)")) << false
                                      << false;
    QTest::newRow("ready after a failure") << QStringList{"failed:HTTP 404", "100/100"} << kHint << true << true;
    QTest::newRow("renderer ended before ready")
        << QStringList{"20/100", "ended:crashed"} << Ended(kCrashed) << false << true;
    QTest::newRow("failure after ready") << QStringList{"100/100", "failed:stopped"} << kHint << true << true;
    QTest::newRow("renderer ended after ready")
        << QStringList{"100/100", "ended:killed"} << Ended(kKilled) << false << true;
    QTest::newRow("progress after the end")
        << QStringList{"ended:crashed", "30/100", "failed:HTTP 404"} << Ended(kCrashed) << false << true;
  }
  void placeholder() {
    QFETCH(QStringList, steps);
    QFETCH(QString, placeholder);
    QFETCH(bool, ready);
    QFETCH(bool, hidden);
    Fixture f;
    f.window.Load(QString::fromUtf16(kAddress));
    Tell(*f.browser, steps);
    QCOMPARE(f.window.txt_OutPut->placeholderText(), placeholder);
    QCOMPARE(f.window.cmd_Run->isEnabled(), ready);
    QCOMPARE(f.window.web_Event->isHidden(), hidden);
    QVERIFY(f.window.txt_OutPut->toPlainText().isEmpty());
    f.window.txt_OutPut_KeyDown(65, 2);  // Ctrl+A selects no placeholder
    QVERIFY(!f.window.txt_OutPut->textCursor().hasSelection());
    QVERIFY(f.errors.empty());
  }

  // The address below a failure holds no user name or password.
  void aFailureShowsTheAddressSafely() {
    Fixture f;
    f.window.Load(QStringLiteral("http://guild:s3cret@127.0.0.1/event/"));
    f.browser->Fail(quorvane::testing::HttpFailure(404));
    const QString shown = f.window.txt_OutPut->placeholderText();
    QVERIFY2(!shown.contains(u"s3cret") && !shown.contains(u"guild") && shown.contains(u"\nhttp://127.0.0.1/event/\n"),
             qPrintable(shown));
  }

  // Each new placeholder is drawn as it comes, though the box stays empty.
  void eachPlaceholderIsDrawn() {
    Fixture f;
    f.window.Load(QString::fromUtf16(kAddress));
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    // Paints of the placeholder's line, beyond the caret's few pixels.
    struct PaintCount : QObject {
      int paints = 0;
      bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
          paints += static_cast<QPaintEvent*>(event)->region().contains(QPoint(100, 8));
        return false;
      }
    } count;
    f.window.txt_OutPut->viewport()->installEventFilter(&count);
    for (const QStringList& steps : {QStringList{"45/100"}, QStringList{"failed:HTTP 404"}, QStringList{"100/100"}}) {
      QTest::qWait(0);
      count.paints = 0;
      Tell(*f.browser, steps);
      QTRY_VERIFY2(count.paints > 0, qPrintable(steps.join(' ')));
    }
  }

  // Nothing reloads the page, so a renderer that ends after ready leaves
  // nothing to read: the button, the placeholder and the notice all say so.
  void theRenderersEndAfterReadyTurnsRunOff() {
    Fixture f;
    f.window.Load(QString::fromUtf16(kAddress));
    Tell(*f.browser, {"100/100", "ended:killed"});
    QVERIFY(!f.window.cmd_Run->isEnabled());
    QCOMPARE(f.window.lbl_Notice->accessibleDescription(), kKilled);
    QVERIFY(f.window.web_Event->isHidden());
    QCOMPARE(f.window.txt_OutPut->placeholderText(), Ended(kKilled));
    QCOMPARE(f.window.State(), PageState::Ended);
    QVERIFY(f.errors.empty());
  }

  // F5 asks for the page again while the first load has failed or the
  // renderer has ended, and never once a page is ready or while it loads.
  void f5LoadsAgainOnlyAfterAFailureOrTheEnd_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("loads");  // Navigate calls in all, after F5
    QTest::newRow("failed") << QStringList{"failed:HTTP 404"} << 2;
    QTest::newRow("renderer ended") << QStringList{"20/100", "ended:crashed"} << 2;
    QTest::newRow("ended after ready") << QStringList{"100/100", "ended:killed"} << 2;
    QTest::newRow("loading") << QStringList{"20/100"} << 1;
    QTest::newRow("ready") << QStringList{"100/100"} << 1;
    QTest::newRow("failure after ready") << QStringList{"100/100", "failed:stopped"} << 1;
  }
  void f5LoadsAgainOnlyAfterAFailureOrTheEnd() {
    QFETCH(QStringList, steps);
    QFETCH(int, loads);
    Fixture f;
    f.window.Load(QString::fromUtf16(kAddress));
    Tell(*f.browser, steps);
    f.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QTest::keyClick(&f.window, Qt::Key_F5);
    QCOMPARE(f.browser->addresses.size(), loads);
    QCOMPARE(f.browser->addresses.last(), QString::fromUtf16(kAddress));
    if (loads == 2) {
      QCOMPARE(f.window.State(), PageState::Loading);
      QVERIFY(f.window.lbl_Notice->accessibleDescription().isEmpty());
    }
    QVERIFY(f.errors.empty());
  }

  // A ready notification that comes while the load handler asks for the page
  // stands: the window is ready, all of it, and a later load changes nothing.
  void aReadyNotificationDuringTheNavigateCall() {
    Fixture f;
    f.browser->onNavigate = [&] { f.browser->Progress(100, 100); };
    f.window.Load(EventPageUrl());
    QCOMPARE(f.window.State(), PageState::Ready);
    QVERIFY(f.window.cmd_Run->isEnabled());
    QVERIFY(f.window.web_Event->isHidden());
    QCOMPARE(f.window.txt_OutPut->placeholderText(), kHint);
    f.browser->Progress(0, 100);
    QVERIFY(f.window.cmd_Run->isEnabled());
    QCOMPARE(f.window.txt_OutPut->placeholderText(), kHint);
  }
};

QTEST_MAIN(PageLoadingTest)
#include "page_loading_test.moc"
