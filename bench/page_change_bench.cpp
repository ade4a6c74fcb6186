// What a page that changes itself costs the tool, on the real engine:
//  - the processor time of the whole process tree over 10 s with the window
//    open and idle after the page is ready, beside a bare hidden view of the
//    same page, on four pages that keep changing;
//  - a press of "作成", from the click to the box written, on the event page
//    and on one table of 100,000 cells, beside one whole read of the page
//    and the part of the press that comes after the read (the scan, the
//    markup and the box).
// Each measurement runs in a process of its own. Run it through
// bench/run_page_bench.sh, or as build/bench/page_change_bench.
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "browser/engine_process.h"
#include "browser/page_reader.h"
#include "browser/web_engine_browser.h"
#include "engine_page.h"
#include "process_tree.h"
#include "window/frm_main.h"

namespace {

using namespace quorvane;
using namespace quorvane::testing;

// A page of one table that is never scanned, then `tables` tables of `rows`
// rows of `cells` cells after a first row that holds the keyword; `script`
// runs at the end of the page.
QByteArray TablePage(int tables, int rows, int cells, const QByteArray& script) {
  QByteArray html = "<!DOCTYPE html><meta charset=utf-8><table><tr><td>お知らせ</td></tr></table>";
  int n = 0;
  for (int t = 0; t < tables; ++t) {
    html += "<table><tr><th>対象</th></tr>";
    for (int row = 0; row < rows; ++row) {
      html += "<tr>";
      for (int cell = 0; cell < cells; ++cell) html += "<td>選択肢" + QByteArray::number(n++) + "</td>";
      html += "</tr>";
    }
    html += "</table>";
  }
  return html + "<script>" + script + "</script>";
}

// Every `everyMs`, changes `count` cells of the scanned tables, others each time.
QByteArray ChangingCells(int count, int everyMs) {
  return "const cells = Array.from(document.querySelectorAll('table + table td')); let n = 0;"
         " setInterval(() => { for (let i = 0; i < " +
         QByteArray::number(count) +
         "; ++i, ++n)"
         " cells[(n * 7919) % cells.length].textContent = 'changed ' + n; }, " +
         QByteArray::number(everyMs) + ");";
}

QString WritePage(const QString& dir, const QString& name, const QByteArray& html) {
  QFile file(dir + "/" + name);
  if (!file.open(QIODevice::WriteOnly) || file.write(html) < 0) qFatal("cannot write %s", qPrintable(name));
  return QUrl::fromLocalFile(file.fileName()).toString();
}

void Wait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// The window on the real engine, shown, with `url` loaded and ready.
struct ReadyWindow {
  explicit ReadyWindow(const QString& url) {
    window.Load(url);
    window.show();
    QEventLoop loop;
    QObject::connect(browser, &WebBrowser::ProgressChange, &loop, [&](qint32 p, qint32 max) {
      if (p == max) loop.exit(0);
    });
    QObject::connect(browser, &WebBrowser::LoadFailed, &loop, [&] { loop.exit(1); });
    QTimer::singleShot(600000, &loop, [&] { loop.exit(1); });
    if (loop.exec() != 0) qFatal("%s did not load", qPrintable(url));
  }
  WebEngineBrowser* browser = new WebEngineBrowser;  // owned by the window
  frm_Main window{browser, [](const Error& error) { qFatal("%s", error.what()); }};
};

// Processor ticks of this process and every process below it.
qint64 TreeTicks() {
  qint64 sum = 0;
  for (qint64 pid : ProcessTree(::getpid())) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');   // from field 3, "state"
    if (fields.size() > 12) sum += fields[11].toLongLong() + fields[12].toLongLong();  // utime + stime
  }
  return sum;
}

// Percent of one core used by the process tree over 10 s, once the page is up:
// the window open and idle, or a bare view that is never shown.
double CpuPercent(const QString& url, bool bare) {
  std::unique_ptr<ReadyWindow> tool;
  std::unique_ptr<QWebEngineView> view;
  if (bare) {
    view = std::make_unique<QWebEngineView>();
    view->resize(WebEngineBrowser::kLayoutSize);
    Load(*view->page(), url);
  } else {
    tool = std::make_unique<ReadyWindow>(url);
  }
  Wait(15000);  // what the load leaves behind (the collector, the first layout) is over
  const qint64 before = TreeTicks();
  QElapsedTimer clock;
  clock.start();
  Wait(10000);
  const double seconds = double(clock.elapsed()) / 1000;
  return 100.0 * double(TreeTicks() - before) / double(sysconf(_SC_CLK_TCK)) / seconds;
}

int Median(std::vector<int> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Ends `loop` once a paint of `widget` is done.
class PaintEnd final : public QObject {
 public:
  PaintEnd(QWidget* widget, QEventLoop* loop) : loop_(loop) { widget->installEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) QTimer::singleShot(0, loop_, &QEventLoop::quit);
    return false;
  }

 private:
  QEventLoop* loop_;
};

