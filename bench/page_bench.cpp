// What a user waits for: the time from start to the vote snippet of
// `quorvane --print` against a bare program that only loads the same page and
// reads its table texts, and the cost of the browser control's snapshot of a
// page against one script that returns the same texts joined into one string.
// Pages: the typical event page of the tests; pages of 10,000, 100,000,
// 1,000,000 and (for --print alone) 2,000,000 cells; and the event page's tables among the pictures, font and
// videos of a real one, served on 127.0.0.1 with each of those answered
// after 0.25 s, which the bare program fetches and the tool does not. On the
// event page and at 100,000 cells the tool runs also with V8's compilers on,
// which it turns off. The program runs also give the peak memory of their
// process trees and the most memory mappings of any of their processes. At
// 100,000, 1,000,000 and 2,000,000 cells page_phases tells where the time
// goes, for the tool, its read on a plain page and the bare engine.
// Run it through bench/run_page_bench.sh.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <algorithm>
#include <cstring>
#include <map>

#include "browser/engine_process.h"
#include "browser/page_reader.h"
#include "document/table_snapshot.h"
#include "engine_page.h"
#include "http_test_server.h"
#include "process_tree.h"
#include "ratio_reporter.h"
#include "table_texts_script.h"

namespace {

using quorvane::testing::HttpTestServer;

QTemporaryDir* pages;
HttpTestServer* server;

// The page served on 127.0.0.1; the others are files.
constexpr char kPicturesPage[] = "pictures.html";
constexpr int kResourceAnswerMs = 250;

QString PageUrl(const char* name) {
  if (std::strcmp(name, kPicturesPage) == 0) return server->Url(QByteArray("/") + name);
  return QUrl::fromLocalFile(pages->filePath(QString::fromLatin1(name))).toString();
}

// A page of `cells` cells as the benchmarks' pages are made: 5 cells a row
// and 200 rows a table, after a first table that is never scanned.
QByteArray GeneratedPage(int cells) {
  QByteArray html = "<!DOCTYPE html><meta charset=utf-8><table><tr><td>お知らせ</td></tr></table>";
  html.reserve(cells * 26);
  for (int n = 0; n < cells; n += 5) {
    if (n % 1000 == 0) html += (n ? "</table>" : "") + QByteArray("<table><tr><th>対象</th></tr>");
    html += "<tr>";
    for (int cell = n; cell < n + 5; ++cell) html += "<td>選択肢" + QByteArray::number(cell) + "</td>";
    html += "</tr>";
  }
  return html + "</table>";
}

// The tables of the event page among 34 pictures, a background picture, a
// web font and four videos, each of which answers after kResourceAnswerMs.
void ServePicturesPage() {
  const QByteArray png = HttpTestServer::Png(64);
  auto late = [](QByteArray contentType, QByteArray body) {
    HttpTestServer::Reply reply;
    reply.contentType = std::move(contentType);
    reply.body = std::move(body);
    reply.delayMs = kResourceAnswerMs;
    return reply;
  };

  QByteArray decorations =
      "<style>@font-face { font-family: Banner; src: url(/banner.woff2); } body { font-family: Banner; }"
      " .banner { background-image: url(/background.png); height: 60px; }</style><div class=banner></div>";
  server->Serve("/banner.woff2", late("font/woff2", QByteArray(40000, 'f')));
  server->Serve("/background.png", late("image/png", png));
  for (int n = 0; n < 34; ++n) {
    const QByteArray path = "/picture" + QByteArray::number(n) + ".png";
    decorations += "<img src=" + path + ">";
    server->Serve(path, late("image/png", png));
  }
  for (int n = 0; n < 4; ++n) {
    const QByteArray path = "/video" + QByteArray::number(n) + ".mp4";
    decorations += "<video src=" + path + " preload=auto></video>";
    server->Serve(path, late("video/mp4", QByteArray(100000, 'v')));
  }
  QByteArray page = HttpTestServer::Page(QStringLiteral("event.html"));
  page.insert(page.indexOf("<body>") + 6, decorations);
  server->Serve(QByteArray("/") + kPicturesPage, HttpTestServer::Html(page));
}

void WritePages() {
  QFile::copy(QStringLiteral(QUORVANE_TEST_PAGES "/event.html"), pages->filePath(QStringLiteral("event.html")));
  for (auto [name, cells] : {std::pair{"cells10k.html", 10000},
                             {"cells100k.html", 100000},
                             {"cells1m.html", 1000000},
                             {"cells2m.html", 2000000}}) {
    QFile page(pages->filePath(QString::fromLatin1(name)));
    if (!page.open(QIODevice::WriteOnly) || page.write(GeneratedPage(cells)) < 0) qFatal("cannot write the pages");
  }
}

// The largest of each run's peaks, by benchmark: the memory of the whole
// process tree (PSS summed, MB) and the memory mappings of its largest process.
std::map<std::string, std::pair<double, int>> peaks;

// The tree's PSS in MB, and the most mappings that one of its processes has.
std::pair<double, int> TreeMemory(qint64 root) {
  double kb = 0;
  int maps = 0;
  for (qint64 pid : quorvane::testing::ProcessTree(root)) {
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (rollup.open(QIODevice::ReadOnly))
      for (const QByteArray& line : rollup.readAll().split('\n'))
        if (line.startsWith("Pss:")) kb += line.mid(4).trimmed().split(' ').first().toDouble();
    QFile mappings(QStringLiteral("/proc/%1/maps").arg(pid));
    if (mappings.open(QIODevice::ReadOnly)) maps = std::max(maps, int(mappings.readAll().count('\n')));
  }
  return {kb / 1024, maps};
}

// The environment that the programs run in: the benchmark's own as it was
// given, before the engine's settings for this process were made.
QProcessEnvironment* programEnvironment;

// Runs a program to its end; the time is the wall time of the whole run.
// Its process tree is sampled every 100 ms for its peaks. The event loop
// runs meanwhile, so that the test server answers.
// With `output`, what the program writes to standard output is kept there.
void RunProgram(benchmark::State& state, const std::string& key, const QString& program, const QStringList& arguments,
                const QProcessEnvironment& environment = *programEnvironment, QByteArray* output = nullptr) {
  auto& peak = peaks[key];
  for (auto _ : state) {
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!output) process.setStandardOutputFile(QProcess::nullDevice());
    QEventLoop ended;
    QObject::connect(&process, &QProcess::finished, &ended, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &ended, &QEventLoop::quit);
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, [&] {
      if (process.state() != QProcess::Running) return;
      const auto [pss, maps] = TreeMemory(process.processId());
      peak = {std::max(peak.first, pss), std::max(peak.second, maps)};
    });
    QTimer::singleShot(600000, &ended, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    sample.start(100);
    if (process.state() != QProcess::NotRunning) ended.exec();
    const qint64 elapsed = clock.nsecsElapsed();
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished();
      state.SkipWithError("the program did not end");
      return;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
      state.SkipWithError("the program failed");
      return;
    }
    if (output) *output += process.readAllStandardOutput();
    state.SetIterationTime(static_cast<double>(elapsed) / 1e9);
  }
}

