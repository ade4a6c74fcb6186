// How long the window stays frozen with one very long line in the box: the
// vote line of a page whose choices make about a million characters, with
// and without spaces in them. For each: a press of "作成" (from the click to
// the end of the box's first paint, the scan and markup included, beside the
// scan and markup alone), a keystroke typed into the long line (to the end
// of its paint), and Ctrl+A with the copy, which must give the snippet
// exactly. Each beside the same on a small snippet (kSmallSnippet
// characters), whose ratio is what holds on a shared machine.
// Usage: output_box_bench [CHARACTERS] (1,000,000 unless told).
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "document/memory_document.h"
#include "fake_browser.h"
#include "snippet/choice_list.h"
#include "snippet/vote_snippet.h"
#include "window/frm_main.h"

namespace {

using namespace quorvane;

// One table of one-cell rows whose texts, joined by commas, make about
// `characters` characters; each row with a space inside it or without.
std::shared_ptr<const Document> Page(int characters, bool spaces) {
  TableData table{u"対象", {{u"対象"}}};
  for (int n = 0, length = 0; length < characters; ++n) {
    std::u16string cell = u"Goblin" + std::u16string(spaces ? u" " : u"") + QString::number(n).toStdU16String();
    length += int(cell.size()) + 1;
    table.rows.push_back({std::move(cell)});
  }
  return std::make_shared<const MemoryDocument>(std::vector<TableData>{{u"お知らせ", {{u"お知らせ"}}}, table});
}

// Times from a start to the end of the next paint of one widget.
class PaintClock final : public QObject {
 public:
  explicit PaintClock(QWidget* widget) { widget->installEventFilter(this); }
  void Start() {
    paintedMs = -1;
    clock.start();
  }
  qint64 WaitMs() {
    while (paintedMs < 0 && clock.elapsed() < 300000) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return paintedMs;
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && paintedMs < 0 && clock.isValid())
      QTimer::singleShot(0, this, [this] { paintedMs = clock.elapsed(); });  // once this paint is done
    return false;
  }

 private:
  qint64 paintedMs = -1;
  QElapsedTimer clock;
};

void Idle() {
  for (QElapsedTimer idle; !idle.isValid() || idle.elapsed() < 300;) {
    if (!idle.isValid()) idle.start();
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
}

struct Times {
  qint64 pressMs, keyMs;
};

Times Measure(int characters, bool spaces) {
  auto* browser = new testing::FakeBrowser;
  browser->document = Page(characters, spaces);
  QElapsedTimer scanClock;
  scanClock.start();
  const std::u16string snippet = BuildVoteSnippet(ScanChoices(browser->document.get()).list);
  const qint64 scanMs = scanClock.elapsed();
  const QString expected = QString::fromStdU16String(snippet).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

  frm_Main window(browser, [](const Error& error) { qFatal("%s", error.what()); });
  window.Load(QString());
  browser->Progress(100, 100);
  window.show();
  Idle();
  OutputBox* box = window.txt_OutPut;
  PaintClock paints(box->viewport());
  paints.Start();
  window.cmd_Run->click();
  const qint64 pressMs = paints.WaitMs();
  Idle();

  // A letter typed into the middle of the vote line, then taken back.
  box->setFocus();
  QTextCursor caret = box->textCursor();
  caret.setPosition(int(expected.indexOf(u"#vote2(")) + characters / 2);
  box->setTextCursor(caret);
  Idle();
  paints.Start();
  QTest::keyClick(box, Qt::Key_X);
  const qint64 keyMs = paints.WaitMs();
  Idle();
  paints.Start();
  QTest::keyClick(box, Qt::Key_Backspace);
  const qint64 backMs = paints.WaitMs();
  Idle();

  QElapsedTimer copyClock;
  copyClock.start();
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
  const qint64 copyMs = copyClock.elapsed();
  const bool exact = QApplication::clipboard()->text() == expected && box->toPlainText() == expected;

  std::printf("  %-15s %8lld  %5lld ms  %6lld ms  %6.2f  %6lld ms  %6lld ms  %6lld ms  %s\n",
              spaces ? "with spaces" : "without spaces", static_cast<long long>(expected.size()),
              static_cast<long long>(scanMs), static_cast<long long>(pressMs),
              double(pressMs) / double(std::max<qint64>(scanMs, 1)), static_cast<long long>(keyMs),
              static_cast<long long>(backMs), static_cast<long long>(copyMs), exact ? "exact" : "NOT EXACT");
  return {pressMs, keyMs};
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int characters = argc > 1 ? std::atoi(argv[1]) : 1000000;
  std::printf("one vote line of about %d characters (goals: a keystroke <= 100 ms, a press <= the scan + 200 ms):\n",
              characters);
  std::printf("  %-15s %8s  %8s  %9s  %6s  %9s  %9s  %9s\n", "choices", "text", "scan", "press", "/scan", "key",
              "backspace", "copy");
  constexpr int kSmallSnippet = 1000;
  const Times small = Measure(kSmallSnippet, true);
  for (const bool spaces : {false, true}) {
    const Times large = Measure(characters, spaces);
    std::printf("    %s: press %.1f, keystroke %.1f times the small snippet's\n",
                spaces ? "with spaces" : "without spaces",
                double(large.pressMs) / double(std::max<qint64>(small.pressMs, 1)),
                double(large.keyMs) / double(std::max<qint64>(small.keyMs, 1)));
  }
  return 0;
}
