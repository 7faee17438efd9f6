// Whole runs: RunClamp of 1 s of a spiking squid-axon neuron in current clamp
// (no writing, no window) in ns per step, next to the bare engine Step of the
// same neuron over the same steps, with and without the run's resting-state
// preparation. The first ratio is the per-step cost of the driver (stimulus,
// state copy, deviation, spike measurement, the poll); the second adds the
// preparation, a fixed cost per run. Then the longest run, 1e6 steps (50 s),
// through the trial driver (RunTrial from a prepared run, as a sweep point
// runs) against the bare steps of the same neuron. Last, a 1e6-step run
// through RunClamp (the driver `hhlab run` calls, with its preparation,
// monitor and measurement) against the fused loop of the only currents with
// conductance, Na, K and leak, from rest with the same spike count (target
// 1.5).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "core/session_run.h"
#include "engine/object/factory.h"
#include "engine/procedural/prepare_run.h"
#include "runs/run_clamp.h"
#include "runs/trial.h"
#include "calmar_second.h"
#include "fused_calmar.h"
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
void BM_BareSteps(benchmark::State& state, bool prepared, double t_end) {
  Session s = CalmarSecond();
  s.SetTEnd(t_end);
  const double Iinj = s.run.Iind / (s.NP.Square * 1e9);
  for (auto _ : state) {
    if (prepared) PrepareRun(s);
    NeuronRun run = RunOf(s);
    auto nrn = CreateNrn(s.NP, run, std::as_const(s).inputs());
    nrn->Init();
    for (int i = 1; i <= s.run.NSteps; ++i) {
      run.t = i * run.dt;
      nrn->Step(0, 0, 0, 0, 0, Iinj, 0);
    }
    benchmark::DoNotOptimize(std::as_const(nrn->S.V));  // input only: GCC 12 may overwrite an in-out operand
  }
  state.SetItemsProcessed(state.iterations() * s.run.NSteps);
}

// A sweep point's run: a copy of the prepared run through the trial driver
// (neuron creation and its own rest solution, stimulus, comparison, spike
// measurement, poll), no traces, no monitor.
void BM_RunTrial(benchmark::State& state, double t_end) {
  Session s = CalmarSecond();
  s.SetTEnd(t_end);
  Model m = ModelOf(s);
  const Protocol p = ProtocolOf(s);
  const std::shared_ptr<const Inputs> in = s.SharedInputs();
  NeuronRun prepared = RunOf(s);
  PrepareTrial(m, p, *in, prepared);
  for (auto _ : state) {
    NeuronRun run = prepared;
    benchmark::DoNotOptimize(RunTrial(m, p, *in, run, TrialRequest{}, NullObserver()).RmsDev);
  }
  state.SetItemsProcessed(state.iterations() * p.NSteps);
}

// 1e6 steps (50 s) under the current step for the whole run.
Session CalmarLong() {
  Session s = CalmarSecond();
  s.run.t_Iind = 50;
  s.SetTEnd(50);
  return s;
}

void BM_RunClampLong(benchmark::State& state) {
  Session s = CalmarLong();
  for (auto _ : state) benchmark::DoNotOptimize(RunClamp(s));
  // The session's spike count adds up over the repeated runs: per run.
  state.counters["spikes"] = benchmark::Counter(s.meas.nSpikes, benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * s.run.NSteps);
}

void BM_FusedNaKLong(benchmark::State& state) {
  const Session s = CalmarLong();
  const double Iinj = s.run.Iind / (s.NP.Square * 1e9);
  int spikes = 0;
  for (auto _ : state) {
    bench::FusedCalmarNaK f{s.NP, {}, s.run.dt};
    spikes = f.Run(s.run.NSteps, Iinj, s.meas.SpikeLevel);
    benchmark::DoNotOptimize(std::as_const(f.S.V));  // input only: GCC 12 may overwrite an in-out operand
  }
  state.counters["spikes"] = spikes;
  state.SetItemsProcessed(state.iterations() * s.run.NSteps);
}

}  // namespace
}  // namespace hhlab

int main(int argc, char** argv) {
  using namespace hhlab;
  benchmark::RegisterBenchmark("RunClamp/Calmar/1s", BM_RunClamp)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("bare Step/Calmar/1s", BM_BareSteps, false, 1.0)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("prepared bare Step/Calmar/1s", BM_BareSteps, true, 1.0)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("RunTrial/Calmar/1e6 steps", BM_RunTrial, 50.0)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("bare Step/Calmar/1e6 steps", BM_BareSteps, false, 50.0)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("RunClamp/Calmar/1e6 steps", BM_RunClampLong)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("fused Na-K-leak/Calmar/1e6 steps", BM_FusedNaKLong)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  bench::TimingReporter reporter(/*cpuTime=*/true);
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
  const auto trial = reporter.Time("RunTrial/Calmar/1e6 steps"), bare6 = reporter.Time("bare Step/Calmar/1e6 steps");
  if (trial && bare6 && *bare6 > 0)
    std::printf("1e6 steps: RunTrial %.0f ms, bare Step %.0f ms, ratio %.3f\n", *trial, *bare6, *trial / *bare6);
  const auto clamp6 = reporter.Time("RunClamp/Calmar/1e6 steps"),
             fused6 = reporter.Time("fused Na-K-leak/Calmar/1e6 steps");
  if (clamp6 && fused6 && *fused6 > 0)
    std::printf("1e6 steps: RunClamp %.0f ms, fused Na-K-leak loop %.0f ms, ratio %.3f (target 1.5)\n", *clamp6,
                *fused6, *clamp6 / *fused6);
  benchmark::Shutdown();
  return 0;
}
