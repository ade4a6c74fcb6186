// The window on real desktops: under weston, whose shells may maximize the
// window or make it full screen, and on an X server. The window offers no
// state that changes its size, and survives each one that the desktop still
// imposes.
#include <QDeadlineTimer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "headless_weston.h"
#include "timeouts.h"
#include "tool_process.h"

using namespace quorvane::testing;

namespace {

// The client's line for each state: what it asked for, what it reached and
// the window's and the box's sizes; before them the flags and the window,
// and the state that the window started in.
QStringList StateLines(const QByteArray& out) {
  QStringList lines = QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
  if (!lines.isEmpty()) lines.removeFirst();
  return lines;
}

// weston on an X server of the test's own, drawing in a window there, with
// desktop-shell's panel and Qt's title bar: what a user does goes in through
// the X server's test extension (xdotool), as from the mouse and keyboard,
// and the screen is looked at through the X server.
class WestonOnX {
 public:
  static bool Installed() {
    return !HeadlessWeston::Program().isEmpty() && !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
  }

  explicit WestonOnX(const QString& shell) {
    display_.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    if (!display_.waitForStarted() || !display_.waitForReadyRead(30000)) return;
    x = QProcessEnvironment::systemEnvironment();
    x.remove(QStringLiteral("WAYLAND_DISPLAY"));
    x.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + display_.readAll().trimmed());
    x.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    x.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    clients = x;
    clients.remove(QStringLiteral("DISPLAY"));
    clients.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("quorvane-user"));
    clients.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    compositor.setProcessEnvironment(x);
    compositor.setProcessChannelMode(QProcess::MergedChannels);
    compositor.start(HeadlessWeston::Program(),
                     {"--backend=x11-backend.so", "--use-pixman", "--width=1024", "--height=768",
                      "--socket=quorvane-user", "--no-config", "--idle-time=0", "--logger-scopes=log,proto",
                      "--log=" + runtime_.filePath(QStringLiteral("weston.log")), "--shell=" + shell});
    if (!compositor.waitForStarted()) return;
    [[maybe_unused]] const bool settled = QTest::qWaitFor(
        [&] {
          return QFile::exists(runtime_.filePath(QStringLiteral("quorvane-user"))) ||
                 compositor.state() == QProcess::NotRunning;
        },
        30000);
  }
  ~WestonOnX() {
    compositor.terminate();
    compositor.waitForFinished();
    display_.terminate();
    display_.waitForFinished();
  }

  bool Running() const { return compositor.state() == QProcess::Running; }

  // Runs xdotool with `arguments` on the X server.
  bool Do(const QStringList& arguments) {
    QProcess xdotool;
    xdotool.setProcessEnvironment(x);
    xdotool.start(QStringLiteral("xdotool"), arguments);
    return xdotool.waitForFinished() && xdotool.exitCode() == 0;
  }
  // A click, or two for a double-click, at `where` on the screen. The
  // pointer comes in from beyond weston's window first: weston follows it
  // only from where it entered.
  bool Click(const QPoint& where, int clicks = 1) {
    return Do({"mousemove", "1270", "1010", "mousemove", QString::number(where.x()), QString::number(where.y()),
               "sleep", "0.3", "click", "--repeat", QString::number(clicks), "--delay", "80", "1"});
  }

  // The top left corner of the window's frame on the screen, once it shows.
  std::optional<QPoint> FindWindow() {
    std::optional<QPoint> found;
    [[maybe_unused]] const bool shown = QTest::qWaitFor(
        [&] {
          const QList<QByteArray> words = Helper({"find"}).split(' ');
          if (words.size() == 2) found = QPoint(words[0].toInt(), words[1].toInt());
          return found.has_value();
        },
        kLoadTimeoutMs);
    return found;
  }
  QImage Screen() {
    const QString file = runtime_.filePath(QStringLiteral("screen.png"));
    Helper({"grab", file});
    return QImage(file);
  }

  // Whether weston ended a client's connection for a protocol error; the
  // error, if so. Its log, of every request, goes to a file, as a pipe that
  // fills while the test waits would hold weston up.
  QByteArray ProtocolError() const {
    QFile file(runtime_.filePath(QStringLiteral("weston.log")));
    if (!file.open(QIODevice::ReadOnly)) return "no log of weston's";
    const QByteArray log = file.readAll();
    const qsizetype at = log.indexOf("wl_display@1.error(");
    return at < 0 ? QByteArray() : log.mid(at, 300);
  }

  QProcessEnvironment x;        // for a program on the X server
  QProcessEnvironment clients;  // for a client that draws on weston
  QProcess compositor;

 private:
  QByteArray Helper(const QStringList& arguments) {
    QProcess helper;
    helper.setProcessEnvironment(x);
    helper.start(QStringLiteral(WINDOW_STATES_CLIENT), arguments);
    helper.waitForFinished();
    return helper.readAllStandardOutput().trimmed();
  }

  QTemporaryDir runtime_;
  QProcess display_;
};

