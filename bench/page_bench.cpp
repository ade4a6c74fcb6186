// What a user waits for: the time from start to the vote snippet of
// `quorvane --print` against a bare program that only loads the same page and
// reads its table texts, and the cost of the browser control's snapshot of a
// page against one script that returns the same texts joined into one string.
// Pages: the typical event page of the tests, and one of 100,000 cells.
// Run it through bench/run_page_bench.sh.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include "page/engine_process.h"
#include "page/page_reader.h"
#include "page/table_snapshot.h"
#include "ratio_reporter.h"
#include "table_texts_script.h"

namespace {

QTemporaryDir* pages;

QString PageUrl(const char* name) { return QUrl::fromLocalFile(pages->filePath(QString::fromLatin1(name))).toString(); }

void WritePages() {
  QFile::copy(QStringLiteral(QUORVANE_TEST_PAGES "/event.html"), pages->filePath(QStringLiteral("event.html")));
  QByteArray html = "<!DOCTYPE html><meta charset=utf-8><table><tr><td>お知らせ</td></tr></table>"
                    "<table><tr><th>対象</th><th>内容</th></tr>";
  for (int row = 0, n = 0; row < 10000; ++row) {
    html += "<tr>";
    for (int cell = 0; cell < 10; ++cell, ++n) html += "<td>選択肢" + QByteArray::number(n) + "</td>";
    html += "</tr>";
  }
  QFile big(pages->filePath(QStringLiteral("cells100k.html")));
  if (!big.open(QIODevice::WriteOnly) || big.write(html + "</table>") < 0) qFatal("cannot write the pages");
}

// Runs a program to its end; the time is the wall time of the whole run.
void RunProgram(benchmark::State& state, const QString& program, const QStringList& arguments) {
  for (auto _ : state) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForFinished(300000) || process.exitCode() != 0) {
      state.SkipWithError("the program failed");
      return;
    }
    state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
  }
}

void BM_TimeToReady_Print(benchmark::State& state, const char* page) {
  RunProgram(state, QStringLiteral(QUORVANE_BINARY), {"--print", "--url", PageUrl(page)});
}
void BM_TimeToReady_Bare(benchmark::State& state, const char* page) {
  RunProgram(state, QStringLiteral(BARE_PAGE_READER), {PageUrl(page)});
}
BENCHMARK_CAPTURE(BM_TimeToReady_Print, event, "event.html")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TimeToReady_Bare, event, "event.html")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TimeToReady_Print, cells100k, "cells100k.html")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TimeToReady_Bare, cells100k, "cells100k.html")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// One page with 100,000 cells, loaded once, for the two scripts.
QWebEnginePage* bigPage;

QVariant RunScript(const QString& script) {
  QVariant result;
  QEventLoop wait;
  bigPage->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant& value) {
    result = value;
    wait.quit();
  });
  wait.exec();
  return result;
}

void BM_Snapshot_Document(benchmark::State& state) {
  quorvane::TableSnapshot snapshot;
  std::uint64_t read = 0;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    // Every table, each time, as on the first read of a load.
    ++read;
    const QString text = RunScript(quorvane::PageReader::ReadScript(0, read)).toString();
    auto document = snapshot.Read(text.toStdU16String(), read);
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
  QEventLoop loaded;
  QObject::connect(&page, &QWebEnginePage::loadFinished, &loaded, &QEventLoop::quit);
  page.load(QUrl(PageUrl("cells100k.html")));
  loaded.exec();

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\nratios measured in this run (%d cores):\n", QThread::idealThreadCount());
  reporter.PrintRatio("time to ready, event page: --print / bare", "BM_TimeToReady_Print/event",
                      "BM_TimeToReady_Bare/event", 1.2);
  reporter.PrintRatio("time to ready, 100k cells: --print / bare", "BM_TimeToReady_Print/cells100k",
                      "BM_TimeToReady_Bare/cells100k", 1.2);
  reporter.PrintRatio("snapshot, 100k cells: document / joined texts", "BM_Snapshot_Document",
                      "BM_Snapshot_JoinedTexts", 2);
  return 0;
}
