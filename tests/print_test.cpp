// quorvane --print and the rest of the command line, run as a program against
// pages that the test serves itself on 127.0.0.1.
#include <QtWebEngineCore/qtwebenginecoreglobal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSslKey>
#include <QSslServer>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdio>

#include "app/event_page.h"
#include "expected_snippet.h"
#include "headless_weston.h"
#include "http_test_server.h"
#include "process_tree.h"
#include "timeouts.h"
#include "tool_process.h"

using namespace quorvane::testing;

namespace {

// Runs `script` in bash with the tool as $0, for what QProcess cannot do
// itself: arguments that are not UTF-8, closed or full standard streams.
ToolOutcome RunScript(const QString& script,
                      const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                      const QString& directory = QString()) {
  QProcess tool;
  tool.setProcessEnvironment(environment);
  tool.setWorkingDirectory(directory);
  tool.start(QStringLiteral("bash"), {QStringLiteral("-c"), script, QStringLiteral(QUORVANE_BINARY)});
  return Outcome(tool, kToolTimeoutMs);
}

// Writes into `dir` a page whose script takes memory until its renderer
// runs out, and gives its path; empty when it cannot be written.
QString WriteHungryPage(const QTemporaryDir& dir) {
  QFile hungry(dir.filePath(QStringLiteral("hungry.html")));
  if (!hungry.open(QIODevice::WriteOnly)) return {};
  hungry.write(
      "<!DOCTYPE html><table></table><script>const a = []; for (;;) a.push(new Array(1e6).fill(1.5));</script>");
  return hungry.fileName();
}

// A display number that no X server on this machine has taken.
QString UnusedDisplay() {
  for (int display = 90;; ++display)
    if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)) &&
        !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(display)))
      return QStringLiteral(":%1").arg(display);
}

}  // namespace

class PrintTest : public QObject {
  Q_OBJECT

 private:
  static int Lines(const QByteArray& text) {
    return text.trimmed().isEmpty() ? 0 : int(text.trimmed().count('\n')) + 1;
  }

  HttpTestServer server_;
  QTemporaryDir scratch_;  // a FIFO and a file that cannot be read

 private slots:
  void initTestCase() {
    server_.ServePage(QStringLiteral("event.html"));
    server_.ServePage(QStringLiteral("event_sjis.html"), "text/html");
    server_.ServePage(QStringLiteral("storing.html"));
    server_.Serve("/endless.html", HttpTestServer::Endless());
    server_.Serve("/telling.html", HttpTestServer::TellingEventPage("/telling-loaded"));
    for (const auto& [path, type] : {std::pair{"/document.pdf", "application/pdf"},
                                     {"/archive.zip", "application/zip"},
                                     {"/program", "application/x-executable"}}) {
      HttpTestServer::Reply reply;
      reply.contentType = type;
      reply.body = QByteArray(
                       "\x7f"
                       "ELF%PDF-PK") +
                   QByteArray(4096, '\0');
      server_.Serve(path, reply);
    }
    // Loads, then keeps its renderer busy for good before its first read: a
    // message posted at the load runs at once, where the engine may run a
    // timer set then only after the read.
    server_.Serve("/busy.html", HttpTestServer::Html("<table><tr><td>対象</td></tr></table><script>"
                                                     "addEventListener('load', () => { const c = new MessageChannel(); "
                                                     "c.port1.onmessage = () => { while (true) {} }; "
                                                     "c.port2.postMessage(0); })</script>"));
    QVERIFY(::mkfifo(QFile::encodeName(scratch_.filePath(QStringLiteral("pipe.html"))).constData(), 0644) == 0);
    QFile unreadable(scratch_.filePath(QStringLiteral("unreadable.html")));
    QVERIFY(unreadable.open(QIODevice::WriteOnly));
    unreadable.write(HttpTestServer::Page(QStringLiteral("event.html")));
    QVERIFY(unreadable.setPermissions({}));
    // Its folder as that of a page that anyone may read, for the run as nobody.
    QVERIFY(QFile::setPermissions(scratch_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ExeOwner | QFileDevice::ExeOther));
  }

