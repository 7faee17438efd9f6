// The command line's side of a sweep: the progress line on stderr, with the
// points done and an estimate of the time left, and the options every sweep
// command shares.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

#include "cli_common.h"
#include "core/observer.h"

namespace hhlab::cli {

struct SweepCommandOptions {
  LoadOptions load;
  double max = 400;    // pA
  double step = 0;     // pA; 0 = the command's default
  double t_end = 0;    // s; 0 = the configuration's t_end
  int threads = 0;     // 0 = every core
  bool json = false;
};

// --max, --step, --t-end, --threads, --json, and the loading options.
void AddSweepOptions(CLI::App& cmd, SweepCommandOptions& o, double defaultStep);

// Configure, then --t-end; throws an input Error for a t_end that gives no step.
void ConfigureSweep(Session& s, const SweepCommandOptions& o);

class SweepConsole : public RunObserver {
 public:
  explicit SweepConsole(std::string command);
  ~SweepConsole() override;
  // Shown once the sweep has taken about a second, at most four times a second.
  void Progress(double fraction, std::string_view what) override;

 private:
  std::string command_;
  double start_;
  double lastShown_ = -1;
  bool shown_ = false;
};

}  // namespace hhlab::cli
