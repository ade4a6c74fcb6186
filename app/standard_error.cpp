/*
 * Splits standard error in two by swapping descriptors, with toolErrors as the shared state; until
 * the swap succeeds, ToolErrors falls back to plain stderr.
 */
#include "app/standard_error.h"

#include <fcntl.h>
#include <unistd.h>

#include "window/messages.h"

namespace quorvane {
namespace {

std::FILE* toolErrors = nullptr;

}  // namespace

void KeepStandardErrorForTheTool() {
  if (toolErrors) return;
  std::fflush(stderr);
  const int tool = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (tool < 0) return;
  std::FILE* stream = ::fdopen(tool, "w");
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  // dup2 leaves close-on-exec off on the new descriptor 2, so child processes inherit /dev/null
  // although `null` itself closes on exec.
  if (stream && null >= 0 && ::dup2(null, STDERR_FILENO) >= 0) {
    toolErrors = stream;
  } else if (stream) {
    // Closes `tool` as well, since the stream owns it.
    std::fclose(stream);
  } else {
    ::close(tool);
  }
  if (null >= 0) ::close(null);
}

std::FILE* ToolErrors() { return toolErrors ? toolErrors : stderr; }

void WriteToolLine(std::FILE* to, const QByteArray& line) {
  std::fprintf(to, "quorvane: %s\n", VisibleControls(line).constData());
  std::fflush(to);
}

}  // namespace quorvane
