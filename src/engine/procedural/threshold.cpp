#include "engine/procedural/threshold.h"

#include <cmath>
#include <vector>

#include "core/family.h"
#include "core/numeric.h"
#include "io/threshold_file.h"

namespace hhlab {


std::optional<ThresholdTable> ReadThresholdTable(Session& s) {
  const Family family = FamilyOf(s.NP.HH_type) == Family::Chow ? Family::Chow : Family::Lyle;
  const std::optional<ThresholdFile> f = ReadThresholdFile(s, family);
  if (!f || f->rows.size() == 0) return std::nullopt;
  const ThresholdRows& rows = f->rows;

  // Kept rows 1..n; row 0 stays zero as the lower end of the first interval.
  std::vector<double> X(1, 0.0), Y(1, 0.0);  // threshold (mV), dV/dt (V/s)
  X.insert(X.end(), rows.threshold.begin(), rows.threshold.end());
  Y.insert(Y.end(), rows.dVdt.begin(), rows.dVdt.end());
  const size_t m = rows.last + 1;

  ThresholdTable t;
  t.step = Y[m] / (static_cast<double>(kVThIntervals) * kVThIntervals);
  if (!(t.step > 0) || !std::isfinite(t.step)) return std::nullopt;
  // x grows with k, so the first row above x never lies before the one found
  // for the previous k: the search goes on from there.
  size_t j = 1;
  for (int k = 0; k <= kVThIntervals; ++k) {
    const double x = static_cast<double>(k) * k * t.step;
    while (j < m && !(Y[j] > x)) ++j;
    const double dY = Y[j] - Y[j - 1];
    const double w = (dY <= 1e-8 || X[j - 1] == 0 || j >= m) ? 1.0 : (x - Y[j - 1]) / dY;
    t.values[k] = (1 - w) * X[j - 1] + w * X[j];
  }
  return t;
}

void LoadThresholdTable(Session& s) {
  if (std::optional<ThresholdTable> t = ReadThresholdTable(s)) {
    s.inputs().thr.ThrTable = t->values;
    s.inputs().thr.ThrTableStep = t->step;
  }
}

double VThOfdVdt(const ThresholdTables& thr, double dVdt) {
  const auto& T = thr.ThrTable;
  const double step = thr.ThrTableStep;
  const double q = std::sqrt(Max(dVdt, 0) / step);
  double r;
  if (!(step > 0) || !(q >= 1)) {
    r = T[0];
  } else if (q >= kVThIntervals) {
    r = T[kVThIntervals];
  } else {
    const int k = static_cast<int>(q);
    const double w = (dVdt - static_cast<double>(k) * k * step) / (step * ((k + 1.0) * (k + 1.0) - k * k));
    r = (1 - w) * T[k] + w * T[k + 1];
  }
  return r / 1000;
}

double ThresholdValue(const RunContext& c, double tSinceSpike, double shift, double dVdt) {
  (void)tSinceSpike;
  if (dVdt < 1e-8) return 0.1;  // no threshold while the voltage is not rising
  if (c.protocol.FixThreshold) return shift + c.protocol.FixThresholdValue / 1000;
  if (c.NP.FixThr > 0) return c.NP.FixThr;
  const double b = Max(dVdt, 1e-5);
  const Family family = c.dispatch.family;
  // Chow and Lyle read their table once one has been loaded.
  if ((family == Family::Chow || family == Family::Lyle) && c.inputs.thr.ThrTableStep > 0)
    return shift + VThOfdVdt(c.inputs.thr, b);
  return (1000 * shift + ExpClamp(0.457625 * std::log(b) + 1.96531) + 7.52) / 1000;
}

}  // namespace hhlab
