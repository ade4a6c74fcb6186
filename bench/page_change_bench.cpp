// What it costs to follow a page that changes itself, on the real engine:
//  - the worst delay from a change (stamped by the page with Date.now()) to
//    the first press that sees it, on the event page and on 100,000 cells,
//    beside the time of one whole read of the 100,000 cells;
//  - the processor time of the whole process tree over 10 s while the page
//    changes one cell once a second, at 1,000, 10,000 and 100,000 rows,
//    beside a bare hidden view of the same page.
// Each measurement runs in a process of its own. Run it through
// bench/run_page_bench.sh, or as build/bench/page_change_bench.
#include <unistd.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>

#include "engine_page.h"
#include "page/engine_process.h"
#include "page/page_reader.h"
#include "page/table_snapshot.h"
#include "page/web_engine_browser.h"
#include "process_tree.h"

namespace {

using namespace quorvane;
using namespace quorvane::bench;

constexpr int kCellsPerRow = 5;
constexpr int kRowsPerTable = 200;

// A page of `rows` rows in tables of 200, after a first table that is never
// scanned; cell "stamp" is the first of the second table. `script` runs at
// the end of the page.
QByteArray GeneratedPage(int rows, const QByteArray& script) {
  QByteArray html = "<!DOCTYPE html><meta charset=utf-8><table><tr><td>お知らせ</td></tr></table>";
  for (int row = 0; row < rows; ++row) {
    if (row % kRowsPerTable == 0) html += (row ? "</table>" : "") + QByteArray("<table><tr><th>対象</th></tr>");
    html += "<tr>";
    for (int cell = 0; cell < kCellsPerRow; ++cell)
      html += row == 0 && cell == 0 ? "<td id=stamp>0</td>" : "<td>選択肢" + QByteArray::number(row * kCellsPerRow + cell) + "</td>";
    html += "</tr>";
  }
  return html + "</table><script>" + script + "</script>";
}

QString WritePage(const QString& dir, const QString& name, const QByteArray& html) {
  QFile file(dir + "/" + name);
  if (!file.open(QIODevice::WriteOnly) || file.write(html) < 0) qFatal("cannot write %s", qPrintable(name));
  return QUrl::fromLocalFile(file.fileName()).toString();
}

// Stamps cell "stamp" with the time, every `everyMs` give or take a fifth,
// from 3 s after the load on.
QByteArray StampingScript(int everyMs) {
  return "const stamp = () => { document.getElementById('stamp').textContent = String(Date.now());"
         " setTimeout(stamp, " + QByteArray::number(everyMs) + " * (0.8 + 0.4 * Math.random())); };"
         " addEventListener('load', () => setTimeout(stamp, 3000));";
}

// Changes one cell, another each time, once a second; finding the cell costs
// the page next to nothing.
QByteArray OneCellASecondScript() {
  return "const cells = Array.from(document.getElementsByTagName('td')); let n = 0;"
         " setInterval(() => { cells[(n * 7919) % cells.length].textContent = 'changed ' + n++; }, 1000);";
}

bool WaitReady(WebEngineBrowser& browser, int timeoutMs) {
  QEventLoop loop;
  QObject::connect(&browser, &WebBrowser::ProgressChange, &loop, [&](qint32 p, qint32 max) {
    if (p == max) loop.exit(0);
  });
  QObject::connect(&browser, &WebBrowser::LoadFailed, &loop, [&] { loop.exit(1); });
  QTimer::singleShot(timeoutMs, &loop, [&] { loop.exit(1); });
  return loop.exec() == 0;
}

// The text of cell "stamp" in the document that a press would scan now.
qint64 StampSeen(const Document& document) {
  const auto text = document.getElementsByTagName(u"TABLE").Item(1).rows().Item(1).cells().Item(0).innertext();
  return QString::fromStdU16String(std::u16string(text)).toLongLong();
}

// The worst delay, in ms, over `changes` changes, polling as presses would.
int WorstDelay(const QString& url, int changes) {
  WebEngineBrowser browser;
  browser.Navigate(url);
  if (!WaitReady(browser, 600000)) return -1;
  // Changes from here on: the page was ready before them.
  int worst = 0, seen = 0;
  std::shared_ptr<const Document> document = browser.Document();
  qint64 last = StampSeen(*document);
  QEventLoop loop;
  QTimer press;
  QObject::connect(&press, &QTimer::timeout, &loop, [&] {
    if (browser.Document() == document) return;
    document = browser.Document();
    const qint64 stamp = StampSeen(*document);
    if (stamp == last) return;
    last = stamp;
    worst = std::max(worst, int(QDateTime::currentMSecsSinceEpoch() - stamp));
    if (++seen == changes) loop.quit();
  });
  press.start(2);
  loop.exec();
  return worst;
}

// Loads `url` into `page` and waits for the end.
// The time of one read in ms, median of 3: of every table, as the first read
// of a load, or (`changed`) of what one changed cell touched.
int ReadMs(const QString& url, bool changed) {
  QWebEnginePage page;
  Load(page, url);
  TableSnapshot snapshot;
  std::vector<int> times;
  for (std::uint64_t read = 1; read <= 4; ++read) {
    if (changed)
      RunScript(page, QStringLiteral("document.getElementById('stamp').textContent = 'x%1'").arg(read),
                QWebEngineScript::MainWorld);
    QElapsedTimer clock;
    clock.start();
    const QString text = RunScript(page, PageReader::ReadScript(changed ? snapshot.token() : 0, read),
                                   QWebEngineScript::ApplicationWorld).toString();
    snapshot.Read(text.toStdU16String(), read);
    if (read > 1 || !changed) times.push_back(int(clock.elapsed()));  // the first read of `changed` reads all
  }
  std::sort(times.begin(), times.end());
  return times[1];
}

void Wait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Processor ticks of this process and every process below it.
qint64 TreeTicks() {
  qint64 sum = 0;
  for (qint64 pid : testing::ProcessTree(::getpid())) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');  // from field 3, "state"
    if (fields.size() > 12) sum += fields[11].toLongLong() + fields[12].toLongLong();  // utime + stime
  }
  return sum;
}