// The share of `region` of `image` that is black, as text is in places and
// a surface that nothing was drawn on is throughout.
double BlackShare(const QImage& image, const QRect& region) {
  qsizetype black = 0;
  for (int y = region.top(); y <= region.bottom(); ++y)
    for (int x = region.left(); x <= region.right(); ++x) black += (image.pixel(x, y) & 0xFFFFFF) == 0;
  return double(black) / double(region.width() * region.height());
}

// Qt's frame around the window: the title bar above it and a border of 3.
constexpr QPoint kFrameCorner{3, 30};

}  // namespace

class DesktopWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void westonsStatesEndNothing_data() {
    QTest::addColumn<QString>("shell");
    QTest::addColumn<QStringList>("states");  // asked for in turn
    QTest::addColumn<QString>("start");       // the state and the size that the window starts in
    QTest::newRow("desktop shell") << "desktop-shell.so"
                                   << QStringList{"maximized", "normal", "fullscreen", "normal", "minimized", "normal"}
                                   << "normal 678x400";
    // It makes every window full screen, and keeps it so.
    QTest::newRow("kiosk shell") << "kiosk-shell.so" << QStringList{"maximized", "fullscreen"} << "fullscreen";
  }
  void westonsStatesEndNothing() {
    QFETCH(QString, shell);
    QFETCH(QStringList, states);
    QFETCH(QString, start);
    if (HeadlessWeston::Program().isEmpty()) QSKIP("weston is not installed");
    HeadlessWeston weston(QStringLiteral("quorvane-states"), {"--shell=" + shell});
    QVERIFY2(weston.Running(), weston.compositor.readAll());

    QProcess client;
    client.setProcessEnvironment(weston.clients);
    client.start(QStringLiteral(WINDOW_STATES_CLIENT), states);
    const ToolOutcome outcome = Outcome(client, kToolTimeoutMs);
    weston.compositor.terminate();
    QVERIFY(weston.compositor.waitForFinished());
    const QByteArray log = weston.compositor.readAll();
    QVERIFY2(!log.contains("wl_display@1.error("), log.mid(log.indexOf("wl_display@1.error("), 300));
    QVERIFY2(outcome.status == 0, outcome.err);

    // Each state was reached, or kept as the shell has it; the box stays
    // as it stands, and the window has its own size again in the normal
    // state.
    QStringList lines = StateLines(outcome.out);
    QCOMPARE(lines.size(), states.size() + 1);
    QVERIFY2(lines.takeFirst().startsWith(QStringLiteral("start ") + start), qPrintable(outcome.out));
    for (qsizetype i = 0; i < lines.size(); ++i) {
      const QStringList words = lines[i].split(u' ');
      QCOMPARE(words.size(), 6);
      QCOMPARE(words[0], states[i]);
      QCOMPARE(words[4], QStringLiteral("675x361"));
      if (states[i] == u"normal")
        QCOMPARE(lines[i].section(u' ', 0, 4), QStringLiteral("normal normal 678x400 box 675x361"));
      if (states[i] == u"maximized" || states[i] == u"fullscreen") QVERIFY(words[2] != u"678x400");
    }
  }

  // What a user does on weston to a window with Qt's title bar: its maximize
  // button, a double-click on it, the desktop's own keys for maximizing and
  // full screen, and a kiosk, which keeps every window full screen. Each
  // ends nothing: the window takes the size that it is given, or its own
  // when back, and the box keeps the user's text.
  void userActionsEndNothing_data() {
    QTest::addColumn<QString>("shell");
    QTest::addColumn<QStringList>("actions");  // "button", "title", or the keys, in turn
    QTest::addColumn<QStringList>("states");   // that each leaves, or "" for any
    QTest::newRow("maximize button") << "desktop-shell.so" << QStringList{"button", "button"}
                                     << QStringList{"maximized", "normal"};
    QTest::newRow("title bar double-clicked")
        << "desktop-shell.so" << QStringList{"title", "title"} << QStringList{"", ""};
    QTest::newRow("maximize key") << "desktop-shell.so" << QStringList{"super+shift+m", "super+shift+m"}
                                  << QStringList{"maximized", "normal"};
    QTest::newRow("full screen key") << "desktop-shell.so" << QStringList{"super+shift+f", "super+shift+f"}
                                     << QStringList{"fullscreen", "normal"};
    QTest::newRow("kiosk") << "kiosk-shell.so" << QStringList{"super+shift+m"} << QStringList{"fullscreen"};
  }
  void userActionsEndNothing() {
    QFETCH(QString, shell);
    QFETCH(QStringList, actions);
    QFETCH(QStringList, states);
    if (!WestonOnX::Installed()) QSKIP("weston, Xvfb or xdotool is not installed");
    WestonOnX desktop(shell);
    QVERIFY2(desktop.Running(), desktop.compositor.readAll());

    QProcess client;
    client.setProcessEnvironment(desktop.clients);
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(QStringLiteral(WINDOW_STATES_CLIENT), {"user"});
    QVERIFY(client.waitForStarted());
    // What the window is now: its state, its size, the box's and whether it
    // kept its text.
    const auto ask = [&] {
      client.write("\n");
      if (!QTest::qWaitFor([&] { return client.canReadLine() || client.state() != QProcess::Running; }, 5000))
        return QStringList();
      return QString::fromUtf8(client.readLine().trimmed()).split(u' ');
    };
    QTRY_VERIFY_WITH_TIMEOUT(client.canReadLine(), kLoadTimeoutMs);
    client.readAll();  // its flags and its first state
    QStringList now = ask();
    for (qsizetype i = 0; i < actions.size(); ++i) {
      const QString& action = actions[i];
      if (action == u"button" || action == u"title") {
        const std::optional<QPoint> corner = desktop.FindWindow();
        QVERIFY2(corner, "the window is not on the screen");
        // The maximize button's middle, from the right end of the title
        // bar: the window's width and the frame's borders.
        const int width = now.value(1).section(u'x', 0, 0).toInt() + 2 * kFrameCorner.x();
        const QPoint where = action == u"button" ? *corner + QPoint(width - 40, 15) : *corner + QPoint(200, 15);
        QVERIFY(desktop.Click(where, action == u"button" ? 1 : 2));
      } else {
        QVERIFY(desktop.Do({"mousemove", "1270", "1010", "mousemove", "500", "400", "key", action}));
      }
      if (states[i].isEmpty()) QTest::qWait(1500);
      const QDeadlineTimer deadline(5000);
      do {
        now = ask();
      } while (!states[i].isEmpty() && now.value(0) != states[i] && !deadline.hasExpired() &&
               client.state() == QProcess::Running);
      QVERIFY2(desktop.ProtocolError().isEmpty(), desktop.ProtocolError());
      QVERIFY2(client.state() == QProcess::Running, qPrintable(action + QStringLiteral(" ended the window")));
      QCOMPARE(now.size(), 5);
      if (!states[i].isEmpty())
        QVERIFY2(now[0] == states[i],
                 qPrintable(QStringLiteral("after %1 of %2: ").arg(i + 1).arg(actions.join(u' ')) + now.join(u' ')));
      // In its normal state the window has its own size; in the others the
      // one that the desktop gives, with the box as it stands.
      if (now[0] == u"normal") QCOMPARE(now[1], QStringLiteral("678x400"));
      if (now[0] != u"normal") QVERIFY2(now[1] != u"678x400", qPrintable(now.join(u' ')));
      QCOMPARE(now[3], QStringLiteral("675x361"));
      QCOMPARE(now[4], QStringLiteral("kept"));
    }
    client.closeWriteChannel();
    QVERIFY(client.waitForFinished());
    QCOMPARE(client.exitCode(), 0);
  }

  // Full screen and back, with the snippet in the box and a notice: the
  // whole window is drawn again, the box and the notice line as well.
  void fullScreenAndBackDrawsTheWindow() {
    if (!WestonOnX::Installed()) QSKIP("weston, Xvfb or xdotool is not installed");
    WestonOnX desktop(QStringLiteral("desktop-shell.so"));
    QVERIFY2(desktop.Running(), desktop.compositor.readAll());
    QProcess tool;
    tool.setProcessEnvironment(desktop.clients);
    tool.start(QStringLiteral(QUORVANE_BINARY), {"--url", QStringLiteral(QUORVANE_TEST_PAGES "/event.html")});
    QVERIFY(tool.waitForStarted());
    std::optional<QPoint> corner = desktop.FindWindow();
    QVERIFY2(corner, "the window is not on the screen");
    const QPoint client = *corner + kFrameCorner;
    const QRect box = QRect(0, 2, 675, 361).translated(client), notices = QRect(0, 366, 538, 33).translated(client);
    // 作成, once the page is ready; the page has a comma in a cell, so a
    // notice shows.
    QTest::qWait(3000);
    QVERIFY(desktop.Click(client + QPoint(600, 382)));
    QTest::qWait(2000);
    const QImage before = desktop.Screen();

    for (const char* keys : {"super+shift+f", "super+shift+f"}) {
      QVERIFY(desktop.Do({"mousemove", "1270", "1010", "mousemove", "500", "400", "key", keys}));
      QTest::qWait(1500);
    }
    corner = desktop.FindWindow();
    QVERIFY2(corner, "the window is not back on the screen");
    const QPoint moved = *corner - (client - kFrameCorner);
    const QImage screen = desktop.Screen();
    QVERIFY2(tool.state() == QProcess::Running, tool.readAllStandardError());
    // Black text on white, and a grey band, as before: never a black area.
    for (const QRect& region : {box, notices}) {
      QVERIFY2(BlackShare(before, region) < 0.2, "the window was black before");
      QVERIFY2(BlackShare(screen, region.translated(moved)) < 0.2,
               qPrintable(QStringLiteral("%1 of it is black").arg(BlackShare(screen, region.translated(moved)))));
    }
    tool.terminate();
    tool.waitForFinished();
  }

  // The display gone under the window, the X server's end or the
  // compositor's: the tool ends with status 1 and says why in one line.
  void lostDisplayIsToldInOneLine_data() {
    QTest::addColumn<bool>("wayland");
    QTest::addColumn<QString>("said");  // Qt's words, after the tool's
    QTest::newRow("X server ends") << false << "The X11 connection broke";
    QTest::newRow("weston ends") << true << "The Wayland connection broke";
  }
  void lostDisplayIsToldInOneLine() {
    QFETCH(bool, wayland);
    QFETCH(QString, said);
    std::optional<HeadlessWeston> weston;
    QProcess display;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (wayland) {
      if (HeadlessWeston::Program().isEmpty()) QSKIP("weston is not installed");
      weston.emplace(QStringLiteral("quorvane-lost"));
      QVERIFY2(weston->Running(), weston->compositor.readAll());
      environment = weston->clients;
    } else {
      display.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
      if (!display.waitForStarted()) QSKIP("Xvfb is not installed");
      QVERIFY(display.waitForReadyRead(30000));
      environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
      environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + display.readAll().trimmed());
      environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    }
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(QUORVANE_BINARY), {"--url", QStringLiteral(QUORVANE_TEST_PAGES "/event.html")});
    QVERIFY(tool.waitForStarted());
    // Once the window has its title on the display.
    QByteArray log;
    const auto titled = [&] {
      if (wayland) return (log += weston->compositor.readAll()).contains("xdg_toplevel@") && log.contains("set_title(");
      QProcess tree;
      tree.setProcessEnvironment(environment);
      tree.start(QStringLiteral("xwininfo"), {"-root", "-tree"});
      return tree.waitForFinished() && tree.readAllStandardOutput().contains("\"祭り\"");
    };
    QVERIFY2(QTest::qWaitFor(titled, kLoadTimeoutMs), "the window has no title on the display");
    if (wayland) {
      weston->compositor.kill();
      weston->compositor.waitForFinished();
    } else {
      display.kill();
      display.waitForFinished();
    }
    const ToolOutcome outcome = Outcome(tool, kLoadTimeoutMs);
    QCOMPARE(outcome.status, 1);
    const QStringList lines = QString::fromUtf8(outcome.err).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(QStringLiteral("quorvane: ディスプレイとの接続が切れたので終了します (") + said),
             outcome.err);
  }

  // On X11 the window manager learns from the window's Motif hints which
  // functions to offer: moving, minimizing and closing, never maximizing;
  // and its size hints fix its size.
  void x11OffersNoMaximize() {
    QProcess display;
    display.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    if (!display.waitForStarted()) QSKIP("Xvfb is not installed");
    QVERIFY(display.waitForReadyRead(30000));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + display.readAll().trimmed());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    QProcess client;
    client.setProcessEnvironment(environment);
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(QStringLiteral(WINDOW_STATES_CLIENT), {"stay"});
    QVERIFY(client.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(client.canReadLine(), kLoadTimeoutMs);
    const QByteArray first = client.readLine();
    const QByteArray window = first.mid(first.indexOf("window ") + 7).trimmed();
    QProcess xprop;
    xprop.setProcessEnvironment(environment);
    xprop.start(QStringLiteral("xprop"), {"-id", QString::fromLatin1(window), "_MOTIF_WM_HINTS", "WM_NORMAL_HINTS"});
    if (!xprop.waitForStarted()) QSKIP("xprop is not installed");
    QVERIFY(xprop.waitForFinished());
    const QString said = QString::fromUtf8(xprop.readAllStandardOutput());
    client.write("\n");
    client.closeWriteChannel();
    QVERIFY(client.waitForFinished());
    display.terminate();
    display.waitForFinished();

    // _MOTIF_WM_HINTS: flags, functions, decorations, ...
    const QString motif = said.section(u'\n', 0, 0).section(u'=', 1).trimmed();
    const QStringList fields = motif.split(QStringLiteral(", "));
    QVERIFY2(fields.size() >= 3, qPrintable(said));
    bool ok = false;
    const uint functions = fields[1].toUInt(&ok, 16);
    QVERIFY2(ok, qPrintable(said));
    constexpr uint kMove = 4, kMinimize = 8, kMaximize = 16, kClose = 32;
    QCOMPARE(functions & kMaximize, 0u);
    QCOMPARE(functions & (kMove | kMinimize | kClose), kMove | kMinimize | kClose);
    QVERIFY2(said.contains(QStringLiteral("specified minimum size: 678 by 400")) &&
                 said.contains(QStringLiteral("specified maximum size: 678 by 400")),
             qPrintable(said));
  }
};

QTEST_GUILESS_MAIN(DesktopWindowTest)
#include "desktop_window_test.moc"
