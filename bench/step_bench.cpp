// ns per Step of the object engine's neurons next to fused hand-written loops
// of the same equations: every family in "1-point" and "2-points" against its
// own fused loop of the same order, the threshold neuron and the LIF neuron.
// After the Google Benchmark table the program prints, measured in this run,
// the ratio of each family's step to its fused loop (targets: 1.2 for Calmar
// and Migliore, 1.5 for the others) and of every step to the fused Calmar
// "1-point" step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

#include "core/session_run.h"
#include "engine/object/factory.h"
#include "engine/object/presets.h"
#include "engine/object/channels_lyle.h"
#include "fused_calmar.h"
#include "fused_families.h"
#include "timing_reporter.h"

namespace hhlab {
namespace {

// Which neuron a benchmark steps.
enum class Kind { CondBased, Threshold, LIF };

// Folder holding the threshold table the threshold and LIF neurons read;
// set by main for the length of the program.
std::string& TableDir() {
  static std::string dir;
  return dir;
}

// A threshold table of the kind the threshold analysis writes: threshold
// 8 mV above rest at slow depolarisation, rising with dV/dt.
void WriteThresholdTable(const std::string& dir) {
  std::ofstream out(std::filesystem::path(dir) / "set_VTh(dVdt)_Lyle.dat");
  for (int r = 1; r <= 200; ++r) {
    const double dVdt = 0.5 * (r - 1);  // V/s
    out << r << " " << 3 + 0.01 * r << " 0 " << r << " " << 8 + 6 * std::sqrt(dVdt) << " " << dVdt << "\n";
  }
}

// A resting neuron with a current that makes it fire, so that the benchmark
// walks through spikes as a real run does.
struct Bed {
  Bed(const std::string& family, const std::string& order, Kind kind = Kind::CondBased) {
    s.NP.HH_type = family;
    s.NP.HH_order = order;
    s.NP.NaR_type = "Zastek";
    s.NP.ThrModel = kind == Kind::Threshold;
    s.NP.LIF_model = kind == Kind::LIF;
    SetNrnPars(s.NP);
    if (kind == Kind::LIF) {
      s.NP.VL = s.NP.Vrest;
      s.NP.tau_abs = 0.002;
    }
    s.workDir = TableDir();
    s.SetDt(5e-5);
    // As the trial driver steps it: on a run's clock with the inputs' tables.
    LoadNeuronTables(s, s.NP);
    run = RunOf(s);
    nrn = CreateNrn(s.NP, run, std::as_const(s).inputs());
    // Twice: the first Init solves the resting potential but leaves the
    // dendrite at the record's Vrest; from the second on, both compartments
    // start at the solved rest, as at every restart of BM_ObjectStep.
    nrn->Init();
    nrn->Init();
  }
  Session s;
  NeuronRun run;
  std::unique_ptr<TNeuron> nrn;
};

// Keeps the step's result alive through the input-only form of
// DoNotOptimize. The in-out form ("+m,r" operand) lets GCC 12 store a stale
// register into the variable after the asm: the fused loops' V was overwritten
// with dt after every step, so they timed a neuron held at +0.05 mV.
inline void KeepV(const double& V) { benchmark::DoNotOptimize(V); }

// V at the end of each benchmark by family/order, engine step and fused loop
// apart: with --steps both must end on the same V.
struct EndV {
  std::map<std::string, double> object, fused;
};
EndV& FinalV() {
  static EndV V;
  return V;
}

constexpr double kIinj = 0.02;  // mA/cm^2: repetitive firing of the squid axon
constexpr int kStepsPerRun = 20000;  // 1 s of model time

// Injected current (mA/cm^2) inside each family's range of repetitive firing
// (Destexhe fires once and rests depolarised; Passive only depolarises).
double DriveOf(const std::string& family) {
  static const std::map<std::string, double> drive{
      {"Calmar", 0.02}, {"Destexhe", 0.005}, {"Migliore", 0.002}, {"Cummins", 0.01},
      {"Chow", 0.005},  {"Lyle", 0.002},     {"Passive", 0.002}};
  return drive.at(family);
}

void BM_ObjectStep(benchmark::State& state, std::string family, std::string order, Kind kind,
                   double Iinj) {
  Bed bed(family, order, kind);
  TNeuron& nrn = *bed.nrn;
  int i = 0;
  long n = 0;  // the clock runs on across restarts: the LIF neuron keeps its last spike time
  for (auto _ : state) {
    if (++i == kStepsPerRun) {  // restart from rest so that the state stays physiological
      state.PauseTiming();
      nrn.Init();
      i = 0;
      state.ResumeTiming();
    }
    bed.run.t = ++n * bed.run.dt;
    // The step the run driver takes when there is no synaptic-type input.
    nrn.StepInjected(Iinj, 0);
    KeepV(nrn.S.V);
  }
  if (kind == Kind::CondBased) FinalV().object[family + "/" + order] = nrn.S.V;
}

// One fused step, kept out of line as the engine's Step is behind its virtual
// call: the loops below pay one call per step on either side, and callgrind
// counts each side's instructions per step by function (step_instructions.sh).
template <class Fused, Compartments order>
[[gnu::noinline]] void FusedStep(Fused& f, double Iinj) {
  f.template Step<order>(Iinj);
}

// A fused loop of the family seeded with the engine neuron's record and
// resting state, restarted from rest as BM_ObjectStep restarts.
template <class Fused, Compartments order>
void TimeFused(benchmark::State& state, const std::string& tail, Fused f, double Iinj) {
  const Fused rest = f;  // with the state a family keeps outside the record (Lyle's Na)
  int i = 0;
  for (auto _ : state) {
    if (++i == kStepsPerRun) {
      state.PauseTiming();
      f = rest;
      i = 0;
      state.ResumeTiming();
    }
    FusedStep<Fused, order>(f, Iinj);
    KeepV(f.S.V);
  }
  FinalV().fused[tail] = f.S.V;
}

template <Compartments order>
void BM_Fused(benchmark::State& state, std::string family) {
  const double Iinj = DriveOf(family);
  const std::string tail = family + (order == Compartments::OnePoint ? "/1-point" : "/2-points");
  Bed bed(family, order == Compartments::OnePoint ? "1-point" : "2-points");
  const NeuronProperties& P = bed.nrn->P;
  const NeuronState& S = bed.nrn->S;
  const double dt = bed.run.dt;
  if (family == "Calmar") return TimeFused<bench::FusedCalmar, order>(state, tail, {P, S, dt}, Iinj);
  if (family == "Destexhe") return TimeFused<bench::FusedDestexhe, order>(state, tail, {P, S, dt}, Iinj);
  if (family == "Migliore") return TimeFused<bench::FusedMigliore, order>(state, tail, {P, S, dt}, Iinj);
  if (family == "Cummins") return TimeFused<bench::FusedCummins, order>(state, tail, {P, S, dt}, Iinj);
  if (family == "Chow") return TimeFused<bench::FusedChow, order>(state, tail, {P, S, dt}, Iinj);
  if (family == "Passive") return TimeFused<bench::FusedPassive, order>(state, tail, {P, S, dt}, Iinj);
  const auto& na = static_cast<const TLyleNa&>(dynamic_cast<TCondBasedNrn&>(*bed.nrn).Channel(kSlotNa));
  TimeFused<bench::FusedLyle, order>(state, tail, {P, S, dt, na.Occupancy()}, Iinj);
}

// The yardstick must integrate the same equations as the engine.
void CheckFusedMatchesEngine() {
  Bed bed("Calmar", "1-point");
  bench::FusedCalmar f{bed.nrn->P, bed.nrn->S, bed.run.dt};
  for (int i = 1; i <= 4000; ++i) {
    bed.run.t = i * bed.run.dt;
    bed.nrn->Step(0, 0, 0, 0, 0, kIinj, 0);
    f.Step(kIinj);
    if (std::abs(f.S.V - bed.nrn->S.V) > 1e-9) {
      std::fprintf(stderr, "fused loop departs from the engine at step %d: %g vs %g\n", i, f.S.V,
                   bed.nrn->S.V);
      std::exit(1);
    }
  }
}

}  // namespace
}  // namespace hhlab

