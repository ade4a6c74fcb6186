// A headless weston for the window on Wayland: on a socket of its own, with
// a runtime folder of its own, logging every request of its clients, and
// the environment in which a client draws on it.
#pragma once

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace quorvane::testing {

class HeadlessWeston {
 public:
  // Whether weston is installed; a test without it skips.
  static QString Program() { return QStandardPaths::findExecutable(QStringLiteral("weston")); }

  // Starts it with `arguments` beside its own (a shell, say) and waits for
  // its socket; Running() then says whether it came up.
  explicit HeadlessWeston(const QString& socket, const QStringList& arguments = {}) {
    clients = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "QT_LOGGING_RULES"}) clients.remove(QString::fromLatin1(name));
    clients.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());  // private to the user, as it must be
    clients.insert(QStringLiteral("WAYLAND_DISPLAY"), socket);
    clients.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    compositor.setProcessEnvironment(clients);
    compositor.setProcessChannelMode(QProcess::MergedChannels);
    compositor.start(Program(), QStringList{"--backend=headless-backend.so", "--socket=" + socket, "--no-config",
                                            "--idle-time=0", "--logger-scopes=log,proto"} +
                                    arguments);
    if (!compositor.waitForStarted()) return;
    // Running() tells a compositor that did not come up.
    [[maybe_unused]] const bool settled = QTest::qWaitFor(
        [&] { return QFile::exists(runtime_.filePath(socket)) || compositor.state() == QProcess::NotRunning; }, 30000);
  }
  ~HeadlessWeston() {
    compositor.terminate();
    compositor.waitForFinished();
  }

  bool Running() const { return compositor.state() == QProcess::Running; }

  QProcessEnvironment clients;  // for a client that draws on it
  QProcess compositor;          // its log on its output

 private:
  QTemporaryDir runtime_;
};

}  // namespace quorvane::testing
