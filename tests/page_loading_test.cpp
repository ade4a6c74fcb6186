// Loading of the event page and readiness, with a fake browser control.
#include <QTest>
#include <QUrl>

#include "fake_browser.h"
#include "page/event_page_loading.h"
#include "window_fixture.h"

using namespace quorvane;
using Fixture = quorvane::testing::WindowFixture<quorvane::testing::FakeBrowser>;

using Notifications = QList<QPair<qint32, qint32>>;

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

  void aReadyNotificationDuringTheNavigateCall() {
    Fixture f;
    f.browser->onNavigate = [&] { f.browser->Progress(100, 100); };
    f.window.Load(EventPageUrl());
    QVERIFY(!f.window.cmd_Run->isEnabled());  // disabled again after the call returned
    QVERIFY(f.window.web_Event->isHidden());
    f.browser->Progress(0, 100);
    QVERIFY(!f.window.cmd_Run->isEnabled());
    f.browser->Progress(100, 100);
    QVERIFY(f.window.cmd_Run->isEnabled());
  }
};

QTEST_MAIN(PageLoadingTest)
#include "page_loading_test.moc"
