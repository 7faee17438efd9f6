// ns per Step of the object engine's neurons next to the fused hand-written
// squid-axon loop. After the Google Benchmark table the program prints the
// ratio engine/fused for the Calmar "1-point" step, measured in this run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "engine/object/factory.h"
#include "engine/object/presets.h"
#include "fused_calmar.h"

namespace hhlab {
namespace {

// A resting neuron of the family, with a current that makes the active ones
// fire, so that the benchmark walks through spikes as a real run does.
struct Bed {
  explicit Bed(const std::string& family, const std::string& order) {
    s.NP.HH_type = family;
    s.NP.HH_order = order;
    s.NP.NaR_type = "Zastek";
    SetNrnPars(s.NP);
    s.SetDt(5e-5);
    nrn = CreateNrn(s.NP, s);
    nrn->Init();
  }
  Session s;
  std::unique_ptr<TNeuron> nrn;
};

constexpr double kIinj = 0.02;  // mA/cm^2: repetitive firing of the squid axon
constexpr int kStepsPerRun = 20000;  // 1 s of model time

std::map<std::string, double>& NsPerStep() {
  static std::map<std::string, double> results;
  return results;
}

void BM_ObjectStep(benchmark::State& state, std::string family, std::string order) {
  Bed bed(family, order);
  TNeuron& nrn = *bed.nrn;
  int i = 0;
  for (auto _ : state) {
    if (++i == kStepsPerRun) {  // restart from rest so that the state stays physiological
      state.PauseTiming();
      nrn.Init();
      i = 0;
      state.ResumeTiming();
    }
    bed.s.run.t = i * bed.s.run.dt;
    nrn.Step(0, 0, 0, 0, 0, kIinj, 0);
    benchmark::DoNotOptimize(nrn.S.V);
  }
}

void BM_FusedCalmar(benchmark::State& state) {
  Bed bed("Calmar", "1-point");
  bench::FusedCalmar f{bed.nrn->P, bed.nrn->S, bed.s.run.dt};
  const NeuronState rest = f.S;
  int i = 0;
  for (auto _ : state) {
    if (++i == kStepsPerRun) {
      state.PauseTiming();
      f.S = rest;
      i = 0;
      state.ResumeTiming();
    }
    f.Step(kIinj);
    benchmark::DoNotOptimize(f.S.V);
  }
}

// The yardstick must integrate the same equations as the engine.
void CheckFusedMatchesEngine() {
  Bed bed("Calmar", "1-point");
  bench::FusedCalmar f{bed.nrn->P, bed.nrn->S, bed.s.run.dt};
  for (int i = 1; i <= 4000; ++i) {
    bed.s.run.t = i * bed.s.run.dt;
    bed.nrn->Step(0, 0, 0, 0, 0, kIinj, 0);
    f.Step(kIinj);
    if (std::abs(f.S.V - bed.nrn->S.V) > 1e-9) {
      std::fprintf(stderr, "fused loop departs from the engine at step %d: %g vs %g\n", i, f.S.V,
                   bed.nrn->S.V);
      std::exit(1);
    }
  }
}

// Collects real time per iteration of every benchmark for the ratio lines.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.iterations > 0) NsPerStep()[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace
}  // namespace hhlab

int main(int argc, char** argv) {
  using namespace hhlab;
  CheckFusedMatchesEngine();
  benchmark::RegisterBenchmark("fused/Calmar/1-point", BM_FusedCalmar);
  for (const char* order : {"1-point", "2-points"}) {
    for (const char* family : {"Calmar", "Passive"}) {
      const std::string name = std::string("object/") + family + "/" + order;
      benchmark::RegisterBenchmark(name.c_str(), BM_ObjectStep, std::string(family), std::string(order));
    }
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& ns = NsPerStep();
  auto fused = ns.find("fused/Calmar/1-point");
  if (fused != ns.end() && fused->second > 0) {
    std::printf("\nRatio to the fused Calmar loop (same run):\n");
    for (const auto& [name, t] : ns)
      if (name.rfind("object/", 0) == 0) std::printf("  %-32s %6.2f\n", name.c_str(), t / fused->second);
  }
  benchmark::Shutdown();
  return 0;
}
