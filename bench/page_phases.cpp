// Where the time to the snippet goes, for one page in one process: the tool
// as --print runs it, the tool's read alone on a plain page, and the bare
// engine with one script. Prints one line of phases, each in milliseconds
// since the load was asked for:
//   load      the main frame's load ended
//   start     the read began in the page (the renderer's clock)
//   read      how long the read took in the page
//   answer    its answer was in: the transfer, and for the tool the snapshot
//             read back into a document
//   scan      the choice list (the tool)
//   markup    the snippet (the tool)
// Usage: page_phases tool|reader|bare URL
//   tool    the browser control as --print has it: its page, its scripts and
//           its request filter, its view shown off screen, the engine's
//           switches of the tool
//   reader  the tool's read on a plain page with no view, the tool's
//           switches
//   bare    a plain page with no view and one script that returns the same
//           texts, the engine's own switches
// Exits 3 when the renderer ends first.
#include <unistd.h>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <cstdio>
#include <optional>

#include "browser/engine_process.h"
#include "browser/page_reader.h"
#include "browser/web_engine_browser.h"
#include "snippet/choice_list.h"
#include "snippet/vote_snippet.h"
#include "table_texts_script.h"

namespace {

// Around each read of the tool's: when it began and ended on the renderer's
// clock, and how long it took there.
constexpr char kTimedRead[] = R"((() => {
  const reader = globalThis.quorvaneTableReader;
  const read = reader.read;
  reader.read = () => {
    const start = Date.now(), begun = performance.now();
    const snapshot = read();
    globalThis.quorvaneReadTimes = [start, performance.now() - begun];
    return snapshot;
  };
})())";

QElapsedTimer* sinceStart;
qint64 startEpochMs;

double Now() { return static_cast<double>(sinceStart->nsecsElapsed()) / 1e6; }
double FromEpoch(double epochMs) { return epochMs - static_cast<double>(startEpochMs); }

struct Phases {
  double load = -1, start = -1, read = -1, answer = -1, scan = -1, markup = -1;
  void Print(const char* mode) const {
    std::printf("%s load=%.0f start=%.0f read=%.0f answer=%.0f scan=%.0f markup=%.0f\n", mode, load, start, read,
                answer, scan, markup);
  }
};

// Scans the document and makes the snippet, timed.
void Finish(Phases& phases, const std::shared_ptr<const quorvane::Document>& document) {
  const quorvane::ChoiceScan scan = quorvane::ScanChoices(document.get());
  phases.scan = Now();
  const std::u16string snippet = quorvane::BuildVoteSnippet(scan.list);
  phases.markup = Now();
  if (snippet.empty()) QCoreApplication::exit(1);
}

void EndOnRendererEnd(QWebEnginePage* page) {
  QObject::connect(page, &QWebEnginePage::renderProcessTerminated,
                   [](QWebEnginePage::RenderProcessTerminationStatus, int code) {
                     std::fprintf(stderr, "page_phases: the renderer ended (%d)\n", code);
                     QCoreApplication::exit(3);
                   });
}

QWebEngineScript TimedReadScript() {
  QWebEngineScript script;
  script.setName(QStringLiteral("timed_read"));
  script.setSourceCode(QString::fromUtf8(kTimedRead));
  script.setWorldId(quorvane::PageReader::kWorld);
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setRunsOnSubFrames(false);
  return script;
}

// Once the tool's read is in: its times in the page, then the rest.
void TakeReadTimes(QWebEnginePage* page, Phases& phases, std::function<void()> then) {
  page->runJavaScript(QStringLiteral("globalThis.quorvaneReadTimes"), quorvane::PageReader::kWorld,
                      [&phases, then](const QVariant& times) {
                        const QVariantList list = times.toList();
                        if (list.size() == 2) {
                          phases.start = FromEpoch(list[0].toDouble());
                          phases.read = list[1].toDouble();
                        }
                        then();
                      });
}

}  // namespace

int main(int argc, char** argv) {
  const QByteArray mode = argc == 3 ? QByteArray(argv[1]) : QByteArray();
  if (mode != "tool" && mode != "reader" && mode != "bare") {
    std::fprintf(stderr, "usage: page_phases tool|reader|bare URL\n");
    return 2;
  }
  if (mode == "bare") {
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  } else {
    quorvane::PrepareEngineProcess();
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QUrl url(QString::fromLocal8Bit(argv[2]));
  QElapsedTimer elapsed;
  sinceStart = &elapsed;
  Phases phases;

  std::optional<QWebEnginePage> plainPage;
  std::optional<quorvane::LoadFollower> loads;
  std::optional<quorvane::PageReader> reader;
  std::optional<quorvane::WebEngineBrowser> browser;
  QWebEnginePage* page = nullptr;
  if (mode == "tool") {
    browser.emplace();
    browser->setAttribute(Qt::WA_DontShowOnScreen);
    browser->show();
    page = browser->findChild<QWebEngineView*>()->page();
  } else {
    plainPage.emplace();
    page = &*plainPage;
  }
  EndOnRendererEnd(page);
  QObject::connect(page, &QWebEnginePage::loadFinished, [&](bool ok) {
    if (!ok) QCoreApplication::exit(1);
    phases.load = Now();
  });

  if (mode == "bare") {
    QObject::connect(page, &QWebEnginePage::loadFinished, [&](bool ok) {
      if (!ok) return;
      const QString timed = QStringLiteral(
                                "(() => { const start = Date.now(), begun = performance.now(); const texts = %1; "
                                "return [start, performance.now() - begun, texts]; })()")
                                .arg(QString::fromUtf8(kTableTextsScript));
      page->runJavaScript(timed, QWebEngineScript::ApplicationWorld, [&](const QVariant& result) {
        phases.answer = Now();
        const QVariantList list = result.toList();
        if (list.size() != 3 || list[2].toString().isEmpty()) return QCoreApplication::exit(1);
        phases.start = FromEpoch(list[0].toDouble());
        phases.read = list[1].toDouble();
        QCoreApplication::exit(0);
      });
    });
  } else if (mode == "reader") {
    loads.emplace(page);
    reader.emplace(page, &*loads);
    page->scripts().insert(TimedReadScript());
    QObject::connect(&*reader, &quorvane::PageReader::Ready, [&] {
      phases.answer = Now();
      Finish(phases, reader->Document());
      TakeReadTimes(page, phases, [] { QCoreApplication::exit(0); });
    });
    QObject::connect(&*loads, &quorvane::LoadFollower::LoadFailed, [] { QCoreApplication::exit(1); });
    QObject::connect(&*reader, &quorvane::PageReader::LoadFailed, [] { QCoreApplication::exit(1); });
  } else {
    page->scripts().insert(TimedReadScript());
    QObject::connect(&*browser, &quorvane::WebBrowser::ProgressChange, [&](int progress, int progressMax) {
      if (progress != progressMax) return;
      phases.answer = Now();
      Finish(phases, browser->Document());
      TakeReadTimes(page, phases, [] { QCoreApplication::exit(0); });
    });
    QObject::connect(&*browser, &quorvane::WebBrowser::LoadFailed, [] { QCoreApplication::exit(1); });
  }

  elapsed.start();
  startEpochMs = QDateTime::currentMSecsSinceEpoch();
  if (browser)
    browser->Navigate(url.toString());
  else
    page->load(url);
  const int status = app.exec();
  if (status == 0) phases.Print(mode.constData());
  return status;
}
