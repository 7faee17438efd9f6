// The firing-rate map of the squid axon on its window of the (u, s) plane:
// 51 x 26 points, u up to 200 muA/cm^2, s up to 2.5 mS/cm^2, 400 ms per
// point, on 1 and 2 threads with the speed-up; with the limit of 2 spikes per
// point and without it. The time per point-step is the wall time over the
// time steps the points ran; each point-step advances the full model and its
// threshold model.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "analyses/us_map.h"
#include "calmar_second.h"
#include "timing_reporter.h"

namespace hhlab {
namespace {

std::map<std::string, uint64_t> stepsOf;  // point-steps per benchmark name

void BM_Map(benchmark::State& state, int threads, int32_t maxSpikes, std::string name) {
  Session s;
  bench::MakeCalmarSecond(s);
  USMapSettings m = MapDefaultsFor("Calmar");
  m.maxSpikes = maxSpikes;
  m.show = false;
  USMapOptions o;
  o.threads = threads;
  uint64_t steps = 0;
  for (auto _ : state) steps = RunUSMap(s, m, o).steps;
  state.counters["points"] = static_cast<double>(MapPoints(m));
  state.counters["point_steps"] = static_cast<double>(steps);
  stepsOf[name] = steps;
}

}  // namespace
}  // namespace hhlab

int main(int argc, char** argv) {
  using namespace hhlab;
  const std::string limited = "Map/Calmar/1326 points/max 2 spikes/threads:";
  const std::string unlimited = "Map/Calmar/1326 points/no spike limit/threads:";
  for (int threads : {1, 2}) {
    benchmark::RegisterBenchmark((limited + std::to_string(threads)).c_str(), BM_Map, threads, 2,
                                 limited + std::to_string(threads))
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
    benchmark::RegisterBenchmark((unlimited + std::to_string(threads)).c_str(), BM_Map, threads, 1000000,
                                 unlimited + std::to_string(threads))
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
  }
  benchmark::Initialize(&argc, argv);
  bench::TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto timeOf = [&](const std::string& prefix) {
    for (const auto& [name, time] : reporter.times())
      if (name.rfind(prefix, 0) == 0) return time;
    return 0.0;
  };
  std::printf("\n");
  for (const std::string& kind : {limited, unlimited}) {
    const double one = timeOf(kind + "1"), two = timeOf(kind + "2");
    for (int threads : {1, 2}) {
      const double ms = threads == 1 ? one : two;
      const uint64_t steps = stepsOf[kind + std::to_string(threads)];
      if (ms > 0 && steps > 0)
        std::printf("%s%d: %.1f ns per point-step (%llu point-steps in %.0f ms)\n", kind.c_str(), threads,
                    ms * 1e6 / static_cast<double>(steps), static_cast<unsigned long long>(steps), ms);
    }
    if (one > 0 && two > 0) std::printf("speed-up on 2 threads: %.2f\n", one / two);
  }
  benchmark::Shutdown();
  return 0;
}
