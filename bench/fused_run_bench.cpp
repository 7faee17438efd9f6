// The floor of a whole run: the fused Na-K-leak loop of the squid axon
// (fused_calmar.h) over the run that `hhlab run` makes of a parameter file
// and --set assignments, timed alone (rest relaxation and steps, no process
// start, no loading). bench/neuron_compare.sh prints NEURON's time over it:
// the ratio the present equations allow at best. Prints one line:
// "seconds SECONDS spikes N steps N".
// Usage: fused_run_bench PARAM_FILE [KEY=VALUE ...]
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "core/error.h"
#include "core/session.h"
#include "fused_calmar.h"
#include "io/configuration_file.h"
#include "io/param_set.h"
#include "workbench/session_start.h"

int main(int argc, char** argv) {
  using namespace hhlab;
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PARAM_FILE [KEY=VALUE ...]\n", argv[0]);
    return 2;
  }
  try {
    Session s;
    const std::string cwd = std::filesystem::current_path().string();
    StartSession(s, cwd, cwd);
    LoadConfigurationFile(s, std::filesystem::absolute(argv[1]).string(), cwd);
    for (int i = 2; i < argc; ++i) SetParameterAssignment(s, argv[i]);
    const double Iinj = s.run.Iind / (s.NP.Square * 1e9);  // a step over the whole run
    bench::FusedCalmarNaK f{s.NP, {}, s.run.dt};
    const auto start = std::chrono::steady_clock::now();
    const int spikes = f.Run(s.run.NSteps, Iinj, s.meas.SpikeLevel);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("seconds %.6f spikes %d steps %d\n", took.count(), spikes, s.run.NSteps);
    return f.S.V == f.S.V ? 0 : 1;
  } catch (const Error& e) {
    std::fprintf(stderr, "%s\n", e.message().c_str());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
