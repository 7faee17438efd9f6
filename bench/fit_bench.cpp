// Fitting cost on the built-in configuration: one objective evaluation (a run
// of every one of the ten samples) and the whole default fit (the twelve
// slow-Na coefficients from their built-in start) in ms.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "fit/fit_table.h"
#include "workbench/session_start.h"
#include "fit/simplex.h"

namespace hhlab {
namespace {

Session BuiltIn() {
  Session s;
  StartSession(s, std::filesystem::temp_directory_path().string());
  ReadFitMarks(s);
  GatherFitVector(s);
  return s;
}

void BM_ObjectiveEvaluation(benchmark::State& state) {
  Session s = BuiltIn();
  const FitPoint start = s.fit.FitVec;
  for (auto _ : state) benchmark::DoNotOptimize(FitObjective(s, start));
}

void BM_DefaultFit(benchmark::State& state) {
  int evaluations = 0;
  for (auto _ : state) {
    Session s = BuiltIn();
    SimplexFit(s);
    evaluations = s.fit.nfunk;
  }
  state.counters["evaluations"] = evaluations;
}

BENCHMARK(BM_ObjectiveEvaluation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DefaultFit)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace hhlab

BENCHMARK_MAIN();
