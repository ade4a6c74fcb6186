// How the browser control on the real engine reads the page: each press sees
// the page as it is then, whatever changed it; it lays the page out as a
// desktop window, hands over any text, keeps the page read when a later load
// fails, says when a read fails, reads XHTML, and goes quietly when deleted
// while it reads. Pages are served on 127.0.0.1.
#include "browser/page_reader.h"

#include <signal.h>

#include <QRegularExpression>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <memory>

#include "browser/waits.h"
#include "engine_page.h"
#include "engine_test_main.h"
#include "expected_snippet.h"
#include "http_test_server.h"
#include "timeouts.h"
#include "window_fixture.h"

using namespace quorvane;
using namespace quorvane::testing;

Q_DECLARE_METATYPE(quorvane::RendererEnd::Kind)

namespace {

constexpr int kChangeTimeoutMs = 5000;

// A page whose first table is never scanned, then `body`.
QByteArray Page(const QByteArray& body) {
  return "<!DOCTYPE html><meta charset=utf-8><table><tr><td>お知らせ</td></tr></table>" + body;
}

}  // namespace

// Sets the waits for as long as it stands, then the defaults again.
struct ShortWaits {
  explicit ShortWaits(const Waits& waits) { SetWaits(waits); }
  ~ShortWaits() { SetWaits(Waits{}); }
  ShortWaits(const ShortWaits&) = delete;
  ShortWaits& operator=(const ShortWaits&) = delete;
};

class PageReaderTest : public QObject {
  Q_OBJECT

 private:
  struct Fixture : ShownWindowFixture<WebEngineBrowser> {
    QWebEnginePage& page() const { return *browser->findChild<QWebEnginePage*>(); }
    void RunInPage(const QString& script, quint32 world = QWebEngineScript::MainWorld) {
      QVERIFY(RunScript(page(), script, world, kLoadTimeoutMs));
    }
  };

  static QString Snippet(const QString& choices) { return ExpectedSnippet(choices, QStringLiteral("\n")); }

  HttpTestServer server_;

 private slots:
  void initTestCase() {
    server_.ServeReadingPages();
    server_.Serve("/file.bin", HttpTestServer::Download());
    QByteArray rows;
    for (int i = 0; i < 20000; ++i) rows += "<tr><td>対象</td><td>" + QByteArray::number(i) + "</td></tr>";
    server_.Serve("/large.html", HttpTestServer::Html(Page("<table>" + rows + "</table>")));
  }

