// ns per StepProcedural of every family next to the object engine's Step for
// the same family and the fused hand-written squid-axon loop. After the Google
// Benchmark table the program prints, from this run, each step's ratio to the
// fused loop and the procedural/object ratio per family.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "core/error.h"
#include "core/run_context.h"
#include "core/session_run.h"
#include "engine/object/factory.h"
#include "engine/object/presets.h"
#include "engine/procedural/currents.h"
#include "engine/procedural/prepare_run.h"
#include "engine/procedural/step.h"
#include "fused_calmar.h"
#include "timing_reporter.h"

namespace hhlab {
namespace {

constexpr int kStepsPerRun = 20000;  // 1 s of model time, then back to rest

// Input current (mA/cm^2) that makes the family fire repetitively, so that the
// benchmark walks through spikes as a real run does.
double FiringCurrent(const std::string& family) {
  if (family == "Calmar") return 0.02;
  if (family == "Lyle") return 0.003;
  if (family == "Passive") return 0.0005;
  return 0.01;
}

Session PresetSession(const std::string& family, const std::string& order) {
  Session s;
  s.NP.HH_type = family;
  s.NP.HH_order = order;
  s.NP.NaR_type = "Zastek";
  SetNrnPars(s.NP);
  s.SetDt(5e-5);
  return s;
}

// A prepared session's model, protocol, inputs and run: what a procedural
// step reads and advances.
struct Trial {
  explicit Trial(const Session& s) : m(ModelOf(s)), p(ProtocolOf(s)), in(s.SharedInputs()), run(RunOf(s)) {}
  RunContext Context() { return RunContext(m, p, *in, run); }
  Model m;
  Protocol p;
  std::shared_ptr<const Inputs> in;
  NeuronRun run;
};

void BM_Procedural(benchmark::State& state, std::string family, std::string order) {
  Session s = PresetSession(family, order);
  PrepareRun(s);
  s.run.uu = FiringCurrent(family);
  Trial trial(s);
  const RunContext c = trial.Context();
  const NeuronState rest = c.run.NV;
  const ProceduralState restProc = c.run.proc;
  int i = 0;
  for (auto _ : state) {
    if (++i == kStepsPerRun) {  // restart from rest so that the state stays physiological
      state.PauseTiming();
      c.run.NV = rest;
      c.run.proc = restProc;
      i = 1;
      state.ResumeTiming();
    }
    c.run.iStep = i;
    c.run.t = i * c.run.dt;
    StepProcedural(c);
    benchmark::DoNotOptimize(std::as_const(c.run.NV.V));  // input only: GCC 12 may overwrite an in-out operand
  }
}

void BM_Object(benchmark::State& state, std::string family, std::string order) {
  Session s = PresetSession(family, order);
  PrepareRun(s);
  auto nrn = CreateNrn(s.NP, s);
  nrn->Init();
  const double u = FiringCurrent(family);
  int i = 0;
  for (auto _ : state) {
    if (++i == kStepsPerRun) {
      state.PauseTiming();
      nrn->Init();
      i = 1;
      state.ResumeTiming();
    }
    s.run.iStep = i;
    s.run.t = i * s.run.dt;
    nrn->Step(u, 0, 0, 0, 0, 0, 0);
    benchmark::DoNotOptimize(std::as_const(nrn->S.V));  // input only: GCC 12 may overwrite an in-out operand
  }
}

void BM_FusedCalmar(benchmark::State& state) {
  Session s = PresetSession("Calmar", "1-point");
  auto nrn = CreateNrn(s.NP, s);
  nrn->Init();
  bench::FusedCalmar f{nrn->P, nrn->S, s.run.dt};
  const NeuronState rest = f.S;
  const double u = FiringCurrent("Calmar");
  int i = 0;
  for (auto _ : state) {
    if (++i == kStepsPerRun) {
      state.PauseTiming();
      f.S = rest;
      i = 1;
      state.ResumeTiming();
    }
    f.Step(u);
    benchmark::DoNotOptimize(std::as_const(f.S.V));  // input only: GCC 12 may overwrite an in-out operand
  }
}

// Where the procedural Calmar step spends its time: the family's own currents
// (slow Na, Na, K: what the fused loop computes) against the currents every
// active family carries in the procedural engine (KM, KA, KD, CaH, CaT, Ca,
// KCa, H, AHP, Bst, NaP), whose gates are integrated at zero conductance too.
void BM_CalmarOwnCurrents(benchmark::State& state) {
  Session s = PresetSession("Calmar", "1-point");
  PrepareRun(s);
  Trial trial(s);
  const RunContext c = trial.Context();
  for (auto _ : state) {
    benchmark::DoNotOptimize(ComputeINaR(c) + ComputeINA(c) + ComputeIK(c));
  }
}

void BM_CalmarCommonCurrents(benchmark::State& state) {
  Session s = PresetSession("Calmar", "1-point");
  PrepareRun(s);
  Trial trial(s);
  const RunContext c = trial.Context();
  for (auto _ : state) {
    double I = ComputeIKM(c) + ComputeIKA(c) + ComputeIKD(c) + ComputeICaH(c) + ComputeICaT(c);
    CalciumStep(c);
    I += ComputeIKCa(c) + ComputeIH(c) + ComputeIAHP(c) + ComputeIBst(c) + ComputeINaP(c);
    benchmark::DoNotOptimize(I);
  }
}

// The yardstick and the procedural step must integrate the same equations.
void CheckProceduralMatchesFused() {
  Session s = PresetSession("Calmar", "1-point");
  PrepareRun(s);
  s.run.uu = FiringCurrent("Calmar");
  Trial trial(s);
  const RunContext c = trial.Context();
  bench::FusedCalmar f{s.NP, s.NV, s.run.dt};
  for (int i = 1; i <= 4000; ++i) {
    c.run.iStep = i;
    c.run.t = i * c.run.dt;
    StepProcedural(c);
    f.Step(c.protocol.uu);
    if (std::abs(f.S.V - c.run.NV.V) > 1e-9) {
      std::fprintf(stderr, "fused loop departs from the procedural step at step %d: %g vs %g\n", i, f.S.V,
                   c.run.NV.V);
      std::exit(1);
    }
  }
}

bool ObjectEngineHas(const std::string& family) {
  Session s = PresetSession(family, "1-point");
  try {
    CreateNrn(s.NP, s);
    return true;
  } catch (const Error&) {
    return false;
  }
}

}  // namespace
}  // namespace hhlab

