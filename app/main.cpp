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
#include <cstring>

#include "app/command_line.h"
#include "app/event_page.h"
#include "app/platform_start.h"
#include "app/print_snippet.h"
#include "app/standard_error.h"
#include "app/window_application.h"
#include "browser/engine_process.h"
#include "browser/memory_bound.h"
#include "browser/web_engine_browser.h"
#include "window/frm_main.h"
#include "window/messages.h"

namespace {

using namespace quorvane;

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
  WriteToolLine(stderr, QByteArray("cannot write to standard output: ") + std::strerror(errno));
  return false;
}

// A complaint quotes an argument or a file name as it was given: each control
// character shows as an escape, so the complaint stays one line and says
// nothing to the terminal.
void Complain(const QByteArray& problem) { WriteToolLine(stderr, problem); }

int Usage(const QByteArray& problem) {
  std::fprintf(stderr, "%s\n", HelpText(EventPageUrl()).constData());
  Complain(problem);
  return Code(ExitStatus::UsageError);
}

int RunWindow(int& argc, char** argv, const QString& address, bool engineOutput) {
  if (const QByteArray problem = NoScreenDeviceProblem(); !problem.isEmpty()) {
    Complain(problem);
    return Code(ExitStatus::Failed);
  }
  StartPlatformQuietly();
  QApplication app(argc, argv);
  PlatformStarted();
  if (!engineOutput) KeepStandardErrorForTheTool();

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
  std::signal(SIGPIPE, SIG_IGN);  // a reader that is gone is a failed write, told as such
  QCoreApplication::setApplicationName(QStringLiteral("Quorvane"));
  QCoreApplication::setApplicationVersion(QStringLiteral(QUORVANE_VERSION));

  const CommandLine line = ReadCommandLine(argc, argv, EventPageUrl());
  if (!line.problem.isEmpty()) return Usage(line.problem);
  if (line.action == CommandLine::Action::Help)
    return Code(WriteOut(HelpText(EventPageUrl())) ? ExitStatus::Done : ExitStatus::WriteFailed);
  if (line.action == CommandLine::Action::Version)
    return Code(WriteOut("Quorvane " QUORVANE_VERSION "\n" + EngineVersion() + "\n") ? ExitStatus::Done
                                                                                     : ExitStatus::WriteFailed);

  if (const QByteArray problem = PageFileProblem(line.address); !problem.isEmpty()) {
    Complain(problem);
    return Code(ExitStatus::LoadFailed);
  }

  // Qt and the engine get the program's name alone: the tool's options and
  // their values are never taken for theirs.
  char programName[] = "quorvane";
  int qtArgc = 1;
  char* qtArgv[] = {argc > 0 && argv[0] ? argv[0] : programName, nullptr};
  // The engine's own output is the user's to ask for, by a log of Chromium's.
  const bool engineOutput = PrepareEngineProcess();
  SetMemoryLimit(line.memoryLimit);
  if (line.action == CommandLine::Action::Print)
    return Code(PrintSnippet(qtArgc, qtArgv, line.address, {line.timeoutSeconds}, engineOutput));
  return RunWindow(qtArgc, qtArgv, line.address, engineOutput);
}
