// Quorvane: opens the event page and turns its tables into the guild poll's
// wiki markup. With no arguments it is the window; see --help for the rest.
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>
#include <QUrl>
#include <cstdio>

#include "app/print_snippet.h"
#include "page/event_page_loading.h"
#include "page/engine_process.h"
#include "page/web_engine_browser.h"
#include "window/frm_main.h"

namespace {

using namespace quorvane;

constexpr int kUsageError = 2;
constexpr double kLongestTimeout = 24 * 60 * 60;  // seconds; a timer's milliseconds fit in an int

// An http, https or file URL, or the path of an existing file; empty when the
// argument is neither.
QString PageAddress(const QString& argument) {
  if (QFileInfo(argument).isFile()) return QUrl::fromLocalFile(QFileInfo(argument).absoluteFilePath()).toString();
  const QUrl url(argument, QUrl::StrictMode);
  if (!url.isValid()) return {};
  const QString scheme = url.scheme().toLower();
  if ((scheme == u"http" || scheme == u"https") && !url.host().isEmpty()) return url.toString();
  if (scheme == u"file" && url.isLocalFile()) return url.toString();
  return {};
}

int Usage(const QCommandLineParser& parser, const QString& problem) {
  std::fprintf(stderr, "quorvane: %s\n\n%s", qUtf8Printable(problem), qUtf8Printable(parser.helpText()));
  return kUsageError;
}

int RunWindow(int& argc, char** argv, const QString& address) {
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  QTranslator qtTranslations;
  if (qtTranslations.load(QLocale(), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    app.installTranslator(&qtTranslations);

  frm_Main window(new WebEngineBrowser);
  window.Load(address);
  window.show();
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setApplicationName(QStringLiteral("Quorvane"));
  QCoreApplication::setApplicationVersion(QStringLiteral(QUORVANE_VERSION));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("祭りの案内ページの表から、ギルド投票用のウィキ記法を作ります。"));
  const QCommandLineOption help(QStringList{"h", "help"}, QStringLiteral("この説明を表示します。"));
  const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("版を表示します。"));
  const QCommandLineOption url(QStringLiteral("url"),
                               QStringLiteral("案内ページの代わりに読み込むページ (http, https, file の URL かファイル)。"),
                               QStringLiteral("URL"));
  const QCommandLineOption print(QStringLiteral("print"),
                                 QStringLiteral("ウィンドウを出さずにページを読み込み、投票用の記法を標準出力に書きます。"));
  const QCommandLineOption timeout(QStringLiteral("timeout"),
                                   QStringLiteral("--print でページを待つ秒数 (既定 60)。"), QStringLiteral("SECONDS"),
                                   QStringLiteral("60"));
  parser.addOptions({help, version, url, print, timeout});

  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  if (!parser.parse(arguments)) return Usage(parser, parser.errorText());
  if (!parser.positionalArguments().isEmpty())
    return Usage(parser, QStringLiteral("余分な引数: ") + parser.positionalArguments().join(' '));
  if (parser.isSet(help)) {
    std::fputs(qUtf8Printable(parser.helpText()), stdout);
    return 0;
  }
  if (parser.isSet(version)) {
    std::puts("Quorvane " QUORVANE_VERSION);
    return 0;
  }

  QString address = EventPageUrl();
  if (parser.isSet(url)) {
    address = PageAddress(parser.value(url));
    if (address.isEmpty()) return Usage(parser, QStringLiteral("読み込めない URL: ") + parser.value(url));
  }
  bool secondsOk = false;
  const double seconds = parser.value(timeout).toDouble(&secondsOk);
  if (!secondsOk || seconds <= 0 || seconds > kLongestTimeout) return Usage(parser, QStringLiteral("秒数が正しくありません: ") + parser.value(timeout));
  if (parser.isSet(timeout) && !parser.isSet(print)) return Usage(parser, QStringLiteral("--timeout は --print と使います。"));

  PrepareEngineProcess();
  if (parser.isSet(print)) return PrintSnippet(argc, argv, address, seconds);
  return RunWindow(argc, argv, address);
}