// Five presses, one after another: the median time from the click to the end
// of the box's first paint with the new text, and of the part after the read.
QString PressMs(const QString& url) {
  ReadyWindow tool(url);
  Wait(2000);
  QElapsedTimer clock;
  qint64 readIn = 0;
  // The reader's own signal comes before the window hears of the read.
  QObject::connect(tool.browser->findChild<PageReader*>(), &PageReader::DocumentRead,
                   [&] { readIn = clock.nsecsElapsed(); });
  std::vector<int> presses, afterRead;
  for (int i = 0; i < 5; ++i) {
    QEventLoop painted;
    std::unique_ptr<PaintEnd> paint;
    QObject::connect(&tool.window, &frm_Main::RunDone, &painted, [&] {
      paint = std::make_unique<PaintEnd>(tool.window.txt_OutPut->viewport(), &painted);  // once its text is in
    });
    clock.start();
    tool.window.cmd_Run->click();
    painted.exec();
    const qint64 end = clock.nsecsElapsed();
    presses.push_back(int(end / 1000000));
    afterRead.push_back(int((end - readIn) / 1000000));
  }
  return QStringLiteral("%1 %2").arg(Median(presses)).arg(Median(afterRead));
}

// One whole read in ms, the median of 5.
int ReadMs(const QString& url) {
  QWebEnginePage page;
  page.scripts().insert(PageReader::TableReaderScript());
  Load(page, url);
  std::vector<int> times;
  for (int i = 0; i < 5; ++i) {
    QElapsedTimer clock;
    clock.start();
    RunScript(page, PageReader::ReadCall(), PageReader::kWorld);
    times.push_back(int(clock.elapsed()));
  }
  return Median(times);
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

  // One measurement, in a process of its own: cpu URL tool|bare | press URL | read URL
  if (arguments.value(0) == u"cpu") return std::printf("%.1f\n", CpuPercent(arguments[1], arguments[2] == u"bare")), 0;
  if (arguments.value(0) == u"press") return std::printf("%s\n", qPrintable(PressMs(arguments[1]))), 0;
  if (arguments.value(0) == u"read") return std::printf("%d\n", ReadMs(arguments[1])), 0;

  QTemporaryDir dir;
  const QString event = WritePage(dir.path(), "event.html", TablePage(1, 4, 2, ChangingCells(1, 10)));
  const QString long100k = WritePage(dir.path(), "long100k.html", TablePage(1, 25000, 4, ChangingCells(1, 1000)));
  struct Case {
    const char* what;
    QString url;
  };
  const Case cases[] = {
      {"one table, 100,000 rows x 4 cells, one cell a second",
       WritePage(dir.path(), "rows100k.html", TablePage(1, 100000, 4, ChangingCells(1, 1000)))},
      {"one table, 1,000 rows x 4 cells, 1,000 cells every 50 ms",
       WritePage(dir.path(), "rows1k.html", TablePage(1, 1000, 4, ChangingCells(1000, 50)))},
      {"an attribute of <body> every 100 ms",
       WritePage(dir.path(), "body.html",
                 TablePage(1, 4, 2, "let n = 0; setInterval(() => document.body.dataset.n = n++, 100);"))},
      {"the event page, one cell every 10 ms", event},
  };

  std::printf("cores: %d\n\nprocessor, percent of one core over 10 s, the window open and idle:\n",
              QThread::idealThreadCount());
  std::printf("  %-58s  %6s  %9s  %6s\n", "page", "tool", "bare view", "extra");
  for (const Case& c : cases) {
    const QString tool = Measure({"cpu", c.url, "tool"});
    const QString bare = Measure({"cpu", c.url, "bare"});
    std::printf("  %-58s  %6s  %9s  %6.1f\n", c.what, qPrintable(tool), qPrintable(bare),
                tool.toDouble() - bare.toDouble());
    std::fflush(stdout);
  }
  std::printf("  (goal: extra <= 2)\n\na press, from the click to the box written (median of 5):\n");
  const QStringList eventPress = Measure({"press", event}).split(u' ');
  std::printf("  event page:          %s ms  (goal <= 50)\n", qPrintable(eventPress.value(0)));
  const QStringList bigPress = Measure({"press", long100k}).split(u' ');
  const int read = Measure({"read", long100k}).toInt();
  const int after = bigPress.value(1).toInt();
  std::printf(
      "  100,000 cells:       %s ms; one whole read %d ms, after the read %d ms  (goal <= 1.5 x %d + %d = %d)\n",
      qPrintable(bigPress.value(0)), read, after, read, after, read * 3 / 2 + after);
  return 0;
}
