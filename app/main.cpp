// Quorvane: opens the event page and turns its tables into the guild poll's
// wiki markup. With no arguments it is the window; see --help for the rest.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/command_line.h"
#include "app/print_snippet.h"
#include "page/engine_process.h"
#include "page/event_page_loading.h"
#include "page/web_engine_browser.h"
#include "window/frm_main.h"
#include "window/window_application.h"

namespace {

using namespace quorvane;

constexpr int kNoDisplay = 1;
constexpr int kUsageError = 2;

// A standard stream that the caller closed stays taken, by /dev/null opened
// the other way round, so that no file opened later becomes it and writing
// to it fails as it would have.
void KeepStandardStreamsTaken() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int standIn = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
    if (standIn >= 0 && standIn != fd) {
      ::dup2(standIn, fd);
      ::close(standIn);
    }
  }
}

bool WriteOut(const QByteArray& text) {
  if (WriteAll(stdout, text)) return true;
  std::fprintf(stderr, "quorvane: cannot write to standard output: %s\n", std::strerror(errno));
  return false;
}

int Usage(const QByteArray& problem) {
  std::fprintf(stderr, "%s\nquorvane: %s\n", HelpText(EventPageUrl()).constData(), problem.constData());
  return kUsageError;
}

// Qt ends the program when no platform plugin starts, as when no display can
// be opened. While the application is made, that is told in one line instead
// of Qt's account of the plugins that it tried.
QtMessageHandler qtMessages = nullptr;

QByteArray DisplayProblem() {
  QByteArrayList settings;
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
    if (const QByteArray value = qgetenv(name); !value.isEmpty()) settings << name + QByteArray("=") + value;
  if (settings.isEmpty()) return "ディスプレイが見つかりません (DISPLAY も WAYLAND_DISPLAY もありません)";
  return "ディスプレイを開けません (" + settings.join(", ") + ")";
}

void StartingMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg && message.contains(u"Qt platform plugin")) {
    std::fprintf(stderr, "quorvane: %s。ウィンドウを出さない --print ならディスプレイは要りません。\n",
                 DisplayProblem().constData());
    std::_Exit(kNoDisplay);
  }
  if (context.category && std::strncmp(context.category, "qt.qpa.", 7) == 0 && type != QtFatalMsg) return;
  if (qtMessages) qtMessages(type, context, message);
}

int RunWindow(int& argc, char** argv, const QString& address) {
  qtMessages = qInstallMessageHandler(StartingMessages);
  QApplication app(argc, argv);
  qInstallMessageHandler(qtMessages);

  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  QTranslator qtTranslations;
  if (qtTranslations.load(QLocale(), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    app.installTranslator(&qtTranslations);
  SetUpWindowApplication();

  frm_Main window(new WebEngineBrowser);
  window.Load(address);
  window.show();
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  KeepStandardStreamsTaken();
  QCoreApplication::setApplicationName(QStringLiteral("Quorvane"));
  QCoreApplication::setApplicationVersion(QStringLiteral(QUORVANE_VERSION));

  const CommandLine line = ReadCommandLine(argc, argv, EventPageUrl());
  if (!line.problem.isEmpty()) return Usage(line.problem);
  if (line.action == CommandLine::Action::Help) return WriteOut(HelpText(EventPageUrl())) ? 0 : kWriteFailed;
  if (line.action == CommandLine::Action::Version)
    return WriteOut("Quorvane " QUORVANE_VERSION "\n" + EngineVersion() + "\n") ? 0 : kWriteFailed;

  // Qt and the engine get the program's name alone: the tool's options and
  // their values are never taken for theirs.
  char programName[] = "quorvane";
  int qtArgc = 1;
  char* qtArgv[] = {argc > 0 && argv[0] ? argv[0] : programName, nullptr};
  // The engine's own output is the user's to ask for, by a log of Chromium's.
  const bool engineOutput = PrepareEngineProcess();
  if (line.action == CommandLine::Action::Print) {
    std::signal(SIGPIPE, SIG_IGN);  // a reader that is gone is a failed write, told as such
    return PrintSnippet(qtArgc, qtArgv, line.address, line.timeoutSeconds, engineOutput);
  }
  return RunWindow(qtArgc, qtArgv, line.address);
}
