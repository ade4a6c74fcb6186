// Pages that are huge, deep, restless or badly behaved: --print gives the
// snippet that the engine's view of each page implies, and the window gets
// there without hanging.
#include <QElapsedTimer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include "browser/engine_process.h"
#include "engine_test_main.h"
#include "expected_snippet.h"
#include "http_test_server.h"
#include "timeouts.h"
#include "tool_process.h"
#include "window/messages.h"
#include "window_fixture.h"

using namespace quorvane;
using namespace quorvane::testing;

namespace {

constexpr qint64 kHangMs = 5000;  // an event loop this long without a turn counts as hung

// The choice list as its definition gives it, read from the live page in a
// world of its own: tables after the first whose text holds the keyword, their
// rows after the first, each joined from its first non-empty cell on and made
// wiki-safe, all joined from the first non-empty row on.
const char kReferenceScan[] = R"(
(() => {
  const fromFirstNonEmpty = (parts) => {
    const first = parts.findIndex((part) => part !== '');
    return first < 0 ? [] : parts.slice(first);
  };
  const wikiSafe = (text) => {
    const choice = text.replace(/\r\n|\r|\n/g, ' ').replace(/,/g, '\uFF0C');
    const trimmed = choice.replace(/^[ \t]+|[ \t]+$/g, '');
    const read = /\[[0-9]+\]$/.test(trimmed) || /^(.+(?==))=([+-]?[0-9]+)([bir]?)$/s.test(trimmed) ||
                 /^(notimestamp|nonumber|nolabel|notitle|barchart)$/.test(trimmed) || /^"[^]*"$/.test(trimmed);
    return read ? choice + '[0]' : choice;
  };
  const tables = Array.from(document.getElementsByTagName('TABLE')).slice(1)
                     .filter((table) => table.innerText.includes('対象'));
  const rows = tables.flatMap((table) => Array.from(table.rows).slice(1));
  const rowTexts = rows.map((row) => fromFirstNonEmpty(Array.from(row.cells, (cell) => cell.innerText)).join(' '));
  return fromFirstNonEmpty(rowTexts).map(wikiSafe).join(',');
})())";

// Keeps the pages' own console errors out of the test's log.
class QuietPage final : public QWebEnginePage {
 protected:
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
};

QString ReferenceChoices(const QString& address) {
  bool loaded = false;
  QString choices;
  bool scanned = false;
  QuietPage page;  // goes first: a scan still under way is answered while the above still stand
  QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool ok) {
    if (!ok || loaded) return;
    loaded = true;
    page.runJavaScript(QString::fromUtf8(kReferenceScan), QWebEngineScript::ApplicationWorld,
                       [&](const QVariant& result) {
                         choices = result.toString();
                         scanned = true;
                       });
  });
  page.load(QUrl(address));
  if (!QTest::qWaitFor([&] { return scanned; }, kBigPageTimeoutMs))
    qWarning("no reference scan of %s", qPrintable(address));
  return choices;
}

// 100,000 rows of 10 cells "c0" … "c999999" after a heading row, and their list.
constexpr int kMillionRows = 100000;

QByteArray MillionCellPage() {
  QByteArray html =
      "<!DOCTYPE html><meta charset=utf-8><table><tr><td>x</td></tr></table><table><tr><th>対象</th></tr>";
  html.reserve(20 << 20);
  for (int n = 0; n < kMillionRows * 10; n += 10) {
    html += "<tr>";
    for (int i = n; i < n + 10; ++i) html += "<td>c" + QByteArray::number(i) + "</td>";
    html += "</tr>";
  }
  return html + "</table>";
}

QString MillionCellChoices() {
  QString choices;
  for (int n = 0; n < kMillionRows * 10; ++n) {
    if (n) choices += n % 10 ? u' ' : u',';
    choices += u'c' + QString::number(n);
  }
  return choices;
}

// Under the kernel's default limit on memory mappings (65,530) the renderer
// of some engines needs close to all of them for a page of a million cells,
// and may end before the page is ready. The tool is then to say so, naming
// the limit, and to hang nowhere; every other end of a renderer is a fault.
bool MayEndAtTheMapLimit(const QByteArray& path) { return path == "/million.html" && MemoryMapLimit() <= 65530; }

// Tables nested 200 deep: each one's first row names its depth, its second
// row holds the next table.
QByteArray NestedPage() {
  QByteArray table = "葉";
  for (int depth = 199; depth >= 0; --depth)
    table = "<table><tr><td>対象" + QByteArray::number(depth) + "</td></tr><tr><td>" + table + "</td></tr></table>";
  return "<!DOCTYPE html><meta charset=utf-8><table><tr><td>x</td></tr></table>" + table;
}

}  // namespace

class HostilePagesTest : public QObject {
  Q_OBJECT

 private:
  HttpTestServer server_;
  QHash<QByteArray, QString> choices_;  // what each page's list must be

