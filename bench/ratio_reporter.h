// A console reporter that also keeps each benchmark's time, so that a run can
// end with the ratios that matter. With repetitions the median is kept.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // The function and its arguments, without iterations, time kinds and the like.
      const auto& id = run.run_name;
      const std::string name = id.args.empty() ? id.function_name : id.function_name + "/" + id.args;
      if (run.run_type == Run::RT_Iteration && !medians_.count(name)) seconds_[name] = run.GetAdjustedRealTime();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        seconds_[name] = run.GetAdjustedRealTime();
        medians_[name] = true;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Prints a / b, against the target when there is one (target 0: none).
  void PrintRatio(const std::string& what, const std::string& a, const std::string& b, double target = 0) const {
    auto x = seconds_.find(a), y = seconds_.find(b);
    if (x == seconds_.end() || y == seconds_.end()) return;
    const double ratio = x->second / y->second;
    std::printf("%-52s %7.2f", what.c_str(), ratio);
    if (target > 0) std::printf("  (target <= %.2f: %s)", target, ratio <= target ? "met" : "MISSED");
    std::printf("\n");
  }

 private:
  std::map<std::string, double> seconds_;
  std::map<std::string, bool> medians_;
};
