// What PrintPage wrote, for tests of --print that run it in their own
// process.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <cstdio>

#include "app/print_snippet.h"

namespace quorvane::testing {

// Everything written to `file` so far.
inline QByteArray ReadBack(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  QByteArray bytes;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, qsizetype(n));
  return bytes;
}

struct PrintedPage {
  ExitStatus status;
  QByteArray out, err;  // standard output and standard error
  qint64 ms;            // how long it took
};

// Runs PrintPage on `browser` with standard output and error of its own.
inline PrintedPage PrintToFiles(WebBrowser& browser, const QString& address, const PrintWait& wait) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  QElapsedTimer clock;
  clock.start();
  const ExitStatus status = PrintPage(browser, address, wait, out, err);
  PrintedPage printed{status, ReadBack(out), ReadBack(err), clock.elapsed()};
  std::fclose(out);
  std::fclose(err);
  return printed;
}

}  // namespace quorvane::testing
