/*
 * Builds and reads the dynamic spike-threshold tables. LoadVThTable resamples a threshold file
 * onto the abscissae j^2 step, and EnsureVThTable loads a family's table only while it is not
 * loaded. VThOf inverts that spacing to interpolate the table at a given dV/dt. VThreshold and
 * ThreshOfState wrap VThOf with the property overrides (FixThr, ThrShift) and the case of a
 * voltage that is not rising. All of them read only the session's ThresholdTables, so an unloaded
 * table reads as 0.
 */
#include "engine/object/threshold_o.h"

#include <cmath>
#include <optional>
#include <vector>

#include "core/numeric.h"
#include "io/threshold_file.h"

namespace hhlab {


int VThTableIndex(Family family) {
  switch (family) {
    case Family::Lyle: return 1;
    case Family::Chow: return 2;
    default: return 0;
  }
}

const char* VThFileName(int k) {
  return k == 2 ? "set_VTh(dVdt)_Chow.dat" : "set_VTh(dVdt)_Lyle.dat";
}

bool LoadVThTable(Session& s, int k) {
  if (k != 1 && k != 2) return false;
  const std::optional<ThresholdFile> f = ReadThresholdFile(s, k == 1 ? Family::Lyle : Family::Chow);
  if (!f) return false;
  const ThresholdRows& t = f->rows;
  const int NVTh = kVThIntervals;
  // step makes the last abscissa NVTh^2 step equal the dV/dt of the last usable row; for example,
  // a last dV/dt of 200 V/s with NVTh = 10 gives step 2 and abscissae 0, 2, 8, ..., 200.
  const double step = t.size() > 0 ? t.dVdt[t.last] / (NVTh * NVTh) : 0.0;
  if (t.size() == 0 || !(step > 0) || !std::isfinite(step)) {
    s.Log(Memo::Messages, f->path + ": no usable row (column 2 > 0 and a positive dV/dt in column 6 at the row of "
                                    "the largest column 4); the threshold table is not loaded");
    return false;
  }

  ThresholdTables& thr = s.inputs().thr;
  auto& table = thr.VThTable[k];
  const std::vector<double>& X = t.dVdt;
  const std::vector<double>& Y = t.threshold;
  // The squared spacing puts most nodes where dV/dt is small.
  for (int j = 0; j <= NVTh; ++j) {
    const double x = static_cast<double>(j) * j * step;
    if (t.size() == 1) {  // a single row: a constant threshold
      table[j] = Y[0];
      continue;
    }
    // The first row b >= 1 beyond x, at most the last usable one.
    size_t b = 1;
    while (b < t.last && X[b] <= x) ++b;
    // By default the entry takes Y[b] whole; it is interpolated only when the rows are distinct,
    // Y[b-1] is nonzero, b is below the last row and x lies beyond X[b-1].
    double w = 1;
    if (X[b] - X[b - 1] > 1e-8 && Y[b - 1] != 0 && b < t.last && X[b - 1] < x)
      w = (x - X[b - 1]) / (X[b] - X[b - 1]);
    table[j] = (1 - w) * Y[b - 1] + w * Y[b];
  }
  thr.NVTh = NVTh;
  thr.VThStep[k] = step;
  thr.VThTmin[k] = t.tMin;
  // The flag is set only after the values and the step are stored, so a failed load leaves it
  // unset.
  thr.VThLoaded[k] = 1;
  return true;
}

void EnsureVThTable(Session& s, Family family) {
  const int k = VThTableIndex(family);
  // A failed load leaves VThLoaded[k] unset, so the next call tries the file again.
  if (k != 0 && s.inputs().thr.VThLoaded[k] != 1) LoadVThTable(s, k);
}

double VThOf(const ThresholdTables& thr, Family family, double dVdt, double tsince) {
  const int k = VThTableIndex(family);
  if (k == 0) return 0.01;
  double g = 0;  // an unloaded table reads as zero
  if (thr.VThLoaded[k] == 1) {
    const auto& table = thr.VThTable[k];
    const double s = thr.VThStep[k];
    const int n = thr.NVTh;
    // e inverts x = e^2 s into a fractional index; with s = 2 and dVdt = 50 V/s, e = 5 and
    // table[5] is read.
    double e = std::sqrt(Max(dVdt, 0) / s);
    if (!(e <= 64000)) e = n;  // also catches a NaN rate of rise
    const int f = static_cast<int>(e);
    if (f <= 0) {
      g = table[0];
    } else if (f >= n) {
      g = table[n];
    } else {
      // Linear in dV/dt between the squared abscissae f^2 s and (f + 1)^2 s.
      const double o = (dVdt - static_cast<double>(f) * f * s) / (s * (2.0 * f + 1.0));
      g = (1 - o) * table[f] + o * table[f + 1];
    }
  }
  if (tsince < thr.VThTmin[k]) g = 50;  // too soon after a spike: no second spike
  // The table holds mV; the result is in V.
  return g / 1000.0;
}

double VThreshold(const ThresholdTables& thr, Family family, const NeuronProperties& P, double dVdt,
                  double tsince) {
  // A positive FixThr bypasses both the table and ThrShift.
  if (P.FixThr > 0) return P.FixThr;
  return VThOf(thr, family, Max(dVdt, 1e-5), tsince) + P.ThrShift;
}

double ThreshOfState(const ThresholdTables& thr, Family family, const NeuronProperties& P,
                     double dVdt, double tsince) {
  // Below 1e-8 V/s the table is not consulted at all, so the 1e-5 floor in VThreshold only applies
  // to rates between the two bounds.
  if (dVdt < 1e-8) return 0.1;
  return VThreshold(thr, family, P, dVdt, tsince);
}

}  // namespace hhlab
