// The table scan against the plain loop that appends the same texts, over
// documents of 10k to 1M cells, and the snippet markup over choice lists of
// 1 KB to 10 MB. After the run the figures that matter are printed as ratios.
#include <benchmark/benchmark.h>

#include <string>

#include "document/memory_document.h"
#include "ratio_reporter.h"
#include "snippet/choice_list.h"
#include "snippet/vote_snippet.h"

namespace {

using namespace quorvane;

constexpr int kCellsPerRow = 10;
constexpr int kRowsPerTable = 100;

// Tables of 100 rows of 10 cells, after a first table that is never scanned;
// every table mentions the keyword in its first row.
std::vector<TableData> Tables(int cells) {
  std::vector<TableData> tables(1 + cells / (kCellsPerRow * kRowsPerTable));
  int n = 0;
  for (std::size_t t = 1; t < tables.size(); ++t) {
    tables[t].text = u"対象 …";
    tables[t].rows.push_back({u"対象"});
    for (int r = 1; r < kRowsPerTable; ++r) {
      auto& row = tables[t].rows.emplace_back();
      for (int c = 0; c < kCellsPerRow; ++c) {
        std::string digits = std::to_string(n++);
        row.push_back(u"選択肢" + std::u16string(digits.begin(), digits.end()));
      }
    }
  }
  return tables;
}

void BM_Scan(benchmark::State& state) {
  const MemoryDocument document(Tables(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(BuildChoiceList(&document));
}
BENCHMARK(BM_Scan)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

// The same tables with quotes: every other row opens one with a ditto mark,
// and the row after it closes it with an inch mark, so that the last step
// mends half the choices.
std::vector<TableData> QuotedTables(int cells) {
  std::vector<TableData> tables = Tables(cells);
  for (std::size_t t = 1; t < tables.size(); ++t)
    for (std::size_t r = 1; r < tables[t].rows.size(); ++r) {
      if (r % 2 == 1)
        tables[t].rows[r].front().insert(0, u"\"");
      else
        tables[t].rows[r].back() += u" 27\"";
    }
  return tables;
}

void BM_ScanQuoteRuns(benchmark::State& state) {
  const MemoryDocument document(QuotedTables(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(BuildChoiceList(&document));
}
BENCHMARK(BM_ScanQuoteRuns)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

// The floor: the same texts and separators appended straight from the data.
void BM_AppendFloor(benchmark::State& state) {
  const std::vector<TableData> tables = Tables(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::u16string list;
    for (std::size_t t = 1; t < tables.size(); ++t) {
      for (std::size_t r = 1; r < tables[t].rows.size(); ++r) {
        if (!list.empty()) list += u',';
        const auto& row = tables[t].rows[r];
        for (std::size_t c = 0; c < row.size(); ++c) {
          if (c) list += u' ';
          list += row[c];
        }
      }
    }
    benchmark::DoNotOptimize(list);
  }
}
BENCHMARK(BM_AppendFloor)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

void BM_VoteSnippet(benchmark::State& state) {
  const std::u16string choices(static_cast<std::size_t>(state.range(0)) / sizeof(char16_t), u'票');
  for (auto _ : state) benchmark::DoNotOptimize(BuildVoteSnippet(choices));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VoteSnippet)->RangeMultiplier(10)->Range(1 << 10, 10 << 20)->Unit(benchmark::kMicrosecond);

// The floor for the markup: one copy of the choice list into a new text.
void BM_CopyFloor(benchmark::State& state) {
  const std::u16string choices(static_cast<std::size_t>(state.range(0)) / sizeof(char16_t), u'票');
  for (auto _ : state) benchmark::DoNotOptimize(std::u16string(choices));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CopyFloor)->Arg(1'000'000)->Arg(10 << 20)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\nratios measured in this run:\n");
  reporter.PrintRatio("scan, 100k cells / 10k cells", "BM_Scan/100000", "BM_Scan/10000", 12);
  reporter.PrintRatio("scan, 1M cells / 100k cells", "BM_Scan/1000000", "BM_Scan/100000", 12);
  reporter.PrintRatio("plain appends, 100k cells / 10k cells", "BM_AppendFloor/100000", "BM_AppendFloor/10000");
  reporter.PrintRatio("plain appends, 1M cells / 100k cells", "BM_AppendFloor/1000000", "BM_AppendFloor/100000");
  for (const char* size : {"10000", "100000", "1000000"})
    reporter.PrintRatio(std::string("scan / plain appends, ") + size + " cells", std::string("BM_Scan/") + size,
                        std::string("BM_AppendFloor/") + size, 4);
  reporter.PrintRatio("scan with quote runs / scan, 100000 cells", "BM_ScanQuoteRuns/100000", "BM_Scan/100000");
  reporter.PrintRatio("scan with quote runs, 1M cells / 100k cells", "BM_ScanQuoteRuns/1000000",
                      "BM_ScanQuoteRuns/100000", 12);
  reporter.PrintRatio("snippet, 10 MiB / 1 MB (sizes 10.5 : 1)", "BM_VoteSnippet/10485760", "BM_VoteSnippet/1000000");
  reporter.PrintRatio("plain copy, 10 MiB / 1 MB (sizes 10.5 : 1)", "BM_CopyFloor/10485760", "BM_CopyFloor/1000000");
  reporter.PrintRatio("snippet / plain copy, 10 MiB", "BM_VoteSnippet/10485760", "BM_CopyFloor/10485760");
  return 0;
}
