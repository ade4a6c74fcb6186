// The window on a fake browser control, on whatever display the environment
// names, asked for each window state given as an argument in turn
// ("maximized", "fullscreen", "minimized", "normal"). For each it writes one
// line: the state asked for, the state that the window reached, the sizes of
// the window and of the box, and whether the window's size is fixed. A compositor that refuses what the window
// then draws ends the connection, and the program with it. With "stay" the
// window stays up until standard input ends, for its properties to be read.
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <cstdio>

#include "fake_browser.h"
#include "window/frm_main.h"

namespace {

const std::pair<const char*, Qt::WindowState> kStates[] = {{"normal", Qt::WindowNoState},
                                                           {"minimized", Qt::WindowMinimized},
                                                           {"maximized", Qt::WindowMaximized},
                                                           {"fullscreen", Qt::WindowFullScreen}};

const char* StateName(Qt::WindowStates states) {
  for (auto it = std::rbegin(kStates); it != std::rend(kStates); ++it)
    if (states & it->second) return it->first;
  return "normal";
}

void Say(const QByteArray& line) {
  std::fputs(line.constData(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

QByteArray Size(const QSize& size) {
  return QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
}

}  // namespace

int main(int argc, char** argv) {
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  quorvane::frm_Main window(new quorvane::testing::FakeBrowser);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window, 10000)) return 1;
  QWindow* handle = window.windowHandle();
  Say("flags 0x" + QByteArray::number(uint(handle->flags()), 16) + " window 0x" +
      QByteArray::number(qulonglong(window.winId()), 16));
  Say("start " + QByteArray(StateName(handle->windowStates())) + ' ' + Size(window.size()));
  for (int i = 1; i < argc; ++i) {
    const QByteArray asked(argv[i]);
    if (asked == "stay") {
      QGuiApplication::sync();
      while (std::getchar() != EOF) {
      }
      continue;
    }
    Qt::WindowState state = Qt::WindowNoState;
    for (const auto& [name, value] : kStates)
      if (asked == name) state = value;
    window.setWindowState(state);
    // The window takes its state at once; the desktop answers with the size
    // that goes with it, unless it has none to give (an X server without a
    // window manager, a kiosk that keeps every window full screen).
    const bool grows = state == Qt::WindowMaximized || state == Qt::WindowFullScreen;
    if (state != Qt::WindowMinimized)
      static_cast<void>(QTest::qWaitFor([&] { return (window.size() != quorvane::frm_Main::kSize) == grows; }, 5000));
    window.repaint();
    QGuiApplication::sync();
    QTest::qWait(0);
    QGuiApplication::sync();
    Say(asked + ' ' + StateName(handle->windowStates()) + ' ' + Size(window.size()) + " box " +
        Size(window.txt_OutPut->size()) + (window.minimumSize() == window.maximumSize() ? " fixed" : " free"));
  }
  return 0;
}
