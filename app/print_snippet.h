// The tool without its window: loads a page off screen, waits for its first
// ready notification and writes the vote snippet to standard output.
#pragma once

#include <QString>

namespace quorvane {

// Exit statuses besides 0: the scan failed, the load failed, the page was not
// ready within `timeoutSeconds`.
enum PrintStatus { kPrinted = 0, kScanFailed = 1, kLoadFailed = 3, kTimedOut = 4 };

int PrintSnippet(int& argc, char** argv, const QString& address, double timeoutSeconds);

}  // namespace quorvane
