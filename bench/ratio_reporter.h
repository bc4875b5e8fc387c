#pragma once
// A console reporter that keeps each benchmark's time per iteration (the
// median of repetitions when there are any, else the single run) and prints
// the ratio of two of them against a target.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench_support {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (median || (run.run_type == Run::RT_Iteration && run.repetitions <= 1)) {
        times_[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  /// Prints "<label>: <ours / theirs> (target: at most <target>)"; nothing
  /// when either has not run. Both must report in the same time unit.
  void PrintRatio(const std::string& ours, const std::string& theirs, const char* label,
                  double target) const {
    auto our_time = times_.find(ours);
    auto their_time = times_.find(theirs);
    if (our_time == times_.end() || their_time == times_.end() || their_time->second <= 0) return;
    std::printf("%s: %.3f (target: at most %.2f)\n", label, our_time->second / their_time->second,
                target);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace bench_support