int main(int argc, char** argv) {
  using namespace hhlab;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("hhlab_step_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  TableDir() = dir.string();
  WriteThresholdTable(TableDir());

  // --steps=N: every benchmark runs exactly N steps, so that an engine step
  // and its fused loop walk the same trajectory (step_instructions.sh).
  long steps = 0;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--steps=", 0) == 0)
      steps = std::stol(arg.substr(8));
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  std::vector<benchmark::internal::Benchmark*> registered;
  const auto add = [&](const std::string& name, auto&&... args) {
    registered.push_back(benchmark::RegisterBenchmark(name.c_str(), args...));
  };

  CheckFusedMatchesEngine();
  const char* const families[] = {"Calmar", "Destexhe", "Migliore", "Cummins", "Chow", "Lyle", "Passive"};
  for (const char* order : {"1-point", "2-points"}) {
    for (const char* family : families) {
      // Engine and yardstick side by side, so that both see the same load.
      const std::string tail = std::string(family) + "/" + order;
      if (std::string(order) == "1-point")
        add("fused/" + tail, BM_Fused<Compartments::OnePoint>, std::string(family));
      else
        add("fused/" + tail, BM_Fused<Compartments::TwoPoints>, std::string(family));
      add("object/" + tail, BM_ObjectStep, std::string(family), std::string(order), Kind::CondBased,
          DriveOf(family));
    }
    // The threshold and LIF neurons with the Lyle threshold table.
    add(std::string("object/threshold-Lyle/") + order, BM_ObjectStep, std::string("Lyle"), std::string(order),
        Kind::Threshold, 0.002);
  }
  add("object/LIF-Lyle", BM_ObjectStep, std::string("Lyle"), std::string("1-point"), Kind::LIF, 0.005);
  if (steps > 0)
    for (benchmark::internal::Benchmark* b : registered) b->Iterations(steps);
  benchmark::Initialize(&argc, argv);
  bench::TimingReporter reporter(/*cpuTime=*/true);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The median of the repetitions where --benchmark_repetitions asked for them.
  std::map<std::string, double> ns;
  for (const auto& [name, t] : reporter.times())
    if (name.find('_') == std::string::npos)
      ns[name.substr(0, name.find("/iterations:"))] = reporter.Time(name).value_or(t);
  // Both sides walked the same steps: a departure means the yardstick does
  // not integrate the engine's equations, the timing loop broke it, or a
  // restart from rest left the two sides in different states.
  if (steps > 0) {
    for (const auto& [tail, V] : FinalV().fused) {
      const auto object = FinalV().object.find(tail);
      if (object != FinalV().object.end() && !(std::abs(object->second - V) <= 1e-9)) {
        std::fprintf(stderr, "fused/%s ends at V = %.9g, its engine step at %.9g\n", tail.c_str(), V,
                     object->second);
      }
    }
  }
  std::printf("\nEach family's step against its own fused loop (same run):\n");
  for (const char* order : {"1-point", "2-points"}) {
    for (const char* family : families) {
      const std::string tail = std::string(family) + "/" + order;
      const auto object = ns.find("object/" + tail), own = ns.find("fused/" + tail);
      if (object != ns.end() && own != ns.end() && own->second > 0)
        std::printf("  %-20s %7.1f ns %7.1f ns  %6.2f\n", tail.c_str(), object->second, own->second,
                    object->second / own->second);
    }
  }
  auto fused = ns.find("fused/Calmar/1-point");
  if (fused != ns.end() && fused->second > 0) {
    std::printf("\nRatio to the fused Calmar loop (same run):\n");
    for (const auto& [name, t] : ns)
      if (name.rfind("object/", 0) == 0) std::printf("  %-32s %6.2f\n", name.c_str(), t / fused->second);
  }
  benchmark::Shutdown();
  std::filesystem::remove_all(dir);
  return 0;
}
