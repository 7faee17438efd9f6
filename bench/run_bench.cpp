// Whole runs: RunClamp of 1 s of a spiking squid-axon neuron in current clamp
// (no writing, no window) in ns per step, next to the bare engine Step of the
// same neuron over the same steps, with and without the run's resting-state
// preparation. The first ratio is the per-step cost of the driver (stimulus,
// state copy, deviation, spike measurement, the poll); the second adds the
// preparation, a fixed cost per run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/object/factory.h"
#include "engine/procedural/prepare_run.h"
#include "runs/run_clamp.h"
#include "calmar_second.h"
#include "timing_reporter.h"

namespace hhlab {
namespace {

Session CalmarSecond() {
  Session s;
  bench::MakeCalmarSecond(s);
  return s;
}

void BM_RunClamp(benchmark::State& state) {
  Session s = CalmarSecond();
  for (auto _ : state) benchmark::DoNotOptimize(RunClamp(s));
  state.counters["steps"] = s.run.NSteps;
  state.SetItemsProcessed(state.iterations() * s.run.NSteps);
}

// The neuron alone: created, initialised and stepped; with `prepared` the
// run's resting-state preparation (the procedural solver the driver runs
// before creating the neuron) is done first, as in RunClamp.
void BM_BareSteps(benchmark::State& state, bool prepared) {
  Session s = CalmarSecond();
  const double Iinj = s.run.Iind / (s.NP.Square * 1e9);
  for (auto _ : state) {
    if (prepared) PrepareRun(s);
    auto nrn = CreateNrn(s.NP, s);
    nrn->Init();
    for (int i = 1; i <= s.run.NSteps; ++i) {
      s.run.t = i * s.run.dt;
      nrn->Step(0, 0, 0, 0, 0, Iinj, 0);
    }
    benchmark::DoNotOptimize(nrn->S.V);
  }
  state.SetItemsProcessed(state.iterations() * s.run.NSteps);
}

}  // namespace
}  // namespace hhlab

int main(int argc, char** argv) {
  using namespace hhlab;
  benchmark::RegisterBenchmark("RunClamp/Calmar/1s", BM_RunClamp)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("bare Step/Calmar/1s", BM_BareSteps, false)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("prepared bare Step/Calmar/1s", BM_BareSteps, true)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  bench::TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // ms per 1 s run of 20000 steps -> ns per step.
  const auto perStep = [&](const char* name) { return reporter.Time(name).value_or(0) * 1e6 / 20000; };
  const double run = perStep("RunClamp/Calmar/1s"), bare = perStep("bare Step/Calmar/1s"),
               prepared = perStep("prepared bare Step/Calmar/1s");
  if (bare > 0 && prepared > 0) {
    std::printf("\nns per step: RunClamp %.1f, bare Step %.1f, bare Step after the rest preparation %.1f\n", run,
                bare, prepared);
    std::printf("driver and measurement per step: +%.1f %%; whole run against the bare steps: +%.1f %%\n",
                100 * (run / prepared - 1), 100 * (run / bare - 1));
  }
  benchmark::Shutdown();
  return 0;
}