// Percent of one core used by the process tree over 10 s, once the page is up.
double CpuPercent(const QString& url, bool bare) {
  std::unique_ptr<WebEngineBrowser> browser;
  std::unique_ptr<QWebEngineView> view;
  if (bare) {
    view = std::make_unique<QWebEngineView>();
    view->resize(WebEngineBrowser::kLayoutSize);
    Load(*view->page(), url);
  } else {
    browser = std::make_unique<WebEngineBrowser>();
    browser->Navigate(url);
    if (!WaitReady(*browser, 600000)) return -1;
  }
  Wait(15000);  // what the load leaves behind (the collector, the first layout) is over
  const qint64 before = TreeTicks();
  QElapsedTimer clock;
  clock.start();
  Wait(10000);
  const double seconds = double(clock.elapsed()) / 1000;
  return 100.0 * double(TreeTicks() - before) / double(sysconf(_SC_CLK_TCK)) / seconds;
}

// Runs this program again for one measurement and returns what it printed.
QString Measure(const QStringList& arguments) {
  QProcess child;
  child.start(QCoreApplication::applicationFilePath(), arguments);
  if (!child.waitForFinished(900000) || child.exitCode() != 0) return QStringLiteral("failed");
  return QString::fromUtf8(child.readAllStandardOutput()).trimmed();
}

}  // namespace

int main(int argc, char** argv) {
  PrepareEngineProcess();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList arguments = app.arguments().mid(1);

  // One measurement, in a process of its own: delay URL CHANGES | read URL whole|changed | cpu URL tool|bare
  if (arguments.value(0) == u"delay") return std::printf("%d\n", WorstDelay(arguments[1], arguments[2].toInt())), 0;
  if (arguments.value(0) == u"read") return std::printf("%d\n", ReadMs(arguments[1], arguments.value(2) == u"changed")), 0;
  if (arguments.value(0) == u"cpu") return std::printf("%.1f\n", CpuPercent(arguments[1], arguments[2] == u"bare")), 0;

  QTemporaryDir dir;
  std::printf("cores: %d\n\nworst delay from a change to the first press that sees it:\n", QThread::idealThreadCount());
  const QString eventPage = WritePage(dir.path(), "event.html", GeneratedPage(4, StampingScript(400)));
  std::printf("  event page (20 changes):     %s ms  (goal < 250)\n", qPrintable(Measure({"delay", eventPage, "20"})));
  const QString big = WritePage(dir.path(), "cells100k.html", GeneratedPage(20000, StampingScript(2500)));
  const QString read = Measure({"read", big, "whole"});
  std::printf("  100,000 cells (10 changes):  %s ms  (goal < one whole read, %s ms, + 250)\n",
              qPrintable(Measure({"delay", big, "10"})), qPrintable(read));
  std::printf("  one read after one cell changed, 100,000 cells: %s ms\n", qPrintable(Measure({"read", big, "changed"})));

  std::printf("\nprocessor, percent of one core over 10 s, one cell changing once a second:\n");
  std::printf("  %8s  %8s  %8s\n", "rows", "tool", "bare view");
  for (int rows : {1000, 10000, 100000}) {
    const QString url = WritePage(dir.path(), QStringLiteral("rows%1.html").arg(rows), GeneratedPage(rows, OneCellASecondScript()));
    std::printf("  %8d  %8s  %8s\n", rows, qPrintable(Measure({"cpu", url, "tool"})), qPrintable(Measure({"cpu", url, "bare"})));
    std::fflush(stdout);
  }
  std::printf("  (goal: tool <= 25)\n");
  return 0;
}
