// Spike threshold of the threshold and integrate-and-fire models of the
// procedural engine: the threshold-versus-dV/dt table read from the file the
// threshold analysis writes, and the threshold function.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/run_context.h"
#include "core/session.h"
#include "core/threshold_tables.h"

namespace hhlab {

// Threshold (mV) at dV/dt = k^2 step (V/s), k = 0..200.
struct ThresholdTable {
  std::array<double, kVThIntervals + 1> values{};
  double step = 0;  // V/s
};

// The table of "set_VTh(dVdt)_Chow.dat" for the Chow family, else of
// "set_VTh(dVdt)_Lyle.dat", read by ReadThresholdFile (io/threshold_file.h:
// the working folder first, then the shipped data folder; skipped lines are
// noted in the messages log). No table (nullopt) when the file does not
// exist, keeps no row, or gives no positive dV/dt range. Throws an I/O Error
// when the file exists but cannot be read.
std::optional<ThresholdTable> ReadThresholdTable(Session& s);

// ReadThresholdTable into ThrTable and ThrTableStep; a missing or unusable
// file leaves them as they were.
void LoadThresholdTable(Session& s);

// Threshold (V) at dVdt (V/s) by interpolation in the squared abscissa of
// ThrTable; the end values outside it. Needs ThrTableStep > 0 (otherwise the
// table's first value).
double VThOfdVdt(const ThresholdTables& thr, double dVdt);
double VThOfdVdt(const Session& s, double dVdt);

// Threshold above Vrest (V) at the rate of rise dVdt (V/s): 0.1 V while V is
// not rising; the "Fix Threshold" value or FixThr when set; the table for
// Chow and Lyle (the family resolved by PrepareRun) once one has been loaded;
// otherwise the generic power law 7.52 + e^1.96531 dVdt^0.457625 mV above the
// shift (V).
// tSinceSpike (s) is not used.
double ThresholdValue(const RunContext& c, double tSinceSpike, double shift, double dVdt);
double ThresholdValue(const Session& s, double tSinceSpike, double shift, double dVdt);

}  // namespace hhlab
