// Runs the built quorvane as a program while the test's own event loop keeps
// serving pages to it.
#pragma once

#include <QProcess>
#include <QSignalSpy>

#include "timeouts.h"

namespace quorvane::testing {

struct ToolOutcome {
  int status = -1;  // the exit status; -1 when the tool crashed or had to be killed
  QByteArray out, err;
};

// Waits for `tool`, started, to end; kills it after `timeoutMs`.
inline ToolOutcome Outcome(QProcess& tool, int timeoutMs) {
  QSignalSpy finished(&tool, &QProcess::finished);
  if (!finished.wait(timeoutMs)) {
    qWarning("quorvane did not end");
    tool.kill();
    tool.waitForFinished();
    return {-1, tool.readAllStandardOutput(), tool.readAllStandardError()};
  }
  return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1, tool.readAllStandardOutput(),
          tool.readAllStandardError()};
}

inline ToolOutcome RunTool(const QStringList& arguments, int timeoutMs = kToolTimeoutMs,
                           const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
  QProcess tool;
  tool.setProcessEnvironment(environment);
  tool.start(QStringLiteral(QUORVANE_BINARY), arguments);
  return Outcome(tool, timeoutMs);
}

}  // namespace quorvane::testing
