// The window on real desktops: under weston, whose shells may maximize the
// window or make it full screen, and on an X server. The window offers no
// state that changes its size, and survives each one that the desktop still
// imposes.
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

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
    // as it stands, and the window is fixed again in the normal state.
    QStringList lines = StateLines(outcome.out);
    QCOMPARE(lines.size(), states.size() + 1);
    QVERIFY2(lines.takeFirst().startsWith(QStringLiteral("start ") + start), qPrintable(outcome.out));
    for (qsizetype i = 0; i < lines.size(); ++i) {
      const QStringList words = lines[i].split(u' ');
      QCOMPARE(words.size(), 6);
      QCOMPARE(words[0], states[i]);
      QCOMPARE(words[4], QStringLiteral("675x361"));
      if (states[i] == u"normal") QCOMPARE(lines[i], QStringLiteral("normal normal 678x400 box 675x361 fixed"));
      if (states[i] == u"maximized" || states[i] == u"fullscreen")
        QVERIFY(words[2] != u"678x400" && words[5] == u"free");
    }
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
