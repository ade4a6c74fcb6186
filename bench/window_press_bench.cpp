// How long the window's first press of "作成" stalls the window on a large
// page: from the click to the end of the box's first paint, with the scan,
// the markup and the box's text in between. The page is a document in
// memory, 5 cells a row and 200 rows a table, as the engine's read gives it.
// Each beside the same press on a page of kSmallPage cells, whose ratio is
// what holds on a shared machine.
// Usage: window_press_bench [CELLS ...] (100,000 and 1,000,000 unless told).
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>

#include "document/memory_document.h"
#include "fake_browser.h"
#include "window/frm_main.h"

namespace {

using namespace quorvane;

std::shared_ptr<const Document> Page(int cells) {
  std::vector<TableData> tables(1 + (cells + 999) / 1000);
  tables[0] = {u"お知らせ", {{u"お知らせ"}}};
  int n = 0;
  for (std::size_t t = 1; t < tables.size(); ++t) {
    tables[t].text = u"対象";
    tables[t].rows.push_back({u"対象"});
    for (int r = 0; r < 200; ++r) {
      auto& row = tables[t].rows.emplace_back();
      for (int c = 0; c < 5; ++c) {
        row.push_back(u"選択肢" + QString::number(n++).toStdU16String());
        tables[t].text += u"\t" + row.back();
      }
    }
  }
  return std::make_shared<const MemoryDocument>(std::move(tables));
}

// Times paint events of one widget.
class PaintClock final : public QObject {
 public:
  explicit PaintClock(QWidget* widget) { widget->installEventFilter(this); }
  qint64 firstPaintMs = -1;
  QElapsedTimer clock;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && firstPaintMs < 0 && clock.isValid())
      QTimer::singleShot(0, this, [this] { firstPaintMs = clock.elapsed(); });  // once this paint is done
    return false;
  }
};

qint64 StallMs(int cells) {
  auto* browser = new testing::FakeBrowser;
  browser->document = Page(cells);
  frm_Main window(browser, [](const Error& error) { qFatal("%s", error.what()); });
  window.Load(QString());
  browser->Progress(100, 100);
  window.show();
  for (QElapsedTimer shown; !shown.isValid() || shown.elapsed() < 500;) {  // drawn, and idle
    if (!shown.isValid()) shown.start();
    QApplication::processEvents(QEventLoop::AllEvents, 100);
  }
  PaintClock paints(window.txt_OutPut->viewport());
  paints.clock.start();
  window.cmd_Run->click();
  while (paints.firstPaintMs < 0 && paints.clock.elapsed() < 120000)
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  if (window.txt_OutPut->toPlainText().size() < cells) qFatal("the press did not fill the box");
  return paints.firstPaintMs;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QList<int> sizes;
  for (const QString& argument : app.arguments().mid(1)) sizes << argument.toInt();
  if (sizes.isEmpty()) sizes = {100000, 1000000};
  constexpr int kSmallPage = 100;
  const qint64 small = std::max<qint64>(StallMs(kSmallPage), 1);
  std::printf("the window's first press, from the click to the end of the box's first paint:\n");
  std::printf("  %9d cells  %6lld ms\n", kSmallPage, static_cast<long long>(small));
  for (int cells : sizes) {
    const qint64 ms = StallMs(cells);
    std::printf("  %9d cells  %6lld ms  (goal <= 1000)  %7.1f times the small page's\n", cells,
                static_cast<long long>(ms), double(ms) / double(small));
  }
  return 0;
}
