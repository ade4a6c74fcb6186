// The tool's command line. The arguments are taken as the bytes they are, so
// that the path of a file whose name is not UTF-8 still names that file.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace quorvane {

struct CommandLine {
  enum class Action { Window, Print, Help, Version };
  Action action = Action::Window;
  QString address;                       // the page to load
  std::optional<double> timeoutSeconds;  // --timeout: the most that --print waits for it in all
  long long memoryLimit = 0;             // the bound on the tool's memory, in bytes; 0 for the default
  QByteArray problem;                    // a usage error, in words for the user; empty when none
};

// Reads argv[1] to argv[argc - 1]. `eventPage` is the address to load when
// no --url is given.
CommandLine ReadCommandLine(int argc, const char* const* argv, const QString& eventPage);

// The bytes that a --memory-limit value names: a whole number of bytes, or
// one with K, M, G or T after it (1024, 1024², …), as in 800M or 4G. 0 when
// it names none.
long long MemorySizeValue(const QByteArray& value);

// What --help prints, which a usage error prints too.
QByteArray HelpText(const QString& eventPage);

// The address of the page that a --url argument names: an http or https URL
// with a host, a file URL, or the path of a file, made into a file URL from
// the path's bytes. Empty, with `problem` saying why, when it names none.
QString PageAddress(const QByteArray& argument, QByteArray* problem);

// Why the file that a file URL names cannot be a page, in words for the user:
// it is missing, cannot be read, or is no regular file (a directory, a FIFO,
// a device). Empty when it can, and for every address that is not a file's.
QByteArray PageFileProblem(const QString& address);

}  // namespace quorvane
