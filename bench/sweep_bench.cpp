// The frequency-current sweep of a squid-axon neuron, 0..400 pA by 4 pA (101
// trials of 0.2 s), serially and on 2 threads, with the speed-up; and the
// memory a trial allocates: the marginal bytes per point (a longer sweep
// less a shorter one, per extra point) next to the bytes of one Session copy,
// which a sweep makes once per worker and never per point.
// bench/sweep_as_runs.sh times the same sweep as 101 `hhlab run` calls.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "analyses/fi_curve.h"
#include "calmar_second.h"
#include "timing_reporter.h"

namespace {

// Bytes allocated by the program while counting is on.
std::atomic<bool> counting{false};
std::atomic<size_t> allocated{0};

}  // namespace

void* operator new(size_t n) {
  if (counting.load(std::memory_order_relaxed)) allocated.fetch_add(n, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace hhlab {
namespace {

// The squid-axon neuron of examples/calmar_spikes.id (every current on, the
// current from 10 ms on) with trials of 0.2 s; files go to a temporary folder.
Session CalmarSweepSession(double Iind_max) {
  Session s;
  bench::MakeCalmarSecond(s);
  s.NP.IfBlockKM = s.NP.IfBlockKA = 0;
  s.run.t_IindShift = 0.01;
  s.SetTEnd(0.2);
  s.settings.FI_Iind_max = Iind_max;
  s.settings.FI_Iind_step = 4;
  return s;
}

void BM_FISweep(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  Session s = CalmarSweepSession(400);
  size_t points = 0;
  for (auto _ : state) points = RunFICurve(s, {.threads = threads}).points.size();
  state.counters["points"] = static_cast<double>(points);
  state.counters["steps"] = static_cast<double>(points) * s.run.NSteps;
}

size_t BytesOfSweep(double Iind_max) {
  Session s = CalmarSweepSession(Iind_max);
  allocated = 0;
  counting = true;
  RunFICurve(s, {.threads = 1});
  counting = false;
  return allocated.load();
}

void BM_SweepMemory(benchmark::State& state) {
  size_t shortSweep = 0, longSweep = 0, sessionCopy = 0;
  for (auto _ : state) {
    shortSweep = BytesOfSweep(200);  // 51 points
    longSweep = BytesOfSweep(400);   // 101 points
    const Session s = CalmarSweepSession(400);
    allocated = 0;
    counting = true;
    {
      const Session copy = s;
      benchmark::DoNotOptimize(copy.run.t_end);
    }
    counting = false;
    sessionCopy = allocated.load();
  }
  state.counters["bytes_per_point"] = static_cast<double>(longSweep - shortSweep) / 50;
  state.counters["session_copy_bytes"] = static_cast<double>(sessionCopy);
  state.counters["sweep_bytes_101"] = static_cast<double>(longSweep);
}

}  // namespace
}  // namespace hhlab

int main(int argc, char** argv) {
  using namespace hhlab;
  benchmark::RegisterBenchmark("FI sweep/Calmar/101 points/threads:1", BM_FISweep)
      ->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
  benchmark::RegisterBenchmark("FI sweep/Calmar/101 points/threads:2", BM_FISweep)
      ->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
  benchmark::RegisterBenchmark("FI sweep/memory", BM_SweepMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  bench::TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The reporter's names carry the options after the thread count.
  const auto timeOf = [&](const std::string& prefix) {
    for (const auto& [name, time] : reporter.times())
      if (name.rfind(prefix, 0) == 0) return time;
    return 0.0;
  };
  const double one = timeOf("FI sweep/Calmar/101 points/threads:1/");
  const double two = timeOf("FI sweep/Calmar/101 points/threads:2/");
  if (one > 0 && two > 0) std::printf("\nspeed-up on 2 threads: %.2f (%.1f ms -> %.1f ms)\n", one / two, one, two);
  benchmark::Shutdown();
  return 0;
}
