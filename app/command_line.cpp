#include "app/command_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QUrl>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include "app/exit_status.h"
#include "browser/loaded_places.h"
#include "browser/memory_bound.h"
#include "window/messages.h"

namespace quorvane {
namespace {

constexpr long long kLeastMemoryLimit = 256LL << 20;  // below it no page loads at all
constexpr double kLongestTimeout = 24 * 60 * 60;      // seconds; a timer's milliseconds fit in an int

QByteArray CurrentDirectory() {
  QByteArray directory(4096, '\0');
  while (::getcwd(directory.data(), static_cast<std::size_t>(directory.size())) == nullptr) {
    if (errno != ERANGE) return {};
    directory.resize(directory.size() * 2);
  }
  return QByteArray(directory.constData());
}

// A file URL made from a path's bytes. A path that is not UTF-8 keeps every
// byte percent-encoded, as text would lose the bytes that are not.
QString FileUrl(const QByteArray& path) {
  const QByteArray absolute = path.startsWith('/') ? path : CurrentDirectory() + '/' + path;
  const QString text = QString::fromUtf8(absolute);
  if (text.toUtf8() == absolute) return QUrl::fromLocalFile(text).toString();
  return QString::fromLatin1("file://" + absolute.toPercentEncoding("/"));
}

// Whether `argument` begins with a URL's scheme and its colon.
bool HasScheme(const QByteArray& argument) {
  const qsizetype colon = argument.indexOf(':');
  if (colon < 1 || !std::isalpha(static_cast<unsigned char>(argument[0]))) return false;
  for (qsizetype i = 1; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(argument[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

// The exit statuses, each meaning wrapped at 76 columns under its number.
QByteArray ExitStatusList() {
  constexpr qsizetype kWidth = 76;
  QByteArray list;
  for (const ExitStatusMeaning& status : kExitStatuses) {
    QByteArray line = "  " + QByteArray::number(Code(status.status)) + "  ";
    const qsizetype indent = line.size();
    for (const QByteArray& word : QByteArray(status.meaning).split(' ')) {
      if (line.size() > indent && line.size() + 1 + word.size() > kWidth) {
        list += line + '\n';
        line = QByteArray(indent, ' ');
      }
      if (line.size() > indent) line += ' ';
      line += word;
    }
    list += line + '\n';
  }
  return list;
}

}  // namespace

long long MemorySizeValue(const QByteArray& value) {
  qsizetype digits = 0;
  while (digits < value.size() && std::isdigit(static_cast<unsigned char>(value[digits]))) ++digits;
  if (digits == 0 || digits > 15) return 0;
  const QByteArray unit = value.mid(digits).toUpper();
  int shift = 0;
  if (unit == "K")
    shift = 10;
  else if (unit == "M")
    shift = 20;
  else if (unit == "G")
    shift = 30;
  else if (unit == "T")
    shift = 40;
  else if (!unit.isEmpty())
    return 0;
  const long long number = value.left(digits).toLongLong();
  if (number > (std::numeric_limits<long long>::max() >> shift)) return 0;
  return number << shift;
}

QString PageAddress(const QByteArray& argument, QByteArray* problem) {
  if (argument.isEmpty()) {
    *problem = "--url needs a value";
    return {};
  }
  // What names something on disk is its path, whatever it looks like; what
  // has no scheme is a path too, there or not: PageFileProblem tells.
  struct stat status {};
  if (::stat(argument.constData(), &status) == 0 || !HasScheme(argument)) return FileUrl(argument);

  // A scheme that the tool does not load is told as such, whatever the rest
  // of the address (a data: URL is seldom a valid one).
  const Place place = PlaceOfScheme(QString::fromLatin1(argument.left(argument.indexOf(':')).toLower()));
  if (place == Place::Nowhere) {
    *problem = ShownAddress(argument) + " is not an http, https or file address";
    return {};
  }
  const QUrl url(QString::fromUtf8(argument), QUrl::StrictMode);
  if (!url.isValid()) {
    *problem = ShownAddress(argument) + " is not a valid address";
    return {};
  }
  // An encoded NUL in the path, and the engine neither loads the address nor
  // says so: the load would wait for good. (A file's path ends there.) In the
  // query or the fragment it is the page's own business, and loads.
  if (url.path(QUrl::FullyEncoded).contains("%00")) {
    *problem = ShownAddress(argument) + " holds %00, a NUL character, which no page's address may hold";
    return {};
  }
  if (place == Place::Web) {
    if (!url.host().isEmpty()) return url.toString();
    *problem = "no host in " + ShownAddress(argument);
    return {};
  }
  if (url.isLocalFile()) return url.toString();
  *problem = ShownAddress(argument) + " is not an http, https or file address";
  return {};
}

QByteArray PageFileProblem(const QString& address) {
  const QUrl url(address);
  if (!url.isLocalFile()) return {};
  // The path's bytes, as FileUrl encoded them: a name that is not UTF-8 too.
  const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  const auto cannot = [&](PageFileFault fault) { return CannotLoadLine(path, PageFileFaultText(fault)); };
  const auto failed = [&] { return CannotLoadLine(path, std::strerror(errno)); };
  struct stat status {};
  if (::stat(path.constData(), &status) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return cannot(PageFileFault::Missing);
    return failed();
  }
  // The engine would show a folder's listing, which has a table of its own,
  // and would wait for good on a FIFO or read a device without end.
  if (S_ISDIR(status.st_mode)) return cannot(PageFileFault::Folder);
  if (S_ISFIFO(status.st_mode)) return cannot(PageFileFault::Pipe);
  if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return cannot(PageFileFault::Device);
  if (!S_ISREG(status.st_mode)) return cannot(PageFileFault::NotAFile);
  const int file = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return errno == EACCES ? cannot(PageFileFault::NotReadable) : failed();
  ::close(file);
  return {};
}

CommandLine ReadCommandLine(int argc, const char* const* argv, const QString& eventPage) {
  CommandLine line;
  bool print = false, help = false, version = false;
  const char* url = nullptr;
  const char* timeout = nullptr;
  const char* memoryLimit = nullptr;
  bool optionsEnd = false;
  for (int i = 1; i < argc && line.problem.isEmpty(); ++i) {
    const QByteArray argument(argv[i]);
    // An option's value is the next argument, or what follows "=".
    auto value = [&](const char* name, const char*& into) {
      const QByteArray option(name);
      if (argument == option) {
        if (i + 1 < argc)
          into = argv[++i];
        else
          line.problem = option + " needs a value";
        return true;
      }
      if (argument.startsWith(option + '=')) {
        into = argv[i] + option.size() + 1;
        return true;
      }
      return false;
    };
    if (optionsEnd || argument == "-" || !argument.startsWith('-'))
      line.problem = "unexpected argument: " + argument + " (a page is given with --url)";
    else if (argument == "--")
      optionsEnd = true;
    else if (argument == "--print")
      print = true;
    else if (argument == "-h" || argument == "--help")
      help = true;
    else if (argument == "--version")
      version = true;
    else if (!value("--url", url) && !value("--timeout", timeout) && !value("--memory-limit", memoryLimit))
      line.problem = "unknown option: " + argument;
  }
  if (!line.problem.isEmpty()) return line;
  if (help) {
    line.action = CommandLine::Action::Help;
    return line;
  }
  if (version) {
    line.action = CommandLine::Action::Version;
    return line;
  }

  line.action = print ? CommandLine::Action::Print : CommandLine::Action::Window;
  line.address = url ? PageAddress(url, &line.problem) : eventPage;
  if (!line.problem.isEmpty()) return line;
  if (memoryLimit) {
    line.memoryLimit = MemorySizeValue(memoryLimit);
    if (line.memoryLimit < kLeastMemoryLimit) {
      line.problem = "--memory-limit takes a size such as 4G or 800M, of at least 256M, not " + QByteArray(memoryLimit);
      return line;
    }
  }
  if (timeout) {
    if (!print) {
      line.problem = "--timeout works only with --print";
      return line;
    }
    bool ok = false;
    const double seconds = QByteArray(timeout).toDouble(&ok);
    line.timeoutSeconds = seconds;
    if (!ok || !std::isfinite(seconds) || seconds <= 0 || seconds > kLongestTimeout)
      line.problem = "--timeout takes a number of seconds above 0 and at most 86400, not " + QByteArray(timeout);
  }
  return line;
}

QByteArray HelpText(const QString& eventPage) {
  return R"(Usage: quorvane [options]

Opens the carnival event page in a window. Once the page has loaded, each
press of the "作成" button turns its tables into the wiki markup of a guild
poll, in the box above it, ready to copy.

Options:
  --url URL          load URL instead of the event page: an http, https or
                     file URL, or the path of a file
  --print            no window and no display: load the page off screen,
                     write the markup to standard output (UTF-8, CR LF line
                     breaks) and exit
  --timeout SECONDS  with --print, the most to wait for the page in all:
                     above 0 and at most 86400; without it, a load is
                     waited for as long as it moves on, and given up
                     after 60 seconds in which it does not
  --memory-limit SIZE
                     the most memory that the tool and the page may hold
                     together, as in 4G or 800M (K, M, G, T: KiB, MiB,
                     GiB, TiB); above it the page is stopped (default
                     )" +
         QByteArray::number(kDefaultMemoryPercent) +
         R"(% of the machine's memory)
  --version          print the version and, on a second line, the
                     engine's (Qt WebEngine, Chromium), and exit
  -h, --help         print this help and exit

The event page: )" +
         eventPage.toUtf8() + R"(

Exit status:
)" + ExitStatusList() +
         R"(
Examples:
  quorvane
  quorvane --print > poll.txt
  quorvane --print --timeout 120 --url saved/carnival.html
)";
}

}  // namespace quorvane
