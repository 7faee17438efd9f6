// hhlab stats: the statistics of one column of a column file (an hhlab
// output or a recording exported as text): mean, dispersion, histogram,
// autocorrelation and correlation time, as the statistics window shows them.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <optional>

#include "analyses/signal_statistics.h"
#include "cli_common.h"
#include "commands.h"
#include "core/error.h"
#include "core/number_text.h"
#include "io/signal_column.h"

namespace hhlab::cli {

namespace {

// A dt of 0 means none was given, so lags and tau stay in steps; unset min and max let the
// histogram span the signal.
struct StatsOptions {
  std::string file;
  int column = 1;
  double dt = 0;  // s; 0 = not given: lags and tau in steps
  std::optional<double> min, max;
  int bins = 30;
  int lag = 1000;
  bool json = false;
};

std::string NumberOrNull(const std::optional<double>& v) { return v ? JsonNumber(*v) : "null"; }

int Run(const StatsOptions& o) {
  // Rejects negative, NaN and infinite values; 0 passes, since it means no dt was given.
  if (o.dt < 0 || !std::isfinite(o.dt)) throw InputError("--dt must be a positive number of seconds");
  const std::vector<double> x = ReadSignalColumn(o.file, o.column);
  StatisticsSettings set;
  // Without a range the histogram spans the signal.
  const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
  // Each end falls back on its own, so giving only --min still takes the upper end from the
  // largest value.
  set.min = o.min.value_or(*lo);
  set.max = o.max.value_or(*hi);
  // Widened only when neither end was given and every value is equal: a signal of all 2.0 gets the
  // range [1.5, 2.5], so the histogram has a non-empty span.
  if (!o.min && !o.max && !(set.min < set.max)) {  // a constant signal: one unit around it
    set.min -= 0.5;
    set.max += 0.5;
  }
  set.bins = o.bins;
  set.nt_corr = o.lag;
  SignalStatistics st(set);
  for (double v : x) st.AddSample(v);

  // tauSteps is empty when no correlation time could be found; then tau_ms stays empty too.
  const std::optional<double> tauSteps = st.tauSteps();
  std::optional<double> tau_ms;
  // Steps become milliseconds through dt in seconds: 50 steps at dt 1e-4 s give 50 * 1e-4 * 1000 =
  // 5 ms.
  if (tauSteps && o.dt > 0) tau_ms = *tauSteps * o.dt * 1000;
  // One relative height per histogram bin, indexed like histogram() and binStart.
  const std::vector<double> h = st.relativeHeights();
  if (o.json) {
    std::cout << "{\"file\":" << JsonString(o.file) << ",\"column\":" << o.column << ",\"samples\":" << st.samples()
              << ",\"mean\":" << JsonNumber(st.mean()) << ",\"dispersion\":" << JsonNumber(st.dispersion())
              << ",\"variance\":" << JsonNumber(st.variance()) << ",\"hasVariance\":" << (st.hasVariance() ? "true" : "false")
              << ",\"dt\":" << (o.dt > 0 ? JsonNumber(o.dt) : "null") << ",\"tau_steps\":" << NumberOrNull(tauSteps)
              << ",\"tau_ms\":" << NumberOrNull(tau_ms) << ",\"histogram\":{\"min\":" << JsonNumber(set.min)
              << ",\"max\":" << JsonNumber(set.max) << ",\"inRange\":" << st.inRange() << ",\"counts\":[";
    for (size_t k = 0; k < st.histogram().size(); ++k) std::cout << (k ? "," : "") << st.histogram()[k];
    std::cout << "],\"heights\":[";
    for (size_t k = 0; k < h.size(); ++k) std::cout << (k ? "," : "") << JsonNumber(h[k]);
    std::cout << "]},\"autocorrelation\":";
    const std::vector<double> rho = st.autocorrelation();
    // An empty autocorrelation is printed as null, not as an empty array.
    if (rho.empty()) {
      std::cout << "null";
    } else {
      std::cout << "[";
      for (size_t k = 0; k < rho.size(); ++k) std::cout << (k ? "," : "") << JsonNumber(rho[k]);
      std::cout << "]";
    }
    std::cout << "}\n";
    return 0;
  }
  std::cout << "samples " << st.samples() << "\n Mean = " << FormatFixed(st.mean(), 9, 2)
            << "\n Dispersion = " << FormatFixed(st.dispersion(), 9, 2) << "\n tau = ";
  // The cases are tried in order: no variance, then no tau, then tau in ms when dt was given, else
  // in steps.
  if (!st.hasVariance())
    std::cout << "        - (no variance: a constant signal)\n";
  else if (!tauSteps)
    std::cout << "        - (fewer than " << st.lag() + kTauAfterLag + 1 << " samples beyond the first " << st.lag()
              << ", or no decay at two steps)\n";
  else if (tau_ms)
    std::cout << FormatFixed(*tau_ms, 9, 2) << " ms\n";
  else
    std::cout << FormatFixed(*tauSteps, 9, 2) << " steps (--dt gives ms)\n";
  std::cout << "histogram   " << st.inRange() << " of " << st.samples() << " samples in [" << FormatRoundTrip(set.min)
            << ", " << FormatRoundTrip(set.max) << "]\n      from     share\n";
  // One line per bin: where the bin starts and its share of the samples.
  for (int32_t k = 0; k < set.bins; ++k)
    std::cout << FormatFixed(st.binStart(k), 10, 3) << FormatFixed(h[static_cast<size_t>(k)], 10, 5) << "\n";
  return 0;
}

}  // namespace

void AddStatsCommand(CLI::App& app, std::function<int()>& action) {
  // The options sit in a shared_ptr so that the stored action still reads the parsed values after
  // this function returns.
  auto o = std::make_shared<StatsOptions>();
  CLI::App* cmd = app.add_subcommand(
      "stats", "Statistics of one column of a column file: mean, dispersion, histogram, autocorrelation and its "
               "correlation time tau");
  cmd->add_option("FILE", o->file, "Column file: numbers separated by blanks, tabs, commas or semicolons")->required();
  cmd->add_option("--column", o->column, "Column to summarise, counted from 1 (default 1)");
  cmd->add_option("--dt", o->dt, "Time between samples, s: tau in ms (default: tau in steps)");
  cmd->add_option("--min", o->min, "Lower end of the histogram (default: the smallest value)");
  cmd->add_option("--max", o->max, "Upper end of the histogram (default: the largest value)");
  cmd->add_option("--bins", o->bins, "Histogram intervals (n_intervals; default 30)");
  cmd->add_option("--lag", o->lag, "Largest lag of the autocorrelation, steps (nt_corr; default 1000, at most 4000)");
  cmd->add_flag("--json", o->json, "Print everything, with the histogram and the autocorrelation, as one JSON object");
  cmd->callback([o, &action] { action = [o] { return Run(*o); }; });
}

}  // namespace hhlab::cli
