// The window on a fake browser control, on whatever display the environment
// names, asked for each window state given as an argument in turn
// ("maximized", "fullscreen", "minimized", "normal"). For each it writes one
// line: the state asked for, the state that the window reached, the sizes of
// the window and of the box, and whether the window's size is fixed. A compositor that refuses what the window
// then draws ends the connection, and the program with it. With "stay" the
// window stays up until standard input ends, for its properties to be read.
// With "user" the window holds a text in its box and goes on until standard
// input ends, while the desktop does to it what a user asks for; each line of
// input then gets a line of what the window is: its state, its size, the
// box's size and whether the box still holds the text.
// With "find" it looks for the window on the whole screen, by the colour of
// its frame, and writes where the frame's top left corner is, as "x y"; with
// "grab FILE" it saves a picture of the screen. Both for a test that clicks
// and looks at the window through an X server that the desktop runs on.
#include <unistd.h>

#include <QApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QSocketNotifier>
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

// The text that the user's box holds.
constexpr auto kBoxText = "-vote(a[0],b[0])";

QImage Screen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

// The frame that Qt draws around the window on Wayland has the window's own
// colour: its top row is the first with a run of that colour nearly as wide
// as the window, and its left side is where that run starts a few rows
// lower, below the rounded corners and above the icon.
int Find() {
  const QImage screen = Screen();
  const QRgb frame = QApplication::palette().color(QPalette::Window).rgb();
  const auto runStart = [&](int y) {
    for (int x = 0, run = 0; x < screen.width(); ++x) {
      run = screen.pixel(x, y) == frame ? run + 1 : 0;
      if (run == quorvane::frm_Main::kSize.width() - 20) return x - run + 1;
    }
    return -1;
  };
  for (int y = 0; y + 3 < screen.height(); ++y) {
    if (runStart(y) < 0) continue;
    int left = runStart(y + 3);
    while (left > 0 && screen.pixel(left - 1, y + 3) == frame) --left;
    Say(QByteArray::number(left) + ' ' + QByteArray::number(y));
    return 0;
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  if (argc == 2 && QByteArray(argv[1]) == "find") return Find();
  if (argc == 3 && QByteArray(argv[1]) == "grab") return Screen().save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
  quorvane::frm_Main window(new quorvane::testing::FakeBrowser);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window, 10000)) return 1;
  QWindow* handle = window.windowHandle();
  Say("flags 0x" + QByteArray::number(uint(handle->flags()), 16) + " window 0x" +
      QByteArray::number(qulonglong(window.winId()), 16));
  Say("start " + QByteArray(StateName(handle->windowStates())) + ' ' + Size(window.size()));
  if (argc == 2 && QByteArray(argv[1]) == "user") {
    window.txt_OutPut->SetText(QString::fromLatin1(kBoxText));
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
      char buffer[256];
      if (::read(0, buffer, sizeof buffer) <= 0) {
        input.setEnabled(false);
        QCoreApplication::quit();
        return;
      }
      Say(QByteArray(StateName(handle->windowStates())) + ' ' + Size(window.size()) + " box " +
          Size(window.txt_OutPut->size()) +
          (window.txt_OutPut->toPlainText() == QLatin1String(kBoxText) ? " kept" : " lost"));
    });
    return app.exec();
  }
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
