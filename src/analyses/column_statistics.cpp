/*
 * Feeds every sample of one file column to a SignalStatistics accumulator and, given a time step,
 * converts its tau from steps into milliseconds.
 */
#include "analyses/column_statistics.h"

#include <cmath>

#include "core/error.h"
#include "io/signal_column.h"

namespace hhlab {

ColumnStatistics StatisticsOfColumn(const std::string& path, int column, const StatisticsSettings& settings,
                                    double dt) {
  // Written as a negation so that NaN fails too.
  if (!(dt >= 0) || !std::isfinite(dt)) throw InputError("the time step between samples must be 0 or more seconds");
  ColumnStatistics r{SignalStatistics(settings), std::nullopt};
  for (double x : ReadSignalColumn(path, column)) r.stats.AddSample(x);
  // 50 steps at dt 0.0001 s give 5 ms. With dt 0 there is no tau.
  if (const std::optional<double> steps = r.stats.tauSteps(); steps && dt > 0) r.tau_ms = *steps * dt * 1000;
  return r;
}

}  // namespace hhlab
