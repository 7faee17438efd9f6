// The firing-rate map of the squid axon on its window of the (u, s) plane:
// 51 x 26 points, u up to 200 muA/cm^2, s up to 2.5 mS/cm^2, 400 ms per
// point, on 1 and 2 threads with the speed-up; with the limit of 2 spikes per
// point and without it; points stepped side by side in lanes against points
// run one at a time (the same file). Each point-step advances the full model
// and its threshold model: two neuron-steps.
//
// The time per point-step is the wall time over the time steps the points
// ran, and the process's CPU time (every thread, user and system) over the
// same steps: on a shared machine the CPU time drifts less with the load,
// while the speed-up of 2 threads needs the wall time of a quiet machine.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analyses/us_map.h"
#include "calmar_second.h"
#include "timing_reporter.h"

namespace hhlab {
namespace {

double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
  };
  return seconds(u.ru_utime) + seconds(u.ru_stime);
}

struct Measured {
  uint64_t steps = 0;  // point-steps of one map
  double cpu = 0;      // s of process CPU time per map
};
std::map<std::string, Measured> measuredOf;

// How the points are stepped.
enum class Path { Lanes, LanesLibraryExp, OnePoint };
const char* PathName(Path p) {
  switch (p) {
    case Path::Lanes: return "lanes";
    case Path::LanesLibraryExp: return "lanes, library exp";
    case Path::OnePoint: return "one point";
  }
  return "";
}

void BM_Map(benchmark::State& state, int threads, int32_t maxSpikes, Path path, std::string name) {
  Session s;
  bench::MakeCalmarSecond(s);
  USMapSettings m = MapDefaultsFor("Calmar");
  m.maxSpikes = maxSpikes;
  m.show = false;
  USMapOptions o;
  o.threads = threads;
  o.batched = path != Path::OnePoint;
  o.laneExp = path == Path::LanesLibraryExp ? LaneExp::Library : LaneExp::Vector;
  uint64_t steps = 0;
  const double cpu0 = ProcessCpuSeconds();
  int64_t runs = 0;
  for (auto _ : state) {
    steps = RunUSMap(s, m, o).steps;
    ++runs;
  }
  const double cpu = (ProcessCpuSeconds() - cpu0) / static_cast<double>(runs);
  state.counters["point_steps"] = static_cast<double>(steps);
  state.counters["cpu_ns_per_point_step"] = cpu * 1e9 / static_cast<double>(steps);
  measuredOf[name] = {steps, cpu};
}

}  // namespace
}  // namespace hhlab

int main(int argc, char** argv) {
  using namespace hhlab;
  struct Kind {
    std::string name;
    int32_t maxSpikes;
    int iterations;
  };
  const std::vector<Kind> kinds = {{"Map/Calmar/1326 points/max 2 spikes", 2, 2},
                                   {"Map/Calmar/1326 points/no spike limit", 1000000, 1}};
  const auto nameOf = [](const Kind& k, Path path, int threads) {
    return k.name + "/" + PathName(path) + "/threads:" + std::to_string(threads);
  };
  // The library's exp in the lanes on one thread only: what the polynomial gains.
  const std::vector<std::pair<Path, int>> runs = {{Path::Lanes, 1},     {Path::Lanes, 2}, {Path::LanesLibraryExp, 1},
                                                  {Path::OnePoint, 1}, {Path::OnePoint, 2}};
  for (const Kind& k : kinds)
    for (const auto& [path, threads] : runs) {
      const std::string name = nameOf(k, path, threads);
      benchmark::RegisterBenchmark(name.c_str(), BM_Map, threads, k.maxSpikes, path, name)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->Iterations(k.iterations);
    }
  benchmark::Initialize(&argc, argv);
  bench::TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\n");
  for (const Kind& k : kinds) {
    std::map<std::string, double> wall;
    for (const auto& [path, threads] : runs) {
      const std::string name = nameOf(k, path, threads);
      std::optional<double> ms;
      for (const auto& [full, time] : reporter.times())
        if (full.rfind(name + "/", 0) == 0) ms = time;
      const Measured got = measuredOf[name];
      if (!ms || got.steps == 0) continue;
      wall[name] = *ms;
      const double steps = static_cast<double>(got.steps);
      std::printf("%s: %.1f ns per point-step wall, %.1f ns CPU (%.1f ns CPU per neuron-step); "
                  "%llu point-steps in %.0f ms\n",
                  name.c_str(), *ms * 1e6 / steps, got.cpu * 1e9 / steps, got.cpu * 1e9 / steps / 2,
                  static_cast<unsigned long long>(got.steps), *ms);
    }
    for (Path path : {Path::Lanes, Path::OnePoint}) {
      const std::string one = nameOf(k, path, 1), two = nameOf(k, path, 2);
      if (wall.count(one) && wall.count(two))
        std::printf("%s/%s: speed-up on 2 threads %.2f\n", k.name.c_str(), PathName(path), wall[one] / wall[two]);
    }
    const std::string single = nameOf(k, Path::OnePoint, 1);
    for (Path path : {Path::Lanes, Path::LanesLibraryExp}) {
      const std::string lanes = nameOf(k, path, 1);
      if (wall.count(lanes) && wall.count(single))
        std::printf("%s/%s against one point on 1 thread: %.2f times faster (wall), %.2f (CPU)\n", k.name.c_str(),
                    PathName(path), wall[single] / wall[lanes], measuredOf[single].cpu / measuredOf[lanes].cpu);
    }
  }
  benchmark::Shutdown();
  return 0;
}