int main(int argc, char** argv) {
  using namespace hhlab;
  CheckProceduralMatchesFused();
  const char* families[] = {"Calmar", "Destexhe", "Migliore", "Cummins", "Chow", "Lyle", "Passive"};
  benchmark::RegisterBenchmark("fused/Calmar/1-point", BM_FusedCalmar);
  benchmark::RegisterBenchmark("currents/Calmar/own (NaR, Na, K)", BM_CalmarOwnCurrents);
  benchmark::RegisterBenchmark("currents/Calmar/common (KM..NaP, Ca)", BM_CalmarCommonCurrents);
  for (const char* order : {"1-point", "2-points"}) {
    for (const char* family : families) {
      const std::string tail = std::string(family) + "/" + order;
      benchmark::RegisterBenchmark(("procedural/" + tail).c_str(), BM_Procedural, std::string(family),
                                   std::string(order));
      if (ObjectEngineHas(family))
        benchmark::RegisterBenchmark(("object/" + tail).c_str(), BM_Object, std::string(family), std::string(order));
    }
  }
  benchmark::Initialize(&argc, argv);
  bench::TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  const auto& ns = reporter.times();
  auto fused = ns.find("fused/Calmar/1-point");
  if (fused != ns.end() && fused->second > 0) {
    std::printf("\nRatio to the fused Calmar loop, and procedural/object (same run):\n");
    std::printf("  %-22s %12s %12s %12s\n", "family/order", "procedural", "object", "proc/object");
    for (const char* order : {"1-point", "2-points"}) {
      for (const char* family : families) {
        const std::string tail = std::string(family) + "/" + order;
        auto p = ns.find("procedural/" + tail), o = ns.find("object/" + tail);
        if (p == ns.end()) continue;
        std::printf("  %-22s %12.2f", tail.c_str(), p->second / fused->second);
        if (o != ns.end()) {
          std::printf(" %12.2f %12.2f\n", o->second / fused->second, p->second / o->second);
        } else {
          std::printf(" %12s %12s\n", "-", "-");
        }
      }
    }
    for (const char* part : {"own (NaR, Na, K)", "common (KM..NaP, Ca)"}) {
      auto c = ns.find(std::string("currents/Calmar/") + part);
      if (c != ns.end()) std::printf("  Calmar currents, %-22s %6.2f\n", part, c->second / fused->second);
    }
  }
  benchmark::Shutdown();
  return 0;
}