void BM_TimeToReady_Print(benchmark::State& state, const char* page) {
  RunProgram(state, std::string("print/") + page, QStringLiteral(QUORVANE_BINARY), {"--print", "--url", PageUrl(page)});
}
// The tool with V8's compilers on, as the user's own V8 flags can ask.
void BM_TimeToReady_PrintJit(benchmark::State& state, const char* page) {
  QProcessEnvironment environment = *programEnvironment;
  const QString flags = environment.value(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
  environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), flags + QStringLiteral(" --js-flags=--no-jitless"));
  RunProgram(state, std::string("print with JIT/") + page, QStringLiteral(QUORVANE_BINARY),
             {"--print", "--timeout", "600", "--url", PageUrl(page)}, environment);
}
void BM_TimeToReady_Bare(benchmark::State& state, const char* page) {
  RunProgram(state, std::string("bare/") + page, QStringLiteral(BARE_PAGE_READER), {PageUrl(page)});
}
BENCHMARK_CAPTURE(BM_TimeToReady_Print, event, "event.html")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TimeToReady_Bare, event, "event.html")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TimeToReady_PrintJit, event, "event.html")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TimeToReady_Print, pictures, kPicturesPage)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TimeToReady_Bare, pictures, kPicturesPage)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TimeToReady_Print, cells10k, "cells10k.html")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TimeToReady_Bare, cells10k, "cells10k.html")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TimeToReady_Print, cells100k, "cells100k.html")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TimeToReady_Bare, cells100k, "cells100k.html")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TimeToReady_PrintJit, cells100k, "cells100k.html")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
// About a minute a run.
BENCHMARK_CAPTURE(BM_TimeToReady_Print, cells1m, "cells1m.html")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TimeToReady_Bare, cells1m, "cells1m.html")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
// For the renderer's memory mappings, which may run out at the kernel's
// default limit; two minutes and more a run.
BENCHMARK_CAPTURE(BM_TimeToReady_Print, cells2m, "cells2m.html")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The phases of each run of page_phases, by its mode and page.
std::map<std::string, QByteArray> phases;

