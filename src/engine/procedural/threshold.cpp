#include "engine/procedural/threshold.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/family.h"
#include "core/number_text.h"
#include "core/numeric.h"

namespace hhlab {

namespace {

// The first six blank-separated fields of a line as finite numbers, read
// with "." as decimal point whatever the user's locale.
bool SixNumbers(std::string_view line, std::array<double, 6>& c) {
  constexpr std::string_view kBlanks = " \t\r\v\f";
  size_t pos = line.find_first_not_of(kBlanks);
  for (double& value : c) {
    if (pos == std::string_view::npos) return false;
    const size_t end = line.find_first_of(kBlanks, pos);
    const std::optional<double> v = ParseDouble(line.substr(pos, end == std::string_view::npos ? end : end - pos));
    if (!v) return false;
    value = *v;
    pos = end == std::string_view::npos ? end : line.find_first_not_of(kBlanks, end);
  }
  return true;
}

}  // namespace

std::string ThresholdFileName(const NeuronProperties& P) {
  return FamilyOf(P.HH_type) == Family::Chow ? "set_VTh(dVdt)_Chow.dat" : "set_VTh(dVdt)_Lyle.dat";
}

std::optional<ThresholdTable> ReadThresholdTable(const Session& s) {
  const std::string path = s.PathInWorkDir(ThresholdFileName(s.NP));
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return std::nullopt;
  if (!std::filesystem::is_regular_file(path, ec)) throw IOError("the threshold table is not a file", path);
  std::ifstream in(path);
  if (!in) throw IOError("cannot open the threshold table", path);

  // Kept rows 1..n; row 0 stays zero as the lower end of the first interval.
  std::vector<double> X(1, 0.0), Y(1, 0.0);  // threshold (mV), dV/dt (V/s)
  int m = 0;
  double largest = 0;
  std::string line;
  std::array<double, 6> c{};
  while (static_cast<int>(X.size()) <= kVThMaxRows && std::getline(in, line)) {
    if (!SixNumbers(line, c) || !(c[1] > 0)) continue;
    X.push_back(c[4]);
    Y.push_back(c[5]);
    const int i = static_cast<int>(X.size()) - 1;
    if (m == 0 || c[3] >= largest) {
      m = i;
      largest = c[3];
    }
  }
  if (in.bad()) throw IOError("read error in the threshold table", path);
  if (m == 0) return std::nullopt;

  ThresholdTable t;
  t.step = Y[m] / (static_cast<double>(kVThIntervals) * kVThIntervals);
  if (!(t.step > 0) || !std::isfinite(t.step)) return std::nullopt;
  for (int k = 0; k <= kVThIntervals; ++k) {
    const double x = static_cast<double>(k) * k * t.step;
    int j = 1;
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
