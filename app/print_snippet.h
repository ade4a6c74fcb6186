// The tool without its window: loads a page off screen, waits for its first
// ready notification and writes the vote snippet to standard output.
#pragma once

#include <QString>
#include <cstdio>

#include "app/exit_status.h"
#include "browser/web_browser.h"

namespace quorvane {

// Writes every byte, then flushes: a full disk, a closed stream or a reader
// gone shows as false, with errno saying why.
bool WriteAll(std::FILE* out, const QByteArray& bytes);

// Makes the application, with `argc` and `argv` for Qt alone, and runs
// PrintPage on a browser control on the real engine. What the engine's
// processes write to standard error themselves is dropped unless
// `engineOutput`.
ExitStatus PrintSnippet(int& argc, char** argv, const QString& address, double timeoutSeconds, bool engineOutput);

// Loads `address` into `browser` and waits for the first outcome: the
// snippet goes to `out`, then the notices on its choices to `err`, one line
// each, with status Done; anything else goes to `err` in one line. Returns
// the exit status.
ExitStatus PrintPage(WebBrowser& browser, const QString& address, double timeoutSeconds, std::FILE* out,
                     std::FILE* err);

}  // namespace quorvane
