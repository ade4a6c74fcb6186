// The tool without its window: loads a page off screen, waits for its first
// ready notification and writes the vote snippet to standard output.
#pragma once

#include <QString>
#include <cstdio>

#include "browser/web_browser.h"

namespace quorvane {

// Exit statuses besides 0: the scan failed, the load failed (or the renderer
// ended before the page was ready), the page was not ready within
// `timeoutSeconds`, the snippet could not be written to standard output.
enum PrintStatus { kPrinted = 0, kScanFailed = 1, kLoadFailed = 3, kTimedOut = 4, kWriteFailed = 5 };

// Writes every byte, then flushes: a full disk, a closed stream or a reader
// gone shows as false, with errno saying why.
bool WriteAll(std::FILE* out, const QByteArray& bytes);

// Makes the application, with `argc` and `argv` for Qt alone, and runs
// PrintPage on a browser control on the real engine. What the engine's
// processes write to standard error themselves is dropped unless
// `engineOutput`.
int PrintSnippet(int& argc, char** argv, const QString& address, double timeoutSeconds, bool engineOutput);

// Loads `address` into `browser` and waits for the first outcome: the
// snippet goes to `out`, then the notices on its choices to `err`, one line
// each, with status kPrinted; anything else goes to `err` in one line.
int PrintPage(WebBrowser& browser, const QString& address, double timeoutSeconds, std::FILE* out, std::FILE* err);

}  // namespace quorvane