  // A change made after the page was read; each fixture starts with a
  // table whose text holds the keyword and one cell "abc", unless it says.
  void aPressSeesEveryChangeOfTheTables_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("change");  // a script in the page's world, or "resize"
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    const QByteArray table = "<table><tr><th>対象</th></tr><tr><td id=t class=c>abc</td></tr></table>";
    QTest::newRow("a class shows the keyword") << QByteArray(
                                                      "<style>.off{display:none}</style><table><tr><th id=t "
                                                      "class=off>対象</th></tr><tr><td>A</td></tr></table>")
                                               << "t.className = ''"
                                               << ""
                                               << "A";
    QTest::newRow("a row is no longer hidden")
        << QByteArray("<table><tr><th>表</th></tr><tr id=t hidden><td>対象</td></tr><tr><td>B</td></tr></table>")
        << "t.hidden = false"
        << ""
        << "対象,B";
    QTest::newRow("an element's own style") << table << "t.style.textTransform = 'uppercase'"
                                            << "abc"
                                            << "ABC";
    QTest::newRow("a sibling's class, through a selector")
        << "<style>.on + table td{text-transform:uppercase}</style><div id=s></div>" + table << "s.className = 'on'"
        << "abc"
        << "ABC";
    QTest::newRow("a style element's text")
        << "<style id=s></style>" + table << "s.textContent = 'td{text-transform:uppercase}'"
        << "abc"
        << "ABC";
    QTest::newRow("a rule inserted through the CSSOM")
        << "<style></style>" + table << "document.styleSheets[0].insertRule('td{text-transform:uppercase}')"
        << "abc"
        << "ABC";
    QTest::newRow("a rule's declaration through the CSSOM")
        << "<style>td{color:red}</style>" + table
        << "document.styleSheets[0].cssRules[0].style.setProperty('text-transform', 'uppercase')"
        << "abc"
        << "ABC";
    QTest::newRow("an adopted style sheet")
        << table
        << "const s = new CSSStyleSheet(); s.replaceSync('td{text-transform:uppercase}'); document.adoptedStyleSheets "
           "= [s]"
        << "abc"
        << "ABC";
    QTest::newRow("inside an open shadow root")
        << QByteArray(
               "<table><tr><th>対象</th></tr><tr><td>[<span id=t>abc</span>]</td></tr></table>"
               "<script>t.attachShadow({mode: 'open'}).innerHTML = '<slot></slot>'</script>")
        << "t.shadowRoot.innerHTML = '<b>x</b>'"
        << "[abc]"
        << "[]";
    QTest::newRow("inside a closed shadow root")
        << QByteArray(
               "<table><tr><th>対象</th></tr><tr><td>[<span id=t>abc</span>]</td></tr></table>"
               "<script>window.root = t.attachShadow({mode: 'closed'}); root.innerHTML = '<slot></slot>'</script>")
        << "root.firstChild.style.textTransform = 'uppercase'; root.innerHTML = "
           "'<div style=\"text-transform:uppercase\"><slot></slot></div>'"
        << "[abc]"
        << "[ABC]";
    QTest::newRow("the text of a nested table")
        << QByteArray(
               "<table><tr><th>対象</th></tr><tr><td><table><tr><td id=t>abc</td></tr></table></td></tr></table>")
        << "t.textContent = 'xyz'"
        << "abc"
        << "xyz";
    QTest::newRow("a table added after it")
        << table
        << "document.body.insertAdjacentHTML('beforeend', '<table><tr><th>対象</th></tr><tr><td>new</td></tr></table>')"
        << "abc"
        << "abc,new";
    QTest::newRow("a rule's property set directly")
        << "<style>td{color:red}</style>" + table
        << "document.styleSheets[0].cssRules[0].style.textTransform = 'uppercase'"
        << "abc"
        << "ABC";
    QTest::newRow("a style sheet disabled")
        << "<style>td{text-transform:uppercase}</style>" + table << "document.styleSheets[0].disabled = true"
        << "ABC"
        << "abc";
    QTest::newRow("a style element disabled")
        << "<style id=s>td{text-transform:uppercase}</style>" + table << "s.disabled = true"
        << "ABC"
        << "abc";
    QTest::newRow("a CSSOM method of an iframe's window") << "<style></style><iframe id=f></iframe>" + table
                                                          << "f.contentWindow.CSSStyleSheet.prototype.insertRule.call("
                                                             "document.styleSheets[0], 'td{text-transform:uppercase}')"
                                                          << "abc"
                                                          << "ABC";
    // Written both ways: engines up to Chromium 111 read shadowroot, later
    // ones shadowrootmode.
    QTest::newRow("inside a declarative shadow root")
        << QByteArray(
               "<table><tr><th>対象</th></tr><tr><td>[<span id=t><template shadowrootmode=open "
               "shadowroot=open><slot></slot></template>abc</span>]</td></tr></table>")
        << "t.shadowRoot.innerHTML = '<b>x</b>'"
        << "[abc]"
        << "[]";
    QTest::newRow("the viewport") << "<style>@media (min-width: 1100px){td{text-transform:uppercase}}</style>" + table
                                  << "resize"
                                  << "abc"
                                  << "ABC";
    QTest::newRow("a CSS animation")
        << "<style>@keyframes gone{to{visibility:hidden}} .go{animation:gone 1ms 200ms forwards}</style>" + table
        << "later:t.className = 'go'"
        << "abc"
        << "";
    QTest::newRow("a CSS transition") << "<style>td{transition:visibility 1ms 200ms} .go{visibility:hidden}</style>" +
                                             table
                                      << "later:t.className = 'go'"
                                      << "abc"
                                      << "";
  }
  void aPressSeesEveryChangeOfTheTables() {
    QFETCH(QByteArray, body);
    QFETCH(QString, change);
    QFETCH(QString, before);
    QFETCH(QString, after);
    const QByteArray path = "/change/" + QByteArray(QTest::currentDataTag()).toPercentEncoding();
    server_.Serve(path, HttpTestServer::Html(Page(body)));
    Fixture f;
    f.Load(server_.Url(path));
    QTRY_VERIFY_WITH_TIMEOUT(f.Ready(), kLoadTimeoutMs);
    QCOMPARE(f.Run(), Snippet(before));
    if (change == u"resize") {
      // The renderer hears of a new size in its own time, and a hidden view
      // tells it none.
      f.browser->show();
      f.browser->resize(1200, 800);
      QTRY_COMPARE_WITH_TIMEOUT(f.Run(), Snippet(after), kChangeTimeoutMs);
    } else if (change.startsWith(u"later:")) {
      // The page goes on changing on its own clock after the script. The
      // engine starts a CSS animation or transition at a frame of the page,
      // and a page whose view was hidden before it drew its first one (a
      // slow start: the window hides the control at ready) draws none until
      // it is shown again.
      f.browser->show();
      f.RunInPage(change.mid(6));
      QTRY_COMPARE_WITH_TIMEOUT(f.Run(), Snippet(after), kChangeTimeoutMs);
    } else {
      f.RunInPage(change);
      QCOMPARE(f.Run(), Snippet(after));  // the very next press
    }
    QVERIFY(f.errors.empty());
  }

  void thePageIsLaidOutAsOnADesktop() {
    Fixture f;
    f.Load(server_.Url("/layout.html"));
    QTRY_VERIFY_WITH_TIMEOUT(f.Ready(), kLoadTimeoutMs);
    QCOMPARE(f.window.web_Event->geometry(), QRect(284, 144, 73, 47));  // its place on screen stays
    QCOMPARE(f.Run(), Snippet(QStringLiteral("広い画面 1024x768以上")));
  }

  void loneSurrogatesArriveAsReplacementCharacters() {
    Fixture f;
    f.Load(server_.Url("/lone_surrogate.html"));
    QTRY_VERIFY_WITH_TIMEOUT(f.Ready(), kLoadTimeoutMs);
    QCOMPARE(f.Run(), Snippet(QStringLiteral("名\uFFFD 次,\uFFFD末")));
    QVERIFY(f.errors.empty());
  }

  void aReadThatCannotBeUsedKeepsTheBox() {
    Fixture f;
    f.Load(server_.Url("/event.html"));
    QTRY_VERIFY_WITH_TIMEOUT(f.Ready(), kLoadTimeoutMs);
    QCOMPARE(f.Run(), Snippet(kEventChoices));
    // The reader in the tool's world reads, but answers what cannot be used.
    f.RunInPage(QStringLiteral("const r = quorvaneTableReader; r.real = r.read; r.read = () => (r.real(), '1;junk')"),
                QWebEngineScript::ApplicationWorld);
    f.RunInPage(QStringLiteral("document.querySelectorAll('table')[1].querySelector('td').textContent = '上級'"));
    QCOMPARE(f.Run(), Snippet(kEventChoices));
    QVERIFY2(f.window.lbl_Notice->accessibleDescription().startsWith(QStringLiteral("ページを読み取れませんでした")),
             qPrintable(f.window.lbl_Notice->accessibleDescription()));
    QVERIFY(f.errors.empty());
    // The next read that can be used brings the change.
    f.RunInPage(QStringLiteral("quorvaneTableReader.read = quorvaneTableReader.real"),
                QWebEngineScript::ApplicationWorld);
    QCOMPARE(f.Run(), Snippet(QString(kEventChoices).replace(QStringLiteral("初級"), QStringLiteral("上級"))));
  }

  void aFirstReadThatCannotBeUsedIsAFailedLoad() {
    WebEngineBrowser browser;
    QWebEngineScript broken;
    broken.setSourceCode(QStringLiteral("globalThis.quorvaneTableReader = { read: () => 42 }"));
    broken.setWorldId(QWebEngineScript::ApplicationWorld);
    broken.setInjectionPoint(QWebEngineScript::DocumentCreation);
    browser.findChild<QWebEnginePage*>()->scripts().insert(broken);
    QSignalSpy failures(&browser, &WebBrowser::LoadFailed);
    QSignalSpy progress(&browser, &WebBrowser::ProgressChange);
    browser.Navigate(server_.Url("/event.html"));
    QVERIFY(failures.wait(kLoadTimeoutMs));
    QVERIFY(!browser.Document());
    for (const QList<QVariant>& notification : progress) QVERIFY(notification[0] != notification[1]);
  }

  void aLaterFailedLoadKeepsThePageRead_data() {
    QTest::addColumn<QString>("address");
    QTest::newRow("HTTP 404") << server_.Url("/missing.html");
    QTest::newRow("refused connection") << HttpTestServer::RefusingUrl();
    QTest::newRow("unknown host") << QStringLiteral("http://no-such-host.invalid/");
  }
  void aLaterFailedLoadKeepsThePageRead() {
    QFETCH(QString, address);
    Fixture f;
    QSignalSpy failures(f.browser, &WebBrowser::LoadFailed);
    f.Load(server_.Url("/event.html"));
    QTRY_VERIFY_WITH_TIMEOUT(f.Ready(), kLoadTimeoutMs);
    // The failure can come before the answer of the script that navigates.
    f.RunInPage(QStringLiteral("location.href = '%1'").arg(address));
    QTRY_COMPARE_WITH_TIMEOUT(failures.count(), 1, kLoadTimeoutMs);
    QCOMPARE(f.Run(), Snippet(kEventChoices));
    // A load cut short on the error page, by a download, reads nothing of it.
    f.browser->Navigate(server_.Url("/file.bin"));
    QTRY_COMPARE_WITH_TIMEOUT(failures.count(), 2, kLoadTimeoutMs);
    f.RunInPage(QStringLiteral("0"));  // answered after all the renderer had of the stopped load
    QCOMPARE(f.Run(), Snippet(kEventChoices));
    QVERIFY(f.errors.empty());
  }

  void theRenderersEndBeforeReadyIsAFailedLoad_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<RendererEnd::Kind>("kind");
    QTest::newRow("killed") << int(SIGKILL) << RendererEnd::Kind::Killed;
    QTest::newRow("crashed") << int(SIGSEGV) << RendererEnd::Kind::Crashed;
  }
  void theRenderersEndBeforeReadyIsAFailedLoad() {
    QFETCH(int, signal);
    QFETCH(RendererEnd::Kind, kind);
    Fixture f;
    QSignalSpy ended(f.browser, &WebBrowser::RendererEnded);
    QSignalSpy progress(f.browser, &WebBrowser::ProgressChange);
    f.Load(server_.Url("/endless.html"));
    QTRY_VERIFY_WITH_TIMEOUT(f.page().renderProcessPid() > 0 && !progress.isEmpty(), kLoadTimeoutMs);
    QCOMPARE(::kill(pid_t(f.page().renderProcessPid()), signal), 0);
    QVERIFY(ended.wait(kLoadTimeoutMs));
    const auto end = ended.first().first().value<RendererEnd>();
    QCOMPARE(end.kind, kind);
    QCOMPARE(end.exitCode, signal);
    QVERIFY(end.mapLimit > 0);  // read from /proc
    QVERIFY2(f.window.txt_OutPut->placeholderText().contains(signal == SIGKILL ? u"SIGKILL" : u"SIGSEGV"),
             qPrintable(f.window.txt_OutPut->placeholderText()));
    QTest::qWait(300);
    QVERIFY(!f.Ready());
    QVERIFY(!f.browser->Document());
    for (const QList<QVariant>& notification : progress) QVERIFY(notification[0] != notification[1]);
  }

  void afterReadyTheRenderersEndKeepsTheBox() {
    Fixture f;
    QSignalSpy ended(f.browser, &WebBrowser::RendererEnded);
    f.Load(server_.Url("/event.html"));
    QTRY_VERIFY_WITH_TIMEOUT(f.Ready(), kLoadTimeoutMs);
    QCOMPARE(f.Run(), Snippet(kEventChoices));
    QCOMPARE(::kill(pid_t(f.page().renderProcessPid()), SIGKILL), 0);
    QVERIFY(ended.wait(kLoadTimeoutMs));
    QVERIFY(!f.window.cmd_Run->isEnabled());  // nothing is left to read
    QVERIFY2(f.window.lbl_Notice->accessibleDescription().contains(QStringLiteral("SIGKILL")),
             qPrintable(f.window.lbl_Notice->accessibleDescription()));
    QCOMPARE(f.window.txt_OutPut->toPlainText(), Snippet(kEventChoices));
    QVERIFY(f.errors.empty());
  }

  // The read of a press never answers once the renderer is gone.
  void theRenderersEndDuringAReadFailsThePress() {
    Fixture f;
    f.Load(server_.Url("/large.html"));
    QTRY_VERIFY_WITH_TIMEOUT(f.Ready(), kLoadTimeoutMs);
    f.window.txt_OutPut->SetText(QStringLiteral("前の記法"));
    QSignalSpy done(&f.window, &frm_Main::RunDone);
    QTest::mouseClick(f.window.cmd_Run, Qt::LeftButton);
    QCOMPARE(::kill(pid_t(f.page().renderProcessPid()), SIGKILL), 0);
    QVERIFY(done.wait(kLoadTimeoutMs));
    QCOMPARE(f.window.txt_OutPut->toPlainText(), QStringLiteral("前の記法"));
    QVERIFY(!f.window.lbl_Notice->accessibleDescription().isEmpty());
    QVERIFY(f.errors.empty());
  }

  // A page that keeps its renderer busy leaves a press unanswered: the press
  // ends with the notice within the bound, the box keeps its text and "作成"
  // stays usable. The next press waits for the read still under way, which
  // answers once the page has recovered, with the page as it is then.
  void aPressOnABusyPageEndsWithANotice() {
    // A short bound, which the next press's wait for the read still under
    // way fits in.
    Waits waits;
    waits.leastAnswerBound = std::chrono::milliseconds(3000);
    const ShortWaits shortWaits(waits);
    Fixture f;
    f.Load(server_.Url("/event.html"));
    QTRY_VERIFY_WITH_TIMEOUT(f.Ready(), kLoadTimeoutMs);
    const QString before = f.Run();
    QCOMPARE(before, Snippet(kEventChoices));
    // Sent ahead of the press's read, which the renderer runs only after it.
    const qint64 busyMs = waits.leastAnswerBound.count() + 1000;
    f.page().runJavaScript(QStringLiteral("{ const end = Date.now() + %1; while (Date.now() < end) {} "
                                          "document.querySelectorAll('table')[1].querySelector('td').textContent = "
                                          "'上級'; }")
                               .arg(busyMs));
    QSignalSpy done(&f.window, &frm_Main::RunDone);
    QTest::mouseClick(f.window.cmd_Run, Qt::LeftButton);
    QVERIFY(done.wait(int(waits.leastAnswerBound.count()) + 2000));
    const QString notice = f.window.lbl_Notice->accessibleDescription();
    QVERIFY2(notice.contains(QStringLiteral("応答しません")), qPrintable(notice));
    QCOMPARE(f.window.txt_OutPut->toPlainText(), before);
    QVERIFY(f.window.cmd_Run->isEnabled());
    QCOMPARE(f.Run(), Snippet(QString(kEventChoices).replace(QStringLiteral("初級"), QStringLiteral("上級"))));
    QVERIFY(f.errors.empty());
  }

  void theBoundGrowsWithThePagesLastRead() {
    using std::chrono::milliseconds;
    QCOMPARE(Waits{}.AnswerBound(milliseconds(0)).count(), 10000);
    QCOMPARE(Waits{}.AnswerBound(milliseconds(2000)).count(), 10000);
    QCOMPARE(Waits{}.AnswerBound(milliseconds(5000)).count(), 20000);
  }

  // Deleting the page answers a read under way with nothing; the control
  // that asked is gone by then and must not hear of it.
  void aControlDeletedDuringAReadGoesQuietly() {
    QTest::failOnWarning(QRegularExpression(QStringLiteral("could not be read")));
    auto browser = std::make_unique<WebEngineBrowser>();
    bool loaded = false;
    connect(browser->findChild<QWebEnginePage*>(), &QWebEnginePage::loadFinished, this, [&](bool ok) { loaded = ok; });
    browser->Navigate(server_.Url("/large.html"));
    QTRY_VERIFY_WITH_TIMEOUT(loaded, kLoadTimeoutMs);
    QVERIFY(!browser->Document());  // its first read is not in yet
    browser.reset();
    QTest::qWait(100);
  }

  void xhtmlTablesAreFound() {
    Fixture f;
    f.Load(server_.Url("/event.xhtml"));
    QTRY_VERIFY_WITH_TIMEOUT(f.Ready(), kLoadTimeoutMs);
    QCOMPARE(f.Run(), Snippet(kEventChoices));
  }

  void sitesAreAskedForJapaneseFirst() {
    Fixture f;
    f.Load(server_.Url("/event.html"));
    QTRY_VERIFY_WITH_TIMEOUT(f.Ready(), kLoadTimeoutMs);
    const QByteArray languages = server_.RequestHeader("/event.html", "accept-language");
    QVERIFY2(languages == "ja" || languages.startsWith("ja,") || languages.startsWith("ja;"), languages);
  }
};

QUORVANE_ENGINE_TEST_MAIN(PageReaderTest)

#include "page_reader_test.moc"