  void Pages() {
    QTest::addColumn<QByteArray>("path");
    for (const QByteArray& path : choices_.keys()) QTest::newRow(path.constData()) << path;
  }

 private slots:
  void initTestCase() {
    for (const char* page :
         {"throwing.html", "tampering.html", "rebuilding.html", "popups.html", "download.html", "event.html"})
      server_.ServePage(QString::fromLatin1(page));
    server_.Serve("/file.bin", HttpTestServer::Download());
    server_.Serve("/nested.html", {200, "text/html", NestedPage(), {}});
    server_.Serve("/million.html", {200, "text/html", MillionCellPage(), {}});
    server_.Serve("/endless.html", HttpTestServer::Endless());

    for (const char* path :
         {"/throwing.html", "/tampering.html", "/rebuilding.html", "/popups.html", "/download.html", "/nested.html"})
      choices_[path] = ReferenceChoices(server_.Url(path));
    choices_["/million.html"] = MillionCellChoices();

    // The reference reads what the pages mean to show, not what they fake.
    QCOMPARE(choices_["/tampering.html"], QStringLiteral("本物"));
    QCOMPARE(choices_["/rebuilding.html"], QStringLiteral("甲,乙,丙"));
    QVERIFY(choices_["/nested.html"].count(u',') >= 199);
  }

  void print_data() { Pages(); }
  void print() {
    QFETCH(QByteArray, path);
    const ToolOutcome outcome = RunTool({"--print", "--timeout", "200", "--url", server_.Url(path)}, kBigPageTimeoutMs);
    if (outcome.status == 3 && MayEndAtTheMapLimit(path) && outcome.err.contains("vm.max_map_count")) {
      qWarning("the renderer ended at the kernel's limit on memory mappings, and said so: %s", outcome.err.constData());
      return;
    }
    QVERIFY2(outcome.status == 0, qPrintable(QStringLiteral("status %1: %2").arg(outcome.status).arg(outcome.err)));
    QCOMPARE(outcome.out, ExpectedSnippet(choices_[path]).toUtf8());
  }

  void window_data() { Pages(); }
  void window() {
    QFETCH(QByteArray, path);
    WindowFixture<WebEngineBrowser> f;
    frm_Main& window = f.window;

    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticks;
    connect(&ticks, &QTimer::timeout, this, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    sinceTick.start();
    ticks.start(20);

    QSignalSpy ended(window.web_Event, &WebBrowser::RendererEnded);
    window.Load(server_.Url(path));
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(window.cmd_Run->isEnabled() || !ended.isEmpty(), kBigPageTimeoutMs);
    if (!ended.isEmpty()) {
      const auto end = ended.first().first().value<RendererEnd>();
      QVERIFY2(end.kind == RendererEnd::Kind::Crashed && MayEndAtTheMapLimit(path), qPrintable(RendererEndedText(end)));
      // Told at once, with the limit, and nothing waits for a page that is gone.
      QVERIFY2(window.txt_OutPut->placeholderText().contains(u"vm.max_map_count"),
               qPrintable(window.txt_OutPut->placeholderText()));
      QVERIFY(!window.cmd_Run->isEnabled());
      QVERIFY(f.errors.empty());
      QVERIFY2(longestGap < kHangMs, qPrintable(QStringLiteral("the window stood still for %1 ms").arg(longestGap)));
      qWarning("the renderer ended at the kernel's limit on memory mappings, and the window said so");
      return;
    }
    QTest::qWait(1000);  // the page's pop-ups, downloads and rebuilds go on
    QSignalSpy done(&window, &frm_Main::RunDone);
    QTest::mouseClick(window.cmd_Run, Qt::LeftButton);
    QVERIFY(!done.isEmpty() || done.wait(kBigPageTimeoutMs));
    QCOMPARE(window.txt_OutPut->toPlainText(), ExpectedSnippet(choices_[path], QStringLiteral("\n")));
    QVERIFY(window.web_Event->isHidden());
    QVERIFY(f.errors.empty());
    QVERIFY2(longestGap < kHangMs, qPrintable(QStringLiteral("the window stood still for %1 ms").arg(longestGap)));
    QCOMPARE(QApplication::topLevelWidgets().size(), 1);  // no pop-up window, no dialog
  }

  void aPageThatNeverFinishes() {
    WindowFixture<WebEngineBrowser> f;
    frm_Main& window = f.window;
    window.Load(server_.Url("/endless.html"));
    window.show();
    int turns = 0;
    QTimer ticks;
    connect(&ticks, &QTimer::timeout, this, [&] { ++turns; });
    ticks.start(20);
    QTest::qWait(3000);
    QVERIFY(turns > 10);  // the window goes on handling events
    QVERIFY(!window.cmd_Run->isEnabled());
    QVERIFY(window.web_Event->isVisible());
    QVERIFY(f.errors.empty());
  }
};

QUORVANE_ENGINE_TEST_MAIN(HostilePagesTest)

#include "hostile_pages_test.moc"
