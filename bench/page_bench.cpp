// What a user waits for: the time from start to the vote snippet of
// `quorvane --print` against a bare program that only loads the same page and
// reads its table texts, and the cost of the browser control's snapshot of a
// page against one script that returns the same texts joined into one string.
// Pages: the typical event page of the tests, and pages of 10,000, 100,000
// and 1,000,000 cells; the program runs also give the peak memory of their
// process trees and the most memory mappings of any of their processes.
// Run it through bench/run_page_bench.sh.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QWebEnginePage>
#include <algorithm>
#include <map>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include "engine_page.h"
#include "browser/engine_process.h"
#include "browser/page_reader.h"
#include "document/table_snapshot.h"
#include "process_tree.h"
#include "ratio_reporter.h"
#include "table_texts_script.h"

namespace {

QTemporaryDir* pages;

QString PageUrl(const char* name) { return QUrl::fromLocalFile(pages->filePath(QString::fromLatin1(name))).toString(); }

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

void WritePages() {
  QFile::copy(QStringLiteral(QUORVANE_TEST_PAGES "/event.html"), pages->filePath(QStringLiteral("event.html")));
  for (auto [name, cells] : {std::pair{"cells10k.html", 10000}, {"cells100k.html", 100000}, {"cells1m.html", 1000000}}) {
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

// Runs a program to its end; the time is the wall time of the whole run.
// Its process tree is sampled every 100 ms for its peaks.
void RunProgram(benchmark::State& state, const std::string& key, const QString& program, const QStringList& arguments) {
  auto& peak = peaks[key];
  for (auto _ : state) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    while (!process.waitForFinished(100) && clock.elapsed() < 600000) {
      const auto [pss, maps] = TreeMemory(process.processId());
      peak = {std::max(peak.first, pss), std::max(peak.second, maps)};
    }
    if (process.state() != QProcess::NotRunning || process.exitCode() != 0) {
      state.SkipWithError("the program failed");
      return;
    }
    state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
  }
}

void BM_TimeToReady_Print(benchmark::State& state, const char* page) {
  RunProgram(state, std::string("print/") + page, QStringLiteral(QUORVANE_BINARY), {"--print", "--timeout", "600", "--url", PageUrl(page)});
}
void BM_TimeToReady_Bare(benchmark::State& state, const char* page) {
  RunProgram(state, std::string("bare/") + page, QStringLiteral(BARE_PAGE_READER), {PageUrl(page)});
}
BENCHMARK_CAPTURE(BM_TimeToReady_Print, event, "event.html")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TimeToReady_Bare, event, "event.html")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TimeToReady_Print, cells10k, "cells10k.html")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TimeToReady_Bare, cells10k, "cells10k.html")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TimeToReady_Print, cells100k, "cells100k.html")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TimeToReady_Bare, cells100k, "cells100k.html")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
// About a minute a run.
BENCHMARK_CAPTURE(BM_TimeToReady_Print, cells1m, "cells1m.html")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TimeToReady_Bare, cells1m, "cells1m.html")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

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
    auto document = std::make_shared<const quorvane::MemoryDocument>(quorvane::ReadTableSnapshot(text.toStdU16String()));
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
    const QString texts = RunScript(script).toString();
    state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    benchmark::DoNotOptimize(texts);
  }
}
BENCHMARK(BM_Snapshot_JoinedTexts)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  quorvane::PrepareEngineProcess();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  pages = &dir;
  WritePages();

  QWebEnginePage page;
  bigPage = &page;
  page.scripts().insert(quorvane::PageReader::TableReaderScript());
  quorvane::testing::Load(page, PageUrl("cells100k.html"));

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\nratios measured in this run (%d cores):\n", QThread::idealThreadCount());
  for (auto [page, target] : {std::pair{"event", 1.0}, {"cells10k", 1.05}, {"cells100k", 1.05}, {"cells1m", 1.1}})
    reporter.PrintRatio(std::string("time to ready, ") + page + ": --print / bare", std::string("BM_TimeToReady_Print/") + page,
                        std::string("BM_TimeToReady_Bare/") + page, target);
  for (const char* page : {"event.html", "cells10k.html", "cells100k.html", "cells1m.html"}) {
    const auto print = peaks.find(std::string("print/") + page), bare = peaks.find(std::string("bare/") + page);
    if (print == peaks.end() || bare == peaks.end()) continue;
    std::printf("peak memory of the process tree, %s: --print %.0f MB / bare %.0f MB = %.2f (target <= 1.2)\n", page,
                print->second.first, bare->second.first, print->second.first / bare->second.first);
    std::printf("peak mappings of one process, %s: --print %d, bare %d (vm.max_map_count is often 65530)\n", page,
                print->second.second, bare->second.second);
  }
  reporter.PrintRatio("snapshot, 100k cells: document / joined texts", "BM_Snapshot_Document",
                      "BM_Snapshot_JoinedTexts", 2);
  return 0;
}
