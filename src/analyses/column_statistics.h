// The statistics of one column of a column file, as the statistics window
// and `hhlab stats` show them for a recording.
#pragma once

#include <optional>
#include <string>

#include "analyses/signal_statistics.h"

namespace hhlab {

struct ColumnStatistics {
  SignalStatistics stats;
  std::optional<double> tau_ms;  // with a time step; none as SignalStatistics::tauSteps
};

// Every value of column `column` (1-based) of the file fed in order to an
// accumulator with the settings; dt (s) between samples gives tau in ms (0:
// none). Throws the reader's errors (io/signal_column.h) and an input Error
// for settings that cannot work or a negative or non-finite dt.
ColumnStatistics StatisticsOfColumn(const std::string& path, int column, const StatisticsSettings& settings,
                                    double dt);

}  // namespace hhlab