void BM_Phases(benchmark::State& state, const char* mode, const char* page) {
  const std::string key = std::string(mode) + "/" + page;
  RunProgram(state, "phases " + key, QStringLiteral(PAGE_PHASES), {QString::fromLatin1(mode), PageUrl(page)},
             *programEnvironment, &phases[key]);
}
// The tool, its read on a plain page, the bare engine: in turn, so that a
// machine whose speed drifts slows all three alike.
#define QUORVANE_PHASES(page, runs)                                                                        \
  BENCHMARK_CAPTURE(BM_Phases, tool_##page, "tool", #page ".html")->UseManualTime()->Iterations(runs);     \
  BENCHMARK_CAPTURE(BM_Phases, reader_##page, "reader", #page ".html")->UseManualTime()->Iterations(runs); \
  BENCHMARK_CAPTURE(BM_Phases, bare_##page, "bare", #page ".html")->UseManualTime()->Iterations(runs)
QUORVANE_PHASES(cells100k, 3);
QUORVANE_PHASES(cells1m, 1);
QUORVANE_PHASES(cells2m, 1);

// One page with 100,000 cells, loaded once, for the two scripts.
QWebEnginePage* bigPage;

QVariant RunScript(const QString& script) {
  return quorvane::testing::RunScript(*bigPage, script, QWebEngineScript::ApplicationWorld).value_or(QVariant());
}

void BM_Snapshot_Document(benchmark::State& state) {
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    const QString text = RunScript(quorvane::PageReader::ReadCall()).toString();
    auto document =
        std::make_shared<const quorvane::MemoryDocument>(quorvane::ReadTableSnapshot(text.toStdU16String()));
    state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    benchmark::DoNotOptimize(document);
  }
}
BENCHMARK(BM_Snapshot_Document)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_Snapshot_JoinedTexts(benchmark::State& state) {
  const QString script = QString::fromUtf8(kTableTextsScript);
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    QString texts = RunScript(script).toString();
    state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    benchmark::DoNotOptimize(texts);
  }
}
BENCHMARK(BM_Snapshot_JoinedTexts)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  programEnvironment = &environment;
  quorvane::PrepareEngineProcess();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  pages = &dir;
  WritePages();
  HttpTestServer httpServer;
  server = &httpServer;
  ServePicturesPage();

  QWebEnginePage page;
  bigPage = &page;
  page.scripts().insert(quorvane::PageReader::TableReaderScript());
  quorvane::testing::Load(page, PageUrl("cells100k.html"));

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\nratios measured in this run (%d cores):\n", QThread::idealThreadCount());
  for (auto [page, target] :
       {std::pair{"event", 1.0}, {"pictures", 0.3}, {"cells10k", 1.05}, {"cells100k", 1.05}, {"cells1m", 1.1}})
    reporter.PrintRatio(std::string("time to ready, ") + page + ": --print / bare",
                        std::string("BM_TimeToReady_Print/") + page, std::string("BM_TimeToReady_Bare/") + page,
                        target);
  // What running V8 without its compilers costs (it is the tool's default).
  for (const char* page : {"event", "cells100k"})
    reporter.PrintRatio(std::string("time to ready, ") + page + ": --print / with the JIT",
                        std::string("BM_TimeToReady_Print/") + page, std::string("BM_TimeToReady_PrintJit/") + page);
  for (const char* page :
       {"event.html", kPicturesPage, "cells10k.html", "cells100k.html", "cells1m.html", "cells2m.html"}) {
    const auto print = peaks.find(std::string("print/") + page), bare = peaks.find(std::string("bare/") + page);
    if (print == peaks.end()) continue;
    if (bare == peaks.end()) {
      std::printf("peak mappings of one process, %s: --print %d (vm.max_map_count is often 65530)\n", page,
                  print->second.second);
      continue;
    }
    std::printf("peak memory of the process tree, %s: --print %.0f MB / bare %.0f MB = %.2f (target <= 1.2)\n", page,
                print->second.first, bare->second.first, print->second.first / bare->second.first);
    std::printf("peak mappings of one process, %s: --print %d, bare %d (vm.max_map_count is often 65530)\n", page,
                print->second.second, bare->second.second);
  }
  reporter.PrintRatio("snapshot, 100k cells: document / joined texts", "BM_Snapshot_Document",
                      "BM_Snapshot_JoinedTexts", 2);

  // Each run's phases, in ms from the load asked for (page_phases says what
  // each is), with the peaks of its process tree.
  std::printf("\nphases (ms from the load asked for; the renderer's clock for start):\n");
  for (const char* page : {"cells100k.html", "cells1m.html", "cells2m.html"})
    for (const char* mode : {"tool", "reader", "bare"}) {
      const std::string key = std::string(mode) + "/" + page;
      const auto peak = peaks.find("phases " + key);
      for (const QByteArray& line : phases[key].trimmed().split('\n'))
        if (!line.isEmpty())
          std::printf("  %-15s %s  (peaks: %.0f MB, %d mappings)\n", page, line.constData(), peak->second.first,
                      peak->second.second);
    }
  return 0;
}