  void printsTheSnippetExactly_data() {
    QTest::addColumn<QString>("address");
    QTest::newRow("http") << server_.Url("/event.html");
    QTest::newRow("http, Shift_JIS") << server_.Url("/event_sjis.html");
    QTest::newRow("file path") << QStringLiteral(QUORVANE_TEST_PAGES "/event.html");
    QTest::newRow("file URL") << QStringLiteral("file://" QUORVANE_TEST_PAGES "/event_sjis.html");
    // A NUL in the query or the fragment is the page's own: it loads.
    QTest::newRow("%00 in the query") << server_.Url("/event.html?q=%00");
    QTest::newRow("%00 in the fragment") << server_.Url("/event.html#%00");
  }
  void printsTheSnippetExactly() {
    QFETCH(QString, address);
    const ToolOutcome outcome = RunTool({"--print", "--url", address});
    QCOMPARE(outcome.status, 0);
    QCOMPARE(outcome.out, ExpectedSnippet(kEventChoices).toUtf8());  // CR LF, nothing after "----"
    QCOMPARE(outcome.err, kEventNotices);
  }

  void aFailedLoadFailsClearly_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("status");
    QTest::newRow("refused connection") << HttpTestServer::RefusingUrl() << 3;
    QTest::newRow("HTTP 404") << server_.Url("/missing.html") << 3;
    QTest::newRow("never ends") << server_.Url("/endless.html") << 4;
    QTest::newRow("never read") << server_.Url("/busy.html") << 4;
  }
  void aFailedLoadFailsClearly() {
    QFETCH(QString, address);
    QFETCH(int, status);
    const ToolOutcome outcome = RunTool({"--print", "--timeout", "3", "--url", address});
    QCOMPARE(outcome.status, status);
    QVERIFY(outcome.out.isEmpty());
    QCOMPARE(Lines(outcome.err), 1);
    QVERIFY2(outcome.err.contains(address.toUtf8()), outcome.err);
  }

  // A file that the engine would download is no page, and says so.
  void aFileThatIsNoPageIsToldSo_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("type");
    QTest::newRow("PDF") << QByteArray("/document.pdf") << QByteArray("application/pdf");
    QTest::newRow("archive") << QByteArray("/archive.zip") << QByteArray("application/zip");
    QTest::newRow("program") << QByteArray("/program") << QByteArray("application/x-executable");
  }
  void aFileThatIsNoPageIsToldSo() {
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, type);
    const ToolOutcome outcome = RunTool({"--print", "--timeout", "30", "--url", server_.Url(path)});
    QCOMPARE(outcome.status, 3);
    QVERIFY(outcome.out.isEmpty());
    QCOMPARE(Lines(outcome.err), 1);
    QVERIFY2(outcome.err.contains("ウェブページではなく") && outcome.err.contains(type), outcome.err);
  }

  // The failure line never holds the user name or password of the address,
  // and a very long address stays a line that can be read.
  void theFailureLineShowsTheAddressSafely() {
    QUrl withPassword(HttpTestServer::RefusingUrl());
    withPassword.setUserName(QStringLiteral("guild"));
    withPassword.setPassword(QStringLiteral("s3cret"));
    ToolOutcome outcome = RunTool({"--print", "--timeout", "30", "--url", withPassword.toString()});
    QCOMPARE(outcome.status, 3);
    QCOMPARE(Lines(outcome.err), 1);
    QVERIFY2(!outcome.err.contains("s3cret") && !outcome.err.contains("guild"), outcome.err);
    QVERIFY2(outcome.err.contains(withPassword.toString(QUrl::RemoveUserInfo).toUtf8()), outcome.err);

    const QString longAddress = HttpTestServer::RefusingUrl() + QString(100000, u'x');
    outcome = RunTool({"--print", "--timeout", "30", "--url", longAddress});
    QCOMPARE(outcome.status, 3);
    QCOMPARE(Lines(outcome.err), 1);
    QVERIFY2(outcome.err.size() < 1000 && outcome.err.contains("…"), outcome.err.left(2000));
  }

  // The usage on standard error, then the complaint as its last line.
  void badCommandLines_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("complaint");
    QTest::newRow("unknown option") << QStringList{"--bogus"} << "unknown option: --bogus";
    QTest::newRow("extra argument") << QStringList{"page.html"} << "unexpected argument: page.html";
    QTest::newRow("ftp URL") << QStringList{"--print", "--url", "ftp://127.0.0.1/"}
                             << "ftp://127.0.0.1/ is not an http, https or file address";
    QTest::newRow("javascript URL") << QStringList{"--print", "--url", "javascript:alert(1)"}
                                    << "javascript:alert(1) is not an http, https or file address";
    QTest::newRow("data URL") << QStringList{"--print", "--url", "data:text/html,<table>"}
                              << "data:text/html,<table> is not an http, https or file address";
    QTest::newRow("a port out of range") << QStringList{"--print", "--url", "http://127.0.0.1:99999/"}
                                         << "http://127.0.0.1:99999/ is not a valid address";
    QTest::newRow("a space in the host") << QStringList{"--url", "http://127.0.0 .1/"}
                                         << "http://127.0.0 .1/ is not a valid address";
    for (const char* address : {"http://127.0.0.1:9/%00x", "http://127.0.0.1:9/a%00/b?q=1"})
      QTest::addRow("%s", address) << QStringList{"--print", "--url", address}
                                   << QString::fromLatin1(address) + " holds %00, a NUL character";
    QTest::newRow("a file URL with %00") << QStringList{"--url", "file:///etc/hostname%00.html"}
                                         << "/etc/hostname\\x00.html holds %00, a NUL character";
    QTest::newRow("a bidirectional override") << QStringList{"--print", "--url", "ftp://127.0.0.1/\u202egpj.exe"}
                                              << "ftp://127.0.0.1/\\u202egpj.exe is not an http";
    QTest::newRow("http without host") << QStringList{"--print", "--url", "http://"} << "no host in http://";
    QTest::newRow("url without its value") << QStringList{"--print", "--url"} << "--url needs a value";
    QTest::newRow("url with an empty value") << QStringList{"--print", "--url="} << "--url needs a value";
    QTest::newRow("timeout of 0") << QStringList{"--print", "--timeout", "0"} << "--timeout takes";
    QTest::newRow("timeout of a year") << QStringList{"--print", "--timeout", "31536000"} << "--timeout takes";
    QTest::newRow("timeout of nan") << QStringList{"--print", "--timeout", "nan"} << "--timeout takes";
    QTest::newRow("timeout of inf") << QStringList{"--print", "--timeout=inf"} << "--timeout takes";
    QTest::newRow("timeout of -inf") << QStringList{"--print", "--timeout", "-inf"} << "--timeout takes";
    QTest::newRow("timeout of words") << QStringList{"--print", "--timeout", "ten"} << "--timeout takes";
    QTest::newRow("timeout without print") << QStringList{"--timeout", "5"} << "--timeout works only with --print";
    for (const char* size : {"4X", "G", "-1G", "1.5G", "4 G", "100M", "255M", "99999999999999G", ""})
      QTest::addRow("memory limit of \"%s\"", size)
          << QStringList{"--print", "--memory-limit", size} << "--memory-limit takes a size such as 4G or 800M";
    QTest::newRow("memory limit without its value") << QStringList{"--memory-limit"} << "--memory-limit needs a value";
  }
  void badCommandLines() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, complaint);
    const ToolOutcome outcome = RunTool(arguments);
    QCOMPARE(outcome.status, 2);
    QVERIFY(outcome.out.isEmpty());
    QVERIFY2(outcome.err.startsWith("Usage: quorvane [options]\n"), outcome.err);
    QVERIFY(outcome.err.contains("--print"));
    const QByteArray last = outcome.err.trimmed().split('\n').last();
    QVERIFY2(last.startsWith("quorvane: " + complaint.toUtf8()), last);
  }

  // A path or a file URL that names no file that can be a page is refused
  // before anything loads, in either mode: one line and exit 3, as for any
  // page that cannot be loaded. A FIFO would keep the engine waiting for
  // good, so the run ending at all is the point.
  void aFileThatIsNoPageIsOneLine_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("print");
    QTest::addColumn<QString>("reason");
    const QString fifo = scratch_.filePath(QStringLiteral("pipe.html"));
    const QString missing = QStringLiteral("ファイルがありません");
    const QString folder = QStringLiteral("ファイルではなくフォルダーです");
    const QString pipe = QStringLiteral("ファイルではなく名前付きパイプです");
    for (const bool print : {true, false}) {
      const char* mode = print ? "--print" : "the window";
      QTest::addRow("%s: no such file", mode) << "/no/such/page.html" << print << missing;
      QTest::addRow("%s: no such relative path", mode) << "no/such/page.html" << print << missing;
      QTest::addRow("%s: a file URL of no file", mode) << "file:///no/such/page.html" << print << missing;
      QTest::addRow("%s: a directory", mode) << QUORVANE_TEST_PAGES << print << folder;
      QTest::addRow("%s: a directory's file URL", mode) << "file://" QUORVANE_TEST_PAGES "/" << print << folder;
      QTest::addRow("%s: a FIFO", mode) << fifo << print << pipe;
      QTest::addRow("%s: a FIFO's file URL", mode) << QUrl::fromLocalFile(fifo).toString() << print << pipe;
      QTest::addRow("%s: a device", mode) << "/dev/zero" << print << QStringLiteral("ファイルではなくデバイスです");
      // A name may hold what a terminal takes for a command, and line breaks.
      QTest::addRow("%s: a name with control characters", mode)
          << "/no/such/\x1b]0;owned\x07\n\u2028.html" << print << missing;
    }
    QTest::newRow("--print: an unreadable file") << scratch_.filePath(QStringLiteral("unreadable.html")) << true
                                                 << QStringLiteral("ファイルを読む権限がありません");
  }
  void aFileThatIsNoPageIsOneLine() {
    QFETCH(QString, url);
    QFETCH(bool, print);
    QFETCH(QString, reason);
    QString command = QStringLiteral(R"("$0" %1 --url '%2')").arg(print ? "--print" : "", url);
    // Root reads every file: the unreadable one is tried as nobody.
    if (url.endsWith(u"unreadable.html") && ::geteuid() == 0)
      command.prepend("setpriv --reuid=65534 --regid=65534 --clear-groups ");
    const ToolOutcome outcome = RunScript("exec " + command);
    QCOMPARE(outcome.status, 3);
    QVERIFY(outcome.out.isEmpty());
    QCOMPARE(Lines(outcome.err), 1);
    QVERIFY2(outcome.err.startsWith("quorvane: ページを読み込めませんでした (/"), outcome.err);
    QVERIFY2(outcome.err.trimmed().endsWith("): " + reason.toUtf8()), outcome.err);
    QVERIFY2(!outcome.err.contains('\x1b') && !outcome.err.contains("\u2028"), outcome.err);
    if (url.contains(u'\x1b'))
      QVERIFY2(outcome.err.contains("/no/such/\\x1b]0;owned\\x07\\x0a\\u2028.html"), outcome.err);
  }

  // --help, in English alone but for the button's label: the options, the
  // exit statuses, the built-in address and examples.
  void theHelpTellsItAll() {
    const ToolOutcome help = RunTool({"--help"});
    QCOMPARE(help.status, 0);
    QVERIFY(help.err.isEmpty());
    QVERIFY2(help.out.startsWith("Usage: quorvane [options]\n"), help.out);
    for (const char* part : {"--url URL", "--print", "--timeout SECONDS", "--memory-limit SIZE", "--version",
                             "-h, --help", "Exit status:", "Examples:", "quorvane --print"})
      QVERIFY2(help.out.contains(part), part);
    for (int status = 0; status <= 5; ++status)
      QVERIFY2(help.out.contains("\n  " + QByteArray::number(status) + "  "), QByteArray::number(status));
    QVERIFY(help.out.contains("The event page: " + quorvane::EventPageUrl().toUtf8() + "\n"));
    // --version as it is: the tool's version and, on a second line, the engine's.
    QVERIFY2(help.out.simplified().contains("--version print the version and, on a second line, the engine's"),
             help.out);
    const QString words = QString::fromUtf8(help.out).remove(QStringLiteral("\"作成\""));
    for (const QChar c : words) QVERIFY2(c.unicode() < 0x80, qUtf8Printable(QString(c)));
    QCOMPARE(RunTool({"-h"}).out, help.out);
  }

  // The tool's version, then the engine's: Qt WebEngine's and its Chromium's.
  void theVersionNamesTheEngine() {
    const ToolOutcome version = RunTool({"--version"});
    QCOMPARE(version.status, 0);
    QVERIFY(version.err.isEmpty());
    const QList<QByteArray> lines = version.out.split('\n');
    QCOMPARE(lines.size(), 3);  // two lines, each ended
    QCOMPARE(lines[0], QByteArray("Quorvane " QUORVANE_VERSION));
    QVERIFY2(lines[1].startsWith(QByteArray("Qt WebEngine ") + qWebEngineVersion() + " (Chromium " +
                                 qWebEngineChromiumVersion() + ", "),
             lines[1]);
  }

  // A path is taken as the bytes it is: a name that is not UTF-8 opens too.
  void aFileNameThatIsNotUtf8Opens_data() {
    QTest::addColumn<QString>("url");
    QTest::newRow("relative path") << R"sh("$(printf 'ev\351nt \347\245\255.html')")sh";
    QTest::newRow("absolute path") << R"sh("$PWD/$(printf 'ev\351nt \347\245\255.html')")sh";
    QTest::newRow("UTF-8 name") << R"sh("$(printf '\347\245\255.html')")sh";
  }
  void aFileNameThatIsNotUtf8Opens() {
    QFETCH(QString, url);
    QTemporaryDir dir;
    for (const QByteArray& name : {QByteArray("ev\xE9nt \xE7\xA5\xAD.html"), QByteArray("\xE7\xA5\xAD.html")}) {
      std::FILE* page = std::fopen(QFile::encodeName(dir.path()) + '/' + name, "wb");
      QVERIFY(page);
      const QByteArray html = HttpTestServer::Page(QStringLiteral("event.html"));
      std::fwrite(html.constData(), 1, std::size_t(html.size()), page);
      std::fclose(page);
    }
    const ToolOutcome outcome =
        RunScript(R"(exec "$0" --print --url )" + url, QProcessEnvironment::systemEnvironment(), dir.path());
    QCOMPARE(outcome.err, kEventNotices);
    QCOMPARE(outcome.status, 0);
    QCOMPARE(outcome.out, ExpectedSnippet(kEventChoices).toUtf8());
  }

  // Writing the markup fails: one line on standard error and exit 5.
  void aFailedWriteFails_data() {
    QTest::addColumn<QString>("redirection");
    QTest::newRow("full disk") << "> /dev/full";
    QTest::newRow("closed") << ">&-";
    QTest::newRow("a reader that is gone") << "| true";
  }
  void aFailedWriteFails() {
    QFETCH(QString, redirection);
    const ToolOutcome outcome = RunScript(QStringLiteral(R"(set -o pipefail; "$0" --print --url %1 %2)")
                                              .arg(QStringLiteral(QUORVANE_TEST_PAGES "/event.html"), redirection));
    QCOMPARE(outcome.status, 5);
    QCOMPARE(Lines(outcome.err), 1);
    QVERIFY2(outcome.err.contains("標準出力"), outcome.err);
  }

  // --print shows no window: the platform that the environment asks for, as a
  // desktop profile may under cron or ssh, changes nothing without a display.
  void printNeedsNoDisplay_data() {
    QTest::addColumn<QString>("platform");
    QTest::newRow("xcb") << "xcb";
    QTest::newRow("wayland") << "wayland";
    QTest::newRow("a plug-in that does not exist") << "nosuch";
  }
  void printNeedsNoDisplay() {
    QFETCH(QString, platform);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) environment.remove(name);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    const ToolOutcome outcome =
        RunTool({"--print", "--url", QStringLiteral(QUORVANE_TEST_PAGES "/event.html")}, kToolTimeoutMs, environment);
    QCOMPARE(outcome.err, kEventNotices);  // the notices alone: no word of the platform
    QCOMPARE(outcome.status, 0);
    QCOMPARE(outcome.out, ExpectedSnippet(kEventChoices).toUtf8());
  }

  // A pipe whose reader is gone is a failed write for --help and --version
  // too, never the end of the tool by SIGPIPE: one line and exit 5. A usage
  // error that cannot be told keeps its status.
  void aReaderThatIsGone_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("stream");  // the one that is the pipe
    QTest::addColumn<int>("status");
    QTest::newRow("--help") << QStringList{"--help"} << STDOUT_FILENO << 5;
    QTest::newRow("--version") << QStringList{"--version"} << STDOUT_FILENO << 5;
    QTest::newRow("a usage error") << QStringList{"--bogus"} << STDERR_FILENO << 2;
  }
  void aReaderThatIsGone() {
    QFETCH(QStringList, arguments);
    QFETCH(int, stream);
    QFETCH(int, status);
    int pipe[2];
    QVERIFY(::pipe2(pipe, O_CLOEXEC) == 0);
    ::close(pipe[0]);  // gone before anything is written
    QProcess tool;
    // SIGPIPE as a shell leaves it, whatever this test's process does with it.
    tool.setChildProcessModifier([&] {
      ::signal(SIGPIPE, SIG_DFL);
      ::dup2(pipe[1], stream);
    });
    tool.start(QStringLiteral(QUORVANE_BINARY), arguments);
    const ToolOutcome outcome = Outcome(tool, kToolTimeoutMs);
    ::close(pipe[1]);
    QCOMPARE(outcome.status, status);
    if (stream == STDOUT_FILENO) {
      QCOMPARE(Lines(outcome.err), 1);
      QVERIFY2(outcome.err.startsWith("quorvane: cannot write to standard output: "), outcome.err);
    }
  }

  // The window with no display to open says so in one line, and exits 1.
  void noDisplay_data() {
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("named");  // what the line names
    QTest::newRow("none set") << QString() << QString() << "DISPLAY も WAYLAND_DISPLAY もありません";
    const QString unused = UnusedDisplay();
    QTest::newRow("one that does not open") << unused << QString() << "DISPLAY=" + unused;
    QTest::newRow("a platform that does not start") << QString() << "wayland"
                                                    << "QT_QPA_PLATFORM=wayland";
    if (!QFileInfo::exists(QStringLiteral("/dev/dri")))
      QTest::newRow("a plug-in without its screen device") << QString() << "eglfs"
                                                           << "QT_QPA_PLATFORM=eglfs、/dev/dri/card* がありません";
    QTest::newRow("a plug-in that is not there") << QString() << "nosuch"
                                                 << "Qt のプラットフォームプラグイン nosuch が入っていません";
  }
  void noDisplay() {
    QFETCH(QString, display);
    QFETCH(QString, platform);
    QFETCH(QString, named);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
    if (!display.isEmpty()) environment.insert(QStringLiteral("DISPLAY"), display);
    if (!platform.isEmpty()) environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    const ToolOutcome outcome =
        RunScript(QStringLiteral(R"(exec "$0" --url %1)").arg(QUORVANE_TEST_PAGES "/event.html"), environment);
    QCOMPARE(outcome.status, 1);
    QVERIFY(outcome.out.isEmpty());
    QCOMPARE(Lines(outcome.err), 1);
    QVERIFY2(outcome.err.contains(named.toUtf8()) && outcome.err.contains("--print"), outcome.err);
  }

  // Qt's notes on the platform stay off standard error in the window too,
  // unless QT_LOGGING_RULES asks for them. Each Qt has notes of its own on
  // a window off screen without XDG_RUNTIME_DIR (that it is missing, that
  // there is no OpenGL, no Vulkan), so they are told apart by their kind,
  // which QT_MESSAGE_PATTERN writes before each.
  void theWindowKeepsQtsNotesOff_data() {
    QTest::addColumn<QString>("rules");  // QT_LOGGING_RULES
    QTest::addColumn<bool>("notes");
    QTest::newRow("not asked for") << QString() << false;
    QTest::newRow("asked for") << "default.warning=true" << true;
  }
  void theWindowKeepsQtsNotesOff() {
    QFETCH(QString, rules);
    QFETCH(bool, notes);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.remove(QStringLiteral("QT_LOGGING_RULES"));
    if (!rules.isEmpty()) environment.insert(QStringLiteral("QT_LOGGING_RULES"), rules);
    environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("qt-note %{type}: %{message}"));
    QProcess tool;
    tool.setProcessEnvironment(environment);
    const int loaded = server_.Requests("/telling-loaded");
    tool.start(QStringLiteral(QUORVANE_BINARY), {"--url", server_.Url("/telling.html")});  // the window, off screen
    QVERIFY(tool.waitForStarted());
    // The page loaded: the platform and the engine are up, and have said
    // whatever they say.
    QTRY_VERIFY_WITH_TIMEOUT(server_.Requests("/telling-loaded") > loaded || tool.state() == QProcess::NotRunning,
                             kToolTimeoutMs);
    QCOMPARE(tool.state(), QProcess::Running);
    tool.terminate();
    QVERIFY(tool.waitForFinished());
    const QByteArray err = tool.readAllStandardError();
    if (notes)
      QVERIFY2(err.startsWith("qt-note warning: ") || err.contains("\nqt-note warning: "), err);
    else
      QVERIFY2(err.isEmpty(), err);
  }

  // With Qt's Wayland plug-in the window runs natively under a Wayland
  // compositor: under a headless weston, where one is installed, it asks
  // for its title, its desktop entry's name and its smallest size (no
  // largest: it takes the size of a state that the compositor imposes).
  void theWindowRunsOnWayland() {
    if (HeadlessWeston::Program().isEmpty()) QSKIP("weston is not installed");
    HeadlessWeston weston(QStringLiteral("quorvane-test"));
    QVERIFY2(weston.Running(), weston.compositor.readAll());
    QByteArray log;
    auto logged = [&](const QByteArray& request) {
      log += weston.compositor.readAll();
      return log.contains(request);
    };

    QProcess tool;
    tool.setProcessEnvironment(weston.clients);
    tool.start(QStringLiteral(QUORVANE_BINARY), {"--url", server_.Url("/event.html")});
    QVERIFY(tool.waitForStarted());
    const QList<QByteArray> requests{"xdg_toplevel@", ".set_title(\"祭り\")", ".set_app_id(\"" QUORVANE_APP_ID "\")",
                                     ".set_min_size(678, 400)"};
    for (const QByteArray& request : requests)
      QTRY_VERIFY2_WITH_TIMEOUT(logged(request) || tool.state() == QProcess::NotRunning, request, kToolTimeoutMs);
    QCOMPARE(tool.state(), QProcess::Running);
    tool.terminate();
    QVERIFY(tool.waitForFinished());
    QVERIFY2(tool.readAllStandardError().isEmpty(), "Qt's notes on Wayland stay off standard error");
  }

  // The engine's own output stays out, unless the user asks for its log: a
  // certificate that it refuses, or a page that runs out of memory, gives
  // the tool's one line alone.
  void theEngineKeepsItsOutputToItself_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("engineFlags");  // QTWEBENGINE_CHROMIUM_FLAGS
    QTest::addColumn<bool>("engineLines");
    QTest::newRow("refused certificate") << "https" << QString() << false;
    QTest::newRow("out of memory") << "memory"
                                   << "--js-flags=--max-old-space-size=64" << false;
    QTest::newRow("a log asked for") << "https"
                                     << "--enable-logging=stderr --log-level=0" << true;
  }
  void theEngineKeepsItsOutputToItself() {
    QFETCH(QString, page);
    QFETCH(QString, engineFlags);
    QFETCH(bool, engineLines);
    QFile pem(QStringLiteral(QUORVANE_TEST_SOURCES "/tls/self_signed.pem"));
    QVERIFY(pem.open(QIODevice::ReadOnly));
    const QByteArray both = pem.readAll();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(both));
    configuration.setPrivateKey(QSslKey(both, QSsl::Rsa));
    QVERIFY(!configuration.localCertificate().isNull() && !configuration.privateKey().isNull());
    QSslServer server;
    server.setSslConfiguration(configuration);
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QTemporaryDir dir;
    const QString hungry = WriteHungryPage(dir);
    QVERIFY(!hungry.isEmpty());
    const QString address = page == u"https"
                                ? QStringLiteral("https://127.0.0.1:%1/event.html").arg(server.serverPort())
                                : QUrl::fromLocalFile(hungry).toString();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), engineFlags);
    const ToolOutcome outcome =
        RunScript(QStringLiteral("exec \"$0\" --print --timeout 60 --url '%1'").arg(address), environment);
    QCOMPARE(outcome.status, 3);
    QVERIFY(outcome.out.isEmpty());
    if (engineLines) {
      QVERIFY2(Lines(outcome.err) > 1, outcome.err);
    } else {
      QCOMPARE(Lines(outcome.err), 1);
      QVERIFY2(outcome.err.startsWith("quorvane: "), outcome.err);
    }
    // A file is named by its path, as in the tool's other lines.
    const QString named = page == u"https" ? address : hungry;
    QVERIFY2(outcome.err.contains("quorvane: ページを読み込めませんでした (" + named.toUtf8() + "): "), outcome.err);
  }

  // A run leaves nothing in the user's home or in /tmp, on a page that
  // stores what it can and asks for the sound devices, in the window.
  void aRunLeavesNothingBehind() {
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
      environment.remove(QString::fromLatin1(name));
    const QDir temporary(QStringLiteral("/tmp"));
    const QStringList sound{QStringLiteral("pulse-*")};
    const QStringList soundBefore = temporary.entryList(sound, QDir::AllEntries | QDir::Hidden | QDir::System);
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(QUORVANE_BINARY), {"--url", server_.Url("/storing.html")});  // the window, off screen
    QVERIFY(tool.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(server_.Requests("/stored") > 0 || tool.state() == QProcess::NotRunning, kToolTimeoutMs);
    QCOMPARE(tool.state(), QProcess::Running);
    tool.terminate();
    QVERIFY(tool.waitForFinished());
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList());
    QCOMPARE(temporary.entryList(sound, QDir::AllEntries | QDir::Hidden | QDir::System), soundBefore);
  }

  // In the window too: a page that runs out of memory ends its renderer,
  // and V8's report of it stays off standard error.
  void theWindowKeepsTheEnginesOutputOffStandardError() {
    QTemporaryDir dir;
    const QString hungry = WriteHungryPage(dir);
    QVERIFY(!hungry.isEmpty());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                       QStringLiteral("--js-flags=--max-old-space-size=64"));
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(QUORVANE_BINARY), {"--url", hungry});  // the window, off screen
    QVERIFY(tool.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(!Renderers(tool.processId()).isEmpty() || tool.state() == QProcess::NotRunning,
                             kToolTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(Renderers(tool.processId()).isEmpty() || tool.state() == QProcess::NotRunning,
                             kToolTimeoutMs);
    QCOMPARE(tool.state(), QProcess::Running);
    tool.terminate();
    QVERIFY(tool.waitForFinished());
    QCOMPARE(tool.readAllStandardError(), QByteArray());
  }

  // An address that looks like one of Qt's options is the tool's: Qt would
  // take "-platform --url" for a platform plugin named "--url".
  void qtsOptionsStayWithTheTool() {
    const ToolOutcome outcome =
        RunTool({"--print", "--url", "-platform", "--url", QStringLiteral(QUORVANE_TEST_PAGES "/event.html")});
    QCOMPARE(outcome.status, 0);
    QCOMPARE(outcome.out, ExpectedSnippet(kEventChoices).toUtf8());
  }

  // The tool's arguments are its own: the window on a page whose file is
  // named like a switch of Chromium, after an address that names Qt's mark
  // for Chromium's switches, opens no debugging port.
  void theArgumentsStayWithTheTool() {
    const quint16 port = QUrl(HttpTestServer::RefusingUrl()).port();
    const QString name = QStringLiteral("--remote-debugging-port=%1").arg(port);
    QTemporaryDir dir;
    QVERIFY(QFile::copy(QStringLiteral(QUORVANE_TEST_PAGES "/event.html"), dir.filePath(name)));

    QProcess tool;
    tool.setWorkingDirectory(dir.path());
    // Qt hands what follows --webEngineArgs in its arguments on to Chromium.
    tool.start(QStringLiteral(QUORVANE_BINARY), {"--url", "--webEngineArgs", "--url", name});  // the window, off screen
    QVERIFY(tool.waitForStarted());
    // Once a renderer shows the page, the engine is long up, and any
    // debugging port with it.
    QTRY_VERIFY_WITH_TIMEOUT(!Renderers(tool.processId()).isEmpty() || tool.state() == QProcess::NotRunning,
                             kToolTimeoutMs);
    QCOMPARE(tool.state(), QProcess::Running);
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(!probe.waitForConnected(10000));
    QCOMPARE(probe.error(), QAbstractSocket::ConnectionRefusedError);
    tool.terminate();
    QVERIFY(tool.waitForFinished());
  }
};

QTEST_GUILESS_MAIN(PrintTest)
#include "print_test.moc"
