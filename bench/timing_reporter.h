// A console reporter that also keeps the time per iteration (real, or CPU on
// request) of every benchmark, so that a program can print ratios measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hhlab::bench {

class TimingReporter : public benchmark::ConsoleReporter {
 public:
  // cpuTime: keep the CPU time of the benchmark's thread instead of the real
  // time (single-threaded benchmarks on a shared machine, where the real time
  // also counts the time other processes held the core).
  explicit TimingReporter(bool cpuTime = false) : cpuTime_(cpuTime) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.iterations > 0)
        times_[r.benchmark_name()] = cpuTime_ ? r.GetAdjustedCPUTime() : r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // Time per iteration of a benchmark, in its reporting unit; with
  // --benchmark_repetitions the median of the repetitions.
  std::optional<double> Time(const std::string& name) const {
    auto it = times_.find(name + "_median");
    if (it == times_.end()) it = times_.find(name);
    if (it == times_.end()) return std::nullopt;
    return it->second;
  }
  const std::map<std::string, double>& times() const { return times_; }

 private:
  bool cpuTime_;
  std::map<std::string, double> times_;
};

}  // namespace hhlab::bench
