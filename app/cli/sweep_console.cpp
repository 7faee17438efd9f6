/*
 * Prints a sweep's progress on stderr and holds the options all sweep commands share.
 * AddSweepOptions binds the flags into a SweepCommandOptions. ConfigureSweep applies them to a
 * Session once parsing is done. SweepConsole is a RunObserver: it redraws one carriage-return line
 * as the sweep reports its fraction done, and its destructor ends that line so later output starts
 * on a fresh one.
 */
#include "sweep_console.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "core/error.h"
#include "core/number_text.h"

namespace hhlab::cli {

namespace {

// Seconds on the steady clock. Only differences are used, so the epoch does not matter and changes
// to the wall clock do not move the estimate.
double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void AddSweepOptions(CLI::App& cmd, SweepCommandOptions& o, double defaultStep) {
  AddLoadOptions(cmd, o.load, /*noiseKind=*/false);
  // Set before the option is bound, so it stays when --step is not given.
  o.step = defaultStep;
  cmd.add_option("--max", o.max, "Largest current of the sweep, pA (Iind_max; default 400)");
  cmd.add_option("--step", o.step, "Step of the current, pA (default " + FormatFixed(defaultStep, 0, 0) + ")");
  cmd.add_option("--t-end", o.t_end, "Length of each trial, s (default: the configuration's t_end)");
  cmd.add_option("--threads", o.threads, "Threads the trials run on (default: every core)")->check(CLI::NonNegativeNumber);
  cmd.add_flag("--json", o.json, "Print the table, the seed and the file as one JSON object");
}

void ConfigureSweep(Session& s, const SweepCommandOptions& o) {
  Configure(s, o.load);
  s.settings.seed = o.load.seed;
  if (o.t_end != 0) {
    // The negated comparison also rejects NaN, which fails every comparison.
    if (!(o.t_end > 0) || !std::isfinite(o.t_end)) throw InputError("--t-end must be a positive number of seconds");
    s.SetTEnd(o.t_end);
  }
  // Checked after --t-end, so a t_end shorter than one dt is refused here rather than later by the
  // run.
  if (s.run.NSteps < 1)
    throw InputError("t_end = " + FormatRoundTrip(s.run.t_end) + " s with dt = " + FormatRoundTrip(s.run.dt) +
                     " s gives no step");
}

// The one-second delay before the first line counts from construction.
SweepConsole::SweepConsole(std::string command) : command_(std::move(command)), start_(Now()) {}

SweepConsole::~SweepConsole() {
  if (shown_) std::fputs("\n", stderr);
}

void SweepConsole::Progress(double fraction, std::string_view what) {
  const double now = Now(), elapsed = now - start_;
  // The end is always shown once the line is up.
  if (elapsed < 1.0 || (now - lastShown_ < 0.25 && !(shown_ && fraction >= 1))) return;
  lastShown_ = now;
  std::string text = "hhlab " + command_ + ": " + std::string(what) + " " + FormatFixed(100 * fraction, 0, 0) + "%";
  if (fraction > 0 && fraction < 1)
    text += ", about " + FormatFixed(elapsed * (1 - fraction) / fraction, 0, 0) + " s left";
  // \r returns to the start of the line. Padding to 72 columns blanks what remains of a longer
  // earlier text.
  std::fprintf(stderr, "\r%-72s", text.c_str());
  std::fflush(stderr);
  shown_ = true;
}

}  // namespace hhlab::cli
