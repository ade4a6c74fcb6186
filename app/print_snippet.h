// The tool without its window: loads a page off screen, waits for its first
// ready notification and writes the vote snippet to standard output.
#pragma once

#include <QString>
#include <cstdio>
#include <optional>

#include "app/exit_status.h"
#include "browser/web_browser.h"

namespace quorvane {

// How long PrintPage waits for the page's outcome.
struct PrintWait {
  // The most in all (--timeout), which is then the only bound.
  std::optional<double> timeoutSeconds;
  // Without it, the most that the load may go without moving on: a page that
  // is still coming in, being parsed or read is waited for however long it
  // takes.
  double stillSeconds = kDefaultStillSeconds;
  static constexpr double kDefaultStillSeconds = 60;
};

// Writes every byte, then flushes: a full disk, a closed stream or a reader
// gone shows as false, with errno saying why.
bool WriteAll(std::FILE* out, const QByteArray& bytes);

// Makes the application, with `argc` and `argv` for Qt alone, and runs
// PrintPage on a browser control on the real engine. What the engine's
// processes write to standard error themselves is dropped unless
// `engineOutput`.
ExitStatus PrintSnippet(int& argc, char** argv, const QString& address, const PrintWait& wait, bool engineOutput);

// Loads `address` into `browser` and waits for the first outcome: the
// snippet goes to `out`, then the notices on its choices to `err`, one line
// each, with status Done; anything else goes to `err` in one line, the end of
// `wait` too. Returns the exit status.
ExitStatus PrintPage(WebBrowser& browser, const QString& address, const PrintWait& wait, std::FILE* out,
                     std::FILE* err);

}  // namespace quorvane
